// The folder pane's content: the folder tree, reading the selected folder into the document.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "core/IFolderPane.h"
#include "shell/CFolderTree.h"
#include "shell/IDesktopLauncher.h"

class QMenu;
class QAction;

namespace quillet {

class CQuilletDoc;
class IClipboard;
class ISettings;
class IUserPrompt;

/// What the pane needs from the platform; all outlive the pane.
struct FolderPaneServices {
    IUserPrompt& prompt;
    ISettings& settings;
    IClipboard& clipboard;
    IDesktopLauncher& launcher;
};

/// The commands of a folder's context menu.
enum class FolderCommand { OpenInFileManager, OpenTerminal, CopyPath, Refresh };

class CFolderPaneDialog : public QWidget, public IFolderPane {
    Q_OBJECT
public:
    /// Stores itself in the document's m_pFolderPane (and clears it again when destroyed).
    CFolderPaneDialog(CQuilletDoc* doc, const FolderPaneServices& services,
                      QWidget* parent = nullptr);
    ~CFolderPaneDialog() override;

    /// Fills the tree with roots (the first one is selected and read), then opens the start
    /// folder: the start path cut before its last "/", else "Settings"/"LastPath".
    void InitDialog(const std::string& startPath,
                    const std::vector<FolderRoot>& roots = CFolderTree::DefaultRoots());
    /// The folder a start path (the command line's text) opens; empty start path: "LastPath".
    static std::string StartFolder(const std::string& startPath, const ISettings& settings);

    /// Shows "Folder not found" when path is no folder or cannot be listed; otherwise OpenPath.
    bool SelectPath(const std::string& path);
    /// Selects (and so reads) the root that holds path, then each folder down to it; stops at
    /// the first component that is no folder, leaving the deepest one found selected.
    bool OpenPath(const std::string& path);

    /// Reads path into the document with the wait cursor (the document's ReloadFolder).
    bool LoadFolder(const std::string& path) override;

    /// Builds the item's menu, lets the tracker choose, and runs the choice.
    void ShowContextMenu(QTreeWidgetItem* item, const QPoint& globalPos);
    /// Runs a menu command on item; a failure names the folder, the program and the reason.
    FsResult InvokeCommand(FolderCommand command, QTreeWidgetItem* item);
    /// The terminals tried, in order, for "Open Terminal Here".
    static const QStringList& TerminalPrograms();

    /// Shows the menu and returns the chosen action or null; QMenu::exec unless replaced.
    using MenuTracker = std::function<QAction*(QMenu& menu, const QPoint& globalPos)>;
    void SetMenuTracker(MenuTracker tracker) { m_fnTrackMenu = std::move(tracker); }

    CFolderTree* Tree() const { return m_pTree; }

private:
    void OnCurrentItemChanged(QTreeWidgetItem* current);

    CQuilletDoc* m_pDoc;
    FolderPaneServices m_Services;
    CFolderTree* m_pTree;
    MenuTracker m_fnTrackMenu;
};

}  // namespace quillet
