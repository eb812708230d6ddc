// The folder tree of the left pane: the local file system's folders, filled on first expand.
#include "shell/CFolderTree.h"

#include <algorithm>
#include <set>

#include <QApplication>
#include <QCollator>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStorageInfo>
#include <QStyle>

#include "platform/FileIo.h"
#include "platform/Utf8.h"
#include "shell/CMountWatch.h"
#include "shell/CWaitCursor.h"
#include "shell/FolderPath.h"

namespace quillet {

namespace {

constexpr int ROLE_PATH = Qt::UserRole;        ///< QByteArray: the folder, ending in "/"
constexpr int ROLE_FILLED = Qt::UserRole + 1;  ///< bool: children were read (expanded once)
constexpr int ROLE_VOLUME = Qt::UserRole + 2;  ///< bool: a root that follows the mount table

/// The visible sub-folders of folder; stops after the first when firstOnly. A folder that
/// cannot be read shows what was read of it.
std::vector<std::string> ListSubFolders(const std::string& folder, bool firstOnly) {
    std::vector<std::string> names;
    ForEachEntry(folder, [&](DirEntry& entry) {
        // A hidden name (also "." and "..") is left out, as the file managers do.
        if (entry.strName[0] == '.' || !entry.bDirectory) return true;
        names.push_back(std::move(entry.strName));
        return !firstOnly;
    });
    return names;
}

/// The name as shown: control characters as their pictures, as the name editor shows them.
QString LabelOf(const std::string& name) {
    QString label = QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
    for (QChar& c : label) c = QChar(char16_t(utf8::ControlPicture(c.unicode())));
    return label;
}

QIcon IconOr(const QIcon& icon, QStyle::StandardPixmap fallback) {
    if (!icon.isNull()) return icon;
    return QApplication::style()->standardIcon(fallback);
}

std::string HomeRoot() { return NormalizeFolderPath(HomeFolder()); }

QIcon VolumeIcon() {
    return IconOr(QIcon::fromTheme("drive-removable-media",
                                   QFileIconProvider().icon(QFileIconProvider::Drive)),
                  QStyle::SP_DriveHDIcon);
}

/// The label a volume has, else the last part of its mount point.
QString VolumeLabel(const std::string& root) {
    const QStorageInfo volume(QFile::decodeName(QByteArray::fromStdString(root)));
    // Asked about a folder that is no mount point, it answers for the volume that holds it.
    if (volume.isValid() &&
        NormalizeFolderPath(QFile::encodeName(volume.rootPath()).toStdString()) == root &&
        !volume.name().isEmpty())
        return volume.name();
    return LabelOf(SplitFolderPath(root).back());
}

}  // namespace

CFolderTree::CFolderTree(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setAccessibleName("Folder tree");
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    m_iconFolder = IconOr(QFileIconProvider().icon(QFileIconProvider::Folder), QStyle::SP_DirIcon);
    connect(this, &QTreeWidget::itemExpanded, this, &CFolderTree::OnItemExpanded);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { ScrollToShow(current); });
}

std::vector<FolderRoot> CFolderTree::DefaultRoots() {
    QFileIconProvider provider;
    std::vector<FolderRoot> roots;
    std::string home = HomeRoot();
    roots.push_back({home, QApplication::translate("CFolderTree", "Home"),
                     IconOr(QIcon::fromTheme("user-home"), QStyle::SP_DirHomeIcon)});
    if (home != "/")  // a service account's home may be "/" itself
        roots.push_back({"/", QApplication::translate("CFolderTree", "File System"),
                         IconOr(QIcon::fromTheme("drive-harddisk",
                                                 provider.icon(QFileIconProvider::Drive)),
                                QStyle::SP_DriveHDIcon)});

    for (FolderRoot& volume :
         VolumeRoots(CMountWatch::DEFAULT_MOUNT_TABLE, DefaultVolumePlaces(), home))
        roots.push_back(std::move(volume));
    return roots;
}

std::vector<std::string> CFolderTree::DefaultVolumePlaces() {
    return {"/media/", "/run/media/", "/mnt/"};
}

std::vector<FolderRoot> CFolderTree::VolumeRoots(const std::string& mountTable,
                                                 const std::vector<std::string>& places,
                                                 const std::string& home) {
    std::vector<FolderRoot> roots;
    std::set<std::string> seen;
    const QIcon icon = VolumeIcon();
    for (const std::string& point : CMountWatch::ReadMountPoints(mountTable)) {
        const std::string root = NormalizeFolderPath(point);
        const bool inPlace = std::any_of(places.begin(), places.end(), [&](const std::string& p) {
            return root.size() > p.size() && root.compare(0, p.size(), p) == 0;
        });
        if (!inPlace || FolderHoldsPath(home, root) || !seen.insert(root).second) continue;
        roots.push_back({root, VolumeLabel(root), icon, true});
    }
    return roots;
}

bool CFolderTree::FolderNameLess(const QString& a, const QString& b) {
    // QCollator's numeric mode does nothing in the C locale, so digit runs are taken apart
    // here and only the text between them goes to the collator.
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    qsizetype i = 0;
    qsizetype j = 0;
    int zeros = 0;  // fewer leading zeros first, when all else is equal
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype si = i, sj = j;
            while (si < a.size() && a[si] == u'0') ++si;
            while (sj < b.size() && b[sj] == u'0') ++sj;
            qsizetype ei = si, ej = sj;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            if (ei - si != ej - sj) return ei - si < ej - sj;
            int order = QStringView(a).mid(si, ei - si).compare(QStringView(b).mid(sj, ej - sj));
            if (order != 0) return order < 0;
            if (zeros == 0 && (si - i) != (sj - j)) zeros = (si - i) < (sj - j) ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        qsizetype ei = i, ej = j;
        while (ei < a.size() && !isDigit(a[ei])) ++ei;
        while (ej < b.size() && !isDigit(b[ej])) ++ej;
        int order = collator.compare(QStringView(a).mid(i, ei - i), QStringView(b).mid(j, ej - j));
        if (order != 0) return order < 0;
        i = ei;
        j = ej;
    }
    if ((i < a.size()) != (j < b.size())) return j < b.size();
    if (zeros != 0) return zeros < 0;
    return a < b;  // names equal but for case still get one fixed order
}

void CFolderTree::PopulateTree(const std::vector<FolderRoot>& roots) {
    clear();
    for (const FolderRoot& root : roots) {
        std::string path = NormalizeFolderPath(root.strPath);
        QTreeWidgetItem* item =
            MakeItem(path, root.strLabel, root.icon.isNull() ? m_iconFolder : root.icon);
        item->setData(0, ROLE_VOLUME, root.bVolume);
        addTopLevelItem(item);
    }
    QTreeWidgetItem* first = topLevelItem(0);
    if (first == nullptr) return;
    FillChildren(first);
    expandItem(first);
    setCurrentItem(first);
}

void CFolderTree::WatchMounts(const std::string& mountTable, std::vector<std::string> places) {
    delete m_pMountWatch;
    m_aVolumePlaces = std::move(places);
    m_pMountWatch = new CMountWatch(mountTable, this);
    connect(m_pMountWatch, &CMountWatch::Changed, this, &CFolderTree::UpdateVolumeRoots);
    UpdateVolumeRoots();
}

void CFolderTree::UpdateVolumeRoots() {
    if (m_pMountWatch == nullptr) return;
    std::set<std::string> shown;
    for (int i = 0; i < topLevelItemCount(); ++i)
        shown.insert(ItemPath(topLevelItem(i)));
    const std::vector<FolderRoot> volumes =
        VolumeRoots(m_pMountWatch->Path(), m_aVolumePlaces, HomeRoot());
    std::set<std::string> mounted;
    for (const FolderRoot& volume : volumes) mounted.insert(volume.strPath);

    for (int i = topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* root = topLevelItem(i);
        if (!root->data(0, ROLE_VOLUME).toBool() || mounted.count(ItemPath(root)) != 0) continue;
        // Removing the current item would select a neighbour, and so read another folder in
        // place of the one being edited; leave nothing selected instead.
        for (QTreeWidgetItem* up = currentItem(); up != nullptr; up = up->parent())
            if (up == root) setCurrentItem(nullptr);
        delete takeTopLevelItem(i);
    }
    for (const FolderRoot& volume : volumes) {
        if (shown.count(volume.strPath) != 0) continue;
        QTreeWidgetItem* item = MakeItem(volume.strPath, volume.strLabel, volume.icon);
        item->setData(0, ROLE_VOLUME, true);
        addTopLevelItem(item);
    }
}

QTreeWidgetItem* CFolderTree::MakeItem(const std::string& path, const QString& label,
                                       const QIcon& icon) {
    auto* item = new QTreeWidgetItem(QStringList{label});
    item->setIcon(0, icon);
    item->setData(0, ROLE_PATH, QByteArray(path.data(), qsizetype(path.size())));
    item->setData(0, ROLE_FILLED, false);
    item->setToolTip(0, LabelOf(DisplayFolderPath(path)));
    item->setChildIndicatorPolicy(HasSubFolders(path) ? QTreeWidgetItem::ShowIndicator
                                                      : QTreeWidgetItem::DontShowIndicator);
    return item;
}

bool CFolderTree::HasSubFolders(const std::string& path) {
    return !ListSubFolders(path, true).empty();
}

void CFolderTree::FillChildren(QTreeWidgetItem* item) {
    if (item == nullptr || IsFilled(item)) return;
    item->setData(0, ROLE_FILLED, true);
    std::string path = ItemPath(item);
    struct Child {
        QString strLabel;
        std::string strName;
    };
    std::vector<Child> children;
    for (std::string& name : ListSubFolders(path, false))
        children.push_back({LabelOf(name), std::move(name)});
    std::stable_sort(children.begin(), children.end(), [](const Child& a, const Child& b) {
        return FolderNameLess(a.strLabel, b.strLabel);
    });
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(children.size()));
    for (const Child& child : children)
        items.append(MakeItem(path + child.strName + "/", child.strLabel, m_iconFolder));
    item->addChildren(items);
    // The folder may have changed since the button was decided.
    item->setChildIndicatorPolicy(items.isEmpty() ? QTreeWidgetItem::DontShowIndicator
                                                  : QTreeWidgetItem::ShowIndicator);
}

void CFolderTree::RefreshChildren(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    bool expanded = item->isExpanded();
    QTreeWidgetItem* current = currentItem();
    bool currentInside = false;
    for (QTreeWidgetItem* up = current; up != nullptr; up = up->parent())
        if (up->parent() == item) currentInside = true;
    // Moving the selection first keeps the removal from selecting (and reading) a stranger.
    if (currentInside) setCurrentItem(item);
    qDeleteAll(item->takeChildren());
    item->setData(0, ROLE_FILLED, false);
    FillChildren(item);
    item->setExpanded(expanded && item->childCount() > 0);
}

QTreeWidgetItem* CFolderTree::FindChild(QTreeWidgetItem* parent, const std::string& name) const {
    if (parent == nullptr) return nullptr;
    std::string path = ItemPath(parent) + name + "/";
    for (int i = 0; i < parent->childCount(); ++i)
        if (ItemPath(parent->child(i)) == path) return parent->child(i);
    return nullptr;
}

QTreeWidgetItem* CFolderTree::InsertChildFolder(QTreeWidgetItem* parent, const std::string& name) {
    if (parent == nullptr || name.empty() || name.find('/') != std::string::npos) return nullptr;
    FillChildren(parent);
    if (QTreeWidgetItem* existing = FindChild(parent, name)) return existing;
    std::string path = ItemPath(parent) + name + "/";
    if (!IsFolder(path)) return nullptr;
    QString label = LabelOf(name);
    int index = 0;
    while (index < parent->childCount() && !FolderNameLess(label, parent->child(index)->text(0)))
        ++index;
    QTreeWidgetItem* item = MakeItem(path, label, m_iconFolder);
    parent->insertChild(index, item);
    parent->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void CFolderTree::ScrollToShow(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    scrollToItem(item);
    // The column grows with the deepest item shown; measure it as it is now.
    executeDelayedItemsLayout();
    header()->resizeSections(QHeaderView::ResizeToContents);
    const QRect rect = visualItemRect(item);  // starts after the item's indentation
    const int labelWidth = sizeHintForIndex(indexFromItem(item)).width();
    const int width = viewport()->width();
    int shift = 0;
    if (rect.left() < 0) {
        shift = rect.left() - indentation();  // with the parent's level in sight
    } else if (rect.left() + labelWidth > width) {
        shift = std::min(rect.left() + labelWidth - width, rect.left() - indentation());
    }
    if (shift != 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() + shift);
}

void CFolderTree::ExpandBranch(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    CWaitCursor wait;
    std::vector<QTreeWidgetItem*> pending = {item};
    while (!pending.empty()) {
        QTreeWidgetItem* at = pending.back();
        pending.pop_back();
        expandItem(at);  // reads its sub-folders the first time
        for (int i = 0; i < at->childCount(); ++i) {
            QTreeWidgetItem* child = at->child(i);
            FileKind kind = FileKind::Other;
            if (KindOfFile(DisplayFolderPath(ItemPath(child)), kind, Links::Stop) &&
                kind == FileKind::Folder)
                pending.push_back(child);
        }
    }
}

void CFolderTree::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Asterisk &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        ExpandBranch(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

bool CFolderTree::PicksFolders(const QMouseEvent* event) {
    // A middle click (a paste, the wheel pressed while scrolling) or a side button would read
    // the folder under it and drop every edit of the names.
    return event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
}

void CFolderTree::mousePressEvent(QMouseEvent* event) {
    if (PicksFolders(event)) QTreeWidget::mousePressEvent(event);
}

void CFolderTree::mouseDoubleClickEvent(QMouseEvent* event) {
    if (PicksFolders(event)) QTreeWidget::mouseDoubleClickEvent(event);
}

void CFolderTree::mouseReleaseEvent(QMouseEvent* event) {
    if (PicksFolders(event)) QTreeWidget::mouseReleaseEvent(event);
}

void CFolderTree::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) QTreeWidget::mouseMoveEvent(event);
}

QPersistentModelIndex CFolderTree::PersistentIndex(QTreeWidgetItem* item) const {
    return QPersistentModelIndex(indexFromItem(item));
}

QTreeWidgetItem* CFolderTree::ItemAt(const QPersistentModelIndex& index) const {
    return index.isValid() ? itemFromIndex(index) : nullptr;
}

std::string CFolderTree::ItemPath(const QTreeWidgetItem* item) {
    if (item == nullptr) return {};
    QByteArray path = item->data(0, ROLE_PATH).toByteArray();
    return std::string(path.constData(), size_t(path.size()));
}

bool CFolderTree::IsFilled(const QTreeWidgetItem* item) {
    return item != nullptr && item->data(0, ROLE_FILLED).toBool();
}

void CFolderTree::OnItemExpanded(QTreeWidgetItem* item) { FillChildren(item); }

void CFolderTree::contextMenuEvent(QContextMenuEvent* event) {
    QTreeWidgetItem* item = nullptr;
    QPoint globalPos = event->globalPos();
    bool onLabel = true;
    if (event->reason() == QContextMenuEvent::Mouse) {
        item = itemAt(event->pos());
        // The menu belongs to the icon and the label; beside them the click only selects.
        if (item != nullptr) {
            QRect label = visualItemRect(item);
            label.setWidth(std::min(label.width(), sizeHintForIndex(indexFromItem(item)).width()));
            onLabel = label.contains(event->pos());
        }
    } else {
        item = currentItem();
        if (item != nullptr)
            globalPos = viewport()->mapToGlobal(visualItemRect(item).center());
    }
    event->accept();
    if (item == nullptr) return;
    // The menu acts on the item under the mouse, and that item's folder is read first.
    if (currentItem() != item) setCurrentItem(item);
    if (onLabel) emit ContextMenuRequested(item, globalPos);
}

}  // namespace quillet
