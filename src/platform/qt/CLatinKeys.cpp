// Ctrl and Alt keys under a keyboard layout without Latin letters.
#include "platform/qt/CLatinKeys.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include <xkbcommon/xkbcommon.h>

namespace quillet {

namespace {

/// The US keymap, compiled once from the system's keyboard data; null where it is missing.
xkb_keymap* UsKeymap() {
    static xkb_keymap* const keymap = [] {
        xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
        if (context == nullptr) return static_cast<xkb_keymap*>(nullptr);
        const xkb_rule_names names = {"evdev", "pc105", "us", "", ""};
        xkb_keymap* map = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
        xkb_context_unref(context);  // the keymap holds its own reference
        return map;
    }();
    return keymap;
}

}  // namespace

int CLatinKeys::UsKeyForScanCode(quint32 nScanCode) {
    xkb_keymap* keymap = UsKeymap();
    if (keymap == nullptr || nScanCode == 0) return 0;
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, nScanCode, 0, 0, &syms) < 1) return 0;
    const uint32_t c = xkb_keysym_to_utf32(syms[0]);
    if (c <= 0x20 || c >= 0x7f) return 0;  // no printable Latin character on this key
    // Qt names a letter's key by its capital.
    return (c >= 'a' && c <= 'z') ? int(c - 'a' + 'A') : int(c);
}

int CLatinKeys::UsKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    if (key <= 0 || key >= Qt::Key_Escape) return 0;  // keys above are no characters
    if (event.nativeScanCode() == 0 || event.nativeVirtualKey() == 0) return 0;
    const int us = UsKeyForScanCode(event.nativeScanCode());
    if (key > 0xff) return us;
    // Qt counts the Latin-1 keys as Latin; but a key of the digit row that types a letter or
    // a sign (the French é and &, the Czech ě) stands for its digit, as Windows has it.
    const bool digitRow = us >= Qt::Key_0 && us <= Qt::Key_9;
    return digitRow && key != us && !(key >= Qt::Key_A && key <= Qt::Key_Z) ? us : 0;
}

int CLatinKeys::LatinKeyFor(const QKeyEvent& event) {
    if (!(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return 0;
    return UsKeyOf(event);
}

namespace {

/// The key and text of an event are protected; pointers to the members reach them.
struct KeyEventAccess : QKeyEvent {
    static constexpr int QKeyEvent::*KEY = &KeyEventAccess::m_key;
    static constexpr QString QKeyEvent::*TEXT = &KeyEventAccess::m_text;
};

/// An open menu takes its entries' letters by the character typed, with Alt or without; a
/// message box its buttons' letters by the key typed without Alt (with Alt they are shortcuts,
/// as everywhere). Neither types any text.
bool TakesLettersAsKeys(const QObject* pObject, Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier) return false;
    if (qobject_cast<const QMenu*>(pObject) != nullptr ||
        qobject_cast<const QMenuBar*>(pObject) != nullptr)
        return true;
    const auto* widget = qobject_cast<const QWidget*>(pObject);
    return !(modifiers & Qt::AltModifier) && widget != nullptr &&
           qobject_cast<const QMessageBox*>(widget->window()) != nullptr;
}

}  // namespace

bool CLatinKeys::eventFilter(QObject* pWatched, QEvent* pEvent) {
    const QEvent::Type type = pEvent->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride &&
        type != QEvent::KeyRelease)
        return QObject::eventFilter(pWatched, pEvent);
    auto* key = static_cast<QKeyEvent*>(pEvent);
    if (type == QEvent::KeyPress && TakesLettersAsKeys(pWatched, key->modifiers())) {
        // The press becomes the US key and its character.
        if (const int us = UsKeyOf(*key)) {
            key->*KeyEventAccess::KEY = us;
            key->*KeyEventAccess::TEXT = QString(QChar(us)).toLower();
        }
        return QObject::eventFilter(pWatched, pEvent);
    }
    const int latin = LatinKeyFor(*key);
    if (latin == 0) return QObject::eventFilter(pWatched, pEvent);
    if (type == QEvent::KeyPress && pEvent->spontaneous()) {
        // Qt matched the window's shortcuts and the dialogs' mnemonics against the layout's
        // letter before this press came. A press that Qt did not get from the platform is
        // matched against its key first, as a played-back key is: so the Latin press goes in
        // this one's place, from here through the widget and up to its parents.
        QKeyEvent press(type, latin, key->modifiers(), key->nativeScanCode(),
                        key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                        key->isAutoRepeat(), quint16(key->count()));
        QCoreApplication::sendEvent(pWatched, &press);
        pEvent->accept();  // it went the whole way already
        return true;
    }
    // The event itself takes the Latin key, so the widget, its parents and the other filters
    // all see the same key; a later look at it finds it Latin and leaves it.
    key->*KeyEventAccess::KEY = latin;
    return QObject::eventFilter(pWatched, pEvent);
}

}  // namespace quillet
