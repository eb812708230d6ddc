// One recorded key message of a keystroke macro, with the Windows numbers that .mkr files keep.
#pragma once

#include <cstdint>

namespace quillet {

// Key message numbers. Recorded macros and .mkr files carry these values on every platform.
inline constexpr uint32_t WM_KEYDOWN = 256;
inline constexpr uint32_t WM_KEYUP = 257;
inline constexpr uint32_t WM_CHAR = 258;
inline constexpr uint32_t WM_DEADCHAR = 259;
inline constexpr uint32_t WM_SYSKEYDOWN = 260;
inline constexpr uint32_t WM_SYSKEYUP = 261;
inline constexpr uint32_t WM_SYSCHAR = 262;
inline constexpr uint32_t WM_SYSDEADCHAR = 263;
inline constexpr uint32_t WM_KEYFIRST = 256;
inline constexpr uint32_t WM_KEYLAST = 264;

/// The value of MacroEvent::ctrl and ::shift while the key is down (the key-state high bit).
inline constexpr uint32_t MACRO_KEY_DOWN = 32768;

/// True for the messages a macro records (256 to 264).
inline constexpr bool IsMacroMessage(uint32_t message) {
    return message >= WM_KEYFIRST && message <= WM_KEYLAST;
}
/// Key-down and key-up messages, plain and with Alt; wParam is then a virtual-key code.
inline constexpr bool IsKeyMessage(uint32_t message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}
/// Character messages; wParam is then a character code (a Unicode code point here).
inline constexpr bool IsCharMessage(uint32_t message) {
    return message == WM_CHAR || message == WM_SYSCHAR;
}

struct MacroEvent {
    uint32_t message = 0;
    uint32_t wParam = 0;  ///< virtual-key code for key messages, character code for characters
    uint32_t lParam = 0;  ///< repeat count, scan code and flags, as Windows builds them
    uint32_t ctrl = 0;    ///< MACRO_KEY_DOWN when Ctrl was down, else 0
    uint32_t shift = 0;   ///< MACRO_KEY_DOWN when Shift was down, else 0
    friend constexpr bool operator==(const MacroEvent&, const MacroEvent&) = default;
};

/// The one state of the keystroke macro.
enum MacroState : int {
    MACRO_IDLE = 0,
    MACRO_RECORDING = 1,
    MACRO_PLAYING = 2,
    MACRO_LOOPING = 3,
};

// lParam of a key message: bits 0-15 repeat count, 16-23 scan code, 24 extended key,
// 29 context (Alt down), 30 previous key state, 31 transition (1 = being released).
inline constexpr uint32_t KEYFLAG_EXTENDED = 1u << 24;
inline constexpr uint32_t KEYFLAG_ALT_DOWN = 1u << 29;
inline constexpr uint32_t KEYFLAG_WAS_DOWN = 1u << 30;
inline constexpr uint32_t KEYFLAG_RELEASED = 1u << 31;

inline constexpr uint32_t MakeKeyLParam(uint32_t repeat, uint32_t scanCode, uint32_t flags) {
    return (repeat & 0xFFFFu) | ((scanCode & 0xFFu) << 16) | flags;
}
inline constexpr uint32_t RepeatCountOf(uint32_t lParam) { return lParam & 0xFFFFu; }
inline constexpr uint32_t ScanCodeOf(uint32_t lParam) { return (lParam >> 16) & 0xFFu; }

}  // namespace quillet
