// The journal's file format: every name comes back byte for byte, a record cut short by a
// crash is left out, and anything else that is not the format is refused with its place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/JournalFormat.h"

namespace quillet {
namespace {

JournalBatch OddNamesBatch() {
    JournalBatch batch;
    batch.nKind = BatchKind::APPLY;
    batch.nTime = 1766612345;
    batch.strFolder = "/home/u/odd \xff folder\n/";
    batch.AddMove("plain.txt", "renamed.txt");
    batch.AddMove("line\nfeed", "  leading blanks");
    batch.AddMove("bad \xc3\x28 utf8", "9:looks like a field 3:abc");
    batch.AddMove("photo.JPG", "photo.jpg", ".quillet-case-0badf00d");
    batch.AddMove("into", "sub/folder/name");
    batch.AddMove("end\n", "d 0\n");
    return batch;
}

std::string Records(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& record : records) text += record;
    return text;
}

TEST(JournalFormat, GivesBackEveryNameAndOutcomeByteForByte) {
    const JournalBatch written = OddNamesBatch();
    const std::string text =
        FormatJournalPlan(written) +
        Records({FormatOutcomeRecord(0, MoveOutcome::DONE), FormatOutcomeRecord(1, MoveOutcome::FAILED),
                 FormatTempRecord(3, ".quillet-case-\n\xfe"), FormatOutcomeRecord(3, MoveOutcome::AT_TEMP),
                 FormatOutcomeRecord(5, MoveOutcome::DONE), FormatCloseRecord(false)});
    JournalBatch read;
    read.nId = 7;
    std::string error;
    ASSERT_TRUE(ParseJournal(text, read, error)) << error;
    EXPECT_EQ(read.nId, 7u);
    EXPECT_EQ(read.nKind, BatchKind::APPLY);
    EXPECT_EQ(read.nTime, written.nTime);
    EXPECT_EQ(read.strFolder, written.strFolder);
    ASSERT_EQ(read.aMoves.size(), written.aMoves.size());
    for (size_t k = 0; k < read.aMoves.size(); ++k) {
        EXPECT_EQ(read.aMoves[k].strOld, written.aMoves[k].strOld) << k;
        EXPECT_EQ(read.aMoves[k].strNew, written.aMoves[k].strNew) << k;
        if (k != 3) {
            EXPECT_EQ(read.aMoves[k].strTemp, written.aMoves[k].strTemp) << k;
        }
    }
    EXPECT_EQ(read.aMoves[3].strTemp, ".quillet-case-\n\xfe");  // the later temporary name
    const std::vector<MoveOutcome> outcomes{MoveOutcome::DONE,    MoveOutcome::FAILED,
                                            MoveOutcome::PLANNED, MoveOutcome::AT_TEMP,
                                            MoveOutcome::PLANNED, MoveOutcome::DONE};
    EXPECT_EQ(read.aOutcomes, outcomes);
    EXPECT_TRUE(read.bClosed);
    EXPECT_FALSE(read.bRecovered);
    EXPECT_EQ(read.MovedCount(), 3u);
    EXPECT_EQ(read.LandedAt(3), ".quillet-case-\n\xfe");
}

TEST(JournalFormat, KeepsTheKindOfAnUndoAndARecoveredEnd) {
    JournalBatch written;
    written.nKind = BatchKind::UNDO;
    written.nUndoes = 41;
    written.strFolder = "/f/";
    written.AddMove("b", "a");
    JournalBatch read;
    std::string error;
    ASSERT_TRUE(ParseJournal(FormatJournalPlan(written) + FormatCloseRecord(true), read, error))
        << error;
    EXPECT_EQ(read.nKind, BatchKind::UNDO);
    EXPECT_EQ(read.nUndoes, 41u);
    EXPECT_TRUE(read.bClosed);
    EXPECT_TRUE(read.bRecovered);
}

// A crash may cut the last appended record anywhere: every such cut reads as the records
// before it, unclosed.
TEST(JournalFormat, ARecordCutShortAtTheEndIsLeftOut) {
    const std::string plan = FormatJournalPlan(OddNamesBatch());
    const std::string whole = FormatOutcomeRecord(0, MoveOutcome::DONE);
    const std::vector<std::string> lastRecords{FormatOutcomeRecord(12 % 6, MoveOutcome::FAILED),
                                               FormatTempRecord(3, ".quillet-case-ab\ncd"),
                                               FormatOutcomeRecord(3, MoveOutcome::AT_TEMP),
                                               FormatCloseRecord(false), FormatCloseRecord(true)};
    for (const std::string& last : lastRecords) {
        for (size_t cut = 0; cut < last.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "record " << testing::PrintToString(last)
                                            << " cut to " << cut << " bytes");
            JournalBatch read;
            std::string error;
            ASSERT_TRUE(ParseJournal(plan + whole + last.substr(0, cut), read, error)) << error;
            EXPECT_FALSE(read.bClosed);
            EXPECT_EQ(read.aOutcomes[0], MoveOutcome::DONE);
            EXPECT_EQ(read.MovedCount(), 1u);
            EXPECT_EQ(read.aMoves[3].strTemp, ".quillet-case-0badf00d");
        }
    }
}

// The plan is whole on disk before any move, so a cut inside it is damage.
TEST(JournalFormat, APlanCutShortIsRefused) {
    const std::string plan = FormatJournalPlan(OddNamesBatch());
    for (size_t cut = 0; cut < plan.size(); ++cut) {
        JournalBatch read;
        read.strFolder = "kept";
        std::string error;
        EXPECT_FALSE(ParseJournal(plan.substr(0, cut), read, error)) << "cut to " << cut;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(read.strFolder, "kept") << "a refused file changed the batch";
    }
}

// Recovery skips a closed batch by its last bytes alone, so only a closing record may end so.
TEST(JournalFormat, OnlyAClosingRecordAtTheEndTellsAClosedBatch) {
    const std::string plan = FormatJournalPlan(OddNamesBatch());
    const std::string done = FormatOutcomeRecord(0, MoveOutcome::DONE);
    struct Case {
        const char* name;
        std::string text;
        bool closed;
    };
    const std::vector<Case> cases{
        {"closed", plan + done + FormatCloseRecord(false), true},
        {"closed by recovery", plan + FormatCloseRecord(true), true},
        {"a plan alone", plan, false},
        {"a move done", plan + done, false},
        {"a closing record cut short", plan + "end", false},
        {"a temporary name", plan + FormatTempRecord(3, ".quillet-case-0badf00d"), false},
        {"too short for any record", "end\n", false},
    };
    for (const Case& c : cases) {
        const std::string_view tail = std::string_view(c.text).substr(
            c.text.size() > CLOSE_RECORD_TAIL ? c.text.size() - CLOSE_RECORD_TAIL : 0);
        EXPECT_EQ(EndsWithCloseRecord(tail), c.closed) << c.name;
        JournalBatch read;
        std::string error;
        if (c.closed) {
            ASSERT_TRUE(ParseJournal(c.text, read, error)) << c.name << ": " << error;
            EXPECT_TRUE(read.bClosed) << c.name;
        }
    }
}

TEST(JournalFormat, RefusesDamageWithWhatAndWhere) {
    JournalBatch one;
    one.strFolder = "/f/";
    one.AddMove("a", "b");
    const std::string plan = FormatJournalPlan(one);
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const std::string header = "QUILLET-JOURNAL 1\nkind apply\ntime 5\nfolder 3:/f/\n";
    const std::string atHeaderEnd = std::to_string(header.size());
    const std::string atMove = std::to_string(header.size() + 8);  // after "moves 1\n"
    const std::string atRecord = std::to_string(plan.size());
    const std::vector<Case> cases{
        {"another file", "#!/bin/sh\n", "not a Quillet journal"},
        {"a later version", "QUILLET-JOURNAL 2\nkind apply\n",
         "journal of version 2, this program reads 1"},
        {"an unknown kind", "QUILLET-JOURNAL 1\nkind redo\n",
         "damaged journal: \"apply\" or \"undo\" expected at byte 18"},
        {"a folder without its slash", "QUILLET-JOURNAL 1\nkind apply\ntime 5\nfolder 2:/f\n",
         "damaged journal: a folder ending in \"/\" expected at byte 36"},
        {"a field longer than the file", header + "moves 1\nm 99999999999:a",
         "damaged journal: a move expected at byte " + atMove},
        {"more moves than the file holds", header + "moves 100000\nm 1:a 1:b 0:\nplan\n",
         "damaged journal: the moves expected at byte " + atHeaderEnd},
        {"an empty name", header + "moves 1\nm 0: 1:b 0:\nplan\n",
         "damaged journal: a name expected at byte " + atMove},
        {"a number with a leading zero", plan + "d 00\n", "damaged journal: a record expected at byte " + atRecord},
        {"a move that is not planned", plan + "d 1\n", "damaged journal: a record expected at byte " + atRecord},
        {"an unknown record", plan + "x 0\n", "damaged journal: a record expected at byte " + atRecord},
        {"a record after the end", plan + "end\nd 0\n",
         "damaged journal: nothing after the closing record expected at byte " +
             std::to_string(plan.size() + 4)},
        {"half way without a temporary name", plan + "h 0\n",
         "damaged journal: a case-only move expected at byte " + atRecord},
    };
    for (const Case& c : cases) {
        JournalBatch read;
        std::string error;
        EXPECT_FALSE(ParseJournal(c.text, read, error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

}  // namespace
}  // namespace quillet
