// The command-line mode: run a script over names or over a folder without any window.
#include "cli/CCommandLine.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/CJournalCommands.h"
#include "cli/CListOutput.h"
#include "core/CJournal.h"
#include "core/CQuilletDoc.h"
#include "meta/CFileFacts.h"
#include "meta/FileFactFunctions.h"
#include "platform/CMemorySettings.h"
#include "platform/Blanks.h"
#include "platform/CPosixFileSystem.h"
#include "platform/IMessagePump.h"
#include "platform/IUserPrompt.h"
#include "script/CBasic.h"
#include "script/COutputListModel.h"
#include "script/CScriptRunner.h"
#include "script/ScriptFileText.h"
#include "script/ScriptNames.h"
#include "script/IOutputSink.h"

namespace quillet {

namespace {

/// A line of the output list without the colour codes, read as the list itself reads them.
std::string StripColourCodes(const std::string& line) {
    std::string text;
    for (size_t i = 0; i < line.size();) {
        if (line[i] != OUTPUT_CODE_CHAR) {
            text += line[i++];
            continue;
        }
        i += size_t(ParseColourCode(std::string_view(line).substr(i)).nConsumed);
    }
    return text;
}

/// The lines that say why a run failed; --quiet leaves out the rest of the output list, but
/// without these a failed run would end with its exit status alone.
bool IsErrorLine(const std::string& text) {
    return text.rfind(">Error on line:", 0) == 0 ||
           text == " Errors in Script! - nothing was done";
}

/// The output list of the dialog, written to standard error.
class CStreamOutput : public IOutputSink {
public:
    CStreamOutput(std::ostream& err, bool quiet) : m_Err(err), m_bQuiet(quiet) {}
    void AddLine(const std::string& line) override {
        std::string text = StripColourCodes(line);
        if (!m_bQuiet || IsErrorLine(text)) m_Err << text << '\n';
    }
    bool KeepsLines() const override { return !m_bQuiet; }

private:
    std::ostream& m_Err;
    bool m_bQuiet;
};

/// Message boxes become lines on standard error, answered OK; the apply question is
/// answered Yes (the --apply flag said so) and is not counted as a message.
class CStreamPrompt : public IUserPrompt {
public:
    explicit CStreamPrompt(std::ostream& err) : m_Err(err) {}
    int MessageCount() const { return m_nMessages; }

protected:
    PromptAnswer ShowMessage(const std::string& text, PromptButtons buttons, PromptIcon,
                             const std::string&) override {
        if (buttons == PromptButtons::YesNo) return PromptAnswer::Yes;
        m_Err << text << '\n';
        ++m_nMessages;
        return PromptAnswer::Ok;
    }
    void DoBeep(BeepKind) override {}

private:
    std::ostream& m_Err;
    int m_nMessages = 0;
};

/// The boxes a script asks for ("print msg"): what the script prints, so --quiet leaves them
/// out, and answered OK without counting, since they say nothing about the renames.
class CScriptPrompt : public IUserPrompt {
public:
    CScriptPrompt(std::ostream& err, bool quiet) : m_Err(err), m_bQuiet(quiet) {}

protected:
    PromptAnswer ShowMessage(const std::string& text, PromptButtons, PromptIcon,
                             const std::string&) override {
        if (!m_bQuiet) m_Err << text << '\n';
        return PromptAnswer::Ok;
    }
    void DoBeep(BeepKind) override {}

private:
    std::ostream& m_Err;
    bool m_bQuiet;
};

/// Turns the stop flag (Ctrl+C) into the Stop button.
class CFlagPump : public IMessagePump {
public:
    CFlagPump(const volatile std::sig_atomic_t* flag, CScriptRunner& runner) : m_pFlag(flag), m_Runner(runner) {}
    void Pump() override {
        if (m_pFlag != nullptr && *m_pFlag != 0) m_Runner.RequestStop();
    }

private:
    const volatile std::sig_atomic_t* m_pFlag;
    CScriptRunner& m_Runner;
};

enum class ReadResult { Read, Unreadable, TooLarge };

/// The whole file at path ("-": in), refused beyond limit bytes: /dev/zero or an endless pipe
/// must not read until memory runs out. error gets the system's reason for Unreadable, where
/// there is one.
ReadResult ReadBounded(const std::string& path, std::istream& in, size_t limit,
                       std::string& text, int& error) {
    text.clear();
    error = 0;
    char chunk[1 << 16];
    if (path == "-") {
        // A read error (a folder opens, but reading it fails) throws out of the stream buffer;
        // the failed read's errno is the reason.
        errno = 0;
        try {
            while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
                if (text.size() + size_t(in.gcount()) > limit) return ReadResult::TooLarge;
                text.append(chunk, size_t(in.gcount()));
            }
            if (!in.bad()) return ReadResult::Read;
        } catch (const std::ios_base::failure&) {
        }
        error = errno;
        return ReadResult::Unreadable;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return ReadResult::Unreadable;
    }
    ReadResult result = ReadResult::Read;
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : errno;
        result = ReadResult::Unreadable;
    } else if (S_ISREG(st.st_mode) && uint64_t(st.st_size) > limit) {
        result = ReadResult::TooLarge;  // known without reading it
    } else {
        for (;;) {
            const ssize_t got = read(fd, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = errno;
                result = ReadResult::Unreadable;
                break;
            }
            if (got == 0) break;
            if (text.size() + size_t(got) > limit) {
                result = ReadResult::TooLarge;
                break;
            }
            text.append(chunk, size_t(got));
        }
    }
    close(fd);
    return result;
}

/// Reads a script or names input; on failure says why (kind names it) and gives false.
bool ReadInput(const std::string& path, std::istream& in, size_t limit, const char* kind,
               const char* limitText, std::string& text, std::ostream& err) {
    int error = 0;
    switch (ReadBounded(path, in, limit, text, error)) {
    case ReadResult::Read:
        return true;
    case ReadResult::Unreadable:
        err << "quillet: cannot read the " << kind << " " << path;
        if (error != 0) err << ": " << std::strerror(error);
        err << "\n";
        return false;
    case ReadResult::TooLarge:
        err << "quillet: the " << kind << " " << path << " is larger than " << limitText
            << "\n";
        text.clear();
        return false;
    }
    return false;
}

/// Lines ended by LF or CR LF, each as it stands; a last line without an end counts too.
std::vector<std::string> SplitNamesFile(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (end < text.size() && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

struct Options {
    std::string strScript;
    std::string strNames;
    std::string strFolder;
    bool bHaveNames = false;
    bool bHaveFolder = false;
    bool bApply = false;
    bool bQuiet = false;
    int nSort = SORT_BY_NAME;
    bool bHaveSort = false;
    bool bHaveOrder = false;
    ApplyOrder nOrder = ApplyOrder::LIST;
    bool bUnknownOption = false;  ///< answered with the usage, as the window's options are
};

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::ostream& err) {
    bool haveScript = false;
    bool endOfOptions = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (endOfOptions) {
            if (options.bHaveFolder) {
                err << "quillet: more than one folder given\n";
                return false;
            }
            options.strFolder = arg;
            options.bHaveFolder = true;
            continue;
        }
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                err << "quillet: " << arg << " needs a value\n";
                return false;
            }
            into = args[++i];
            return true;
        };
        if (arg == "--script") {
            if (!value(options.strScript)) return false;
            haveScript = true;
        } else if (arg == "--names") {
            if (!value(options.strNames)) return false;
            options.bHaveNames = true;
        } else if (arg == "--sort") {
            std::string mode;
            if (!value(mode)) return false;
            static const std::pair<const char*, int> MODES[] = {
                {"name", SORT_BY_NAME}, {"disk", SORT_AS_ON_DISK}, {"natural", SORT_NATURAL},
                {"date", SORT_BY_DATE}, {"size", SORT_BY_SIZE}};
            auto it = std::find_if(std::begin(MODES), std::end(MODES),
                                   [&](const auto& entry) { return mode == entry.first; });
            if (it == std::end(MODES)) {
                err << "quillet: --sort takes \"name\", \"disk\", \"natural\", \"date\" or "
                       "\"size\", not \"" << mode << "\"\n";
                return false;
            }
            options.nSort = it->second;
            options.bHaveSort = true;
        } else if (arg == "--order") {
            std::string order;
            if (!value(order)) return false;
            if (order == "list") {
                options.nOrder = ApplyOrder::LIST;
            } else if (order == "plan") {
                options.nOrder = ApplyOrder::PLAN;
            } else {
                err << "quillet: --order takes \"list\" or \"plan\", not \"" << order << "\"\n";
                return false;
            }
            options.bHaveOrder = true;
        } else if (arg == "--apply") {
            options.bApply = true;
        } else if (arg == "--quiet") {
            options.bQuiet = true;
        } else if (arg == "--" && !endOfOptions) {
            endOfOptions = true;
        } else if (!endOfOptions && arg.size() > 1 && arg[0] == '-' && arg != "-") {
            // The window's own options are known, only not with a script.
            if (arg == "--help" || arg == "-h" || arg == "--version" || arg == "--screenshot") {
                err << "quillet: " << arg << " does not go with --script\n";
            } else {
                err << "quillet: unknown option " << arg << "\n";
                options.bUnknownOption = true;
            }
            return false;
        } else if (!options.bHaveFolder) {
            options.strFolder = arg;
            options.bHaveFolder = true;
        } else {
            err << "quillet: more than one folder given\n";
            return false;
        }
    }
    if (!haveScript) {
        err << "quillet: --script FILE is missing\n";
        return false;
    }
    if (options.bHaveNames == options.bHaveFolder) {
        err << "quillet: give either --names FILE or a FOLDER\n";
        return false;
    }
    if (options.bHaveNames &&
        (options.bApply || options.bHaveSort || options.bHaveOrder)) {
        err << "quillet: --apply, --sort and --order work on a FOLDER, not on --names\n";
        return false;
    }
    return true;
}

/// One run (run calls one of the runner's RunOverNames) in a fresh interpreter, set up as the
/// script dialog sets up its own. fileOfLine names the file of each line for the file-fact
/// functions ("" for none); without it (a names file) they have no file.
CScriptRunner::Result RunScript(const std::function<CScriptRunner::Result(CScriptRunner&)>& run,
                                bool quiet, std::ostream& err,
                                const volatile std::sig_atomic_t* stopFlag,
                                const std::function<std::string(int)>& fileOfLine = nullptr) {
    CBasic basic;
    CStreamOutput output(err, quiet);
    CScriptPrompt prompt(err, quiet);
    CScriptRunner runner(basic, output);
    CFlagPump pump(stopFlag, runner);
    CFileFacts facts;
    basic.SetUserPrompt(&prompt);
    CScriptRunner::RegisterTestFunction(basic);
    RegisterFileFactFunctions(basic, facts);
    basic.Reset();
    runner.SetMessagePump(&pump);
    runner.SetBeforeEachLine(
        [&](int index) { facts.SetFile(fileOfLine ? fileOfLine(index) : std::string()); });
    return run(runner);
}

/// Test Run Script over the lines of a names file.
int RunOverNamesFile(const Options& options, const std::string& script, std::istream& in,
                     std::ostream& out, std::ostream& err, const volatile std::sig_atomic_t* stopFlag,
                     const std::function<void()>& onStarted) {
    std::string text;
    if (!ReadInput(options.strNames, in, CLI_NAMES_LIMIT, "names file", "1 GiB", text, err))
        return CLI_USAGE;
    if (onStarted) onStarted();
    std::string source;
    for (const std::string& line : SplitNamesFile(text)) source += line + "\r\n";

    CScriptRunner::Result result = RunScript(
        [&](CScriptRunner& runner) {
            return runner.RunOverNames(source, script, CScriptRunner::Finish::TestRun);
        },
        options.bQuiet, err, stopFlag);
    CListOutput list(out);
    for (const std::string& line : CScriptRunner::SplitLines(result.strText)) list.Line(line);
    return list.Finish(result.bSucceeded ? CLI_OK : CLI_SCRIPT_ERROR, err);
}

/// Run Script over a folder's names; previews or applies the result.
int RunOverFolder(const Options& options, const std::string& script, std::ostream& out,
                  std::ostream& err, const volatile std::sig_atomic_t* stopFlag) {
    CPosixFileSystem fileSystem;
    CStreamPrompt prompt(err);
    CMemorySettings settings;
    CQuilletDoc doc(fileSystem, prompt, settings);
    doc.m_nSortMode = options.nSort;
    doc.OnNewDocument();
    if (options.strFolder.empty()) {
        // An unset "$DIR" in a shell script: it must never mean the root or the current folder.
        err << "quillet: the FOLDER argument is empty; nothing was read or renamed\n";
        return CLI_USAGE;
    }
    CJournal journal(CJournal::DefaultFolder());
    // Neither the preview nor the apply undoes anything: the last batch need not be read, and
    // the apply's own batch is in the journal, not kept in memory.
    doc.SetJournal(&journal, WrittenChanges::JOURNAL_ONLY);
    RecoverForCommandLine(doc, err);
    if (!doc.LoadFolder(options.strFolder)) {
        std::vector<DirEntry> entries;
        const FsResult listed = fileSystem.ListFolder(doc.m_strFolder, entries);
        err << "quillet: cannot read the folder " << options.strFolder << ": "
            << std::strerror(listed ? ENOTDIR : listed.nError) << "\n";
        return CLI_USAGE;
    }

    // The names as the name editor hands them to the script (trimmed, the blank lines at the
    // end left out), read from the buffer's lines in place: the buffer breaks at every CR LF,
    // so no line holds one. Only the text that replaces the lines outlives this block.
    CTextBuffer& buffer = doc.m_TextBuffer;
    std::string().swap(doc.m_strText);  // nothing here reads it again
    const size_t lineCount = size_t(buffer.LineCount());
    const NameLineAt lineAt = [&buffer](size_t i) {
        return std::string_view(buffer.LineText(int(i)), size_t(buffer.LineLength(int(i))));
    };
    const NameLineAt nameAt = [&buffer](size_t i) {
        return TrimBlanks(
            std::string_view(buffer.LineText(int(i)), size_t(buffer.LineLength(int(i)))));
    };
    std::string replacement;
    {
        auto fileOfLine = [&doc](int index) { return doc.FileOfLine(index); };
        CScriptRunner::Result result = RunScript(
            [&](CScriptRunner& runner) {
                return runner.RunOverNames(NamesTextLineCount(lineCount, lineAt), nameAt, script,
                                           CScriptRunner::Finish::RunScript);
            },
            options.bQuiet, err, stopFlag, fileOfLine);
        if (!result.bSucceeded) return CLI_SCRIPT_ERROR;
        replacement = RestoreUntouchedNames(lineCount, lineAt, std::move(result.strText));
    }

    // The result replaces the edited lines, as the dialog's OK does; the buffer splits it into
    // lines, so the preview sees the lines that Apply would see. Nothing here is undone.
    buffer.ReplaceAll(nullptr, replacement, CTextBuffer::ReplaceUndo::NONE);
    std::string().swap(replacement);
    doc.SetApplyOrder(options.nOrder);
    if (options.bApply) {
        doc.OnApplyChanges();
        return prompt.MessageCount() > 0 ? CLI_MESSAGES : CLI_OK;
    }

    // Preview: what Apply would do, message for message, without touching the disk; in the
    // resolved order the rename plan says it.
    CListOutput list(out);
    const auto listMove = [&](size_t line, std::string_view newName) {
        list.Pair(doc.m_aOriginalNames[line], newName);
    };
    if (options.nOrder == ApplyOrder::PLAN) {
        doc.DryRunPlan(listMove);
    } else {
        doc.DryRunApply(listMove);
    }
    return list.Finish(prompt.MessageCount() > 0 ? CLI_MESSAGES : CLI_OK, err);
}

volatile std::sig_atomic_t g_nStop = 0;

extern "C" void OnInterrupt(int) { g_nStop = 1; }

/// From here on Ctrl+C is the Stop button. Until then it keeps its default action: a read
/// from a terminal or a pipe that does not end would otherwise go on waiting, and nothing
/// has started yet that it could cut short.
void CatchInterrupt() { std::signal(SIGINT, OnInterrupt); }

}  // namespace

/// A standard stream the caller closed ("2>&-") keeps its number taken by /dev/null opened
/// the other way round, so that writing to it (reading standard input) still fails as on a
/// closed stream: a file the run opens takes the lowest free number, and a journal that
/// became standard error would get the run's messages written into it.
void HoldClosedStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY));
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

bool IsCommandLineMode(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--script") == 0) return true;
    return IsJournalCommand(std::vector<std::string>(argv + 1, argv + argc));
}

StartOptions ParseStartOptions(const std::vector<std::string>& args, std::ostream& err) {
    StartOptions options;
    size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            options.aLiteralWords.assign(args.begin() + std::ptrdiff_t(i) + 1, args.end());
            return options;
        }
        if (arg == "--help" || arg == "-h") {
            options.eAction = StartOptions::Action::ShowHelp;
            return options;
        }
        if (arg == "--version") {
            options.eAction = StartOptions::Action::ShowVersion;
            return options;
        }
        if (arg == "--screenshot") {
            if (i + 1 >= args.size()) {
                err << "quillet: --screenshot needs a file name\n";
                options.eAction = StartOptions::Action::UsageError;
                return options;
            }
            options.strScreenshot = args[++i];
            continue;
        }
        if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            // The help lists these: they are known, only not without a script.
            static const char* const SCRIPT_OPTIONS[] = {"--names", "--sort", "--order",
                                                         "--apply", "--quiet"};
            if (std::find(std::begin(SCRIPT_OPTIONS), std::end(SCRIPT_OPTIONS), arg) !=
                std::end(SCRIPT_OPTIONS))
                err << "quillet: " << arg << " works only with --script FILE\n";
            else
                err << "quillet: unknown option " << arg << "\n";
            options.eAction = StartOptions::Action::UsageError;
            return options;
        }
        break;  // the path starts here; its words may hold anything
    }
    options.aArguments.assign(args.begin() + std::ptrdiff_t(i), args.end());
    return options;
}

const char* UsageText() {
    return "Usage: quillet [--screenshot FILE] [--] [FOLDER]\n"
           "       quillet --script FILE ... (command-line mode)\n"
           "       quillet --undo [ID] | --history (the rename journal)\n"
           "       quillet --help | --version\n"
           "Try \"quillet --help\" for more.\n";
}

const char* VersionText() { return "quillet " QUILLET_VERSION "\n"; }

const char* CommandLineHelp() {
    return "Command-line mode (no window is opened):\n"
           "  quillet --script FILE --names FILE\n"
           "      Runs the script as \"Test Run Script\" over the lines of the names file\n"
           "      (\"-\" reads standard input). Each new name goes to standard output, the\n"
           "      progress and script output to standard error.\n"
           "  quillet --script FILE [--sort name|disk|natural|date|size] [--order list|plan]\n"
           "          [--apply] [--quiet] FOLDER\n"
           "      Runs the script as \"Run Script\" over the plain files of FOLDER, sorted by\n"
           "      name, as the disk lists them, naturally (photo2 before photo10), by date\n"
           "      modified (oldest first) or by size (smallest first); by name unless --sort\n"
           "      says otherwise. Without --apply it lists each file that would be renamed\n"
           "      as the old name, a tab and the new name, and says every rename Apply would\n"
           "      refuse; with --apply it renames them as \"Apply Changes to Folder\" does.\n"
           "      --order plan moves the files as \"Resolve Swaps and Chains\" does, each\n"
           "      once its new name is free (swaps, cycles and shifts work); --order list,\n"
           "      the default, in list order. The preview follows the order too.\n"
           "      On a script error nothing is renamed. Messages go to standard error;\n"
           "      --quiet leaves out the progress and what the script prints, not why it\n"
           "      failed. Ctrl+C stops the run before the next file, as the Stop button\n"
           "      does (while the script or the names are still read, it ends the\n"
           "      program); a closed output pipe does not stop it.\n"
           "  Exit status: 0 done; 1 script error, nothing renamed; 2 bad arguments, an\n"
           "  empty FOLDER argument or a folder that cannot be read, a file that cannot\n"
           "  be read or is too large (a script over 16 MiB, names over 1 GiB), or a list\n"
           "  that cannot be written to standard output; 3 done with messages: a rename\n"
           "  was refused or failed, or in the preview would be refused (also a folder\n"
           "  without files).\n";
}

int RunCommandLine(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, const volatile std::sig_atomic_t* stopFlag,
                   const std::function<void()>& onStarted) {
    if (IsJournalCommand(args)) {
        if (onStarted) onStarted();
        CStreamPrompt prompt(err);
        const int status = RunJournalCommand(args, prompt, out, err);
        return status == CLI_OK && prompt.MessageCount() > 0 ? CLI_MESSAGES : status;
    }
    Options options;
    if (!ParseOptions(args, options, err)) {
        err << (options.bUnknownOption ? UsageText() : "Try quillet --help.\n");
        return CLI_USAGE;
    }
    std::string script;
    if (options.strScript == "-" && options.strNames == "-") {
        err << "quillet: the script and the names cannot both come from standard input\n";
        return CLI_USAGE;
    }
    if (!ReadInput(options.strScript, in, CLI_SCRIPT_LIMIT, "script file", "16 MiB", script,
                   err))
        return CLI_USAGE;
    if (const std::string_view text = WithoutByteOrderMark(script); text.size() != script.size())
        script.erase(0, script.size() - text.size());
    if (options.bHaveNames)
        return RunOverNamesFile(options, script, in, out, err, stopFlag, onStarted);
    if (onStarted) onStarted();
    return RunOverFolder(options, script, out, err, stopFlag);
}

int RunCommandLine(int argc, char** argv) {
    // A reader that goes away ("| head") must not end an apply half way: a failed write is
    // only a lost line, and the exit status still tells how the renames went.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::ios::sync_with_stdio(false);
    return RunCommandLine(args, std::cin, std::cout, std::cerr, &g_nStop, CatchInterrupt);
}

}  // namespace quillet
