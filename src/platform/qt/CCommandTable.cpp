// The command table and the layout of the main menu and the toolbar.
#include "platform/qt/CCommandTable.h"

#include <array>

namespace quillet {

namespace {

constexpr CommandTarget NONE = CommandTarget::None;
constexpr CommandTarget TEXT = CommandTarget::TextView;
constexpr CommandTarget EDIT = CommandTarget::EditView;
constexpr CommandTarget NAME = CommandTarget::NameView;
constexpr CommandTarget DOC = CommandTarget::Document;
constexpr CommandTarget FRAME = CommandTarget::Frame;
constexpr CommandTarget APP = CommandTarget::Application;
constexpr KeyScope WINDOW_ONLY = KeyScope::WindowOnly;
constexpr KeyScope VIEW = KeyScope::View;
constexpr KeyScope RESERVED = KeyScope::Reserved;

// id, target, menu text, keys, status-bar prompt, tool tip, toolbar image, key scope
const CommandInfo COMMANDS[] = {
    // File
    {ID_APP_EXIT, FRAME, "Exit", "", "Quit the application", nullptr, nullptr},
    {ID_APPLY_CHANGES, DOC, "Apply Changes to Folder", "",
     "Rename every file whose line was changed", "Apply Changes to Folder", nullptr},
    // The name editor hands it to the document and repaints the marks that follow it.
    {ID_APPLY_ORDER, NAME, "Resolve Swaps and Chains", "",
     "Apply renames in an order that frees each name first, so swaps, cycles and shifts work",
     nullptr, nullptr},
    {ID_UNDO_WRITTEN_CHANGES, DOC, "Undo Last Written Changes", "", "Undo last written changes",
     "Undo Last Apply Changes", ":/icons/undo-apply.svg"},
    {ID_UNDO_HISTORY, APP, "Undo History...", "",
     "Show every batch of renames and undo one of them", nullptr, nullptr},
    // Edit
    {ID_EDIT_UNDO, EDIT, "&Undo", "Ctrl+Z; Alt+Backspace", "Undo the last edit", "Undo",
     ":/icons/undo.svg"},
    {ID_EDIT_REDO, EDIT, "&Redo", "Ctrl+Y", "Redo the edit undone last", "Redo",
     ":/icons/redo.svg"},
    {ID_EDIT_CUT, EDIT, "Cu&t", "Ctrl+X; Shift+Del",
     "Cut the selection and put it on the clipboard", nullptr, nullptr},
    {ID_EDIT_COPY, TEXT, "&Copy", "Ctrl+C; Ctrl+Ins",
     "Copy the selection and put it on the clipboard", "Copy to Clipboard", ":/icons/copy.svg"},
    {ID_EDIT_PASTE, EDIT, "&Paste", "Ctrl+V; Shift+Ins", "Insert the clipboard's text", "Paste",
     ":/icons/paste.svg"},
    // Delete stays with the editor: in the folder tree the key must not erase a name.
    {ID_EDIT_DELETE, EDIT, "&Delete", "Del",
     "Delete the selection or the character after the caret", nullptr, nullptr, VIEW},
    {ID_EDIT_SELECT_ALL, TEXT, "Select &All", "Ctrl+A", "Select all names", nullptr, nullptr},
    {ID_EDIT_FIND, TEXT, "&Find...", "Ctrl+F", "Find a text", "Find", ":/icons/find.svg"},
    {ID_FAST_FIND, NAME, "Fast Find", "Ctrl+F3",
     "Find the next occurrence of the word at the caret", nullptr, nullptr},
    {ID_EDIT_REPEAT, TEXT, "Find &Next", "F3", "Find the next occurrence of the last search text",
     nullptr, nullptr},
    {ID_EDIT_FIND_PREVIOUS, TEXT, "Find Previous", "Shift+F3",
     "Find the previous occurrence of the last search text", nullptr, nullptr},
    {ID_EDIT_REPLACE, EDIT, "R&eplace...", "Ctrl+H", "Replace a text with another", "Replace",
     ":/icons/replace.svg"},
    // The window runs it only while there is a conflict to go to.
    {ID_NEXT_CONFLICT, NAME, "Next Conflict", "F8",
     "Move to the next line whose rename would be refused", nullptr, nullptr, WINDOW_ONLY},
    {ID_EDIT_READ_ONLY, NONE, "Read &Only", "", "Protect the names from changes", nullptr,
     nullptr},
    {ID_SWAP_CASE, NAME, "Swap Case", "Ctrl+K", "Swap the letter case of the selection", nullptr,
     nullptr},
    {ID_LOWER_CASE, NAME, "Lower Case", "Ctrl+L", "Turn the selection into lower case",
     "Lower Case", ":/icons/lower-case.svg"},
    {ID_UPPER_CASE, NAME, "Upper Case", "Ctrl+U", "Turn the selection into upper case",
     "Upper Case", ":/icons/upper-case.svg"},
    {ID_CAPITALIZE, NAME, "Capitalize", "Ctrl+J",
     "Begin every word of the selection with a capital", nullptr, nullptr},
    {ID_ADD_NUMBER, NAME, "Add Number", "Ctrl+N", "Put the line number in front of each line",
     "Add Line Number", ":/icons/add-number.svg"},
    {ID_UNICODE_NFC, NAME, "&Compose (NFC)", "",
     "Write accented letters as one character each, as most systems do", nullptr, nullptr},
    {ID_UNICODE_NFD, NAME, "&Decompose (NFD)", "",
     "Write accented letters as a letter and its accents, as macOS does", nullptr, nullptr},
    {ID_UNICODE_REMOVE_ACCENTS, NAME, "&Remove Accents", "", "Take the accents off the letters",
     nullptr, nullptr},
    {ID_UNICODE_TO_ASCII, NAME, "&Transliterate to ASCII", "",
     "Write the names in ASCII letters; \"_\" for what has none", nullptr, nullptr},
    {ID_UNICODE_SAFE_FOR_WINDOWS, NAME, "Make Safe for &Windows", "",
     "Replace the characters Windows and FAT volumes refuse, and their reserved names",
     nullptr, nullptr},
    // View
    {ID_VIEW_TOOLBAR, FRAME, "&Toolbar", "", "Show or hide the toolbar", nullptr, nullptr},
    {ID_VIEW_STATUS_BAR, FRAME, "&Status Bar", "", "Show or hide the status bar", nullptr,
     nullptr},
    {ID_SORT_BY_NAME, DOC, "Sort by &Name", "", "Sort", "Sort by name", ":/icons/sort-name.svg"},
    {ID_SORT_AS_ON_DISK, DOC, "Sort as &Written", "", "Sort as it was written on Disk",
     "Sort as written", ":/icons/sort-disk.svg"},
    {ID_SORT_NATURAL, DOC, "Nat&ural Order", "",
     "Sort by name, with the numbers in names in the order of their values", nullptr, nullptr},
    {ID_SORT_BY_DATE, DOC, "&Date Modified", "",
     "Sort by the time each file was last changed, oldest first", nullptr, nullptr},
    {ID_SORT_BY_SIZE, DOC, "Si&ze", "", "Sort by file size, smallest first", nullptr, nullptr},
    // Tools
    {ID_REGISTER_SHELL_EXT, APP, "Register Shell Extension", "",
     "Add Quillet to the file managers' context menus", nullptr, nullptr},
    {ID_UNREGISTER_SHELL_EXT, APP, "UnRegister Shell Extension", "",
     "Remove Quillet from the file managers' context menus", nullptr, nullptr},
    {ID_RECORD_MACRO, NAME, "Record Macro", "",
     "Start or end recording the keys typed in the editor", "Record Macro", ":/icons/record.svg"},
    {ID_PLAY_MACRO, NAME, "Play Macro", "", "Replay the recorded keys once", nullptr, nullptr},
    {ID_PLAY_MACRO_LOOP, NAME, "Play Macro in Loop", "",
     "Replay the recorded keys once for every line", "Play in Loop", ":/icons/play-loop.svg"},
    {ID_SAVE_MACRO, NAME, "Save Macro...", "", "Save the recorded keys to a file", nullptr,
     nullptr},
    {ID_LOAD_MACRO, NAME, "Load Macro", "", "Load recorded keys from a file", nullptr, nullptr},
    {ID_SCRIPT_DIALOG, NAME, "Dided Edoved", "", "Rewrite every name with a Dided Edoved script",
     "Dided Edoved", ":/icons/script.svg"},
    // Help
    {ID_APP_ABOUT, APP, "&About Quillet...", "", "Show the program's version and copyright",
     nullptr, nullptr},
    // Toolbar only
    {ID_STOP_MACRO, NAME, nullptr, "", "Stop recording or replaying keys", "Stop",
     ":/icons/stop.svg"},
    {ID_PLAY_MACRO_TOOLBAR, NAME, nullptr, "", "Replay the recorded keys once", "Play",
     ":/icons/play.svg"},
    {ID_RELOAD, DOC, nullptr, "", "Reload", "Reload (Cancel Changes)", ":/icons/reload.svg"},
    {ID_QUICK_FIND, FRAME, nullptr, "", "Find the text of the quick-find box", "Quick Find <F3>",
     ":/icons/quick-find.svg"},
    // Keys of the frame only
    {ID_NEXT_PANE, FRAME, nullptr, "F6", "Switch to the next pane", nullptr, nullptr},
    {ID_PREV_PANE, FRAME, nullptr, "Shift+F6", "Switch back to the previous pane", nullptr,
     nullptr},
    // Keys of the name editor alone: no menu shows them and the folder tree does not take them.
    // Caret moves; the second of each pair extends the selection.
    {ID_EDIT_CHAR_LEFT, TEXT, nullptr, "Left", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_CHAR_LEFT, TEXT, nullptr, "Shift+Left", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_CHAR_RIGHT, TEXT, nullptr, "Right", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_CHAR_RIGHT, TEXT, nullptr, "Shift+Right", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_WORD_LEFT, TEXT, nullptr, "Ctrl+Left", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_WORD_LEFT, TEXT, nullptr, "Ctrl+Shift+Left", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_WORD_RIGHT, TEXT, nullptr, "Ctrl+Right", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_WORD_RIGHT, TEXT, nullptr, "Ctrl+Shift+Right", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_LINE_UP, TEXT, nullptr, "Up", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_LINE_UP, TEXT, nullptr, "Shift+Up", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_LINE_DOWN, TEXT, nullptr, "Down", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_LINE_DOWN, TEXT, nullptr, "Shift+Down", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_SCROLL_UP, TEXT, nullptr, "Ctrl+Up", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_SCROLL_DOWN, TEXT, nullptr, "Ctrl+Down", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_PAGE_UP, TEXT, nullptr, "PgUp", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_PAGE_UP, TEXT, nullptr, "Shift+PgUp", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_PAGE_DOWN, TEXT, nullptr, "PgDown", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_PAGE_DOWN, TEXT, nullptr, "Shift+PgDown", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_LINE_END, TEXT, nullptr, "End", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_LINE_END, TEXT, nullptr, "Shift+End", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_HOME, TEXT, nullptr, "Home", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_HOME, TEXT, nullptr, "Shift+Home", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TEXT_BEGIN, TEXT, nullptr, "Ctrl+Home", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_TEXT_BEGIN, TEXT, nullptr, "Ctrl+Shift+Home", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TEXT_END, TEXT, nullptr, "Ctrl+End", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_EXT_TEXT_END, TEXT, nullptr, "Ctrl+Shift+End", nullptr, nullptr, nullptr, VIEW},
    // Bookmarks
    {ID_EDIT_TOGGLE_BOOKMARK, TEXT, nullptr, "Ctrl+F2", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_NEXT_BOOKMARK, TEXT, nullptr, "F2", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_PREV_BOOKMARK, TEXT, nullptr, "Shift+F2", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_CLEAR_BOOKMARKS, TEXT, nullptr, "Ctrl+Shift+F2", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TOGGLE_BOOKMARK0 + 0, TEXT, nullptr, "Ctrl+0", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TOGGLE_BOOKMARK0 + 1, TEXT, nullptr, "Ctrl+1", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TOGGLE_BOOKMARK0 + 2, TEXT, nullptr, "Ctrl+2", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TOGGLE_BOOKMARK0 + 3, TEXT, nullptr, "Ctrl+3", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TOGGLE_BOOKMARK0 + 4, TEXT, nullptr, "Ctrl+4", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TOGGLE_BOOKMARK0 + 5, TEXT, nullptr, "Ctrl+5", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TOGGLE_BOOKMARK0 + 6, TEXT, nullptr, "Ctrl+6", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TOGGLE_BOOKMARK0 + 7, TEXT, nullptr, "Ctrl+7", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TOGGLE_BOOKMARK0 + 8, TEXT, nullptr, "Ctrl+8", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_TOGGLE_BOOKMARK0 + 9, TEXT, nullptr, "Ctrl+9", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_GO_BOOKMARK0 + 0, TEXT, nullptr, "Alt+0", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_GO_BOOKMARK0 + 1, TEXT, nullptr, "Alt+1", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_GO_BOOKMARK0 + 2, TEXT, nullptr, "Alt+2", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_GO_BOOKMARK0 + 3, TEXT, nullptr, "Alt+3", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_GO_BOOKMARK0 + 4, TEXT, nullptr, "Alt+4", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_GO_BOOKMARK0 + 5, TEXT, nullptr, "Alt+5", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_GO_BOOKMARK0 + 6, TEXT, nullptr, "Alt+6", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_GO_BOOKMARK0 + 7, TEXT, nullptr, "Alt+7", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_GO_BOOKMARK0 + 8, TEXT, nullptr, "Alt+8", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_GO_BOOKMARK0 + 9, TEXT, nullptr, "Alt+9", nullptr, nullptr, nullptr, VIEW},
    // Delete keys, tabs and the overwrite switch
    {ID_EDIT_DELETE_BACK, EDIT, nullptr, "Backspace; Shift+Backspace", nullptr, nullptr, nullptr,
     VIEW},
    {ID_EDIT_DELETE_WORD_BACK, EDIT, nullptr, "Ctrl+Backspace", nullptr, nullptr, nullptr,
     RESERVED},
    {ID_EDIT_TAB, EDIT, nullptr, "Tab", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_UNTAB, EDIT, nullptr, "Shift+Backtab; Backtab", nullptr, nullptr, nullptr, VIEW},
    {ID_EDIT_SWITCH_OVRMODE, EDIT, nullptr, "Ins", nullptr, nullptr, nullptr, VIEW},
};

using E = LayoutEntry;
constexpr E SEP{E::SEPARATOR, 0};
constexpr E Cmd(int id) { return E{E::COMMAND, id}; }

const E FILE_MENU[] = {SEP, Cmd(ID_APP_EXIT), Cmd(ID_APPLY_CHANGES), Cmd(ID_APPLY_ORDER),
                       Cmd(ID_UNDO_WRITTEN_CHANGES), Cmd(ID_UNDO_HISTORY)};
const E EDIT_MENU[] = {
    Cmd(ID_EDIT_UNDO),    Cmd(ID_EDIT_REDO),         SEP,
    Cmd(ID_EDIT_CUT),     Cmd(ID_EDIT_COPY),         Cmd(ID_EDIT_PASTE),
    Cmd(ID_EDIT_DELETE),  Cmd(ID_EDIT_SELECT_ALL),   SEP,
    Cmd(ID_EDIT_FIND),    Cmd(ID_FAST_FIND),         Cmd(ID_EDIT_REPEAT),
    Cmd(ID_EDIT_FIND_PREVIOUS), Cmd(ID_EDIT_REPLACE), Cmd(ID_NEXT_CONFLICT), SEP,
    Cmd(ID_EDIT_READ_ONLY), SEP,
    Cmd(ID_SWAP_CASE),    Cmd(ID_LOWER_CASE),        Cmd(ID_UPPER_CASE),
    Cmd(ID_CAPITALIZE),   Cmd(ID_ADD_NUMBER),        E{E::SUBMENU, 0}};
const E UNICODE_MENU[] = {Cmd(ID_UNICODE_NFC), Cmd(ID_UNICODE_NFD), SEP,
                          Cmd(ID_UNICODE_REMOVE_ACCENTS), Cmd(ID_UNICODE_TO_ASCII),
                          Cmd(ID_UNICODE_SAFE_FOR_WINDOWS)};
// Its letter is not the U of Undo, which must stay the one entry Alt+E, U runs.
const MenuLayout SUBMENUS[] = {
    {"Un&icode", UNICODE_MENU,
     "Compose, decompose, take the accents off or make safe the letters of the names"}};
const E VIEW_MENU[] = {Cmd(ID_VIEW_TOOLBAR), Cmd(ID_VIEW_STATUS_BAR), SEP,
                       Cmd(ID_SORT_BY_NAME),  Cmd(ID_SORT_AS_ON_DISK),  Cmd(ID_SORT_NATURAL),
                       Cmd(ID_SORT_BY_DATE),  Cmd(ID_SORT_BY_SIZE)};
const E TOOLS_MENU[] = {Cmd(ID_REGISTER_SHELL_EXT), Cmd(ID_UNREGISTER_SHELL_EXT), SEP,
                        Cmd(ID_RECORD_MACRO),      Cmd(ID_PLAY_MACRO),
                        Cmd(ID_PLAY_MACRO_LOOP),   SEP,
                        Cmd(ID_SAVE_MACRO),        Cmd(ID_LOAD_MACRO),           SEP,
                        Cmd(ID_SCRIPT_DIALOG)};
const E HELP_MENU[] = {Cmd(ID_APP_ABOUT)};

const MenuLayout MENUS[] = {
    {"&File", FILE_MENU}, {"&Edit", EDIT_MENU}, {"&View", VIEW_MENU},
    {"&Tools", TOOLS_MENU}, {"&Help", HELP_MENU},
};

const E TOOLBAR[] = {
    Cmd(ID_EDIT_COPY),      Cmd(ID_EDIT_PASTE),        SEP,
    Cmd(ID_EDIT_UNDO),      Cmd(ID_EDIT_REDO),         SEP,
    Cmd(ID_RECORD_MACRO),   Cmd(ID_STOP_MACRO),        Cmd(ID_PLAY_MACRO_TOOLBAR),
    Cmd(ID_PLAY_MACRO_LOOP), SEP,
    Cmd(ID_SORT_BY_NAME),   Cmd(ID_SORT_AS_ON_DISK),   SEP,
    Cmd(ID_RELOAD),         E{E::QUICK_FIND_BOX, ID_QUICK_FIND_BOX}, Cmd(ID_QUICK_FIND), SEP,
    Cmd(ID_EDIT_FIND),      Cmd(ID_EDIT_REPLACE),      SEP,
    Cmd(ID_SCRIPT_DIALOG),  SEP,
    Cmd(ID_LOWER_CASE),     Cmd(ID_UPPER_CASE),        Cmd(ID_ADD_NUMBER), SEP,
    Cmd(ID_UNDO_WRITTEN_CHANGES), SEP,
    E{E::APPLY_BUTTON, ID_APPLY_CHANGES},
};

}  // namespace

std::span<const CommandInfo> CCommandTable::Commands() { return COMMANDS; }

const CommandInfo* CCommandTable::Find(int id) {
    for (const CommandInfo& info : COMMANDS) {
        if (info.nId == id) return &info;
    }
    return nullptr;
}

std::span<const MenuLayout> CCommandTable::Menus() { return MENUS; }
std::span<const MenuLayout> CCommandTable::Submenus() { return SUBMENUS; }

std::span<const LayoutEntry> CCommandTable::Toolbar() { return TOOLBAR; }

std::string CCommandTable::FirstKey(const CommandInfo& info) {
    std::string keys = info.pszKeys != nullptr ? info.pszKeys : "";
    return keys.substr(0, keys.find(';'));
}

std::string CCommandTable::MenuTextWithKey(const CommandInfo& info) {
    std::string text = info.pszMenuText != nullptr ? info.pszMenuText : "";
    std::string key = FirstKey(info);
    if (!key.empty()) text += "\t" + key;
    return text;
}

QList<QKeySequence> CCommandTable::Keys(const CommandInfo& info) {
    if (info.pszKeys == nullptr || *info.pszKeys == '\0') return {};
    return QKeySequence::listFromString(QString::fromUtf8(info.pszKeys));
}

bool CCommandTable::IsWindowKey(const CommandInfo& info) {
    return info.nKeyScope == KeyScope::Window || info.nKeyScope == KeyScope::WindowOnly;
}

bool CCommandTable::HasAction(const CommandInfo& info) {
    return info.pszMenuText != nullptr || info.pszToolTip != nullptr ||
           (IsWindowKey(info) && !Keys(info).isEmpty());
}

std::vector<CommandKey> CCommandTable::ViewKeys(CommandTarget layer) {
    std::vector<CommandKey> keys;
    for (const CommandInfo& info : COMMANDS) {
        if (info.nTarget != layer || info.nKeyScope == KeyScope::WindowOnly) continue;
        for (const QKeySequence& key : Keys(info)) keys.push_back({key[0], info.nId});
    }
    return keys;
}

}  // namespace quillet
