// The folder tree over a real folder hierarchy: roots, filling, order, volumes, labels, scrolling.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <QScrollBar>
#include <QTest>
#include <QTreeWidgetItem>

#include "platform/FileIo.h"
#include "shell/CFolderTree.h"
#include "shell/CMountWatch.h"
#include "shell/FolderPath.h"
#include "support/TempFolder.h"

namespace quillet {

namespace {

QStringList ChildLabels(const QTreeWidgetItem* item) {
    QStringList labels;
    for (int i = 0; i < item->childCount(); ++i) labels << item->child(i)->text(0);
    return labels;
}

class FolderTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"b/sub", "A/.git", "a10", "a9", "Zeta", ".hidden/inner"})
            m_Folder.MakeFolder(name);
        m_Folder.WriteFile("file.txt", "x");
        m_Folder.WriteFile("b/only-a-file", "x");
        std::filesystem::create_directory_symlink(m_Folder / "b", m_Folder / "link-to-b");
        std::filesystem::create_symlink(m_Folder / "file.txt", m_Folder / "link-to-file");
        m_Tree.PopulateTree({{m_Folder.Path(), "Test", {}}});
    }

    QTreeWidgetItem* Root() { return m_Tree.topLevelItem(0); }
    QTreeWidgetItem* Child(const char* name) { return m_Tree.FindChild(Root(), name); }

    test::TempFolder m_Folder;
    CFolderTree m_Tree;
};

}  // namespace

TEST_F(FolderTreeTest, FirstRootIsExpandedSelectedAndFilledWithSortedFoldersOnly) {
    ASSERT_EQ(m_Tree.topLevelItemCount(), 1);
    EXPECT_EQ(CFolderTree::ItemPath(Root()), m_Folder.Path());
    EXPECT_TRUE(Root()->isExpanded());
    EXPECT_EQ(m_Tree.currentItem(), Root());
    // Files and links to files stay out; a link to a folder is a folder; hidden ones are left
    // out; case does not split the order and digits count by value.
    EXPECT_EQ(ChildLabels(Root()), (QStringList{"A", "a9", "a10", "b", "link-to-b", "Zeta"}));
    EXPECT_EQ(CFolderTree::ItemPath(Child("a10")), m_Folder / "a10/");
}

TEST_F(FolderTreeTest, ChildrenAreReadOnlyWhenAnItemIsFirstExpanded) {
    QTreeWidgetItem* b = Child("b");
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(CFolderTree::IsFilled(b));
    EXPECT_EQ(b->childCount(), 0);
    // A folder made now is seen, because nothing was read yet.
    m_Folder.MakeFolder("b/later");
    m_Tree.expandItem(b);
    EXPECT_TRUE(CFolderTree::IsFilled(b));
    EXPECT_EQ(ChildLabels(b), (QStringList{"later", "sub"}));
    // Expanding again reads nothing more.
    m_Folder.MakeFolder("b/even-later");
    m_Tree.collapseItem(b);
    m_Tree.expandItem(b);
    EXPECT_EQ(ChildLabels(b), (QStringList{"later", "sub"}));
    // Refresh reads them again and keeps the item open.
    m_Tree.RefreshChildren(b);
    EXPECT_TRUE(b->isExpanded());
    EXPECT_EQ(ChildLabels(b), (QStringList{"even-later", "later", "sub"}));
}

TEST_F(FolderTreeTest, ChildrenButtonOnlyWhereThereAreVisibleSubFolders) {
    struct Case {
        const char* pszName;
        QTreeWidgetItem::ChildIndicatorPolicy policy;
    };
    const Case cases[] = {
        {"b", QTreeWidgetItem::ShowIndicator},          // has "sub"
        {"link-to-b", QTreeWidgetItem::ShowIndicator},  // through the link
        {"A", QTreeWidgetItem::DontShowIndicator},      // only a hidden one
        {"a9", QTreeWidgetItem::DontShowIndicator},     // empty
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* item = Child(c.pszName);
        ASSERT_NE(item, nullptr) << c.pszName;
        EXPECT_EQ(item->childIndicatorPolicy(), c.policy) << c.pszName;
    }
    // A folder whose last sub-folder went away loses its button when it is read.
    std::filesystem::remove(m_Folder / "b/sub");
    m_Tree.FillChildren(Child("b"));
    EXPECT_EQ(Child("b")->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
}

TEST_F(FolderTreeTest, HiddenFolderIsAddedInItsPlaceOnlyWhenAsked) {
    EXPECT_EQ(Child(".hidden"), nullptr);
    QTreeWidgetItem* hidden = m_Tree.InsertChildFolder(Root(), ".hidden");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(CFolderTree::ItemPath(hidden), m_Folder / ".hidden/");
    EXPECT_EQ(hidden->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(m_Tree.InsertChildFolder(Root(), ".hidden"), hidden) << "added twice";
    QStringList labels = ChildLabels(Root());
    labels.removeOne(".hidden");
    EXPECT_EQ(labels, (QStringList{"A", "a9", "a10", "b", "link-to-b", "Zeta"}));
    // Only folders: not a file, not a missing name, not a path.
    EXPECT_EQ(m_Tree.InsertChildFolder(Root(), "file.txt"), nullptr);
    EXPECT_EQ(m_Tree.InsertChildFolder(Root(), "missing"), nullptr);
    EXPECT_EQ(m_Tree.InsertChildFolder(Root(), "b/sub"), nullptr);
}

TEST_F(FolderTreeTest, NamesThatAreNotUtf8KeepTheirBytesInThePath) {
    const std::string name = "caf\xe9";  // Latin-1, invalid as UTF-8
    m_Folder.MakeFolder(name);
    m_Tree.RefreshChildren(Root());
    QTreeWidgetItem* item = m_Tree.FindChild(Root(), name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(CFolderTree::ItemPath(item), m_Folder.Path() + name + "/");
}

TEST_F(FolderTreeTest, ControlCharactersShowAsTheirPictures) {
    const std::string name = "tab\there\x1b\x7f";
    m_Folder.MakeFolder(name);
    m_Tree.RefreshChildren(Root());
    QTreeWidgetItem* item = m_Tree.FindChild(Root(), name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(0), QString::fromUtf8("tab\u2409here\u241b\u2421"));
    EXPECT_EQ(CFolderTree::ItemPath(item), m_Folder.Path() + name + "/");
}

TEST_F(FolderTreeTest, ADeepSelectionIsScrolledIntoSightSideways) {
    std::string deep;
    for (int level = 0; level < 12; ++level)
        deep += "a rather long folder name " + std::to_string(level) + "/";
    m_Folder.MakeFolder(deep);
    m_Tree.RefreshChildren(Root());
    m_Tree.resize(160, 300);
    m_Tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_Tree));
    QTreeWidgetItem* at = Root();
    for (const std::string& part : SplitFolderPath(deep)) {
        m_Tree.FillChildren(at);
        m_Tree.expandItem(at);
        at = m_Tree.FindChild(at, part);
        ASSERT_NE(at, nullptr) << part;
    }
    m_Tree.setCurrentItem(at);
    const int width = m_Tree.viewport()->width();
    QRect rect = m_Tree.visualItemRect(at);
    EXPECT_GT(m_Tree.horizontalScrollBar()->value(), 0);
    EXPECT_GE(rect.left(), 0);
    EXPECT_LT(rect.left(), width / 2) << "the label starts in sight, as much of it as fits";

    // Back to the root: the view returns to the left edge.
    m_Tree.setCurrentItem(Root());
    EXPECT_EQ(m_Tree.horizontalScrollBar()->value(), 0);
    rect = m_Tree.visualItemRect(Root());
    EXPECT_GE(rect.left(), 0);
}

TEST_F(FolderTreeTest, StarExpandsTheWholeBranchButNeverThroughALinkToAFolder) {
    // A link back to a parent makes a cycle, as /proc's root links do: followed, "*" would
    // read the same folders again and again until the system refuses the path.
    m_Folder.MakeFolder("b/sub/deep");
    std::filesystem::create_directory_symlink(m_Folder / "b", m_Folder / "b/sub/up");
    m_Tree.RefreshChildren(Root());
    m_Tree.show();
    QTreeWidgetItem* b = Child("b");
    ASSERT_NE(b, nullptr);
    m_Tree.setCurrentItem(b);
    int expansions = 0;
    QObject::connect(&m_Tree, &QTreeWidget::itemExpanded, [&] { ++expansions; });
    QTest::keyClick(&m_Tree, Qt::Key_Asterisk);

    QTreeWidgetItem* sub = m_Tree.FindChild(b, "sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(b->isExpanded());
    EXPECT_TRUE(sub->isExpanded());
    EXPECT_EQ(ChildLabels(sub), (QStringList{"deep", "up"}));  // the link shows, not opened
    QTreeWidgetItem* up = m_Tree.FindChild(sub, "up");
    ASSERT_NE(up, nullptr);
    EXPECT_FALSE(up->isExpanded());
    EXPECT_FALSE(CFolderTree::IsFilled(up));
    EXPECT_EQ(expansions, 3);  // b, sub and deep
    EXPECT_EQ(m_Tree.currentItem(), b);  // and nothing else was selected on the way

    // The branch may start at a link: the user chose it.
    QTreeWidgetItem* linkToB = Child("link-to-b");
    ASSERT_NE(linkToB, nullptr);
    m_Tree.setCurrentItem(linkToB);
    QTest::keyClick(&m_Tree, Qt::Key_Asterisk);
    EXPECT_TRUE(linkToB->isExpanded());
    EXPECT_TRUE(m_Tree.FindChild(linkToB, "sub")->isExpanded());
}

/// A mount table the test writes, and the folders its volumes stand for.
class FolderTreeMountTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Volumes inside the home folder are left out; the temporary folders may lie inside
        // the user's own (TMPDIR=~/tmp), so the test's home is its own.
        m_OldHome = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(m_Home.Path()));
        m_Places.MakeFolder("media/usb/photos");
        m_Places.MakeFolder("media/My Disk");
        m_Places.MakeFolder("elsewhere");
        m_Tree.PopulateTree({{m_Home.Path(), "Home", {}}, {m_Places / "media/", "Media", {}}});
    }
    /// The table's lines for these mount points (relative to the places folder).
    void WriteTable(const std::vector<std::string>& points) {
        std::string text = "proc /proc proc rw 0 0\n";
        for (std::string point : points) {
            point = m_Places.Path() + point;
            for (size_t at; (at = point.find(' ')) != std::string::npos;)
                point.replace(at, 1, "\\040");
            text += "/dev/sdb1 " + point + " vfat rw 0 0\n";
        }
        std::ofstream(m_Places / "mounts", std::ios::trunc) << text;
    }
    QStringList RootLabels() const {
        QStringList labels;
        for (int i = 0; i < m_Tree.topLevelItemCount(); ++i)
            labels << m_Tree.topLevelItem(i)->text(0);
        return labels;
    }
    bool WaitForRoots(const QStringList& labels) {
        return QTest::qWaitFor([&] { return RootLabels() == labels; }, 5000);
    }

    void TearDown() override { qputenv("HOME", m_OldHome); }

    test::TempFolder m_Home;
    test::TempFolder m_Places;
    CFolderTree m_Tree;
    QByteArray m_OldHome;
};

TEST_F(FolderTreeMountTest, VolumesComeAndGoWithTheMountTable) {
    // Only mounts inside the places count, each once; the given roots stay whatever happens.
    WriteTable({"media/usb", "elsewhere", "media/usb"});
    m_Tree.WatchMounts(m_Places / "mounts", {m_Places / "media/"});
    EXPECT_EQ(RootLabels(), (QStringList{"Home", "Media", "usb"}));
    QTreeWidgetItem* usb = m_Tree.topLevelItem(2);
    EXPECT_EQ(CFolderTree::ItemPath(usb), m_Places / "media/usb/");

    WriteTable({"media/usb", "media/My Disk"});
    EXPECT_TRUE(WaitForRoots({"Home", "Media", "usb", "My Disk"}))
        << RootLabels().join('|').toStdString();
    EXPECT_EQ(m_Tree.topLevelItem(2), usb) << "a volume that stays keeps its item";
    EXPECT_EQ(CFolderTree::ItemPath(m_Tree.topLevelItem(3)), m_Places / "media/My Disk/");

    // Unmounted while a folder on it is selected: the selection goes, and no other item is
    // made current in its place (that would read another folder).
    m_Tree.FillChildren(usb);
    m_Tree.setCurrentItem(usb->child(0));
    std::vector<QTreeWidgetItem*> madeCurrent;
    QObject::connect(&m_Tree, &QTreeWidget::currentItemChanged, &m_Tree,
                     [&](QTreeWidgetItem* current) { madeCurrent.push_back(current); });
    WriteTable({"media/My Disk"});
    EXPECT_TRUE(WaitForRoots({"Home", "Media", "My Disk"}))
        << RootLabels().join('|').toStdString();
    EXPECT_EQ(m_Tree.currentItem(), nullptr);
    EXPECT_EQ(madeCurrent, std::vector<QTreeWidgetItem*>{nullptr});

    // A table that cannot be read lists no volumes.
    std::filesystem::remove(m_Places / "mounts");
    m_Tree.UpdateVolumeRoots();
    EXPECT_EQ(RootLabels(), (QStringList{"Home", "Media"}));
}

TEST(MountTable, ReadsMountPointsWithTheirEscapesDecoded) {
    test::TempFolder folder;
    std::ofstream(folder / "mounts") << "sysfs /sys sysfs rw 0 0\n"
                                        "/dev/sdb1 /media/u/My\\040Disk vfat rw 0 0\n"
                                        "/dev/sdc1 /mnt/tab\\011and\\134slash ext4 rw 0 0\n"
                                        "\n"
                                        "broken-line-without-a-mount-point\n"
                                        "/dev/sdd1 /mnt/last/ ext4 rw 0 0";
    EXPECT_EQ(CMountWatch::ReadMountPoints(folder / "mounts"),
              (std::vector<std::string>{"/sys/", "/media/u/My Disk/", "/mnt/tab\tand\\slash/",
                                        "/mnt/last/"}));
    EXPECT_TRUE(CMountWatch::ReadMountPoints(folder / "missing").empty());
}

TEST(FolderTreeOrder, SortsAsAFileManager) {
    struct Case {
        const char* pszLeft;
        const char* pszRight;
        bool bLess;
    };
    const Case cases[] = {
        {"file2", "file10", true}, {"file10", "file2", false}, {"a", "B", true},
        {"B", "a", false},         {"Photos", "photos 2", true}, {"v1.9", "v1.10", true},
        {"same", "same", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFolderTree::FolderNameLess(c.pszLeft, c.pszRight), c.bLess)
            << c.pszLeft << " < " << c.pszRight;
    // Names equal but for case still have one order, so sorting is deterministic.
    EXPECT_NE(CFolderTree::FolderNameLess("abc", "ABC"), CFolderTree::FolderNameLess("ABC", "abc"));
}

TEST(FolderTreeRoots, HomeThenFileSystemThenVolumesOutsideBoth) {
    test::TempFolder home;
    QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(home.Path()));
    std::vector<FolderRoot> roots = CFolderTree::DefaultRoots();
    qputenv("HOME", oldHome);
    ASSERT_GE(roots.size(), 2u);
    EXPECT_EQ(roots[0].strPath, home.Path());
    EXPECT_EQ(roots[0].strLabel, "Home");
    EXPECT_EQ(roots[1].strPath, "/");
    EXPECT_EQ(roots[1].strLabel, "File System");
    for (const FolderRoot& root : roots) {
        EXPECT_FALSE(root.icon.isNull()) << root.strPath;  // a fallback without an icon theme
        EXPECT_FALSE(root.strLabel.isEmpty()) << root.strPath;
    }
    for (size_t i = 2; i < roots.size(); ++i) {
        EXPECT_NE(roots[i].strPath.rfind(home.Path(), 0), 0u) << roots[i].strPath;
        EXPECT_NE(roots[i].strPath, "/");
    }
    // A home that is "/" itself is not listed twice.
    qputenv("HOME", "/");
    roots = CFolderTree::DefaultRoots();
    qputenv("HOME", oldHome);
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots[0].strPath, "/");
    for (size_t i = 1; i < roots.size(); ++i) EXPECT_NE(roots[i].strPath, "/");

    // Without HOME the tree's home is the password database's, as the Scripts folder's is.
    qunsetenv("HOME");
    const std::string userHome = NormalizeFolderPath(HomeFolder());
    roots = CFolderTree::DefaultRoots();
    qputenv("HOME", oldHome);
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots[0].strPath, userHome);
}

}  // namespace quillet
