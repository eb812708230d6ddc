// Qt key events to the recorded Windows key messages and back.
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

#include "nameview/VirtualKey.h"
#include "nameview/qt/KeyTranslation.h"

namespace quillet {
namespace {

constexpr uint32_t DOWN = MACRO_KEY_DOWN;

std::vector<MacroEvent> Translate(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                                  const QString& text = {}, bool autoRepeat = false) {
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    return TranslateKeyEvent(event);
}

struct PressCase {
    const char* what;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char* text;
    std::vector<MacroEvent> messages;
};

TEST(KeyTranslation, PressesBecomeKeyDownAndCharacters) {
    const Qt::KeyboardModifiers none;
    const PressCase cases[] = {
        {"a", Qt::Key_A, none, "a", {{WM_KEYDOWN, 0x41, 0x001E0001, 0, 0},
                                      {WM_CHAR, 'a', 0x001E0001, 0, 0}}},
        {"Shift+a", Qt::Key_A, Qt::ShiftModifier, "A",
         {{WM_KEYDOWN, 0x41, 0x001E0001, 0, DOWN}, {WM_CHAR, 'A', 0x001E0001, 0, DOWN}}},
        {"#", Qt::Key_NumberSign, Qt::ShiftModifier, "#",
         {{WM_KEYDOWN, '3', 0x00040001, 0, DOWN}, {WM_CHAR, '#', 0x00040001, 0, DOWN}}},
        {".", Qt::Key_Period, none, ".", {{WM_KEYDOWN, VK_OEM_PERIOD, 0x00340001, 0, 0},
                                          {WM_CHAR, '.', 0x00340001, 0, 0}}},
        {"(", Qt::Key_ParenLeft, Qt::ShiftModifier, "(",
         {{WM_KEYDOWN, '9', 0x000A0001, 0, DOWN}, {WM_CHAR, '(', 0x000A0001, 0, DOWN}}},
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "\x03",
         {{WM_KEYDOWN, 'C', 0x002E0001, DOWN, 0}, {WM_CHAR, 3, 0x002E0001, DOWN, 0}}},
        {"Ctrl+K, Qt text of the plain letter", Qt::Key_K, Qt::ControlModifier, "k",
         {{WM_KEYDOWN, 'K', 0x00250001, DOWN, 0}, {WM_CHAR, 11, 0x00250001, DOWN, 0}}},
        {"Ctrl+F3", Qt::Key_F3, Qt::ControlModifier, "", {{WM_KEYDOWN, 0x72, 0x003D0001, DOWN, 0}}},
        {"Ctrl alone", Qt::Key_Control, none, "", {{WM_KEYDOWN, VK_CONTROL, 0x001D0001, DOWN, 0}}},
        {"Shift alone", Qt::Key_Shift, none, "", {{WM_KEYDOWN, VK_SHIFT, 0x002A0001, 0, DOWN}}},
        {"Left", Qt::Key_Left, none, "", {{WM_KEYDOWN, VK_LEFT, 0x014B0001, 0, 0}}},
        {"Shift+End", Qt::Key_End, Qt::ShiftModifier, "",
         {{WM_KEYDOWN, VK_END, 0x014F0001, 0, DOWN}}},
        {"keypad Left", Qt::Key_Left, Qt::KeypadModifier, "",
         {{WM_KEYDOWN, VK_LEFT, 0x004B0001, 0, 0}}},
        {"keypad 5", Qt::Key_5, Qt::KeypadModifier, "5",
         {{WM_KEYDOWN, VK_NUMPAD0 + 5, 0x004C0001, 0, 0}, {WM_CHAR, '5', 0x004C0001, 0, 0}}},
        {"keypad /", Qt::Key_Slash, Qt::KeypadModifier, "/",
         {{WM_KEYDOWN, VK_DIVIDE, 0x01350001, 0, 0}, {WM_CHAR, '/', 0x01350001, 0, 0}}},
        {"Enter", Qt::Key_Return, none, "\r", {{WM_KEYDOWN, VK_RETURN, 0x001C0001, 0, 0},
                                                {WM_CHAR, 13, 0x001C0001, 0, 0}}},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, "\r",
         {{WM_KEYDOWN, VK_RETURN, 0x011C0001, 0, 0}, {WM_CHAR, 13, 0x011C0001, 0, 0}}},
        {"Backspace", Qt::Key_Backspace, none, "\b", {{WM_KEYDOWN, VK_BACK, 0x000E0001, 0, 0},
                                                      {WM_CHAR, 8, 0x000E0001, 0, 0}}},
        {"Delete, no character", Qt::Key_Delete, none, "\x7f",
         {{WM_KEYDOWN, VK_DELETE, 0x01530001, 0, 0}}},
        {"Alt+x", Qt::Key_X, Qt::AltModifier, "x",
         {{WM_SYSKEYDOWN, 'X', 0x202D0001, 0, 0}, {WM_SYSCHAR, 'x', 0x202D0001, 0, 0}}},
        {"F10", Qt::Key_F10, none, "", {{WM_SYSKEYDOWN, 0x79, 0x00440001, 0, 0}}},
        {"AltGr+q gives @", Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, "@",
         {{WM_KEYDOWN, '2', 0x00030001, DOWN, 0}, {WM_CHAR, '@', 0x00030001, DOWN, 0}}},
        {"é, a key without a code", Qt::Key_Eacute, none, "é",
         {{WM_KEYDOWN, 0, 0x00000001, 0, 0}, {WM_CHAR, 0xE9, 0x00000001, 0, 0}}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Translate(QEvent::KeyPress, c.key, c.modifiers, QString::fromUtf8(c.text)),
                  c.messages);
    }
}

TEST(KeyTranslation, ReleasesAndRepeatsSetTheStateFlags) {
    EXPECT_EQ(Translate(QEvent::KeyRelease, Qt::Key_A, {}, "a"),
              (std::vector<MacroEvent>{{WM_KEYUP, 'A', 0xC01E0001, 0, 0}}));
    // Qt gives a modifier key's release with its own modifier still set.
    EXPECT_EQ(Translate(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier),
              (std::vector<MacroEvent>{{WM_KEYUP, VK_CONTROL, 0xC01D0001, 0, 0}}));
    EXPECT_EQ(Translate(QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier),
              (std::vector<MacroEvent>{{WM_KEYUP, VK_DOWN, 0xC1500001, 0, DOWN}}));
    EXPECT_EQ(Translate(QEvent::KeyRelease, Qt::Key_X, Qt::AltModifier, "x"),
              (std::vector<MacroEvent>{{WM_SYSKEYUP, 'X', 0xE02D0001, 0, 0}}));
    EXPECT_EQ(Translate(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier),
              (std::vector<MacroEvent>{{WM_SYSKEYUP, VK_MENU, 0xC0380001, 0, 0}}));
    EXPECT_EQ(Translate(QEvent::KeyPress, Qt::Key_B, {}, "b", true),
              (std::vector<MacroEvent>{{WM_KEYDOWN, 'B', 0x40300001, 0, 0},
                                       {WM_CHAR, 'b', 0x40300001, 0, 0}}));
    EXPECT_TRUE(Translate(QEvent::KeyRelease, Qt::Key_B, {}, "b", true).empty());
    QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Right, {}, QString(), true, 3);
    EXPECT_EQ(TranslateKeyEvent(repeated),
              (std::vector<MacroEvent>{{WM_KEYDOWN, VK_RIGHT, 0x414D0003, 0, 0}}));
    EXPECT_TRUE(TranslateKeyEvent(QKeyEvent(QEvent::ShortcutOverride, Qt::Key_A, {})).empty());
}

/// A key of the main block as X11 and Wayland report it under a layout of another script:
/// the X key code as the native scan code and the layout's key symbol as the virtual key.
struct LayoutCase {
    const char* what;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    quint32 keyCode;
    quint32 keySym;
    const char* text;
    std::vector<MacroEvent> messages;
};

TEST(KeyTranslation, LettersOfOtherLayoutsRecordTheirKeysUsCode) {
    const Qt::KeyboardModifiers none;
    const LayoutCase cases[] = {
        {"Russian es", QEvent::KeyPress, 0x421, none, 54, 0x6d3, "с",
         {{WM_KEYDOWN, 'C', 0x002E0001, 0, 0}, {WM_CHAR, 0x441, 0x002E0001, 0, 0}}},
        {"Ctrl+Russian es replays as Copy", QEvent::KeyPress, 0x421, Qt::ControlModifier, 54,
         0x6d3, "с", {{WM_KEYDOWN, 'C', 0x002E0001, DOWN, 0}, {WM_CHAR, 3, 0x002E0001, DOWN, 0}}},
        {"Russian ha on the bracket key", QEvent::KeyPress, 0x425, none, 34, 0x6c8, "х",
         {{WM_KEYDOWN, VK_OEM_4, 0x001A0001, 0, 0}, {WM_CHAR, 0x445, 0x001A0001, 0, 0}}},
        {"Greek psi released", QEvent::KeyRelease, 0x3a8, none, 54, 0x7f8, "ψ",
         {{WM_KEYUP, 'C', 0xC02E0001, 0, 0}}},
        {"Ctrl+Hebrew bet", QEvent::KeyPress, 0x5d1, Qt::ControlModifier, 54, 0xce1, "ב",
         {{WM_KEYDOWN, 'C', 0x002E0001, DOWN, 0}, {WM_CHAR, 3, 0x002E0001, DOWN, 0}}},
        {"French e acute, the 2 key", QEvent::KeyPress, Qt::Key_Eacute, none, 11, 0xe9, "é",
         {{WM_KEYDOWN, '2', 0x00030001, 0, 0}, {WM_CHAR, 0xE9, 0x00030001, 0, 0}}},
        {"a key without a Latin letter keeps none", QEvent::KeyPress, 0x421, none, 0, 0x6d3,
         "с", {{WM_KEYDOWN, 0, 0x00000001, 0, 0}, {WM_CHAR, 0x441, 0x00000001, 0, 0}}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        QKeyEvent event(c.type, c.key, c.modifiers, c.keyCode, c.keySym, 0,
                        QString::fromUtf8(c.text));
        EXPECT_EQ(TranslateKeyEvent(event), c.messages);
    }
}

/// Records what real QTest key events translate to.
class KeyRecorder : public QWidget {
public:
    std::vector<MacroEvent> m_aMessages;

protected:
    void keyPressEvent(QKeyEvent* event) override { Add(*event); }
    void keyReleaseEvent(QKeyEvent* event) override { Add(*event); }

private:
    void Add(const QKeyEvent& event) {
        for (const MacroEvent& m : TranslateKeyEvent(event)) m_aMessages.push_back(m);
    }
};

TEST(KeyTranslation, QTestClicksGiveTheWindowsSequence) {
    KeyRecorder recorder;
    QTest::keyClick(&recorder, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(recorder.m_aMessages, (std::vector<MacroEvent>{
                                        {WM_KEYDOWN, VK_CONTROL, 0x001D0001, DOWN, 0},
                                        {WM_KEYDOWN, 'C', 0x002E0001, DOWN, 0},
                                        {WM_CHAR, 3, 0x002E0001, DOWN, 0},
                                        {WM_KEYUP, 'C', 0xC02E0001, DOWN, 0},
                                        {WM_KEYUP, VK_CONTROL, 0xC01D0001, 0, 0},
                                    }));
    recorder.m_aMessages.clear();
    QTest::keyClick(&recorder, '.');
    QTest::keyClick(&recorder, Qt::Key_Down);
    EXPECT_EQ(recorder.m_aMessages, (std::vector<MacroEvent>{
                                        {WM_KEYDOWN, VK_OEM_PERIOD, 0x00340001, 0, 0},
                                        {WM_CHAR, '.', 0x00340001, 0, 0},
                                        {WM_KEYUP, VK_OEM_PERIOD, 0xC0340001, 0, 0},
                                        {WM_KEYDOWN, VK_DOWN, 0x01500001, 0, 0},
                                        {WM_KEYUP, VK_DOWN, 0xC1500001, 0, 0},
                                    }));
}

TEST(KeyTranslation, CharacterMessagesReplayAsTypedText) {
    auto dot = KeyEventForMessage({WM_CHAR, '.', 0x00340001, 0, 0});
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->type(), QEvent::KeyPress);
    EXPECT_EQ(dot->key(), Qt::Key_Period);
    EXPECT_EQ(dot->text(), ".");
    EXPECT_EQ(dot->modifiers(), Qt::NoModifier);
    EXPECT_EQ(dot->nativeScanCode(), 0x34u);

    auto hash = KeyEventForMessage({WM_CHAR, '#', 0x00040001, DOWN, DOWN});
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->text(), "#");
    EXPECT_EQ(hash->modifiers(), Qt::ShiftModifier);  // Ctrl is already in the character

    auto e = KeyEventForMessage({WM_CHAR, 0xE9, 1, 0, 0});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->key(), Qt::Key_Eacute);
    EXPECT_EQ(e->text(), "é");
    auto far = KeyEventForMessage({WM_CHAR, 0x1F600, 1, 0, 0});
    ASSERT_TRUE(far);
    EXPECT_EQ(far->text(), QString::fromUtf8("\xF0\x9F\x98\x80"));

    auto alt = KeyEventForMessage({WM_SYSCHAR, 'x', 0x202D0001, 0, 0});
    ASSERT_TRUE(alt);
    EXPECT_EQ(alt->modifiers(), Qt::AltModifier);

    EXPECT_FALSE(KeyEventForMessage({WM_DEADCHAR, '^', 1, 0, 0}));
    EXPECT_FALSE(KeyEventForMessage({WM_KEYLAST, 'a', 1, 0, 0}));
    EXPECT_FALSE(KeyEventForMessage({300, 'a', 1, 0, 0}));
    EXPECT_FALSE(KeyEventForMessage({WM_CHAR, 0xD800, 1, 0, 0}));
    EXPECT_FALSE(KeyEventForMessage({WM_CHAR, 0x110000, 1, 0, 0}));
}

TEST(KeyTranslation, KeyMessagesSurviveTheWayBack) {
    const MacroEvent keys[] = {
        {WM_KEYDOWN, 'A', 0x001E0001, 0, 0},       {WM_KEYUP, 'A', 0xC01E0001, 0, DOWN},
        {WM_KEYDOWN, '3', 0x00040001, 0, DOWN},    {WM_KEYDOWN, VK_OEM_7, 0x00280001, 0, 0},
        {WM_KEYDOWN, VK_LEFT, 0x014B0001, DOWN, DOWN}, {WM_KEYDOWN, VK_LEFT, 0x004B0001, 0, 0},
        {WM_KEYDOWN, VK_NUMPAD0 + 7, 0x00470001, 0, 0}, {WM_KEYDOWN, VK_F1 + 4, 0x403F0001, 0, 0},
        {WM_SYSKEYDOWN, 'X', 0x202D0001, 0, 0},    {WM_KEYDOWN, VK_CONTROL, 0x001D0001, DOWN, 0},
        {WM_KEYUP, VK_SHIFT, 0xC02A0001, 0, 0},    {WM_KEYDOWN, VK_DELETE, 0x01530001, 0, 0},
        {WM_KEYDOWN, VK_END, 0x014F0002, 0, DOWN},  {WM_KEYDOWN, VK_TAB, 0x000F0001, 0, DOWN},
    };
    for (const MacroEvent& m : keys) {
        SCOPED_TRACE(m.wParam);
        auto event = KeyEventForMessage(m);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->nativeVirtualKey(), m.wParam);
        const std::vector<MacroEvent> again = TranslateKeyEvent(*event);
        ASSERT_FALSE(again.empty());
        EXPECT_EQ(again.front(), m);
    }
}

}  // namespace
}  // namespace quillet
