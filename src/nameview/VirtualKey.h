// Windows virtual-key codes and the scan codes of a US keyboard, as recorded macros hold them.
#pragma once

#include <cstdint>

namespace quillet {

enum VirtualKey : uint32_t {
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_CLEAR = 0x0C,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,  ///< Alt
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,  ///< Page Up
    VK_NEXT = 0x22,   ///< Page Down
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_0 = 0x30,  ///< '0' to '9' are 0x30 to 0x39
    VK_A = 0x41,  ///< 'A' to 'Z' are 0x41 to 0x5A
    VK_C = 0x43,
    VK_J = 0x4A,
    VK_K = 0x4B,
    VK_L = 0x4C,
    VK_N = 0x4E,
    VK_U = 0x55,
    VK_V = 0x56,
    VK_X = 0x58,
    VK_LWIN = 0x5B,
    VK_RWIN = 0x5C,
    VK_APPS = 0x5D,
    VK_NUMPAD0 = 0x60,  ///< to VK_NUMPAD9 = 0x69
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,  ///< to VK_F24 = 0x87
    VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA,       ///< ;:
    VK_OEM_PLUS = 0xBB,    ///< =+
    VK_OEM_COMMA = 0xBC,   ///< ,<
    VK_OEM_MINUS = 0xBD,   ///< -_
    VK_OEM_PERIOD = 0xBE,  ///< .>
    VK_OEM_2 = 0xBF,       ///< /?
    VK_OEM_3 = 0xC0,       ///< `~
    VK_OEM_4 = 0xDB,       ///< [{
    VK_OEM_5 = 0xDC,       ///< \|
    VK_OEM_6 = 0xDD,       ///< ]}
    VK_OEM_7 = 0xDE,       ///< '"
};

/// The set-1 scan code a US keyboard sends for the key; 0 for codes without a key. Numeric
/// keypad keys give their keypad codes.
uint32_t ScanCodeForVirtualKey(uint32_t vk);

/// Keys that Windows flags as extended (bit 24 of lParam) when they come from the navigation
/// block rather than the numeric keypad.
bool IsExtendedVirtualKey(uint32_t vk);

}  // namespace quillet
