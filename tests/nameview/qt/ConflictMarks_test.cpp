// The name editor's conflict marks: a red mark in the margin and a count for the status bar
// that follow typing and undo, a tooltip that says why, and Next Conflict.
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CQuilletDoc.h"
#include "nameview/qt/CQuilletView.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"
#include "support/MemoryClipboard.h"

namespace quillet {
namespace {

class ConflictMarksTest : public ::testing::Test {
protected:
    ConflictMarksTest() : m_Doc(m_FileSystem, m_Prompt, m_Settings), m_View(m_Doc) {
        m_View.SetUserPrompt(&m_Prompt);
        m_View.SetClipboard(&m_Clipboard);
        m_View.resize(800, 300);
        // No folder on disk: the plan needs only the names and the lines.
        m_Doc.m_strFolder = "/nonexistent-quillet-folder/";
        m_Doc.m_aOriginalNames = {"alpha", "beta", "gamma"};
        m_Doc.FillBuffer();
        m_View.show();
        QApplication::processEvents();
    }

    /// Types text at the end of line as the user would.
    void TypeAtEnd(int line, const QString& text) {
        m_View.SetCaret(TextPos(m_View.LineLength(line), line));
        QTest::keyClicks(&m_View, text);
    }
    void EraseLine(int line) {
        m_View.SetCaret(TextPos(m_View.LineLength(line), line));
        for (int n = m_View.LineLength(line); n > 0; --n) QTest::keyClick(&m_View, Qt::Key_Backspace);
    }

    /// How many strongly red pixels the margin's mark cell of line holds.
    int RedPixels(int line) {
        QImage image(m_View.viewport()->size(), QImage::Format_RGB32);
        m_View.viewport()->render(&image);
        const int top = (line - m_View.FirstVisibleLine()) * m_View.LineHeight();
        int red = 0;
        for (int y = top; y < top + m_View.LineHeight() && y < image.height(); ++y) {
            for (int x = 2; x < 18; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++red;
            }
        }
        return red;
    }

    std::string CountText() {
        CommandState state;
        EXPECT_TRUE(m_View.OnUpdateCommand(ID_INDICATOR_CONFLICTS, state));
        return state.bEnabled ? state.strText : std::string();
    }

    CPosixFileSystem m_FileSystem;
    CScriptedPrompt m_Prompt;
    CMemorySettings m_Settings;
    test::CMemoryClipboard m_Clipboard;
    CQuilletDoc m_Doc;
    CQuilletView m_View;
};

TEST_F(ConflictMarksTest, TheMarkAndTheCountFollowTypingAndUndo) {
    EXPECT_EQ(CountText(), "");
    EXPECT_EQ(RedPixels(0), 0);

    // alpha -> beta: the name is still taken by line 2, which keeps it.
    EraseLine(0);
    TypeAtEnd(0, "beta");
    EXPECT_GT(RedPixels(0), 20);
    EXPECT_EQ(RedPixels(1), 0);
    EXPECT_EQ(CountText(), "1 conflict");
    EXPECT_EQ(m_Doc.m_Plan.MarkText(0),
              "\"beta\" is taken by the file of line 2, which keeps its name.");
    const QPoint cell(10, m_View.LineHeight() / 2);
    QHelpEvent help(QEvent::ToolTip, cell, m_View.viewport()->mapToGlobal(cell));
    QApplication::sendEvent(m_View.viewport(), &help);
    EXPECT_EQ(QToolTip::text().toStdString(), m_Doc.m_Plan.MarkText(0));

    // gamma -> beta as well: line 3 is refused too.
    EraseLine(2);
    TypeAtEnd(2, "beta");
    EXPECT_EQ(CountText(), "2 conflicts");
    EXPECT_GT(RedPixels(2), 20);

    // One more letter settles line 3, and the mark above it stays.
    TypeAtEnd(2, "2");
    EXPECT_EQ(CountText(), "1 conflict");
    EXPECT_EQ(RedPixels(2), 0);
    EXPECT_GT(RedPixels(0), 20);

    // Undo, step by step, until line 3 is as it was; then everything.
    auto line3 = [&] { return std::string(m_View.LineText(2), size_t(m_View.LineLength(2))); };
    for (int step = 0; step < 20 && line3() != "gamma"; ++step)
        QTest::keyClick(&m_View, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(line3(), "gamma");
    EXPECT_EQ(CountText(), "1 conflict");
    EXPECT_GT(RedPixels(0), 20);
    while (m_Doc.m_TextBuffer.CanUndo()) QTest::keyClick(&m_View, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(CountText(), "");
    EXPECT_EQ(RedPixels(0), 0);
    EXPECT_EQ(RedPixels(2), 0);
}

TEST_F(ConflictMarksTest, AChangeBelowSettlesTheMarkAbove) {
    m_Doc.m_Plan.SetOrder(ApplyOrder::PLAN);
    EraseLine(0);
    TypeAtEnd(0, "beta");
    ASSERT_GT(RedPixels(0), 20);
    // beta moves away, and the moves are ordered: alpha may take its name now.
    TypeAtEnd(1, "-old");
    EXPECT_EQ(CountText(), "");
    EXPECT_EQ(RedPixels(0), 0) << "the row above the edited line is painted again";
}

TEST_F(ConflictMarksTest, NextConflictMovesTheCaretAndWraps) {
    EraseLine(0);
    TypeAtEnd(0, "gamma");
    EraseLine(1);
    TypeAtEnd(1, "  ");  // nothing but blanks: "An Empty Line?"
    EXPECT_EQ(CountText(), "2 conflicts");
    EXPECT_EQ(m_Doc.m_Plan.MarkText(1), "The line holds only blanks; the file keeps its name.");
    m_View.SetCaret(TextPos(0, 2));
    m_View.OnCommand(ID_NEXT_CONFLICT);
    EXPECT_EQ(m_View.GetCaret(), TextPos(0, 0));
    m_View.OnCommand(ID_NEXT_CONFLICT);
    EXPECT_EQ(m_View.GetCaret(), TextPos(0, 1));
    CommandState state;
    ASSERT_TRUE(m_View.OnUpdateCommand(ID_NEXT_CONFLICT, state));
    EXPECT_TRUE(state.bEnabled);
}

TEST_F(ConflictMarksTest, AFolderWithoutConflictsHasNothingToGoTo) {
    TypeAtEnd(0, "2");
    CommandState state;
    ASSERT_TRUE(m_View.OnUpdateCommand(ID_NEXT_CONFLICT, state));
    EXPECT_FALSE(state.bEnabled);
    const TextPos caret = m_View.GetCaret();
    m_View.OnCommand(ID_NEXT_CONFLICT);
    EXPECT_EQ(m_View.GetCaret(), caret);
}

}  // namespace
}  // namespace quillet
