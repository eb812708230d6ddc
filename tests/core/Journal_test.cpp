// The journal folder on real folders: batches written and read back, the last 100 kept, a
// folder that cannot be written refused with its reason, and the history's lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "core/CJournal.h"
#include "core/CJournalWriter.h"
#include "core/JournalFormat.h"
#include "platform/CAppendFile.h"
#include "support/FileTimes.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

using test::TempFolder;

class JournalTest : public testing::Test {
protected:
    JournalTest() : m_Journal(m_State / "journal/") {}

    /// Writes and closes a batch of the given moves in folder; gives its id.
    uint64_t WriteBatch(std::vector<std::pair<std::string, std::string>> moves,
                        BatchKind kind = BatchKind::APPLY, uint64_t undoes = 0,
                        std::string folder = "/photos/") {
        JournalBatch batch;
        batch.nKind = kind;
        batch.nUndoes = undoes;
        batch.nTime = 1766612345;  // 2025-12-24 21:39:05 UTC
        batch.strFolder = folder;
        for (auto& [from, to] : moves) batch.AddMove(from, to);
        CJournalWriter writer;
        EXPECT_TRUE(writer.Begin(m_Journal.Folder(), batch));
        for (size_t k = 0; k < moves.size(); ++k) writer.NoteOutcome(k, MoveOutcome::DONE);
        EXPECT_TRUE(writer.Close());
        return batch.nId;
    }

    std::vector<std::string> FolderNames() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_Journal.Folder()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder m_State;
    CJournal m_Journal;
};

TEST_F(JournalTest, ABatchIsWholeOnDiskUnderItsIdBeforeTheFirstMove) {
    JournalBatch batch;
    batch.strFolder = "/photos/";
    batch.nTime = 5;
    batch.AddMove("a\nb", "c");
    batch.AddMove("P.JPG", "p.jpg", ".quillet-case-00000001");
    CJournalWriter writer;
    ASSERT_TRUE(writer.Begin(m_Journal.Folder(), batch));
    EXPECT_EQ(batch.nId, 1u);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"1.journal"});
    struct stat st {};
    ASSERT_EQ(stat(m_Journal.Folder().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u) << "the journal folder is the user's alone";
    EXPECT_TRUE(m_Journal.IsRunning(1));

    JournalBatch read;
    ASSERT_TRUE(m_Journal.Read(1, read));
    EXPECT_FALSE(read.bClosed);
    EXPECT_EQ(read.aMoves[0].strOld, "a\nb");
    EXPECT_EQ(read.aMoves[1].strTemp, ".quillet-case-00000001");

    writer.NoteOutcome(0, MoveOutcome::DONE);
    writer.NoteTemp(1, ".quillet-case-00000002");
    writer.NoteOutcome(1, MoveOutcome::AT_TEMP);
    ASSERT_TRUE(writer.Close());
    EXPECT_FALSE(m_Journal.IsRunning(1));
    ASSERT_TRUE(m_Journal.Read(1, read));
    EXPECT_TRUE(read.bClosed);
    EXPECT_EQ(read.LandedAt(0), "c");
    EXPECT_EQ(read.LandedAt(1), ".quillet-case-00000002");

    EXPECT_EQ(WriteBatch({{"x", "y"}}), 2u);
    std::vector<uint64_t> ids;
    ASSERT_TRUE(m_Journal.ListIds(ids));
    EXPECT_EQ(ids, (std::vector<uint64_t>{1, 2}));
}

TEST_F(JournalTest, AJournalThatCannotBeWrittenSaysWhyAndLeavesNothing) {
    // A file where the journal folder should be: as a read-only or full disk, every write
    // there fails (and it fails for root too).
    m_State.WriteFile("journal", "in the way");
    JournalBatch batch;
    batch.strFolder = "/photos/";
    batch.AddMove("a", "b");
    CJournalWriter writer;
    FsResult result = writer.Begin(m_Journal.Folder(), batch);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.strMessage, m_State / "journal: Not a directory");
    EXPECT_EQ(batch.nId, 0u);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(m_State.ReadFile("journal"), "in the way");
}

TEST_F(JournalTest, KeepsTheLast100BatchesAndClearsPlansOfDeadWriters) {
    for (int i = 0; i < 104; ++i) WriteBatch({{"a" + std::to_string(i), "b"}});
    // A plan whose writer died before it was given an id, and one of a writer at work.
    m_State.WriteFile("journal/.new-999999999-0000000a.journal~", "QUILLET-JOURNAL 1\n");
    const std::string live = ".new-" + std::to_string(getpid()) + "-0000000b.journal~";
    m_State.WriteFile("journal/" + live, "QUILLET-JOURNAL 1\n");
    EXPECT_EQ(WriteBatch({{"last", "b"}}), 105u);
    std::vector<uint64_t> ids;
    ASSERT_TRUE(m_Journal.ListIds(ids));
    ASSERT_EQ(ids.size(), 100u);
    EXPECT_EQ(ids.front(), 6u);
    EXPECT_EQ(ids.back(), 105u);
    EXPECT_FALSE(m_State.Exists("journal/.new-999999999-0000000a.journal~"));
    EXPECT_TRUE(m_State.Exists("journal/" + live));
}

TEST_F(JournalTest, AnEmptyOrMissingJournalHasNoHistory) {
    EXPECT_TRUE(m_Journal.History().empty());
    m_State.WriteFile("journal/notes.txt", "not a batch");
    m_State.WriteFile("journal/007.journal", "not an id either");
    EXPECT_TRUE(m_Journal.History().empty());
}

TEST_F(JournalTest, HistoryListsEveryBatchNewestFirstWithItsMarks) {
    const test::ScopedTimeZone utc("UTC0");
    const uint64_t first = WriteBatch({{"a", "b"}, {"c", "d"}});
    WriteBatch({{"b", "a"}, {"d", "c"}}, BatchKind::UNDO, first);
    WriteBatch({{"one", "two"}}, BatchKind::APPLY, 0, "/music/");

    // An apply that stopped after its plan: no closing record, and no writer any more.
    JournalBatch stopped;
    stopped.strFolder = "/photos/";
    stopped.nTime = 1766612345;
    stopped.AddMove("x", "y");
    stopped.AddMove("z", "w");
    {
        CJournalWriter writer;
        ASSERT_TRUE(writer.Begin(m_Journal.Folder(), stopped));
        writer.NoteOutcome(0, MoveOutcome::DONE);
    }  // the file closes without the closing record, as a killed process leaves it
    JournalBatch running = stopped;
    CJournalWriter runningWriter;
    ASSERT_TRUE(runningWriter.Begin(m_Journal.Folder(), running));
    m_State.WriteFile("journal/6.journal", "QUILLET-JOURNAL 1\nkind ");

    std::vector<std::string> lines;
    for (const BatchSummary& summary : m_Journal.History())
        lines.push_back(CJournal::FormatHistoryLine(summary));
    const std::vector<std::string> expected{
        "6  " + m_State / "journal/6.journal: damaged journal: \"apply\" or \"undo\" expected at byte 18",
        "5  2025-12-24 21:39:05  /photos/  0 renames, running",
        "4  2025-12-24 21:39:05  /photos/  1 rename, interrupted",
        "3  2025-12-24 21:39:05  /music/  1 rename",
        "2  2025-12-24 21:39:05  /photos/  2 renames, undo of 1",
        "1  2025-12-24 21:39:05  /photos/  2 renames, undone",
    };
    EXPECT_EQ(lines, expected);
    runningWriter.Close();
}

}  // namespace
}  // namespace quillet
