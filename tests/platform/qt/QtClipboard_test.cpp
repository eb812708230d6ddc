// The clipboard through QClipboard: what the program copies comes back byte for byte, and what
// another program copied comes as its text.
#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <string>

#include "platform/qt/CQtClipboard.h"

namespace quillet {
namespace {

TEST(QtClipboard, TextCopiedHereComesBackByteForByte) {
    CQtClipboard clipboard;
    // Names are bytes: one in an 8-bit encoding, a lone continuation byte, a NUL, and UTF-8.
    for (const std::string& text :
         {std::string("caf\xe9.txt"), std::string("a\x80\xff" "b"), std::string("x\0y", 3),
          std::string("\xe9\x95\xb7 caf\xc3\xa9\nline two"), std::string()}) {
        ASSERT_TRUE(clipboard.SetText(text));
        std::string back;
        ASSERT_TRUE(clipboard.GetText(back));
        EXPECT_EQ(back, text);
    }
    // Other programs see the text as UTF-8 (a byte that is none as U+FFFD).
    clipboard.SetText("caf\xe9");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("caf\xef\xbf\xbd"));
}

TEST(QtClipboard, TextAnotherProgramCopiedReplacesOurs) {
    CQtClipboard clipboard;
    clipboard.SetText("caf\xe9");
    QGuiApplication::clipboard()->setText(QString::fromUtf8("other caf\xc3\xa9"));
    std::string back;
    ASSERT_TRUE(clipboard.GetText(back));
    EXPECT_EQ(back, "other caf\xc3\xa9");
}

TEST(QtClipboard, TheDesktopsSelectionIsKeptBesideTheClipboardWhereThereIsOne) {
    CQtClipboard clipboard;
    clipboard.SetText("copied");
    // X11 keeps one; Wayland without its protocol and the offscreen screen have none.
    const bool kept = QGuiApplication::clipboard()->supportsSelection();
    EXPECT_EQ(clipboard.SetSelectionText("selected caf\xe9"), kept);
    std::string back;
    EXPECT_EQ(clipboard.GetSelectionText(back), kept);
    if (kept) {
        EXPECT_EQ(back, "selected caf\xe9");
    }
    ASSERT_TRUE(clipboard.GetText(back));
    EXPECT_EQ(back, "copied");
}

}  // namespace
}  // namespace quillet
