// The main window: menu, toolbar with the quick-find box, status bar, and the two panes.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QToolButton>

#include "nameview/CQuickFindList.h"
#include "nameview/IQuickFindBox.h"
#include "platform/CommandIds.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QRect;
class QSplitter;
class QTimer;
class QToolBar;

namespace quillet {

struct LayoutEntry;
class CLockKeyState;
class CStatusProgress;
class ISettings;

/// A pane of the splitter: the widget the frame shows and the target that answers its commands.
struct FramePane {
    QWidget* pWidget = nullptr;         ///< the frame takes ownership
    ICommandTarget* pTarget = nullptr;  ///< not owned; often the widget itself
};

/// What the frame is built from; the application's factory fills it with the real classes.
struct FrameParts {
    FramePane folderPane;  ///< splitter column 0
    FramePane editor;      ///< splitter column 1, the name editor
    /// Makes text the editor's last search text and runs Find Next.
    std::function<void(const std::string&)> fnFindInEditor;
    ICommandTarget* pDocument = nullptr;
    ICommandTarget* pApplication = nullptr;
};

/// The window's size and the folder pane's width at the first start.
struct FirstStartLayout {
    int nWidth = 0, nHeight = 0;
    int nFolderWidth = 0;
};

/// Window-system values the placement rule reads; tests give their own.
struct ScreenMetrics {
    int nWorkLeft = 0, nWorkTop = 0;  ///< the work area's top-left corner
    int nScreenLeft = 0, nScreenTop = 0;  ///< the desktop's extent over all screens
    int nScreenWidth = 0, nScreenHeight = 0;
    int nIconWidth = 32, nIconHeight = 32;
};

class CMainFrame : public QMainWindow, public ICommandTarget, public IQuickFindBox {
    Q_OBJECT

public:
    static constexpr int QUICK_FIND_WIDTH = 180;
    static constexpr int APPLY_BUTTON_WIDTH = 80;

    /// Reads "Frame" from settings for the window's placement.
    CMainFrame(ISettings& settings, FrameParts parts, QWidget* parent = nullptr);
    ~CMainFrame() override;

    /// The status bar's wait cursor and progress bar for long work.
    CStatusProgress& StatusProgress() { return *m_pStatusProgress; }

    /// The command route: folder pane, then editor (always the active view), document,
    /// frame, application. True when a target ran the command.
    bool RouteCommand(int id);
    /// The state the route gives a command: the first target with an update rule decides.
    CommandState QueryCommand(int id);
    /// Refreshes every action, button and indicator from the update handlers.
    void UpdateCommandUi();

    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;

    /// The quick find: the box's text to the top of its list, the editor searches for it.
    void OnQuickFind();
    /// The box's list rule: text becomes the box's text and its first entry, at most 6 kept.
    void AddQuickFindText(const std::string& text) override;
    /// File, Exit: closes without writing the window's placement.
    void OnAppExit();
    /// F6 and Shift+F6.
    void ActivateNextPane(bool previous);
    /// Makes the folder pane the active pane and gives it the focus, as at start-up.
    void ActivateFolderPane();

    /// Where a window placed by "Frame" values goes; false when a value is missing.
    static bool PlacementFromSettings(const ISettings& settings, const ScreenMetrics& screen,
                                      QRect& geometry);
    /// The screens' available area, in the logical pixels that "Frame" keeps at any scale.
    static ScreenMetrics CurrentScreenMetrics();
    /// The first start's layout on an available area of width by height: four fifths of it
    /// up to 1000 by 700, but wide enough, where the screen allows, for the folder pane and
    /// an editor of editorWidth, and for a toolbar of toolbarWidth.
    static FirstStartLayout FirstStartLayoutFor(int width, int height, int editorWidth,
                                                int toolbarWidth = 0);
    /// The editor's width that leaves as much room for names as its margin takes.
    int EditorWidthForNames() const;
    /// Writes "Status", "Top", "Left", "Bottom" and "Right".
    void SavePlacement();

    QAction* Action(int id) const;
    QMenu* Menu(int index) const;
    QToolBar* ToolBar() const { return m_pToolBar; }
    QComboBox* QuickFindBox() const { return m_pQuickFind; }
    QPushButton* ApplyButton() const { return m_pApplyButton; }
    QSplitter* Splitter() const { return m_pSplitter; }
    QWidget* FolderPaneWidget() const { return m_Parts.folderPane.pWidget; }
    QWidget* EditorWidget() const { return m_Parts.editor.pWidget; }
    /// The Caps Lock, Num Lock and Scroll Lock panes, in that order.
    QLabel* Indicator(int index) const { return m_aIndicators[index]; }
    /// "N conflicts": shown while the plan refuses lines; a click goes to the next one.
    QToolButton* ConflictPane() const { return m_pConflicts; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    /// Adds the entries to menu, sub-menus included.
    void AddMenuEntries(QMenu* menu, std::span<const LayoutEntry> entries);
    void CreateToolBar();
    void CreateStatusBar();
    void CreatePanes();
    void UpdateAction(QAction* action, int id);
    /// The periodic refresh; Paste is asked again only after the clipboard changed, since
    /// asking means reading the clipboard's whole text from its owner.
    void OnIdleUpdate();
    void UpdateIndicators();
    void UpdateConflictPane();
    bool IsInside(const QObject* object, const QWidget* ancestor) const;
    bool IsQuickFindKey(const QKeyEvent* event) const;
    int CommandForKey(const QKeyEvent* event) const;

    ISettings& m_Settings;
    FrameParts m_Parts;
    std::map<int, QAction*> m_mapActions;
    std::vector<QMenu*> m_aMenus;
    QToolBar* m_pToolBar = nullptr;
    QComboBox* m_pQuickFind = nullptr;
    CQuickFindList m_QuickFindList;  ///< the box shows this list, in its order
    QPushButton* m_pApplyButton = nullptr;
    QSplitter* m_pSplitter = nullptr;
    QLabel* m_pIdleMessage = nullptr;
    QLabel* m_aIndicators[3] = {nullptr, nullptr, nullptr};
    QToolButton* m_pConflicts = nullptr;
    QTimer* m_pUpdateTimer = nullptr;
    std::unique_ptr<CLockKeyState> m_pLockKeys;
    std::unique_ptr<CStatusProgress> m_pStatusProgress;
    QWidget* m_pActivePane = nullptr;  ///< the pane that had the focus last
    bool m_bExitWithoutPlacement = false;
    bool m_bClipboardChanged = true;
};

}  // namespace quillet
