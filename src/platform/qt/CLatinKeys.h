// Ctrl and Alt keys under a keyboard layout without Latin letters: the Latin key of the same
// physical key, as a Windows user gets them with any layout.
#pragma once

#include <QKeyEvent>
#include <QObject>

namespace quillet {

/// With only a Russian (Greek, Hebrew, Arabic ...) layout set, Ctrl+C reports the Cyrillic key
/// of that place, and no key table, shortcut or standard key (QKeySequence::Copy) matches it.
/// Installed on the application, this filter hands every widget such a key press as the key of
/// the same physical key on a US layout, so the editors, the find boxes, the window's keys and
/// the letters of menus and dialogs (Alt+F, then U in the open menu; Y for Yes in a message
/// box) all work as they do under a Latin layout. So do the bookmark keys (Ctrl+0 to 9, Alt+0 to 9) on a French keyboard,
/// whose digit row types é, & and à without Shift. Typing without Ctrl or Alt is left alone.
class CLatinKeys : public QObject {
public:
    using QObject::QObject;

    /// The Qt key that the key with this X key code (the platform's native scan code, under
    /// X11 and Wayland alike) gives on a US layout, unshifted: Qt::Key_C for 54. 0 for a key
    /// that types no Latin character there, or where no keymap can be had.
    static int UsKeyForScanCode(quint32 nScanCode);

    /// The key a US layout has at the event's physical key, for a character key of another
    /// script, or a digit-row key that types no digit, pressed on a real keyboard; 0 for a
    /// Latin or no character elsewhere, or a made-up event.
    static int UsKeyOf(const QKeyEvent& event);

    /// The Latin key the event stands for, or 0 where it needs none: its key is Latin (or no
    /// character) already, neither Ctrl nor Alt is held, or it comes from no real key (a
    /// made-up event carries no native key symbol).
    static int LatinKeyFor(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
};

}  // namespace quillet
