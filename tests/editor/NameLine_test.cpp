// The rule "a line equals its name" and the change mark built on it.
#include <gtest/gtest.h>

#include <string>

#include "editor/NameLine.h"

namespace quillet {
namespace {

struct NameLineCase {
    std::string line;
    std::string name;
    bool bEquals;
    bool bMarked;
};

TEST(NameLine, ALineEqualsItsNameAsReadOrOnceTrimmed) {
    const NameLineCase cases[] = {
        {"photo.jpg", "photo.jpg", true, false},
        {"photo.jpg  ", "photo.jpg", true, false},         // blanks typed after it
        {"\t photo.jpg\r", "photo.jpg", true, false},      // every kind of blank trims
        {" lead.txt", " lead.txt", true, false},           // the name as read, blanks and all
        {"lead.txt", " lead.txt", false, true},            // trimming an edit never restores one
        {"  lead.txt", " lead.txt", false, true},
        {"Photo.jpg", "photo.jpg", false, true},           // case counts
        {"caf\xC3\xA9", "cafe\xCC\x81", false, true},      // bytes, not normalized text
        {"", "photo.jpg", false, false},                   // emptied: never renamed, never marked
        {"", "", true, false},
        {"   ", "photo.jpg", false, true},                 // blank: Apply refuses it with a message
        {"extra", "", false, true},                        // a line beyond the names
        {std::string("a\0b", 3), "a", false, true},        // a NUL is part of the line
    };
    for (const NameLineCase& c : cases) {
        SCOPED_TRACE("\"" + c.line + "\" / \"" + c.name + "\"");
        EXPECT_EQ(LineEqualsName(c.line, c.name), c.bEquals);
        EXPECT_EQ(IsLineMarkedChanged(c.line, c.name), c.bMarked);
    }
}

}  // namespace
}  // namespace quillet
