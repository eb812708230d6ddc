// The command-line mode: run a script over names or over a folder without any window.
#pragma once

#include <csignal>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace quillet {

/// Exit statuses of the command-line mode.
enum CommandLineStatus : int {
    CLI_OK = 0,
    CLI_SCRIPT_ERROR = 1,
    CLI_USAGE = 2,      ///< bad arguments, or a file or folder that cannot be read
    CLI_MESSAGES = 3,   ///< the run went through, but messages were shown (refused renames...)
};

/// The largest script file and names input read; a larger one is refused (CLI_USAGE).
inline constexpr size_t CLI_SCRIPT_LIMIT = size_t(16) << 20;
inline constexpr size_t CLI_NAMES_LIMIT = size_t(1) << 30;

/// True when the arguments ask for the command-line mode (one of them, before a "--" that
/// ends the options, is "--script").
bool IsCommandLineMode(int argc, char** argv);

/// The window's own options, read from the front of the arguments (without the program name).
/// They stop at the first other word or after "--"; an unknown word starting with "--" before
/// that is a usage error. Single-dash words stay arguments, so Qt still sees -platform, -style.
struct StartOptions {
    enum class Action { OpenWindow, ShowHelp, ShowVersion, UsageError };
    Action eAction = Action::OpenWindow;
    std::string strScreenshot;               ///< --screenshot FILE
    std::vector<std::string> aArguments;     ///< for Qt to take its options from, then the path
    std::vector<std::string> aLiteralWords;  ///< after "--": path words Qt never sees
};
/// Reads the options; a usage error is explained on err (the caller adds the usage lines).
StartOptions ParseStartOptions(const std::vector<std::string>& args, std::ostream& err);
/// The short usage lines that follow an argument error.
const char* UsageText();
/// The program's name and version, as --version prints them.
const char* VersionText();
/// The part of --help that describes the command-line mode.
const char* CommandLineHelp();

/// Runs the mode on args (without the program name). Ctrl+C handling is the caller's: a stop
/// request is read through stopFlag, when given, before every file and inside long scripts.
/// onStarted, when given, is called once the script and the names are read, before the
/// folder, the journal or the script is touched.
int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, const volatile std::sig_atomic_t* stopFlag = nullptr,
                   const std::function<void()>& onStarted = nullptr);
/// main()'s entry: standard streams; Ctrl+C ends the program while the inputs are read and
/// acts as the Stop button from then on.
int RunCommandLine(int argc, char** argv);
/// Holds each standard stream the caller closed with /dev/null; before any file is opened.
void HoldClosedStandardStreams();

}  // namespace quillet
