// The one table of commands: who answers each, its keys, menu text, status-bar prompt, tool
// tip and toolbar image; and the layout of the main menu and the toolbar.
#pragma once

#include <QKeyCombination>
#include <QList>
#include <QKeySequence>

#include <span>
#include <string>
#include <vector>

#include "platform/CommandIds.h"

namespace quillet {

/// Who answers a command. The frame offers a command to the folder pane, the name editor, the
/// document, itself and the application, and the first that takes it runs it; the name editor
/// is one object in three layers, and the layer named here is the one that handles it.
enum class CommandTarget {
    None,         ///< no one: the entry stays disabled, or the key does nothing
    TextView,     ///< the name editor's display layer: caret, selection, copy, find, bookmarks
    EditView,     ///< its editing layer: delete keys, clipboard edits, undo, replace
    NameView,     ///< the name editor itself: case, numbering, Unicode, macros, scripts
    Document,     ///< the names on disk: reload, sort, apply and undo of written changes
    Frame,        ///< the main window: exit, bars, quick find, panes
    Application,  ///< about, undo history, shell extension
};

/// Where a command's keys are bound.
enum class KeyScope {
    /// Anywhere in the main window; the layer of the name editor that answers the command
    /// binds them too, so that it sees its keys first (a macro records them).
    Window,
    /// Anywhere in the main window; the name editor passes the key on to the window.
    WindowOnly,
    /// In the answering layer of the name editor alone (a menu entry may still show the key):
    /// in the folder tree the key does nothing.
    View,
    /// In the key table of the layer given as target, so that the key is neither typed nor a
    /// window shortcut, though the layer does not answer the command: the key does nothing.
    Reserved,
};

struct CommandInfo {
    int nId;
    CommandTarget nTarget;    ///< who answers it; for a reserved key, the layer that holds it
    const char* pszMenuText;  ///< with its mnemonic; nullptr when no menu shows the command
    const char* pszKeys;      ///< key sequences separated by "; ", the first shown in the menu
    const char* pszPrompt;    ///< status-bar prompt, or nullptr
    const char* pszToolTip;   ///< nullptr when the command has no toolbar button
    const char* pszIcon;      ///< resource path of the toolbar image, or nullptr
    KeyScope nKeyScope = KeyScope::Window;
};

/// One entry of a menu or of the toolbar.
struct LayoutEntry {
    enum Kind { COMMAND, SEPARATOR, QUICK_FIND_BOX, APPLY_BUTTON, SUBMENU };
    Kind nKind;
    int nId;  ///< the command, the control id of the box and the button, or the sub-menu's index
};

struct MenuLayout {
    const char* pszTitle;
    std::span<const LayoutEntry> aEntries;
    /// A sub-menu's status-bar prompt, so that its entry does not leave the one above showing.
    const char* pszPrompt = nullptr;
};

/// A key of a name editor layer's key table and the command it sends.
struct CommandKey {
    QKeyCombination key;
    int nCommand;
};

class CCommandTable {
public:
    /// Every command in the table, menu commands first in menu order.
    static std::span<const CommandInfo> Commands();
    /// The entry of id, or nullptr.
    static const CommandInfo* Find(int id);
    /// The main menu, left to right.
    static std::span<const MenuLayout> Menus();
    /// The sub-menus that SUBMENU entries name by index.
    static std::span<const MenuLayout> Submenus();
    /// The toolbar, left to right; its 16th entry is the quick-find box, its 30th the button.
    static std::span<const LayoutEntry> Toolbar();
    /// The menu text with the first key after a tab, as menus show it ("&Copy\tCtrl+C").
    static std::string MenuTextWithKey(const CommandInfo& info);
    /// The first key of the entry, or "".
    static std::string FirstKey(const CommandInfo& info);

    /// The entry's keys, in their order.
    static QList<QKeySequence> Keys(const CommandInfo& info);
    /// True when the frame has an action for the entry: a menu entry, a button or a window
    /// shortcut. The keys of the name editor alone have none.
    static bool HasAction(const CommandInfo& info);
    /// True when the main window binds the entry's keys as its shortcuts.
    static bool IsWindowKey(const CommandInfo& info);
    /// The keys that the name editor's layer binds in its own key table, in table order.
    static std::vector<CommandKey> ViewKeys(CommandTarget layer);
};

}  // namespace quillet
