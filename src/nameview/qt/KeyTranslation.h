// Qt key events as the Windows key messages a macro records, and back for replay.
#pragma once

#include <QKeyEvent>

#include <cstdint>
#include <memory>
#include <vector>

#include "nameview/MacroEvent.h"

namespace quillet {

/// The virtual-key code of a Qt key on a US layout: a shifted character gives its key's code
/// ("#" gives '3'), keypad keys (KeypadModifier) give the keypad codes. 0 for keys without one.
uint32_t VirtualKeyForQtKey(int key, Qt::KeyboardModifiers modifiers);

/// The Qt key of a virtual-key code; shift picks the shifted character of a US layout key.
/// Qt::Key_unknown for codes without a key.
Qt::Key QtKeyForVirtualKey(uint32_t vk, bool shift);

/// The messages Windows sends for the event, in order: for a press the key-down (WM_KEYDOWN,
/// or WM_SYSKEYDOWN with Alt or for F10) followed by one character message per character it
/// types (WM_CHAR, or WM_SYSCHAR with Alt; Ctrl+letter gives codes 1 to 26); for a release
/// the key-up (none for the releases Qt puts between auto-repeated presses). lParam holds the repeat count, the scan code of a US keyboard and the
/// extended, Alt, previous-state and transition flags. ctrl and shift give the key state
/// after the event, as a Windows key-state query during the message would.
std::vector<MacroEvent> TranslateKeyEvent(const QKeyEvent& event);

/// The key event that replays a recorded message: a press for key-down and character
/// messages, a release for key-ups. A character message carries its character as text and
/// only the Shift state (its character already holds what Ctrl and AltGr made of the key);
/// WM_SYSCHAR keeps Alt, so it types nothing, as on Windows. The Windows scan code and
/// virtual-key code are kept as the event's native codes. Null for dead characters and for
/// numbers that are no key message.
std::unique_ptr<QKeyEvent> KeyEventForMessage(const MacroEvent& event);

}  // namespace quillet
