// Recovery after a crash, on real folders: which moves took place is read from the disk as
// well as from the records, and a file left under a temporary name gets a real name back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/CJournal.h"
#include "core/CJournalRecovery.h"
#include "core/CJournalWriter.h"
#include "platform/CPosixFileSystem.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

using test::TempFolder;

/// The folder's files (no sub-folders) with their contents.
std::map<std::string, std::string> FilesIn(const TempFolder& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
        const std::string name = entry.path().filename().string();
        files[name] = folder.ReadFile(name);
    }
    return files;
}

struct Move {
    std::string strOld, strNew, strTemp;
    MoveOutcome nRecorded = MoveOutcome::PLANNED;
};

class JournalRecoveryTest : public testing::Test {
protected:
    JournalRecoveryTest() : m_Journal(m_State / "journal/"), m_Recovery(m_Journal, m_FileSystem) {}

    /// A batch in the test folder with these moves and records, stopped without its end or,
    /// when closed is set, closed.
    uint64_t WriteBatch(const std::vector<Move>& moves, bool closed) {
        JournalBatch batch;
        batch.strFolder = m_Folder.Path();
        for (const Move& move : moves) batch.AddMove(move.strOld, move.strNew, move.strTemp);
        CJournalWriter writer;
        EXPECT_TRUE(writer.Begin(m_Journal.Folder(), batch));
        for (size_t k = 0; k < moves.size(); ++k)
            if (moves[k].nRecorded != MoveOutcome::PLANNED) writer.NoteOutcome(k, moves[k].nRecorded);
        if (closed) {
            EXPECT_TRUE(writer.Close());
        }
        return batch.nId;  // unclosed, the writer goes as a killed process does
    }
    uint64_t WriteStopped(const std::vector<Move>& moves) { return WriteBatch(moves, false); }
    uint64_t WriteClosed(const std::vector<Move>& moves) { return WriteBatch(moves, true); }

    void MakeFiles(const std::vector<std::string>& names) {
        for (const std::string& name : names) m_Folder.WriteFile(name, "content of " + name);
    }

    TempFolder m_State;
    TempFolder m_Folder;
    CPosixFileSystem m_FileSystem;
    CJournal m_Journal;
    CJournalRecovery m_Recovery;
};

constexpr MoveOutcome PLANNED = MoveOutcome::PLANNED;
constexpr MoveOutcome DONE = MoveOutcome::DONE;
constexpr MoveOutcome AT_TEMP = MoveOutcome::AT_TEMP;
constexpr MoveOutcome FAILED = MoveOutcome::FAILED;

TEST_F(JournalRecoveryTest, ReadsTheMovesWhoseRecordsAreMissingFromTheDisk) {
    struct Case {
        const char* name;
        std::vector<std::string> files;  ///< the folder as the crash left it
        std::vector<Move> moves;
        std::vector<MoveOutcome> expected;
    };
    const std::vector<Case> cases{
        {"a record is trusted", {"b"}, {{"a", "b", "", DONE}}, {DONE}},
        {"moved without its record", {"b", "c"}, {{"a", "b", ""}, {"c", "d", ""}}, {DONE, PLANNED}},
        {"refused: the target was there", {"a", "b"}, {{"a", "b", ""}}, {PLANNED}},
        {"a failure record is trusted", {"b"}, {{"a", "b", "", FAILED}}, {FAILED}},
        {"a chain that filled the freed name", {"x", "a"}, {{"a", "x", ""}, {"b", "a", ""}},
         {DONE, DONE}},
        {"a chain that stopped half way", {"x", "b"}, {{"a", "x", ""}, {"b", "a", ""}},
         {DONE, PLANNED}},
        {"a case change left half way", {".quillet-case-00000001"},
         {{"P.JPG", "p.jpg", ".quillet-case-00000001"}}, {AT_TEMP}},
        {"a case change made", {"p.jpg"}, {{"P.JPG", "p.jpg", ".quillet-case-00000001"}}, {DONE}},
        {"a case change not begun", {"P.JPG"}, {{"P.JPG", "p.jpg", ".quillet-case-00000001"}},
         {PLANNED}},
        {"into a sub-folder", {"sub/a"}, {{"a", "sub/a", ""}}, {DONE}},
        // A swap through a temporary name leaves the names it found: the moves before its
        // last are on record before the last is tried, so without them it was not begun.
        {"a swap half way", {".quillet-cycle-1", "a"},
         {{"a", ".quillet-cycle-1", ""}, {"b", "a", ""}, {".quillet-cycle-1", "b", ""}},
         {DONE, DONE, PLANNED}},
        {"a swap made", {"a", "b"},
         {{"a", ".quillet-cycle-1", "", DONE}, {"b", "a", "", DONE}, {".quillet-cycle-1", "b", ""}},
         {DONE, DONE, DONE}},
        {"a swap not begun", {"a", "b"},
         {{"a", ".quillet-cycle-1", ""}, {"b", "a", ""}, {".quillet-cycle-1", "b", ""}},
         {PLANNED, PLANNED, PLANNED}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        for (const std::string& name : c.files) folder.WriteFile(name);
        JournalBatch batch;
        batch.strFolder = folder.Path();
        for (const Move& move : c.moves) {
            batch.AddMove(move.strOld, move.strNew, move.strTemp);
            batch.aOutcomes.back() = move.nRecorded;
        }
        m_Recovery.ReadDisk(batch);
        EXPECT_EQ(batch.aOutcomes, c.expected);
    }
}

TEST_F(JournalRecoveryTest, FindsOnlyBatchesThatStoppedAndWhoseWriterIsGone) {
    MakeFiles({"b", "d"});
    const uint64_t stopped = WriteStopped({{"a", "b", ""}, {"c", "d", ""}, {"e", "f", ""}});
    JournalBatch closed;
    closed.strFolder = m_Folder.Path();
    closed.AddMove("q", "r");
    CJournalWriter closedWriter;
    ASSERT_TRUE(closedWriter.Begin(m_Journal.Folder(), closed));
    ASSERT_TRUE(closedWriter.Close());
    JournalBatch running = closed;
    CJournalWriter runningWriter;
    ASSERT_TRUE(runningWriter.Begin(m_Journal.Folder(), running));

    std::vector<std::string> errors;
    std::vector<JournalBatch> found = m_Recovery.FindInterrupted(errors);
    EXPECT_TRUE(errors.empty());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].nId, stopped);
    EXPECT_EQ(CJournalRecovery::Sentence(found[0]),
              "The last apply in " + m_Folder.Path() + " stopped after 2 of 3 renames.");
    runningWriter.Close();
}

// A closed batch is known by its last bytes, so a journal of many large batches is not read
// whole at every start; one that stopped is read, and said when it cannot be.
TEST_F(JournalRecoveryTest, ReadsOnlyTheBatchesThatDoNotEndClosed) {
    const uint64_t closed = WriteClosed({{"q", "r", ""}});
    const uint64_t stopped = WriteStopped({{"a", "b", ""}});
    // Damage inside both plans: only the stopped batch's is seen.
    for (const uint64_t id : {closed, stopped}) {
        const std::string name = "journal/" + std::to_string(id) + ".journal";
        std::string text = m_State.ReadFile(name);
        ASSERT_NE(text.find("moves 1"), std::string::npos);
        text.replace(text.find("moves 1"), 7, "moves ?");
        m_State.WriteFile(name, text);
    }
    EXPECT_TRUE(m_Journal.EndsClosed(closed));
    EXPECT_FALSE(m_Journal.EndsClosed(stopped));

    std::vector<std::string> errors;
    EXPECT_TRUE(m_Recovery.FindInterrupted(errors).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(m_Journal.PathOf(stopped) + ": damaged journal:", 0), 0u)
        << errors[0];
}

TEST_F(JournalRecoveryTest, SettlingGivesEveryFileLeftUnderATemporaryNameARealOne) {
    struct Case {
        SettleTowards towards;
        std::vector<std::string> taken;  ///< names another file holds meanwhile
        std::map<std::string, std::string> expected;
        std::vector<MoveOutcome> outcomes;
    };
    const std::vector<Case> cases{
        {SettleTowards::NEW_NAME, {}, {{"a.jpg", "content of A.JPG"}, {"y", "content of x"}},
         {DONE, DONE}},
        {SettleTowards::OLD_NAME, {}, {{"A.JPG", "content of A.JPG"}, {"y", "content of x"}},
         {FAILED, DONE}},
        {SettleTowards::NEW_NAME, {"a.jpg"},
         {{"A.JPG", "content of A.JPG"}, {"a.jpg", "other"}, {"y", "content of x"}},
         {FAILED, DONE}},
    };
    for (const Case& c : cases) {
        TempFolder state;
        TempFolder folder;
        CJournal journal(state / "journal/");
        CJournalRecovery recovery(journal, m_FileSystem);
        folder.WriteFile(".quillet-case-0000000a", "content of A.JPG");
        folder.WriteFile("y", "content of x");
        for (const std::string& name : c.taken) folder.WriteFile(name, "other");
        JournalBatch batch;
        batch.strFolder = folder.Path();
        batch.AddMove("A.JPG", "a.jpg", ".quillet-case-0000000a");
        batch.AddMove("x", "y");
        {
            CJournalWriter writer;
            ASSERT_TRUE(writer.Begin(journal.Folder(), batch));
        }
        JournalBatch settled;
        std::vector<std::string> messages;
        ASSERT_TRUE(recovery.Settle(batch.nId, c.towards, settled, messages));
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(FilesIn(folder), c.expected);
        EXPECT_EQ(settled.aOutcomes, c.outcomes);
        EXPECT_TRUE(settled.bClosed && settled.bRecovered);

        // What was found is on record: the file reads the same, closed, and cannot be
        // settled twice.
        JournalBatch read;
        ASSERT_TRUE(journal.Read(batch.nId, read));
        EXPECT_EQ(read.aOutcomes, c.outcomes);
        EXPECT_TRUE(read.bClosed && read.bRecovered);
        EXPECT_FALSE(recovery.Settle(batch.nId, c.towards, settled, messages));
    }
}

// Kept, a cycle that stopped with a file under its temporary name does not leave it hidden
// there: the file goes on to its planned name, back to its own, or the cycle is finished.
TEST_F(JournalRecoveryTest, SettlingAKeptCycleEmptiesItsTemporaryName) {
    const std::string temp = ".quillet-cycle-1";
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;  ///< the folder as the crash left it
        std::vector<Move> moves;
        std::map<std::string, std::string> expected;
        std::vector<MoveOutcome> outcomes;
    };
    const std::vector<Case> cases{
        {"a swap after its first move", {{temp, "A"}, {"b", "B"}},
         {{"a", temp, "", DONE}, {"b", "a", ""}, {temp, "b", ""}},
         {{"a", "A"}, {"b", "B"}}, {FAILED, PLANNED, PLANNED}},
        {"a swap after its second move", {{temp, "A"}, {"a", "B"}},
         {{"a", temp, "", DONE}, {"b", "a", ""}, {temp, "b", ""}},
         {{"a", "B"}, {"b", "A"}}, {DONE, DONE, DONE}},
        {"a cycle of three after its second move", {{temp, "A"}, {"a", "B"}, {"c", "C"}},
         {{"a", temp, "", DONE}, {"b", "a", "", DONE}, {"c", "b", ""}, {temp, "c", ""}},
         {{"a", "B"}, {"b", "C"}, {"c", "A"}}, {DONE, DONE, DONE, DONE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder state;
        CJournal journal(state / "journal/");
        CJournalRecovery recovery(journal, m_FileSystem);
        TempFolder folder;
        for (const auto& [name, content] : c.files) folder.WriteFile(name, content);
        JournalBatch batch;
        batch.strFolder = folder.Path();
        for (const Move& move : c.moves) batch.AddMove(move.strOld, move.strNew);
        {
            CJournalWriter writer;
            ASSERT_TRUE(writer.Begin(journal.Folder(), batch));
            for (size_t k = 0; k < c.moves.size(); ++k)
                if (c.moves[k].nRecorded != PLANNED) writer.NoteOutcome(k, c.moves[k].nRecorded);
        }
        JournalBatch settled;
        std::vector<std::string> messages;
        ASSERT_TRUE(recovery.Settle(batch.nId, SettleTowards::NEW_NAME, settled, messages));
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(FilesIn(folder), c.expected);
        EXPECT_EQ(settled.aOutcomes, c.outcomes);
        JournalBatch read;
        ASSERT_TRUE(journal.Read(batch.nId, read));
        EXPECT_EQ(read.aOutcomes, c.outcomes);
    }
}

TEST_F(JournalRecoveryTest, AFileThatCanGoToNeitherNameIsSaidAndStaysOnRecord) {
    m_Folder.WriteFile(".quillet-case-0000000a", "content of A.JPG");
    m_Folder.WriteFile("A.JPG", "took the old name");
    m_Folder.WriteFile("a.jpg", "took the new name");
    const uint64_t id = WriteStopped({{"A.JPG", "a.jpg", ".quillet-case-0000000a", AT_TEMP}});
    JournalBatch settled;
    std::vector<std::string> messages;
    ASSERT_TRUE(m_Recovery.Settle(id, SettleTowards::NEW_NAME, settled, messages));
    EXPECT_EQ(messages, std::vector<std::string>{m_Folder / "A.JPG\nwas left as " +
                                                 m_Folder / ".quillet-case-0000000a"});
    EXPECT_EQ(settled.aOutcomes, std::vector<MoveOutcome>{AT_TEMP});
    EXPECT_EQ(m_Folder.ReadFile(".quillet-case-0000000a"), "content of A.JPG");
}

// A crash that cut the last record half way: settling writes its records after the last
// whole one, so the batch reads closed, with every move that was made.
TEST_F(JournalRecoveryTest, SettlingABatchWhoseLastRecordIsCutLeavesItReadable) {
    MakeFiles({"x", "y"});
    const uint64_t id = WriteStopped({{"a", "x", "", DONE}, {"b", "y"}, {"c", "z"}});
    for (const std::string cut : {"d", "t 2 3:ab", "en"}) {
        SCOPED_TRACE(cut);
        std::ofstream(m_Journal.PathOf(id), std::ios::binary | std::ios::app) << cut;
        JournalBatch settled;
        std::vector<std::string> messages;
        ASSERT_TRUE(m_Recovery.Settle(id, SettleTowards::NEW_NAME, settled, messages));
        JournalBatch read;
        ASSERT_TRUE(m_Journal.Read(id, read));
        EXPECT_TRUE(read.bClosed && read.bRecovered);
        EXPECT_EQ(read.aOutcomes, (std::vector<MoveOutcome>{DONE, DONE, PLANNED}));
        // Open again, as the crash left it, for the next cut.
        std::ifstream file(m_Journal.PathOf(id), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        file.close();
        text.erase(text.rfind("end recovered\n"));
        std::ofstream(m_Journal.PathOf(id), std::ios::binary | std::ios::trunc) << text;
    }
}

TEST_F(JournalRecoveryTest, ABatchItsWriterStillHoldsIsNotTakenOver) {
    JournalBatch batch;
    batch.strFolder = m_Folder.Path();
    batch.AddMove("a", "b");
    CJournalWriter writer;
    ASSERT_TRUE(writer.Begin(m_Journal.Folder(), batch));
    JournalBatch settled;
    std::vector<std::string> messages;
    FsResult result = m_Recovery.Settle(batch.nId, SettleTowards::NEW_NAME, settled, messages);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.strMessage,
              m_Journal.PathOf(batch.nId) + ": the batch is being written by another process");
    writer.Close();
}

}  // namespace
}  // namespace quillet
