// Scan codes of a US keyboard (set 1), so recorded lParams read as on Windows.
#include "nameview/VirtualKey.h"

namespace quillet {

uint32_t ScanCodeForVirtualKey(uint32_t vk) {
    // Letters in key order, row by row: QWERTYUIOP, ASDFGHJKL, ZXCVBNM.
    static constexpr uint8_t LETTERS[26] = {
        0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
        0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
    static constexpr uint8_t NUMPAD[10] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                           0x4C, 0x4D, 0x47, 0x48, 0x49};
    if (vk >= VK_A && vk <= VK_A + 25) return LETTERS[vk - VK_A];
    if (vk == VK_0) return 0x0B;
    if (vk > VK_0 && vk <= VK_0 + 9) return 0x02 + (vk - VK_0 - 1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return NUMPAD[vk - VK_NUMPAD0];
    if (vk >= VK_F1 && vk <= VK_F1 + 9) return 0x3B + (vk - VK_F1);
    if (vk >= VK_F1 + 12 && vk <= VK_F1 + 23) return 0x64 + (vk - VK_F1 - 12);
    switch (vk) {
        case VK_F1 + 10: return 0x57;
        case VK_F1 + 11: return 0x58;
        case VK_BACK: return 0x0E;
        case VK_TAB: return 0x0F;
        case VK_CLEAR: return 0x4C;
        case VK_RETURN: return 0x1C;
        case VK_SHIFT: return 0x2A;
        case VK_CONTROL: return 0x1D;
        case VK_MENU: return 0x38;
        case VK_PAUSE: return 0x45;
        case VK_CAPITAL: return 0x3A;
        case VK_ESCAPE: return 0x01;
        case VK_SPACE: return 0x39;
        case VK_PRIOR: return 0x49;
        case VK_NEXT: return 0x51;
        case VK_END: return 0x4F;
        case VK_HOME: return 0x47;
        case VK_LEFT: return 0x4B;
        case VK_UP: return 0x48;
        case VK_RIGHT: return 0x4D;
        case VK_DOWN: return 0x50;
        case VK_SNAPSHOT: return 0x37;
        case VK_INSERT: return 0x52;
        case VK_DELETE: return 0x53;
        case VK_LWIN: return 0x5B;
        case VK_RWIN: return 0x5C;
        case VK_APPS: return 0x5D;
        case VK_MULTIPLY: return 0x37;
        case VK_ADD: return 0x4E;
        case VK_SUBTRACT: return 0x4A;
        case VK_DECIMAL: return 0x53;
        case VK_DIVIDE: return 0x35;
        case VK_NUMLOCK: return 0x45;
        case VK_SCROLL: return 0x46;
        case VK_OEM_1: return 0x27;
        case VK_OEM_PLUS: return 0x0D;
        case VK_OEM_COMMA: return 0x33;
        case VK_OEM_MINUS: return 0x0C;
        case VK_OEM_PERIOD: return 0x34;
        case VK_OEM_2: return 0x35;
        case VK_OEM_3: return 0x29;
        case VK_OEM_4: return 0x1A;
        case VK_OEM_5: return 0x2B;
        case VK_OEM_6: return 0x1B;
        case VK_OEM_7: return 0x28;
        default: return 0;
    }
}

bool IsExtendedVirtualKey(uint32_t vk) {
    switch (vk) {
        case VK_PRIOR: case VK_NEXT: case VK_END: case VK_HOME:
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN:
        case VK_INSERT: case VK_DELETE: case VK_SNAPSHOT:
        case VK_LWIN: case VK_RWIN: case VK_APPS:
        case VK_DIVIDE: case VK_NUMLOCK:
            return true;
        default:
            return false;
    }
}

}  // namespace quillet
