// The name editor's commands and keystroke macros, driven by real key events and the real
// replay timer over the document's buffer.
#include "QuilletViewFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "nameview/CMacroFile.h"
#include "nameview/VirtualKey.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;

class QuilletViewTest : public test::QuilletViewFixture {
protected:
    QuilletViewTest() {
        m_View.SetClipboard(&m_Clipboard);
        m_View.SetQuickFindBox(&m_QuickFind);
        m_View.SetMacroFileDialogs(&m_Dialogs);
    }

    void Select(TextPos start, TextPos end) {
        m_View.SetAnchor(start);
        m_View.SetSelection(start, end);
        m_View.SetCaret(end);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&m_View, key, modifiers);
    }
    /// Runs the event loop until the replay timer has stopped.
    bool WaitForReplay() {
        QElapsedTimer clock;
        clock.start();
        while (m_View.IsReplayTimerActive() && clock.elapsed() < 30000) QTest::qWait(5);
        return !m_View.IsReplayTimerActive();
    }
    /// Undoes one step and tells whether anything is left to undo.
    bool UndoOnce() {
        m_View.OnCommand(ID_EDIT_UNDO);
        return m_Doc.m_TextBuffer.CanUndo();
    }
    CommandState State(int id) {
        CommandState state;
        EXPECT_TRUE(m_View.OnUpdateCommand(id, state));
        return state;
    }
};

// ---------------------------------------------------------------------------------------------
// Name-editing commands

TEST_F(QuilletViewTest, ViewShowsTheDocumentsBufferWithoutDragAndDrop) {
    Load({"a.txt", "b.txt"});
    EXPECT_EQ(m_View.Buffer(), &m_Doc.m_TextBuffer);
    EXPECT_EQ(m_View.LineCount(), 2);
    EXPECT_TRUE(m_View.IsDragDropDisabled());
    // The system's fixed font wherever it is fixed pitch (it is not always, below).
    const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    const QFont font = m_View.TextFont();
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << font.family().toStdString();
    if (QFontInfo(system).fixedPitch()) {
        EXPECT_EQ(font, system);
    }
    EXPECT_EQ(m_View.m_strScriptName, "New Script");
    EXPECT_EQ(m_View.m_strScript.rfind("/*This is a Basic-like tiny interpreter\r\n", 0), 0u);
    for (int id : {ID_SWAP_CASE, ID_LOWER_CASE, ID_UPPER_CASE, ID_CAPITALIZE, ID_ADD_NUMBER,
                   ID_FAST_FIND, ID_RECORD_MACRO, ID_PLAY_MACRO, ID_PLAY_MACRO_TOOLBAR,
                   ID_PLAY_MACRO_LOOP, ID_STOP_MACRO, ID_SAVE_MACRO, ID_LOAD_MACRO}) {
        EXPECT_TRUE(State(id).bEnabled) << id;
        EXPECT_FALSE(State(id).bChecked) << id;
    }
}

TEST(QuilletViewFont, ANameFontThatIsNotFixedPitchGivesWayToOneThatIs) {
    // "monospace" resolves to a proportional family where the user's language has letters the
    // fixed-pitch fonts lack (Hebrew, Arabic with only DejaVu): a name's cells then show gaps.
    QFont proportional(QStringLiteral("DejaVu Sans"));
    proportional.setPointSize(13);
    ASSERT_FALSE(QFontInfo(proportional).fixedPitch());
    const QFont chosen = CQuilletView::NameFont(proportional);
    EXPECT_TRUE(QFontInfo(chosen).fixedPitch()) << chosen.family().toStdString();
    EXPECT_EQ(chosen.pointSize(), 13);

    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setPointSize(11);
    EXPECT_EQ(CQuilletView::NameFont(fixed), fixed);
}

struct CaseCommandCase {
    int command;
    Qt::Key key;  ///< Ctrl + key runs the command
    const char* line;
    TextPos start, end;
    const char* expected;
};

TEST_F(QuilletViewTest, CaseCommandsChangeTheSelectionAsOneUndoStep) {
    const CaseCommandCase cases[] = {
        {ID_CAPITALIZE, Qt::Key_J, "my holiday-photo.JPG", {0, 0}, {20, 0}, "My Holiday-photo.jpg"},
        {ID_CAPITALIZE, Qt::Key_J, "a 1st try", {0, 0}, {9, 0}, "A 1St Try"},
        {ID_SWAP_CASE, Qt::Key_K, "Abc.TXT", {0, 0}, {7, 0}, "aBC.txt"},
        {ID_LOWER_CASE, Qt::Key_L, "IMG_0001.JPG", {9, 0}, {12, 0}, "IMG_0001.jpg"},
        {ID_UPPER_CASE, Qt::Key_U, "readme.md", {0, 0}, {6, 0}, "README.md"},
        {ID_UPPER_CASE, Qt::Key_U, "café.txt", {2, 0}, {5, 0}, "caFÉ.txt"},
    };
    for (const CaseCommandCase& c : cases) {
        for (bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(c.line) + (byKey ? " by key" : " by command"));
            Load({c.line, "other"});
            // Selected backwards: the caret at the start, the anchor at the end.
            m_View.SetAnchor(c.end);
            m_View.SetSelection(c.end, c.start);
            m_View.SetCaret(c.start);
            if (byKey)
                Key(c.key, Qt::ControlModifier);
            else
                m_View.OnCommand(c.command);
            EXPECT_EQ(Text(), (Lines{c.expected, "other"}));
            TextPos start, end;
            m_View.GetSelection(start, end);
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(end, c.end);
            EXPECT_EQ(m_View.GetCaret(), c.start);
            EXPECT_EQ(m_View.GetAnchor(), c.start);
            EXPECT_EQ(m_View.UndoMenuText(), "&Undo \tCtrl+Z");  // no action named
            EXPECT_FALSE(UndoOnce());
            EXPECT_EQ(Text(), (Lines{c.line, "other"}));
        }
    }
}

TEST_F(QuilletViewTest, SelectionCommandsKeepTheTextAfterANulByte) {
    const std::string name("a\0b.txt", 7);
    const std::pair<int, std::string> cases[] = {
        {ID_UPPER_CASE, std::string("A\0B.TXT", 7)},
        {ID_ADD_NUMBER, "1-" + name},
    };
    for (const auto& [command, expected] : cases) {
        SCOPED_TRACE(command);
        Load({name, "other"});
        Select({0, 0}, {7, 0});
        m_View.OnCommand(command);
        EXPECT_EQ(Text(), (Lines{expected, "other"}));
    }
}

TEST_F(QuilletViewTest, CaseCommandsOverSeveralLinesAndWithoutSelection) {
    Load({"one two", "three.TXT", "four"});
    Select({4, 0}, {5, 1});
    m_View.OnCapitalize();
    EXPECT_EQ(Text(), (Lines{"one Two", "Three.TXT", "four"}));
    EXPECT_FALSE(UndoOnce());

    m_View.SetSelection({2, 2}, {2, 2});
    m_View.OnUpperCase();  // no selection: nothing, not even an undo step
    EXPECT_EQ(Text(), (Lines{"one two", "three.TXT", "four"}));
    EXPECT_FALSE(m_Doc.m_TextBuffer.CanUndo());
}

TEST_F(QuilletViewTest, UnicodeCommandsCleanEveryLineOrTheSelectionAsOneUndoStep) {
    const std::string cafeNfd = "cafe\xCC\x81.txt", cafeNfc = "caf\xC3\xA9.txt";
    const std::string raw = "raw\xFF:name";  // no UTF-8: left as it is
    struct Case {
        int command;
        Lines expected;
        const char* status;
    };
    const Case cases[] = {
        {ID_UNICODE_NFC, {cafeNfc, "a:b?.txt", raw, "CON.log"}, "1 line changed, 1 skipped (not UTF-8)"},
        {ID_UNICODE_NFD, {cafeNfd, "a:b?.txt", raw, "CON.log"}, "0 lines changed, 1 skipped (not UTF-8)"},
        {ID_UNICODE_REMOVE_ACCENTS, {"cafe.txt", "a:b?.txt", raw, "CON.log"},
         "1 line changed, 1 skipped (not UTF-8)"},
        {ID_UNICODE_TO_ASCII, {"cafe.txt", "a:b?.txt", raw, "CON.log"},
         "1 line changed, 1 skipped (not UTF-8)"},
        {ID_UNICODE_SAFE_FOR_WINDOWS, {cafeNfd, "a_b_.txt", raw, "CON_.log"},
         "2 lines changed, 1 skipped (not UTF-8)"},
    };
    for (const Case& c : cases) {
        Load({cafeNfd, "a:b?.txt", raw, "CON.log"});
        m_View.SetSelection({0, 1}, {0, 1});  // no selection: every line
        EXPECT_TRUE(State(c.command).bEnabled);
        m_View.OnCommand(c.command);
        EXPECT_EQ(Text(), c.expected) << c.command;
        EXPECT_EQ(m_View.LastStatusMessage(), c.status) << c.command;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m_Doc.m_TextBuffer.IsLineChanged(i),
                      c.expected[size_t(i)] != m_Doc.m_aOriginalNames[size_t(i)])
                << c.command << " line " << i;
        if (Text() != m_Doc.m_aOriginalNames) {
            EXPECT_FALSE(UndoOnce()) << "one undo step";
            EXPECT_EQ(Text(), m_Doc.m_aOriginalNames);
        } else {
            EXPECT_FALSE(m_Doc.m_TextBuffer.CanUndo()) << "nothing changed, nothing to undo";
        }
    }

    // With a selection only the selected lines change.
    Load({"a:b", "c:d", "e:f"});
    Select({0, 1}, {3, 1});
    m_View.OnCommand(ID_UNICODE_SAFE_FOR_WINDOWS);
    EXPECT_EQ(Text(), (Lines{"a:b", "c_d", "e:f"}));
    // Whole lines selected down to the start of the next one: that line gains nothing.
    Load({"a:b", "c:d", "e:f"});
    Select({0, 0}, {0, 2});
    m_View.OnCommand(ID_UNICODE_SAFE_FOR_WINDOWS);
    EXPECT_EQ(Text(), (Lines{"a_b", "c_d", "e:f"}));

    // A part of a name is no name: only its characters are made safe, so a dot before the
    // extension stays and a device name is judged by the whole line.
    const struct {
        TextPos from, to;
        Lines expected;
    } parts[] = {
        {{1, 0}, {4, 0}, {"icon.txt", "name.txt", "a:b?.txt"}},   // "con"
        {{0, 1}, {5, 1}, {"icon.txt", "name.txt", "a:b?.txt"}},   // "name."
        {{1, 2}, {4, 2}, {"icon.txt", "name.txt", "a_b_.txt"}},   // ":b?"
        {{2, 0}, {5, 1}, {"icon.txt", "name.txt", "a:b?.txt"}},   // "on.txt" to "name."
    };
    for (const auto& part : parts) {
        Load({"icon.txt", "name.txt", "a:b?.txt"});
        Select(part.from, part.to);
        m_View.OnCommand(ID_UNICODE_SAFE_FOR_WINDOWS);
        EXPECT_EQ(Text(), part.expected) << part.from.x << "," << part.from.y;
    }
}

TEST_F(QuilletViewTest, UnicodeCommandsTellTheirProgressLineByLine) {
    // Transliterating every name of a large folder takes seconds: the status bar's progress
    // needs the lines counted, not only a start and an end.
    using Progress = std::vector<std::pair<size_t, size_t>>;
    const struct {
        TextPos from, to;  ///< equal: no selection, every line
        Progress expected;
    } cases[] = {
        {{0, 0}, {0, 0}, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
        {{0, 1}, {14, 2}, {{0, 2}, {1, 2}, {2, 2}}},
    };
    for (const auto& c : cases) {
        Load({"\xC3\xA9t\xC3\xA9.jpg", "na\xC3\xAFve.jpg", "\xC3\x85ngstr\xC3\xB6m.jpg", "ok.jpg"});
        Select(c.from, c.to);
        Progress progress;
        m_View.SetProgressCallback(
            [&](size_t nDone, size_t nTotal) { progress.emplace_back(nDone, nTotal); });
        m_View.OnCommand(ID_UNICODE_TO_ASCII);
        EXPECT_EQ(progress, c.expected) << c.from.y;
    }
    EXPECT_EQ(Text(), (Lines{"\xC3\xA9t\xC3\xA9.jpg", "naive.jpg", "Angstrom.jpg", "ok.jpg"}));
}

TEST_F(QuilletViewTest, UnicodeCommandsLeaveTheCaretAtItsEndOfTheNewSelection) {
    const std::string nfd = "cafe\xCC\x81.txt", nfc = "caf\xC3\xA9.txt";
    struct Case {
        int command;
        std::string line;
        bool bBackwards;  ///< the caret at the selection's start
        int nNewEnd;      ///< the end of "café" after the command
    };
    const Case cases[] = {
        {ID_UNICODE_NFC, nfd, false, 5}, {ID_UNICODE_NFC, nfd, true, 5},
        {ID_UNICODE_NFD, nfc, false, 6}, {ID_UNICODE_NFD, nfc, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + (c.bBackwards ? " backwards" : " forwards"));
        Load({c.line});
        const TextPos start(0, 0), end(int(c.line.size()) - 4, 0);  // "café", not ".txt"
        if (c.bBackwards)
            Select(end, start);
        else
            Select(start, end);
        m_View.OnCommand(c.command);
        TextPos selStart, selEnd;
        m_View.GetSelection(selStart, selEnd);
        EXPECT_EQ(selStart, start);
        EXPECT_EQ(selEnd, TextPos(c.nNewEnd, 0));
        EXPECT_EQ(m_View.GetCaret(), c.bBackwards ? selStart : selEnd);
        EXPECT_EQ(m_View.GetAnchor(), c.bBackwards ? selEnd : selStart);
    }
}

TEST_F(QuilletViewTest, AddNumberWithoutSelectionNumbersTheCaretLine) {
    Load({"x.txt", "y.txt", "z.txt"});
    m_View.SetCaret({0, 0});
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(Text(), (Lines{"1-x.txt", "y.txt", "z.txt"}));
    EXPECT_EQ(m_View.GetCaret(), TextPos(0, 0));

    m_View.SetCaret({3, 2});
    m_View.SetAnchor({3, 2});
    m_View.SetSelection({3, 2}, {3, 2});
    m_View.OnAddNumber();
    EXPECT_EQ(Text(), (Lines{"1-x.txt", "y.txt", "3-z.txt"}));
    EXPECT_EQ(m_View.GetCaret(), TextPos(3, 2));
    EXPECT_FALSE(m_View.HasSelection());
    EXPECT_TRUE(UndoOnce());
    EXPECT_EQ(Text(), (Lines{"1-x.txt", "y.txt", "z.txt"}));
    EXPECT_FALSE(UndoOnce());
}

TEST_F(QuilletViewTest, AddNumberOnASelectionNumbersByLinePosition) {
    Load({"a", "b", "c", "d", "e", "f"});
    // Lines 4 to 6 counted from 1, from column 0 to the end of the last one.
    Select({0, 3}, {1, 5});
    m_View.OnAddNumber();
    EXPECT_EQ(Text(), (Lines{"a", "b", "c", "4-d", "5-e", "6-f"}));
    TextPos start, end;
    m_View.GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 3));
    EXPECT_EQ(end, TextPos(1, 5));
    EXPECT_FALSE(UndoOnce());

    // A selection that ends at column 0 of the next line numbers that line too.
    Select({0, 1}, {0, 3});
    m_View.OnAddNumber();
    EXPECT_EQ(Text(), (Lines{"a", "2-b", "3-c", "4-d", "e", "f"}));
    EXPECT_FALSE(UndoOnce());

    // Starting inside a line, the first number goes to the selection's column.
    Load({"ab", "cd"});
    Select({1, 0}, {1, 1});
    m_View.OnAddNumber();
    EXPECT_EQ(Text(), (Lines{"a1-b", "2-cd"}));

    // A name may hold a line feed; it stays one line and one number.
    Load({"a\nb", "c"});
    Select({0, 0}, {1, 1});
    m_View.OnAddNumber();
    EXPECT_EQ(Text(), (Lines{"1-a\nb", "2-c"}));
}

TEST_F(QuilletViewTest, AddNumberNeverLeavesTheSelectionInsideACharacter) {
    Load({"café.txt"});
    Select({0, 0}, {6, 0});  // "café." : é is two bytes
    m_View.OnAddNumber();
    EXPECT_EQ(Text(), (Lines{"1-café.txt"}));
    // The old end, byte 6, now falls between the two bytes of é: it snaps back before it.
    TextPos start, end;
    m_View.GetSelection(start, end);
    EXPECT_EQ(start, TextPos(0, 0));
    EXPECT_EQ(end, TextPos(5, 0));
    QTest::keyClicks(&m_View, "X");
    EXPECT_EQ(Text(), (Lines{"Xé.txt"}));
}

/// One way of editing the names, run on the fixture's view.
struct EditPathCase {
    const char* what;
    Lines names;
    std::function<void()> edit;
};

TEST_F(QuilletViewTest, EveryEditLeavesEachMarkSayingWhetherApplyRenamesTheLine) {
    const Lines names = {" lead.txt", "two.txt", "  three.txt", "four.txt"};
    const EditPathCase cases[] = {
        {"typing", names, [this] {
             m_View.SetCaret({0, 1});
             QTest::keyClicks(&m_View, "x");
         }},
        {"typing back the name", {"ab.txt"}, [this] {
             m_View.SetCaret({1, 0});
             Key(Qt::Key_Backspace);
             QTest::keyClicks(&m_View, "b");
         }},
        {"Delete", names, [this] {
             m_View.SetCaret({0, 0});
             Key(Qt::Key_Delete);
         }},
        {"Backspace", names, [this] {
             m_View.SetCaret({2, 2});
             Key(Qt::Key_Backspace);
         }},
        {"Tab", names, [this] { Key(Qt::Key_Tab); }},
        {"Shift+Tab over several lines", names, [this] {
             Select({0, 0}, {3, 2});
             Key(Qt::Key_Backtab, Qt::ShiftModifier);
         }},
        {"Shift+Tab, then undo", names, [this] {
             Select({0, 0}, {3, 2});
             Key(Qt::Key_Backtab, Qt::ShiftModifier);
             m_View.OnCommand(ID_EDIT_UNDO);
         }},
        {"paste", names, [this] {
             m_Clipboard.SetText("new_");
             m_View.SetCaret({0, 3});
             Key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"cut across lines and paste a line break back", names, [this] {
             Select({3, 1}, {3, 2});
             Key(Qt::Key_X, Qt::ControlModifier);
             m_Clipboard.SetText("\n");
             Key(Qt::Key_V, Qt::ControlModifier);
         }},
        {"replace", names, [this] {
             Select({0, 1}, {3, 1});
             m_View.ReplaceSelection("2");
         }},
        {"case command", names, [this] {
             Select({0, 3}, {4, 3});
             Key(Qt::Key_U, Qt::ControlModifier);
         }},
        {"Add Number", names, [this] {
             Select({0, 1}, {0, 3});
             Key(Qt::Key_N, Qt::ControlModifier);
         }},
        {"revert zone", names, [this] {
             m_View.SetCaret({0, 1});
             QTest::keyClicks(&m_View, "x");
             const int y = m_View.LineHeight() * 3 / 2;
             QTest::mouseClick(m_View.viewport(), Qt::LeftButton, Qt::NoModifier,
                               QPoint(m_View.MarginWidth() - 5, y));
         }},
        {"script result", names, [this] {
             m_View.SetScriptDialogRunner([](ScriptDialogExchange& exchange) {
                 exchange.strResult = "lead.txt\r\ntwo.txt\r\nthree.txt\r\nFOUR.txt";
                 return true;
             });
             m_View.OnScriptDialog();
         }},
        {"macro replay", names, [this] {
             m_View.SetCaret({0, 0});
             m_View.OnCommand(ID_RECORD_MACRO);
             Key(Qt::Key_Delete);
             Key(Qt::Key_Down);
             m_View.OnCommand(ID_RECORD_MACRO);
             m_View.OnCommand(ID_PLAY_MACRO_LOOP);
             ASSERT_TRUE(WaitForReplay());
         }},
    };
    for (const EditPathCase& c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.names);
        c.edit();
        const CTextBuffer& buffer = m_Doc.m_TextBuffer;
        ASSERT_EQ(size_t(buffer.LineCount()), c.names.size()) << Text()[0];
        for (int i = 0; i < buffer.LineCount(); ++i) {
            std::string_view newName;
            const bool renames = m_Doc.NewNameForLine(size_t(i), newName);
            EXPECT_EQ((buffer.LineFlags(i) & LINE_CHANGED) != 0, renames)
                << i << ": \"" << Text()[size_t(i)] << "\" was \"" << c.names[size_t(i)] << "\"";
        }
    }
}

TEST_F(QuilletViewTest, FastFindTakesTheWordAtTheCaretOrAOneLineSelection) {
    Load({"alpha.txt", "beta alpha.jpg", "gamma"});
    m_View.SetCaret({2, 0});
    m_View.SetAnchor({2, 0});
    Key(Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(m_QuickFind.Entries(), Lines{"alpha"});
    EXPECT_EQ(m_QuickFind.EditText(), "alpha");
    EXPECT_TRUE(m_View.HasLastSearch());
    EXPECT_EQ(m_View.LastSearchText(), "alpha");
    // Find Next is the find commands' business; where the view has it, the next
    // occurrence after the caret is selected.
    CommandState findNext;
    if (m_View.OnUpdateCommand(ID_EDIT_REPEAT, findNext)) {
        TextPos start, end;
        m_View.GetSelection(start, end);
        EXPECT_EQ(start, TextPos(5, 1));
        EXPECT_EQ(end, TextPos(10, 1));
    }

    Select({0, 1}, {4, 1});
    m_View.OnFastFind();
    EXPECT_EQ(m_QuickFind.Entries(), (Lines{"beta", "alpha"}));
    EXPECT_EQ(m_View.LastSearchText(), "beta");
}

TEST_F(QuilletViewTest, FastFindDoesNothingOnTwoLinesOrOffAWord) {
    Load({"alpha.txt", "beta alpha.jpg"});
    Select({2, 0}, {3, 1});
    m_View.OnFastFind();
    EXPECT_TRUE(m_QuickFind.Entries().empty());
    EXPECT_FALSE(m_View.HasLastSearch());
    TextPos start, end;
    m_View.GetSelection(start, end);
    EXPECT_EQ(start, TextPos(2, 0));
    EXPECT_EQ(end, TextPos(3, 1));

    Load({"a .. b"});
    m_View.SetCaret({3, 0});
    m_View.OnFastFind();
    EXPECT_TRUE(m_QuickFind.Entries().empty());
    EXPECT_FALSE(m_View.HasLastSearch());
}

// ---------------------------------------------------------------------------------------------
// Keystroke macros

TEST_F(QuilletViewTest, MacroThatEditsOneNameAndGoesDownRunsOverEveryName) {
    const Lines names = {"IMG_0001.JPG", "Beach.PNG",   "x.TXT",   "Notes 2024.DOC", "a.B52",
                         "photo.Jpg",    "IMG_0002.JPG", "song.MP3", "clip.MOV",      "last.GIF"};
    Load(names);
    m_View.OnCommand(ID_RECORD_MACRO);
    EXPECT_TRUE(State(ID_RECORD_MACRO).bChecked);
    Key(Qt::Key_Home);
    QTest::keyClicks(&m_View, "new_");
    Key(Qt::Key_End);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_L, Qt::ControlModifier);
    Key(Qt::Key_Down);
    m_View.OnCommand(ID_RECORD_MACRO);
    EXPECT_FALSE(State(ID_RECORD_MACRO).bChecked);
    EXPECT_EQ(Text()[0], "new_IMG_0001.jpg");
    EXPECT_EQ(m_View.GetCaret().y, 1);
    // Home 2, "new_" 4 x 3 (down, character, up), End 2, Shift+Left 3 x 4 (Shift and Left
    // each down and up), Ctrl+L 5 (with the control character), Down 2
    EXPECT_EQ(m_View.Macro().Events().size(), 2 + 4 * 3 + 2 + 3 * 4 + 5 + 2u);

    Load(names);  // the same names again, and Play in Loop from wherever the caret is
    m_View.SetCaret({4, 3});
    m_View.OnCommand(ID_PLAY_MACRO_LOOP);
    EXPECT_TRUE(State(ID_PLAY_MACRO_LOOP).bChecked);
    EXPECT_FALSE(State(ID_PLAY_MACRO).bChecked);
    EXPECT_EQ(m_View.Macro().LoopLimit(), 10);
    ASSERT_TRUE(WaitForReplay());
    Lines expected;
    for (const std::string& name : names) {
        std::string edited = "new_" + name;
        // Not std::tolower: it follows the user's language, and Turkish leaves "I" as it is.
        for (size_t i = edited.size() - 3; i < edited.size(); ++i)
            if (edited[i] >= 'A' && edited[i] <= 'Z') edited[i] = char(edited[i] - 'A' + 'a');
        expected.push_back(edited);
    }
    EXPECT_EQ(Text(), expected);
    EXPECT_EQ(m_View.Macro().State(), MACRO_IDLE);
    EXPECT_EQ(m_Prompt.Beeps(), std::vector<BeepKind>{BeepKind::Default});
    EXPECT_FALSE(State(ID_PLAY_MACRO_LOOP).bChecked);
}

TEST_F(QuilletViewTest, AReplayEndsScrolledBackToTheLeftEdge) {
    Load({std::string(300, 'a') + ".txt", "b.txt", "c.txt"});
    m_View.show();
    m_View.SetCaret({0, 0});
    m_View.OnCommand(ID_RECORD_MACRO);
    Key(Qt::Key_End);
    QTest::keyClicks(&m_View, "_x");
    Key(Qt::Key_Down);
    m_View.OnCommand(ID_RECORD_MACRO);
    m_View.OnCommand(ID_PLAY_MACRO_LOOP);
    ASSERT_TRUE(WaitForReplay());
    EXPECT_EQ(Text()[2], "c.txt_x");
    EXPECT_EQ(m_View.FirstVisibleColumn(), 0);
}

/// Counts the timer events an object receives.
class CTimerEventCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Timer) ++m_nTicks;
        return false;
    }
    int m_nTicks = 0;
};

TEST_F(QuilletViewTest, PlayInLoopTakesManyStepsPerTickWithTheSameTextAndUndoSteps) {
    Lines names;
    for (int i = 0; i < 200; ++i) names.push_back("name" + std::to_string(i) + ".txt");
    Load(names);
    m_View.OnCommand(ID_RECORD_MACRO);
    Key(Qt::Key_Home);
    QTest::keyClicks(&m_View, "x");
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Down);
    m_View.OnCommand(ID_RECORD_MACRO);
    ASSERT_EQ(m_View.Macro().Events().size(), 12u);  // Backspace types a control character
    auto undoSteps = [this] {
        std::vector<std::string> steps;
        const CTextBuffer& buffer = m_Doc.m_TextBuffer;
        for (int i = 0; i < buffer.UndoRecordCount(); ++i) {
            const CTextBuffer::UndoRecord& r = buffer.UndoRecordAt(i);
            steps.push_back(std::to_string(r.nFlags) + " " + std::to_string(r.nAction) + " " +
                            std::to_string(r.ptStart.y) + ":" + std::to_string(r.ptStart.x) +
                            " " + r.strText);
        }
        return steps;
    };

    // One step at a time, as each tick of the timer used to replay one event.
    Load(names);
    m_View.OnPlayMacroLoop();
    int nSteps = 0;
    while (m_View.IsReplayTimerActive()) {
        m_View.OnReplayTimer();
        ++nSteps;
    }
    const Lines stepwise = Text();
    const std::vector<std::string> stepwiseUndo = undoSteps();
    EXPECT_EQ(stepwise.front(), "xname0.tx");

    // By the timer: the same text and undo steps, many steps to a tick, and the passes told.
    Load(names);
    std::vector<std::pair<size_t, size_t>> progress;
    m_View.SetProgressCallback([&](size_t nDone, size_t nTotal) { progress.emplace_back(nDone, nTotal); });
    CTimerEventCounter ticks;
    m_View.installEventFilter(&ticks);
    m_View.OnPlayMacroLoop();
    ASSERT_TRUE(WaitForReplay());
    EXPECT_EQ(Text(), stepwise);
    EXPECT_EQ(undoSteps(), stepwiseUndo);
    EXPECT_LE(ticks.m_nTicks, nSteps / 2);  // one step a tick would make them as many
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(progress.front(), std::make_pair(size_t(0), size_t(200)));
    EXPECT_EQ(progress.back(), std::make_pair(size_t(200), size_t(200)));
    for (size_t i = 1; i + 1 < progress.size(); ++i)
        EXPECT_TRUE(progress[i].first > progress[i - 1].first && progress[i].first < 200);

    // A Stop ends the progress too.
    progress.clear();
    Load(names);
    m_View.OnPlayMacroLoop();
    m_View.OnReplayTimer();
    m_View.OnCommand(ID_STOP_MACRO);
    ASSERT_TRUE(WaitForReplay());
    EXPECT_EQ(progress, (std::vector<std::pair<size_t, size_t>>{{0, 200}, {200, 200}}));
}

TEST_F(QuilletViewTest, EveryRecordedCharacterIsTypedOnReplayButEnter) {
    Load({"a", "b"});
    Key(Qt::Key_End);
    m_View.OnRecordMacro();
    QTest::keyClicks(&m_View, ".jpg");
    for (char c : std::string("#$%&'(")) QTest::keyClick(&m_View, c, Qt::ShiftModifier);
    Key(Qt::Key_Return);
    m_View.OnRecordMacro();
    EXPECT_EQ(Text(), (Lines{"a.jpg#$%&'(", "b"}));

    Key(Qt::Key_Down);
    Key(Qt::Key_End);
    m_View.OnCommand(ID_PLAY_MACRO_TOOLBAR);
    EXPECT_TRUE(State(ID_PLAY_MACRO).bChecked);
    EXPECT_TRUE(State(ID_PLAY_MACRO_TOOLBAR).bChecked);
    ASSERT_TRUE(WaitForReplay());
    EXPECT_EQ(Text(), (Lines{"a.jpg#$%&'(", "b.jpg#$%&'("}));
    EXPECT_EQ(m_View.GetCaret(), TextPos(11, 1));
    EXPECT_EQ(m_Prompt.Beeps().size(), 1u);
}

TEST_F(QuilletViewTest, AReplayTypesItsCharactersWhileAMouseButtonIsHeld) {
    Lines names;
    for (int i = 0; i < 100; ++i) names.push_back("n" + std::to_string(i));
    Load(names);
    m_View.show();
    m_View.OnRecordMacro();
    Key(Qt::Key_End);
    QTest::keyClicks(&m_View, ".jpg");
    Key(Qt::Key_Down);
    m_View.OnRecordMacro();

    // The user holds the scroll bar to watch the loop go by: live typing would be ignored
    // now, but the recorded characters are still what the macro types.
    QScrollBar* bar = m_View.verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QPoint middle = bar->rect().center();
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, middle);
    ASSERT_TRUE(QGuiApplication::mouseButtons() & Qt::LeftButton);
    m_View.OnPlayMacroLoop();
    while (m_View.IsReplayTimerActive()) m_View.OnReplayTimer();
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, middle);
    Lines expected;
    for (const std::string& name : names) expected.push_back(name + ".jpg");
    expected[0] += ".jpg";  // the recording's own pass, and the loop's first
    EXPECT_EQ(Text(), expected);
}

TEST_F(QuilletViewTest, InputMethodTextIsRecordedAsCharacters) {
    Load({"", ""});
    m_View.OnRecordMacro();
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("ü日"));
    QCoreApplication::sendEvent(&m_View, &commit);
    m_View.OnRecordMacro();
    EXPECT_EQ(m_View.Macro().Events(),
              (std::vector<MacroEvent>{{WM_CHAR, 0xFC, 1, 0, 0}, {WM_CHAR, 0x65E5, 1, 0, 0}}));
    m_View.SetCaret({0, 1});
    m_View.OnPlayMacro();
    ASSERT_TRUE(WaitForReplay());
    EXPECT_EQ(Text(), (Lines{"ü日", "ü日"}));
}

TEST_F(QuilletViewTest, ClipboardAndNameCommandKeysReplayAsCommands) {
    Load({"Ab", "Cd", "Ef"});
    m_View.OnRecordMacro();
    Key(Qt::Key_Home);
    Key(Qt::Key_End, Qt::ShiftModifier);
    Key(Qt::Key_C, Qt::ControlModifier);  // copy "Ab"
    Key(Qt::Key_K, Qt::ControlModifier);  // swap case: "aB", still selected
    Key(Qt::Key_End);
    Key(Qt::Key_V, Qt::ControlModifier);  // paste the copy at the end
    Key(Qt::Key_Home);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    Key(Qt::Key_X, Qt::ControlModifier);  // cut the first character
    Key(Qt::Key_Down);
    m_View.OnRecordMacro();
    EXPECT_EQ(Text(), (Lines{"BAb", "Cd", "Ef"}));

    m_View.OnPlayMacro();
    ASSERT_TRUE(WaitForReplay());
    EXPECT_EQ(Text(), (Lines{"BAb", "DCd", "Ef"}));
    EXPECT_EQ(m_Clipboard.m_strText, "c");
    EXPECT_EQ(m_View.GetCaret().y, 2);
}

TEST_F(QuilletViewTest, NumberAndCaseKeysReplayOnEveryLine) {
    const Lines names = {"one.txt", "two words.txt", "three.TXT"};
    Load(names);
    m_View.OnRecordMacro();
    Key(Qt::Key_Home);
    Key(Qt::Key_N, Qt::ControlModifier);  // Add Number on the caret's line
    Key(Qt::Key_End, Qt::ShiftModifier);
    Key(Qt::Key_J, Qt::ControlModifier);  // Capitalize the line
    Key(Qt::Key_End);
    for (int i = 0; i < 3; ++i) Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_U, Qt::ControlModifier);  // Upper Case of the extension
    Key(Qt::Key_Down);
    m_View.OnRecordMacro();
    EXPECT_EQ(Text(), (Lines{"1-One.TXT", "two words.txt", "three.TXT"}));

    Load(names);
    m_View.OnPlayMacroLoop();
    ASSERT_TRUE(WaitForReplay());
    EXPECT_EQ(Text(), (Lines{"1-One.TXT", "2-Two Words.TXT", "3-Three.TXT"}));
}

TEST_F(QuilletViewTest, DeleteBackspaceAndWordMovesReplay) {
    Load({"one two three", "four five six"});
    m_View.OnRecordMacro();
    Key(Qt::Key_Home);
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_Delete);
    Key(Qt::Key_End);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Down);
    m_View.OnRecordMacro();
    EXPECT_EQ(Text(), (Lines{"one wo thre", "four five six"}));
    m_View.SetCaret({0, 1});
    m_View.OnPlayMacro();
    ASSERT_TRUE(WaitForReplay());
    // Ctrl+Home went to the text start before Down on the second line too.
    EXPECT_EQ(Text(), (Lines{"one wo thre", "four ive si"}));
    EXPECT_EQ(m_View.GetCaret(), TextPos(0, 1));
}

TEST_F(QuilletViewTest, ControlCharactersOfRecordedKeysAreNeverTyped) {
    // Ctrl+Backspace records the character 127 after its key-down, Ctrl+Q the code 17;
    // typing refuses them live, so the replay must not put them into a name either.
    Load({"ab", "cd"});
    Key(Qt::Key_End);
    m_View.OnRecordMacro();
    Key(Qt::Key_Backspace, Qt::ControlModifier);
    Key(Qt::Key_Q, Qt::ControlModifier);
    Key(Qt::Key_Down);
    m_View.OnRecordMacro();
    ASSERT_EQ(m_View.GetCaret().y, 1);
    const std::string first = Text()[0];
    m_View.SetCaret({2, 1});
    m_View.OnPlayMacro();
    ASSERT_TRUE(WaitForReplay());
    // The Backspace key-down replays as deleting one character, as the table says.
    EXPECT_EQ(Text(), (Lines{first, "c"}));
}

TEST_F(QuilletViewTest, StopDuringReplayLetsTheNextTickReplayOneEvent) {
    Load({"", ""});
    m_View.OnRecordMacro();
    QTest::keyClicks(&m_View, "abc");  // down, character, up for each letter
    m_View.OnRecordMacro();
    ASSERT_EQ(m_View.Macro().Events().size(), 9u);
    m_View.SetCaret({0, 1});
    m_View.OnPlayMacro();
    m_View.OnReplayTimer();  // key-down a: no effect
    m_View.OnCommand(ID_STOP_MACRO);
    EXPECT_EQ(m_View.Macro().State(), MACRO_IDLE);
    EXPECT_TRUE(m_View.IsReplayTimerActive());
    m_View.OnReplayTimer();  // the character a, then the timer stops
    EXPECT_FALSE(m_View.IsReplayTimerActive());
    EXPECT_EQ(Text(), (Lines{"abc", "a"}));
    EXPECT_TRUE(m_Prompt.Beeps().empty());
}

TEST_F(QuilletViewTest, RecordDuringReplayEndsItWithABeepAndRecordsNothing) {
    Load({"", ""});
    m_View.OnRecordMacro();
    QTest::keyClicks(&m_View, "ab");
    m_View.OnRecordMacro();
    m_View.SetCaret({0, 1});
    m_View.OnPlayMacroLoop();
    m_View.OnReplayTimer();
    m_View.OnReplayTimer();
    m_View.OnCommand(ID_RECORD_MACRO);
    EXPECT_TRUE(m_View.Macro().Events().empty());
    m_View.OnReplayTimer();
    EXPECT_FALSE(m_View.IsReplayTimerActive());
    EXPECT_EQ(m_View.Macro().State(), MACRO_IDLE);
    EXPECT_EQ(m_Prompt.Beeps(), std::vector<BeepKind>{BeepKind::Default});
    QTest::keyClicks(&m_View, "z");
    EXPECT_TRUE(m_View.Macro().Events().empty());
    EXPECT_EQ(Text(), (Lines{"azab", ""}));  // the loop began at the text start
}

TEST_F(QuilletViewTest, PlayWithoutEventsOnlyBeeps) {
    Load({"a"});
    m_View.OnPlayMacro();
    m_View.OnPlayMacroLoop();
    EXPECT_FALSE(m_View.IsReplayTimerActive());
    EXPECT_EQ(m_Prompt.Beeps(), (std::vector<BeepKind>{BeepKind::Default, BeepKind::Default}));
    EXPECT_TRUE(m_Prompt.Messages().empty());
    EXPECT_EQ(Text(), Lines{"a"});
}

TEST_F(QuilletViewTest, SavedMacroOfThreeEventsIsSeventySixBytesAndLoadsBack) {
    Load({"n"});
    m_View.OnSaveMacro();
    ASSERT_EQ(m_Prompt.Texts(), Lines{"No Macro Recorded"});
    EXPECT_EQ(m_Prompt.Messages()[0].strCaption, "Quillet");
    EXPECT_EQ(m_Dialogs.m_nSaveAsked, 0);
    m_Prompt.ClearRecord();

    m_View.OnRecordMacro();
    QTest::keyClick(&m_View, Qt::Key_Q);
    m_View.OnRecordMacro();
    const std::vector<MacroEvent> recorded = m_View.Macro().Events();
    ASSERT_EQ(recorded, (std::vector<MacroEvent>{{WM_KEYDOWN, 'Q', 0x00100001, 0, 0},
                                                  {WM_CHAR, 'q', 0x00100001, 0, 0},
                                                  {WM_KEYUP, 'Q', 0xC0100001, 0, 0}}));
    m_Dialogs.m_strPath = m_Folder / "q.mkr";
    m_View.OnSaveMacro();
    EXPECT_TRUE(m_Prompt.Messages().empty());
    EXPECT_EQ(m_Folder.ReadFile("q.mkr").size(), 76u);

    m_View.OnRecordMacro();  // a new recording empties the events
    m_View.OnRecordMacro();
    ASSERT_TRUE(m_View.Macro().Events().empty());
    m_View.OnLoadMacro();
    EXPECT_EQ(m_View.Macro().Events(), recorded);
    EXPECT_TRUE(m_Prompt.Messages().empty());

    m_Dialogs.m_strPath.clear();  // cancelled dialogs change nothing
    m_View.OnSaveMacro();
    m_View.OnLoadMacro();
    EXPECT_EQ(m_View.Macro().Events(), recorded);
    EXPECT_TRUE(m_Prompt.Messages().empty());
}

TEST_F(QuilletViewTest, FileErrorsAreShownWithTheirCaptionsAndKeepTheEvents) {
    Load({"n"});
    m_View.OnRecordMacro();
    QTest::keyClick(&m_View, Qt::Key_Q);
    m_View.OnRecordMacro();
    const std::vector<MacroEvent> recorded = m_View.Macro().Events();

    m_Dialogs.m_strPath = m_Folder / "missing/q.mkr";
    m_View.OnSaveMacro();
    m_View.OnLoadMacro();
    ASSERT_EQ(m_Prompt.Messages().size(), 2u);
    for (const CScriptedPrompt::Message& message : m_Prompt.Messages()) {
        EXPECT_EQ(message.strText, m_Dialogs.m_strPath + ": No such file or directory");
        EXPECT_EQ(message.strCaption, "Unable to open file");
    }
    EXPECT_EQ(m_View.Macro().Events(), recorded);
    m_Prompt.ClearRecord();

    if (QFile::exists("/dev/full")) {
        m_Dialogs.m_strPath = "/dev/full";
        m_View.OnSaveMacro();
        ASSERT_EQ(m_Prompt.Messages().size(), 1u);
        EXPECT_EQ(m_Prompt.Messages()[0].strText, "/dev/full: No space left on device");
        EXPECT_EQ(m_Prompt.Messages()[0].strCaption, "Error saving file");
        EXPECT_EQ(m_View.Macro().Events(), recorded);
    }
}

TEST_F(QuilletViewTest, ShortAndOverAnnouncingFilesKeepWhatTheyHold) {
    Load({"", ""});
    const MacroEvent x = {WM_CHAR, 'x', 0x002D0001, 0, 0};
    const MacroEvent y = {WM_CHAR, 'y', 0x00150001, 0, 0};
    std::string cut = CMacroFile::Encode({x, y, x});
    cut.resize(cut.size() - 5);
    m_Folder.WriteFile("cut.mkr", cut);
    std::string huge = CMacroFile::Encode({y});
    huge[0] = huge[1] = huge[2] = huge[3] = char(0xFF);
    m_Folder.WriteFile("huge.mkr", huge);

    m_Dialogs.m_strPath = m_Folder / "cut.mkr";
    m_View.OnLoadMacro();
    EXPECT_EQ(m_View.Macro().Events(), (std::vector<MacroEvent>{x, y}));
    ASSERT_EQ(m_Prompt.Messages().size(), 1u);
    EXPECT_EQ(m_Prompt.Messages()[0].strText,
              m_Dialogs.m_strPath +
                  ": the file is cut short; it announces 3 macro events and holds 2.");
    EXPECT_EQ(m_Prompt.Messages()[0].strCaption, "Quillet");

    m_Dialogs.m_strPath = m_Folder / "huge.mkr";
    m_View.OnLoadMacro();
    EXPECT_EQ(m_View.Macro().Events(), std::vector<MacroEvent>{y});
    ASSERT_EQ(m_Prompt.Messages().size(), 2u);
    EXPECT_EQ(m_Prompt.Messages()[1].strText,
              m_Dialogs.m_strPath +
                  ": the file is cut short; it announces 4294967295 macro events and holds 1.");

    // What was read plays.
    m_View.OnPlayMacro();
    ASSERT_TRUE(WaitForReplay());
    EXPECT_EQ(Text(), (Lines{"y", ""}));
}

TEST_F(QuilletViewTest, AFolderReadDuringAReplayEndsIt) {
    // Reload (Cancel Changes), or another folder picked in the tree, while Play in Loop runs:
    // the loop counted the old folder's names and must not go on over the new ones.
    Load({"a", "b", "c", "d"});
    m_View.OnRecordMacro();
    QTest::keyClicks(&m_View, "x");
    Key(Qt::Key_Down);
    m_View.OnRecordMacro();
    for (auto start : {&CQuilletView::OnPlayMacroLoop, &CQuilletView::OnPlayMacro}) {
        Load({"a", "b", "c", "d"});
        (m_View.*start)();
        ASSERT_TRUE(m_View.IsReplayTimerActive());
        Load({"one", "two"});
        EXPECT_FALSE(m_View.IsReplayTimerActive());
        EXPECT_EQ(m_View.Macro().State(), MACRO_IDLE);
        QTest::qWait(50);
        EXPECT_EQ(Text(), (Lines{"one", "two"}));
    }
    EXPECT_TRUE(m_Prompt.Beeps().empty());
}

TEST_F(QuilletViewTest, LoadingDuringAReplayEndsIt) {
    Load({"", ""});
    m_View.OnRecordMacro();
    QTest::keyClicks(&m_View, "abc");
    m_View.OnRecordMacro();
    m_Folder.WriteFile("z.mkr", CMacroFile::Encode({{WM_CHAR, 'z', 1, 0, 0}}));
    m_View.SetCaret({0, 1});
    m_View.OnPlayMacro();
    m_Dialogs.m_strPath = m_Folder / "z.mkr";
    m_View.OnLoadMacro();
    EXPECT_FALSE(m_View.IsReplayTimerActive());
    EXPECT_EQ(m_View.Macro().State(), MACRO_IDLE);
    QTest::qWait(50);
    EXPECT_EQ(Text(), (Lines{"abc", ""}));
}

}  // namespace
}  // namespace quillet
