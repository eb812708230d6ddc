// The quick-find box's list rule.
#include <gtest/gtest.h>

#include "nameview/CQuickFindList.h"

namespace quillet {
namespace {

using Entries = std::vector<std::string>;

TEST(QuickFindList, NewestFirstWithoutDuplicatesAtMostSix) {
    CQuickFindList list;
    for (const char* text : {"a", "b", "c", "d", "e", "f"}) list.AddQuickFindText(text);
    EXPECT_EQ(list.Entries(), (Entries{"f", "e", "d", "c", "b", "a"}));
    list.AddQuickFindText("g");  // the oldest goes
    EXPECT_EQ(list.Entries(), (Entries{"g", "f", "e", "d", "c", "b"}));
    list.AddQuickFindText("d");  // an equal entry moves to the top, nothing else goes
    EXPECT_EQ(list.Entries(), (Entries{"d", "g", "f", "e", "c", "b"}));
    EXPECT_EQ(list.EditText(), "d");
    list.AddQuickFindText("d");
    EXPECT_EQ(list.Entries(), (Entries{"d", "g", "f", "e", "c", "b"}));
}

}  // namespace
}  // namespace quillet
