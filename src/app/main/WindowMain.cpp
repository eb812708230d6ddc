// The window's library: the application object and the main frame on a folder. The program
// loads it only when a window is to be opened, so the command line starts without Qt.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "app/CQuilletApp.h"
#include "app/main/WindowEntry.h"
#include "platform/CPosixFileSystem.h"
#include "platform/qt/CQtClipboard.h"
#include "platform/qt/CQtSettings.h"
#include "platform/qt/CQtUserPrompt.h"

namespace {

QtMessageHandler g_pDefaultHandler = nullptr;
/// The platform plugin that Qt said it could not find, from its warning before the end.
std::string g_strMissingPlugin;

/// Takes the plugin's name out of Qt's 'Could not find the Qt platform plugin "NAME" in ...'.
void NoteMissingPlugin(const QString& text) {
    static const QLatin1String prefix("Could not find the Qt platform plugin \"");
    if (!text.startsWith(prefix)) return;
    const qsizetype end = text.indexOf('"', prefix.size());
    if (end > prefix.size())
        g_strMissingPlugin = text.mid(prefix.size(), end - prefix.size()).toStdString();
}

/// Qt ends the program with abort() when it cannot open the display that DISPLAY or
/// WAYLAND_DISPLAY names (a stale DISPLAY after ssh, a session that has ended), or when the
/// platform plugin asked for is not installed. Its warnings above name the display or the
/// plugin; its last word advises reinstalling, which would not help: say what went wrong
/// instead and exit with the same status as without any display.
void OnStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        if (context.category != nullptr && std::strcmp(context.category, "qt.qpa.plugin") == 0)
            NoteMissingPlugin(text);
        if (g_pDefaultHandler != nullptr) g_pDefaultHandler(type, context, text);
        return;
    }
    if (!g_strMissingPlugin.empty()) {
        std::fprintf(stderr, "quillet: the Qt platform plugin \"%s\" is not installed, so no "
                             "window can be opened.\n",
                     g_strMissingPlugin.c_str());
        if (g_strMissingPlugin.rfind("wayland", 0) == 0)
            std::fputs("Install Debian's package qt6-wayland, or start it on X11 with "
                       "QT_QPA_PLATFORM=xcb.\n",
                       stderr);
        std::_Exit(2);
    }
    std::fputs("quillet: no display could be opened for the window", stderr);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            std::fprintf(stderr, " (%s is \"%s\")", name, value);
    }
    std::fputs(".\n", stderr);
    std::fputs(QUILLET_NO_DISPLAY_ADVICE, stderr);
    std::_Exit(2);
}

int RunWindow(const QuilletWindowStart& start) {
    int qtArgc = start.nQtArgc;
    g_pDefaultHandler = qInstallMessageHandler(OnStartupMessage);
    QApplication application(qtArgc, start.apQtArgv);
    qInstallMessageHandler(g_pDefaultHandler);
    QApplication::setOrganizationName("Ashgrove");
    QApplication::setApplicationName("Quillet");
    QApplication::setDesktopFileName("quillet");

    quillet::CQtSettings settings;
    quillet::CQtUserPrompt prompt;
    quillet::CPosixFileSystem fileSystem;
    quillet::CQtClipboard clipboard;
    quillet::CQuilletApp app({settings, prompt, fileSystem, clipboard});
    // QApplication has taken its own options (-style, -platform ...) out of the arguments;
    // the words after "--" were kept from it.
    std::vector<char*> pathWords(start.apQtArgv, start.apQtArgv + qtArgc);
    pathWords.insert(pathWords.end(), start.apLiteralWords,
                     start.apLiteralWords + start.nLiteralCount);
    const std::string startPath = quillet::CQuilletApp::JoinCommandLine(
        static_cast<int>(pathWords.size()), pathWords.data());
    if (!app.InitInstance(startPath)) return 1;
    prompt.SetParent(app.MainFrame());
    QApplication::setWindowIcon(app.MainFrame()->windowIcon());

    const std::string screenshot = start.pszScreenshot;
    if (!screenshot.empty()) {
        QTimer::singleShot(1500, [&] {
            const bool saved = app.MainFrame()->grab().save(QString::fromStdString(screenshot));
            if (!saved) std::fprintf(stderr, "quillet: cannot write %s\n", screenshot.c_str());
            QApplication::exit(saved ? 0 : 1);
        });
    }
    const int result = QApplication::exec();
    app.ExitInstance();
    // The window is gone by now: standard error is what is left to say it on.
    if (const quillet::FsResult synced = settings.Sync(); !synced)
        std::fprintf(stderr, "quillet: the settings were not saved: %s\n",
                     synced.strMessage.c_str());
    return result;
}

}  // namespace

extern "C" int quillet_window_main(const QuilletWindowStart* start) { return RunWindow(*start); }
