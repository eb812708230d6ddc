// Key presses as X11 and Wayland deliver them under a Russian or a French layout, for widget
// tests.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QtTest/qtestspontaneevent.h>

namespace quillet::test {

/// A key of the main block: the Qt key the layout gives it, its X key code (the native
/// scan code) and key symbol (the native virtual key), and the letter it types.
struct LayoutKey {
    int key;
    quint32 keyCode;
    quint32 keySym;
    const char* text;
};

// The Cyrillic letters on the US keys A, C, E, F, H, N, U, V, W, X, Y and Z.
constexpr LayoutKey RU_A = {0x424, 38, 0x6c6, "ф"};
constexpr LayoutKey RU_C = {0x421, 54, 0x6d3, "с"};
constexpr LayoutKey RU_E = {0x423, 26, 0x6d5, "у"};
constexpr LayoutKey RU_F = {0x410, 41, 0x6c1, "а"};
constexpr LayoutKey RU_H = {0x420, 43, 0x6d2, "р"};
constexpr LayoutKey RU_N = {0x422, 57, 0x6d4, "т"};
constexpr LayoutKey RU_U = {0x413, 30, 0x6c7, "г"};
constexpr LayoutKey RU_V = {0x41c, 55, 0x6cd, "м"};
constexpr LayoutKey RU_W = {0x426, 25, 0x6c3, "ц"};
constexpr LayoutKey RU_X = {0x427, 53, 0x6de, "ч"};
constexpr LayoutKey RU_Y = {0x41d, 29, 0x6ee, "н"};
constexpr LayoutKey RU_Z = {0x42f, 52, 0x6d1, "я"};

// The keys 2 and 0 of a French keyboard, which type é and à without Shift.
constexpr LayoutKey FR_2 = {Qt::Key_Eacute, 11, 0xe9, "é"};
constexpr LayoutKey FR_0 = {Qt::Key_Agrave, 19, 0xe0, "à"};

/// Presses and releases the key on the widget as the platform does: the shortcut override
/// first, then the press (Qt's shortcuts match no Cyrillic key under a Russian layout alone),
/// then the release, all three as coming from the platform (sendEvent would mark them made up).
inline void PressLayoutKey(QWidget* widget, const LayoutKey& key,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QString text = QString::fromUtf8(key.text);
    QKeyEvent override(QEvent::ShortcutOverride, key.key, modifiers, key.keyCode, key.keySym, 0,
                       text);
    override.ignore();
    QSpontaneKeyEvent::setSpontaneous(&override);
    qApp->notify(widget, &override);
    QKeyEvent press(QEvent::KeyPress, key.key, modifiers, key.keyCode, key.keySym, 0, text);
    QSpontaneKeyEvent::setSpontaneous(&press);
    qApp->notify(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key.key, modifiers, key.keyCode, key.keySym, 0, text);
    QSpontaneKeyEvent::setSpontaneous(&release);
    qApp->notify(widget, &release);
}

}  // namespace quillet::test
