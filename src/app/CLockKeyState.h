// The Caps Lock, Num Lock and Scroll Lock states, where the windowing system tells them.
#pragma once

namespace quillet {

struct LockKeys {
    bool bCaps = false;
    bool bNum = false;
    bool bScroll = false;
};

/// On X11 the keyboard's indicator lights are read through XKB; Qt itself offers no such
/// query, and on Wayland and the offscreen platform nothing does, so there it knows nothing.
class CLockKeyState {
public:
    CLockKeyState();
    /// True when Query can answer on this windowing system.
    bool IsAvailable() const { return m_pDisplay != nullptr; }
    /// False, with every key off, when the state cannot be read.
    bool Query(LockKeys& keys) const;

private:
    using FnGetNamedIndicator = int (*)(void*, unsigned long, int*, int*, void*, int*);
    void* m_pDisplay = nullptr;
    FnGetNamedIndicator m_pfnGetNamedIndicator = nullptr;
    unsigned long m_aAtoms[3] = {0, 0, 0};  ///< "Caps Lock", "Num Lock", "Scroll Lock"
};

}  // namespace quillet
