// File, Undo History...: the journal's batches in a table, the Undo button for the batches
// that can be undone, the question before it runs; and the window's start-up recovery.
#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/CUndoHistoryDlg.h"
#include "app/CUndoHistoryModel.h"
#include "core/CJournal.h"
#include "core/CJournalWriter.h"
#include "core/CQuilletDoc.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

constexpr const char* UNDO_QUESTION =
    "This will Undo the last changes written to disk.\nDo you wan't to continue? ";

class UndoHistoryDlgTest : public testing::Test {
protected:
    UndoHistoryDlgTest() : m_Journal(m_State / "journal/"), m_Doc(m_FileSystem, m_Prompt, m_Settings) {
        m_Doc.OnNewDocument();
        m_Doc.SetJournal(&m_Journal);
    }

    /// Renames name to newName in folder through an apply of the document.
    void Apply(const test::TempFolder& folder, const std::string& name, const std::string& newName) {
        ASSERT_TRUE(m_Doc.LoadFolder(folder.Path()));
        CTextBuffer& buffer = m_Doc.m_TextBuffer;
        for (size_t i = 0; i < m_Doc.m_aOriginalNames.size(); ++i) {
            if (m_Doc.m_aOriginalNames[i] != name) continue;
            int endLine = 0, endChar = 0;
            buffer.DeleteText(nullptr, int(i), 0, int(i), buffer.LineLength(int(i)), ACTION_DELETE);
            buffer.InsertText(nullptr, int(i), 0, newName.c_str(), endLine, endChar, ACTION_TYPING);
        }
        m_Doc.OnApplyChanges();
    }

    std::vector<std::string> Column(const CUndoHistoryModel& model, int column) {
        std::vector<std::string> texts;
        for (int row = 0; row < model.rowCount(); ++row)
            texts.push_back(model.index(row, column).data().toString().toStdString());
        return texts;
    }

    test::TempFolder m_State;
    test::TempFolder m_Photos;
    test::TempFolder m_Music;
    CJournal m_Journal;
    CPosixFileSystem m_FileSystem;
    CScriptedPrompt m_Prompt;
    CMemorySettings m_Settings;
    CQuilletDoc m_Doc;
};

TEST_F(UndoHistoryDlgTest, ListsTheBatchesAndUndoesTheSelectedOneAfterTheQuestion) {
    m_Photos.WriteFile("a.jpg", "a");
    m_Music.WriteFile("song.ogg", "song");
    Apply(m_Photos, "a.jpg", "b.jpg");
    Apply(m_Music, "song.ogg", "tune.ogg");

    CUndoHistoryDlg dialog(m_Doc);
    dialog.show();
    CUndoHistoryModel& model = *dialog.Model();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(Column(model, CUndoHistoryModel::COL_ID), (std::vector<std::string>{"2", "1"}));
    EXPECT_EQ(Column(model, CUndoHistoryModel::COL_FOLDER),
              (std::vector<std::string>{m_Music.Path(), m_Photos.Path()}));
    EXPECT_EQ(Column(model, CUndoHistoryModel::COL_RENAMES), (std::vector<std::string>{"1", "1"}));
    EXPECT_TRUE(dialog.UndoButton()->isEnabled()) << "the newest batch is selected";
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog.Table())->text(QAccessible::Name),
              "Written batches");  // what a screen reader says of the list

    dialog.Table()->selectRow(1);
    m_Prompt.ClearRecord();
    m_Prompt.QueueAnswer(PromptAnswer::No);
    QTest::mouseClick(dialog.UndoButton(), Qt::LeftButton);
    EXPECT_EQ(m_Prompt.Texts(), std::vector<std::string>{UNDO_QUESTION});
    EXPECT_TRUE(m_Photos.Exists("b.jpg")) << "No undoes nothing";

    dialog.Table()->selectRow(1);
    QTest::mouseClick(dialog.UndoButton(), Qt::LeftButton);
    EXPECT_EQ(m_Photos.ReadFile("a.jpg"), "a");
    EXPECT_EQ(m_Music.ReadFile("tune.ogg"), "song");
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(Column(model, CUndoHistoryModel::COL_STATE),
              (std::vector<std::string>{"undo of 1", "", "undone"}));
    EXPECT_FALSE(dialog.UndoButton()->isEnabled()) << "an undo is selected";
    dialog.Table()->selectRow(2);
    EXPECT_FALSE(dialog.UndoButton()->isEnabled()) << "batch 1 was undone";
    dialog.Table()->selectRow(1);
    EXPECT_TRUE(dialog.UndoButton()->isEnabled());
}

TEST_F(UndoHistoryDlgTest, ADamagedFileShowsItsReasonAndCannotBeUndone) {
    m_State.WriteFile("journal/1.journal", "QUILLET-JOURNAL 9\n");
    CUndoHistoryDlg dialog(m_Doc);
    CUndoHistoryModel& model = *dialog.Model();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, CUndoHistoryModel::COL_FOLDER).data().toString().toStdString(),
              m_State / "journal/1.journal: journal of version 9, this program reads 1");
    EXPECT_FALSE(dialog.UndoButton()->isEnabled());
}

}  // namespace
}  // namespace quillet
