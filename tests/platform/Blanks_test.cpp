// Trimming blanks: the six C white-space bytes at either end, nothing else.
#include <gtest/gtest.h>

#include <string>

#include "platform/Blanks.h"

namespace quillet {
namespace {

TEST(Blanks, TrimsTheSixWhiteSpaceBytesAtBothEndsOnly) {
    const std::pair<std::string, std::string> cases[] = {
        {" \v\fa b\n", "a b"},                              // inner blanks stay
        {"\t\r\n", ""},
        {"", ""},
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},         // no-break space is not a blank
        {std::string("\0a\0", 3), std::string("\0a\0", 3)},  // nor is NUL
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(TrimBlanks(text), trimmed) << text;
}

}  // namespace
}  // namespace quillet
