// Key presses through XTEST. The X headers stay in this file: their macros (KeyPress, None)
// would break Qt's names.
#include "XTestKeyboard.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace quillet::test {

namespace {

Display* XDisplay() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->display() : nullptr;
}

}  // namespace

unsigned XControlKeyCode() {
    Display* display = XDisplay();
    return display != nullptr ? XKeysymToKeycode(display, XK_Control_L) : 0;
}

unsigned XAltKeyCode() {
    Display* display = XDisplay();
    return display != nullptr ? XKeysymToKeycode(display, XK_Alt_L) : 0;
}

bool PressXKeys(std::initializer_list<unsigned> keyCodes) {
    Display* display = XDisplay();
    if (display == nullptr) return false;
    for (unsigned code : keyCodes) XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto it = std::rbegin(keyCodes); it != std::rend(keyCodes); ++it)
        XTestFakeKeyEvent(display, *it, False, CurrentTime);
    XFlush(display);
    return true;
}

}  // namespace quillet::test
