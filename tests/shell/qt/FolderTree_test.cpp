// The folder tree over a real folder hierarchy: roots, lazy filling, order, buttons, hidden folders.
#include <gtest/gtest.h>

#include <filesystem>

#include <QTreeWidgetItem>

#include "shell/CFolderTree.h"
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
}

}  // namespace quillet
