// The folder tree of the left pane: the local file system's folders, filled on first expand.
#pragma once

#include <string>
#include <vector>

#include <QIcon>
#include <QTreeWidget>

namespace quillet {

/// A top-level item of the tree.
struct FolderRoot {
    std::string strPath;  ///< ends in "/"
    QString strLabel;
    QIcon icon;
};

class CFolderTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CFolderTree(QWidget* parent = nullptr);

    /// The user's home, "/" (File System), then the mounted volumes the desktop shows that
    /// lie outside both.
    static std::vector<FolderRoot> DefaultRoots();
    /// Orders names as a file manager does: case-insensitive, digit runs by value.
    static bool FolderNameLess(const QString& a, const QString& b);

    /// Replaces every item by the roots, expands the first one and selects it.
    void PopulateTree(const std::vector<FolderRoot>& roots);
    /// Fills the item's sub-folders (hidden ones left out) once; later calls do nothing.
    void FillChildren(QTreeWidgetItem* item);
    /// Drops the item's children and reads them again (keeps it expanded when it was).
    void RefreshChildren(QTreeWidgetItem* item);
    /// The child named name (bytes), or null.
    QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const std::string& name) const;
    /// Adds the sub-folder name in its sorted place, hidden or not; null when it is no folder.
    QTreeWidgetItem* InsertChildFolder(QTreeWidgetItem* parent, const std::string& name);

    /// The folder an item stands for, ending in "/".
    static std::string ItemPath(const QTreeWidgetItem* item);
    static bool IsFilled(const QTreeWidgetItem* item);

signals:
    /// A right click on the item's icon or label, or the menu key, after the item was selected.
    void ContextMenuRequested(QTreeWidgetItem* item, const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QTreeWidgetItem* MakeItem(const std::string& path, const QString& label, const QIcon& icon);
    /// Only items whose folder holds a visible sub-folder get a children button.
    static bool HasSubFolders(const std::string& path);
    void OnItemExpanded(QTreeWidgetItem* item);

    QIcon m_iconFolder;
};

}  // namespace quillet
