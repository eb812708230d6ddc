// Key presses made by the X server's XTEST extension, as a real keyboard makes them, for tests
// that run on the xcb platform.
#pragma once

#include <initializer_list>

namespace quillet::test {

/// The X key code of the left Ctrl or Alt key; 0 where the program runs on no X display.
unsigned XControlKeyCode();
unsigned XAltKeyCode();

/// Presses the keys of these X key codes in order and releases them in reverse, so the first
/// ones are held while the last is pressed. False where the program runs on no X display.
bool PressXKeys(std::initializer_list<unsigned> keyCodes);

}  // namespace quillet::test
