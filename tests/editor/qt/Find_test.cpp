// Find Next and Find Previous on the view's last search, and the Find and Replace dialogs
// driven as the user would: presets, buttons, messages, undo steps and the settings.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include "editor/CTextSearch.h"
#include "editor/qt/CFindDialog.h"
#include "editor/qt/CReplaceDialog.h"
#include "EditorViewFixture.h"
#include "platform/CMemorySettings.h"
#include "platform/qt/CLatinKeys.h"
#include "support/LayoutKeys.h"

namespace quillet::test {
namespace {

using Strings = std::vector<std::string>;

// The settings file holds these names: spelled out here, so that a changed name fails.
const char* const FIND = "Editor/Find";
const char* const REPLACE = "Editor/Replace";

class FindTest : public EditorViewFixture {
protected:
    void SetUp() override {
        EditorViewFixture::SetUp();
        m_pView->SetSettings(&m_settings);
    }

    /// Sends command, which opens a modal dialog of type D, and lets drive work the dialog
    /// while it is open; drive must close it. False when no such dialog came up.
    template <class D>
    bool WithDialog(int command, const std::function<void(D&)>& drive) {
        bool driven = false;
        QTimer timer;  // gone with this call, so it never fires into a later test
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* dialog = qobject_cast<D*>(modal);
            if (dialog == nullptr) {
                ADD_FAILURE() << "the expected dialog is not open";
                if (auto* other = qobject_cast<QDialog*>(modal)) other->reject();
                return;
            }
            drive(*dialog);
            driven = true;
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                dialog->done(QDialog::Rejected);
            }
        });
        timer.start(0);
        m_pView->OnCommand(command);
        return driven;
    }

    static void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    static void SetText(QLineEdit* edit, const QString& text) {
        edit->selectAll();
        QTest::keyClicks(edit, text);
        ASSERT_EQ(edit->text(), text);
    }

    void ExpectSelection(TextPos start, TextPos end) {
        TextPos s, e;
        m_pView->GetSelection(s, e);
        EXPECT_EQ(s, start);
        EXPECT_EQ(e, end);
    }
    bool Enabled(int command) {
        CommandState state;
        EXPECT_TRUE(m_pView->OnUpdateCommand(command, state)) << command;
        return state.bEnabled;
    }

    CMemorySettings m_settings;
};

const Strings SAMPLE = {"ab x", "ab ab", "", "end ab"};

// ---------------------------------------------------------------------------------------------
// Find Next and Find Previous

TEST_F(FindTest, F3WalksThroughTheMatchesAndWrapsToTheFirst) {
    Load(SAMPLE);
    m_pView->SetLastSearchText("AB");  // flags 0: any case
    m_pView->SetCaret({1, 0});
    const TextPos expected[] = {{0, 1}, {3, 1}, {4, 3}, {0, 0}, {0, 1}};
    for (const TextPos& start : expected) {
        Key(Qt::Key_F3);
        ExpectSelection(start, {start.x + 2, start.y});
        EXPECT_EQ(m_pView->GetCaret(), TextPos(start.x + 2, start.y));
        EXPECT_EQ(m_pView->GetAnchor(), m_pView->GetCaret());
    }
    EXPECT_TRUE(m_prompt.Messages().empty());
}

TEST_F(FindTest, FindNextWithoutAMatchSaysSoAndLeavesTheSelection) {
    Load(SAMPLE);
    Select({0, 1}, {2, 1});
    m_pView->SetLastSearch("zz", SEARCH_MATCH_CASE);
    m_pView->FindNext();
    ASSERT_EQ(m_prompt.Messages().size(), 1u);
    EXPECT_EQ(m_prompt.Messages()[0].strText, "Cannot find string\"zz\"");
    EXPECT_EQ(m_prompt.Messages()[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(m_prompt.Messages()[0].strCaption, "Quillet");
    ExpectSelection({0, 1}, {2, 1});
    EXPECT_EQ(m_pView->GetCaret(), TextPos(2, 1));
    // Find Previous fails the same way and gives the flags back unchanged.
    m_pView->FindPrevious();
    EXPECT_EQ(m_prompt.Texts(),
              (Strings{"Cannot find string\"zz\"", "Cannot find string\"zz\""}));
    EXPECT_EQ(m_pView->LastSearchFlags(), SEARCH_MATCH_CASE);
    ExpectSelection({0, 1}, {2, 1});
}

TEST_F(FindTest, ShiftF3SearchesUpwardAndKeepsTheFlags) {
    Strings lines(10, "line");
    lines[2] = "ab ab";
    lines[7] = "xab";
    Load(lines);
    m_pView->SetLastSearch("ab", SEARCH_WHOLE_WORD);
    m_pView->SetCaret({0, 5});
    Key(Qt::Key_F3, Qt::ShiftModifier);
    ExpectSelection({0, 2}, {2, 2});
    EXPECT_EQ(m_pView->LastSearchFlags(), SEARCH_WHOLE_WORD);
    // From the caret after that match, the rest of its line comes first, then upward with
    // wrap: line 7's "xab" is no whole word, so line 2's first match again.
    Key(Qt::Key_F3, Qt::ShiftModifier);
    ExpectSelection({3, 2}, {5, 2});
    Key(Qt::Key_F3, Qt::ShiftModifier);
    ExpectSelection({0, 2}, {2, 2});
    EXPECT_TRUE(m_prompt.Messages().empty());
}

TEST_F(FindTest, FindNextAndPreviousNeedALastSearchThatAResetClears) {
    Load(SAMPLE);
    EXPECT_TRUE(Enabled(ID_EDIT_FIND));
    EXPECT_TRUE(Enabled(ID_EDIT_REPLACE));
    EXPECT_FALSE(Enabled(ID_EDIT_REPEAT));
    EXPECT_FALSE(Enabled(ID_EDIT_FIND_PREVIOUS));
    m_pView->FindNext();  // nothing to look for: no message, no move
    EXPECT_TRUE(m_prompt.Messages().empty());
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 0));

    m_pView->SetLastSearchText("end");
    EXPECT_TRUE(Enabled(ID_EDIT_REPEAT));
    EXPECT_TRUE(Enabled(ID_EDIT_FIND_PREVIOUS));
    m_pView->OnCommand(ID_EDIT_REPEAT);
    ExpectSelection({0, 3}, {3, 3});

    m_buffer.Clear();  // a folder read anew resets the view
    m_buffer.LoadFromMemory("end", 3, LINEBREAK_DOS);
    EXPECT_FALSE(m_pView->HasLastSearch());
    EXPECT_FALSE(Enabled(ID_EDIT_REPEAT));
    EXPECT_FALSE(Enabled(ID_EDIT_FIND_PREVIOUS));
}

TEST_F(FindTest, AResetKeepsTheSearchOptionsForTheNextText) {
    // The quick find after another folder was read searches with the options as last set.
    Load({"x"});
    m_pView->SetLastSearch("x", SEARCH_MATCH_CASE);
    Load({"Ab", "ab"});
    ASSERT_FALSE(m_pView->HasLastSearch());
    m_pView->SetLastSearchText("ab");
    m_pView->FindNext();
    ExpectSelection({0, 1}, {2, 1});
}

TEST_F(FindTest, SettingTheTextKeepsTheFlagsButTheRegularExpression) {
    Load({"a.b", "Ab", "ab"});
    m_pView->SetLastSearch("x", SEARCH_MATCH_CASE | SEARCH_REGEX);
    // A quick find hands over a name: its dot is a dot, not any character.
    m_pView->SetLastSearchText("ab");
    EXPECT_EQ(m_pView->LastSearchFlags(), SEARCH_MATCH_CASE);
    m_pView->FindNext();
    ExpectSelection({0, 2}, {2, 2});
}

// ---------------------------------------------------------------------------------------------
// The Find dialog

TEST_F(FindTest, TheFindDialogTakesAOneLineSelectionAndFindsTheNextMatch) {
    Load({"alpha beta", "beta gamma", "beta"});
    Select({6, 0}, {10, 0});
    const bool shown = WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Find");
        EXPECT_EQ(dialog.TextEdit()->text(), "beta");
        EXPECT_TRUE(dialog.DownButton()->isChecked());
        EXPECT_TRUE(dialog.FindNextButton()->isDefault());
        EXPECT_TRUE(m_pView->KeepSelectionVisible());
        // The default button follows the text.
        EXPECT_TRUE(dialog.FindNextButton()->isEnabled());
        dialog.TextEdit()->clear();
        EXPECT_FALSE(dialog.FindNextButton()->isEnabled());
        QTest::keyClick(dialog.TextEdit(), Qt::Key_Return);  // a disabled default does nothing
        EXPECT_TRUE(dialog.isVisible());
        SetText(dialog.TextEdit(), "beta");
        EXPECT_TRUE(dialog.FindNextButton()->isEnabled());
        QTest::keyClick(dialog.TextEdit(), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(shown);
    // From the caret at the selection's end the next one is on line 1.
    ExpectSelection({0, 1}, {4, 1});
    EXPECT_FALSE(m_pView->KeepSelectionVisible());
    EXPECT_EQ(m_pView->LastSearchText(), "beta");
    EXPECT_EQ(m_pView->LastSearchFlags(), 0u);
    EXPECT_EQ(m_settings.GetString(FIND, "FindWhat"), "beta");
    EXPECT_TRUE(m_prompt.Messages().empty());
}

TEST_F(FindTest, CancellingTheFindDialogStillSetsTheLastSearch) {
    Load({"xgamma", "gamma"});
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        EXPECT_EQ(dialog.TextEdit()->text(), "");
        EXPECT_FALSE(dialog.FindNextButton()->isEnabled());
        SetText(dialog.TextEdit(), "GAMMA");
        dialog.WholeWordBox()->setChecked(true);
        dialog.UpButton()->setChecked(true);
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 0));  // nothing searched
    EXPECT_TRUE(m_pView->HasLastSearch());
    EXPECT_EQ(m_pView->LastSearchText(), "GAMMA");
    EXPECT_EQ(m_pView->LastSearchFlags(), SEARCH_WHOLE_WORD | SEARCH_UP);
    m_pView->OnCommand(ID_EDIT_REPEAT);  // up from (0, 0) wraps to the last line
    ExpectSelection({0, 1}, {5, 1});
}

TEST_F(FindTest, EscapeClosesTheFindDialogAndKeepsItsText) {
    Load({"one"});
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        SetText(dialog.TextEdit(), "on");
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    EXPECT_EQ(m_pView->LastSearchText(), "on");
    EXPECT_EQ(m_settings.GetString(FIND, "FindWhat"), "on");
}

TEST_F(FindTest, AFailedSearchInTheFindDialogStartsOverFromTheTop) {
    Load({"ab", "cd", "ef"});
    m_pView->SetCaret({0, 2});
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        SetText(dialog.TextEdit(), "zz");
        Click(dialog.FindNextButton());
        ASSERT_TRUE(dialog.isVisible());
        ASSERT_EQ(m_prompt.Texts(), Strings{"Cannot find string\"zz\""});
        EXPECT_EQ(dialog.m_ptCurrentPos, TextPos(0, 0));
        EXPECT_EQ(m_pView->GetCaret(), TextPos(0, 2));  // unchanged
        // Match case now: "CD" is not there; "cd" is found from the top.
        dialog.MatchCaseBox()->setChecked(true);
        SetText(dialog.TextEdit(), "CD");
        Click(dialog.FindNextButton());
        ASSERT_TRUE(dialog.isVisible());
        SetText(dialog.TextEdit(), "cd");
        Click(dialog.FindNextButton());
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(m_prompt.Texts().size(), 2u);
    ExpectSelection({0, 1}, {2, 1});
    EXPECT_EQ(m_pView->LastSearchFlags(), SEARCH_MATCH_CASE);
}

TEST_F(FindTest, TheFindDialogAnswersItsMnemonics) {
    Load({"Ab ab", "ab"});
    m_pView->SetCaret({0, 1});
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // A button's mnemonic clicks it after a short animation.
        QTest::keyClick(&dialog, Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.MatchCaseBox()->isChecked(); }));
        QTest::keyClick(&dialog, Qt::Key_W, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.WholeWordBox()->isChecked(); }));
        QTest::keyClick(&dialog, Qt::Key_U, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.UpButton()->isChecked(); }));
        dialog.CancelButton()->setFocus();
        QTest::keyClick(&dialog, Qt::Key_N, Qt::AltModifier);
        EXPECT_TRUE(dialog.TextEdit()->hasFocus());
        QTest::keyClicks(dialog.TextEdit(), "ab");
        QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    }));
    // Up from (0, 1): its line right of the caret first, then line 0, where "Ab" has the
    // wrong case.
    ExpectSelection({0, 1}, {2, 1});
    EXPECT_EQ(m_pView->LastSearchFlags(), SEARCH_MATCH_CASE | SEARCH_WHOLE_WORD | SEARCH_UP);
}

TEST_F(FindTest, TheFindDialogsMnemonicsWorkUnderARussianLayout) {
    // The program's filter of keys under other layouts, as the application installs it.
    CLatinKeys latinKeys;
    qApp->installEventFilter(&latinKeys);
    Load({"Ab ab", "ab"});
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        test::PressLayoutKey(dialog.TextEdit(), test::RU_C, Qt::AltModifier);  // Match case
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.MatchCaseBox()->isChecked(); }));
        test::PressLayoutKey(dialog.TextEdit(), test::RU_W, Qt::AltModifier);  // whole word
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.WholeWordBox()->isChecked(); }));
        dialog.CancelButton()->setFocus();
        test::PressLayoutKey(dialog.CancelButton(), test::RU_N, Qt::AltModifier);  // Find what
        EXPECT_TRUE(dialog.TextEdit()->hasFocus());
        QTest::keyClicks(dialog.TextEdit(), "ab");
        test::PressLayoutKey(dialog.TextEdit(), test::RU_F, Qt::AltModifier);  // Find Next
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
    }));
    qApp->removeEventFilter(&latinKeys);
    ExpectSelection({3, 0}, {5, 0});
    EXPECT_EQ(m_pView->LastSearchFlags(), SEARCH_MATCH_CASE | SEARCH_WHOLE_WORD);
}

TEST_F(FindTest, TheFindDialogPresetsFromTheLastSearchElseFromTheSettings) {
    Load({"ab", "cd"});
    m_settings.SetInt(FIND, "MatchCase", 1);
    m_settings.SetInt(FIND, "WholeWord", 1);
    m_settings.SetString(FIND, "FindWhat", "stored");
    Select({0, 0}, {1, 1});  // over two lines: no preset from the selection
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        EXPECT_EQ(dialog.TextEdit()->text(), "stored");
        EXPECT_TRUE(dialog.MatchCaseBox()->isChecked());
        EXPECT_TRUE(dialog.WholeWordBox()->isChecked());
        EXPECT_FALSE(dialog.RegexBox()->isChecked());  // settings from before: no "Regex"
        EXPECT_TRUE(dialog.DownButton()->isChecked());
        Click(dialog.CancelButton());
    }));

    m_pView->SetLastSearch("last", SEARCH_UP);
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        EXPECT_EQ(dialog.TextEdit()->text(), "last");
        EXPECT_FALSE(dialog.MatchCaseBox()->isChecked());
        EXPECT_FALSE(dialog.WholeWordBox()->isChecked());
        EXPECT_TRUE(dialog.UpButton()->isChecked());
        Click(dialog.CancelButton());
    }));
    // The direction is not stored.
    EXPECT_EQ(m_settings.GetInt(FIND, "MatchCase", -1), 0);
    EXPECT_EQ(m_settings.GetInt(FIND, "WholeWord", -1), 0);
    EXPECT_EQ(m_settings.GetInt(FIND, "Regex", -1), 0);
    EXPECT_EQ(m_settings.GetString(FIND, "FindWhat"), "last");
}

TEST_F(FindTest, TheFindOptionsComeBackAfterAReset) {
    Load({"Name_1", "name_1"});
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        SetText(dialog.TextEdit(), "name_1");
        dialog.MatchCaseBox()->setChecked(true);
        dialog.WholeWordBox()->setChecked(true);
        Click(dialog.FindNextButton());
    }));
    ExpectSelection({0, 1}, {6, 1});
    Load({"other"});  // reset: no last search, the settings speak
    ASSERT_FALSE(m_pView->HasLastSearch());
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        EXPECT_EQ(dialog.TextEdit()->text(), "name_1");
        EXPECT_TRUE(dialog.MatchCaseBox()->isChecked());
        EXPECT_TRUE(dialog.WholeWordBox()->isChecked());
        Click(dialog.CancelButton());
    }));
}

TEST_F(FindTest, TheFindDialogSearchesForBytesThatAreNoUtf8) {
    // A name with a Latin-1 byte: the dialog shows U+FFFD but searches for the byte itself.
    Load({"x caf\xe9", "caf\xe9"});
    Select({2, 0}, {6, 0});
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        Click(dialog.FindNextButton());
    }));
    ExpectSelection({0, 1}, {4, 1});
    EXPECT_EQ(m_pView->LastSearchText(), "caf\xe9");
    EXPECT_TRUE(m_prompt.Messages().empty());
}

// ---------------------------------------------------------------------------------------------
// The Replace dialog

TEST_F(FindTest, ReplacingALatin1ByteLeavesUtf8LettersWhole) {
    // 0xE9 is é in Latin-1 and the first byte of 長 in UTF-8; only the Latin-1 name changes.
    Load({"caf\xe9", "\xe9\x95\xb7"});
    m_settings.SetString(REPLACE, "FindWhat", "\xe9");
    m_settings.SetString(REPLACE, "ReplaceWith", "e");
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        Click(dialog.ReplaceAllButton());
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(Lines(), (Strings{"cafe", "\xe9\x95\xb7"}));
    EXPECT_EQ(m_prompt.Texts(), Strings{"Cannot find string\"\xe9\""});
}

TEST_F(FindTest, ReplaceAllStaysInsideAMultiLineSelection) {
    Load({"ab ab", "x ab", "ab ab ab", "ab"});
    // From column 3 of line 0 to column 6 of line 2: the last "ab" of line 2 starts at the
    // end column and stays; a shorter replacement moves that column left as it goes.
    Select({3, 0}, {6, 2});
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Replace");
        EXPECT_TRUE(dialog.SelectionButton()->isEnabled());
        EXPECT_TRUE(dialog.SelectionButton()->isChecked());
        EXPECT_TRUE(m_pView->IsReplaceRangeActive());
        EXPECT_TRUE(m_pView->KeepSelectionVisible());
        SetText(dialog.TextEdit(), "ab");
        SetText(dialog.NewTextEdit(), "c");
        Click(dialog.ReplaceAllButton());
        ASSERT_TRUE(dialog.isVisible());
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(Lines(), (Strings{"ab c", "x c", "c c ab", "ab"}));
    EXPECT_EQ(m_prompt.Texts(), Strings{"Cannot find string\"ab\""});
    // The selection is the replace range, moved with the text.
    EXPECT_FALSE(m_pView->IsReplaceRangeActive());
    EXPECT_FALSE(m_pView->KeepSelectionVisible());
    ExpectSelection({3, 0}, {4, 2});
    EXPECT_EQ(m_pView->GetCaret(), TextPos(4, 2));
    // Two undo steps for each of the four replacements.
    for (int step = 0; step < 8; ++step) {
        ASSERT_TRUE(m_buffer.CanUndo()) << step;
        m_pView->OnCommand(ID_EDIT_UNDO);
    }
    EXPECT_FALSE(m_buffer.CanUndo());
    EXPECT_EQ(Lines(), (Strings{"ab ab", "x ab", "ab ab ab", "ab"}));
}

TEST_F(FindTest, ReplaceAllOverTheWholeTextGoesFromTheCaretToTheEnd) {
    Load({"ab", "ab ab", "AB"});
    m_pView->SetCaret({0, 1});
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        EXPECT_FALSE(dialog.SelectionButton()->isEnabled());
        EXPECT_TRUE(dialog.WholeFileButton()->isChecked());
        EXPECT_FALSE(m_pView->IsReplaceRangeActive());
        SetText(dialog.TextEdit(), "ab");
        SetText(dialog.NewTextEdit(), "ab-ab");  // holds the text: must not loop
        Click(dialog.ReplaceAllButton());
        EXPECT_EQ(m_prompt.Texts(), Strings{"Cannot find string\"ab\""});
        // The next search starts over from the top.
        Click(dialog.ReplaceAllButton());
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(Lines(), (Strings{"ab-ab", "ab-ab-ab-ab ab-ab-ab-ab", "ab-ab-ab-ab"}));
    EXPECT_EQ(m_prompt.Texts().size(), 2u);
}

TEST_F(FindTest, ReplaceAllScrollsOnceToTheLastMatchAndTellsItsProgress) {
    Strings names;
    for (int i = 0; i < 300; ++i) names.push_back("IMG_" + std::to_string(i));
    Load(names);
    std::vector<std::pair<size_t, size_t>> progress;
    m_pView->SetProgressCallback(
        [&](size_t nDone, size_t nTotal) { progress.emplace_back(nDone, nTotal); });
    int nScrolls = 0;
    QObject::connect(m_pView->verticalScrollBar(), &QScrollBar::valueChanged,
                     [&] { ++nScrolls; });
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        SetText(dialog.TextEdit(), "IMG_");
        SetText(dialog.NewTextEdit(), "photo-");
        Click(dialog.ReplaceAllButton());
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(Lines().front(), "photo-0");
    EXPECT_EQ(Lines().back(), "photo-299");
    EXPECT_EQ(nScrolls, 1);
    EXPECT_LE(m_pView->FirstVisibleLine(), 299);
    EXPECT_GT(m_pView->FirstVisibleLine() + m_pView->ScreenLines(), 299);
    ASSERT_GE(progress.size(), 3u);
    EXPECT_EQ(progress.front(), std::make_pair(size_t(0), size_t(300)));
    EXPECT_EQ(progress.back(), std::make_pair(size_t(300), size_t(300)));
    for (size_t i = 1; i + 1 < progress.size(); ++i)
        EXPECT_TRUE(progress[i].first >= progress[i - 1].first && progress[i].first < 300);
}

TEST_F(FindTest, TheReplaceDialogMovesOffTheMatchItHighlights) {
    Strings names;
    for (int i = 10; i < 60; ++i) names.push_back("n" + std::to_string(i));
    Load(names);
    m_pView->resize(700, 600);
    m_pView->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pView.get()));
    const auto lineOnScreen = [&](int line) {
        const QPoint left = m_pView->viewport()->mapToGlobal(m_pView->TextToClient({0, line}));
        return QRect(left, QSize(m_pView->viewport()->width(), m_pView->LineHeight()));
    };
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        // The name on the line behind the middle of the dialog.
        const QPoint middle = m_pView->viewport()->mapFromGlobal(dialog.frameGeometry().center());
        const int line = middle.y() / m_pView->LineHeight() + m_pView->FirstVisibleLine();
        ASSERT_TRUE(dialog.frameGeometry().intersects(lineOnScreen(line)));
        SetText(dialog.TextEdit(), QString::fromStdString(names[size_t(line)]));
        Click(dialog.FindNextButton());
        ExpectSelection({0, line}, {3, line});
        EXPECT_FALSE(dialog.frameGeometry().intersects(lineOnScreen(line)));
        Click(dialog.CancelButton());
    }));
}

TEST_F(FindTest, APastedLineBreakNeverSplitsAName) {
    // The edits hold one line each, as the text they search and insert must.
    Load({"a b", "b"});
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        dialog.TextEdit()->insert("b\nx");
        EXPECT_EQ(dialog.TextEdit()->text(), "b");
        dialog.NewTextEdit()->insert("c\r\nd");
        EXPECT_EQ(dialog.NewTextEdit()->text(), "c");
        Click(dialog.ReplaceAllButton());
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(Lines(), (Strings{"a c", "c"}));
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        dialog.TextEdit()->insert("c\rz");
        EXPECT_EQ(dialog.TextEdit()->text(), "c");
        Click(dialog.CancelButton());
    }));
}

TEST_F(FindTest, TheReplaceDialogAnswersItsMnemonics) {
    Load({"a b", "b"});
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClicks(dialog.TextEdit(), "b");
        QTest::keyClick(&dialog, Qt::Key_P, Qt::AltModifier);
        ASSERT_TRUE(dialog.NewTextEdit()->hasFocus());
        QTest::keyClicks(dialog.NewTextEdit(), "c");
        QTest::keyClick(&dialog, Qt::Key_A, Qt::AltModifier);  // Replace All
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_prompt.Texts().size() == 1; }));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    EXPECT_EQ(Lines(), (Strings{"a c", "c"}));
}

TEST_F(FindTest, EachReplacementIsTwoUndoSteps) {
    Load({"one two", "two"});
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        SetText(dialog.TextEdit(), "two");
        SetText(dialog.NewTextEdit(), "2");
        Click(dialog.ReplaceButton());  // nothing found yet: finds the first
        ExpectSelection({4, 0}, {7, 0});
        EXPECT_EQ(Lines(), (Strings{"one two", "two"}));
        Click(dialog.ReplaceButton());  // replaces it and finds the next
        EXPECT_EQ(Lines(), (Strings{"one 2", "two"}));
        ExpectSelection({0, 1}, {3, 1});
        Click(dialog.CancelButton());
    }));
    std::string description;
    m_buffer.UndoDescription(description);
    EXPECT_EQ(description, "Replace");
    m_pView->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Lines(), (Strings{"one ", "two"}));
    m_buffer.UndoDescription(description);
    EXPECT_EQ(description, "Delete Selection");
    m_pView->OnCommand(ID_EDIT_UNDO);
    EXPECT_EQ(Lines(), (Strings{"one two", "two"}));
    EXPECT_FALSE(m_buffer.CanUndo());
}

TEST_F(FindTest, ReplaceFindNextMovesOneCharacterOnAndStartsOverAfterTheLast) {
    Load({"aaa", "\xc3\xa9\xc3\xa9"});
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        SetText(dialog.TextEdit(), "aa");
        Click(dialog.FindNextButton());
        ExpectSelection({0, 0}, {2, 0});
        Click(dialog.FindNextButton());  // overlapping: one character further
        ExpectSelection({1, 0}, {3, 0});
        Click(dialog.FindNextButton());
        EXPECT_EQ(m_prompt.Texts().size(), 1u);
        ExpectSelection({1, 0}, {3, 0});  // unchanged by the failure
        Click(dialog.FindNextButton());   // from the top again
        ExpectSelection({0, 0}, {2, 0});
        // One character is two bytes here: the next search starts after the first é.
        dialog.TextEdit()->setText(QString::fromUtf8("\xc3\xa9"));  // no key for it
        Click(dialog.FindNextButton());
        ExpectSelection({0, 1}, {2, 1});
        Click(dialog.FindNextButton());
        ExpectSelection({2, 1}, {4, 1});
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(m_prompt.Texts().size(), 1u);
}

TEST_F(FindTest, TheReplaceOptionsAreWrittenHoweverTheDialogCloses) {
    Load({"a"});
    m_settings.SetInt(REPLACE, "MatchCase", 1);
    m_settings.SetString(REPLACE, "FindWhat", "old");
    m_settings.SetString(REPLACE, "ReplaceWith", "new");
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        EXPECT_EQ(dialog.TextEdit()->text(), "old");
        EXPECT_EQ(dialog.NewTextEdit()->text(), "new");
        EXPECT_TRUE(dialog.MatchCaseBox()->isChecked());
        EXPECT_FALSE(dialog.WholeWordBox()->isChecked());
        EXPECT_FALSE(dialog.RegexBox()->isChecked());
        EXPECT_TRUE(dialog.FindNextButton()->isEnabled());
        SetText(dialog.TextEdit(), "older");
        SetText(dialog.NewTextEdit(), "newer");
        dialog.MatchCaseBox()->setChecked(false);
        dialog.WholeWordBox()->setChecked(true);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }));
    EXPECT_EQ(m_settings.GetInt(REPLACE, "MatchCase", -1), 0);
    EXPECT_EQ(m_settings.GetInt(REPLACE, "WholeWord", -1), 1);
    EXPECT_EQ(m_settings.GetInt(REPLACE, "Regex", -1), 0);
    EXPECT_EQ(m_settings.GetString(REPLACE, "FindWhat"), "older");
    EXPECT_EQ(m_settings.GetString(REPLACE, "ReplaceWith"), "newer");
    // The Replace dialog keeps no last search of the view, and the Find dialog's options are
    // its own.
    EXPECT_FALSE(m_pView->HasLastSearch());
    EXPECT_FALSE(m_settings.Exists(FIND, "FindWhat"));
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        EXPECT_EQ(dialog.TextEdit()->text(), "older");
        EXPECT_EQ(dialog.NewTextEdit()->text(), "newer");
        EXPECT_TRUE(dialog.WholeWordBox()->isChecked());
        Click(dialog.CancelButton());
    }));
}

// ---------------------------------------------------------------------------------------------
// Regular expressions

TEST_F(FindTest, TheRegexBoxComesFromTheSettingsAndTheMatchIsHighlightedWhole) {
    Load({"IMG_1.jpg", "x", "IMG_2345.jpg"});
    m_settings.SetInt(FIND, "Regex", 1);
    m_settings.SetString(FIND, "FindWhat", "^img_\\d+");
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        EXPECT_EQ(dialog.RegexBox()->text(), "Regular e&xpression");
        EXPECT_TRUE(dialog.RegexBox()->isChecked());
        Click(dialog.FindNextButton());
    }));
    ExpectSelection({0, 0}, {5, 0});
    EXPECT_EQ(m_pView->LastSearchFlags(), SEARCH_REGEX);
    EXPECT_EQ(m_settings.GetInt(FIND, "Regex", -1), 1);
    Key(Qt::Key_F3);  // each match has its own length
    ExpectSelection({0, 2}, {8, 2});
    Key(Qt::Key_F3, Qt::ShiftModifier);
    ExpectSelection({0, 0}, {5, 0});
    // The last search presets the next dialog, whose box Alt+X clears.
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        EXPECT_TRUE(dialog.RegexBox()->isChecked());
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_X, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.RegexBox()->isChecked(); }));
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(m_pView->LastSearchFlags(), 0u);
    EXPECT_EQ(m_settings.GetInt(FIND, "Regex", -1), 0);
    EXPECT_TRUE(m_prompt.Messages().empty());
}

TEST_F(FindTest, AnInvalidPatternIsShownWithItsReasonAndSearchesNothing) {
    Load({"a(b", "a(b"});
    m_pView->SetCaret({1, 0});
    ASSERT_TRUE(WithDialog<CFindDialog>(ID_EDIT_FIND, [&](CFindDialog& dialog) {
        SetText(dialog.TextEdit(), "a(b");
        dialog.RegexBox()->setChecked(true);
        Click(dialog.FindNextButton());
        EXPECT_TRUE(dialog.isVisible());
        // As plain text it is there.
        dialog.RegexBox()->setChecked(false);
        Click(dialog.FindNextButton());
        EXPECT_FALSE(dialog.isVisible());
    }));
    EXPECT_EQ(m_prompt.Texts(),
              Strings{"Regular expression \"a(b\": missing closing parenthesis at offset 3"});
    ExpectSelection({0, 0}, {3, 0});  // from the top, after the failure
    // Find Next with the bad pattern tells the same and moves nothing.
    m_pView->SetLastSearch("[x", SEARCH_REGEX);
    m_pView->FindNext();
    EXPECT_EQ(m_prompt.Texts().back(),
              "Regular expression \"[x\": missing terminating ] for character class at offset 2");
    ExpectSelection({0, 0}, {3, 0});
    // So does Replace All, and it changes nothing.
    m_settings.SetInt(REPLACE, "Regex", 1);
    m_settings.SetString(REPLACE, "FindWhat", "(b");
    m_settings.SetString(REPLACE, "ReplaceWith", "c");
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        Click(dialog.ReplaceAllButton());
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(m_prompt.Texts().back(),
              "Regular expression \"(b\": missing closing parenthesis at offset 2");
    EXPECT_EQ(Lines(), (Strings{"a(b", "a(b"}));
    EXPECT_EQ(m_prompt.Texts().size(), 3u);
}

TEST_F(FindTest, ReplaceAllFillsInGroupsInsideASelection) {
    Load({"IMG_1.jpg", "IMG_22.JPG", "img_333.jpg", "IMG_4.jpg"});
    m_settings.SetInt(REPLACE, "Regex", 1);
    Select({0, 1}, {0, 3});  // lines 1 and 2: a match at the end column does not count
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        EXPECT_TRUE(dialog.RegexBox()->isChecked());
        EXPECT_EQ(dialog.RegexBox()->text(), "Regular e&xpression");
        SetText(dialog.TextEdit(), "^IMG_(?<n>\\d+)");
        SetText(dialog.NewTextEdit(), "Photo-${n}-$1$$");
        Click(dialog.ReplaceAllButton());
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(Lines(),
              (Strings{"IMG_1.jpg", "Photo-22-22$.JPG", "Photo-333-333$.jpg", "IMG_4.jpg"}));
    EXPECT_EQ(m_prompt.Texts(), Strings{"Cannot find string\"^IMG_(?<n>\\d+)\""});
    EXPECT_EQ(m_settings.GetInt(REPLACE, "Regex", -1), 1);
    // Two undo steps for each replacement, as for plain text.
    for (int step = 0; step < 4; ++step) m_pView->OnCommand(ID_EDIT_UNDO);
    EXPECT_FALSE(m_buffer.CanUndo());
    EXPECT_EQ(Lines(), (Strings{"IMG_1.jpg", "IMG_22.JPG", "img_333.jpg", "IMG_4.jpg"}));
}

TEST_F(FindTest, ReplaceAllMovesOnAfterAnEmptyMatch) {
    Load({"ab", "", "c"});
    m_settings.SetInt(REPLACE, "Regex", 1);
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        SetText(dialog.TextEdit(), "x*");
        SetText(dialog.NewTextEdit(), "-");
        Click(dialog.ReplaceAllButton());
        // An empty match replaced by nothing changes nothing and still ends.
        dialog.NewTextEdit()->clear();
        SetText(dialog.TextEdit(), "$");
        Click(dialog.ReplaceAllButton());
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(Lines(), (Strings{"-a-b-", "-", "-c-"}));
    EXPECT_EQ(m_prompt.Texts(),
              (Strings{"Cannot find string\"x*\"", "Cannot find string\"$\""}));
    // An insertion deletes nothing: one undo step for each.
    for (int step = 0; step < 7; ++step) m_pView->OnCommand(ID_EDIT_UNDO);
    EXPECT_FALSE(m_buffer.CanUndo());
}

// A match may end before a character that joins its last letter on screen (a zero-width space,
// a variation selector, an accent that does not compose with it), where no selection can end:
// Replace takes the match's own bytes, so it neither leaves the match nor loops over it.
struct JoinedMatchCase {
    const char* name;
    bool bRegex;
    const char* what;
    const char* with;
    int nReplaceClicks;  ///< 0: Replace All
    const char* result;
};

TEST_F(FindTest, ReplaceTakesExactlyAMatchThatEndsBeforeAJoiningCharacter) {
    const JoinedMatchCase cases[] = {
        {"a\u200b.txt", false, "a", "x", 0, "x\u200b.txt"},
        {"a\u200b.txt", false, "a", "", 0, "\u200b.txt"},
        {"a\ufe0f b", false, "a", "c", 0, "c\ufe0f b"},
        // The invisible character itself: the letter it joins stays.
        {"a\u200bb.txt", false, "\u200b", "", 0, "ab.txt"},
        {"a\u200b.txt", true, "a", "$0$0", 0, "aa\u200b.txt"},
        {"\u00e9\u0301 \u00e9", true, "\u00e9", "e", 0, "e\u0301 e"},
        // Replace finds, replaces and finds the next, replaces and finds no more.
        {"a\u200b a", false, "a", "x", 3, "x\u200b x"},
    };
    for (const JoinedMatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        Load({c.name, "b"});
        m_prompt.ClearRecord();
        m_settings.SetInt(REPLACE, "Regex", c.bRegex ? 1 : 0);
        m_settings.SetString(REPLACE, "FindWhat", c.what);
        m_settings.SetString(REPLACE, "ReplaceWith", c.with);
        ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
            if (c.nReplaceClicks == 0) Click(dialog.ReplaceAllButton());
            for (int i = 0; i < c.nReplaceClicks; ++i) Click(dialog.ReplaceButton());
            Click(dialog.CancelButton());
        }));
        EXPECT_EQ(Lines(), (Strings{c.result, "b"}));
        EXPECT_EQ(m_prompt.Texts(), Strings{std::string("Cannot find string\"") + c.what + "\""});
    }
    // Find shows such a match selected with the character that joins it.
    Load({"a\u200b.txt"});
    m_pView->SetLastSearch("a", 0);
    Key(Qt::Key_F3);
    ExpectSelection({0, 0}, {4, 0});
    EXPECT_EQ(m_pView->GetCaret(), TextPos(4, 0));
}

TEST_F(FindTest, FindNextStepsOverTheEmptyMatchItFoundLast) {
    Load({"ab", "c"});
    m_pView->SetLastSearch("$", SEARCH_REGEX);
    const TextPos expected[] = {{2, 0}, {1, 1}, {2, 0}};
    for (const TextPos& at : expected) {
        Key(Qt::Key_F3);
        ExpectSelection(at, at);
    }
    EXPECT_TRUE(m_prompt.Messages().empty());
}

TEST_F(FindTest, TheReplaceDialogsFindNextStepsOverAnEmptyMatchAtALinesEnd) {
    Load({"ab", "c"});
    m_settings.SetInt(REPLACE, "Regex", 1);
    m_settings.SetString(REPLACE, "FindWhat", "$");
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        Click(dialog.FindNextButton());
        ExpectSelection({2, 0}, {2, 0});
        Click(dialog.FindNextButton());
        ExpectSelection({1, 1}, {1, 1});
        Click(dialog.FindNextButton());  // no more: said, and the next starts at the top
        EXPECT_EQ(m_prompt.Texts(), Strings{"Cannot find string\"$\""});
        Click(dialog.FindNextButton());
        ExpectSelection({2, 0}, {2, 0});
        Click(dialog.CancelButton());
    }));
}

TEST_F(FindTest, AReplacementNamingAMissingGroupReplacesNothing) {
    Load({"ab"});
    m_settings.SetInt(REPLACE, "Regex", 1);
    m_settings.SetString(REPLACE, "FindWhat", "(a)");
    m_settings.SetString(REPLACE, "ReplaceWith", "$2${x}");
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        Click(dialog.ReplaceAllButton());
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(Lines(), Strings{"ab"});
    EXPECT_EQ(m_prompt.Texts(), Strings{"Regular expression \"(a)\": unknown substring $2 at "
                                        "offset 0 of the replacement"});
}

TEST_F(FindTest, APatternEditedAfterItsMatchWasFoundGoesOnToItsOwnNextMatch) {
    // The highlighted text is no match of the pattern as it now reads, so there are no groups
    // to fill in: Replace and Replace All go on from there instead of doing nothing.
    Load({"ab ab", "ab"});
    m_settings.SetInt(REPLACE, "Regex", 1);
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        SetText(dialog.TextEdit(), "ab");
        SetText(dialog.NewTextEdit(), "X");
        Click(dialog.FindNextButton());
        ExpectSelection({0, 0}, {2, 0});
        SetText(dialog.TextEdit(), "b");
        Click(dialog.ReplaceButton());
        EXPECT_EQ(Lines(), (Strings{"ab ab", "ab"}));
        ExpectSelection({1, 0}, {2, 0});
        Click(dialog.ReplaceButton());
        EXPECT_EQ(Lines(), (Strings{"aX ab", "ab"}));
        ExpectSelection({4, 0}, {5, 0});
        SetText(dialog.TextEdit(), "a");
        Click(dialog.ReplaceAllButton());
        Click(dialog.CancelButton());
    }));
    EXPECT_EQ(Lines(), (Strings{"aX ab", "Xb"}));
    EXPECT_EQ(m_prompt.Texts(), Strings{"Cannot find string\"a\""});
}

TEST_F(FindTest, CtrlHOnAReadOnlyTextOpensNothing) {
    Load({"a"});
    m_buffer.SetReadOnly(true);
    bool opened = false;
    QTimer guard;  // closes a dialog that should not be there
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            dialog->reject();
        }
    });
    guard.start(0);
    Key(Qt::Key_H, Qt::ControlModifier);
    EXPECT_FALSE(opened);
    guard.stop();
    m_buffer.SetReadOnly(false);
    ASSERT_TRUE(WithDialog<CReplaceDialog>(ID_EDIT_REPLACE, [&](CReplaceDialog& dialog) {
        Click(dialog.CancelButton());
    }));
}

TEST_F(FindTest, CtrlFOpensTheFindDialog) {
    Load({"a"});
    bool driven = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CFindDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        driven = true;
        dialog->reject();
    });
    timer.start(0);
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(driven);
}

}  // namespace
}  // namespace quillet::test
