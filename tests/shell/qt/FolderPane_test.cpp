// The folder pane with a real document: selection reads folders, start path, context menu.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include "core/CQuilletDoc.h"
#include "platform/CMemorySettings.h"
#include "platform/CPosixFileSystem.h"
#include "platform/CScriptedPrompt.h"
#include "platform/IClipboard.h"
#include "shell/CDesktopLauncher.h"
#include "shell/CFolderPaneDialog.h"
#include "shell/CQuilletViewList.h"
#include "shell/FolderPath.h"
#include "support/TempFolder.h"

#include "FakeLauncher.h"
#include "support/MemoryClipboard.h"

namespace quillet {

namespace {

std::vector<std::string> BufferLines(const CTextBuffer& buffer) { return buffer.Lines(); }

class FolderPaneTest : public ::testing::Test {
protected:
    FolderPaneTest() {
        m_strOldHome = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(m_Home.Path()));
        m_Home.WriteFile("photos/b.jpg");
        m_Home.WriteFile("photos/A.jpg");
        m_Home.MakeFolder("photos/holiday");
        m_Home.WriteFile("deep/er/est/file.txt");
        m_Home.WriteFile("notes.txt");
        m_Home.WriteFile(".config/app/settings.conf");
        m_Doc.OnNewDocument();
    }
    ~FolderPaneTest() override { qputenv("HOME", m_strOldHome); }

    /// Makes the pane and records, after each selection, the folder the document read.
    CFolderPaneDialog& MakePane(const std::string& startPath) {
        m_pPane = std::make_unique<CFolderPaneDialog>(&m_Doc, m_Services);
        QObject::connect(m_pPane->Tree(), &QTreeWidget::currentItemChanged, m_pPane.get(),
                         [this] { m_aRead.push_back(m_Doc.m_strFolder); });
        m_pPane->InitDialog(startPath);
        return *m_pPane;
    }
    /// The pane on the home folder, shown at a size where the items can be clicked.
    CFolderTree* ShownTree() {
        MakePane("");
        m_pPane->resize(300, 400);
        m_pPane->show();
        QApplication::processEvents();
        return m_pPane->Tree();
    }
    std::string Selected() const { return CFolderTree::ItemPath(m_pPane->Tree()->currentItem()); }
    QTreeWidgetItem* Item(const std::string& path) {
        CFolderTree* tree = m_pPane->Tree();
        QTreeWidgetItem* at = tree->topLevelItem(0);
        for (const std::string& part : SplitFolderPath(path.substr(m_Home.Path().size()))) {
            tree->FillChildren(at);
            at = tree->FindChild(at, part);
            if (at == nullptr) return nullptr;
        }
        return at;
    }

    test::TempFolder m_Home;
    QByteArray m_strOldHome;
    CPosixFileSystem m_FileSystem;
    CScriptedPrompt m_Prompt;
    CMemorySettings m_Settings;
    test::CMemoryClipboard m_Clipboard;
    CFakeLauncher m_Launcher;
    FolderPaneServices m_Services{m_Prompt, m_Settings, m_Clipboard, m_Launcher};
    CQuilletDoc m_Doc{m_FileSystem, m_Prompt, m_Settings};
    std::unique_ptr<CFolderPaneDialog> m_pPane;
    std::vector<std::string> m_aRead;
};

}  // namespace

TEST_F(FolderPaneTest, SelectingAFolderReadsItsFilesIntoTheDocument) {
    MakePane("");
    EXPECT_EQ(m_Doc.m_pFolderPane, m_pPane.get());
    // The first root is selected, which reads the home folder.
    EXPECT_EQ(Selected(), m_Home.Path());
    EXPECT_EQ(m_Doc.m_aOriginalNames, std::vector<std::string>{"notes.txt"});

    QTreeWidgetItem* photos = Item(m_Home / "photos");
    ASSERT_NE(photos, nullptr);
    EXPECT_FALSE(CFolderTree::IsFilled(photos));
    m_pPane->Tree()->setCurrentItem(photos);
    EXPECT_EQ(m_Doc.m_strFolder, m_Home / "photos/");
    EXPECT_EQ(m_Doc.m_aOriginalNames, (std::vector<std::string>{"A.jpg", "b.jpg"}));
    EXPECT_EQ(BufferLines(m_Doc.m_TextBuffer), (std::vector<std::string>{"A.jpg", "b.jpg"}));
    // Selecting an item that was never expanded fills its children.
    EXPECT_TRUE(CFolderTree::IsFilled(photos));
    EXPECT_EQ(photos->childCount(), 1);
    EXPECT_TRUE(m_Prompt.Messages().empty());
}

TEST_F(FolderPaneTest, AFolderThatCannotBeReadLeavesTheBufferAsItWas) {
    MakePane(m_Home / "photos/");
    QTreeWidgetItem* holiday = Item(m_Home / "photos/holiday");
    ASSERT_NE(holiday, nullptr);
    std::filesystem::remove(m_Home / "photos/holiday");
    m_pPane->Tree()->setCurrentItem(holiday);
    EXPECT_EQ(m_Doc.m_strFolder, m_Home / "photos/holiday/");
    EXPECT_TRUE(m_Doc.m_aOriginalNames.empty());
    EXPECT_EQ(BufferLines(m_Doc.m_TextBuffer), (std::vector<std::string>{"A.jpg", "b.jpg"}));
    EXPECT_TRUE(m_Prompt.Messages().empty());
}

TEST_F(FolderPaneTest, ReloadFolderReachesThePaneAndReadsTheFolderAgain) {
    MakePane(m_Home / "photos/");
    m_Home.WriteFile("photos/c.jpg");
    m_Doc.ReloadFolder();
    EXPECT_EQ(m_Doc.m_aOriginalNames, (std::vector<std::string>{"A.jpg", "b.jpg", "c.jpg"}));
    m_pPane.reset();
    EXPECT_EQ(m_Doc.m_pFolderPane, nullptr) << "the document keeps a dangling pane";
}

TEST_F(FolderPaneTest, StartPathOpensTheFolderItNames) {
    struct Case {
        const char* pszStart;  // below the home folder
        const char* pszSelected;
    };
    const Case cases[] = {
        {"photos/A.jpg", "photos/"},             // a file: its folder
        {"photos", ""},                          // a folder without "/": its parent
        {"photos/", "photos/"},                  // with "/": itself
        {"photos/holiday/", "photos/holiday/"},  // two levels
        {".config/app/settings.conf", ".config/app/"},  // through a hidden folder
        {"photos/./holiday/../A.jpg", "photos/"},
    };
    for (const Case& c : cases) {
        m_aRead.clear();
        MakePane(m_Home / c.pszStart);
        EXPECT_EQ(Selected(), m_Home / c.pszSelected) << c.pszStart;
        EXPECT_EQ(m_Doc.m_strFolder, m_Home / c.pszSelected) << c.pszStart;
        EXPECT_TRUE(m_Prompt.Messages().empty()) << c.pszStart;
    }
    // The hidden folder on the way is in the tree now; its hidden siblings are not.
    m_Home.MakeFolder(".cache");
    MakePane(m_Home / ".config/app/");
    EXPECT_NE(Item(m_Home / ".config"), nullptr);
    EXPECT_EQ(Item(m_Home / ".cache"), nullptr);
}

TEST_F(FolderPaneTest, DeepStartPathReadsEveryFolderOnTheWay) {
    MakePane(m_Home / "deep/er/est/file.txt");
    // The home root first (the tree starts on it), then each level.
    EXPECT_EQ(m_aRead, (std::vector<std::string>{m_Home.Path(), m_Home / "deep/",
                                                 m_Home / "deep/er/", m_Home / "deep/er/est/"}));
    EXPECT_EQ(m_Doc.m_aOriginalNames, std::vector<std::string>{"file.txt"});
    // Each level on the way is open, so the selection is visible.
    EXPECT_TRUE(Item(m_Home / "deep")->isExpanded());
    EXPECT_TRUE(Item(m_Home / "deep/er")->isExpanded());
}

TEST_F(FolderPaneTest, StartPathOutsideHomeGoesThroughTheFileSystemRoot) {
    test::TempFolder other;
    other.WriteFile("inside/x.txt");
    if (other.Path().rfind(m_Home.Path(), 0) == 0) GTEST_SKIP() << "temporary folders nest";
    MakePane(other / "inside/x.txt");
    EXPECT_EQ(Selected(), other / "inside/");
    std::vector<std::string> expected = {m_Home.Path(), "/"};
    std::string folder = "/";
    for (const std::string& part : SplitFolderPath(other / "inside/"))
        expected.push_back(folder += part + "/");
    EXPECT_EQ(m_aRead, expected);
    EXPECT_EQ(m_Doc.m_aOriginalNames, std::vector<std::string>{"x.txt"});
}

TEST_F(FolderPaneTest, MissingFolderShowsFolderNotFoundAndLeavesTheFirstRoot) {
    MakePane(m_Home / "gone/file.txt");
    ASSERT_EQ(m_Prompt.Messages().size(), 1u);
    const CScriptedPrompt::Message& message = m_Prompt.Messages()[0];
    EXPECT_EQ(message.strText, m_Home / "gone");
    EXPECT_EQ(message.strCaption, "Folder not found");
    EXPECT_EQ(message.icon, PromptIcon::Stop);
    EXPECT_EQ(m_pPane->Tree()->currentItem(), m_pPane->Tree()->topLevelItem(0));
    EXPECT_EQ(m_Doc.m_strFolder, m_Home.Path());

    // The folder used last, deleted since, does the same.
    m_Home.MakeFolder("was-here");
    m_Settings.SetString("Settings", "LastPath", m_Home / "was-here/");
    std::filesystem::remove(m_Home / "was-here");
    m_Prompt.ClearRecord();
    MakePane("");
    EXPECT_EQ(m_Prompt.Texts(), std::vector<std::string>{m_Home / "was-here/"});
    EXPECT_EQ(m_pPane->Tree()->currentItem(), m_pPane->Tree()->topLevelItem(0));
    EXPECT_EQ(m_Doc.m_strFolder, m_Home.Path());
}

TEST_F(FolderPaneTest, StartFolderThatCannotBeListedShowsFolderNotFound) {
    if (geteuid() == 0) GTEST_SKIP() << "root lists every folder";
    m_Home.WriteFile("locked/inside.txt");
    chmod((m_Home / "locked").c_str(), 0300);  // can be entered, not listed
    MakePane(m_Home / "locked/");
    chmod((m_Home / "locked").c_str(), 0755);
    ASSERT_EQ(m_Prompt.Messages().size(), 1u);
    EXPECT_EQ(m_Prompt.Messages()[0].strText, m_Home / "locked");
    EXPECT_EQ(m_Prompt.Messages()[0].strCaption, "Folder not found");
    EXPECT_EQ(m_Prompt.Messages()[0].icon, PromptIcon::Stop);
    EXPECT_EQ(m_pPane->Tree()->currentItem(), m_pPane->Tree()->topLevelItem(0));
}

TEST_F(FolderPaneTest, MissingComponentLeavesTheDeepestFolderFoundSelected) {
    MakePane("");
    EXPECT_FALSE(m_pPane->OpenPath(m_Home / "deep/er/missing/"));
    EXPECT_EQ(Selected(), m_Home / "deep/er/");
    EXPECT_EQ(m_Doc.m_strFolder, m_Home / "deep/er/");
}

TEST_F(FolderPaneTest, LastPathIsUsedWithoutACommandLine) {
    m_Settings.SetString("Settings", "LastPath", m_Home / "photos/");
    MakePane("");
    EXPECT_EQ(Selected(), m_Home / "photos/");
    EXPECT_EQ(m_Doc.m_aOriginalNames, (std::vector<std::string>{"A.jpg", "b.jpg"}));
    // The command line wins over it.
    MakePane(m_Home / "deep/er/");
    EXPECT_EQ(Selected(), m_Home / "deep/er/");
}

TEST(FolderPaneStartFolder, CutsBeforeTheLastSlash) {
    CMemorySettings settings;
    settings.SetString("Settings", "LastPath", "/saved/");
    struct Case {
        const char* pszStart;
        const char* pszFolder;
    };
    const Case cases[] = {
        {"/a/b/file.txt", "/a/b"}, {"/a/b", "/a"},  {"/a/b/", "/a/b"}, {"/file", "/"},
        {"/", "/"},                {"rel", "rel"}, {"", "/saved/"},
        {"/My Files/two words.txt", "/My Files"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFolderPaneDialog::StartFolder(c.pszStart, settings), c.pszFolder) << c.pszStart;
}

TEST_F(FolderPaneTest, RightClickSelectsAndReadsTheItemBeforeTheMenu) {
    CFolderTree* tree = ShownTree();
    QTreeWidgetItem* photos = Item(m_Home / "photos");
    std::string readWhenShown;
    QStringList entries;
    m_pPane->SetMenuTracker([&](QMenu& menu, const QPoint&) -> QAction* {
        readWhenShown = m_Doc.m_strFolder;
        for (QAction* action : menu.actions()) entries << action->text();
        return nullptr;
    });
    QPoint at = tree->visualItemRect(photos).center();
    QTest::mousePress(tree->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
    EXPECT_EQ(readWhenShown, m_Home / "photos/");
    EXPECT_EQ(tree->currentItem(), photos);
    EXPECT_EQ(entries, (QStringList{"Open in File Manager", "Open Terminal Here", "Copy Path",
                                    "Refresh"}));

    // Beside the label, or on the indentation in front of the icon, the click selects and
    // reads the item but shows no menu.
    m_Home.MakeFolder("a folder whose name is much longer than the others");
    tree->RefreshChildren(tree->topLevelItem(0));
    QApplication::processEvents();
    struct Spot {
        const char* pszFolder;
        bool bIndent;  // else beside the label
    };
    for (const Spot& spot : {Spot{"deep", false}, Spot{"photos", true}}) {
        QTreeWidgetItem* item = Item(m_Home / spot.pszFolder);
        ASSERT_NE(item, nullptr) << spot.pszFolder;
        QRect rect = tree->visualItemRect(item);
        QPoint off = spot.bIndent ? QPoint(rect.left() - 4, rect.center().y())
                                  : QPoint(rect.right() - 2, rect.center().y());
        ASSERT_GE(off.x(), 0) << spot.pszFolder;
        ASSERT_EQ(tree->itemAt(off), item) << spot.pszFolder;
        readWhenShown.clear();
        QContextMenuEvent beside(QContextMenuEvent::Mouse, off, tree->viewport()->mapToGlobal(off));
        QApplication::sendEvent(tree->viewport(), &beside);
        EXPECT_EQ(tree->currentItem(), item) << spot.pszFolder;
        EXPECT_EQ(m_Doc.m_strFolder, m_Home / (std::string(spot.pszFolder) + "/"));
        EXPECT_TRUE(readWhenShown.empty()) << spot.pszFolder << ": a menu off the label";
    }

    // Below the last item there is nothing to act on: no menu.
    readWhenShown.clear();
    QPoint empty(5, tree->viewport()->height() - 2);
    QContextMenuEvent none(QContextMenuEvent::Mouse, empty, tree->viewport()->mapToGlobal(empty));
    QApplication::sendEvent(tree->viewport(), &none);
    EXPECT_TRUE(readWhenShown.empty());
}

TEST_F(FolderPaneTest, OnlyTheLeftAndRightButtonsPickAFolder) {
    // A middle click (a paste, a press of the wheel while scrolling) would read the folder
    // under it and drop every edit of the names.
    CFolderTree* tree = ShownTree();
    QTreeWidgetItem* home = tree->currentItem();
    const QPoint at = tree->visualItemRect(Item(m_Home / "photos")).center();
    QTest::mouseClick(tree->viewport(), Qt::MiddleButton, {}, at);
    QTest::mouseDClick(tree->viewport(), Qt::MiddleButton, {}, at);
    EXPECT_EQ(tree->currentItem(), home);
    EXPECT_EQ(m_Doc.m_strFolder, m_Home.Path());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(m_Doc.m_strFolder, m_Home / "photos/");
}

TEST_F(FolderPaneTest, DraggingOverTheTreePicksNoFolderOnTheWay) {
    // A press that moves on (a folder dragged, a sloppy click) must not read each folder the
    // pointer passes over: the first one under it would drop every edit of the names.
    CFolderTree* tree = ShownTree();
    QTreeWidgetItem* home = tree->currentItem();
    QTreeWidget* view = tree;
    const QPoint from = view->visualItemRect(home).center();
    QPoint to = from;
    for (const char* folder : {"deep", "photos"}) {
        to = view->visualItemRect(Item(m_Home / folder)).center();
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        EXPECT_EQ(tree->currentItem(), home) << folder;
        EXPECT_EQ(m_Doc.m_strFolder, m_Home.Path()) << folder;
    }
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(m_Doc.m_strFolder, m_Home / "photos/");
}

TEST_F(FolderPaneTest, MenuCommandsActOnTheFolder) {
    MakePane(m_Home / "photos/");
    QTreeWidgetItem* photos = Item(m_Home / "photos");
    m_pPane->SetMenuTracker([](QMenu& menu, const QPoint&) { return menu.actions().at(0); });
    m_pPane->ShowContextMenu(photos, {});
    ASSERT_EQ(m_Launcher.m_aUrls.size(), 1u);
    EXPECT_EQ(m_Launcher.m_aUrls[0], QUrl::fromLocalFile(QString::fromStdString(m_Home / "photos")));

    m_Launcher.m_mapPrograms = {{"konsole", "/usr/bin/konsole"}, {"xterm", "/usr/bin/xterm"}};
    EXPECT_TRUE(m_pPane->InvokeCommand(FolderCommand::OpenTerminal, photos));
    ASSERT_EQ(m_Launcher.m_aStarts.size(), 1u);
    EXPECT_EQ(m_Launcher.m_aStarts[0].strProgram, "/usr/bin/konsole");
    EXPECT_TRUE(m_Launcher.m_aStarts[0].aArgs.isEmpty());
    EXPECT_EQ(m_Launcher.m_aStarts[0].strWorkDir, QString::fromStdString(m_Home / "photos/"));

    EXPECT_TRUE(m_pPane->InvokeCommand(FolderCommand::CopyPath, photos));
    EXPECT_EQ(m_Clipboard.m_strText, m_Home / "photos");

    m_Home.MakeFolder("photos/2024");
    EXPECT_TRUE(m_pPane->InvokeCommand(FolderCommand::Refresh, photos));
    ASSERT_EQ(photos->childCount(), 2);
    EXPECT_EQ(photos->child(0)->text(0), "2024");
    EXPECT_TRUE(m_Prompt.Messages().empty());
}

TEST_F(FolderPaneTest, AVolumeUnmountedWhileItsMenuIsOpenIsLeftAlone) {
    // The volume's root is the item of the menu; the menu's own event loop hears the mount
    // table change and the root goes before a command is chosen.
    test::TempFolder places;
    places.MakeFolder("media/usb/photos");
    const std::string table = places / "mounts";
    std::ofstream(table) << "/dev/sdb1 " + places / "media/usb" + " vfat rw 0 0\n";
    MakePane("");
    CFolderTree* tree = m_pPane->Tree();
    tree->PopulateTree({{m_Home.Path(), "Home", {}}});  // none of this machine's volumes
    const int roots = tree->topLevelItemCount();
    tree->WatchMounts(table, {places / "media/"});
    ASSERT_EQ(tree->topLevelItemCount(), roots + 1);
    QTreeWidgetItem* usb = tree->topLevelItem(roots);
    for (int chosen = 0; chosen < 4; ++chosen) {
        SCOPED_TRACE(chosen);
        m_pPane->SetMenuTracker([&](QMenu& menu, const QPoint&) {
            std::ofstream(table, std::ios::trunc) << "proc /proc proc rw 0 0\n";
            tree->UpdateVolumeRoots();
            return menu.actions().at(chosen);
        });
        m_pPane->ShowContextMenu(usb, {});
        ASSERT_EQ(tree->topLevelItemCount(), roots);
        EXPECT_TRUE(m_Launcher.m_aUrls.empty());
        EXPECT_TRUE(m_Launcher.m_aStarts.empty());
        EXPECT_TRUE(m_Clipboard.m_strText.empty());
        EXPECT_TRUE(m_Prompt.Messages().empty());
        // Mounted again for the next command.
        std::ofstream(table, std::ios::trunc)
            << "/dev/sdb1 " + places / "media/usb" + " vfat rw 0 0\n";
        tree->UpdateVolumeRoots();
        ASSERT_EQ(tree->topLevelItemCount(), roots + 1);
        usb = tree->topLevelItem(roots);
    }
}

TEST_F(FolderPaneTest, CommandThatCannotStartNamesTheProgramAndTheReason) {
    MakePane(m_Home / "photos/");
    QTreeWidgetItem* photos = Item(m_Home / "photos");
    const std::string folder = m_Home / "photos";
    const std::string searched =
        CFolderPaneDialog::TerminalPrograms().join(QStringLiteral(", ")).toStdString();
    struct Case {
        FolderCommand command;
        int openResult;
        int startResult;
        bool bTerminalFound;
        std::string strMessage;
    };
    const Case cases[] = {
        {FolderCommand::OpenTerminal, LAUNCH_OK, LAUNCH_OK, false,
         "Can't open a terminal in " + folder + ": none of these programs was found: " +
             searched + "."},
        {FolderCommand::OpenTerminal, LAUNCH_OK, EACCES, true,
         "Can't start /usr/bin/xterm in " + folder + ": Permission denied"},
        {FolderCommand::OpenTerminal, LAUNCH_OK, LAUNCH_FAILED, true,
         "Can't start /usr/bin/xterm in " + folder + ": the program did not start"},
        {FolderCommand::OpenInFileManager, LAUNCH_FAILED, LAUNCH_OK, true,
         "Can't open " + folder + " in the file manager: the desktop has no program that opens "
         "folders"},
    };
    for (const Case& c : cases) {
        m_Prompt.ClearRecord();
        m_Launcher.m_nOpenResult = c.openResult;
        m_Launcher.m_nStartResult = c.startResult;
        m_Launcher.m_mapPrograms.clear();
        if (c.bTerminalFound) m_Launcher.m_mapPrograms["xterm"] = "/usr/bin/xterm";
        EXPECT_FALSE(m_pPane->InvokeCommand(c.command, photos));
        EXPECT_EQ(m_Prompt.Texts(), std::vector<std::string>{c.strMessage});
    }
}

TEST_F(FolderPaneTest, RealLauncherReportsAMissingTerminalAndAVanishedFolder) {
    // The real launcher, on a PATH that holds only what the test puts there.
    CDesktopLauncher launcher;
    FolderPaneServices services{m_Prompt, m_Settings, m_Clipboard, launcher};
    CFolderPaneDialog pane(&m_Doc, services);
    pane.InitDialog(m_Home / "photos/");
    QTreeWidgetItem* photos = pane.Tree()->currentItem();
    ASSERT_EQ(CFolderTree::ItemPath(photos), m_Home / "photos/");
    test::TempFolder bin;
    bin.WriteFile("xterm", "#!/bin/sh\n");  // not executable: no program
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(bin.Path()));

    EXPECT_EQ(pane.InvokeCommand(FolderCommand::OpenTerminal, photos).nError, ENOENT);
    EXPECT_EQ(m_Prompt.Texts().size(), 1u);
    EXPECT_EQ(m_Prompt.Texts().at(0).rfind("Can't open a terminal in " + m_Home / "photos" +
                                               ": none of these programs was found: ",
                                           0),
              0u);

    // A terminal that is there, in a folder that went away since it was read: nothing starts.
    m_Prompt.ClearRecord();
    EXPECT_EQ(chmod((bin / "xterm").c_str(), 0755), 0);
    std::filesystem::remove_all(m_Home / "photos");
    EXPECT_EQ(pane.InvokeCommand(FolderCommand::OpenTerminal, photos).nError, ENOENT);
    EXPECT_EQ(m_Prompt.Texts(), std::vector<std::string>{"Can't start " + bin / "xterm" + " in " +
                                                         m_Home / "photos" +
                                                         ": No such file or directory"});
    qputenv("PATH", oldPath);
}

TEST_F(FolderPaneTest, ViewListMakesThePaneOnceOnItsFirstUpdate) {
    CQuilletViewList view(m_Doc, m_Services);
    EXPECT_EQ(view.FolderPane(), nullptr);
    view.OnInitialUpdate(m_Home / "photos/b.jpg");
    ASSERT_NE(view.FolderPane(), nullptr);
    EXPECT_EQ(m_Doc.m_pFolderPane, view.FolderPane());
    EXPECT_EQ(m_Doc.m_strFolder, m_Home / "photos/");
    CFolderPaneDialog* pane = view.FolderPane();
    view.OnInitialUpdate(m_Home / "deep/er/");
    EXPECT_EQ(view.FolderPane(), pane);
    EXPECT_EQ(m_Doc.m_strFolder, m_Home / "photos/");
    // The pane covers the view at every size.
    view.resize(320, 480);
    view.show();
    QApplication::processEvents();
    EXPECT_EQ(pane->geometry(), view.rect());
    EXPECT_EQ(pane->Tree()->geometry(), pane->rect());
}

}  // namespace quillet
