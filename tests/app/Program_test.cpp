// The quillet program itself, started as a user starts it, where no window can be opened.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProgram.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

std::string ProgramPath() { return test::BuiltProgram(); }

struct ProgramRun {
    int nStatus = -1;  ///< the exit status, or 128 + the signal that ended it
    std::string strOut, strErr;
};

/// Runs the program file with exactly the environment given, its output in files of a folder.
/// cwd, when given, is the folder it starts in; stdoutPath, when given, takes its standard
/// output instead (strOut stays empty).
ProgramRun RunProgramFile(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::string>& env, const test::TempFolder& folder,
                          const std::string& cwd = {}, const std::string& stdoutPath = {}) {
    const std::string outPath = stdoutPath.empty() ? folder / "out" : stdoutPath;
    const std::string errPath = folder / "err";
    const pid_t pid = test::StartProgram(program, args, env, [&] {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    });
    ProgramRun run;
    run.nStatus = test::WaitForExit(pid);
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    if (stdoutPath.empty()) run.strOut = read(outPath);
    run.strErr = read(errPath);
    return run;
}

ProgramRun RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const test::TempFolder& folder, const std::string& cwd = {},
                      const std::string& stdoutPath = {}) {
    return RunProgramFile(ProgramPath(), args, env, folder, cwd, stdoutPath);
}

struct NoDisplayCase {
    const char* pszName;
    std::vector<std::string> aEnv;  ///< besides HOME and PATH
};

TEST(Program, WithoutADisplayItSaysSoAndExitsWithStatus2) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    test::TempFolder folder;
    const std::string home = "HOME=" + folder.Path();
    const NoDisplayCase cases[] = {
        {"nothing set", {}},
        {"an X display that does not answer", {"DISPLAY=:4711"}},
        {"a Wayland display that does not answer",
         {"WAYLAND_DISPLAY=quillet-none", "XDG_RUNTIME_DIR=" + folder.Path()}},
    };
    for (const NoDisplayCase& c : cases) {
        std::vector<std::string> env = {home, "PATH=/usr/bin:/bin"};
        env.insert(env.end(), c.aEnv.begin(), c.aEnv.end());
        const ProgramRun run = RunProgram({folder.Path()}, env, folder);
        EXPECT_EQ(run.nStatus, 2) << c.pszName << "\n" << run.strErr;
        EXPECT_NE(run.strErr.find("quillet: no display"), std::string::npos)
            << c.pszName << "\n" << run.strErr;
    }
}

TEST(Program, AMissingPlatformPluginIsNamedInsteadOfTheDisplay) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    test::TempFolder folder;
    const ProgramRun run = RunProgram(
        {folder.Path()},
        {"HOME=" + folder.Path(), "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=quillet-none"}, folder);
    EXPECT_EQ(run.nStatus, 2) << run.strErr;
    EXPECT_NE(run.strErr.find("quillet: the Qt platform plugin \"quillet-none\" is not "
                              "installed, so no window can be opened.\n"),
              std::string::npos)
        << run.strErr;
    EXPECT_EQ(run.strErr.find("no display"), std::string::npos) << run.strErr;
    EXPECT_EQ(run.strErr.find("Reinstalling"), std::string::npos) << run.strErr;
}

// The window's code is a library of its own beside the program: a program copied elsewhere
// without it still runs the command line, and says why it opens no window.
TEST(Program, WithoutItsWindowLibraryTheCommandLineRunsAndTheWindowSaysWhy) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    test::TempFolder folder;
    std::filesystem::create_directory(folder / "bin");
    const std::string copy = folder / "bin/quillet";
    std::filesystem::copy_file(ProgramPath(), copy);
    const std::vector<std::string> env = {"HOME=" + folder.Path(), "QT_QPA_PLATFORM=offscreen"};

    const ProgramRun version = RunProgramFile(copy, {"--version"}, env, folder);
    EXPECT_EQ(version.nStatus, 0) << version.strErr;
    EXPECT_EQ(version.strOut, "quillet 1.0.0\n");

    const ProgramRun window = RunProgramFile(copy, {folder.Path()}, env, folder);
    EXPECT_EQ(window.nStatus, 2) << window.strErr;
    const std::string said = "quillet: the window cannot be opened: " + folder / "bin/../lib/";
    EXPECT_EQ(window.strErr.rfind(said, 0), 0u)
        << window.strErr;
    EXPECT_NE(window.strErr.find("quillet-window.so"), std::string::npos) << window.strErr;
}

TEST(Program, HelpNeedsNoDisplay) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    test::TempFolder folder;
    const ProgramRun run = RunProgram({"--help"}, {"HOME=" + folder.Path()}, folder);
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_NE(run.strOut.find("Usage: quillet [OPTION]... [--] [FOLDER]"), std::string::npos)
        << run.strOut;
}

// /dev/full refuses every write as a full disk does: the text was not given, so it is no
// success.
TEST(Program, HelpAndVersionOnAFullDiskSaySoAndExitWithStatus2) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    test::TempFolder folder;
    for (const char* option : {"--help", "--version"}) {
        const ProgramRun run =
            RunProgram({option}, {"HOME=" + folder.Path()}, folder, {}, "/dev/full");
        EXPECT_EQ(run.nStatus, 2) << option;
        EXPECT_EQ(run.strErr, "quillet: cannot write to standard output: No space left on device\n")
            << option;
    }
}

TEST(Program, VersionAndUnknownOptionsFollowTheCommandLineConventions) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    test::TempFolder folder;
    // A display is there: an option error must still not open a window or a message box.
    const std::vector<std::string> env = {"HOME=" + folder.Path(), "QT_QPA_PLATFORM=offscreen"};

    ProgramRun run = RunProgram({"--version"}, env, folder);
    EXPECT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "quillet 1.0.0\n");
    EXPECT_EQ(run.strErr, "");

    for (const char* option : {"--bogus", "--version=1", "--undo-everything"}) {
        run = RunProgram({option, folder.Path()}, env, folder);
        EXPECT_EQ(run.nStatus, 2) << option;
        EXPECT_EQ(run.strOut, "") << option;
        const std::string expected = std::string("quillet: unknown option ") + option + "\n";
        EXPECT_EQ(run.strErr.rfind(expected + "Usage: quillet", 0), 0u) << run.strErr;
    }
}

TEST(Program, DoubleDashOpensAFolderWhoseNameStartsWithDashes) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    test::TempFolder folder;
    folder.MakeFolder("--help");
    folder.WriteFile("--help/a.txt", "a");
    const std::string shot = folder / "shot.png";
    const ProgramRun run =
        RunProgram({"--screenshot", shot, "--", "--help/"},
                   {"HOME=" + folder.Path(), "QT_QPA_PLATFORM=offscreen", "PATH=/usr/bin:/bin"},
                   folder, folder.Path());
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    EXPECT_EQ(run.strOut, "");
    EXPECT_TRUE(std::filesystem::exists(shot));
    // The folder it read is the one kept as the last folder.
    std::ifstream config(folder / ".config/Ashgrove/Quillet.conf");
    std::stringstream text;
    text << config.rdbuf();
    EXPECT_NE(text.str().find("LastPath=" + folder.Path() + "--help/"), std::string::npos)
        << text.str();
}

}  // namespace
}  // namespace quillet

namespace quillet {
namespace {

/// Runs the program with standard output and error on a pipe that nobody reads, SIGPIPE at
/// its default as a shell leaves it; gives the exit status, or 128 + the ending signal.
int RunIntoClosedPipe(const std::vector<std::string>& args) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    close(fds[0]);
    const pid_t pid = test::StartProgram(ProgramPath(), args, std::nullopt, [&] {
        signal(SIGPIPE, SIG_DFL);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
    });
    close(fds[1]);
    return test::WaitForExit(pid);
}

TEST(Program, AClosedOutputPipeNeverStopsAnApplyHalfWay) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    test::TempFolder folder, scripts;
    for (int i = 0; i < 20; ++i) folder.WriteFile("f" + std::to_string(i), "x");
    scripts.WriteFile("s.txt", "FileName = \"new-\" + FileName");
    // Progress lines and the preview go to the pipe; the renames must all take place.
    EXPECT_EQ(RunIntoClosedPipe({"--script", scripts / "s.txt", folder.Path()}), 0);
    EXPECT_TRUE(folder.Exists("f0"));
    EXPECT_EQ(RunIntoClosedPipe({"--script", scripts / "s.txt", "--apply", folder.Path()}), 0);
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(folder.Exists("new-f" + std::to_string(i))) << i;
    // A refused rename is still told by the exit status.
    folder.WriteFile("new-new-f0", "taken");  // also renamed, but only after new-f0's turn
    EXPECT_EQ(RunIntoClosedPipe({"--script", scripts / "s.txt", "--apply", folder.Path()}), 3);
    EXPECT_EQ(folder.ReadFile("new-f0"), "x");
    EXPECT_EQ(folder.ReadFile("new-new-new-f0"), "taken");
    EXPECT_TRUE(folder.Exists("new-new-f19"));
}

/// Starts the program with standard input on a pipe that this test keeps open, so that it
/// waits for the rest of its input; sends Ctrl+C's signal once it had time to start reading.
/// Gives the exit status, or 128 + the ending signal; a program still waiting 5 seconds
/// after the signal is given the end of its input and counts as not stopped.
int InterruptWhileReadingStandardInput(const std::vector<std::string>& args,
                                       const test::TempFolder& folder) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const std::string outPath = folder / "out";
    const std::vector<std::string> env = {"HOME=" + folder.Path()};
    const pid_t pid = test::StartProgram(ProgramPath(), args, env, [&] {
        signal(SIGINT, SIG_DFL);
        dup2(fds[0], 0);
        close(fds[1]);
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
    });
    close(fds[0]);
    // The start of what a user types before thinking better of it.
    if (write(fds[1], "FileName", 8) != 8) return -1;
    usleep(300 * 1000);
    kill(pid, SIGINT);
    int status = 0;
    pid_t ended = 0;
    for (int i = 0; i < 500 && ended == 0; ++i) {
        ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0) usleep(10 * 1000);
    }
    close(fds[1]);
    if (ended == 0 && waitpid(pid, &status, 0) == pid) return -2;  // went on waiting
    if (ended != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Nothing has started while the input is read: Ctrl+C ends the program there and then, as it
// ends any program, instead of being kept for a run that the user no longer wants.
TEST(Program, CtrlCWhileTheInputIsReadEndsTheProgram) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    test::TempFolder folder, files, scripts;
    files.WriteFile("a.txt", "a");
    scripts.WriteFile("s.txt", "FileName = \"x\"");
    const std::vector<std::string> cases[] = {
        {"--script", "-", "--apply", files.Path()},
        {"--script", scripts / "s.txt", "--names", "-"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[1] + " " + args.back());
        EXPECT_EQ(InterruptWhileReadingStandardInput(args, folder), 128 + SIGINT);
        EXPECT_EQ(folder.ReadFile("out"), "");
    }
    EXPECT_TRUE(files.Exists("a.txt"));
}


/// Runs the program with its standard input opened on the path; gives the exit status and
/// what it wrote to standard error.
ProgramRun RunWithStandardInput(const std::string& inputPath,
                                const std::vector<std::string>& args,
                                const test::TempFolder& folder) {
    const std::string errPath = folder / "err";
    const std::vector<std::string> env = {"HOME=" + folder.Path()};
    const pid_t pid = test::StartProgram(ProgramPath(), args, env, [&] {
        const int input = open(inputPath.c_str(), O_RDONLY);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(input, 0);
        dup2(err, 2);
    });
    ProgramRun run;
    run.nStatus = test::WaitForExit(pid);
    run.strErr = folder.ReadFile("err");
    return run;
}

// A standard input that cannot be read says why, as a file given by its name does.
TEST(Program, AStandardInputThatCannotBeReadIsSaidWithItsReason) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    test::TempFolder folder, files;
    files.WriteFile("a.txt", "a");
    folder.WriteFile("s.txt", "FileName = \"x\"");
    const struct {
        std::vector<std::string> args;
        std::string strErr;
    } cases[] = {
        {{"--script", folder / "s.txt", "--names", "-"},
         "quillet: cannot read the names file -: Is a directory\n"},
        {{"--script", "-", "--apply", files.Path()},
         "quillet: cannot read the script file -: Is a directory\n"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = RunWithStandardInput(files.Path(), c.args, folder);
        EXPECT_EQ(run.nStatus, 2) << c.strErr;
        EXPECT_EQ(run.strErr, c.strErr);
    }
    EXPECT_TRUE(files.Exists("a.txt"));
}

/// Runs the program with the standard streams numbered in closed shut (as "2>&-" leaves
/// them), the others on /dev/null; gives the exit status, or 128 + the ending signal.
int RunWithStreamsClosed(const std::vector<int>& closed, const std::vector<std::string>& args,
                         const std::vector<std::string>& env) {
    const pid_t pid = test::StartProgram(ProgramPath(), args, env, [&] {
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) dup2(null, fd);
        close(null);
        for (int fd : closed) close(fd);
    });
    return test::WaitForExit(pid);
}

// A file the program opens takes the lowest free number: with standard error closed the
// journal would be standard error, and the run's messages would go into it.
TEST(Program, AClosedStandardStreamNeverBecomesTheJournal) {
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
    const std::vector<int> cases[] = {{2}, {1, 2}, {0, 1, 2}};
    for (const std::vector<int>& closed : cases) {
        SCOPED_TRACE("closed from " + std::to_string(closed.front()));
        test::TempFolder home, files;
        files.WriteFile("a", "a");
        files.WriteFile("b", "b");
        files.WriteFile("B", "taken");  // a refusal, said while the journal is open
        home.WriteFile("s.txt", "FileName = UCase(FileName)");
        const std::vector<std::string> env = {"HOME=" + home.Path()};
        EXPECT_EQ(RunWithStreamsClosed(closed, {"--script", home / "s.txt", "--apply",
                                                files.Path()},
                                       env),
                  3);
        EXPECT_TRUE(files.Exists("A"));
        const ProgramRun history = RunProgram({"--history"}, env, home);
        EXPECT_EQ(history.nStatus, 0) << history.strErr;
        EXPECT_NE(history.strOut.find("  1 rename\n"), std::string::npos) << history.strOut;
        const ProgramRun undo = RunProgram({"--undo"}, env, home);
        EXPECT_EQ(undo.nStatus, 0) << undo.strErr;
        EXPECT_EQ(files.ReadFile("a"), "a");
        EXPECT_EQ(files.ReadFile("B"), "taken");
    }
}

}  // namespace
}  // namespace quillet
