// Builds key messages as Windows does for a US keyboard, so .mkr files keep their meaning.
#include "nameview/qt/KeyTranslation.h"

#include <QString>

#include "nameview/VirtualKey.h"
#include "platform/qt/CLatinKeys.h"

namespace quillet {
namespace {

/// A character key of the main block: its unshifted and shifted Qt keys.
struct CharacterKey {
    uint32_t vk;
    int plain;
    int shifted;
};

constexpr CharacterKey CHARACTER_KEYS[] = {
    {VK_0 + 0, Qt::Key_0, Qt::Key_ParenRight},   {VK_0 + 1, Qt::Key_1, Qt::Key_Exclam},
    {VK_0 + 2, Qt::Key_2, Qt::Key_At},           {VK_0 + 3, Qt::Key_3, Qt::Key_NumberSign},
    {VK_0 + 4, Qt::Key_4, Qt::Key_Dollar},       {VK_0 + 5, Qt::Key_5, Qt::Key_Percent},
    {VK_0 + 6, Qt::Key_6, Qt::Key_AsciiCircum},  {VK_0 + 7, Qt::Key_7, Qt::Key_Ampersand},
    {VK_0 + 8, Qt::Key_8, Qt::Key_Asterisk},     {VK_0 + 9, Qt::Key_9, Qt::Key_ParenLeft},
    {VK_OEM_1, Qt::Key_Semicolon, Qt::Key_Colon}, {VK_OEM_PLUS, Qt::Key_Equal, Qt::Key_Plus},
    {VK_OEM_COMMA, Qt::Key_Comma, Qt::Key_Less},
    {VK_OEM_MINUS, Qt::Key_Minus, Qt::Key_Underscore},
    {VK_OEM_PERIOD, Qt::Key_Period, Qt::Key_Greater},
    {VK_OEM_2, Qt::Key_Slash, Qt::Key_Question},
    {VK_OEM_3, Qt::Key_QuoteLeft, Qt::Key_AsciiTilde},
    {VK_OEM_4, Qt::Key_BracketLeft, Qt::Key_BraceLeft},
    {VK_OEM_5, Qt::Key_Backslash, Qt::Key_Bar},
    {VK_OEM_6, Qt::Key_BracketRight, Qt::Key_BraceRight},
    {VK_OEM_7, Qt::Key_Apostrophe, Qt::Key_QuoteDbl},
};

/// Keys that type nothing, or whose Qt key does not depend on Shift.
struct PlainKey {
    int key;
    uint32_t vk;
};

constexpr PlainKey PLAIN_KEYS[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},     {Qt::Key_Pause, VK_PAUSE},   {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},  {Qt::Key_Space, VK_SPACE},   {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},  {Qt::Key_End, VK_END},       {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},      {Qt::Key_Up, VK_UP},         {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},      {Qt::Key_Print, VK_SNAPSHOT}, {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},  {Qt::Key_Meta, VK_LWIN},     {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK}, {Qt::Key_ScrollLock, VK_SCROLL},
};

uint32_t KeypadVirtualKey(int key) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return VK_NUMPAD0 + uint32_t(key - Qt::Key_0);
    switch (key) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period:
        case Qt::Key_Comma: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: return 0;  // navigation keys of the keypad: their own codes
    }
}

/// The character codes a key press types, as Windows' key translation gives them.
std::vector<uint32_t> CharactersOf(const QKeyEvent& event, uint32_t vk, bool ctrl, bool alt) {
    const bool shift = event.modifiers() & Qt::ShiftModifier;
    if (ctrl && !alt) {
        if (vk >= VK_A && vk <= VK_A + 25) return {vk - VK_A + 1};
        switch (vk) {
            case VK_OEM_4: return {27};
            case VK_OEM_5: return {28};
            case VK_OEM_6: return {29};
            case VK_RETURN: return {10};
            case VK_BACK: return {127};
            case VK_SPACE: return {32};
            default: break;
        }
        if (shift && vk == VK_0 + 6) return {30};
        if (shift && vk == VK_OEM_MINUS) return {31};
        return {};
    }
    switch (vk) {
        case VK_RETURN: return {13};
        case VK_BACK: return {8};
        case VK_TAB: return {9};
        case VK_ESCAPE: return {27};
        default: break;
    }
    std::vector<uint32_t> chars;
    for (char32_t c : event.text().toUcs4())
        if (c >= 32 && c != 127) chars.push_back(uint32_t(c));
    return chars;
}

}  // namespace

uint32_t VirtualKeyForQtKey(int key, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::KeypadModifier)
        if (uint32_t vk = KeypadVirtualKey(key)) return vk;
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return VK_A + uint32_t(key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + uint32_t(key - Qt::Key_F1);
    for (const CharacterKey& k : CHARACTER_KEYS)
        if (key == k.plain || key == k.shifted) return k.vk;
    for (const PlainKey& k : PLAIN_KEYS)
        if (key == k.key) return k.vk;
    return 0;
}

Qt::Key QtKeyForVirtualKey(uint32_t vk, bool shift) {
    if (vk >= VK_A && vk <= VK_A + 25) return Qt::Key(Qt::Key_A + int(vk - VK_A));
    if (vk >= VK_F1 && vk <= VK_F1 + 23) return Qt::Key(Qt::Key_F1 + int(vk - VK_F1));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key(Qt::Key_0 + int(vk - VK_NUMPAD0));
    switch (vk) {
        case VK_MULTIPLY: return Qt::Key_Asterisk;
        case VK_ADD: return Qt::Key_Plus;
        case VK_SUBTRACT: return Qt::Key_Minus;
        case VK_DECIMAL: return Qt::Key_Period;
        case VK_DIVIDE: return Qt::Key_Slash;
        case VK_TAB: return shift ? Qt::Key_Backtab : Qt::Key_Tab;
        default: break;
    }
    for (const CharacterKey& k : CHARACTER_KEYS)
        if (vk == k.vk) return Qt::Key(shift ? k.shifted : k.plain);
    for (const PlainKey& k : PLAIN_KEYS)
        if (vk == k.vk) return Qt::Key(k.key);
    return Qt::Key_unknown;
}

std::vector<MacroEvent> TranslateKeyEvent(const QKeyEvent& event) {
    const bool press = event.type() == QEvent::KeyPress;
    if (!press && event.type() != QEvent::KeyRelease) return {};
    // A held key repeats as key-downs alone on Windows; Qt adds a release before each repeat.
    if (!press && event.isAutoRepeat()) return {};
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    uint32_t vk = VirtualKeyForQtKey(key, modifiers);
    // Windows gives the key of a letter of another script, or of a sign on the digit row, the
    // code of the US key there (Cyrillic es is 'C', the French é '2'), so Ctrl with it replays
    // as Ctrl with that key.
    if (vk == 0) vk = VirtualKeyForQtKey(CLatinKeys::UsKeyOf(event), modifiers);

    // Qt reports the modifiers as they were before a modifier key's own event; Windows'
    // key state already includes it.
    bool ctrl = modifiers & Qt::ControlModifier;
    bool shift = modifiers & Qt::ShiftModifier;
    bool alt = modifiers & Qt::AltModifier;
    if (vk == VK_CONTROL) ctrl = press;
    if (vk == VK_SHIFT) shift = press;
    if (vk == VK_MENU) alt = press;

    const bool keypad = modifiers & Qt::KeypadModifier;
    uint32_t flags = 0;
    if ((IsExtendedVirtualKey(vk) && !(keypad && vk != VK_DIVIDE && vk != VK_NUMLOCK)) ||
        (key == Qt::Key_Enter && keypad) || key == Qt::Key_AltGr)
        flags |= KEYFLAG_EXTENDED;
    const bool sys = (alt && !ctrl) || (vk == VK_F1 + 9 && !ctrl) || (vk == VK_MENU && !press);
    if (alt && !ctrl) flags |= KEYFLAG_ALT_DOWN;
    if (!press || event.isAutoRepeat()) flags |= KEYFLAG_WAS_DOWN;
    if (!press) flags |= KEYFLAG_RELEASED;
    const uint32_t repeat = event.count() > 0 ? uint32_t(event.count()) : 1;
    const uint32_t lParam = MakeKeyLParam(repeat, ScanCodeForVirtualKey(vk), flags);
    const uint32_t ctrlState = ctrl ? MACRO_KEY_DOWN : 0;
    const uint32_t shiftState = shift ? MACRO_KEY_DOWN : 0;

    std::vector<MacroEvent> messages;
    if (!press) {
        messages.push_back({sys ? WM_SYSKEYUP : WM_KEYUP, vk, lParam, ctrlState, shiftState});
        return messages;
    }
    messages.push_back({sys ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, lParam, ctrlState, shiftState});
    const uint32_t charMessage = (alt && !ctrl) ? WM_SYSCHAR : WM_CHAR;
    for (uint32_t c : CharactersOf(event, vk, ctrl, alt))
        messages.push_back({charMessage, c, lParam, ctrlState, shiftState});
    return messages;
}

std::unique_ptr<QKeyEvent> KeyEventForMessage(const MacroEvent& event) {
    const bool shift = event.shift != 0;
    const bool alt = event.lParam & KEYFLAG_ALT_DOWN;
    const quint32 scan = ScanCodeOf(event.lParam);
    const auto count = quint16(RepeatCountOf(event.lParam) ? RepeatCountOf(event.lParam) : 1);

    if (IsCharMessage(event.message)) {
        const uint32_t c = event.wParam;
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return nullptr;
        int key;
        switch (c) {
            case 8: key = Qt::Key_Backspace; break;
            case 9: key = Qt::Key_Tab; break;
            case 10:
            case 13: key = Qt::Key_Return; break;
            case 27: key = Qt::Key_Escape; break;
            default:
                if (c >= 1 && c <= 26)
                    key = Qt::Key_A + int(c - 1);
                else
                    key = int(c < 0x10000 ? QChar(char16_t(c)).toUpper().unicode() : c);
        }
        Qt::KeyboardModifiers modifiers;
        if (shift) modifiers |= Qt::ShiftModifier;
        if (event.message == WM_SYSCHAR) modifiers |= Qt::AltModifier;
        const char32_t ch = char32_t(c);
        return std::make_unique<QKeyEvent>(QEvent::KeyPress, key, modifiers, scan, 0, 0,
                                           QString::fromUcs4(&ch, 1), false, count);
    }
    if (!IsKeyMessage(event.message)) return nullptr;

    const bool press = event.message == WM_KEYDOWN || event.message == WM_SYSKEYDOWN;
    Qt::KeyboardModifiers modifiers;
    if (event.ctrl) modifiers |= Qt::ControlModifier;
    if (shift) modifiers |= Qt::ShiftModifier;
    if (alt) modifiers |= Qt::AltModifier;
    const uint32_t vk = event.wParam;
    if ((vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) ||
        (!(event.lParam & KEYFLAG_EXTENDED) && IsExtendedVirtualKey(vk)) ||
        (vk == VK_RETURN && (event.lParam & KEYFLAG_EXTENDED)))
        modifiers |= Qt::KeypadModifier;
    int key = QtKeyForVirtualKey(vk, shift);
    if (vk == VK_RETURN && (event.lParam & KEYFLAG_EXTENDED)) key = Qt::Key_Enter;
    const bool autoRepeat = press && (event.lParam & KEYFLAG_WAS_DOWN);
    return std::make_unique<QKeyEvent>(press ? QEvent::KeyPress : QEvent::KeyRelease, key,
                                       modifiers, scan, vk, 0, QString(), autoRepeat, count);
}

}  // namespace quillet
