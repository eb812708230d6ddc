// The quillet program: the main window on a folder, the command-line mode, or --help.
// Everything but the window runs without Qt: the window's code and Qt are loaded from the
// window's library only when a window is to be opened, because loading them takes longer
// than a command-line run of a few hundred names.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "app/main/WindowEntry.h"
#include "cli/CCommandLine.h"
#include "cli/CJournalCommands.h"
#include "platform/CPosixFileSystem.h"

namespace {

const char* const HELP_TEXT =
    "Usage: quillet [OPTION]... [--] [FOLDER]\n"
    "       quillet --script FILE ...   (command-line mode, below)\n"
    "       quillet --undo [ID] | --history   (the rename journal, below)\n"
    "\n"
    "Renames many files at once. The plain files of FOLDER become the lines of a\n"
    "text editor; edit the lines (typing, case commands, numbering, keystroke macros,\n"
    "Dided Edoved scripts) and \"Apply\" renames every changed file. \"Undo Last\n"
    "Written Changes\" reverses the last batch.\n"
    "\n"
    "The command line is taken as one path, its words joined by blanks; the part up\n"
    "to its last \"/\" is opened, so a file path opens the file's folder:\n"
    "  quillet ~/Photos/          opens Photos\n"
    "  quillet ~/Photos           opens the folder that holds Photos\n"
    "  quillet ~/Photos/a.jpg     opens Photos\n"
    "Without a path the folder used last is opened.\n"
    "\n"
    "Options (before FOLDER; \"--\" ends them, so a folder may start with \"--\"):\n"
    "  -h, --help                 show this text and exit\n"
    "  --version                  show the program's version and exit\n"
    "  --screenshot FILE          (for developers) save a picture of the main window\n"
    "                             to FILE once it is shown, then exit\n"
    "\n"
    "Settings are kept in ~/.config/Ashgrove/Quillet.conf.\n"
    "\n";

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

/// The window's library, where it is installed relative to the program (the build puts it
/// in the same place relative to the built program).
std::string WindowLibraryPath() {
    const std::string program = quillet::CPosixFileSystem().ProgramPath();
    const std::string::size_type slash = program.rfind('/');
    if (slash == std::string::npos) return {};
    return program.substr(0, slash + 1) + QUILLET_WINDOW_LIBRARY;
}

int OpenWindow(char* programName, const quillet::StartOptions& options) {
    const std::string library = WindowLibraryPath();
    if (library.empty()) {
        std::fputs("quillet: the window cannot be opened: the program's own path is not "
                   "known (is /proc mounted?).\n",
                   stderr);
        return 2;
    }
    void* handle = dlopen(library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    const auto windowMain = handle == nullptr ? nullptr
        : reinterpret_cast<QuilletWindowMainFn>(dlsym(handle, "quillet_window_main"));
    if (windowMain == nullptr) {
        std::fprintf(stderr, "quillet: the window cannot be opened: %s\n", dlerror());
        return 2;
    }
    std::vector<std::string> words = options.aArguments;
    std::vector<char*> qtArgs = {programName};
    for (std::string& word : words) qtArgs.push_back(word.data());
    const int qtArgc = static_cast<int>(qtArgs.size());
    qtArgs.push_back(nullptr);
    std::vector<std::string> literal = options.aLiteralWords;
    std::vector<char*> literalWords;
    for (std::string& word : literal) literalWords.push_back(word.data());
    const QuilletWindowStart start{qtArgc, qtArgs.data(), static_cast<int>(literalWords.size()),
                                   literalWords.data(), options.strScreenshot.c_str()};
    return windowMain(&start);
}

}  // namespace

int main(int argc, char** argv) {
    // First of all, in every mode: the window opens its settings and the journal too.
    quillet::HoldClosedStandardStreams();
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
    if (!HasDisplay()) {
        std::fputs("quillet: no display to open the window on (neither DISPLAY nor "
                   "WAYLAND_DISPLAY is set).\n",
                   stderr);
        std::fputs(QUILLET_NO_DISPLAY_ADVICE, stderr);
        return 2;
    }
    return OpenWindow(argv[0], options);
}
