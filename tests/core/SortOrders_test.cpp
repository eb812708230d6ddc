// The orders of the name list: by name, natural, by date modified and by size; their
// commands, check marks and the setting that keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/NameCase.h"
#include "core/NameSort.h"
#include "DocFixture.h"
#include "support/FileTimes.h"

namespace quillet {
namespace {

using test::DocFixture;

std::vector<std::string> SortedByName(const std::vector<std::string>& listed) {
    CNameBlock block;
    for (const std::string& name : listed) block.Add(name);
    return NamesSortedByName(block);
}

/// What the name order means: a stable sort of the names by their lower-cased copies.
std::vector<std::string> StableSortOfLowerCased(std::vector<std::string> names) {
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return LowerCaseName(a) < LowerCaseName(b);
    });
    return names;
}

TEST(NameOrder, FoldsCaseComparesBytesAndKeepsEqualNamesAsListed) {
    struct Case {
        const char* what;
        std::vector<std::string> listed;
        std::vector<std::string> expected;
    };
    const std::string sixteen = "0123456789abcdef";
    const std::string beach = "Holiday photos from the beach ";  // past the first 16 bytes
    const Case cases[] = {
        {"case only", {"b", "B", "a", "A"}, {"a", "A", "b", "B"}},
        {"prefixes", {"abcd", "ab", "abc", "a"}, {"a", "ab", "abc", "abcd"}},
        {"around 16 bytes",
         {sixteen + "0", "0123456789ABCDEF", sixteen, "0123456789abcde", sixteen + "-"},
         {"0123456789abcde", "0123456789ABCDEF", sixteen, sixteen + "-", sixteen + "0"}},
        {"a long shared beginning",
         {beach + "B.jpg", beach + "a.jpg", beach + "A.jpg", "holiday photos from the beach"},
         {"holiday photos from the beach", beach + "a.jpg", beach + "A.jpg", beach + "B.jpg"}},
        {"UTF-8 letters sort after ASCII, by their lower-case bytes",
         {"\xc3\x84rger", "\xc3\xa4pfel", "zebra", "\xc3\x84", "Apfel"},
         {"Apfel", "zebra", "\xc3\x84", "\xc3\xa4pfel", "\xc3\x84rger"}},
        {"bytes that are no UTF-8 stay, the letters around them fold",
         {"\xff-raw", "A\xff" "B", "a\xff" "b", "ABCDEFGH\xc3\x84", "abcdefgh\xc3\xa4", "\x7f"},
         {"ABCDEFGH\xc3\x84", "abcdefgh\xc3\xa4", "A\xff" "B", "a\xff" "b", "\x7f", "\xff-raw"}},
        {"signs beside the letters: @ [ ` { are no letters",
         {"{", "`", "[", "@", "Z", "a"},
         {"@", "[", "`", "a", "Z", "{"}},
        // A name from a listing other than a folder's may hold NUL bytes or be empty.
        {"NUL bytes and the empty name",
         {std::string("ab\x01"), std::string("ab\0", 3), "ab", ""},
         {"", "ab", std::string("ab\0", 3), std::string("ab\x01")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SortedByName(c.listed), c.expected) << c.what;
        EXPECT_EQ(StableSortOfLowerCased(c.listed), c.expected) << c.what;
    }
}

TEST(NameOrder, AgreesWithAStableSortOfTheLowerCasedNames) {
    // Pieces that meet at every offset: case pairs, UTF-8 letters of two and three bytes,
    // a broken sequence, a digit; lengths around the 8 and 16 bytes the sort reads at once.
    const std::vector<std::string> pieces{"a", "A", "b", "B", "_", "0", "\xc3\xa4", "\xc3\x84",
                                          "\xce\xa3", "\xcf\x83", "\xe2\x82\xac", "\xff",
                                          "img_", "IMG_", ".jpg"};
    // Long beginnings that many names share, equal or not once lower-cased, so that runs of
    // names agreeing in their first 16, 32 and 48 bytes are long.
    const std::vector<std::string> beginnings{"", "Screenshot from 2023-12-25 ",
                                              "SCREENSHOT FROM 2023-12-25 ", "PXL_20231225_",
                                              std::string(40, 'x') + "_"};
    std::mt19937 random(7);
    for (size_t count : {0u, 1u, 2u, 50u, 3000u}) {
        std::vector<std::string> listed;
        for (size_t i = 0; i < count; ++i) {
            std::string name = beginnings[random() % beginnings.size()];
            const size_t parts = random() % 12;
            for (size_t p = 0; p < parts; ++p) name += pieces[random() % pieces.size()];
            listed.push_back(name);
            if (random() % 8 == 0) listed.push_back(name);  // the same name twice
        }
        EXPECT_EQ(SortedByName(listed), StableSortOfLowerCased(listed)) << count << " names";
    }
}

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

TEST_F(SortOrders, SortingByDateOrSizeCountsTheFilesItAsksAbout) {
    // The listing cannot count its steps; a status asked of every file can, and on a slow disk
    // it takes long enough for the status bar to show how far it got.
    MakeFiles();
    using Reports = std::vector<std::pair<size_t, size_t>>;
    const Reports counted{{0, 1}, {0, 5}, {1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {1, 1}};
    const Reports listed{{0, 1}, {1, 1}};
    const struct {
        int mode;
        const Reports& expected;
    } cases[] = {{SORT_BY_NAME, listed}, {SORT_NATURAL, listed}, {SORT_BY_DATE, counted},
                 {SORT_BY_SIZE, counted}};
    for (const auto& c : cases) {
        Reports reports;
        Doc().SetProgressCallback(
            [&](size_t nDone, size_t nTotal) { reports.emplace_back(nDone, nTotal); });
        Doc().m_nSortMode = c.mode;
        ASSERT_TRUE(Doc().LoadFolder(m_Folder.Path()));
        EXPECT_EQ(reports, c.expected) << "mode " << c.mode;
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
