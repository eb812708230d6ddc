// The folder tree of the left pane: the local file system's folders, filled on first expand.
#pragma once

#include <string>
#include <vector>

#include <QIcon>
#include <QPersistentModelIndex>
#include <QTreeWidget>

namespace quillet {

/// A top-level item of the tree.
struct FolderRoot {
    std::string strPath;  ///< ends in "/"
    QString strLabel;
    QIcon icon;
    bool bVolume = false;  ///< a mounted volume: it goes when it is unmounted
};

class CMountWatch;

class CFolderTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CFolderTree(QWidget* parent = nullptr);

    /// The user's home, "/" (File System), then the mounted volumes the desktop shows that
    /// lie outside both.
    static std::vector<FolderRoot> DefaultRoots();
    /// Where a file manager shows mounts as devices: removable media and the admin's mounts.
    static std::vector<std::string> DefaultVolumePlaces();
    /// The mount points of the table that lie inside one of places (each ending in "/") and
    /// outside home, in the table's order, each once.
    static std::vector<FolderRoot> VolumeRoots(const std::string& mountTable,
                                               const std::vector<std::string>& places,
                                               const std::string& home);
    /// Orders names as a file manager does: case-insensitive, digit runs by value.
    static bool FolderNameLess(const QString& a, const QString& b);

    /// Replaces every item by the roots, expands the first one and selects it.
    void PopulateTree(const std::vector<FolderRoot>& roots);
    /// From now on volume roots follow the mount table: a new mount inside places is added at
    /// the end, an unmounted one is removed (the selection inside it is dropped, not moved,
    /// so no other folder is read in its place).
    void WatchMounts(const std::string& mountTable, std::vector<std::string> places);
    /// Brings the volume roots in line with the watched table at once.
    void UpdateVolumeRoots();
    /// Fills the item's sub-folders (hidden ones left out) once; later calls do nothing.
    void FillChildren(QTreeWidgetItem* item);
    /// Drops the item's children and reads them again (keeps it expanded when it was).
    void RefreshChildren(QTreeWidgetItem* item);
    /// The child named name (bytes), or null.
    QTreeWidgetItem* FindChild(QTreeWidgetItem* parent, const std::string& name) const;
    /// Adds the sub-folder name in its sorted place, hidden or not; null when it is no folder.
    QTreeWidgetItem* InsertChildFolder(QTreeWidgetItem* parent, const std::string& name);

    /// A handle on the item that outlives it: ItemAt gives null once the item is deleted.
    QPersistentModelIndex PersistentIndex(QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemAt(const QPersistentModelIndex& index) const;

    /// The folder an item stands for, ending in "/".
    static std::string ItemPath(const QTreeWidgetItem* item);
    static bool IsFilled(const QTreeWidgetItem* item);

    /// Shows the item's label whole, scrolling sideways as far as a deep item needs.
    void ScrollToShow(QTreeWidgetItem* item);
    /// Expands the item and every folder below it, reading them as it goes, but never opens
    /// a link to a folder below the item: a link can lead back up and make the walk endless.
    void ExpandBranch(QTreeWidgetItem* item);

signals:
    /// A right click on the item's icon or label, or the menu key, after the item was selected.
    void ContextMenuRequested(QTreeWidgetItem* item, const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    /// "*" is ExpandBranch, in place of the view's own walk, which follows every link.
    void keyPressEvent(QKeyEvent* event) override;
    /// Only the left and the right button pick a folder; the view would let any button do it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    /// A button held while moving picks nothing on the way: the view would read each folder
    /// that the pointer passes over.
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    static bool PicksFolders(const QMouseEvent* event);
    QTreeWidgetItem* MakeItem(const std::string& path, const QString& label, const QIcon& icon);
    /// Only items whose folder holds a visible sub-folder get a children button.
    static bool HasSubFolders(const std::string& path);
    void OnItemExpanded(QTreeWidgetItem* item);

    QIcon m_iconFolder;
    CMountWatch* m_pMountWatch = nullptr;
    std::vector<std::string> m_aVolumePlaces;
};

}  // namespace quillet
