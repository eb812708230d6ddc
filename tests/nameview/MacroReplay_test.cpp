// The replay table: which recorded messages become commands, typing, or nothing.
#include <gtest/gtest.h>

#include "nameview/MacroReplay.h"
#include "nameview/VirtualKey.h"
#include "platform/CommandIds.h"

namespace quillet {
namespace {

constexpr uint32_t CTRL = MACRO_KEY_DOWN;
constexpr uint32_t SHIFT = MACRO_KEY_DOWN;

struct ReplayCase {
    const char* what;
    MacroEvent event;
    ReplayKind kind;
    int command;
};

const ReplayCase CASES[] = {
    {"Enter down", {WM_KEYDOWN, VK_RETURN, 0x001C0001, 0, 0}, ReplayKind::Nothing, 0},
    {"Enter character", {WM_CHAR, 13, 0x001C0001, 0, 0}, ReplayKind::Nothing, 0},
    {"Ctrl+C down", {WM_KEYDOWN, VK_C, 0, CTRL, 0}, ReplayKind::Command, ID_EDIT_COPY},
    {"Ctrl+C up", {WM_KEYUP, VK_C, 0, CTRL, 0}, ReplayKind::Nothing, 0},
    {"Ctrl+V down", {WM_KEYDOWN, VK_V, 0, CTRL, 0}, ReplayKind::Command, ID_EDIT_PASTE},
    {"Ctrl+X down", {WM_KEYDOWN, VK_X, 0, CTRL, 0}, ReplayKind::Command, ID_EDIT_CUT},
    {"C down", {WM_KEYDOWN, VK_C, 0, 0, 0}, ReplayKind::Message, 0},
    {"Up", {WM_KEYDOWN, VK_UP, 0, 0, 0}, ReplayKind::Command, ID_EDIT_LINE_UP},
    {"Shift+Down", {WM_KEYDOWN, VK_DOWN, 0, 0, SHIFT}, ReplayKind::Command,
     ID_EDIT_EXT_LINE_DOWN},
    {"Down up", {WM_KEYUP, VK_DOWN, 0, 0, 0}, ReplayKind::Nothing, 0},
    {"Alt+Down", {WM_SYSKEYDOWN, VK_DOWN, 0, 0, 0}, ReplayKind::Nothing, 0},
    {"Left", {WM_KEYDOWN, VK_LEFT, 0, 0, 0}, ReplayKind::Command, ID_EDIT_CHAR_LEFT},
    {"Ctrl+Shift+Left", {WM_KEYDOWN, VK_LEFT, 0, CTRL, SHIFT}, ReplayKind::Command,
     ID_EDIT_EXT_WORD_LEFT},
    {"Ctrl+Right", {WM_KEYDOWN, VK_RIGHT, 0, CTRL, 0}, ReplayKind::Command, ID_EDIT_WORD_RIGHT},
    {"Shift+Right", {WM_KEYDOWN, VK_RIGHT, 0, 0, SHIFT}, ReplayKind::Command,
     ID_EDIT_EXT_CHAR_RIGHT},
    {"Home", {WM_KEYDOWN, VK_HOME, 0, 0, 0}, ReplayKind::Command, ID_EDIT_HOME},
    {"Ctrl+Home", {WM_KEYDOWN, VK_HOME, 0, CTRL, 0}, ReplayKind::Command, ID_EDIT_TEXT_BEGIN},
    {"Shift+End", {WM_KEYDOWN, VK_END, 0, 0, SHIFT}, ReplayKind::Command,
     ID_EDIT_EXT_LINE_END},
    {"Ctrl+Shift+End", {WM_KEYDOWN, VK_END, 0, CTRL, SHIFT}, ReplayKind::Command,
     ID_EDIT_EXT_TEXT_END},
    {"Delete", {WM_KEYDOWN, VK_DELETE, 0, 0, 0}, ReplayKind::Command, ID_EDIT_DELETE},
    {"Backspace", {WM_KEYDOWN, VK_BACK, 0, 0, 0}, ReplayKind::Command, ID_EDIT_DELETE_BACK},
    {"Backspace up", {WM_KEYUP, VK_BACK, 0, 0, 0}, ReplayKind::Nothing, 0},
    {"Ctrl+K", {WM_KEYDOWN, VK_K, 0, CTRL, 0}, ReplayKind::Command, ID_SWAP_CASE},
    {"Ctrl+L", {WM_KEYDOWN, VK_L, 0, CTRL, 0}, ReplayKind::Command, ID_LOWER_CASE},
    {"Ctrl+U", {WM_KEYDOWN, VK_U, 0, CTRL, 0}, ReplayKind::Command, ID_UPPER_CASE},
    {"Ctrl+J", {WM_KEYDOWN, VK_J, 0, CTRL, 0}, ReplayKind::Command, ID_CAPITALIZE},
    {"Ctrl+N", {WM_KEYDOWN, VK_N, 0, CTRL, 0}, ReplayKind::Command, ID_ADD_NUMBER},
    {"Ctrl+K up", {WM_KEYUP, VK_K, 0, CTRL, 0}, ReplayKind::Message, 0},
    {"K down", {WM_KEYDOWN, VK_K, 0, 0, 0}, ReplayKind::Message, 0},
    {"Ctrl+Z down", {WM_KEYDOWN, 'Z', 0, CTRL, 0}, ReplayKind::Message, 0},
    // Characters are typed, also those whose codes equal a special key's code.
    {"full stop", {WM_CHAR, '.', 0x00340001, 0, 0}, ReplayKind::Message, 0},
    {"number sign", {WM_CHAR, '#', 0x00040001, 0, SHIFT}, ReplayKind::Message, 0},
    {"dollar", {WM_CHAR, '$', 0, 0, SHIFT}, ReplayKind::Message, 0},
    {"percent", {WM_CHAR, '%', 0, 0, SHIFT}, ReplayKind::Message, 0},
    {"ampersand", {WM_CHAR, '&', 0, 0, SHIFT}, ReplayKind::Message, 0},
    {"apostrophe", {WM_CHAR, '\'', 0, 0, 0}, ReplayKind::Message, 0},
    {"left parenthesis", {WM_CHAR, '(', 0, 0, SHIFT}, ReplayKind::Message, 0},
    {"V", {WM_CHAR, 'V', 0, CTRL, SHIFT}, ReplayKind::Message, 0},
    {"backspace character", {WM_CHAR, 8, 0, 0, 0}, ReplayKind::Message, 0},
    {"Alt character", {WM_SYSCHAR, 'x', 0x20000001, 0, 0}, ReplayKind::Message, 0},
};

TEST(MacroReplay, TableOfRecordedMessages) {
    for (const ReplayCase& c : CASES) {
        SCOPED_TRACE(c.what);
        const MacroReplay replay = ReplayFor(c.event);
        EXPECT_EQ(replay.kind, c.kind);
        EXPECT_EQ(replay.nCommand, c.command);
    }
}

}  // namespace
}  // namespace quillet
