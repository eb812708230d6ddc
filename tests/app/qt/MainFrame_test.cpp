// The main window with stand-in panes: menus, toolbar, routing, keys, quick find, placement.
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QAccessible>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/qt/CCommandTable.h"
#include "app/CMainFrame.h"
#include "editor/qt/CTextView.h"
#include "platform/CMemorySettings.h"

namespace quillet {
namespace {

/// A command target that handles the ids it is told to and answers set states.
class RecordingTarget : public ICommandTarget {
public:
    bool OnCommand(int id) override {
        if (!m_setHandled.count(id)) return false;
        m_aCommands.push_back(id);
        return true;
    }
    bool OnUpdateCommand(int id, CommandState& state) override {
        auto it = m_mapStates.find(id);
        if (it == m_mapStates.end()) return false;
        state = it->second;
        return true;
    }
    std::set<int> m_setHandled;
    std::map<int, CommandState> m_mapStates;
    std::vector<int> m_aCommands;
};

/// The editor stand-in: takes the focus and notes the keys it is sent, handling none of them.
class FakeEditor : public QWidget {
public:
    FakeEditor() { setFocusPolicy(Qt::StrongFocus); }
    std::vector<QKeyCombination> m_aKeys;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt)
            m_aKeys.push_back(event->keyCombination());
        event->ignore();
    }
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override { Build(); }

    void Build() {
        m_pTree = new QTreeWidget;
        m_pTree->addTopLevelItem(new QTreeWidgetItem(QStringList{"Home"}));
        m_pEditorWidget = new FakeEditor;
        m_Editor.m_setHandled = {ID_SWAP_CASE, ID_EDIT_COPY, ID_EDIT_REPEAT,
                                 ID_EDIT_FIND_PREVIOUS, ID_EDIT_UNDO, ID_FAST_FIND};
        m_Document.m_setHandled = {ID_APPLY_CHANGES, ID_UNDO_WRITTEN_CHANGES, ID_RELOAD};
        FrameParts parts;
        parts.folderPane = {m_pTree, &m_Folder};
        parts.editor = {m_pEditorWidget, &m_Editor};
        parts.fnFindInEditor = [this](const std::string& text) { m_aSearches.push_back(text); };
        parts.pDocument = &m_Document;
        parts.pApplication = &m_App;
        m_pFrame = std::make_unique<CMainFrame>(m_Settings, parts);
    }

    void ShowAndActivate() {
        m_pFrame->show();
        m_pFrame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pFrame.get()));
    }

    /// The entries of a menu as "|" for a separator or the entry's text.
    std::vector<std::string> MenuEntries(int index) {
        std::vector<std::string> entries;
        for (QAction* action : m_pFrame->Menu(index)->actions())
            entries.push_back(action->isSeparator() ? "|" : action->text().toStdString());
        return entries;
    }

    CMemorySettings m_Settings;
    RecordingTarget m_Folder, m_Editor, m_Document, m_App;
    QTreeWidget* m_pTree = nullptr;
    FakeEditor* m_pEditorWidget = nullptr;
    std::vector<std::string> m_aSearches;
    std::unique_ptr<CMainFrame> m_pFrame;
};

TEST_F(MainFrameTest, TitleMenusAndTheirEntriesInOrder) {
    EXPECT_EQ(m_pFrame->windowTitle().toStdString(), "Vintor's Quillet PRO");
    std::vector<std::string> titles;
    for (QAction* action : m_pFrame->menuBar()->actions()) titles.push_back(action->text().toStdString());
    // Every menu opens from the keyboard, each with its own letter.
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&View", "&Tools", "&Help"}));

    const std::vector<std::vector<std::string>> expected = {
        {"|", "Exit", "Apply Changes to Folder", "Resolve Swaps and Chains",
         "Undo Last Written Changes", "Undo History..."},
        {"&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "|", "Cu&t\tCtrl+X", "&Copy\tCtrl+C",
         "&Paste\tCtrl+V", "&Delete\tDel", "Select &All\tCtrl+A", "|", "&Find...\tCtrl+F",
         "Fast Find\tCtrl+F3", "Find &Next\tF3", "Find Previous\tShift+F3", "R&eplace...\tCtrl+H",
         "Next Conflict\tF8", "|", "Read &Only", "|", "Swap Case\tCtrl+K", "Lower Case\tCtrl+L",
         "Upper Case\tCtrl+U", "Capitalize\tCtrl+J", "Add Number\tCtrl+N", "Un&icode"},
        {"&Toolbar", "&Status Bar", "|", "Sort by &Name", "Sort as &Written", "Nat&ural Order",
         "&Date Modified", "Si&ze"},
        {"Register Shell Extension", "UnRegister Shell Extension", "|", "Record Macro",
         "Play Macro", "Play Macro in Loop", "|", "Save Macro...", "Load Macro", "|",
         "Dided Edoved"},
        {"&About Quillet..."},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(MenuEntries(static_cast<int>(i)), expected[i]) << "menu " << i;
    }
    // Edit, Unicode: the clean-up commands.
    QMenu* unicode = m_pFrame->Menu(1)->actions().back()->menu();
    ASSERT_NE(unicode, nullptr);
    std::vector<std::string> entries;
    for (QAction* action : unicode->actions())
        entries.push_back(action->isSeparator() ? "|" : action->text().toStdString());
    EXPECT_EQ(entries, (std::vector<std::string>{"&Compose (NFC)", "&Decompose (NFD)", "|",
                                                 "&Remove Accents", "&Transliterate to ASCII",
                                                 "Make Safe for &Windows"}));
}

TEST_F(MainFrameTest, AltWithAMenusLetterOpensItFromEitherPane) {
    ShowAndActivate();
    const struct {
        Qt::Key nKey;
        int nMenu;
    } cases[] = {{Qt::Key_F, 0}, {Qt::Key_E, 1}, {Qt::Key_V, 2}, {Qt::Key_T, 3}, {Qt::Key_H, 4}};
    for (QWidget* pane : std::initializer_list<QWidget*>{m_pTree, m_pEditorWidget}) {
        for (const auto& c : cases) {
            pane->setFocus();
            QTest::keyClick(pane, c.nKey, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return QApplication::activePopupWidget() == m_pFrame->Menu(c.nMenu);
            })) << "menu " << c.nMenu;
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        }
    }
}

TEST_F(MainFrameTest, EachEntrysLetterIsItsOwnWithinItsMenu) {
    // Qt only moves between entries that share a letter, so a shared one would run neither.
    std::vector<QMenu*> menus;
    for (int i = 0; m_pFrame->Menu(i) != nullptr; ++i) menus.push_back(m_pFrame->Menu(i));
    for (size_t i = 0; i < menus.size(); ++i) {
        std::map<int, std::string> owners;
        for (QAction* action : menus[i]->actions()) {
            if (action->menu() != nullptr) menus.push_back(action->menu());
            const int letter = QKeySequence::mnemonic(action->text())[0].toCombined();
            if (letter == 0) continue;
            const auto [it, added] = owners.emplace(letter, action->text().toStdString());
            EXPECT_TRUE(added) << it->second << " and " << action->text().toStdString();
        }
    }

    // Alt+E, then U: the Edit menu's Undo runs.
    ShowAndActivate();
    m_pEditorWidget->setFocus();
    QTest::keyClick(m_pEditorWidget, Qt::Key_E, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == m_pFrame->Menu(1); }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_U);
    EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_EQ(m_Editor.m_aCommands, std::vector<int>{ID_EDIT_UNDO});
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

TEST_F(MainFrameTest, KeysOfTheMenuAndTheFrameAreBound) {
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {ID_EDIT_UNDO, {"Ctrl+Z", "Alt+Backspace"}}, {ID_EDIT_REDO, {"Ctrl+Y"}},
        {ID_EDIT_CUT, {"Ctrl+X", "Shift+Del"}},      {ID_EDIT_COPY, {"Ctrl+C", "Ctrl+Ins"}},
        {ID_EDIT_PASTE, {"Ctrl+V", "Shift+Ins"}},    {ID_FAST_FIND, {"Ctrl+F3"}},
        {ID_EDIT_REPEAT, {"F3"}},                    {ID_SWAP_CASE, {"Ctrl+K"}},
        {ID_ADD_NUMBER, {"Ctrl+N"}},                 {ID_NEXT_PANE, {"F6"}},
        {ID_PREV_PANE, {"Shift+F6"}},
        // Del only acts in the editor: in the folder tree it must not erase a name.
        {ID_EDIT_DELETE, {}},
    };
    for (const auto& [id, keys] : cases) {
        std::vector<std::string> bound;
        for (const QKeySequence& key : m_pFrame->Action(id)->shortcuts())
            bound.push_back(key.toString().toStdString());
        EXPECT_EQ(bound, keys) << "command " << id;
    }
}

TEST_F(MainFrameTest, NoKeyIsBoundTwice) {
    // Qt runs neither of two actions that share a key, so a doubled key would silently die.
    std::map<std::string, int> owners;
    for (QAction* action : m_pFrame->actions()) {
        for (const QKeySequence& key : action->shortcuts()) {
            auto [it, fresh] = owners.emplace(key.toString().toStdString(), action->data().toInt());
            EXPECT_TRUE(fresh) << it->first << " is bound to " << it->second << " and "
                               << action->data().toInt();
        }
    }
    EXPECT_GE(owners.size(), 20u);
}

TEST_F(MainFrameTest, EnabledStatesAndTextsComeFromTheUpdateHandlers) {
    m_Document.m_mapStates[ID_UNDO_WRITTEN_CHANGES].bEnabled = false;  // empty batch
    m_Editor.m_mapStates[ID_EDIT_REPEAT].bEnabled = false;            // no last search
    m_Editor.m_mapStates[ID_EDIT_UNDO].SetText("&Undo Typing\tCtrl+Z");
    m_Editor.m_mapStates[ID_EDIT_READ_ONLY].bEnabled = true;  // must not light it up
    m_Document.m_mapStates[ID_SORT_BY_NAME].bChecked = true;
    m_pFrame->UpdateCommandUi();

    EXPECT_FALSE(m_pFrame->Action(ID_UNDO_WRITTEN_CHANGES)->isEnabled());
    EXPECT_FALSE(m_pFrame->Action(ID_EDIT_REPEAT)->isEnabled());
    EXPECT_FALSE(m_pFrame->Action(ID_EDIT_READ_ONLY)->isEnabled());
    EXPECT_TRUE(m_pFrame->Action(ID_APPLY_CHANGES)->isEnabled());
    EXPECT_EQ(m_pFrame->Action(ID_EDIT_UNDO)->text().toStdString(), "&Undo Typing\tCtrl+Z");
    EXPECT_TRUE(m_pFrame->Action(ID_SORT_BY_NAME)->isChecked());
    EXPECT_FALSE(m_pFrame->Action(ID_SORT_AS_ON_DISK)->isChecked());

    // When the handler stops giving a text, the table's text comes back.
    m_Editor.m_mapStates.erase(ID_EDIT_UNDO);
    m_Document.m_mapStates[ID_UNDO_WRITTEN_CHANGES].bEnabled = true;
    m_pFrame->UpdateCommandUi();
    EXPECT_EQ(m_pFrame->Action(ID_EDIT_UNDO)->text().toStdString(), "&Undo\tCtrl+Z");
    EXPECT_TRUE(m_pFrame->Action(ID_UNDO_WRITTEN_CHANGES)->isEnabled());
}

TEST_F(MainFrameTest, ToolbarButtonsTipsBoxAndApplyButtonInOrder) {
    std::vector<std::string> entries;
    for (QAction* action : m_pFrame->ToolBar()->actions()) {
        if (action->isSeparator()) entries.push_back("|");
        else if (m_pFrame->ToolBar()->widgetForAction(action) == m_pFrame->QuickFindBox())
            entries.push_back("[box]");
        else if (m_pFrame->ToolBar()->widgetForAction(action) == m_pFrame->ApplyButton())
            entries.push_back("[apply]");
        else entries.push_back(action->toolTip().toStdString());
    }
    const std::vector<std::string> expected = {
        "Copy to Clipboard", "Paste", "|", "Undo", "Redo", "|", "Record Macro", "Stop", "Play",
        "Play in Loop", "|", "Sort by name", "Sort as written", "|", "Reload (Cancel Changes)",
        "[box]", "Quick Find <F3>", "|", "Find", "Replace", "|", "Dided Edoved", "|",
        "Lower Case", "Upper Case", "Add Line Number", "|", "Undo Last Apply Changes", "|",
        "[apply]"};
    EXPECT_EQ(entries, expected);
    ASSERT_EQ(entries.size(), 30u);
    EXPECT_EQ(entries[15], "[box]");
    EXPECT_EQ(entries[29], "[apply]");

    QComboBox* box = m_pFrame->QuickFindBox();
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(box->width(), 180);
    EXPECT_EQ(m_pFrame->ApplyButton()->text().toStdString(), "Apply");
    EXPECT_EQ(m_pFrame->ApplyButton()->width(), 80);

    // Every button shows its own image, drawn without an icon theme.
    for (QAction* action : m_pFrame->ToolBar()->actions()) {
        if (action->isSeparator() || m_pFrame->ToolBar()->widgetForAction(action) ==
                                         m_pFrame->QuickFindBox() ||
            m_pFrame->ToolBar()->widgetForAction(action) == m_pFrame->ApplyButton())
            continue;
        QImage image = action->icon().pixmap(32, 32).toImage();
        ASSERT_FALSE(image.isNull()) << action->toolTip().toStdString();
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) opaque += qAlpha(image.pixel(x, y)) > 128;
        EXPECT_GT(opaque, 40) << action->toolTip().toStdString();
    }
}

TEST_F(MainFrameTest, AScreenReaderSaysEachToolbarButtonByItsEntryWithoutItsKey) {
    m_Editor.m_mapStates[ID_EDIT_UNDO].SetText("&Undo Typing\tCtrl+Z");
    m_pFrame->UpdateCommandUi();
    const auto spoken = [this](int id) {
        QWidget* button = m_pFrame->ToolBar()->widgetForAction(m_pFrame->Action(id));
        EXPECT_NE(button, nullptr) << id;
        if (button == nullptr) return std::string();
        return QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name).toStdString();
    };
    const std::pair<int, const char*> cases[] = {
        {ID_EDIT_COPY, "Copy"}, {ID_EDIT_UNDO, "Undo Typing"}, {ID_EDIT_FIND, "Find"},
        {ID_LOWER_CASE, "Lower Case"}, {ID_PLAY_MACRO_LOOP, "Play Macro in Loop"}};
    for (const auto& [id, name] : cases) EXPECT_EQ(spoken(id), name) << id;
    // Its text follows the handler's, as the menu entry's does.
    m_Editor.m_mapStates.erase(ID_EDIT_UNDO);
    m_pFrame->UpdateCommandUi();
    EXPECT_EQ(spoken(ID_EDIT_UNDO), "Undo");
}

TEST_F(MainFrameTest, ApplyButtonSendsApplyToTheDocument) {
    QTest::mouseClick(m_pFrame->ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(m_Document.m_aCommands, std::vector<int>{ID_APPLY_CHANGES});
}

TEST_F(MainFrameTest, CommandsReachTheEditorWhileTheTreeHasTheFocus) {
    ShowAndActivate();
    m_pTree->setFocus();
    ASSERT_TRUE(m_pTree->hasFocus());

    QTest::keyClick(m_pTree, Qt::Key_K, Qt::ControlModifier);  // Swap Case
    QTest::keyClick(m_pTree, Qt::Key_C, Qt::ControlModifier);  // Copy
    m_pFrame->Action(ID_FAST_FIND)->trigger();                 // from the menu
    EXPECT_EQ(m_Editor.m_aCommands, (std::vector<int>{ID_SWAP_CASE, ID_EDIT_COPY, ID_FAST_FIND}));
    EXPECT_TRUE(m_pTree->hasFocus());
}

TEST_F(MainFrameTest, TheEditorSeesItsKeysBeforeTheShortcuts) {
    ShowAndActivate();
    m_pEditorWidget->setFocus();
    QTest::keyClick(m_pEditorWidget, Qt::Key_K, Qt::ControlModifier);
    // It saw the key itself (a macro records it), and what it left reached it as a command.
    ASSERT_EQ(m_pEditorWidget->m_aKeys.size(), 1u);
    EXPECT_EQ(m_pEditorWidget->m_aKeys[0], QKeyCombination(Qt::ControlModifier, Qt::Key_K));
    EXPECT_EQ(m_Editor.m_aCommands, std::vector<int>{ID_SWAP_CASE});
}

TEST_F(MainFrameTest, TheFramesOwnKeysRunTheirCommandsFromEitherPane) {
    struct KeyCase {
        Qt::Key nKey;
        Qt::KeyboardModifiers modifiers;
        int nCommand;
    };
    const KeyCase cases[] = {
        {Qt::Key_C, Qt::ControlModifier, ID_EDIT_COPY},
        {Qt::Key_Insert, Qt::ControlModifier, ID_EDIT_COPY},
        {Qt::Key_V, Qt::ControlModifier, ID_EDIT_PASTE},
        {Qt::Key_Insert, Qt::ShiftModifier, ID_EDIT_PASTE},
        {Qt::Key_X, Qt::ControlModifier, ID_EDIT_CUT},
        {Qt::Key_Delete, Qt::ShiftModifier, ID_EDIT_CUT},
        {Qt::Key_Backspace, Qt::AltModifier, ID_EDIT_UNDO},
        {Qt::Key_F3, Qt::ControlModifier, ID_FAST_FIND},
    };
    m_Editor.m_setHandled.insert({ID_EDIT_PASTE, ID_EDIT_CUT});
    ShowAndActivate();
    for (QWidget* pane : {static_cast<QWidget*>(m_pTree), static_cast<QWidget*>(m_pEditorWidget)}) {
        for (const KeyCase& c : cases) {
            m_Editor.m_aCommands.clear();
            pane->setFocus();
            QTest::keyClick(pane, c.nKey, c.modifiers);
            EXPECT_EQ(m_Editor.m_aCommands, std::vector<int>{c.nCommand})
                << QKeySequence(c.nKey | c.modifiers).toString().toStdString() << " in "
                << (pane == m_pTree ? "the tree" : "the editor");
        }
    }
}

TEST_F(MainFrameTest, TheFolderPaneIsOfferedEveryCommandFirst) {
    m_Folder.m_setHandled = {ID_EDIT_COPY};
    m_Editor.m_setHandled.insert(ID_RELOAD);
    EXPECT_TRUE(m_pFrame->RouteCommand(ID_EDIT_COPY));
    EXPECT_TRUE(m_pFrame->RouteCommand(ID_RELOAD));
    EXPECT_FALSE(m_pFrame->RouteCommand(ID_SCRIPT_DIALOG));
    EXPECT_EQ(m_Folder.m_aCommands, std::vector<int>{ID_EDIT_COPY});
    EXPECT_EQ(m_Editor.m_aCommands, std::vector<int>{ID_RELOAD});  // before the document
    EXPECT_TRUE(m_Document.m_aCommands.empty());
}

TEST_F(MainFrameTest, QuickFindListKeepsSixEntriesNewestFirstWithoutDuplicates) {
    for (const char* text : {"a", "b", "c", "d", "e", "f", "g"}) m_pFrame->AddQuickFindText(text);
    QComboBox* box = m_pFrame->QuickFindBox();
    auto items = [box] {
        std::vector<std::string> list;
        for (int i = 0; i < box->count(); ++i) list.push_back(box->itemText(i).toStdString());
        return list;
    };
    EXPECT_EQ(items(), (std::vector<std::string>{"g", "f", "e", "d", "c", "b"}));
    m_pFrame->AddQuickFindText("d");  // an entry already there moves to the top
    EXPECT_EQ(items(), (std::vector<std::string>{"d", "g", "f", "e", "c", "b"}));
    EXPECT_EQ(box->currentText().toStdString(), "d");
    m_pFrame->AddQuickFindText("D");  // letter case counts
    EXPECT_EQ(items(), (std::vector<std::string>{"D", "d", "g", "f", "e", "c"}));
}

TEST_F(MainFrameTest, EnterInTheBoxSearchesTheEditorAndMovesTheFocus) {
    ShowAndActivate();
    QComboBox* box = m_pFrame->QuickFindBox();
    box->setFocus();
    QTest::keyClicks(box, "photo");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(m_aSearches, std::vector<std::string>{"photo"});
    EXPECT_TRUE(m_pEditorWidget->hasFocus());
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0).toStdString(), "photo");
    EXPECT_EQ(box->currentText().toStdString(), "photo");
}

// Fast Find hands the box a name's own bytes, which need not be UTF-8: F3 searches for those
// bytes, not for the replacement characters the box shows in their place.
TEST_F(MainFrameTest, F3SearchesForTheBytesFastFindPutInTheBox) {
    ShowAndActivate();
    const std::string latin1 = "caf\xe9", other = "caf\xe8";
    m_pFrame->AddQuickFindText(other);
    m_pFrame->AddQuickFindText(latin1);
    QComboBox* box = m_pFrame->QuickFindBox();
    ASSERT_EQ(box->count(), 2);
    m_pEditorWidget->setFocus();
    QTest::keyClick(m_pEditorWidget, Qt::Key_F3);
    EXPECT_EQ(m_aSearches, std::vector<std::string>{latin1});
    EXPECT_EQ(box->count(), 2);  // the entry moved to the top, no second spelling of it
    // An older entry picked from the list is searched for as its own bytes too.
    box->setCurrentIndex(1);
    QTest::keyClick(m_pEditorWidget, Qt::Key_F3);
    EXPECT_EQ(m_aSearches, (std::vector<std::string>{latin1, other}));
    // A text typed into the box is searched for as typed.
    box->setFocus();
    box->setEditText("caf\u00e9");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(m_aSearches.back(), "caf\xc3\xa9");
}

TEST_F(MainFrameTest, TheBoxSearchesWhatWasTypedNotAnEarlierEntryItBegins) {
    ShowAndActivate();
    QComboBox* box = m_pFrame->QuickFindBox();
    m_pFrame->AddQuickFindText("photo.jpg");
    for (const char* typed : {"ph", "PH"}) {
        box->setFocus();
        box->clearEditText();
        QTest::keyClicks(box, typed);
        EXPECT_EQ(box->currentText().toStdString(), typed);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(m_aSearches.back(), typed);
    }
}

TEST_F(MainFrameTest, EnterInTheBoxOfAFloatingToolbarRunsTheQuickFind) {
    ShowAndActivate();
    QToolBar* bar = m_pFrame->ToolBar();
    // Drag the toolbar by its handle out of the window: it floats in a window of its own.
    QStyleOptionToolBar option;
    option.initFrom(bar);
    option.features = QStyleOptionToolBar::Movable;
    option.state |= QStyle::State_Horizontal;
    const QPoint handle =
        bar->style()->subElementRect(QStyle::SE_ToolBarHandle, &option, bar).center();
    auto send = [bar](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), bar->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
    };
    send(QEvent::MouseButtonPress, handle, Qt::LeftButton);
    // Far below the window, where no toolbar area can take it back.
    const QPoint away = handle + QPoint(100, m_pFrame->height() + 400);
    send(QEvent::MouseMove, handle + QPoint(0, 40), Qt::LeftButton);
    send(QEvent::MouseMove, away, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, away, Qt::NoButton);
    ASSERT_TRUE(bar->isFloating());
    ASSERT_TRUE(bar->isWindow());

    QComboBox* box = m_pFrame->QuickFindBox();
    box->setFocus();
    box->setEditText("photo");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(m_aSearches, std::vector<std::string>{"photo"});
}

TEST_F(MainFrameTest, EnterInTheOpenListOfTheBoxPicksAnEntryWithoutSearching) {
    ShowAndActivate();
    m_pFrame->AddQuickFindText("older");
    m_pFrame->AddQuickFindText("newer");
    QComboBox* box = m_pFrame->QuickFindBox();
    box->setFocus();
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(list->isVisible());
    list->setCurrentIndex(box->model()->index(1, 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(box->currentText().toStdString(), "older");
    EXPECT_TRUE(m_aSearches.empty());
}

TEST_F(MainFrameTest, CtrlHeldKeepsF3AndEnterFromTheQuickFind) {
    ShowAndActivate();
    m_pFrame->QuickFindBox()->setEditText("photo");
    m_pTree->setFocus();
    QTest::keyClick(m_pTree, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(m_pTree, Qt::Key_F3, Qt::ControlModifier);  // Fast Find instead
    EXPECT_TRUE(m_aSearches.empty());
    EXPECT_EQ(m_Editor.m_aCommands, std::vector<int>{ID_FAST_FIND});

    QTest::keyClick(m_pTree, Qt::Key_F3);  // anywhere in the window, once
    EXPECT_EQ(m_aSearches, std::vector<std::string>{"photo"});
    EXPECT_EQ(m_Editor.m_aCommands, std::vector<int>{ID_FAST_FIND});
    EXPECT_TRUE(m_pEditorWidget->hasFocus());
}

TEST_F(MainFrameTest, F3WithAnEmptyBoxIsFindNextAndShiftF3FindPrevious) {
    ShowAndActivate();
    m_pTree->setFocus();
    QTest::keyClick(m_pTree, Qt::Key_F3);
    QTest::keyClick(m_pTree, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_TRUE(m_aSearches.empty());
    EXPECT_EQ(m_Editor.m_aCommands, (std::vector<int>{ID_EDIT_REPEAT, ID_EDIT_FIND_PREVIOUS}));
}

TEST_F(MainFrameTest, F6AndShiftF6MoveBetweenThePanes) {
    ShowAndActivate();
    EXPECT_TRUE(m_pTree->hasFocus());  // the folder pane is active at start-up
    QTest::keyClick(m_pTree, Qt::Key_F6);
    EXPECT_TRUE(m_pEditorWidget->hasFocus());
    QTest::keyClick(m_pEditorWidget, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(m_pTree->hasFocus());
    QTest::keyClick(m_pTree, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_TRUE(m_pEditorWidget->hasFocus());
}

TEST_F(MainFrameTest, ViewCommandsShowAndHideTheBars) {
    ShowAndActivate();
    m_pFrame->UpdateCommandUi();
    EXPECT_TRUE(m_pFrame->Action(ID_VIEW_TOOLBAR)->isChecked());
    m_pFrame->Action(ID_VIEW_TOOLBAR)->trigger();
    m_pFrame->Action(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(m_pFrame->ToolBar()->isHidden());
    EXPECT_TRUE(m_pFrame->statusBar()->isHidden());
    EXPECT_FALSE(m_pFrame->Action(ID_VIEW_TOOLBAR)->isChecked());
    EXPECT_FALSE(m_pFrame->Action(ID_VIEW_STATUS_BAR)->isChecked());
    // The keys still work with the toolbar hidden.
    m_pTree->setFocus();
    QTest::keyClick(m_pTree, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(m_Editor.m_aCommands, std::vector<int>{ID_SWAP_CASE});
    m_pFrame->Action(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(m_pFrame->ToolBar()->isHidden());
}

TEST_F(MainFrameTest, StatusBarHasTheMessageAndThreeLockIndicators) {
    ShowAndActivate();
    EXPECT_EQ(m_pFrame->Indicator(0)->objectName().toStdString(), "CAP");
    EXPECT_EQ(m_pFrame->Indicator(1)->objectName().toStdString(), "NUM");
    EXPECT_EQ(m_pFrame->Indicator(2)->objectName().toStdString(), "SCRL");
    // The offscreen platform tells no lock state: the indicators stay unlit.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(m_pFrame->Indicator(i)->text().isEmpty());
    // A command's prompt shows in the message pane while the pointer is over it.
    QStatusTipEvent tip(m_pFrame->Action(ID_RELOAD)->statusTip());
    QApplication::sendEvent(m_pFrame.get(), &tip);
    EXPECT_EQ(m_pFrame->statusBar()->currentMessage().toStdString(), "Reload");
}

// The pointer on each entry of the Edit menu, one after the other: the message pane says what
// that entry does, never what the entry above it said (the Unicode sub-menu's entry too).
TEST_F(MainFrameTest, EveryMenuEntryUnderThePointerSaysWhatItDoes) {
    ShowAndActivate();
    QMenu* edit = m_pFrame->Menu(1);
    std::vector<std::string> stale;
    QTimer::singleShot(0, edit, [&] {
        QString previous;
        for (QAction* action : edit->actions()) {
            if (action->isSeparator() || !action->isEnabled()) continue;
            QTest::mouseMove(edit, edit->actionGeometry(action).center());
            QTest::qWait(50);
            const QString shown = m_pFrame->statusBar()->currentMessage();
            if (shown.isEmpty() || shown == previous)
                stale.push_back(action->text().toStdString() + ": \"" + shown.toStdString() + "\"");
            previous = shown;
        }
        edit->close();
    });
    edit->exec(m_pFrame->mapToGlobal(QPoint(40, 40)));
    EXPECT_TRUE(stale.empty()) << testing::PrintToString(stale);
}

TEST_F(MainFrameTest, SplitterHoldsTheFolderPaneLeftAndTheEditorRight) {
    QSplitter* splitter = m_pFrame->Splitter();
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), m_pTree);
    EXPECT_EQ(splitter->widget(1), m_pEditorWidget);
    EXPECT_EQ(m_pFrame->centralWidget(), splitter);
}

// ---- placement ----

TEST_F(MainFrameTest, TheConflictPaneShowsTheCountAndGoesToTheNextConflict) {
    m_Editor.m_setHandled.insert(ID_NEXT_CONFLICT);
    CommandState conflicts;
    conflicts.SetText("2 conflicts");
    m_Editor.m_mapStates[ID_INDICATOR_CONFLICTS] = conflicts;
    m_Editor.m_mapStates[ID_NEXT_CONFLICT] = CommandState();
    ShowAndActivate();
    QToolButton* pane = m_pFrame->ConflictPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->isVisible(); }, 2000));
    EXPECT_EQ(pane->text().toStdString(), "2 conflicts");
    EXPECT_EQ(pane->parentWidget(), m_pFrame->statusBar());

    QTest::mouseClick(pane, Qt::LeftButton);
    QTest::keyClick(m_pFrame.get(), Qt::Key_F8);
    EXPECT_EQ(m_Editor.m_aCommands, (std::vector<int>{ID_NEXT_CONFLICT, ID_NEXT_CONFLICT}));

    conflicts.bEnabled = false;
    m_Editor.m_mapStates[ID_INDICATOR_CONFLICTS] = conflicts;
    EXPECT_TRUE(QTest::qWaitFor([&] { return pane->isHidden(); }, 2000));
}

TEST_F(MainFrameTest, ClosingWithTheCloseBoxWritesThePlacement) {
    m_pFrame->setGeometry(120, 90, 640, 480);
    ShowAndActivate();
    const QRect geometry = m_pFrame->geometry();
    m_pFrame->close();
    const ScreenMetrics screen = CMainFrame::CurrentScreenMetrics();
    EXPECT_EQ(m_Settings.GetInt("Frame", "Status", -1), 1);
    EXPECT_EQ(m_Settings.GetInt("Frame", "Left", -1), geometry.left() - screen.nWorkLeft);
    EXPECT_EQ(m_Settings.GetInt("Frame", "Top", -1), geometry.top() - screen.nWorkTop);
    EXPECT_EQ(m_Settings.GetInt("Frame", "Right", -1) - m_Settings.GetInt("Frame", "Left", -1),
              geometry.width());
    EXPECT_EQ(m_Settings.GetInt("Frame", "Bottom", -1) - m_Settings.GetInt("Frame", "Top", -1),
              geometry.height());

    // The next frame comes back where this one was.
    Build();
    EXPECT_EQ(m_pFrame->geometry(), geometry);
}

TEST_F(MainFrameTest, AWindowLeftOffTheScreenComesBack) {
    const ScreenMetrics screen = CMainFrame::CurrentScreenMetrics();
    const int values[] = {1, 9000, 9000, 9400, 9500};  // Status, Top, Left, Bottom, Right
    const char* names[] = {"Status", "Top", "Left", "Bottom", "Right"};
    for (int i = 0; i < 5; ++i) m_Settings.SetInt("Frame", names[i], values[i]);
    Build();
    const QRect geometry = m_pFrame->geometry();
    EXPECT_EQ(geometry.left(), screen.nScreenLeft + screen.nScreenWidth - screen.nIconWidth);
    EXPECT_EQ(geometry.top(), screen.nScreenTop + screen.nScreenHeight - screen.nIconHeight);
    EXPECT_EQ(geometry.size(), QSize(500, 400));
}

TEST_F(MainFrameTest, FileExitClosesWithoutWritingThePlacement) {
    ShowAndActivate();
    m_pFrame->Action(ID_APP_EXIT)->trigger();
    EXPECT_FALSE(m_pFrame->isVisible());
    for (const char* name : {"Status", "Top", "Left", "Bottom", "Right"})
        EXPECT_FALSE(m_Settings.Exists("Frame", name)) << name;
}

struct PlacementCase {
    const char* pszName;
    int nLeft, nTop, nRight, nBottom;
    bool bPlaced;
    QRect rcExpected;
};

TEST(MainFramePlacement, WindowsComeBackOnScreen) {
    ScreenMetrics screen;
    screen.nWorkLeft = 0;
    screen.nWorkTop = 30;  // a panel at the top
    screen.nScreenWidth = 1280;
    screen.nScreenHeight = 800;
    const PlacementCase cases[] = {
        {"on screen", 100, 50, 900, 650, true, QRect(100, 80, 800, 600)},
        {"off the right and bottom", 2000, 1500, 2800, 2100, true, QRect(1248, 768, 800, 600)},
        {"off the left and top", -3000, -900, -2200, -300, true, QRect(-768, 0, 800, 600)},
        {"no size", 100, 50, 100, 650, false, QRect()},
        // A settings file edited by hand, or broken: the ends of the int range.
        {"wider than the int range", INT_MIN, 50, INT_MAX, 650, true, QRect(0, 80, 1280, 600)},
        {"at the int range's far end", INT_MAX - 800, INT_MAX - 600, INT_MAX, INT_MAX, true,
         QRect(1248, 768, 800, 600)},
        {"size that overflows", INT_MAX, 50, INT_MIN, 650, false, QRect()},
    };
    for (const PlacementCase& c : cases) {
        CMemorySettings settings;
        settings.SetInt("Frame", "Status", 1);
        settings.SetInt("Frame", "Left", c.nLeft);
        settings.SetInt("Frame", "Top", c.nTop);
        settings.SetInt("Frame", "Right", c.nRight);
        settings.SetInt("Frame", "Bottom", c.nBottom);
        QRect geometry;
        EXPECT_EQ(CMainFrame::PlacementFromSettings(settings, screen, geometry), c.bPlaced)
            << c.pszName;
        if (c.bPlaced) {
            EXPECT_EQ(geometry, c.rcExpected) << c.pszName;
        }
    }
}

/// A 1280 x 800 screen with a 30-pixel panel at the top, in the logical pixels of a scale.
ScreenMetrics ScaledScreen(double scale) {
    ScreenMetrics screen;
    screen.nWorkTop = screen.nScreenTop = int(30 / scale);
    screen.nScreenWidth = int(1280 / scale);
    screen.nScreenHeight = int(800 / scale) - screen.nWorkTop;
    return screen;
}

TEST(MainFramePlacement, AWindowPlacedAtScaleOneFitsTheScreenAtEveryScale) {
    // Saved at scale 1: 1200 x 750 at (40, 10) of the work area.
    CMemorySettings settings;
    const std::pair<const char*, int> values[] = {
        {"Status", 1}, {"Left", 40}, {"Top", 10}, {"Right", 1240}, {"Bottom", 760}};
    for (const auto& [name, value] : values) settings.SetInt("Frame", name, value);
    for (double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        const ScreenMetrics screen = ScaledScreen(scale);
        const QRect available(screen.nScreenLeft, screen.nScreenTop, screen.nScreenWidth,
                              screen.nScreenHeight);
        QRect geometry;
        ASSERT_TRUE(CMainFrame::PlacementFromSettings(settings, screen, geometry));
        EXPECT_TRUE(available.contains(geometry)) << geometry.x() << "," << geometry.y() << " "
                                                  << geometry.width() << "x" << geometry.height();
        if (scale == 1.0) {
            EXPECT_EQ(geometry, QRect(40, 40, 1200, 750));
        }
    }
}

TEST(MainFramePlacement, TheFirstStartLeavesAsMuchRoomForNamesAsForTheMargin) {
    const int editorWidth = 2 * MARGIN_WIDTH + 20;  // margin, names, a scroll bar
    for (double scale : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(scale);
        const ScreenMetrics screen = ScaledScreen(scale);
        const FirstStartLayout first = CMainFrame::FirstStartLayoutFor(
            screen.nScreenWidth, screen.nScreenHeight, editorWidth);
        EXPECT_LE(first.nWidth, screen.nScreenWidth);
        EXPECT_LE(first.nHeight, screen.nScreenHeight);
        EXPECT_GE(first.nWidth - first.nFolderWidth, editorWidth);
        EXPECT_GE(first.nFolderWidth, 100);  // the folder pane stays usable
        if (scale == 1.0) {
            EXPECT_EQ(first.nWidth, 1000);
            EXPECT_EQ(first.nFolderWidth, 200);
        }
    }
}

TEST(MainFramePlacement, TheFirstStartShowsTheWholeToolbarWhereTheScreenHasRoom) {
    // The Apply button ends the toolbar: a narrower window hides it behind the overflow arrow.
    const int editorWidth = 2 * MARGIN_WIDTH + 20;
    const struct {
        int nScreenWidth, nToolbarWidth, nWidth;
    } cases[] = {
        {853, 816, 816},   // 1280 x 800 at a scale of 1.5
        {1280, 816, 1000},  // room to spare: the usual size
        {800, 816, 800},   // too narrow for it: as wide as the screen, no wider
        {853, 0, 720},     // no toolbar to show: names and folders decide
    };
    for (const auto& c : cases) {
        const FirstStartLayout first =
            CMainFrame::FirstStartLayoutFor(c.nScreenWidth, 533, editorWidth, c.nToolbarWidth);
        EXPECT_EQ(first.nWidth, c.nWidth) << c.nScreenWidth << " " << c.nToolbarWidth;
        EXPECT_EQ(first.nFolderWidth, std::clamp(first.nWidth - editorWidth, 100, 200));
    }
}

TEST_F(MainFrameTest, TheFirstStartsEditorHasRoomForNamesBesideItsMargin) {
    ShowAndActivate();
    const int scrollBar = m_pFrame->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    EXPECT_GE(m_pEditorWidget->width(), 2 * MARGIN_WIDTH + scrollBar);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(work.contains(m_pFrame->geometry()));
    // As wide as the toolbar, or as the screen leaves room for beside the window's frame.
    const int frame = m_pFrame->frameGeometry().width() - m_pFrame->width();
    EXPECT_GE(m_pFrame->width(),
              std::min(work.width() - frame, m_pFrame->ToolBar()->sizeHint().width()));
}

TEST(MainFramePlacement, AnyMissingValueMeansDefaultPlacement) {
    const ScreenMetrics screen{0, 0, 0, 0, 1280, 800, 32, 32};
    const std::pair<const char*, int> values[] = {
        {"Status", 1}, {"Top", 100}, {"Left", 100}, {"Bottom", 700}, {"Right", 900}};
    for (const auto& [missing, unused] : values) {
        CMemorySettings settings;
        for (const auto& [name, value] : values)
            if (name != missing) settings.SetInt("Frame", name, value);
        QRect geometry;
        EXPECT_FALSE(CMainFrame::PlacementFromSettings(settings, screen, geometry)) << missing;
    }
}

}  // namespace
}  // namespace quillet
