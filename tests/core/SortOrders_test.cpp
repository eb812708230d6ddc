// The orders beyond the name order: natural, by date modified and by size; their commands,
// check marks and the setting that keeps them.
#include <gtest/gtest.h>

#include "core/NameSort.h"
#include "DocFixture.h"
#include "support/FileTimes.h"

namespace quillet {
namespace {

using test::DocFixture;

TEST(NaturalOrder, RunsOfDigitsCompareByValue) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"photo2", "photo10", -1},
        {"photo10", "photo9", 1},
        {"a01", "a1", 0},
        {"a007b", "a7c", -1},
        {"img0", "img", 1},
        {"x99999999999999999999999", "x100000000000000000000000", -1},  // past any integer
        {"b", "a10", 1},
        {"file 3.txt", "file 3.jpg", 1},
        {"10.5", "10.40", -1},  // a dot is no decimal point: 5 < 40
        {"", "a", -1},
        {"\xc3\xa4" "2", "\xc3\xa4" "10", -1},
    };
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(CompareNaturally(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(CompareNaturally(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
    }
}

TEST(NaturalOrder, IgnoresCaseAndKeepsTiesInNameOrder) {
    std::vector<std::string> names{"Photo10.jpg", "photo2.jpg", "PHOTO1.jpg", "photo01.jpg",
                                   "photo001.jpg", "Photo2.jpg", "zeta", "alpha3"};
    SortNaturally(names);
    // photo1/photo01/photo001 are equal in value: then byte order of the lower-cased names,
    // then (Photo2/photo2, equal lower-cased) the order as read.
    const std::vector<std::string> expected{"alpha3",     "photo001.jpg", "photo01.jpg",
                                            "PHOTO1.jpg", "photo2.jpg",   "Photo2.jpg",
                                            "Photo10.jpg", "zeta"};
    EXPECT_EQ(names, expected);
}

class SortOrders : public DocFixture {
protected:
    /// Four files whose name, natural, date and size orders all differ.
    void MakeFiles() {
        struct File {
            const char* name;
            size_t size;
            std::time_t modified;
        };
        const File files[] = {
            {"img10.jpg", 300, 1000}, {"img9.jpg", 100, 4000}, {"IMG1.jpg", 400, 3000},
            {"img2.jpg", 200, 2000},  {"same-a", 200, 2000},
        };
        for (const File& f : files) {
            m_Folder.WriteFile(f.name, std::string(f.size, 'x'));
            ASSERT_TRUE(test::SetModifiedTime(m_Folder / f.name, f.modified));
        }
    }
};

TEST_F(SortOrders, EachOrderListsTheFolderItsWay) {
    MakeFiles();
    struct Case {
        int mode;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {SORT_BY_NAME, {"IMG1.jpg", "img10.jpg", "img2.jpg", "img9.jpg", "same-a"}},
        {SORT_NATURAL, {"IMG1.jpg", "img2.jpg", "img9.jpg", "img10.jpg", "same-a"}},
        // img2.jpg and same-a share a date and a size: they keep the name order.
        {SORT_BY_DATE, {"img10.jpg", "img2.jpg", "same-a", "IMG1.jpg", "img9.jpg"}},
        {SORT_BY_SIZE, {"img9.jpg", "img2.jpg", "same-a", "img10.jpg", "IMG1.jpg"}},
    };
    for (const Case& c : cases) {
        Doc().m_nSortMode = c.mode;
        ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
        EXPECT_EQ(Doc().m_aOriginalNames, c.expected) << "mode " << c.mode;
        EXPECT_EQ(Lines(), c.expected) << "mode " << c.mode;
    }
}

TEST_F(SortOrders, CommandsSwitchTheOrderAndExactlyOneIsChecked) {
    MakeFiles();
    Load();
    const int commands[] = {ID_SORT_BY_NAME, ID_SORT_AS_ON_DISK, ID_SORT_NATURAL, ID_SORT_BY_DATE,
                            ID_SORT_BY_SIZE};
    const int modes[] = {SORT_BY_NAME, SORT_AS_ON_DISK, SORT_NATURAL, SORT_BY_DATE, SORT_BY_SIZE};
    for (size_t i = 0; i < std::size(commands); ++i) {
        const size_t loads = m_pPane->m_aLoaded.size();
        EXPECT_TRUE(Doc().OnCommand(commands[i]));
        EXPECT_EQ(Doc().m_nSortMode, modes[i]);
        EXPECT_EQ(m_pPane->m_aLoaded.size(), loads + 1) << "the folder is read again";
        for (size_t j = 0; j < std::size(commands); ++j) {
            CommandState state;
            EXPECT_TRUE(Doc().OnUpdateCommand(commands[j], state));
            EXPECT_TRUE(state.bEnabled);
            EXPECT_EQ(state.bChecked, i == j) << "after " << commands[i] << ", " << commands[j];
        }
    }
}

TEST_F(SortOrders, TheSettingKeepsTheNewOrdersAndRefusesUnknownOnes) {
    for (int mode : {SORT_NATURAL, SORT_BY_DATE, SORT_BY_SIZE}) {
        Doc().m_nSortMode = mode;
        Recreate();  // the old document writes "Sort", the new one reads it
        EXPECT_EQ(m_Settings.GetInt("Settings", "Sort", -1), mode);
        EXPECT_EQ(Doc().m_nSortMode, mode);
    }
    for (int stored : {5, -1, 99}) {
        Doc().m_nSortMode = stored;  // what the old document writes when it goes
        Recreate();
        ASSERT_EQ(m_Settings.GetInt("Settings", "Sort", -2), stored);
        EXPECT_EQ(Doc().m_nSortMode, SORT_BY_NAME) << stored;
    }
}

}  // namespace
}  // namespace quillet
