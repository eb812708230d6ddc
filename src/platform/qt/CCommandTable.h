// The one table of commands: menu text, keys, status-bar prompt, tool tip and toolbar image.
#pragma once

#include <span>
#include <string>

#include "platform/CommandIds.h"

namespace quillet {

/// The frame's own pane commands (F6, Shift+F6); no menu entry shows them.
enum FrameCommandId : int {
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,
};

/// How a command's keys are bound.
enum class KeyScope {
    Window,      ///< the keys work anywhere in the main window
    EditorOnly,  ///< the key is shown in the menu but only the name editor handles it
};

struct CommandInfo {
    int nId;
    const char* pszMenuText;  ///< with its mnemonic; nullptr for toolbar-only commands
    const char* pszKeys;      ///< key sequences separated by "; ", the first shown in the menu
    const char* pszPrompt;    ///< status-bar prompt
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
};

}  // namespace quillet
