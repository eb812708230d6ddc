// The command line's journal, in process: --apply is recorded, --history lists it, --undo
// and --undo ID reverse it once, and a batch that stopped is reported and kept.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CCommandLine.h"
#include "support/CommandLineRun.h"
#include "support/RefusingOutput.h"
#include "core/CJournal.h"
#include "core/CJournalWriter.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

using test::Outcome;
using test::RunCli;

class JournalCommandLine : public testing::Test {
protected:
    void SetUp() override {
        // The journal of this test alone: XDG_STATE_HOME names where it lives.
        const char* old = std::getenv("XDG_STATE_HOME");
        m_strOldState = old != nullptr ? old : "";
        setenv("XDG_STATE_HOME", m_State.Path().c_str(), 1);
        setenv("TZ", "UTC", 1);
        tzset();
        m_Scripts.WriteFile("upper.txt", "FileName = UCase(FileName)");
        m_Scripts.WriteFile("suffix.txt", "FileName = FileName + \"_x\"");
    }
    void TearDown() override { setenv("XDG_STATE_HOME", m_strOldState.c_str(), 1); }

    Outcome Apply(const std::string& script, const test::TempFolder& folder) {
        return RunCli({"--script", m_Scripts / script, "--apply", "--quiet", folder.Path()});
    }
    std::vector<std::string> HistoryLines() {
        Outcome o = RunCli({"--history"});
        EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr;
        std::vector<std::string> lines;
        std::istringstream text(o.strOut);
        // Each line without its time, which the test cannot know.
        for (std::string line; std::getline(text, line);)
            lines.push_back(line.substr(0, line.find("  ")) + line.substr(line.find("  ", line.find("  ") + 2)));
        return lines;
    }

    test::TempFolder m_State;
    test::TempFolder m_Scripts;
    test::TempFolder m_Photos;
    test::TempFolder m_Music;
    std::string m_strOldState;
};

TEST_F(JournalCommandLine, AnApplyIsListedAndUndoneOnce) {
    // Before any apply there is no last batch to speak of.
    Outcome none = RunCli({"--undo"});
    EXPECT_EQ(none.nStatus, CLI_USAGE);
    EXPECT_EQ(none.strErr, "quillet: no batch in " + m_State.Path() +
                               "Ashgrove/Quillet/journal/ yet, so nothing to undo\n");

    m_Photos.WriteFile("beach.jpg", "sand");
    m_Photos.WriteFile("Dog.jpg", "dog");
    ASSERT_EQ(Apply("upper.txt", m_Photos).nStatus, CLI_OK);
    ASSERT_TRUE(m_Photos.Exists("BEACH.jpg"));
    EXPECT_EQ(HistoryLines(), std::vector<std::string>{"1  " + m_Photos.Path() + "  2 renames"});

    Outcome undo = RunCli({"--undo"});
    EXPECT_EQ(undo.nStatus, CLI_OK) << undo.strErr;
    EXPECT_EQ(m_Photos.ReadFile("beach.jpg"), "sand");
    EXPECT_EQ(m_Photos.ReadFile("Dog.jpg"), "dog");
    EXPECT_EQ(HistoryLines(),
              (std::vector<std::string>{"2  " + m_Photos.Path() + "  2 renames, undo of 1",
                                        "1  " + m_Photos.Path() + "  2 renames, undone"}));

    Outcome again = RunCli({"--undo"});
    EXPECT_EQ(again.nStatus, CLI_USAGE);
    EXPECT_EQ(again.strErr, "quillet: the last batch in " + m_State.Path() +
                                "Ashgrove/Quillet/journal/ leaves nothing to undo (see quillet "
                                "--history)\n");
    Outcome twice = RunCli({"--undo", "1"});
    EXPECT_EQ(twice.nStatus, CLI_USAGE);
    EXPECT_EQ(twice.strErr, "Batch 1 was undone already.\n");
}

TEST_F(JournalCommandLine, UndoByIdLeavesTheOtherBatches) {
    m_Photos.WriteFile("a.jpg", "a");
    m_Music.WriteFile("song.ogg", "song");
    ASSERT_EQ(Apply("suffix.txt", m_Photos).nStatus, CLI_OK);
    ASSERT_EQ(Apply("upper.txt", m_Music).nStatus, CLI_OK);
    Outcome o = RunCli({"--undo", "1"});
    EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr;
    EXPECT_EQ(m_Photos.ReadFile("a.jpg"), "a");
    EXPECT_EQ(m_Music.ReadFile("SONG.ogg"), "song");
}

// A folder given relative to where the apply ran is kept whole in the journal: an undo run
// from another folder, beside another folder of that name, reverses the apply's own files.
TEST_F(JournalCommandLine, AnApplyToARelativeFolderIsUndoneThereFromAnywhere) {
    test::TempFolder elsewhere;
    m_Photos.WriteFile("photos/beach.jpg", "sand");
    elsewhere.WriteFile("photos/BEACH.jpg", "another file");
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(m_Photos.Path());
    Outcome applied = RunCli({"--script", m_Scripts / "upper.txt", "--apply", "--quiet", "photos/"});
    std::filesystem::current_path(elsewhere.Path());
    Outcome undo = RunCli({"--undo"});
    std::filesystem::current_path(before);
    ASSERT_EQ(applied.nStatus, CLI_OK) << applied.strErr;
    EXPECT_EQ(undo.nStatus, CLI_OK) << undo.strErr;
    EXPECT_EQ(m_Photos.ReadFile("photos/beach.jpg"), "sand");
    EXPECT_EQ(elsewhere.ReadFile("photos/BEACH.jpg"), "another file");
    EXPECT_FALSE(elsewhere.Exists("photos/beach.jpg"));
    EXPECT_EQ(HistoryLines().back(), "1  " + m_Photos / "photos/" + "  1 rename, undone");
}

TEST_F(JournalCommandLine, WrongArgumentsAreRefusedWithExitStatus2) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::vector<Case> cases{
        {{"--undo", "x1"}, "quillet: --undo takes a batch id from --history, not \"x1\"\n"},
        {{"--undo", "0"}, "quillet: --undo takes a batch id from --history, not \"0\"\n"},
        {{"--undo", "--history"}, "quillet: give either --undo or --history\n"},
        {{"--history", "--apply"}, "quillet: --apply does not go with --undo or --history\n"},
        {{"--undo", "3", "--undo"}, "quillet: --undo is given twice\n"},
        {{"--history", "--history"}, "quillet: --history is given twice\n"},
    };
    for (const Case& c : cases) {
        Outcome o = RunCli(c.args);
        EXPECT_EQ(o.nStatus, CLI_USAGE) << c.args[1];
        EXPECT_EQ(o.strErr, c.error + "Try quillet --help.\n") << c.args[1];
    }
    Outcome missing = RunCli({"--undo", "7"});
    EXPECT_EQ(missing.nStatus, CLI_USAGE);
    EXPECT_EQ(missing.strErr,
              m_State / "Ashgrove/Quillet/journal/7.journal: No such file or directory\n");
}

TEST_F(JournalCommandLine, ABatchThatStoppedIsReportedKeptAndThenUndone) {
    m_Photos.WriteFile("x", "x");
    m_Photos.WriteFile("b", "b");
    JournalBatch batch;
    batch.strFolder = m_Photos.Path();
    batch.AddMove("a", "x");
    batch.AddMove("b", "y");
    {
        CJournalWriter writer;
        ASSERT_TRUE(writer.Begin(CJournal::DefaultFolder(), batch));
        writer.NoteOutcome(0, MoveOutcome::DONE);
    }  // killed before its second move
    Outcome o = RunCli({"--history"});
    EXPECT_EQ(o.strErr, "The last apply in " + m_Photos.Path() +
                            " stopped after 1 of 2 renames.\nThe renames were kept; \"quillet "
                            "--undo\" undoes them.\n");
    EXPECT_NE(o.strOut.find("1 rename, interrupted"), std::string::npos) << o.strOut;
    Outcome undo = RunCli({"--undo"});
    EXPECT_EQ(undo.nStatus, CLI_OK) << undo.strErr;
    EXPECT_EQ(undo.strErr, "") << "reported once";
    EXPECT_EQ(m_Photos.ReadFile("a"), "x");
    EXPECT_EQ(m_Photos.ReadFile("b"), "b");
}

// A journal that cannot be read is said with its reason and exit status 2: never listed as a
// batch, nor taken for a last batch that leaves nothing to undo.
TEST_F(JournalCommandLine, AJournalThatCannotBeReadIsSaidAsSuch) {
    const std::string folder = m_State / "Ashgrove/Quillet/journal/";
    struct Case {
        const char* name;
        std::function<void()> damage;
        std::vector<std::string> commands;
        std::string error;
    };
    const std::vector<Case> cases{
        {"a file in the journal folder's place",
         [&] {
             std::filesystem::remove_all(folder);
             m_State.WriteFile("Ashgrove/Quillet/journal", "not a folder");
         },
         {"--history", "--undo"}, folder + ": Not a directory"},
        // The history lists such a batch with its reason, beside the others.
        {"a last batch of a later version",
         [&] {
             std::string text = m_State.ReadFile("Ashgrove/Quillet/journal/1.journal");
             text.replace(0, text.find('\n'), "QUILLET-JOURNAL 2");
             m_State.WriteFile("Ashgrove/Quillet/journal/1.journal", text);
         },
         {"--undo"}, folder + "1.journal: journal of version 2, this program reads 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_State / "Ashgrove");
        test::TempFolder photos;
        photos.WriteFile("a.jpg", "a");
        ASSERT_EQ(Apply("upper.txt", photos).nStatus, CLI_OK);
        c.damage();
        for (const std::string& command : c.commands) {
            Outcome o = RunCli({command});
            EXPECT_EQ(o.nStatus, CLI_USAGE) << command;
            EXPECT_EQ(o.strOut, "") << command;
            EXPECT_EQ(o.strErr, "quillet: " + c.error + "\n") << command;
        }
    }
}

// The history is a list like the others: a full disk is said, a reader that stopped is not.
TEST_F(JournalCommandLine, AHistoryThatCannotBeWrittenIsAFailureUnlessItsReaderStopped) {
    m_Photos.WriteFile("a.jpg", "a");
    ASSERT_EQ(Apply("upper.txt", m_Photos).nStatus, CLI_OK);
    const struct {
        int nError;
        int nStatus;
        std::string strErr;
    } cases[] = {
        {ENOSPC, CLI_USAGE,
         "quillet: cannot write the list to standard output: No space left on device\n"},
        {EPIPE, CLI_OK, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.nError));
        test::CRefusingOutput refusing(c.nError);
        std::ostream out(&refusing);
        std::istringstream in;
        std::ostringstream err;
        EXPECT_EQ(RunCommandLine({"--history"}, in, out, err, nullptr), c.nStatus);
        EXPECT_EQ(err.str(), c.strErr);
    }
}

// Another Quillet is applying right now: its batch is the last, and --undo says so instead
// of claiming that the last batch leaves nothing to undo. Once it ends, --undo undoes it.
TEST_F(JournalCommandLine, UndoWhileAnotherQuilletAppliesSaysSo) {
    m_Photos.WriteFile("a.jpg", "a");
    ASSERT_EQ(Apply("upper.txt", m_Photos).nStatus, CLI_OK);
    JournalBatch batch;
    batch.strFolder = m_Photos.Path();
    batch.AddMove("A.jpg", "b.jpg");
    auto running = std::make_unique<CJournalWriter>();
    ASSERT_TRUE(running->Begin(CJournal::DefaultFolder(), batch));
    Outcome o = RunCli({"--undo"});
    EXPECT_EQ(o.nStatus, CLI_USAGE);
    EXPECT_EQ(o.strErr, "Batch 2 is being written by another Quillet right now.\n");
    std::filesystem::rename(m_Photos / "A.jpg", m_Photos / "b.jpg");
    running->NoteOutcome(0, MoveOutcome::DONE);
    ASSERT_TRUE(running->Close());
    running.reset();
    o = RunCli({"--undo"});
    EXPECT_EQ(o.nStatus, CLI_OK) << o.strErr;
    EXPECT_EQ(m_Photos.ReadFile("A.jpg"), "a");
}

TEST_F(JournalCommandLine, AnApplyWithoutAWritableJournalRenamesNothing) {
    m_State.WriteFile("Ashgrove/Quillet/journal", "a file where the folder should be");
    m_Photos.WriteFile("a.jpg", "a");
    Outcome o = Apply("upper.txt", m_Photos);
    EXPECT_EQ(o.nStatus, CLI_MESSAGES);
    EXPECT_EQ(o.strErr, "Nothing was renamed: the rename journal cannot be written.\n" +
                            m_State / "Ashgrove/Quillet/journal: Not a directory\n");
    EXPECT_TRUE(m_Photos.Exists("a.jpg"));
}

}  // namespace
}  // namespace quillet
