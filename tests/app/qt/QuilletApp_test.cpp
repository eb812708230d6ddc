// Start-up and exit of the whole application on real folders and a real settings file.
#include <cstdlib>
#include <map>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>

#include "app/CQuilletApp.h"
#include "app/CStatusProgress.h"
#include "core/CJournal.h"
#include "core/CJournalWriter.h"
#include "core/CQuilletDoc.h"
#include "nameview/qt/CQuilletView.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"
#include "platform/qt/CQtClipboard.h"
#include "platform/qt/CQtSettings.h"
#include "script/qt/CScriptDlg.h"
#include "shell/CAboutBox.h"
#include "shell/CQuilletViewList.h"
#include "support/LayoutKeys.h"
#include "support/TempFolder.h"

namespace quillet {
namespace {

class QuilletAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* home = std::getenv("HOME");
        m_strOldHome = home != nullptr ? home : "";
        setenv("HOME", m_Home.Path().c_str(), 1);
        const char* dataHome = std::getenv("XDG_DATA_HOME");
        m_bHadDataHome = dataHome != nullptr;
        if (m_bHadDataHome) m_strOldDataHome = dataHome;
        unsetenv("XDG_DATA_HOME");
        m_Files.WriteFile("photos/b.jpg");
        m_Files.WriteFile("photos/A.jpg");
        m_Files.WriteFile("My Photos/x.png");
        m_Files.WriteFile("top.txt");
        OpenSettings();
    }
    void TearDown() override {
        m_pApp.reset();
        setenv("HOME", m_strOldHome.c_str(), 1);
        if (m_bHadDataHome) setenv("XDG_DATA_HOME", m_strOldDataHome.c_str(), 1);
    }

    void OpenSettings() {
        m_pSettings.reset();
        m_pSettings = std::make_unique<CQtSettings>(m_Home / "Quillet.conf");
    }

    /// Starts the program on the command line's words, its folder tree rooted at the files.
    void Start(const std::vector<std::string>& words) {
        std::vector<std::string> args = {"quillet"};
        args.insert(args.end(), words.begin(), words.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        m_pApp = std::make_unique<CQuilletApp>(
            AppServices{*m_pSettings, m_Prompt, m_FileSystem, m_Clipboard});
        m_pApp->SetFolderRoots({FolderRoot{m_Files.Path(), "Files", QIcon()}});
        ASSERT_TRUE(m_pApp->InitInstance(
            CQuilletApp::JoinCommandLine(static_cast<int>(argv.size()), argv.data())));
    }

    /// Starts the program on the photos folder with its window active, as a user types into it.
    void StartActive() {
        Start({m_Files / "photos/"});
        m_pApp->MainFrame()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pApp->MainFrame()));
    }

    std::vector<std::string> Lines() { return m_pApp->Document()->m_TextBuffer.Lines(); }

    test::TempFolder m_Home;
    test::TempFolder m_Files;
    std::string m_strOldHome;
    std::string m_strOldDataHome;
    bool m_bHadDataHome = false;
    std::unique_ptr<CQtSettings> m_pSettings;
    CScriptedPrompt m_Prompt;
    CPosixFileSystem m_FileSystem;
    CQtClipboard m_Clipboard;
    std::unique_ptr<CQuilletApp> m_pApp;
};

TEST_F(QuilletAppTest, CommandLineIsKeptRawAsTheStartPath) {
    char program[] = "quillet", a[] = "/data/My", b[] = "Photos/", c[] = "\"quoted\"";
    char* argv[] = {program, a, b, c};
    EXPECT_EQ(CQuilletApp::JoinCommandLine(4, argv), "/data/My Photos/ \"quoted\"");
    EXPECT_EQ(CQuilletApp::JoinCommandLine(1, argv), "");
}

TEST_F(QuilletAppTest, FirstStartWithoutSettingsOrStartPath) {
    Start({});
    EXPECT_EQ(m_pApp->StartPath(), "");
    CMainFrame* frame = m_pApp->MainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->windowTitle().toStdString(), "Vintor's Quillet PRO");
    // No saved folder: the tree stays on its first root, whose files are read.
    EXPECT_EQ(m_pApp->Document()->m_strFolder, m_Files / "");
    EXPECT_EQ(Lines(), std::vector<std::string>{"top.txt"});
    // The default placement fits the screen.
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(work.contains(frame->geometry())) << frame->width() << "x" << frame->height();
    EXPECT_TRUE(m_Prompt.Messages().empty());
    EXPECT_TRUE(m_Home.Exists(".local/share/Ashgrove/Quillet/Scripts"));
}

struct StartPathCase {
    std::vector<std::string> aWords;  ///< below the files' folder, split as a shell would
    const char* pszFolder;            ///< the folder read, below the files' folder
    std::vector<std::string> aLines;
};

TEST_F(QuilletAppTest, StartPathOpensTheFolderBeforeItsLastSlash) {
    const StartPathCase cases[] = {
        {{"photos/"}, "photos/", {"A.jpg", "b.jpg"}},
        {{"photos"}, "", {"top.txt"}},                 // a folder without "/": its parent
        {{"photos/b.jpg"}, "photos/", {"A.jpg", "b.jpg"}},  // a file: its folder
        {{"My", "Photos/"}, "My Photos/", {"x.png"}},  // words joined by a blank
    };
    for (const StartPathCase& c : cases) {
        std::vector<std::string> words = c.aWords;
        words[0] = m_Files.Path() + words[0];
        Start(words);
        EXPECT_EQ(m_pApp->Document()->m_strFolder, m_Files / c.pszFolder) << words[0];
        EXPECT_EQ(Lines(), c.aLines) << words[0];
        m_pApp.reset();
    }
    EXPECT_TRUE(m_Prompt.Messages().empty());
}

TEST_F(QuilletAppTest, StartWithSettingsRestoresPlacementAndLastFolder) {
    m_pSettings->SetString("Settings", "LastPath", m_Files / "photos/");
    m_pSettings->SetInt("Settings", "Sort", SORT_BY_NAME);
    const int values[][2] = {{1, 0}, {40, 0}, {60, 0}, {540, 0}, {760, 0}};
    const char* names[] = {"Status", "Top", "Left", "Bottom", "Right"};
    for (int i = 0; i < 5; ++i) m_pSettings->SetInt("Frame", names[i], values[i][0]);
    Start({});
    const ScreenMetrics screen = CMainFrame::CurrentScreenMetrics();
    EXPECT_EQ(m_pApp->MainFrame()->geometry(),
              QRect(60 + screen.nWorkLeft, 40 + screen.nWorkTop, 700, 500));
    EXPECT_EQ(m_pApp->Document()->m_strFolder, m_Files / "photos/");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpg"}));
}

TEST_F(QuilletAppTest, ExitWritesTheDocumentsSettingsAndTheCloseBoxThePlacement) {
    Start({m_Files / "photos/"});
    m_pApp->MainFrame()->RouteCommand(ID_SORT_AS_ON_DISK);
    m_pApp->MainFrame()->close();  // the window's close box
    m_pApp->ExitInstance();
    m_pSettings->Sync();
    OpenSettings();  // read back from the file
    EXPECT_EQ(m_pSettings->GetString("Settings", "LastPath"), m_Files / "photos/");
    EXPECT_EQ(m_pSettings->GetInt("Settings", "Sort", -1), SORT_AS_ON_DISK);
    for (const char* name : {"Status", "Top", "Left", "Bottom", "Right"})
        EXPECT_TRUE(m_pSettings->Exists("Frame", name)) << name;
}

TEST_F(QuilletAppTest, ClosingDuringAPlayInLoopEndsItsProgressWhileTheStatusBarIsThere) {
    Start({m_Files / "photos/"});
    CQuilletView* editor = m_pApp->NameView();
    editor->OnRecordMacro();
    QTest::keyClicks(editor, "x");
    QTest::keyClick(editor, Qt::Key_Down);
    editor->OnRecordMacro();
    m_pApp->MainFrame()->RouteCommand(ID_PLAY_MACRO_LOOP);
    ASSERT_TRUE(editor->IsReplayTimerActive());
    ASSERT_TRUE(m_pApp->MainFrame()->StatusProgress().IsBusy());
    m_pApp->MainFrame()->close();
    m_pApp->ExitInstance();  // the window goes with the loop still running
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // its wait cursor went with it
}

TEST_F(QuilletAppTest, CommandsOfTheDocumentFollowTheRoute) {
    Start({m_Files / "photos/"});
    CMainFrame* frame = m_pApp->MainFrame();
    frame->UpdateCommandUi();
    EXPECT_FALSE(frame->Action(ID_UNDO_WRITTEN_CHANGES)->isEnabled());  // empty batch
    EXPECT_TRUE(frame->Action(ID_SORT_BY_NAME)->isChecked());

    m_Files.WriteFile("photos/C.jpg");
    frame->Action(ID_RELOAD)->trigger();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpg", "C.jpg"}));
    frame->Action(ID_SORT_AS_ON_DISK)->trigger();
    EXPECT_TRUE(frame->Action(ID_SORT_AS_ON_DISK)->isChecked());
    EXPECT_FALSE(frame->Action(ID_SORT_BY_NAME)->isChecked());

    // The View menu's five orders: the one chosen last is the one checked.
    const int orders[] = {ID_SORT_NATURAL, ID_SORT_BY_DATE, ID_SORT_BY_SIZE, ID_SORT_BY_NAME,
                          ID_SORT_AS_ON_DISK};
    for (int chosen : orders) {
        frame->Action(chosen)->trigger();
        frame->UpdateCommandUi();
        for (int order : orders)
            EXPECT_EQ(frame->Action(order)->isChecked(), order == chosen) << chosen << " " << order;
    }
    frame->Action(ID_SORT_NATURAL)->trigger();
    m_Files.WriteFile("photos/a10.jpg");
    m_Files.WriteFile("photos/a9.jpg");
    frame->Action(ID_RELOAD)->trigger();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "a9.jpg", "a10.jpg", "b.jpg", "C.jpg"}));
}

TEST_F(QuilletAppTest, HelpAboutShowsTheAboutBoxOverTheWindow) {
    Start({});
    QString shown;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        if (qobject_cast<CAboutBox*>(modal) != nullptr) shown = "about";
        if (modal->parentWidget() == m_pApp->MainFrame()) shown += " over the frame";
        modal->close();
    });
    m_pApp->MainFrame()->Action(ID_APP_ABOUT)->trigger();
    EXPECT_EQ(shown.toStdString(), "about over the frame");
}

TEST_F(QuilletAppTest, QuickFindSearchesTheNameEditor) {
    m_Files.WriteFile("photos/beach.jpg");
    Start({m_Files / "photos/"});  // A.jpg, b.jpg, beach.jpg
    CMainFrame* frame = m_pApp->MainFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    frame->UpdateCommandUi();
    EXPECT_FALSE(frame->Action(ID_EDIT_REPEAT)->isEnabled());  // no last search yet
    EXPECT_FALSE(frame->Action(ID_EDIT_FIND_PREVIOUS)->isEnabled());

    QComboBox* box = frame->QuickFindBox();
    box->setFocus();
    QTest::keyClicks(box, "jpg");
    QTest::keyClick(box, Qt::Key_Return);
    CQuilletView* editor = m_pApp->NameView();
    EXPECT_TRUE(editor->hasFocus());
    TextPos start, end;
    editor->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(2, 0));  // the first "jpg" after the caret, in A.jpg
    EXPECT_EQ(end, TextPos(5, 0));

    QTest::keyClick(editor, Qt::Key_F3);  // the box's text again: the next one
    editor->GetSelection(start, end);
    EXPECT_EQ(start, TextPos(2, 1));
    frame->UpdateCommandUi();
    EXPECT_TRUE(frame->Action(ID_EDIT_REPEAT)->isEnabled());
    EXPECT_TRUE(m_Prompt.Messages().empty());
}

/// What a screen reader says for each control a user can reach in a window: every shown widget
/// that takes the focus (a combo box's own parts speak through it), and the ones named.
std::map<std::string, std::string> SpokenNames(QWidget* window,
                                               const std::vector<const char*>& alsoClasses) {
    std::map<std::string, std::string> names;  // name -> the class that says it
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || qobject_cast<QComboBox*>(widget->parentWidget()))
            continue;
        bool wanted = widget->focusPolicy() != Qt::NoFocus;
        for (const char* className : alsoClasses) wanted = wanted || widget->inherits(className);
        if (!wanted) continue;
        const QString name = QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        const std::string className = widget->metaObject()->className();
        EXPECT_FALSE(name.isEmpty()) << className << " " << widget->objectName().toStdString();
        if (name.isEmpty()) continue;
        const auto [it, added] = names.emplace(name.toStdString(), className);
        EXPECT_TRUE(added) << name.toStdString() << " said by " << it->second << " and "
                           << className;
    }
    return names;
}

TEST_F(QuilletAppTest, AScreenReaderTellsEveryPartOfTheWindowAndOfTheScriptDialogApart) {
    Start({m_Files / "photos/"});
    CMainFrame* frame = m_pApp->MainFrame();
    frame->show();
    const std::map<std::string, std::string> window = SpokenNames(frame, {"QLabel"});
    for (const char* expected : {"Name editor", "Folder tree", "Quick Find", "Caps Lock",
                                 "Num Lock", "Scroll Lock"})
        EXPECT_TRUE(window.count(expected)) << expected;
    // The name editor says what its margin shows beside each line.
    const QString description = QAccessible::queryAccessibleInterface(m_pApp->NameView())
                                    ->text(QAccessible::Description);
    EXPECT_TRUE(description.contains("margin")) << description.toStdString();

    std::map<std::string, std::string> dialog;
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            dialog = SpokenNames(modal, {"quillet::COutputList"});
            modal->close();
        }
    });
    frame->Action(ID_SCRIPT_DIALOG)->trigger();
    for (const char* expected : {"Scripts", "Help Files (double-click to insert the code)", "Output", "Script Name", "Test Input",
                                 "Test Output", "Run Script"})
        EXPECT_TRUE(dialog.count(expected)) << expected;
}

TEST_F(QuilletAppTest, DidedEdovedOpensTheScriptDialogOverTheWindow) {
    Start({m_Files / "photos/"});
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CScriptDlg*>(QApplication::activeModalWidget());
        shown = dialog != nullptr && dialog->window()->parentWidget() == m_pApp->MainFrame();
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    m_pApp->MainFrame()->Action(ID_SCRIPT_DIALOG)->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpg"}));  // cancelled
}

TEST_F(QuilletAppTest, ToolsRegisterAndUnregisterTheFileManagerEntries) {
    Start({});
    const std::string action = ".local/share/nemo/actions/quillet.nemo_action";
    m_pApp->MainFrame()->Action(ID_REGISTER_SHELL_EXT)->trigger();
    EXPECT_TRUE(m_Home.Exists(action));
    ASSERT_EQ(m_Prompt.Messages().size(), 1u);  // the confirmation
    m_pApp->MainFrame()->Action(ID_UNREGISTER_SHELL_EXT)->trigger();
    EXPECT_FALSE(m_Home.Exists(action));
}

TEST_F(QuilletAppTest, KeysPressedInTheFolderTreeReachTheEditor) {
    Start({m_Files / "photos/"});
    CMainFrame* frame = m_pApp->MainFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QWidget* tree = m_pApp->FolderPane()->FolderPane()->Tree();
    ASSERT_TRUE(tree->hasFocus());  // the folder pane is active at start-up

    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);  // Select All
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);  // Copy
    std::string copied;
    ASSERT_TRUE(m_Clipboard.GetText(copied));
    std::erase(copied, '\r');  // the desktop's clipboard holds plain line feeds
    EXPECT_EQ(copied, "A.jpg\nb.jpg");
    EXPECT_TRUE(tree->hasFocus());

    // Typing in the editor names the step in the Undo entry; the tree's Ctrl+Z undoes it.
    QWidget* editor = frame->EditorWidget();
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor, "x");
    frame->UpdateCommandUi();
    EXPECT_EQ(frame->Action(ID_EDIT_UNDO)->text().toStdString(), "&Undo Typing\tCtrl+Z");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpgx"}));
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpg"}));
    frame->UpdateCommandUi();
    EXPECT_FALSE(frame->Action(ID_EDIT_UNDO)->isEnabled());

    QTest::keyClick(tree, Qt::Key_F6);  // to the name editor and back
    EXPECT_TRUE(editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_F6);
    EXPECT_TRUE(tree->hasFocus());
}

TEST_F(QuilletAppTest, NameEditingKeysFromTheTreeAndFastFindIntoTheBox) {
    Start({m_Files / "photos/"});
    CMainFrame* frame = m_pApp->MainFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QWidget* tree = m_pApp->FolderPane()->FolderPane()->Tree();
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(tree, Qt::Key_U, Qt::ControlModifier);  // Upper Case
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.JPG", "B.JPG"}));
    QTest::keyClick(tree, Qt::Key_Z, Qt::ControlModifier);  // one undo step
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpg"}));

    m_pApp->NameView()->SetSelection({0, 1}, {0, 1});
    m_pApp->NameView()->SetCaret({0, 1});
    QTest::keyClick(tree, Qt::Key_F3, Qt::ControlModifier);  // Fast Find: the word "b"
    EXPECT_EQ(frame->QuickFindBox()->currentText().toStdString(), "b");
    ASSERT_EQ(frame->QuickFindBox()->count(), 1);
    EXPECT_EQ(frame->QuickFindBox()->itemText(0).toStdString(), "b");
}

TEST_F(QuilletAppTest, AMacroRecordsTheNameEditingKeysTypedInTheEditor) {
    Start({m_Files / "photos/"});
    CMainFrame* frame = m_pApp->MainFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    CQuilletView* editor = m_pApp->NameView();
    editor->setFocus();
    frame->Action(ID_RECORD_MACRO)->trigger();
    QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);  // Swap Case, seen by the recorder
    frame->Action(ID_RECORD_MACRO)->trigger();
    EXPECT_EQ(Lines(), (std::vector<std::string>{"a.JPG", "b.jpg"}));
    bool recorded = false;
    for (const MacroEvent& event : editor->Macro().Events())
        recorded |= event.message == 256 && event.wParam == 'K' && event.ctrl != 0;
    EXPECT_TRUE(recorded);
}

TEST_F(QuilletAppTest, CtrlKeysWorkUnderARussianLayoutInTheEditorAndFromTheTree) {
    StartActive();
    CQuilletView* editor = m_pApp->NameView();
    editor->setFocus();
    test::PressLayoutKey(editor, test::RU_A, Qt::ControlModifier);  // Select All
    test::PressLayoutKey(editor, test::RU_U, Qt::ControlModifier);  // Upper Case
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.JPG", "B.JPG"}));
    test::PressLayoutKey(editor, test::RU_C, Qt::ControlModifier);  // Copy
    std::string copied;
    ASSERT_TRUE(m_Clipboard.GetText(copied));
    std::erase(copied, '\r');
    EXPECT_EQ(copied, "A.JPG\nB.JPG");
    test::PressLayoutKey(editor, test::RU_Z, Qt::ControlModifier);  // Undo
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpg"}));
    test::PressLayoutKey(editor, test::RU_Y, Qt::ControlModifier);  // Redo
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.JPG", "B.JPG"}));

    // From the folder tree the keys go the window's way to the editor.
    QWidget* tree = m_pApp->FolderPane()->FolderPane()->Tree();
    tree->setFocus();
    test::PressLayoutKey(tree, test::RU_Z, Qt::ControlModifier);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpg"}));
    EXPECT_TRUE(tree->hasFocus());
}

TEST_F(QuilletAppTest, MenusLettersWorkUnderARussianLayout) {
    StartActive();
    CMainFrame* frame = m_pApp->MainFrame();
    const struct {
        const test::LayoutKey* key;
        int menu;
    } cases[] = {{&test::RU_F, 0}, {&test::RU_E, 1}, {&test::RU_V, 2}, {&test::RU_H, 4}};
    QWidget* tree = m_pApp->FolderPane()->FolderPane()->Tree();
    for (QWidget* pane : {tree, static_cast<QWidget*>(m_pApp->NameView())}) {
        for (const auto& c : cases) {
            pane->setFocus();
            test::PressLayoutKey(pane, *c.key, Qt::AltModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return QApplication::activePopupWidget() == frame->Menu(c.menu);
            })) << "menu " << c.menu;
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        }
    }

    // In the open menu an entry's letter runs it: Alt+E, U is Undo.
    CQuilletView* editor = m_pApp->NameView();
    editor->setFocus();
    QTest::keyClicks(editor, "x");
    ASSERT_EQ(Lines(), (std::vector<std::string>{"xA.jpg", "b.jpg"}));
    test::PressLayoutKey(editor, test::RU_E, Qt::AltModifier);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QApplication::activePopupWidget() == frame->Menu(1); }));
    test::PressLayoutKey(frame->Menu(1), test::RU_U);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpg"}));
}

TEST_F(QuilletAppTest, BookmarkKeysTakeTheDigitRowOfAFrenchKeyboard) {
    StartActive();
    CQuilletView* editor = m_pApp->NameView();
    editor->setFocus();
    editor->SetCaret({0, 1});
    test::PressLayoutKey(editor, test::FR_2, Qt::ControlModifier);  // toggle bookmark 2
    test::PressLayoutKey(editor, test::FR_0, Qt::ControlModifier);  // and bookmark 0
    EXPECT_EQ(m_pApp->Document()->m_TextBuffer.LineFlags(1), (1u << 2) | 1u);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpg"}));  // nothing typed
    editor->SetCaret({3, 0});
    test::PressLayoutKey(editor, test::FR_2, Qt::AltModifier);  // go to bookmark 2
    EXPECT_EQ(editor->GetCaret(), TextPos(0, 1));
}

TEST_F(QuilletAppTest, AMacroRecordedUnderARussianLayoutReplaysItsLettersAndKeys) {
    StartActive();
    CMainFrame* frame = m_pApp->MainFrame();
    CQuilletView* editor = m_pApp->NameView();
    editor->setFocus();
    frame->Action(ID_RECORD_MACRO)->trigger();
    QTest::keyClick(editor, Qt::Key_Home);
    test::PressLayoutKey(editor, test::RU_F);  // types "а"
    QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    test::PressLayoutKey(editor, test::RU_U, Qt::ControlModifier);  // Upper Case
    QTest::keyClick(editor, Qt::Key_Down);
    frame->Action(ID_RECORD_MACRO)->trigger();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"\xD0\xB0" "A.JPG", "b.jpg"}));

    frame->Action(ID_EDIT_UNDO)->trigger();
    frame->Action(ID_EDIT_UNDO)->trigger();
    ASSERT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpg"}));
    frame->Action(ID_PLAY_MACRO_LOOP)->trigger();
    QTRY_COMPARE(editor->Macro().State(), MACRO_IDLE);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"\xD0\xB0" "A.JPG", "\xD0\xB0" "B.JPG"}));
}

TEST_F(QuilletAppTest, AtStartABatchThatStoppedIsOfferedForUndoAndUndone) {
    // The journal of this test alone; the application reads XDG_STATE_HOME when it is made.
    test::TempFolder state;
    const char* oldState = std::getenv("XDG_STATE_HOME");
    const std::string restore = oldState != nullptr ? oldState : "";
    setenv("XDG_STATE_HOME", state.Path().c_str(), 1);
    JournalBatch batch;
    batch.strFolder = m_Files / "photos/";
    batch.AddMove("A.jpg", "c.jpg");
    batch.AddMove("b.jpg", "d.jpg");
    {
        CJournalWriter writer;
        ASSERT_TRUE(writer.Begin(CJournal::DefaultFolder(), batch));
        std::filesystem::rename(m_Files / "photos/A.jpg", m_Files / "photos/c.jpg");
    }  // killed after the first move, before its record
    m_Prompt.QueueAnswer(PromptAnswer::Yes);  // "Undo Them"
    Start({m_Files / "photos/"});
    setenv("XDG_STATE_HOME", restore.c_str(), 1);
    ASSERT_FALSE(m_Prompt.Messages().empty());
    EXPECT_EQ(m_Prompt.Messages()[0].strText,
              "The last apply in " + m_Files / "photos/" + " stopped after 1 of 2 renames.");
    EXPECT_EQ(Lines(), (std::vector<std::string>{"A.jpg", "b.jpg"}));
    m_pApp->MainFrame()->UpdateCommandUi();
    EXPECT_FALSE(m_pApp->MainFrame()->Action(ID_UNDO_WRITTEN_CHANGES)->isEnabled());
}

}  // namespace
}  // namespace quillet
