// A real "quillet --apply" killed with SIGKILL in the middle of 20,000 renames: the next start
// reports and settles the batch, every file's content is under exactly one name, no temporary
// name is left, and --undo gives every file its old name back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/ChildProgram.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

using test::TempFolder;
using Files = std::map<std::string, std::string>;

constexpr int FILE_COUNT = 20000;

std::string ReadAt(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string ProgramPath() { return test::BuiltProgram(); }

class KilledApply : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath() << " is not built";
        for (int i = 0; i < FILE_COUNT; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "photo_%05d.jpg", i);
            m_Folder.WriteFile(name, std::string("content ") + name);
            m_Original[name] = std::string("content ") + name;
        }
        m_Scripts.WriteFile("suffix.txt", "FileName = FileName + \"_x\"");
        m_Scripts.WriteFile("upper.txt", "FileName = UCase(FileName)");
        // Swaps every even file with the next one: each swap goes through a temporary name.
        m_Scripts.WriteFile("swap.txt",
                            "i = FileNumber - 1\nj = i + 1\nif i - INT(i / 2) * 2 == 1 then\n"
                            "j = i - 1\nendif\nFileName = \"photo_\" + Format(j, 5)\n");
    }

    /// Starts the program with a clean environment: the journal in the test's state folder.
    pid_t Start(const std::vector<std::string>& args) {
        const std::vector<std::string> env{"HOME=" + m_Home.Path(), "PATH=/usr/bin:/bin",
                                           "XDG_STATE_HOME=" + m_State.Path(), "LC_ALL=C.UTF-8"};
        const std::string errPath = m_Home / "err";
        return test::StartProgram(ProgramPath(), args, env, [&] {
            const int null = open("/dev/null", O_WRONLY);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(null, 1);
            dup2(err, 2);
        });
    }
    /// Runs the program to its end; gives its exit status.
    int Run(const std::vector<std::string>& args) {
        return test::WaitForExit(Start(args));
    }
    std::string Errors() { return m_Home.ReadFile("err"); }

    /// Applies the script and kills the program once the journal holds about a third of the
    /// batch's records; true when the kill came before its end.
    bool ApplyAndKill(const std::string& script, const std::string& order) {
        return RunAndKill({"--script", m_Scripts / script, "--order", order, "--apply", "--quiet",
                           m_Folder.Path()});
    }
    /// Runs the program and kills it once its new batch holds a third of the records.
    bool RunAndKill(const std::vector<std::string>& args) {
        const size_t batchesBefore = BatchCount();
        const pid_t pid = Start(args);
        const std::string journal = m_State / "Ashgrove/Quillet/journal/" +
                                    std::to_string(batchesBefore + 1) + ".journal";
        bool killed = false;
        for (int wait = 0; wait < 60000; ++wait) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;  // it ended on its own
            const std::string text = ReadAt(journal);
            const size_t plan = text.find("plan\n");
            if (plan != std::string::npos && CountRecords(text, plan) > FILE_COUNT / 3) {
                kill(pid, SIGKILL);
                killed = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return killed && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    static size_t CountRecords(const std::string& text, size_t plan) {
        size_t count = 0;
        for (size_t at = text.find('\n', plan + 5); at != std::string::npos;
             at = text.find('\n', at + 1))
            ++count;
        return count;
    }
    size_t BatchCount() {
        std::error_code ec;
        size_t count = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(m_State / "Ashgrove/Quillet/journal", ec)) {
            (void)entry;
            ++count;
        }
        return count;
    }

    /// Every original content under exactly one name, and no temporary name.
    void ExpectEveryFileOnce() {
        std::map<std::string, int> seen;
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".quillet-"), std::string::npos) << name << " was left";
            ++seen[m_Folder.ReadFile(name)];
            ++count;
        }
        EXPECT_EQ(count, size_t(FILE_COUNT));
        for (const auto& [name, content] : m_Original)
            if (seen[content] != 1) ADD_FAILURE() << content << " is there " << seen[content] << " times";
    }
    size_t CountNamesWith(const std::string& part) {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
            count += entry.path().filename().string().find(part) != std::string::npos;
        return count;
    }

    TempFolder m_Home;
    TempFolder m_State;
    TempFolder m_Scripts;
    TempFolder m_Folder;
    Files m_Original;
};

TEST_F(KilledApply, TheNextStartAccountsForEveryFileAndUndoGivesThemBack) {
    struct Case {
        const char* script;
        const char* order;
        const char* renamedPart;  ///< what every renamed name holds
    };
    const Case cases[] = {{"suffix.txt", "list", "_x"}, {"upper.txt", "list", "PHOTO_"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ASSERT_TRUE(ApplyAndKill(c.script, c.order)) << "the apply ended before it could be killed";

        // Any start recovers; the history lists the batch as interrupted.
        EXPECT_EQ(Run({"--history"}), 0);
        const size_t renamed = CountNamesWith(c.renamedPart);
        EXPECT_GT(renamed, size_t(FILE_COUNT / 3));
        EXPECT_LT(renamed, size_t(FILE_COUNT));
        EXPECT_NE(Errors().find("The last apply in " + m_Folder.Path() + " stopped after " +
                                std::to_string(renamed) + " of 20000 renames.\n"),
                  std::string::npos)
            << Errors();
        ExpectEveryFileOnce();

        EXPECT_EQ(Run({"--undo"}), 0) << Errors();
        ExpectEveryFileOnce();
        EXPECT_EQ(CountNamesWith(c.renamedPart), 0u);
        for (const auto& [name, content] : m_Original)
            if (m_Folder.ReadFile(name) != content) ADD_FAILURE() << name << " did not come back";
    }
}

// Swaps in resolved order: the folder holds the same names before and after each swap, so only
// the journal can tell which swaps took place.
TEST_F(KilledApply, SwapsThroughTemporaryNamesAreAccountedForAndUndone) {
    ASSERT_TRUE(ApplyAndKill("swap.txt", "plan")) << "the apply ended before it could be killed";

    EXPECT_EQ(Run({"--history"}), 0);
    size_t swapped = 0;  // files holding their partner's content
    for (const auto& [name, content] : m_Original)
        swapped += std::filesystem::exists(m_Folder / name) && m_Folder.ReadFile(name) != content;
    EXPECT_GT(swapped, size_t(FILE_COUNT / 10));
    EXPECT_LT(swapped, size_t(FILE_COUNT));
    // Three moves a swap; a swap cut short is finished, as the batch is kept.
    EXPECT_EQ(swapped % 2, 0u);
    EXPECT_NE(Errors().find("The last apply in " + m_Folder.Path() + " stopped after " +
                            std::to_string(swapped / 2 * 3) + " of 30000 renames.\n"),
              std::string::npos)
        << Errors();
    ExpectEveryFileOnce();
    for (const auto& [name, content] : m_Original) {
        const int i = std::stoi(name.substr(6, 5));
        const std::string partner = "photo_" + std::string(5 - std::to_string(i ^ 1).size(), '0') +
                                    std::to_string(i ^ 1) + ".jpg";
        const std::string now = m_Folder.ReadFile(name);
        if (now != content && now != m_Original[partner])
            ADD_FAILURE() << name << " holds " << now;
    }

    EXPECT_EQ(Run({"--undo"}), 0) << Errors();
    ExpectEveryFileOnce();
    for (const auto& [name, content] : m_Original)
        if (m_Folder.ReadFile(name) != content) ADD_FAILURE() << name << " did not come back";
}

// An undo killed half way: the next start keeps what it reversed, and --undo finishes it.
TEST_F(KilledApply, AnUndoCutShortIsFinishedByTheNextUndo) {
    ASSERT_EQ(Run({"--script", m_Scripts / "suffix.txt", "--apply", "--quiet", m_Folder.Path()}),
              0);
    ASSERT_TRUE(RunAndKill({"--undo"})) << "the undo ended before it could be killed";

    EXPECT_EQ(Run({"--history"}), 0);
    const size_t back = FILE_COUNT - CountNamesWith("_x");
    EXPECT_GT(back, size_t(FILE_COUNT / 3));
    EXPECT_NE(Errors().find("The last undo in " + m_Folder.Path() + " stopped after " +
                            std::to_string(back) + " of 20000 renames.\nThe renames were kept; "
                            "\"quillet --undo\" finishes the undo.\n"),
              std::string::npos)
        << Errors();
    ExpectEveryFileOnce();

    EXPECT_EQ(Run({"--undo"}), 0) << Errors();
    for (const auto& [name, content] : m_Original)
        if (m_Folder.ReadFile(name) != content) ADD_FAILURE() << name << " did not come back";
    EXPECT_EQ(Run({"--undo"}), 2) << "the apply was undone, once";
}

}  // namespace
}  // namespace quillet
