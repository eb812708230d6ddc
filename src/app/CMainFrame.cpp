// The main window: builds menus, toolbar and status bar from the command table, routes commands.
#include "app/CMainFrame.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include "platform/qt/CCommandTable.h"
#include "app/CLockKeyState.h"
#include "app/CStatusProgress.h"
#include "editor/qt/CTextView.h"
#include "platform/ISettings.h"

// Resources of a static library must be registered by name, outside any namespace.
static void InitQuilletResources() { Q_INIT_RESOURCE(quillet); }

namespace quillet {

namespace {

constexpr const char* FRAME = "Frame";
/// The folder pane's width at the first start, and the least it gives way to on a small screen.
constexpr int FIRST_FOLDER_WIDTH = 200;
constexpr int MIN_FOLDER_WIDTH = 100;
constexpr const char* PLACEMENT_VALUES[] = {"Status", "Top", "Left", "Bottom", "Right"};
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int UPDATE_PERIOD_MS = 250;
constexpr const char* INDICATOR_TEXTS[3] = {"CAP", "NUM", "SCRL"};
constexpr const char* INDICATOR_KEYS[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};

QString FromUtf8(const char* text) { return QString::fromUtf8(text != nullptr ? text : ""); }

/// The key of an event as a sequence, the keypad flag dropped (Enter and keypad Enter alike).
QKeySequence KeyOf(const QKeyEvent* event) {
    return QKeySequence(QKeyCombination(event->modifiers() & ~Qt::KeypadModifier,
                                        Qt::Key(event->key())));
}

/// A command's own text: its menu text with its key, or for a toolbar-only command its tip.
QString DefaultText(const CommandInfo& info) {
    CommandInfo shown = info;
    if (shown.pszMenuText == nullptr)
        shown.pszMenuText = info.pszToolTip != nullptr ? info.pszToolTip : info.pszPrompt;
    return QString::fromStdString(CCommandTable::MenuTextWithKey(shown));
}

/// The menu entry's text, and the toolbar button's, which a screen reader says: the entry
/// alone, as the key after the tab belongs to the menu.
void SetActionText(QAction* action, const QString& text) {
    action->setText(text);
    QString said = text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    if (said.endsWith(QLatin1String("..."))) said.chop(3);
    action->setIconText(said);
}

/// Gives the focus to a pane, or to its first child that takes the focus.
void FocusPane(QWidget* pane) {
    if (pane == nullptr) return;
    if (pane->focusProxy() != nullptr || pane->focusPolicy() != Qt::NoFocus) {
        pane->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (QWidget* child : pane->findChildren<QWidget*>()) {
        if (child->focusPolicy() != Qt::NoFocus && child->isEnabled()) {
            child->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    pane->setFocus(Qt::OtherFocusReason);
}

}  // namespace

CMainFrame::CMainFrame(ISettings& settings, FrameParts parts, QWidget* parent)
    : QMainWindow(parent), m_Settings(settings), m_Parts(std::move(parts)),
      m_pLockKeys(std::make_unique<CLockKeyState>()) {
    InitQuilletResources();
    setObjectName("MainFrame");
    // The title is the program's alone: no document name is added to it.
    setWindowTitle("Vintor's Quillet PRO");
    setWindowIcon(QIcon(":/icons/quillet.svg"));

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreatePanes();

    QRect geometry;
    if (PlacementFromSettings(m_Settings, CurrentScreenMetrics(), geometry)) {
        setGeometry(geometry);
    } else {
        const QRect work = QGuiApplication::primaryScreen() != nullptr
                               ? QGuiApplication::primaryScreen()->availableGeometry()
                               : QRect(0, 0, 1024, 768);
        // The window's frame lies outside its width: the toolbar asks no more than leaves it
        // room on the screen.
        const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const FirstStartLayout first =
            FirstStartLayoutFor(work.width(), work.height(), EditorWidthForNames(),
                                std::min(m_pToolBar->sizeHint().width(), work.width() - frame));
        resize(first.nWidth, first.nHeight);
        m_pSplitter->setSizes({first.nFolderWidth, std::max(1, first.nWidth - first.nFolderWidth)});
    }

    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (IsInside(now, m_Parts.editor.pWidget)) m_pActivePane = m_Parts.editor.pWidget;
        else if (IsInside(now, m_Parts.folderPane.pWidget))
            m_pActivePane = m_Parts.folderPane.pWidget;
    });
    m_pUpdateTimer = new QTimer(this);
    connect(m_pUpdateTimer, &QTimer::timeout, this, &CMainFrame::OnIdleUpdate);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { m_bClipboardChanged = true; });
    m_pUpdateTimer->start(UPDATE_PERIOD_MS);
    UpdateCommandUi();
}

CMainFrame::~CMainFrame() {
    // The panes die after this part of the object, and their focus changes must not reach it.
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QGuiApplication::clipboard(), nullptr, this, nullptr);
    // The panes go while the status bar's progress is still there: a macro replay running in
    // the editor ends its progress on it as the editor goes.
    delete m_pSplitter;
    m_pSplitter = nullptr;
}

// ---- building the window ----

void CMainFrame::CreateActions() {
    for (const CommandInfo& info : CCommandTable::Commands()) {
        if (!CCommandTable::HasAction(info)) continue;  // a key of the name editor alone
        auto* action = new QAction(this);
        SetActionText(action, DefaultText(info));
        action->setStatusTip(FromUtf8(info.pszPrompt));
        if (info.pszToolTip != nullptr) action->setToolTip(FromUtf8(info.pszToolTip));
        if (info.pszIcon != nullptr) action->setIcon(QIcon(FromUtf8(info.pszIcon)));
        if (CCommandTable::IsWindowKey(info)) {
            action->setShortcuts(CCommandTable::Keys(info));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        action->setData(info.nId);
        const int id = info.nId;
        connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
        addAction(action);  // keys work while the menu bar or toolbar is hidden too
        m_mapActions[id] = action;
    }
}

void CMainFrame::AddMenuEntries(QMenu* menu, std::span<const LayoutEntry> entries) {
    for (const LayoutEntry& entry : entries) {
        if (entry.nKind == LayoutEntry::SEPARATOR) {
            menu->addSeparator();
        } else if (entry.nKind == LayoutEntry::SUBMENU) {
            const MenuLayout& layout = CCommandTable::Submenus()[size_t(entry.nId)];
            QMenu* submenu = menu->addMenu(FromUtf8(layout.pszTitle));
            submenu->setToolTipsVisible(false);
            if (layout.pszPrompt != nullptr) {
                QAction* opener = submenu->menuAction();
                opener->setStatusTip(FromUtf8(layout.pszPrompt));
                // Its action belongs to the sub-menu, a window of its own, where the prompt
                // would stop short of the status bar.
                connect(opener, &QAction::hovered, this,
                        [this, opener] { opener->showStatusText(this); });
            }
            AddMenuEntries(submenu, layout.aEntries);
        } else {
            menu->addAction(Action(entry.nId));
        }
    }
}

void CMainFrame::CreateMenus() {
    for (const MenuLayout& layout : CCommandTable::Menus()) {
        QMenu* menu = menuBar()->addMenu(FromUtf8(layout.pszTitle));
        // Keep every separator where the menu has it, the File menu's first line included.
        menu->setSeparatorsCollapsible(false);
        menu->setToolTipsVisible(false);
        AddMenuEntries(menu, layout.aEntries);
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUi);
        m_aMenus.push_back(menu);
    }
}

void CMainFrame::CreateToolBar() {
    m_pToolBar = new QToolBar("Toolbar", this);
    m_pToolBar->setObjectName("ToolBar");
    m_pToolBar->setIconSize(QSize(16, 16));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_pToolBar->setMovable(true);
    m_pToolBar->setFloatable(true);
    m_pToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (const LayoutEntry& entry : CCommandTable::Toolbar()) {
        switch (entry.nKind) {
        case LayoutEntry::SEPARATOR:
            m_pToolBar->addSeparator();
            break;
        case LayoutEntry::COMMAND:
            m_pToolBar->addAction(Action(entry.nId));
            break;
        case LayoutEntry::QUICK_FIND_BOX: {
            m_pQuickFind = new QComboBox(m_pToolBar);
            m_pQuickFind->setObjectName("QuickFind");
            m_pQuickFind->setEditable(true);
            // Enter is the frame's quick find; the box must not add entries of its own.
            m_pQuickFind->setInsertPolicy(QComboBox::NoInsert);
            // The box searches what was typed: Qt's completion would turn "ph" into an earlier
            // "photo.jpg" (or "PHoto.jpg"), a text the user never asked for.
            m_pQuickFind->setCompleter(nullptr);
            m_pQuickFind->setMaxCount(QUICK_FIND_ENTRIES);
            m_pQuickFind->setFixedWidth(QUICK_FIND_WIDTH);
            m_pQuickFind->setToolTip("Quick Find");
            m_pQuickFind->setAccessibleName("Quick Find");
            m_pQuickFind->setStatusTip("Type a text to find in the names, then press Enter or F3");
            m_pToolBar->addWidget(m_pQuickFind)->setData(entry.nId);
            break;
        }
        case LayoutEntry::APPLY_BUTTON: {
            m_pApplyButton = new QPushButton("Apply", m_pToolBar);
            m_pApplyButton->setObjectName("Apply");
            m_pApplyButton->setFixedWidth(APPLY_BUTTON_WIDTH);
            m_pApplyButton->setFocusPolicy(Qt::TabFocus);
            if (const CommandInfo* info = CCommandTable::Find(entry.nId)) {
                m_pApplyButton->setStatusTip(FromUtf8(info->pszPrompt));
                m_pApplyButton->setToolTip(FromUtf8(info->pszToolTip));
            }
            const int id = entry.nId;
            connect(m_pApplyButton, &QPushButton::clicked, this, [this, id] { RouteCommand(id); });
            m_pToolBar->addWidget(m_pApplyButton)->setData(entry.nId);
            break;
        }
        case LayoutEntry::SUBMENU:
            break;  // sub-menus belong to the menu bar, not the toolbar
        }
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    m_pIdleMessage = new QLabel("Ready", bar);
    bar->addWidget(m_pIdleMessage, 1);  // hidden while a prompt is shown
    m_pConflicts = new QToolButton(bar);
    m_pConflicts->setObjectName("Conflicts");
    m_pConflicts->setAutoRaise(true);
    m_pConflicts->setToolTip("Go to the next line whose rename would be refused (F8)");
    m_pConflicts->hide();
    connect(m_pConflicts, &QToolButton::clicked, this, [this] { RouteCommand(ID_NEXT_CONFLICT); });
    bar->addPermanentWidget(m_pConflicts);
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(bar);
        label->setObjectName(INDICATOR_TEXTS[i]);
        label->setAccessibleName(INDICATOR_KEYS[i]);  // an unlit pane has no text to say
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance("SCRL") + 12);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        bar->addPermanentWidget(label);
        m_aIndicators[i] = label;
    }
    UpdateIndicators();
    m_pStatusProgress = std::make_unique<CStatusProgress>(*bar);
}

void CMainFrame::CreatePanes() {
    m_pSplitter = new QSplitter(Qt::Horizontal, this);
    m_pSplitter->setObjectName("Splitter");
    m_pSplitter->setChildrenCollapsible(false);
    QWidget* folder = m_Parts.folderPane.pWidget != nullptr ? m_Parts.folderPane.pWidget
                                                            : new QWidget;
    QWidget* editor = m_Parts.editor.pWidget != nullptr ? m_Parts.editor.pWidget : new QWidget;
    m_Parts.folderPane.pWidget = folder;
    m_Parts.editor.pWidget = editor;
    folder->resize(200, 250);
    editor->resize(200, 250);
    m_pSplitter->addWidget(folder);
    m_pSplitter->addWidget(editor);
    m_pSplitter->setStretchFactor(0, 0);
    m_pSplitter->setStretchFactor(1, 1);
    m_pSplitter->setSizes({FIRST_FOLDER_WIDTH, std::max(FIRST_FOLDER_WIDTH, width() - FIRST_FOLDER_WIDTH)});
    setCentralWidget(m_pSplitter);
    ActivateFolderPane();
}

void CMainFrame::ActivateFolderPane() {
    // The folder pane is the active view at start-up; commands still go to the editor.
    m_pActivePane = m_Parts.folderPane.pWidget;
    FocusPane(m_pActivePane);
}

// ---- command routing ----

bool CMainFrame::RouteCommand(int id) {
    // The name editor counts as the active view whatever has the focus, so keyboard commands
    // reach it while the folder tree has the focus.
    ICommandTarget* route[] = {m_Parts.folderPane.pTarget, m_Parts.editor.pTarget,
                               m_Parts.pDocument, this, m_Parts.pApplication};
    bool handled = false;
    for (ICommandTarget* target : route) {
        if (target != nullptr && target->OnCommand(id)) {
            handled = true;
            break;
        }
    }
    OnIdleUpdate();
    return handled;
}

CommandState CMainFrame::QueryCommand(int id) {
    CommandState state;
    if (id == ID_EDIT_READ_ONLY) {  // no handler anywhere: the entry never lights up
        state.bEnabled = false;
        return state;
    }
    ICommandTarget* route[] = {m_Parts.folderPane.pTarget, m_Parts.editor.pTarget,
                               m_Parts.pDocument, this, m_Parts.pApplication};
    for (ICommandTarget* target : route) {
        CommandState answer;
        if (target != nullptr && target->OnUpdateCommand(id, answer)) return answer;
    }
    return state;
}

void CMainFrame::UpdateAction(QAction* action, int id) {
    CommandState state = QueryCommand(id);
    action->setEnabled(state.bEnabled);
    const bool toggle = id == ID_VIEW_TOOLBAR || id == ID_VIEW_STATUS_BAR;
    action->setCheckable(toggle || state.bChecked);
    action->setChecked(state.bChecked);
    QString text;
    if (state.bHasText) {
        text = QString::fromStdString(state.strText);
    } else if (const CommandInfo* info = CCommandTable::Find(id)) {
        text = DefaultText(*info);
    }
    if (action->text() != text) SetActionText(action, text);
}

void CMainFrame::UpdateCommandUi() {
    m_bClipboardChanged = false;
    for (auto& [id, action] : m_mapActions) UpdateAction(action, id);
    if (m_pApplyButton != nullptr) {
        m_pApplyButton->setEnabled(QueryCommand(ID_APPLY_CHANGES).bEnabled);
    }
    UpdateIndicators();
}

void CMainFrame::OnIdleUpdate() {
    if (!isVisible()) return;
    if (m_bClipboardChanged) {
        UpdateCommandUi();
        return;
    }
    for (auto& [id, action] : m_mapActions) {
        if (id != ID_EDIT_PASTE) UpdateAction(action, id);
    }
    if (m_pApplyButton != nullptr) {
        m_pApplyButton->setEnabled(QueryCommand(ID_APPLY_CHANGES).bEnabled);
    }
    UpdateIndicators();
    UpdateConflictPane();
}

void CMainFrame::UpdateConflictPane() {
    if (m_pConflicts == nullptr) return;
    const CommandState state = QueryCommand(ID_INDICATOR_CONFLICTS);
    const QString text = state.bEnabled ? FromUtf8(state.strText.c_str()) : QString();
    if (m_pConflicts->text() != text) m_pConflicts->setText(text);
    // Red that reads on the status bar's own background, light or dark.
    const bool dark = m_pConflicts->palette().color(QPalette::Window).lightness() < 128;
    const QColor red = dark ? QColor(255, 120, 110) : QColor(176, 0, 0);
    if (m_pConflicts->palette().color(QPalette::ButtonText) != red) {
        QPalette palette = m_pConflicts->palette();
        palette.setColor(QPalette::ButtonText, red);
        m_pConflicts->setPalette(palette);
    }
    m_pConflicts->setVisible(state.bEnabled);
}

void CMainFrame::UpdateIndicators() {
    LockKeys keys;
    m_pLockKeys->Query(keys);
    const bool lit[3] = {keys.bCaps, keys.bNum, keys.bScroll};
    for (int i = 0; i < 3; ++i) {
        if (m_aIndicators[i] == nullptr) continue;
        // An unlit indicator shows nothing, as the status bar's lock panes always have.
        const QString text = lit[i] ? QString(INDICATOR_TEXTS[i]) : QString();
        if (m_aIndicators[i]->text() != text) m_aIndicators[i]->setText(text);
        m_aIndicators[i]->setEnabled(lit[i]);
        m_aIndicators[i]->setAccessibleDescription(lit[i] ? "On" : "Off");
    }
}

bool CMainFrame::OnCommand(int id) {
    switch (id) {
    case ID_APP_EXIT:
        OnAppExit();
        return true;
    case ID_VIEW_TOOLBAR:
        m_pToolBar->setVisible(m_pToolBar->isHidden());
        return true;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(statusBar()->isHidden());
        return true;
    case ID_QUICK_FIND:
        OnQuickFind();
        return true;
    case ID_NEXT_PANE:
    case ID_PREV_PANE:
        ActivateNextPane(id == ID_PREV_PANE);
        return true;
    default:
        return false;
    }
}

bool CMainFrame::OnUpdateCommand(int id, CommandState& state) {
    switch (id) {
    case ID_VIEW_TOOLBAR:
        state.bChecked = !m_pToolBar->isHidden();
        return true;
    case ID_VIEW_STATUS_BAR:
        state.bChecked = !statusBar()->isHidden();
        return true;
    default:
        return false;
    }
}

QAction* CMainFrame::Action(int id) const {
    auto it = m_mapActions.find(id);
    return it != m_mapActions.end() ? it->second : nullptr;
}

QMenu* CMainFrame::Menu(int index) const {
    return index >= 0 && index < static_cast<int>(m_aMenus.size()) ? m_aMenus[index] : nullptr;
}

// ---- quick find and panes ----

void CMainFrame::AddQuickFindText(const std::string& text) {
    m_QuickFindList.AddQuickFindText(text);
    m_pQuickFind->clear();
    for (const std::string& entry : m_QuickFindList.Entries())
        m_pQuickFind->addItem(QString::fromStdString(entry),
                              QByteArray(entry.data(), qsizetype(entry.size())));
    m_pQuickFind->setCurrentIndex(0);
    m_pQuickFind->setEditText(QString::fromStdString(m_QuickFindList.EditText()));
}

void CMainFrame::OnQuickFind() {
    const QString text = m_pQuickFind->currentText();
    if (text.isEmpty()) return;
    // An entry keeps the bytes it was given (Fast Find takes a name's, which need not be UTF-8);
    // the text shown for it would search for replacement characters instead.
    int index = m_pQuickFind->currentIndex();
    if (index < 0 || m_pQuickFind->itemText(index) != text) index = m_pQuickFind->findText(text);
    const QByteArray kept = index >= 0 ? m_pQuickFind->itemData(index).toByteArray() : QByteArray();
    const std::string bytes = kept.isEmpty() ? text.toStdString() : kept.toStdString();
    AddQuickFindText(bytes);
    FocusPane(m_Parts.editor.pWidget);
    if (m_Parts.fnFindInEditor) m_Parts.fnFindInEditor(bytes);
}

void CMainFrame::ActivateNextPane(bool previous) {
    // Two panes: next and previous both lead to the other one.
    (void)previous;
    QWidget* next = m_pActivePane == m_Parts.editor.pWidget ? m_Parts.folderPane.pWidget
                                                            : m_Parts.editor.pWidget;
    m_pActivePane = next;
    FocusPane(next);
}

bool CMainFrame::IsInside(const QObject* object, const QWidget* ancestor) const {
    if (ancestor == nullptr) return false;
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        if (o == ancestor) return true;
    }
    return false;
}

bool CMainFrame::IsQuickFindKey(const QKeyEvent* event) const {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::ControlModifier) return false;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return true;
    // Shift+F3 stays Find Previous.
    return event->key() == Qt::Key_F3 && !(mods & Qt::ShiftModifier);
}

int CMainFrame::CommandForKey(const QKeyEvent* event) const {
    const QKeySequence key = KeyOf(event);
    for (const CommandInfo& info : CCommandTable::Commands()) {
        if (!CCommandTable::IsWindowKey(info)) continue;
        for (const QKeySequence& seq : CCommandTable::Keys(info)) {
            if (seq == key) return info.nId;
        }
    }
    return 0;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // A floating toolbar is a window of its own, but its quick-find box is still this window's.
    // The box's drop-down list is a window of its own as well: Enter there picks an entry.
    if (widget == nullptr || (widget->window() != this && widget->window() != m_pToolBar))
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);

    // F3 and Enter run the quick find wherever they are pressed in this window, unless Ctrl is
    // held. They are taken here so that neither the Find Next key nor the pane sees them again.
    if (IsQuickFindKey(key) && !m_pQuickFind->currentText().isEmpty()) {
        if (type == QEvent::ShortcutOverride) {
            key->accept();
            return true;
        }
        OnQuickFind();
        return true;
    }
    // The name editor sees its keys before the window's shortcuts do, so that a macro records
    // them; what it leaves unhandled comes back to keyPressEvent below.
    if (type == QEvent::ShortcutOverride && IsInside(widget, m_Parts.editor.pWidget)) {
        const int id = CommandForKey(key);
        if (id != 0 && id != ID_NEXT_PANE && id != ID_PREV_PANE) {
            key->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
    const int id = CommandForKey(event);
    if (id != 0) {
        if (QueryCommand(id).bEnabled) RouteCommand(id);
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---- placement ----

ScreenMetrics CMainFrame::CurrentScreenMetrics() {
    ScreenMetrics metrics;
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return metrics;
    const QRect work = screen->availableGeometry();
    // Panels and docks are no place for a window: the rule keeps it on the available area.
    const QRect desktop = screen->availableVirtualGeometry();
    metrics.nWorkLeft = work.left();
    metrics.nWorkTop = work.top();
    metrics.nScreenLeft = desktop.left();
    metrics.nScreenTop = desktop.top();
    metrics.nScreenWidth = desktop.width();
    metrics.nScreenHeight = desktop.height();
    return metrics;
}

bool CMainFrame::PlacementFromSettings(const ISettings& settings, const ScreenMetrics& screen,
                                       QRect& geometry) {
    for (const char* name : PLACEMENT_VALUES) {
        if (!settings.Exists(FRAME, name)) return false;
    }
    // The settings file is outside input: values at the ends of the int range must not
    // overflow on their way to the screen, so the rule works in 64 bits.
    const int64_t top = settings.GetInt(FRAME, "Top", -1);
    const int64_t left = settings.GetInt(FRAME, "Left", -1);
    const int64_t bottom = settings.GetInt(FRAME, "Bottom", -1);
    const int64_t right = settings.GetInt(FRAME, "Right", -1);
    int64_t width = right - left;
    int64_t height = bottom - top;
    if (width <= 0 || height <= 0) return false;  // no window to restore
    const int64_t screenRight = int64_t(screen.nScreenLeft) + screen.nScreenWidth;
    const int64_t screenBottom = int64_t(screen.nScreenTop) + screen.nScreenHeight;
    int64_t x = std::min(left + screen.nWorkLeft, screenRight - screen.nIconWidth);
    int64_t y = std::min(top + screen.nWorkTop, screenBottom - screen.nIconHeight);
    // A window pushed off the left or the top edge comes back as well: an icon's width of it
    // stays visible, and its title bar stays on the screen where it can be grabbed.
    x = std::max(x, screen.nScreenLeft - width + screen.nIconWidth);
    y = std::max(y, int64_t(screen.nScreenTop));
    // A window saved at a smaller scale can be larger than the screen now: it shrinks to the
    // available area and starts at its edge, so the toolbar's end and the status bar show.
    if (screen.nScreenWidth > 0 && width > screen.nScreenWidth) {
        width = screen.nScreenWidth;
        x = screen.nScreenLeft;
    }
    if (screen.nScreenHeight > 0 && height > screen.nScreenHeight) {
        height = screen.nScreenHeight;
        y = screen.nScreenTop;
    }
    // QRect keeps the right edge too: half the range each, so x + width still fits.
    auto toInt = [](int64_t value) {
        return int(std::clamp<int64_t>(value, std::numeric_limits<int>::min() / 2,
                                       std::numeric_limits<int>::max() / 2));
    };
    geometry = QRect(toInt(x), toInt(y), toInt(width), toInt(height));
    return true;
}

FirstStartLayout CMainFrame::FirstStartLayoutFor(int width, int height, int editorWidth,
                                                 int toolbarWidth) {
    FirstStartLayout layout;
    // Wide enough for the whole toolbar too, where the screen allows: Apply stands at its end.
    const int wanted = std::max(FIRST_FOLDER_WIDTH + editorWidth, toolbarWidth);
    layout.nWidth = std::min(width, std::max(std::min(1000, width * 4 / 5), wanted));
    layout.nHeight = std::min(700, height * 4 / 5);
    // The folder pane gives way first: names need the room more than folder names do.
    layout.nFolderWidth = std::clamp(layout.nWidth - editorWidth, MIN_FOLDER_WIDTH, FIRST_FOLDER_WIDTH);
    return layout;
}

int CMainFrame::EditorWidthForNames() const {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return 2 * MARGIN_WIDTH + scrollBar + frame + m_pSplitter->handleWidth();
}

void CMainFrame::SavePlacement() {
    const bool restored = !(isMaximized() || isMinimized() || isFullScreen());
    const QRect normal = restored ? geometry() : normalGeometry();
    const ScreenMetrics screen = CurrentScreenMetrics();
    const int status = isMinimized() ? SW_SHOWMINIMIZED
                       : isMaximized() ? SW_SHOWMAXIMIZED
                                       : SW_SHOWNORMAL;
    const int left = normal.left() - screen.nWorkLeft;
    const int top = normal.top() - screen.nWorkTop;
    m_Settings.SetInt(FRAME, "Status", status);
    m_Settings.SetInt(FRAME, "Top", top);
    m_Settings.SetInt(FRAME, "Left", left);
    m_Settings.SetInt(FRAME, "Bottom", top + normal.height());
    m_Settings.SetInt(FRAME, "Right", left + normal.width());
}

void CMainFrame::OnAppExit() {
    m_bExitWithoutPlacement = true;
    close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (!m_bExitWithoutPlacement) SavePlacement();
    m_bExitWithoutPlacement = false;
    event->accept();
}

}  // namespace quillet
