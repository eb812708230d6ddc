// The edit view: typing rules, the delete keys, overwrite, clipboard, undo and its menu texts.
#include "EditorViewFixture.h"

#include <functional>

#include "editor/qt/Utf8Line.h"

namespace quillet::test {
namespace {

using EditViewTest = EditorViewFixture;

TEST_F(EditViewTest, TypingInsertsAtTheCaretAndMarksTheLineChanged) {
    Load({"name.txt", "other.txt"});
    m_pView->SetCaret(TextPos(4, 0));
    Type("_1");
    EXPECT_EQ(Line(0), "name_1.txt");
    EXPECT_EQ(m_pView->GetCaret(), TextPos(6, 0));
    EXPECT_TRUE(m_buffer.LineFlags(0) & LINE_CHANGED);
    EXPECT_FALSE(m_buffer.LineFlags(1) & LINE_CHANGED);
}

TEST_F(EditViewTest, RefusedCharactersChangeNothing) {
    Load({"name.txt"});
    m_pView->SetCaret(TextPos(4, 0));
    for (const char* text : {":", "?", "\\", "/", "*", "\"", "<", ">", "|", "\t"}) {
        Type(QString::fromLatin1(text));
        EXPECT_EQ(Line(0), "name.txt") << "typed " << text;
    }
    Key(Qt::Key_Return);
    Key(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(m_pView.get(), 'b', Qt::AltModifier);
    // A key that carries a character, with Ctrl or Alt held (AltGr gives both)
    for (Qt::KeyboardModifiers held : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                       Qt::ControlModifier | Qt::AltModifier}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, held, QStringLiteral("q"));
        QApplication::sendEvent(m_pView.get(), &press);
    }
    EXPECT_EQ(Line(0), "name.txt");
    EXPECT_FALSE(m_buffer.CanUndo());
    EXPECT_TRUE(m_prompt.Beeps().empty());
}

TEST_F(EditViewTest, TypedWordsAreOneUndoStepAndASpaceStartsTheNext) {
    Load({"x"});
    m_pView->SetCaret(TextPos(1, 0));
    Type("ab cd");
    EXPECT_EQ(Line(0), "xab cd");
    m_pView->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Line(0), "xab");
    EXPECT_EQ(m_pView->GetCaret(), TextPos(3, 0));
    m_pView->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Line(0), "x");
    EXPECT_FALSE(m_buffer.CanUndo());
    m_pView->OnCommand(ID_EDIT_REDO);
    EXPECT_EQ(Line(0), "xab");
    EXPECT_EQ(m_pView->GetCaret(), TextPos(3, 0));
}

TEST_F(EditViewTest, TypingOverAMultiLineSelectionJoinsTheLines) {
    Load({"abcdef", "ghijkl", "third"});
    Select(TextPos(3, 0), TextPos(2, 1));
    Type("a");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"abcaijkl", "third"}));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(4, 0));
    EXPECT_FALSE(m_pView->HasSelection());
}

TEST_F(EditViewTest, DeleteAndBackspaceNeverLeaveTheirLine) {
    struct Case {
        const char* what;
        TextPos anchor, caret;
        int command;
        std::vector<std::string> lines;
        TextPos caretAfter;
    };
    const std::vector<std::string> names = {"line0", "line1", "line2", "line3", "abcdefgh", "l5",
                                            "l6", "0123456789"};
    const std::vector<Case> cases = {
        {"delete at a line end", {5, 0}, {5, 0}, ID_EDIT_DELETE, names, {5, 0}},
        {"backspace at a line start", {0, 1}, {0, 1}, ID_EDIT_DELETE_BACK, names, {0, 1}},
        {"delete inside a line", {2, 0}, {2, 0}, ID_EDIT_DELETE,
         {"lie0", "line1", "line2", "line3", "abcdefgh", "l5", "l6", "0123456789"}, {2, 0}},
        {"backspace inside a line", {2, 1}, {2, 1}, ID_EDIT_DELETE_BACK,
         {"line0", "lne1", "line2", "line3", "abcdefgh", "l5", "l6", "0123456789"}, {1, 1}},
        {"delete a selection across lines", {2, 4}, {6, 7}, ID_EDIT_DELETE,
         {"line0", "line1", "line2", "line3", "abgh", "l5", "l6", "0123456789"}, {2, 4}},
        {"end column before the start column", {6, 4}, {2, 7}, ID_EDIT_DELETE, names, {2, 7}},
        {"backspace with a selection acts as delete", {1, 2}, {3, 2}, ID_EDIT_DELETE_BACK,
         {"line0", "line1", "le2", "line3", "abcdefgh", "l5", "l6", "0123456789"}, {1, 2}},
        {"end column clamped to the start line", {1, 5}, {9, 7}, ID_EDIT_DELETE,
         {"line0", "line1", "line2", "line3", "abcdefgh", "l", "l6", "0123456789"}, {1, 5}},
    };
    for (const Case& c : cases) {
        Load(names);
        Select(c.anchor, c.caret);
        m_pView->OnCommand(c.command);
        EXPECT_EQ(Lines(), c.lines) << c.what;
        EXPECT_EQ(m_pView->GetCaret(), c.caretAfter) << c.what;
        EXPECT_EQ(m_buffer.LineCount(), int(names.size())) << c.what;
    }
}

TEST_F(EditViewTest, AnEmptiedLineIsNotMarkedButTheRevertZoneStillRestoresIt) {
    Load({"ab", "cd"});
    m_pView->SetCaret(TextPos(2, 0));
    Key(Qt::Key_Backspace);
    EXPECT_TRUE(m_buffer.LineFlags(0) & LINE_CHANGED);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Line(0), "");
    // Apply leaves an empty line alone, so its mark says so; it still differs from its name.
    EXPECT_FALSE(m_buffer.LineFlags(0) & LINE_CHANGED);
    EXPECT_TRUE(m_pView->IsLineChangedForView(0));
    m_pView->OnCommand(ID_EDIT_UNDO);
    m_pView->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Line(0), "ab");
    EXPECT_FALSE(m_buffer.LineFlags(0) & LINE_CHANGED);
}

TEST_F(EditViewTest, OverwriteReplacesTheNextCharacterAndAppendsAtTheLineEnd) {
    Load({"abc"});
    m_pView->SetCaret(TextPos(1, 0));
    Key(Qt::Key_Insert);
    CommandState state;
    m_pView->OnUpdateCommand(ID_INDICATOR_OVR, state);
    EXPECT_TRUE(state.bEnabled);
    EXPECT_EQ(state.strText, "OVR");
    Type("XY");
    EXPECT_EQ(Line(0), "aXY");
    Type("Z");
    EXPECT_EQ(Line(0), "aXYZ");
    m_pView->OnCommand(ID_EDIT_SWITCH_OVRMODE);
    m_pView->SetCaret(TextPos(0, 0));
    Type("_");
    EXPECT_EQ(Line(0), "_aXYZ");
    // A reload switches overwrite mode off.
    m_pView->OnCommand(ID_EDIT_SWITCH_OVRMODE);
    Load({"abc"});
    EXPECT_FALSE(m_pView->IsOverwriteMode());
}

TEST_F(EditViewTest, PasteOfTwoLinesIntoNNamesBeepsAndUndoRestoresN) {
    Load({"a.txt", "b.txt", "c.txt"});
    m_clipboard.SetText("new1\nnew2");  // another program's lone LF breaks lines too
    m_pView->SetCaret(TextPos(0, 1));
    m_pView->OnCommand(ID_EDIT_PASTE);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a.txt", "new1", "new2b.txt", "c.txt"}));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(4, 2));
    ASSERT_EQ(m_prompt.Beeps().size(), 1u);
    EXPECT_EQ(m_prompt.Beeps()[0], BeepKind::Warning);
    EXPECT_TRUE(m_buffer.LineFlags(1) & LINE_CHANGED);
    CommandState state;
    m_pView->OnUpdateCommand(ID_EDIT_UNDO, state);
    EXPECT_EQ(state.strText, "&Undo Paste\tCtrl+Z");
    m_pView->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(m_buffer.LineCount(), 3);
    EXPECT_EQ(Line(1), "b.txt");

    // Replacing one name by one name keeps the count: no beep.
    m_prompt.ClearRecord();
    m_clipboard.SetText("d.txt");
    Select(TextPos(0, 2), TextPos(5, 2));
    Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Line(2), "d.txt");
    EXPECT_TRUE(m_prompt.Beeps().empty());
    m_pView->OnCommand(ID_EDIT_UNDO);  // the deletion and the insertion are one step
    EXPECT_EQ(Line(2), "c.txt");
}

TEST_F(EditViewTest, PasteWithAnEmptyClipboardStillChecksTheCountAndTheMarks) {
    Load({"a.txt", "b.txt"});
    int endLine, endChar;
    // A line added from elsewhere, its mark not yet computed.
    m_buffer.InsertTextNoUndo(nullptr, 1, 5, "\r\nc.txt", endLine, endChar);
    ASSERT_FALSE(m_buffer.LineFlags(2) & LINE_CHANGED);
    ASSERT_FALSE(m_clipboard.m_bHasText);
    m_pView->OnCommand(ID_EDIT_PASTE);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    ASSERT_EQ(m_prompt.Beeps().size(), 1u);
    EXPECT_EQ(m_prompt.Beeps()[0], BeepKind::Warning);
    EXPECT_TRUE(m_buffer.LineFlags(2) & LINE_CHANGED);  // no reference text
    EXPECT_FALSE(m_buffer.CanUndo());
}

TEST_F(EditViewTest, TypingOverASelectionInOverwriteModeReplacesOnlyTheSelection) {
    Load({"abcdef"});
    m_pView->OnCommand(ID_EDIT_SWITCH_OVRMODE);
    Select(TextPos(1, 0), TextPos(3, 0));
    Type("X");
    EXPECT_EQ(Line(0), "aXdef");
    m_pView->OnCommand(ID_EDIT_UNDO);  // one step: the selection and the character
    EXPECT_EQ(Line(0), "abcdef");
}

TEST_F(EditViewTest, NothingIsTypedWhileAMouseButtonIsDown) {
    Load({"name"});
    m_pView->show();
    m_pView->SetCaret(TextPos(4, 0));
    const QPoint point(m_pView->MarginWidth() + 300, 5);
    QTest::mousePress(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_TRUE(QGuiApplication::mouseButtons() & Qt::LeftButton);
    Type("x");
    QTest::mouseRelease(m_pView->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    EXPECT_EQ(Line(0), "name");
    Type("x");
    EXPECT_EQ(Line(0), "namex");
}

TEST_F(EditViewTest, IndicatorsAndAnUndoStepWithoutDescription) {
    Load({"name"});
    CommandState state;
    m_pView->OnUpdateCommand(ID_EDIT_SWITCH_OVRMODE, state);
    EXPECT_FALSE(state.bChecked);
    m_pView->OnUpdateCommand(ID_INDICATOR_OVR, state);
    EXPECT_FALSE(state.bEnabled);
    m_pView->OnCommand(ID_EDIT_SWITCH_OVRMODE);
    m_pView->OnUpdateCommand(ID_EDIT_SWITCH_OVRMODE, state);
    EXPECT_TRUE(state.bChecked);
    CommandState off;
    ASSERT_TRUE(m_pView->OnUpdateCommand(37900, off));
    EXPECT_FALSE(off.bEnabled);
    m_pView->OnUpdateCommand(ID_INDICATOR_READ, state);
    EXPECT_FALSE(state.bEnabled);

    // The name-editing commands record ids that have no description.
    int endLine, endChar;
    m_buffer.InsertText(nullptr, 0, 0, "1 ", endLine, endChar, 14);
    m_pView->OnUpdateCommand(ID_EDIT_UNDO, state);
    EXPECT_EQ(state.strText, "&Undo \tCtrl+Z");
    m_pView->OnCommand(ID_EDIT_UNDO);
    m_pView->OnUpdateCommand(ID_EDIT_REDO, state);
    EXPECT_EQ(state.strText, "&Redo \tCtrl+Y");
}

TEST_F(EditViewTest, CutAndCopyGoThroughTheClipboard) {
    Load({"one.txt", "two.txt"});
    CommandState state;
    m_pView->OnUpdateCommand(ID_EDIT_CUT, state);
    EXPECT_FALSE(state.bEnabled);
    m_pView->OnUpdateCommand(ID_EDIT_PASTE, state);
    EXPECT_FALSE(state.bEnabled);
    Select(TextPos(4, 0), TextPos(3, 1));
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(m_clipboard.m_strText, "txt\ntwo");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one.txt", "two.txt"}));
    m_pView->OnUpdateCommand(ID_EDIT_PASTE, state);
    EXPECT_TRUE(state.bEnabled);
    Key(Qt::Key_Delete, Qt::ShiftModifier);  // cut
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one..txt"}));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(4, 0));
    EXPECT_TRUE(m_buffer.LineFlags(0) & LINE_CHANGED);
    Key(Qt::Key_Insert, Qt::ShiftModifier);  // paste it back
    EXPECT_EQ(Lines(), (std::vector<std::string>{"one.txt", "two.txt"}));
    EXPECT_FALSE(m_buffer.LineFlags(0) & LINE_CHANGED);
}

TEST_F(EditViewTest, WhatTheMouseOrTheKeysSelectGoesToTheDesktopsSelection) {
    Load({"one.txt", "two.txt", "three.txt"});
    QWidget* viewport = m_pView->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
    EXPECT_FALSE(m_clipboard.m_bHasSelection);  // a click selects nothing
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 0));
    QMouseEvent move(QEvent::MouseMove, CellPoint(3, 1), viewport->mapToGlobal(CellPoint(3, 1)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(3, 1));
    EXPECT_EQ(m_clipboard.m_strSelection, "ne.txt\ntwo");
    EXPECT_FALSE(m_clipboard.m_bHasText);  // the clipboard itself is the user's to fill

    struct Case {
        const char* pszWhat;
        std::function<void()> fnSelect;
        const char* pszSelected;
    };
    const Case cases[] = {
        {"double click", [&] { QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, CellPoint(1, 2)); },
         "three"},
        {"margin click", [&] { QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, MarginPoint(100, 1)); },
         "two.txt"},
        {"Ctrl and margin click",
         [&] { QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, MarginPoint(100, 1)); },
         "one.txt\ntwo.txt\nthree.txt"},
        {"Shift+End", [&] { Select(TextPos(4, 0), TextPos(4, 0)); Key(Qt::Key_End, Qt::ShiftModifier); },
         "txt"},
        {"Ctrl+A", [&] { Key(Qt::Key_A, Qt::ControlModifier); }, "one.txt\ntwo.txt\nthree.txt"},
    };
    for (const Case& c : cases) {
        m_clipboard.SetSelectionText("before");
        c.fnSelect();
        EXPECT_EQ(m_clipboard.m_strSelection, c.pszSelected) << c.pszWhat;
    }
    // Moving the caret away keeps what was selected last, as the desktop does.
    Key(Qt::Key_Right);
    EXPECT_EQ(m_clipboard.m_strSelection, "one.txt\ntwo.txt\nthree.txt");
}

TEST_F(EditViewTest, AMiddleClickPastesTheDesktopsSelectionWhereItPoints) {
    Load({"a.txt", "b.txt"});
    QWidget* viewport = m_pView->viewport();
    // Nothing on the desktop's selection: nothing happens, the caret stays.
    m_pView->SetCaret(TextPos(2, 0));
    QTest::mouseClick(viewport, Qt::MiddleButton, Qt::NoModifier, CellPoint(1, 1));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 0));

    m_clipboard.SetSelectionText("new_");
    Select(TextPos(0, 0), TextPos(1, 0));  // the selection here is not replaced
    QTest::mouseClick(viewport, Qt::MiddleButton, Qt::NoModifier, CellPoint(1, 1));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a.txt", "bnew_.txt"}));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(5, 1));
    EXPECT_FALSE(m_pView->HasSelection());
    EXPECT_TRUE(m_buffer.LineFlags(1) & LINE_CHANGED);
    EXPECT_TRUE(m_prompt.Beeps().empty());
    m_pView->OnCommand(ID_EDIT_UNDO);  // one step
    EXPECT_EQ(Line(1), "b.txt");

    // Lines in it add lines, with the paste's beep; in the margin nothing is pasted.
    m_clipboard.SetSelectionText("x\ny");
    QTest::mouseClick(viewport, Qt::MiddleButton, Qt::NoModifier, MarginPoint(100, 0));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a.txt", "b.txt"}));
    QTest::mouseClick(viewport, Qt::MiddleButton, Qt::NoModifier, CellPoint(0, 0));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"x", "ya.txt", "b.txt"}));
    ASSERT_EQ(m_prompt.Beeps().size(), 1u);
    m_pView->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(EditViewTest, UndoAndRedoMenuTexts) {
    Load({"name"});
    CommandState state;
    m_pView->OnUpdateCommand(ID_EDIT_UNDO, state);
    EXPECT_FALSE(state.bEnabled);
    EXPECT_EQ(state.strText, "&Undo\tCtrl+Z");
    m_pView->OnUpdateCommand(ID_EDIT_REDO, state);
    EXPECT_FALSE(state.bEnabled);
    EXPECT_EQ(state.strText, "&Redo\tCtrl+Z");
    m_pView->SetCaret(TextPos(4, 0));
    Type("s");
    m_pView->OnUpdateCommand(ID_EDIT_UNDO, state);
    EXPECT_TRUE(state.bEnabled);
    EXPECT_EQ(state.strText, "&Undo Typing\tCtrl+Z");
    Key(Qt::Key_Z, Qt::ControlModifier);
    m_pView->OnUpdateCommand(ID_EDIT_REDO, state);
    EXPECT_TRUE(state.bEnabled);
    EXPECT_EQ(state.strText, "&Redo Typing\tCtrl+Y");
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Line(0), "names");
    Key(Qt::Key_Backspace);
    m_pView->OnUpdateCommand(ID_EDIT_UNDO, state);
    EXPECT_EQ(state.strText, "&Undo Backspace\tCtrl+Z");
}

TEST_F(EditViewTest, NothingIsEditedInAReadOnlyBuffer) {
    Load({"name"});
    m_clipboard.SetText("x");
    m_buffer.SetReadOnly(true);
    EXPECT_FALSE(m_pView->QueryEditable());
    m_pView->SetCaret(TextPos(2, 0));
    Type("z");
    for (int id : {ID_EDIT_DELETE, ID_EDIT_DELETE_BACK, ID_EDIT_PASTE, ID_EDIT_CUT, ID_EDIT_UNTAB})
        m_pView->OnCommand(id);
    m_clipboard.SetSelectionText("y");
    QTest::mouseClick(m_pView->viewport(), Qt::MiddleButton, Qt::NoModifier, CellPoint(1, 0));
    EXPECT_EQ(Line(0), "name");
    CommandState state;
    m_pView->OnUpdateCommand(ID_INDICATOR_READ, state);
    EXPECT_TRUE(state.bEnabled);
}

TEST_F(EditViewTest, ShiftTabRemovesLeadingBlanksOfTheSelectedLines) {
    Load({"   a", "\tb", "      c", "d"});
    Select(TextPos(1, 0), TextPos(0, 3));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a", "b", "  c", "d"}));
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 0));
    EXPECT_EQ(end, TextPos(0, 3));
    m_pView->OnCommand(ID_EDIT_UNDO);  // one step
    EXPECT_EQ(Line(0), "   a");
    EXPECT_EQ(Line(2), "      c");
    // Without a multi-line selection only the caret moves to the previous tab stop.
    Select(TextPos(6, 2), TextPos(6, 2));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(4, 2));
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 2));
    Key(Qt::Key_Tab);  // no effect
    EXPECT_EQ(Line(2), "      c");
}

TEST_F(EditViewTest, Utf8CharactersAreTypedAndDeletedWhole) {
    Load({"caf", "a\xFF" "b"});
    m_pView->SetCaret(TextPos(3, 0));
    Type(QString::fromUtf8("\xC3\xA9"));
    EXPECT_EQ(Line(0), "caf\xC3\xA9");
    EXPECT_EQ(m_pView->GetCaret(), TextPos(5, 0));
    EXPECT_EQ(m_buffer.UndoRecordCount(), 1);  // one insertion for the character
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Line(0), "caf");
    Type(QString::fromUtf8("\xE2\x82\xAC"));
    Key(Qt::Key_Left);
    Key(Qt::Key_Delete);
    EXPECT_EQ(Line(0), "caf");
    // Editing around an invalid byte keeps it.
    m_pView->SetCaret(TextPos(3, 1));
    Type("c");
    EXPECT_EQ(Line(1), "a\xFF" "bc");
    m_pView->SetCaret(TextPos(2, 1));
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Line(1), "abc");
}

TEST_F(EditViewTest, RandomKeysKeepTheLinesTheCaretAndTheCharacters) {
    const std::vector<std::string> names = {"caf\xC3\xA9.txt", "  two words", "\tlead",
                                            "", "\xE2\x82\xAC" "100.pdf", "last"};
    Load(names);
    m_pView->show();
    unsigned seed = 777;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home,
                            Qt::Key_End, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Insert,
                            Qt::Key_Backtab};
    const char* const typed[] = {"a", " ", "\xC3\xB6", "\xE2\x82\xAC", ":", "Z"};
    for (int step = 0; step < 2000; ++step) {
        const unsigned what = next(14);
        if (what < 10) {
            const Qt::Key key = keys[what];
            // Shift+Delete and Shift+Insert are cut and paste, which may change the line count.
            const bool moves = what < 6;
            const bool shift = moves && next(3) == 0;
            const bool ctrl = (key == Qt::Key_Left || key == Qt::Key_Right) && next(3) == 0;
            Key(key, (shift ? Qt::ShiftModifier : Qt::NoModifier) |
                         (ctrl ? Qt::ControlModifier : Qt::NoModifier) |
                         (key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier));
        } else if (what < 12) {
            TextPos start, end;
            m_pView->GetSelection(start, end);
            if (start.y != end.y) continue;  // typing over lines joins them, as it should
            Type(QString::fromUtf8(typed[next(6)]));
        } else {
            m_pView->OnCommand(what == 12 ? ID_EDIT_UNDO : ID_EDIT_REDO);
        }
        // Typing and the delete keys never split or join lines.
        ASSERT_EQ(m_buffer.LineCount(), int(names.size())) << "step " << step;
        const TextPos caret = m_pView->GetCaret();
        ASSERT_GE(caret.y, 0);
        ASSERT_LT(caret.y, m_buffer.LineCount());
        const char* text = m_buffer.LineText(caret.y);
        const int len = m_buffer.LineLength(caret.y);
        ASSERT_LE(caret.x, len) << "step " << step;
        ASSERT_EQ(utf8::Snap(text, len, caret.x), caret.x) << "step " << step;
        for (int i = 0; i < m_buffer.LineCount(); ++i) {
            const std::string line = Line(i);
            // Whole characters only: every line is still well-formed UTF-8.
            ASSERT_TRUE(QString::fromUtf8(line.data(), qsizetype(line.size())).toUtf8() ==
                        QByteArray(line.data(), qsizetype(line.size())))
                << "step " << step << " line " << i;
            ASSERT_EQ(line.find_first_of(":"), std::string::npos);
        }
    }
    while (m_buffer.CanUndo()) m_pView->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Lines(), names);
}

TEST_F(EditViewTest, AnUnchangedNameWithBlanksStaysUnchanged) {
    Load({" lead.txt", "trail.txt "});
    m_pView->SetCaret(TextPos(1, 0));
    Type("x");
    Key(Qt::Key_Backspace);
    EXPECT_EQ(Line(0), " lead.txt");
    EXPECT_FALSE(m_buffer.LineFlags(0) & LINE_CHANGED);
    EXPECT_FALSE(m_pView->IsLineChangedForView(1));
}

TEST_F(EditViewTest, ReplaceSelectionSelectsTheInsertedText) {
    Load({"one two one"});
    EXPECT_FALSE(m_pView->ReplaceSelection("1"));
    m_pView->HighlightText(TextPos(8, 0), 3);
    EXPECT_TRUE(m_pView->ReplaceSelection("uno"));
    EXPECT_EQ(Line(0), "one two uno");
    TextPos start, end;
    m_pView->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(8, 0));
    EXPECT_EQ(end, TextPos(11, 0));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(11, 0));
    std::string description;
    m_buffer.UndoDescription(description);
    EXPECT_EQ(description, "Replace");
}

TEST_F(EditViewTest, OnlyKeysOfCommandsTheViewAnswersOverrideWindowShortcuts) {
    Load({"name"});
    auto overridden = [&](Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
        QKeyEvent event(QEvent::ShortcutOverride, key, modifiers, text);
        event.ignore();
        QApplication::sendEvent(m_pView.get(), &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(overridden(Qt::Key_C, Qt::ControlModifier, {}));
    EXPECT_TRUE(overridden(Qt::Key_Z, Qt::ControlModifier, {}));
    EXPECT_TRUE(overridden(Qt::Key_Left, Qt::NoModifier, {}));
    EXPECT_TRUE(overridden(Qt::Key_A, Qt::NoModifier, "a"));      // typing
    EXPECT_TRUE(overridden(Qt::Key_F, Qt::ControlModifier, {}));   // Find
    EXPECT_TRUE(overridden(Qt::Key_F3, Qt::NoModifier, {}));       // Find Next
    EXPECT_FALSE(overridden(Qt::Key_Backspace, Qt::ControlModifier, {}));  // no handler
    EXPECT_FALSE(overridden(Qt::Key_Q, Qt::ControlModifier, {}));  // not in the table
    // A key whose command no one here handles travels on to the parent.
    QKeyEvent unhandled(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier);
    QApplication::sendEvent(m_pView.get(), &unhandled);
    EXPECT_FALSE(unhandled.isAccepted());
}

/// A derived view adds its own key and command, as the name editor does.
class CCustomView : public CEditView {
public:
    CCustomView() { AddKeyBinding(QKeyCombination(Qt::ControlModifier, Qt::Key_K), 40000); }
    bool OnCommand(int id) override {
        if (id == 40000) {
            ++m_nCustom;
            return true;
        }
        return CEditView::OnCommand(id);
    }
    int m_nCustom = 0;
};

TEST(EditViewKeys, ADerivedViewExtendsTheKeyTable) {
    CTextBuffer buffer;
    buffer.CreateEmpty();
    CCustomView view;
    view.AttachBuffer(&buffer);
    QTest::keyClick(&view, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(view.m_nCustom, 1);
    EXPECT_EQ(view.CommandForKey(QKeyCombination(Qt::ControlModifier, Qt::Key_Z)), ID_EDIT_UNDO);
    EXPECT_EQ(view.CommandForKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab)),
              ID_EDIT_UNTAB);
    EXPECT_EQ(view.CommandForKey(QKeyCombination(Qt::AltModifier, Qt::Key_7)),
              ID_EDIT_GO_BOOKMARK0 + 7);
    // Macros send the delete commands straight to OnCommand.
    QTest::keyClicks(&view, "abc");
    view.OnCommand(ID_EDIT_DELETE_BACK);
    EXPECT_EQ(std::string(buffer.LineText(0), size_t(buffer.LineLength(0))), "ab");
}

}  // namespace
}  // namespace quillet::test
