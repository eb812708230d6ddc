// The document with its journal, on real folders: the undo survives a restart, any batch is
// undone by its id, a damaged or unwritable journal is said, and start-up recovery settles a
// batch that stopped half way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "core/CJournalWriter.h"
#include "support/FileSizeLimit.h"

namespace quillet {
namespace {

using Files = std::map<std::string, std::string>;
using Texts = std::vector<std::string>;

constexpr const char* APPLY_QUESTION = "Do you want to update all changes in the directory?";
class JournalUndo : public test::DocFixture {
protected:
    JournalUndo() { UseJournal(); }

    /// Loads the folder, sets the lines of the given names, applies.
    void ApplyRenames(std::vector<std::pair<std::string, std::string>> renames) {
        Load();
        for (const auto& [from, to] : renames) Rename(from, to);
        Apply();
    }
    std::vector<std::string> History() {
        std::vector<std::string> lines;
        for (const BatchSummary& summary : m_pJournal->History()) {
            std::string line = std::to_string(summary.nId) + ": " +
                               std::to_string(summary.nMoved) + " of " +
                               std::to_string(summary.nPlanned);
            if (summary.nKind == BatchKind::UNDO) line += ", undo of " + std::to_string(summary.nUndoes);
            if (summary.bUndone) line += ", undone";
            if (summary.bInterrupted) line += ", interrupted";
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(JournalUndo, AnApplyIsUndoneAfterARestart) {
    MakeFiles({"a", "Photo.JPG", "line\nfeed", "c"});
    ApplyRenames({{"a", "x"}, {"Photo.JPG", "photo.jpg"}, {"line\nfeed", " \xff odd"}});
    ASSERT_EQ(Contents(), (Files{{"x", "a"}, {"photo.jpg", "Photo.JPG"}, {"\xff odd", "line\nfeed"},
                                 {"c", "c"}}));

    Recreate();  // the program was closed and started again
    EXPECT_TRUE(UndoEnabled());
    EXPECT_EQ(Doc().m_aWrittenOld,
              (Texts{m_Folder / "a", m_Folder / "line\nfeed", m_Folder / "Photo.JPG"}));
    EXPECT_EQ(Doc().m_aWrittenNew,
              (Texts{m_Folder / "x", m_Folder / "\xff odd", m_Folder / "photo.jpg"}));
    Undo();
    EXPECT_EQ(m_Prompt.Texts(), Texts{test::UNDO_QUESTION});
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"Photo.JPG", "Photo.JPG"}, {"line\nfeed", "line\nfeed"},
                                 {"c", "c"}}));
    EXPECT_FALSE(UndoEnabled());
    Recreate();
    EXPECT_FALSE(UndoEnabled()) << "an undone batch stays undone";
    EXPECT_EQ(History(), (Texts{"2: 3 of 3, undo of 1", "1: 3 of 3, undone"}));
}

// A run that only applies (the command line) skips reading the last batch, and records its
// own apply as usual.
TEST_F(JournalUndo, ARunThatSkipsTheLastBatchStillRecordsItsOwn) {
    MakeFiles({"a", "b"});
    ApplyRenames({{"a", "x"}});
    Doc().SetJournal(m_pJournal.get(), WrittenChanges::SKIP);
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(Doc().RecoverInterrupted(RecoveryChoice::KEEP), Texts{});
    EXPECT_FALSE(UndoEnabled()) << "nothing interrupted: recovery reads no batch either";
    ApplyRenames({{"b", "y"}});
    EXPECT_EQ(Doc().m_aWrittenOld, Texts{m_Folder / "b"});
    Recreate();
    EXPECT_EQ(Doc().m_aWrittenNew, Texts{m_Folder / "y"});
    EXPECT_EQ(History(), (Texts{"2: 1 of 1", "1: 1 of 1"}));
}

// The command line's apply keeps its batch in the journal alone: nothing in memory, and the
// next start undoes it from the journal, moves that failed left out.
TEST_F(JournalUndo, ARunThatKeepsItsBatchInTheJournalAloneCanBeUndoneAfterARestart) {
    MakeFiles({"a", "b", "c", "taken"});
    Doc().SetJournal(m_pJournal.get(), WrittenChanges::JOURNAL_ONLY);
    ApplyRenames({{"a", "x"}, {"b", "taken"}, {"c", "Z"}});
    EXPECT_TRUE(Doc().m_aWrittenOld.empty());
    EXPECT_TRUE(Doc().m_aWrittenNew.empty());
    Recreate();
    EXPECT_EQ(Doc().m_aWrittenOld, (Texts{m_Folder / "a", m_Folder / "c"}));
    EXPECT_EQ(Doc().m_aWrittenNew, (Texts{m_Folder / "x", m_Folder / "Z"}));
    EXPECT_TRUE(Doc().UndoJournalBatch(1, false));
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"b", "b"}, {"c", "c"}, {"taken", "taken"}}));
}

TEST_F(JournalUndo, AnApplyThatRenamesNothingLeavesNothingToUndoAfterARestart) {
    MakeFiles({"a", "b"});
    ApplyRenames({{"a", "x"}});
    ApplyRenames({{"x", "b"}});  // refused: b is taken
    EXPECT_FALSE(UndoEnabled());
    Recreate();
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(History(), (Texts{"2: 0 of 1", "1: 1 of 1"}));
}

TEST_F(JournalUndo, AnyBatchIsUndoneByItsIdAndOnlyOnce) {
    MakeFiles({"a", "b", "c"});
    ApplyRenames({{"a", "x"}});
    ApplyRenames({{"b", "y"}});
    m_Prompt.ClearRecord();
    m_Prompt.QueueAnswer(PromptAnswer::No);
    EXPECT_FALSE(Doc().UndoJournalBatch(1, true));
    EXPECT_EQ(m_Prompt.Texts(), Texts{test::UNDO_QUESTION});
    EXPECT_EQ(Contents(), (Files{{"x", "a"}, {"y", "b"}, {"c", "c"}}));

    EXPECT_TRUE(Doc().UndoJournalBatch(1, true));
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"y", "b"}, {"c", "c"}}));
    EXPECT_FALSE(UndoEnabled()) << "the newest batch is now an undo";

    struct Case {
        uint64_t id;
        std::string message;
    };
    const std::vector<Case> refusals{
        {1, "Batch 1 was undone already."},
        {3, "Batch 3 is itself an undo; it cannot be undone."},
        {99, m_pJournal->PathOf(99) + ": No such file or directory"},
    };
    for (const Case& c : refusals) {
        m_Prompt.ClearRecord();
        EXPECT_FALSE(Doc().UndoJournalBatch(c.id, true)) << c.id;
        EXPECT_EQ(m_Prompt.Texts(), Texts{c.message});
    }
    EXPECT_TRUE(Doc().UndoJournalBatch(2, false));
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"b", "b"}, {"c", "c"}}));
}

TEST_F(JournalUndo, ADamagedJournalFileIsRefusedWithWhatIsWrong) {
    MakeFiles({"a"});
    ApplyRenames({{"a", "x"}});
    const std::string path = m_pJournal->PathOf(1);
    std::string text = DocFixture::ReadAt(path);
    text.replace(text.find("moves 1"), 7, "moves 7");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

    Recreate();
    EXPECT_FALSE(UndoEnabled());
    m_Prompt.ClearRecord();
    EXPECT_FALSE(Doc().UndoJournalBatch(1, true));
    ASSERT_EQ(m_Prompt.Texts().size(), 1u);
    EXPECT_EQ(m_Prompt.Texts()[0].rfind(path + ": damaged journal: ", 0), 0u) << m_Prompt.Texts()[0];
    EXPECT_EQ(Contents(), (Files{{"x", "a"}}));
}

TEST_F(JournalUndo, AJournalThatCannotBeWrittenStopsTheApplyBeforeAnyMove) {
    MakeFiles({"a", "b"});
    ApplyRenames({{"a", "x"}});
    // The journal folder replaced by a file: every write there fails, also for root.
    std::filesystem::remove_all(m_pJournal->Folder());
    m_State.WriteFile("journal", "");
    Load();
    Rename("b", "y");
    Apply();
    EXPECT_EQ(m_Prompt.Texts(),
              (Texts{APPLY_QUESTION, "Nothing was renamed: the rename journal cannot be written.\n" +
                                         m_State / "journal: Not a directory"}));
    EXPECT_EQ(Contents(), (Files{{"x", "a"}, {"b", "b"}}));
    EXPECT_EQ(Doc().m_aWrittenOld, Texts{m_Folder / "a"}) << "the batch before stays";
    EXPECT_EQ(m_FileSystem.m_nMoves, 1) << "only the first apply moved";
}

// The disk fills during the moves: the plan is on disk, the records after it are not. The
// user is told, and Undo Last Written Changes, still offered, says why it cannot run yet
// instead of doing nothing.
TEST_F(JournalUndo, AJournalThatFillsUpDuringTheMovesIsSaidAndSoIsTheUndoItStops) {
    MakeFiles({"a", "b"});
    Load();
    Rename("a", "x");
    Rename("b", "y");
    std::unique_ptr<test::ScopedFileSizeLimit> full;
    m_FileSystem.m_fnFailMove = [&](const std::string&, const std::string&) {
        // Past the plan, which is written before the first move: no record fits any more.
        if (!full) full = std::make_unique<test::ScopedFileSizeLimit>(
                       std::filesystem::file_size(m_pJournal->PathOf(1)));
        return 0;
    };
    Apply();
    m_FileSystem.m_fnFailMove = nullptr;
    full.reset();
    EXPECT_EQ(m_Prompt.Texts(),
              (Texts{APPLY_QUESTION, "The rename journal could not record this batch to its end.\n" +
                                         m_pJournal->PathOf(1) + ": File too large"}));
    EXPECT_EQ(Contents(), (Files{{"x", "a"}, {"y", "b"}}));
    ASSERT_TRUE(UndoEnabled());
    Undo();
    EXPECT_EQ(m_Prompt.Texts(),
              (Texts{test::UNDO_QUESTION,
                     "Batch 1 stopped before its end; start Quillet again to settle it first."}));
    EXPECT_EQ(Contents(), (Files{{"x", "a"}, {"y", "b"}}));

    Recreate();  // the next start settles it and then undoes it
    m_Prompt.QueueAnswer(PromptAnswer::Yes);
    Doc().RecoverInterrupted(RecoveryChoice::ASK);
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"b", "b"}}));
}

// The journal lost the batch after the apply: Undo Last Written Changes says why it cannot
// undo it instead of doing nothing.
TEST_F(JournalUndo, AnUndoWhoseBatchIsGoneFromTheJournalSaysWhy) {
    const std::string batchFile = m_State / "journal/1.journal";
    struct Case {
        const char* name;
        std::function<void()> lose;
        std::string message;
    };
    const std::vector<Case> cases{
        {"the batch file removed", [&] { std::filesystem::remove(batchFile); },
         batchFile + ": No such file or directory"},
        {"a file in the journal folder's place",
         [&] {
             std::filesystem::remove_all(m_State / "journal");
             m_State.WriteFile("journal", "");
         },
         batchFile + ": Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_State / "journal");
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
            std::filesystem::remove(entry.path());
        MakeFiles({"a"});
        ApplyRenames({{"a", "x"}});
        ASSERT_TRUE(UndoEnabled());
        c.lose();
        Undo();
        EXPECT_EQ(m_Prompt.Texts(), (Texts{test::UNDO_QUESTION, c.message}));
        EXPECT_EQ(Contents(), (Files{{"x", "a"}}));
    }
}

// Another window (or the command line) wrote to the journal after this window's apply: the
// Undo Last Written Changes still offered here says why it does nothing, instead of nothing.
TEST_F(JournalUndo, AnUndoOfferedBeforeAnotherQuilletWroteTheJournalSaysWhyItCannotRun) {
    struct Case {
        const char* name;
        std::function<void(CQuilletDoc& other)> act;
        std::string message;
        Files after;
    };
    std::unique_ptr<CJournalWriter> running;
    const std::vector<Case> cases{
        {"it undid this window's batch", [](CQuilletDoc& other) { other.OnUndoWrittenChanges(); },
         "Batch 1 was undone already.", Files{{"a", "a"}, {"b", "b"}}},
        {"its apply renamed nothing",
         [](CQuilletDoc& other) {
             // Its line b asks for x, which is taken.
             int endLine = 0, endChar = 0;
             ASSERT_TRUE(other.m_TextBuffer.InsertTextBytes(nullptr, 0, 0, "x", endLine, endChar,
                                                            ACTION_TYPING));
             ASSERT_TRUE(other.m_TextBuffer.DeleteText(nullptr, 0, 1, 0, 2, ACTION_DELETE));
             other.OnApplyChanges();
         },
         "Batch 2 renamed no file.", Files{{"x", "a"}, {"b", "b"}}},
        {"its batch is being written right now",
         [&](CQuilletDoc&) {
             JournalBatch batch;
             batch.strFolder = m_Folder.Path() + "/";
             batch.AddMove("b", "y");
             running = std::make_unique<CJournalWriter>();
             ASSERT_TRUE(running->Begin(m_pJournal->Folder(), batch));
         },
         "Batch 2 is being written by another Quillet right now.", Files{{"x", "a"}, {"b", "b"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        running.reset();
        std::filesystem::remove_all(m_State / "journal");
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.Path()))
            std::filesystem::remove(entry.path());
        MakeFiles({"a", "b"});
        ApplyRenames({{"a", "x"}});
        ASSERT_TRUE(UndoEnabled());
        {
            CQuilletDoc other(m_FileSystem, m_Prompt, m_Settings);
            other.OnNewDocument();
            other.SetJournal(m_pJournal.get());
            ASSERT_TRUE(other.LoadFolder(m_Folder.Path()));
            c.act(other);
        }
        Undo();
        EXPECT_EQ(m_Prompt.Texts(), (Texts{test::UNDO_QUESTION, c.message}));
        EXPECT_EQ(Contents(), c.after);
        EXPECT_FALSE(UndoEnabled()) << "nothing is offered that cannot run";
    }
}

// A record cut half way by a full disk ends what the journal holds of the batch, also when
// space comes back before its end: the next start reads the rest from the disk and can undo
// the rename made after it.
TEST_F(JournalUndo, ARecordCutHalfWayIsTheLastTheBatchWrites) {
    MakeFiles({"a", "b"});
    Load();
    Rename("a", "x");
    Rename("b", "y");
    std::unique_ptr<test::ScopedFileSizeLimit> full;
    m_FileSystem.m_fnFailMove = [&](const std::string& oldPath, const std::string&) {
        if (oldPath == m_Folder / "b") {
            full.reset();  // space again for the rest of the batch
            return 0;
        }
        // a's failure is written at once, and only its first bytes fit.
        full = std::make_unique<test::ScopedFileSizeLimit>(
            std::filesystem::file_size(m_pJournal->PathOf(1)) + 3);
        return EIO;
    };
    Apply();
    m_FileSystem.m_fnFailMove = nullptr;
    ASSERT_EQ(m_Prompt.Texts().size(), 3u);
    EXPECT_EQ(m_Prompt.Texts()[2], "The rename journal could not record this batch to its end.\n" +
                                       m_pJournal->PathOf(1) + ": File too large");
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"y", "b"}}));

    Recreate();
    m_Prompt.ClearRecord();
    m_Prompt.QueueAnswer(PromptAnswer::Yes);
    Doc().RecoverInterrupted(RecoveryChoice::ASK);
    EXPECT_EQ(m_Prompt.Texts(),
              Texts{"The last apply in " + m_Folder.Path() + " stopped after 1 of 2 renames."});
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"b", "b"}}));
}

/// A batch as a killed apply leaves it: the plan, some moves made, no closing record.
class JournalRecoveryAtStart : public JournalUndo {
protected:
    void WriteStopped() {
        MakeFiles({"a", "b", "c"});
        m_Folder.WriteFile(".quillet-case-0000000a", "D");
        JournalBatch batch;
        batch.strFolder = m_Folder.Path();
        batch.AddMove("a", "x");
        batch.AddMove("D", "d", ".quillet-case-0000000a");
        batch.AddMove("b", "y");
        batch.AddMove("c", "z");
        CJournalWriter writer;
        ASSERT_TRUE(writer.Begin(m_pJournal->Folder(), batch));
        std::filesystem::rename(m_Folder / "a", m_Folder / "x");
        writer.NoteOutcome(0, MoveOutcome::DONE);
        std::filesystem::rename(m_Folder / "b", m_Folder / "y");  // its record never came
    }
};

TEST_F(JournalRecoveryAtStart, KeepThemGivesTheHalfWayFileItsNameAndLeavesTheBatchToUndo) {
    WriteStopped();
    Recreate();
    m_Prompt.ClearRecord();
    m_Prompt.QueueAnswer(PromptAnswer::No);
    const Texts sentences = Doc().RecoverInterrupted(RecoveryChoice::ASK);
    const std::string sentence =
        "The last apply in " + m_Folder.Path() + " stopped after 3 of 4 renames.";
    EXPECT_EQ(m_Prompt.Texts(), Texts{sentence});
    EXPECT_EQ(sentences, Texts{sentence});
    EXPECT_EQ(Contents(), (Files{{"x", "a"}, {"d", "D"}, {"y", "b"}, {"c", "c"}}));
    EXPECT_TRUE(UndoEnabled());
    EXPECT_EQ(History(), Texts{"1: 3 of 4, interrupted"});

    Undo();
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"D", "D"}, {"b", "b"}, {"c", "c"}}));
    m_Prompt.ClearRecord();
    EXPECT_TRUE(Doc().RecoverInterrupted(RecoveryChoice::ASK).empty()) << "asked once only";
    EXPECT_TRUE(m_Prompt.Texts().empty());
}

TEST_F(JournalRecoveryAtStart, UndoThemPutsEveryFileBackUnderItsOldName) {
    WriteStopped();
    Recreate();
    m_Prompt.QueueAnswer(PromptAnswer::Yes);
    Doc().RecoverInterrupted(RecoveryChoice::ASK);
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"D", "D"}, {"b", "b"}, {"c", "c"}}));
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(History(), (Texts{"2: 2 of 2, undo of 1", "1: 2 of 4, undone, interrupted"}));
}

// The journal cannot take recovery's records (a full disk): the user's choice is not carried
// out in silence; the failure is said and the next start tries again.
TEST_F(JournalRecoveryAtStart, ABatchThatCannotBeSettledNowIsSaidAndAskedAgain) {
    WriteStopped();
    Recreate();
    m_Prompt.ClearRecord();
    m_Prompt.QueueAnswer(PromptAnswer::Yes);
    const std::string sentence =
        "The last apply in " + m_Folder.Path() + " stopped after 3 of 4 renames.";
    {
        test::ScopedFileSizeLimit full(std::filesystem::file_size(m_pJournal->PathOf(1)));
        EXPECT_EQ(Doc().RecoverInterrupted(RecoveryChoice::ASK), Texts{});
    }
    EXPECT_EQ(m_Prompt.Texts(),
              (Texts{sentence, sentence + "\nIt cannot be settled now; the next start tries again.\n" +
                                   m_pJournal->PathOf(1) + ": File too large"}));
    EXPECT_EQ(History(), Texts{"1: 1 of 4, interrupted"});

    Recreate();
    m_Prompt.ClearRecord();
    m_Prompt.QueueAnswer(PromptAnswer::Yes);
    // The half-way file went back to its old name meanwhile, as the disk now shows.
    EXPECT_EQ(Doc().RecoverInterrupted(RecoveryChoice::ASK),
              Texts{"The last apply in " + m_Folder.Path() + " stopped after 2 of 4 renames."});
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"D", "D"}, {"b", "b"}, {"c", "c"}}));
}

TEST_F(JournalRecoveryAtStart, TheCommandLinesChoiceKeepsWithoutAsking) {
    WriteStopped();
    Recreate();
    m_Prompt.ClearRecord();
    EXPECT_EQ(Doc().RecoverInterrupted(RecoveryChoice::KEEP).size(), 1u);
    EXPECT_TRUE(m_Prompt.Texts().empty());
    EXPECT_EQ(Contents(), (Files{{"x", "a"}, {"d", "D"}, {"y", "b"}, {"c", "c"}}));
}

// An undo that a crash cut short is kept as far as it went; the rest of its apply is then
// what Undo Last Written Changes undoes, once.
TEST_F(JournalRecoveryAtStart, AnUndoCutShortIsFinishedByTheNextUndo) {
    MakeFiles({"a", "b", "c"});
    ApplyRenames({{"a", "x"}, {"b", "y"}, {"c", "z"}});
    JournalBatch undo;  // the undo of batch 1 as a crash left it: z went back to c
    undo.nKind = BatchKind::UNDO;
    undo.nUndoes = 1;
    undo.strFolder = m_Folder.Path();
    undo.AddMove("z", "c");
    undo.AddMove("y", "b");
    undo.AddMove("x", "a");
    {
        CJournalWriter writer;
        ASSERT_TRUE(writer.Begin(m_pJournal->Folder(), undo));
        std::filesystem::rename(m_Folder / "z", m_Folder / "c");
        writer.NoteOutcome(0, MoveOutcome::DONE);
    }
    Recreate();
    m_Prompt.ClearRecord();
    const std::string sentence =
        "The last undo in " + m_Folder.Path() + " stopped after 1 of 3 renames.";
    // The window: an undo cannot be undone, so there is nothing to choose, only to be told.
    EXPECT_EQ(Doc().RecoverInterrupted(RecoveryChoice::ASK), Texts{sentence});
    EXPECT_EQ(m_Prompt.Texts(),
              Texts{sentence + "\nThe renames were kept; Undo Last Written Changes finishes the "
                               "undo."});
    EXPECT_EQ(Contents(), (Files{{"x", "a"}, {"y", "b"}, {"c", "c"}}));
    EXPECT_EQ(History(), (Texts{"2: 1 of 3, undo of 1, interrupted", "1: 3 of 3"}));

    Recreate();  // and the program started again
    ASSERT_TRUE(UndoEnabled());
    EXPECT_EQ(Doc().m_aWrittenOld, (Texts{m_Folder / "a", m_Folder / "b"}));
    m_Prompt.ClearRecord();
    Undo();
    EXPECT_EQ(m_Prompt.Texts(), Texts{test::UNDO_QUESTION}) << "no file was missing";
    EXPECT_EQ(Contents(), (Files{{"a", "a"}, {"b", "b"}, {"c", "c"}}));
    EXPECT_FALSE(UndoEnabled());
    EXPECT_EQ(History(), (Texts{"3: 2 of 2, undo of 1", "2: 1 of 3, undo of 1, interrupted",
                                "1: 3 of 3, undone"}));
    m_Prompt.ClearRecord();
    EXPECT_FALSE(Doc().UndoJournalBatch(1, false));
    EXPECT_EQ(m_Prompt.Texts(), Texts{"Batch 1 was undone already."});
}

}  // namespace
}  // namespace quillet
