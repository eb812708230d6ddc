// The display view: caret moves, selection by keys and mouse, the margin, bookmarks, painting.
#include "EditorViewFixture.h"

#include <cstring>

#include <QAccessible>
#include <QFontInfo>
#include <QPainter>
#include <QScrollBar>

#include "editor/qt/MarginImages.h"

namespace quillet::test {
namespace {

using TextViewTest = EditorViewFixture;

TEST_F(TextViewTest, AScreenReaderReadsTheCaretsLineAndTheMarginsNameApart) {
    Load({"alpha.jpg", "beta.jpg"});
    m_pView->show();
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(m_pView.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::EditableText);
    QAccessibleInterface* margin = nullptr;
    for (int i = 0; i < view->childCount(); ++i)
        if (view->child(i)->text(QAccessible::Name) == "Margin") margin = view->child(i);
    ASSERT_NE(margin, nullptr);
    EXPECT_EQ(margin->parent(), view);
    EXPECT_EQ(view->child(view->indexOfChild(margin)), margin);
    const QPoint origin = m_pView->viewport()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(margin->rect(),
              QRect(origin, QSize(m_pView->MarginWidth(), m_pView->viewport()->height())));

    struct Step {
        Qt::Key key;
        QString typed;
        const char *pLine, *pMargin;
    } steps[] = {
        {Qt::Key_unknown, "", "alpha.jpg", "alpha.jpg"},
        {Qt::Key_Down, "x", "xbeta.jpg", "beta.jpg"},  // an edited line: its text, its old name
        {Qt::Key_Up, "", "alpha.jpg", "alpha.jpg"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.pLine);
        if (step.key != Qt::Key_unknown) Key(step.key);
        Type(step.typed);
        EXPECT_EQ(view->text(QAccessible::Value).toStdString(), step.pLine);
        EXPECT_EQ(margin->text(QAccessible::Value).toStdString(), step.pMargin);
    }
}

TEST_F(TextViewTest, UpAndDownKeepTheIdealColumnOverAShortLine) {
    Load({"first", "0123456789", "ab", "0123456789"});
    m_pView->SetCaret(TextPos(7, 3));
    m_pView->SetAnchor(TextPos(7, 3));
    Key(Qt::Key_Right);  // a horizontal move sets the ideal column: 8
    Key(Qt::Key_Left);   // and back: 7
    Key(Qt::Key_Up);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 2));
    Key(Qt::Key_Up);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(7, 1));
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(7, 3));
    Key(Qt::Key_Down);  // nothing below the last line
    EXPECT_EQ(m_pView->GetCaret(), TextPos(7, 3));
}

TEST_F(TextViewTest, AClickForgetsTheIdealColumnOfEarlierKeys) {
    Load({"0123456789", "0123456789", "0123456789"});
    m_pView->SetCaret(TextPos(9, 0));
    Key(Qt::Key_End);  // ideal column 10
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 1));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 1));
    Key(Qt::Key_Down);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 2));
}

TEST_F(TextViewTest, HomeGoesToTheFirstNonBlankThenToColumnZero) {
    Load({"  name.txt", "   ", "plain"});
    m_pView->SetCaret(TextPos(8, 0));
    Key(Qt::Key_Home);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 0));
    Key(Qt::Key_Home);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 0));
    Key(Qt::Key_Home);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 0));
    m_pView->SetCaret(TextPos(2, 1));
    Key(Qt::Key_Home);  // a blank line: column 0
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 1));
    Key(Qt::Key_End);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(3, 1));
}

TEST_F(TextViewTest, WordMovesOverBlanksAndPunctuation) {
    Load({"foo  bar.baz  qux", "", "last"});
    // From the end of line 0 the empty line 1 acts as Right; from there the word on line 2.
    const std::vector<TextPos> right = {{5, 0}, {8, 0}, {9, 0}, {14, 0}, {17, 0},
                                        {0, 1}, {4, 2}, {4, 2}};
    m_pView->SetCaret(TextPos(0, 0));
    for (const TextPos& expected : right) {
        Key(Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(m_pView->GetCaret(), expected);
    }
    const std::vector<TextPos> left = {{0, 2}, {0, 1}, {14, 0}, {9, 0}, {8, 0},
                                       {5, 0}, {0, 0}, {0, 0}};
    for (const TextPos& expected : left) {
        Key(Qt::Key_Left, Qt::ControlModifier);
        EXPECT_EQ(m_pView->GetCaret(), expected);
    }
}

TEST_F(TextViewTest, ADoubleClickSelectsTheWholeWordInEveryScript) {
    // Vowel signs and accents belong to the letter they follow: a word of Hindi, Tamil or
    // decomposed Latin is one word, up to the extension's dot.
    struct Case {
        const char* pszName;
        int nColumn;  // a cell inside the word
        const char* pszWord;
    };
    const Case cases[] = {
        {"IMG_0042.jpg", 2, "IMG_0042"},
        {"\u0939\u093F\u0928\u094D\u0926\u0940.txt", 0, "\u0939\u093F\u0928\u094D\u0926\u0940"},
        {"\u0939\u093F\u0928\u094D\u0926\u0940.txt", 3, "\u0939\u093F\u0928\u094D\u0926\u0940"},
        {"\u0B95\u0BC1\u0BB0\u0BB2\u0BCD.mp3", 1, "\u0B95\u0BC1\u0BB0\u0BB2\u0BCD"},
        {"Cafe\u0301.pdf", 1, "Cafe\u0301"},
    };
    for (const Case& c : cases) {
        Load({c.pszName});
        QTest::mouseDClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(c.nColumn, 0));
        TextPos start, end;
        m_pView->GetSelection(start, end);
        EXPECT_EQ(m_pView->GetTextRange(start, end), c.pszWord) << c.pszName;
        // Word moves see the same words.
        m_pView->SetCaret(TextPos(0, 0));
        Key(Qt::Key_Right, Qt::ControlModifier);
        EXPECT_EQ(m_pView->GetCaret(), TextPos(int(std::strlen(c.pszWord)), 0)) << c.pszName;
    }
}

TEST_F(TextViewTest, PageDownAndUpMoveCaretAndTopLineByAPageLessOne) {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("name" + std::to_string(i) + ".txt");
    Load(names);
    m_pView->show();
    const int page = m_pView->ScreenLines() - 1;
    ASSERT_GT(page, 2);
    m_pView->SetCaret(TextPos(6, 3));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(6, 3 + page));
    EXPECT_EQ(m_pView->FirstVisibleLine(), page);
    EXPECT_EQ(m_pView->verticalScrollBar()->value(), page);
    Key(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(6, 3));
    EXPECT_EQ(m_pView->FirstVisibleLine(), 0);
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(6, 3));
    EXPECT_EQ(end, TextPos(6, 3 + page));
    Key(Qt::Key_PageUp);  // clamped at the top; the column is clamped to the short line
    EXPECT_EQ(m_pView->GetCaret(), TextPos(6, 0));
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(11, 199));
    EXPECT_EQ(m_pView->FirstVisibleLine(), 200 - m_pView->ScreenLines());
}

TEST_F(TextViewTest, CtrlUpAndDownScrollWithoutMovingTheCaret) {
    std::vector<std::string> names;
    for (int i = 0; i < 100; ++i) names.push_back("n" + std::to_string(i));
    Load(names);
    m_pView->show();
    m_pView->SetCaret(TextPos(1, 2));
    Key(Qt::Key_Down, Qt::ControlModifier);
    Key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(m_pView->FirstVisibleLine(), 2);
    EXPECT_EQ(m_pView->verticalScrollBar()->value(), 2);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(1, 2));
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(m_pView->FirstVisibleLine(), 1);
    Key(Qt::Key_Up, Qt::ControlModifier);
    Key(Qt::Key_Up, Qt::ControlModifier);  // already at the top
    EXPECT_EQ(m_pView->FirstVisibleLine(), 0);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(1, 2));
}

TEST_F(TextViewTest, AViewScrolledAwayComesBackWhenEverythingFits) {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("n" + std::to_string(i));
    names[3] = std::string(300, 'w');
    Load(names);
    m_pView->show();
    m_pView->SetCaret(TextPos(0, 3));
    Key(Qt::Key_End);
    Key(Qt::Key_PageDown);
    ASSERT_GT(m_pView->FirstVisibleLine(), 0);
    ASSERT_GT(m_pView->FirstVisibleColumn(), 0);
    m_buffer.DeleteText(nullptr, 3, 2, 3, 300, ACTION_DELETE);
    EXPECT_EQ(m_pView->FirstVisibleColumn(), 0);
    m_buffer.DeleteText(nullptr, 4, 0, 199, m_buffer.LineLength(199), ACTION_DELETE);
    EXPECT_EQ(m_pView->FirstVisibleLine(), 0);
    EXPECT_EQ(m_pView->verticalScrollBar()->value(), 0);
}

TEST_F(TextViewTest, UpAndDownPassATabOnlyWhenLessThanHalfOfItLiesBeyond) {
    Load({"0123456789", "\tabc"});
    ASSERT_EQ(m_pView->TabSize(), 4);
    struct Case { int nFrom; int nTo; };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 0}, Case{3, 1}, Case{4, 1}, Case{5, 2},
                          Case{9, 4}}) {
        m_pView->SetCaret(TextPos(c.nFrom, 0));
        Key(Qt::Key_Down);
        EXPECT_EQ(m_pView->GetCaret(), TextPos(c.nTo, 1)) << "from column " << c.nFrom;
    }
    EXPECT_EQ(m_pView->DisplayLength(1), 7);
}

TEST_F(TextViewTest, KeyboardSelectionExtendsFromTheAnchorAndCollapses) {
    Load({"alpha.txt", "beta.txt", "gamma.txt"});
    m_pView->SetCaret(TextPos(1, 0));
    m_pView->SetAnchor(TextPos(1, 0));
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_Down, Qt::ShiftModifier);
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(1, 0));
    EXPECT_EQ(end, TextPos(3, 1));
    Key(Qt::Key_Left);  // collapses to the selection start
    EXPECT_EQ(m_pView->GetCaret(), TextPos(1, 0));
    EXPECT_FALSE(m_pView->HasSelection());
    Key(Qt::Key_End, Qt::ShiftModifier | Qt::ControlModifier);
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(1, 0));
    EXPECT_EQ(end, TextPos(9, 2));
    Key(Qt::Key_A, Qt::ControlModifier);
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 0));
    EXPECT_EQ(end, TextPos(9, 2));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(9, 2));
}

TEST_F(TextViewTest, SelectAllRemembersTheCaretsColumnForVerticalMoves) {
    Load({"0123456789", "0123456789", "abcdefgh"});
    m_pView->SetCaret(TextPos(1, 0));
    Key(Qt::Key_Right);  // ideal column 2
    Key(Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(m_pView->GetCaret(), TextPos(8, 2));
    Key(Qt::Key_Up, Qt::ShiftModifier);  // from the caret's column 8, not the older 2
    EXPECT_EQ(m_pView->GetCaret(), TextPos(8, 1));
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(2, 0));  // the anchor stayed where it was
    EXPECT_EQ(end, TextPos(8, 1));
}

TEST_F(TextViewTest, MouseClicksPlaceTheCaretAndSelect) {
    Load({"alpha beta.txt", "second", "third"});
    QWidget* viewport = m_pView->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(3, 0));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(3, 0));
    EXPECT_FALSE(m_pView->HasSelection());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, CellPoint(2, 1));
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(3, 0));
    EXPECT_EQ(end, TextPos(2, 1));
    // A click inside the selection prepares a drag; released without moving, it places the
    // caret. With drag and drop disabled it starts a new selection at once.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(8, 0));
    EXPECT_TRUE(m_pView->HasSelection());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(8, 0));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(8, 0));
    EXPECT_FALSE(m_pView->HasSelection());
    m_pView->SetDragDropDisabled(true);
    // Ctrl: whole words
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, CellPoint(8, 0));
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(6, 0));
    EXPECT_EQ(end, TextPos(10, 0));
    // Dragging with the button held
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 1));
    QMouseEvent move(QEvent::MouseMove, CellPoint(3, 2), viewport->mapToGlobal(CellPoint(3, 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    EXPECT_TRUE(m_pView->IsDragSelecting());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(3, 2));
    EXPECT_FALSE(m_pView->IsDragSelecting());
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(1, 1));
    EXPECT_EQ(end, TextPos(3, 2));
    // Double click: the word under the pointer
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 0));
    EXPECT_EQ(end, TextPos(5, 0));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(5, 0));
    // Right button outside the selection: caret there, selection gone
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, CellPoint(2, 2));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 2));
    EXPECT_FALSE(m_pView->HasSelection());
}

TEST_F(TextViewTest, ATripleClickSelectsTheWholeName) {
    Load({"alpha beta.txt", "second"});
    QWidget* viewport = m_pView->viewport();
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 0));
    EXPECT_EQ(end, TextPos(14, 0));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(14, 0));
    EXPECT_FALSE(m_pView->IsDragSelecting());
    // A fourth click is a click again, and so is a third one on another line.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(1, 0));
    EXPECT_FALSE(m_pView->HasSelection());
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(2, 1));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 1));
    EXPECT_FALSE(m_pView->HasSelection());
}

TEST_F(TextViewTest, MarginClicksSelectWholeLines) {
    Load({"one.txt", "two.txt", "three.txt", "four.txt"});
    QWidget* viewport = m_pView->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, MarginPoint(100, 1));
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 1));
    EXPECT_EQ(end, TextPos(7, 1));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 1));
    // Dragging down the margin selects the lines with their breaks
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, MarginPoint(100, 1));
    QMouseEvent move(QEvent::MouseMove, MarginPoint(100, 2), viewport->mapToGlobal(MarginPoint(100, 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, MarginPoint(100, 2));
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 1));
    EXPECT_EQ(end, TextPos(0, 3));
    // Down to the last line: to the end of the text
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, MarginPoint(100, 2));
    QMouseEvent last(QEvent::MouseMove, MarginPoint(100, 3), viewport->mapToGlobal(MarginPoint(100, 3)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &last);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, MarginPoint(100, 3));
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 2));
    EXPECT_EQ(end, TextPos(8, 3));
    // Ctrl in the margin: everything
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, MarginPoint(100, 0));
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 0));
    EXPECT_EQ(end, TextPos(8, 3));
}

TEST_F(TextViewTest, ShiftClickInTheMarginAndTheRightButtonInsideTheSelection) {
    Load({"one.txt", "two.txt", "three.txt", "four.txt"});
    QWidget* viewport = m_pView->viewport();
    m_pView->SetDragDropDisabled(true);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, MarginPoint(100, 1));
    // From the end of the anchor's line to column 0 of the clicked line
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, MarginPoint(100, 3));
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(7, 1));
    EXPECT_EQ(end, TextPos(0, 3));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 3));
    EXPECT_EQ(m_pView->GetAnchor(), TextPos(0, 1));
    // The right button inside the selection leaves it alone
    QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, CellPoint(2, 2));
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(7, 1));
    EXPECT_EQ(end, TextPos(0, 3));
    // Ctrl in the revert zone of a changed line selects everything and restores nothing
    int endLine, endChar;
    m_buffer.InsertText(nullptr, 0, 0, "X", endLine, endChar, ACTION_TYPING);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier,
                      MarginPoint(m_pView->MarginWidth() - 3, 0));
    EXPECT_EQ(Line(0), "Xone.txt");
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 0));
    EXPECT_EQ(end, TextPos(8, 3));
}

TEST_F(TextViewTest, RevertZoneRestoresAChangedLineInTwoUndoSteps) {
    Load({"one.txt", "two.txt", "three.txt"});
    int endLine, endChar;
    m_buffer.InsertText(nullptr, 1, 3, "_new", endLine, endChar, ACTION_TYPING);
    ASSERT_TRUE(m_buffer.LineFlags(1) & LINE_CHANGED);
    const int zoneX = m_pView->MarginWidth() - 5;
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, MarginPoint(zoneX, 1));
    EXPECT_EQ(Line(1), "two.txt");
    EXPECT_FALSE(m_buffer.LineFlags(1) & LINE_CHANGED);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(7, 1));
    EXPECT_FALSE(m_pView->HasSelection());
    EXPECT_FALSE(m_pView->IsDragSelecting());
    TextPos cursor;
    m_buffer.Undo(cursor);
    EXPECT_EQ(Line(1), "");
    m_buffer.Undo(cursor);
    EXPECT_EQ(Line(1), "two_new.txt");

    // On an unchanged line the zone only selects the line.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, MarginPoint(zoneX, 2));
    EXPECT_EQ(Line(2), "three.txt");
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 2));
    EXPECT_EQ(end, TextPos(9, 2));
    // Left of the zone a changed line is only selected too.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      MarginPoint(zoneX - MARGIN_REVERT_ZONE, 1));
    EXPECT_EQ(Line(1), "two_new.txt");
}

TEST_F(TextViewTest, RevertZoneOnALineWithoutReferenceEmptiesItAndClearsItsMark) {
    Load({"one.txt", "two.txt"});
    int endLine, endChar;
    m_buffer.InsertText(nullptr, 1, 7, "\r\nextra", endLine, endChar, ACTION_PASTE);
    ASSERT_TRUE(m_buffer.LineFlags(2) & LINE_CHANGED);
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      MarginPoint(m_pView->MarginWidth() - 5, 2));
    EXPECT_EQ(Line(2), "");
    // Restored to its (empty) reference text, as the buffer's check of the insertion says
    EXPECT_FALSE(m_buffer.LineFlags(2) & LINE_CHANGED);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 2));
    TextPos cursor;
    m_buffer.Undo(cursor);
    EXPECT_EQ(Line(2), "extra");
}

TEST_F(TextViewTest, TheRevertZoneBelowTheLastLineRestoresNothing) {
    // The rows below the text show no arrows: a click there selects the last line, as any
    // margin click below it does, and leaves its edit alone.
    Load({"one.txt", "two.txt"});
    int endLine, endChar;
    m_buffer.InsertText(nullptr, 1, 3, "_new", endLine, endChar, ACTION_TYPING);
    ASSERT_TRUE(m_buffer.LineFlags(1) & LINE_CHANGED);
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      MarginPoint(m_pView->MarginWidth() - 5, 4));
    EXPECT_EQ(Line(1), "two_new.txt");
    EXPECT_TRUE(m_buffer.LineFlags(1) & LINE_CHANGED);
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 1));
    EXPECT_EQ(end, TextPos(11, 1));
    // On the last line's own row the zone restores it.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      MarginPoint(m_pView->MarginWidth() - 5, 1));
    EXPECT_EQ(Line(1), "two.txt");
}

TEST_F(TextViewTest, NumberedBookmarksMoveBetweenLines) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("n" + std::to_string(i));
    Load(names);
    m_pView->SetCaret(TextPos(0, 5));
    Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(m_buffer.LineFlags(5) & LINE_BOOKMARK_N(3));
    m_pView->SetCaret(TextPos(1, 9));
    Key(Qt::Key_3, Qt::ControlModifier);
    EXPECT_FALSE(m_buffer.LineFlags(5) & LINE_BOOKMARK_N(3));
    EXPECT_TRUE(m_buffer.LineFlags(9) & LINE_BOOKMARK_N(3));
    m_pView->SetCaret(TextPos(1, 0));
    Key(Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 9));
    Key(Qt::Key_3, Qt::ControlModifier);  // toggled off again
    EXPECT_EQ(m_buffer.FindFlaggedLine(LINE_BOOKMARK_N(3)), -1);
    Key(Qt::Key_4, Qt::AltModifier);  // no such bookmark: nothing moves
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 9));
}

TEST_F(TextViewTest, UnnumberedBookmarksWithF2Keys) {
    Load({"a", "b", "c", "d", "e"});
    CommandState state;
    m_pView->SetCaret(TextPos(0, 2));
    Key(Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(m_buffer.LineFlags(2) & LINE_BOOKMARK);
    m_pView->OnUpdateCommand(ID_EDIT_NEXT_BOOKMARK, state);
    EXPECT_TRUE(state.bEnabled);
    Key(Qt::Key_F2);  // the only bookmark: stays
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 2));
    m_pView->SetCaret(TextPos(0, 4));
    Key(Qt::Key_F2, Qt::ControlModifier);
    Key(Qt::Key_F2);  // wraps from line 4 to line 2
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 2));
    Key(Qt::Key_F2, Qt::ShiftModifier);  // back, wrapping to line 4
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 4));
    Key(Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(m_buffer.FindFlaggedLine(LINE_BOOKMARK), -1);
    m_pView->OnUpdateCommand(ID_EDIT_PREV_BOOKMARK, state);
    EXPECT_FALSE(state.bEnabled);
}

TEST_F(TextViewTest, CaretStepsOverWholeUtf8CharactersAndKeepsInvalidBytes) {
    Load({"caf\xC3\xA9.txt", "a\xFF" "b", "\xE2\x82\xAC!"});
    m_pView->SetCaret(TextPos(3, 0));
    Key(Qt::Key_Right);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(5, 0));
    CommandState state;
    m_pView->OnUpdateCommand(ID_INDICATOR_POSITION, state);
    EXPECT_EQ(state.strText, "Ln 1, Col 5");
    Key(Qt::Key_Left);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(3, 0));
    Key(Qt::Key_Down);  // same display column on the line with the invalid byte
    EXPECT_EQ(m_pView->GetCaret(), TextPos(3, 1));
    Key(Qt::Key_Left);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 1));
    Key(Qt::Key_Left);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(1, 1));
    Key(Qt::Key_Down);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(3, 2));  // after the three-byte euro sign
    EXPECT_EQ(m_pView->DisplayLength(0), 8);
    EXPECT_EQ(m_pView->DisplayLength(2), 2);
    // A click in the middle of "é" lands on a character boundary.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(3, 0));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(3, 0));
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(4, 0));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(5, 0));
    EXPECT_EQ(Line(1), "a\xFF" "b");
}

TEST_F(TextViewTest, StatusTexts) {
    CommandState state;
    m_pView->OnUpdateCommand(ID_INDICATOR_CRLF, state);
    EXPECT_FALSE(state.bEnabled);
    EXPECT_EQ(state.strText, "");
    Load({"a.txt", "b.txt"});
    m_pView->OnUpdateCommand(ID_INDICATOR_POSITION, state);
    EXPECT_EQ(state.strText, "Ln 1, Col 1");
    m_pView->SetCaret(TextPos(3, 1));
    m_pView->OnUpdateCommand(ID_INDICATOR_POSITION, state);
    EXPECT_EQ(state.strText, "Ln 2, Col 4");
    m_pView->OnUpdateCommand(ID_INDICATOR_CRLF, state);
    EXPECT_TRUE(state.bEnabled);
    EXPECT_EQ(state.strText, "DOS");
    const char unix[] = "a\n\rb";
    m_buffer.Clear();
    m_buffer.LoadFromMemory(unix, 4, LINEBREAK_DETECT);
    m_pView->OnUpdateCommand(ID_INDICATOR_CRLF, state);
    EXPECT_EQ(state.strText, "UNIX");
}

TEST_F(TextViewTest, ChangesFromElsewhereKeepTheCaretOnItsText) {
    Load({"abcdef", "second"});
    Select(TextPos(2, 0), TextPos(4, 0));
    int endLine, endChar;
    m_buffer.InsertText(nullptr, 0, 1, "XY", endLine, endChar, ACTION_PASTE);
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(4, 0));
    EXPECT_EQ(end, TextPos(6, 0));
    m_buffer.InsertText(nullptr, 0, 0, "new\r\n", endLine, endChar, ACTION_PASTE);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(6, 1));
    m_buffer.DeleteText(nullptr, 0, 0, 1, 2, ACTION_DELETE);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(4, 0));
    // A reset notification puts everything back at the start.
    Load({"x"});
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 0));
    EXPECT_FALSE(m_pView->HasSelection());
}

TEST_F(TextViewTest, LinesAddedOrRemovedAboveKeepTheTopLineOnItsText) {
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) names.push_back("n" + std::to_string(i));
    Load(names);
    m_pView->show();
    for (int i = 0; i < 50; ++i) Key(Qt::Key_Down, Qt::ControlModifier);
    ASSERT_EQ(m_pView->FirstVisibleLine(), 50);
    int endLine, endChar;
    m_buffer.InsertText(nullptr, 10, 0, "a\r\nb\r\nc\r\n", endLine, endChar, ACTION_PASTE);
    EXPECT_EQ(m_pView->FirstVisibleLine(), 53);
    EXPECT_EQ(m_pView->verticalScrollBar()->value(), 53);
    m_buffer.DeleteText(nullptr, 0, 0, 5, 0, ACTION_DELETE);
    EXPECT_EQ(m_pView->FirstVisibleLine(), 48);
    EXPECT_EQ(m_pView->verticalScrollBar()->value(), 48);
    EXPECT_EQ(m_pView->verticalScrollBar()->maximum(), 198 - m_pView->ScreenLines());
}

TEST_F(TextViewTest, HorizontalScrollFollowsTheLongestLineAndTheCaret) {
    std::string longName(400, 'x');
    Load({"short", longName});
    m_pView->show();
    EXPECT_EQ(m_pView->LongestLine(), 400);
    EXPECT_EQ(m_pView->horizontalScrollBar()->maximum(), 400 - m_pView->ScreenColumns());
    m_pView->SetCaret(TextPos(0, 1));
    Key(Qt::Key_End);
    EXPECT_EQ(m_pView->FirstVisibleColumn(), 400 - m_pView->ScreenColumns());
    Key(Qt::Key_Home);
    EXPECT_EQ(m_pView->FirstVisibleColumn(), 0);
    // Shortening the longest line shrinks the range without visiting every line again.
    m_buffer.DeleteText(nullptr, 1, 10, 1, 400, ACTION_DELETE);
    EXPECT_EQ(m_pView->LongestLine(), 10);
    EXPECT_EQ(m_pView->horizontalScrollBar()->maximum(), 0);
}

TEST_F(TextViewTest, ACaretSetAtColumnZeroScrollsBackToTheLeftEdge) {
    Load({std::string(400, 'x'), "short"});
    m_pView->show();
    Key(Qt::Key_End);
    ASSERT_GT(m_pView->FirstVisibleColumn(), 0);
    m_pView->SetCaret(TextPos(0, 1));
    EXPECT_EQ(m_pView->FirstVisibleColumn(), 0);
}

TEST_F(TextViewTest, WideCharactersTakeTwoCellsForTheCaretTheMouseAndTheWidth) {
    // 長い名前.txt and a line of ten letters
    Load({"\xE9\x95\xB7\xE3\x81\x84\xE5\x90\x8D\xE5\x89\x8D.txt", "abcdefghij"});
    m_pView->show();
    const int cell = m_pView->CharWidth();
    const int margin = m_pView->MarginWidth();
    EXPECT_EQ(m_pView->DisplayLength(0), 12);
    EXPECT_EQ(m_pView->LongestLine(), 12);
    m_pView->SetCaret(TextPos(0, 0));
    Key(Qt::Key_Right);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(3, 0));
    EXPECT_EQ(m_pView->TextToClient(m_pView->GetCaret()).x(), margin + 2 * cell);
    CommandState state;
    m_pView->OnUpdateCommand(ID_INDICATOR_POSITION, state);
    EXPECT_EQ(state.strText, "Ln 1, Col 2");  // "Col" still counts characters
    Key(Qt::Key_Down);  // the ideal column is a cell column
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 1));
    Key(Qt::Key_Right);
    Key(Qt::Key_Up);  // column 3 is inside い: the caret stops before it
    EXPECT_EQ(m_pView->GetCaret(), TextPos(3, 0));
    Key(Qt::Key_End);
    EXPECT_EQ(m_pView->TextToClient(m_pView->GetCaret()).x(), margin + 12 * cell);

    // A click on the left cell of い lands before it, on its right cell after it.
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(2, 0));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(3, 0));
    QTest::mouseClick(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(3, 0));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(6, 0));
    // Whatever sets them, caret and selection never stop inside a character.
    Select(TextPos(4, 0), TextPos(8, 0));
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(3, 0));
    EXPECT_EQ(end, TextPos(6, 0));
    EXPECT_EQ(m_pView->GetAnchor(), TextPos(3, 0));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(6, 0));
}

TEST_F(TextViewTest, DraggingBelowTheWindowScrollsOnTheTimerUntilRelease) {
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i) names.push_back("file" + std::to_string(i));
    Load(names);
    m_pView->show();
    QWidget* viewport = m_pView->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(2, 1));
    const QPoint below(CellPoint(3, 0).x(), viewport->height() + 3 * m_pView->LineHeight());
    QMouseEvent move(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::qWait(5 * AUTOSCROLL_INTERVAL_MS);
    const int top = m_pView->FirstVisibleLine();
    EXPECT_GE(top, 6);  // three lines a tick while the pointer is more than a line below
    EXPECT_EQ(m_pView->GetCaret().y, top + m_pView->ScreenLines() - 1);
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(2, 1));
    EXPECT_EQ(end, m_pView->GetCaret());
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, below);
    const int released = m_pView->FirstVisibleLine();
    QTest::qWait(3 * AUTOSCROLL_INTERVAL_MS);
    EXPECT_EQ(m_pView->FirstVisibleLine(), released);
}

TEST_F(TextViewTest, LosingFocusEndsAMouseSelection) {
    Load({"alpha", "beta"});
    QTest::mousePress(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
    EXPECT_TRUE(m_pView->IsDragSelecting());
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(m_pView.get(), &out);
    EXPECT_FALSE(m_pView->IsDragSelecting());
    QTest::mouseRelease(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
}

TEST_F(TextViewTest, CursorShapesOverMarginAndText) {
    Load({"alpha"});
    QWidget* viewport = m_pView->viewport();
    auto hover = [&](QPoint point) {
        QMouseEvent move(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        return viewport->cursor().shape();
    };
    EXPECT_EQ(hover(MarginPoint(50, 0)), Qt::BitmapCursor);
    EXPECT_EQ(hover(CellPoint(2, 0)), Qt::IBeamCursor);
    Select(TextPos(0, 0), TextPos(5, 0));
    EXPECT_EQ(hover(CellPoint(2, 0)), Qt::ArrowCursor);  // a drag could start here
    m_pView->SetDragDropDisabled(true);
    EXPECT_EQ(hover(CellPoint(2, 0)), Qt::IBeamCursor);
    EXPECT_FALSE(m_pView->acceptDrops());
    EXPECT_FALSE(viewport->acceptDrops());
}

TEST_F(TextViewTest, ResetClearsTheLastSearchAndKeepSelectionVisible) {
    Load({"alpha"});
    m_pView->SetLastSearch("al", 0x1);
    m_pView->SetKeepSelectionVisible(true);
    m_pView->HighlightText(TextPos(0, 0), 2);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 0));
    Load({"beta"});
    EXPECT_FALSE(m_pView->HasLastSearch());
    EXPECT_FALSE(m_pView->KeepSelectionVisible());
    EXPECT_FALSE(m_pView->HasSelection());
}

TEST_F(TextViewTest, ALargerFontMeansFewerScreenLines) {
    Load({"alpha"});
    m_pView->show();
    const int height = m_pView->LineHeight();
    const int lines = m_pView->ScreenLines();
    QFont font = m_pView->TextFont();
    font.setPixelSize(3 * height);
    m_pView->SetFont(font);
    EXPECT_GT(m_pView->LineHeight(), 2 * height);
    EXPECT_LT(m_pView->ScreenLines(), lines);
}

TEST_F(TextViewTest, ResizingMeasuresTheScreenAgain) {
    std::vector<std::string> names(100, "name");
    Load(names);
    m_pView->show();
    const int lines = m_pView->ScreenLines();
    const int columns = m_pView->ScreenColumns();
    m_pView->resize(m_pView->width() + 20 * m_pView->CharWidth(),
                    m_pView->height() + 5 * m_pView->LineHeight());
    EXPECT_EQ(m_pView->ScreenLines(), lines + 5);
    EXPECT_EQ(m_pView->ScreenColumns(), columns + 20);
    EXPECT_EQ(m_pView->verticalScrollBar()->pageStep(), lines + 5);
    EXPECT_EQ(m_pView->verticalScrollBar()->maximum(), 100 - (lines + 5));
}

/// A view that finds its buffer itself, as the name editor finds its document's.
class CFindingView : public CTextView {
public:
    explicit CFindingView(CTextBuffer* buffer) : m_pFound(buffer) {}
    CTextBuffer* FindBuffer() override { return m_pFound; }
    CTextBuffer* m_pFound;
};

TEST(TextViewAttach, TheFirstShowAndANullAttachTakeTheBufferFound) {
    CTextBuffer found, other;  // outlive the view, which detaches when destroyed
    found.LoadFromMemory("a\r\nb", 4, LINEBREAK_DOS);
    other.CreateEmpty();
    CFindingView view(&found);
    EXPECT_EQ(view.Buffer(), nullptr);
    view.show();
    EXPECT_EQ(view.Buffer(), &found);
    view.AttachBuffer(&other);
    EXPECT_EQ(view.Buffer(), &other);
    view.AttachBuffer(nullptr);
    EXPECT_EQ(view.Buffer(), &found);
    // Detached from the other buffer: its changes move the caret no more.
    view.SetCaret(TextPos(1, 1));
    int endLine, endChar;
    other.InsertText(nullptr, 0, 0, "x\r\n", endLine, endChar);
    EXPECT_EQ(view.GetCaret(), TextPos(1, 1));
    found.InsertText(nullptr, 0, 0, "x\r\n", endLine, endChar);
    EXPECT_EQ(view.GetCaret(), TextPos(1, 2));
}

// ---------------------------------------------------------------------------------------------
// Painting

class TextViewPaintTest : public EditorViewFixture {
protected:
    QColor At(const QImage& image, int x, int line) {
        const int y = (line - m_pView->FirstVisibleLine()) * m_pView->LineHeight() +
                      m_pView->LineHeight() / 2;
        return image.pixelColor(x, y);
    }
};

TEST_F(TextViewPaintTest, RowsShowChangeMarksReferenceTextsAndFlags) {
    Load({"one.txt", "two.txt", "three.txt"});
    int endLine, endChar;
    m_buffer.InsertText(nullptr, 0, 0, "X", endLine, endChar, ACTION_TYPING);  // line 0 changed
    m_buffer.InsertText(nullptr, 2, 9, "\r\nextra", endLine, endChar, ACTION_PASTE);  // line 3 new
    m_buffer.SetLineFlag(2, LINE_BOOKMARK_N(4), true, true);
    m_pView->show();
    const QImage image = Paint();
    const int textX = m_pView->MarginWidth() + 40 * m_pView->CharWidth();
    const QColor base = m_pView->palette().color(QPalette::Base);
    EXPECT_EQ(At(image, textX, 0), QColor(255, 255, 224));   // changed: light yellow to the edge
    EXPECT_EQ(At(image, 150, 0), QColor(202, 203, 171));     // flagged margin row
    EXPECT_EQ(At(image, textX, 1), base);                    // unchanged line
    EXPECT_EQ(At(image, 150, 1), QColor(200, 200, 200));     // plain margin row
    EXPECT_EQ(At(image, 150, 2), QColor(202, 203, 171));     // bookmark 4
    EXPECT_EQ(At(image, textX, 2), base);
    EXPECT_EQ(At(image, 150, 3), QColor(255, 0, 0));         // no reference text: red
    EXPECT_EQ(At(image, m_pView->MarginWidth() - 2, 1), base);  // the margin's right strip
    EXPECT_EQ(At(image, 150, 5), QColor(200, 200, 200));     // below the text: margin colour
    EXPECT_EQ(At(image, textX, 5), base);
    // The separator line at the bottom of each margin row.
    EXPECT_EQ(image.pixelColor(150, 2 * m_pView->LineHeight() - 1), QColor(190, 190, 190));
    // Some dark-blue text pixel on the changed row's text.
    bool textFound = false;
    for (int x = m_pView->MarginWidth(); x < m_pView->MarginWidth() + 8 * m_pView->CharWidth(); ++x)
        for (int y = 0; y < m_pView->LineHeight(); ++y)
            if (image.pixelColor(x, y).red() < 100) textFound = true;
    EXPECT_TRUE(textFound);
}

TEST_F(TextViewPaintTest, MarginIconsFollowTheFlagsInTheirOrder) {
    Load({"name", "plain"});
    m_pView->show();
    const int height = m_pView->LineHeight();
    const QColor flagged(202, 203, 171);
    // Antialiased edges may come out a shade apart at another place of the image.
    auto alike = [](const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return false;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                if (std::abs(p.red() - q.red()) > 24 || std::abs(p.green() - q.green()) > 24 ||
                    std::abs(p.blue() - q.blue()) > 24)
                    return false;
            }
        return true;
    };
    // An image drawn on a flagged row at x, cut to the width given.
    auto expected = [&](int icon, int x, int width) {
        QImage row(width, height - 1, QImage::Format_RGB32);
        row.fill(flagged);
        QPainter painter(&row);
        DrawMarginImage(painter, icon, QRectF(x, (height - 16) / 2.0, 16, 16));
        painter.end();
        return row;
    };
    const struct {
        uint32_t nFlags;
        int nIcon;
    } aCases[] = {
        {LINE_CHANGED | LINE_BOOKMARK_N(3) | LINE_BOOKMARK, MARGIN_IMAGE_CHANGED},
        {LINE_BOOKMARK_N(0) | LINE_BOOKMARK_N(5) | LINE_BOOKMARK, MARGIN_IMAGE_DIGIT1 + 4},
        {LINE_BOOKMARK_N(1) | LINE_BOOKMARK_N(9), MARGIN_IMAGE_DIGIT1},
        {LINE_BOOKMARK_N(9), MARGIN_IMAGE_DIGIT1 + 8},
        {LINE_BOOKMARK_N(0) | LINE_BOOKMARK, MARGIN_IMAGE_DIGIT0},
        {LINE_BOOKMARK, MARGIN_IMAGE_BOOKMARK},
    };
    for (const auto& c : aCases) {
        for (int bit = 0; bit < 32; ++bit) m_buffer.SetLineFlag(0, 1u << bit, false, false);
        for (int bit = 0; bit < 32; ++bit)
            if (c.nFlags & (1u << bit)) m_buffer.SetLineFlag(0, 1u << bit, true, false);
        const QImage image = Paint().convertToFormat(QImage::Format_RGB32);
        // the icon 2 pixels from the left, up to the reference text at 18
        EXPECT_TRUE(alike(image.copy(0, 0, 18, height - 1), expected(c.nIcon, 2, 18)))
            << "flags " << std::hex << c.nFlags;
        // the restore arrows 20 pixels from the margin's right edge
        EXPECT_TRUE(alike(image.copy(MARGIN_WIDTH - 20, 0, 15, height - 1),
                          expected(MARGIN_IMAGE_RESTORE, 0, 15)))
            << "flags " << std::hex << c.nFlags;
    }

    // An unflagged row has neither: only the margin colour around its grey reference text.
    const QImage image = Paint().convertToFormat(QImage::Format_RGB32);
    for (int y = height; y < 2 * height - 1; ++y)
        for (int x = 0; x < 18; ++x)
            ASSERT_EQ(image.pixelColor(x, y), QColor(200, 200, 200)) << x << "," << y;
    for (int y = height; y < 2 * height - 1; ++y)
        for (int x = MARGIN_WIDTH - 20; x < MARGIN_WIDTH; ++x)
            ASSERT_EQ(image.pixelColor(x, y), x < MARGIN_WIDTH - 5
                                                  ? QColor(200, 200, 200)
                                                  : m_pView->palette().color(QPalette::Base))
                << x;
    bool grey = false;
    for (int y = height; y < 2 * height - 1; ++y)
        for (int x = 18; x < MARGIN_WIDTH - 7; ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() == p.green() && p.green() == p.blue() && p.red() <= 150) grey = true;
        }
    EXPECT_TRUE(grey);
}

TEST_F(TextViewPaintTest, SelectionIsDrawnWhileFocusedOrKeptVisible) {
    Load({"a b c", "second"});
    Select(TextPos(0, 0), TextPos(2, 1));
    m_pView->show();
    const int spaceX = m_pView->MarginWidth() + m_pView->CharWidth() + m_pView->CharWidth() / 2;
    const int lineEndX = m_pView->MarginWidth() + 5 * m_pView->CharWidth() + m_pView->CharWidth() / 2;
    const int afterX = m_pView->MarginWidth() + 7 * m_pView->CharWidth();
    const QColor base = m_pView->palette().color(QPalette::Base);

    m_pView->clearFocus();
    ASSERT_FALSE(m_pView->hasFocus());
    QImage image = Paint();  // neither focused nor kept visible
    EXPECT_EQ(At(image, spaceX, 0), base);

    m_pView->SetKeepSelectionVisible(true);
    image = Paint();
    EXPECT_EQ(At(image, spaceX, 0), QColor(0, 0, 0));
    EXPECT_EQ(At(image, lineEndX, 0), QColor(0, 0, 0));  // the selected line end: one cell
    EXPECT_EQ(At(image, afterX, 0), base);
    EXPECT_EQ(At(image, afterX, 1), base);

    m_pView->SetKeepSelectionVisible(false);
    QApplication::setActiveWindow(m_pView.get());
    m_pView->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_pView->hasFocus(); }));
    image = Paint();
    EXPECT_EQ(At(image, spaceX, 0), QColor(0, 0, 0));
    // The focused view shows its 2-pixel caret at the caret's cell (inverted colours).
    // Sampled on the row's top pixel line, above the glyphs.
    const QPoint caret = m_pView->TextToClient(m_pView->GetCaret());
    EXPECT_EQ(image.pixelColor(caret.x(), caret.y()), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(caret.x() + 1, caret.y()), QColor(0, 0, 0));
    EXPECT_EQ(image.pixelColor(caret.x() + 2, caret.y()), base);
}

/// The text-area pixels of row 0 that differ from the background, by x.
std::vector<int> InkColumns(const QImage& image, int from, int to, int height, QColor base) {
    std::vector<int> columns;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < height - 1; ++y)
            if (image.pixelColor(x, y) != base) {
                columns.push_back(x);
                break;
            }
    return columns;
}

TEST_F(TextViewPaintTest, EveryCharacterIsDrawnInsideItsOwnCells) {
    const char* lines[] = {
        "\xE9\x95\xB7\xE3\x81\x84\xE5\x90\x8D\xE5\x89\x8D.txt",  // 長い名前.txt
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt",                // 日本語.txt
        "\xED\x95\x9C\xEA\xB8\x80 \xF0\x9F\x98\x80.png",          // 한글 and an emoji
        "a\xFF\xFE" "b",                                            // two invalid bytes
        "e\xCC\x81\x01x",                                           // é combined, a control
        "\xE2\x80\x94W\xE2\x84\xA6\xE2\x80\xA6",                      // —WΩ… wide in a proportional font
    };
    // A proportional font, as a fallback font for a missing glyph may be: its em dash is wider
    // than the cell that the width of "X" gives.
    QFont proportional("DejaVu Sans");
    ASSERT_EQ(QFontInfo(proportional).family(), "DejaVu Sans") << "tools/setup installs it";
    m_pView->SetFont(proportional);
    m_pView->show();
    const int cell = m_pView->CharWidth();
    const int margin = m_pView->MarginWidth();
    const int height = m_pView->LineHeight();
    const QColor base = m_pView->palette().color(QPalette::Base);
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        Load({line});
        std::vector<CCellLayout::Cell> cells;
        m_pView->Layout().LineCells(0, cells);
        const int width = cells.back().nColumn + cells.back().nWidth;
        // Each character alone, the others blanked with as many spaces as they have cells:
        // its ink stays inside its own cells, so no two characters can overlap.
        for (size_t k = 0; k < cells.size(); ++k) {
            std::string alone;
            for (size_t j = 0; j < cells.size(); ++j)
                alone += j == k ? std::string(line + cells[j].nByte, size_t(cells[j].nBytes))
                                : std::string(size_t(cells[j].nWidth), ' ');
            if (alone.find_first_not_of(' ') == std::string::npos) continue;
            Load({alone});
            const std::vector<int> ink =
                InkColumns(Paint(), margin, margin + (width + 2) * cell, height, base);
            const int left = margin + cells[k].nColumn * cell;
            const int right = left + cells[k].nWidth * cell;
            EXPECT_FALSE(ink.empty()) << "character " << k << " is not drawn";
            for (int x : ink)
                EXPECT_TRUE(x >= left && x < right)
                    << "character " << k << " reaches x " << x << " outside " << left << "-" << right;
        }
    }
}

TEST_F(TextViewPaintTest, TheMarginShowsEveryControlCharacterOfTheNameAsRead) {
    // Each pair would look alike in the margin if a control character drew as nothing.
    Load({"new\nline.txt", "newline.txt", "a\x1b" "b", "ab", "a\x7f" "b", "ab"});
    m_pView->show();
    const QImage image = Paint();
    const int height = m_pView->LineHeight();
    const auto marginText = [&](int line) {
        return image.copy(18, line * height, m_pView->MarginWidth() - 7 - 18, height - 1);
    };
    for (int line : {0, 2, 4})
        EXPECT_NE(marginText(line), marginText(line + 1)) << "line " << line;
}

TEST_F(TextViewPaintTest, LookAlikesAreMarkedOnLightAndDarkPalettes) {
    QFont mono("DejaVu Sans Mono");
    mono.setPixelSize(20);  // room above the glyphs for the marks' top pixels
    ASSERT_EQ(QFontInfo(mono).family(), "DejaVu Sans Mono") << "tools/setup installs it";
    m_pView->SetFont(mono);
    Load({"a\xC2\xA0" "b", "a\xE2\x80\x8B" "b", "ab ", "ab ", "a b"});
    int endLine, endChar;
    for (int line : {2, 4})  // edited lines; line 3 keeps its name, trailing blank and all
        m_buffer.InsertText(nullptr, line, 0, "x", endLine, endChar, ACTION_TYPING);
    m_pView->show();
    m_pView->clearFocus();
    const int cell = m_pView->CharWidth();
    const int height = m_pView->LineHeight();
    const int margin = m_pView->MarginWidth();
    const auto cellRect = [&](int line, int column, int cells = 1) {
        return QRect(margin + column * cell, line * height, cells * cell, height);
    };
    // Some pixel of the area stands out from the row's background; antialiased glyph edges of
    // neighbours are not drawn into a cell (see above), so a mere shade is no mark.
    const auto marked = [&](const QImage& image, int line, const QRect& area) {
        const QColor base = image.pixelColor(margin + 20 * cell, line * height + height / 2);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor p = image.pixelColor(x, y);
                if (std::abs(p.red() - base.red()) + std::abs(p.green() - base.green()) +
                        std::abs(p.blue() - base.blue()) >= 120)
                    return true;
            }
        return false;
    };
    QPalette dark = m_pView->palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    for (const QPalette& palette : {m_pView->palette(), dark}) {
        SCOPED_TRACE(palette.color(QPalette::Base).name().toStdString());
        m_pView->setPalette(palette);
        const QImage image = Paint().convertToFormat(QImage::Format_RGB32);
        // The no-break space's box reaches the cell's top, where no glyph is.
        EXPECT_TRUE(marked(image, 0, cellRect(0, 1).adjusted(0, 0, 0, -height + 3)));
        // The zero-width space's line ends the cell of "a", above the glyph.
        const QRect afterA = cellRect(1, 0);
        EXPECT_TRUE(marked(image, 1, QRect(afterA.right(), afterA.top(), 1, 3)));
        EXPECT_TRUE(marked(image, 2, cellRect(2, 3)));   // "xab ": the trailing blank's dot
        EXPECT_FALSE(marked(image, 3, cellRect(3, 2)));  // "ab " unedited: no dot
        EXPECT_FALSE(marked(image, 3, QRect(afterA.right(), 3 * height, 1, 3)));
        EXPECT_FALSE(marked(image, 4, cellRect(4, 2)));  // "xa b": an inner space is plain
        // Nothing at all over plain text's tops, where every mark but the dot reaches.
        EXPECT_FALSE(marked(image, 4, cellRect(4, 0, 4).adjusted(0, 0, 0, -height + 3)));
    }
}

TEST_F(TextViewPaintTest, EmptyReferenceRowReadsEmptyAndAMissingBufferPaintsPlainRows) {
    m_pView->show();
    QImage image = Paint();
    EXPECT_EQ(At(image, 150, 2), QColor(200, 200, 200));
    Load({"", "b"});
    image = Paint();
    EXPECT_EQ(At(image, 180, 0), QColor(255, 0, 0));
    // "   ...empty..." is written in the window colour over the red row.
    bool written = false;
    for (int x = 18; x < 150; ++x)
        for (int y = 0; y < m_pView->LineHeight() - 1; ++y)
            if (image.pixelColor(x, y).green() > 100) written = true;
    EXPECT_TRUE(written);
}

}  // namespace
}  // namespace quillet::test
