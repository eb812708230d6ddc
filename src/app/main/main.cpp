// The quillet program: the main window on a folder, the command-line mode, or --help.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "app/CCommandLine.h"
#include "app/CJournalCommands.h"
#include "app/CQuilletApp.h"
#include "platform/CPosixFileSystem.h"
#include "platform/qt/CQtClipboard.h"
#include "platform/qt/CQtSettings.h"
#include "platform/qt/CQtUserPrompt.h"

namespace {

const char* const HELP_TEXT =
    "Usage: quillet [OPTION]... [--] [FOLDER]\n"
    "       quillet --script FILE ...   (command-line mode, below)\n"
    "       quillet --undo [ID] | --history   (the rename journal, below)\n"
    "\n"
    "Renames many files at once. The plain files of FOLDER become the lines of a text\n"
    "editor; edit the lines (typing, case commands, numbering, keystroke macros, Dided\n"
    "Edoved scripts) and \"Apply\" renames every changed file. \"Undo Last Written Changes\"\n"
    "reverses the last batch.\n"
    "\n"
    "The command line is taken as one path, its words joined by blanks; the part up to its\n"
    "last \"/\" is opened, so a file path opens the file's folder:\n"
    "  quillet ~/Photos/          opens Photos\n"
    "  quillet ~/Photos           opens the folder that holds Photos\n"
    "  quillet ~/Photos/a.jpg     opens Photos\n"
    "Without a path the folder used last is opened.\n"
    "\n"
    "Options (before FOLDER; \"--\" ends them, so a folder may start with \"--\"):\n"
    "  -h, --help                 show this text and exit\n"
    "  --version                  show the program's version and exit\n"
    "  --screenshot FILE          (for developers) save a picture of the main window to FILE\n"
    "                             once it is shown, then exit\n"
    "\n"
    "Settings are kept in ~/.config/Ashgrove/Quillet.conf.\n"
    "\n";

const char* const NO_DISPLAY_TEXT =
    "Start it from a desktop session, or see \"quillet --help\".\n";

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
    std::fputs(NO_DISPLAY_TEXT, stderr);
    std::_Exit(2);
}

/// The status after a text went to standard output: a text that could not be written (a full
/// disk) is no success.
int FinishOutput() {
    // errno is the failed write's, whether it came in fputs or in the flush.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "quillet: cannot write to standard output: %s\n",
                 std::strerror(errno != 0 ? errno : EIO));
    return 2;
}

bool HasDisplay() {
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

}  // namespace

int main(int argc, char** argv) {
    // The command-line mode needs no display, so it runs before any QApplication exists.
    if (quillet::IsCommandLineMode(argc, argv)) return quillet::RunCommandLine(argc, argv);

    const quillet::StartOptions options =
        quillet::ParseStartOptions(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
    switch (options.eAction) {
    case quillet::StartOptions::Action::ShowHelp:
        std::fputs(HELP_TEXT, stdout);
        std::fputs(quillet::CommandLineHelp(), stdout);
        std::fputs("\n", stdout);
        std::fputs(quillet::JournalCommandsHelp(), stdout);
        return FinishOutput();
    case quillet::StartOptions::Action::ShowVersion:
        std::fputs(quillet::VersionText(), stdout);
        return FinishOutput();
    case quillet::StartOptions::Action::UsageError:
        std::fputs(quillet::UsageText(), stderr);
        return 2;
    case quillet::StartOptions::Action::OpenWindow:
        break;
    }
    const std::string& screenshot = options.strScreenshot;
    std::vector<std::string> qtWords = {argv[0]};
    qtWords.insert(qtWords.end(), options.aArguments.begin(), options.aArguments.end());
    std::vector<char*> args;
    for (std::string& word : qtWords) args.push_back(word.data());
    if (!HasDisplay()) {
        std::fputs("quillet: no display to open the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set).\n",
                   stderr);
        std::fputs(NO_DISPLAY_TEXT, stderr);
        return 2;
    }

    int qtArgc = static_cast<int>(args.size());
    args.push_back(nullptr);
    g_pDefaultHandler = qInstallMessageHandler(OnStartupMessage);
    QApplication application(qtArgc, args.data());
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
    std::vector<char*> pathWords(args.begin(), args.begin() + qtArgc);
    std::vector<std::string> literal = options.aLiteralWords;
    for (std::string& word : literal) pathWords.push_back(word.data());
    const std::string startPath = quillet::CQuilletApp::JoinCommandLine(
        static_cast<int>(pathWords.size()), pathWords.data());
    if (!app.InitInstance(startPath)) return 1;
    prompt.SetParent(app.MainFrame());
    QApplication::setWindowIcon(app.MainFrame()->windowIcon());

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
