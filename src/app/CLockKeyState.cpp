// Lock-key lights from XKB, looked up in the X library that Qt's X11 platform has loaded.
#include "app/CLockKeyState.h"

#include <dlfcn.h>

#include <QGuiApplication>

namespace quillet {

namespace {
using FnInternAtom = unsigned long (*)(void*, const char*, int);
}  // namespace

CLockKeyState::CLockKeyState() {
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp != nullptr
                    ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                    : nullptr;
    if (x11 == nullptr || x11->display() == nullptr) return;
    // Only a library that is already loaded: the program must not pull in X11 by itself.
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) return;
    auto internAtom = reinterpret_cast<FnInternAtom>(dlsym(library, "XInternAtom"));
    m_pfnGetNamedIndicator =
        reinterpret_cast<FnGetNamedIndicator>(dlsym(library, "XkbGetNamedIndicator"));
    dlclose(library);  // still loaded by Qt; the handle was only for the look-up
    if (internAtom == nullptr || m_pfnGetNamedIndicator == nullptr) return;
    void* display = x11->display();
    const char* names[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    for (int i = 0; i < 3; ++i) m_aAtoms[i] = internAtom(display, names[i], 0);
    m_pDisplay = display;
#endif
}

bool CLockKeyState::Query(LockKeys& keys) const {
    keys = LockKeys{};
    if (m_pDisplay == nullptr) return false;
    bool* states[3] = {&keys.bCaps, &keys.bNum, &keys.bScroll};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        int on = 0;
        if (m_aAtoms[i] != 0 &&
            m_pfnGetNamedIndicator(m_pDisplay, m_aAtoms[i], nullptr, &on, nullptr, nullptr) != 0) {
            *states[i] = on != 0;
            any = true;
        }
    }
    return any;
}

}  // namespace quillet
