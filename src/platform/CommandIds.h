// The numeric command ids: menus, toolbar buttons, keys and replayed macros all send these.
#pragma once

#include <string>
#include <utility>

namespace quillet {

enum CommandId : int {
    // File
    ID_APP_EXIT = 32785,
    ID_APPLY_CHANGES = 32792,
    ID_UNDO_WRITTEN_CHANGES = 32810,
    ID_UNDO_HISTORY = 32816,
    ID_APPLY_ORDER = 32817,  ///< Resolve Swaps and Chains, checked: Apply orders the moves
    // Document, toolbar only
    ID_RELOAD = 32794,
    ID_SORT_BY_NAME = 32798,
    ID_SORT_AS_ON_DISK = 32799,
    ID_SORT_NATURAL = 32860,
    ID_SORT_BY_DATE = 32861,
    ID_SORT_BY_SIZE = 32862,
    // Edit
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_EDIT_CUT = 57635,
    ID_EDIT_COPY = 57634,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_DELETE = 37000,
    ID_EDIT_DELETE_BACK = 37001,
    ID_EDIT_DELETE_WORD_BACK = 37002,
    ID_EDIT_TAB = 37003,
    ID_EDIT_UNTAB = 37004,
    ID_EDIT_SWITCH_OVRMODE = 37005,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_FIND = 57636,
    ID_EDIT_REPEAT = 57640,  ///< Find Next
    ID_EDIT_FIND_PREVIOUS = 37126,
    ID_EDIT_REPLACE = 57641,
    ID_EDIT_READ_ONLY = 32795,
    ID_NEXT_CONFLICT = 32818,
    // Name-editing commands
    ID_FAST_FIND = 32802,
    ID_SWAP_CASE = 32788,
    ID_LOWER_CASE = 32789,
    ID_UPPER_CASE = 32790,
    ID_CAPITALIZE = 32791,
    ID_ADD_NUMBER = 32805,
    ID_SCRIPT_DIALOG = 32812,
    // Edit, Unicode
    ID_UNICODE_NFC = 32870,
    ID_UNICODE_NFD = 32871,
    ID_UNICODE_REMOVE_ACCENTS = 32872,
    ID_UNICODE_TO_ASCII = 32873,
    ID_UNICODE_SAFE_FOR_WINDOWS = 32874,
    // Caret moves (the odd id of each pair extends the selection)
    ID_EDIT_CHAR_LEFT = 37100,
    ID_EDIT_EXT_CHAR_LEFT = 37101,
    ID_EDIT_CHAR_RIGHT = 37102,
    ID_EDIT_EXT_CHAR_RIGHT = 37103,
    ID_EDIT_WORD_LEFT = 37104,
    ID_EDIT_EXT_WORD_LEFT = 37105,
    ID_EDIT_WORD_RIGHT = 37106,
    ID_EDIT_EXT_WORD_RIGHT = 37107,
    ID_EDIT_LINE_UP = 37108,
    ID_EDIT_EXT_LINE_UP = 37109,
    ID_EDIT_LINE_DOWN = 37110,
    ID_EDIT_EXT_LINE_DOWN = 37111,
    ID_EDIT_SCROLL_UP = 37112,
    ID_EDIT_SCROLL_DOWN = 37113,
    ID_EDIT_PAGE_UP = 37114,
    ID_EDIT_EXT_PAGE_UP = 37115,
    ID_EDIT_PAGE_DOWN = 37116,
    ID_EDIT_EXT_PAGE_DOWN = 37117,
    ID_EDIT_LINE_END = 37118,
    ID_EDIT_EXT_LINE_END = 37119,
    ID_EDIT_HOME = 37120,
    ID_EDIT_EXT_HOME = 37121,
    ID_EDIT_TEXT_BEGIN = 37122,
    ID_EDIT_EXT_TEXT_BEGIN = 37123,
    ID_EDIT_TEXT_END = 37124,
    ID_EDIT_EXT_TEXT_END = 37125,
    // Bookmarks: toggle n = 37200 + n, go to n = 37210 + n
    ID_EDIT_TOGGLE_BOOKMARK0 = 37200,
    ID_EDIT_GO_BOOKMARK0 = 37210,
    ID_EDIT_TOGGLE_BOOKMARK = 37223,
    ID_EDIT_NEXT_BOOKMARK = 37224,
    ID_EDIT_PREV_BOOKMARK = 37225,
    ID_EDIT_CLEAR_BOOKMARKS = 37226,
    // Status indicators
    ID_INDICATOR_OVR = 59140,
    ID_INDICATOR_ALWAYS_OFF = 37900,  ///< no pane shows it; its update answer is "disabled"
    ID_INDICATOR_READ = 37901,
    ID_INDICATOR_CRLF = 37902,
    ID_INDICATOR_POSITION = 37903,
    ID_INDICATOR_CONFLICTS = 37904,  ///< the status bar's "N conflicts"
    // View
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    // Tools
    ID_REGISTER_SHELL_EXT = 32796,
    ID_UNREGISTER_SHELL_EXT = 32797,
    ID_RECORD_MACRO = 32782,
    ID_PLAY_MACRO = 32809,
    ID_PLAY_MACRO_TOOLBAR = 32781,
    ID_PLAY_MACRO_LOOP = 32814,
    ID_STOP_MACRO = 32803,
    ID_SAVE_MACRO = 32806,
    ID_LOAD_MACRO = 32807,
    // Frame
    ID_QUICK_FIND = 32811,
    ID_QUICK_FIND_BOX = 149,
    ID_NEXT_PANE = 57680,  ///< F6; no menu entry shows it
    ID_PREV_PANE = 57681,  ///< Shift+F6
    ID_APP_ABOUT = 57664,
};

/// What an update handler says of a command: menus, buttons and keys are refreshed from it.
struct CommandState {
    bool bEnabled = true;
    bool bChecked = false;
    bool bHasText = false;  ///< set when the handler gives the entry a text of its own
    std::string strText;    ///< menu text (UTF-8) when bHasText
    void SetText(std::string text) { strText = std::move(text); bHasText = true; }
};

/// Anything on the command route: a view, the document, the frame, the application.
class ICommandTarget {
public:
    virtual ~ICommandTarget() = default;
    /// Runs the command; false when this target does not handle it.
    virtual bool OnCommand(int id) = 0;
    /// Fills state; false when this target has no update rule for the command.
    virtual bool OnUpdateCommand(int id, CommandState& state) { (void)id; (void)state; return false; }
};

}  // namespace quillet
