// The replay table: key-downs of special keys become commands; characters are typed.
#include "nameview/MacroReplay.h"

#include "nameview/VirtualKey.h"
#include "platform/CommandIds.h"

namespace quillet {
namespace {

MacroReplay Command(int id) { return {ReplayKind::Command, id}; }

/// A caret move: the second id of each pair extends the selection.
MacroReplay Move(int id, bool extend) { return Command(extend ? id + 1 : id); }

}  // namespace

MacroReplay ReplayFor(const MacroEvent& event) {
    if (event.wParam == VK_RETURN) return {};
    if (!IsKeyMessage(event.message)) return {ReplayKind::Message, 0};

    const bool keyDown = event.message == WM_KEYDOWN;
    const bool ctrl = event.ctrl != 0;
    const bool shift = event.shift != 0;
    // Rows whose other messages do nothing: only their key-down acts.
    switch (event.wParam) {
        case VK_C: if (ctrl) return keyDown ? Command(ID_EDIT_COPY) : MacroReplay{}; break;
        case VK_V: if (ctrl) return keyDown ? Command(ID_EDIT_PASTE) : MacroReplay{}; break;
        case VK_X: if (ctrl) return keyDown ? Command(ID_EDIT_CUT) : MacroReplay{}; break;
        case VK_UP: return keyDown ? Move(ID_EDIT_LINE_UP, shift) : MacroReplay{};
        case VK_DOWN: return keyDown ? Move(ID_EDIT_LINE_DOWN, shift) : MacroReplay{};
        case VK_LEFT:
            if (!keyDown) return {};
            return Move(ctrl ? ID_EDIT_WORD_LEFT : ID_EDIT_CHAR_LEFT, shift);
        case VK_RIGHT:
            if (!keyDown) return {};
            return Move(ctrl ? ID_EDIT_WORD_RIGHT : ID_EDIT_CHAR_RIGHT, shift);
        case VK_HOME:
            if (!keyDown) return {};
            return Move(ctrl ? ID_EDIT_TEXT_BEGIN : ID_EDIT_HOME, shift);
        case VK_END:
            if (!keyDown) return {};
            return Move(ctrl ? ID_EDIT_TEXT_END : ID_EDIT_LINE_END, shift);
        case VK_DELETE: return keyDown ? Command(ID_EDIT_DELETE) : MacroReplay{};
        case VK_BACK: return keyDown ? Command(ID_EDIT_DELETE_BACK) : MacroReplay{};
        default: break;
    }
    // Rows that act on a key-down with Ctrl and otherwise fall through to the last row.
    if (ctrl && keyDown) {
        switch (event.wParam) {
            case VK_K: return Command(ID_SWAP_CASE);
            case VK_L: return Command(ID_LOWER_CASE);
            case VK_U: return Command(ID_UPPER_CASE);
            case VK_J: return Command(ID_CAPITALIZE);
            case VK_N: return Command(ID_ADD_NUMBER);
            default: break;
        }
    }
    return {ReplayKind::Message, 0};
}

}  // namespace quillet
