// Normalization, accents, transliteration and Windows-safe names, as tables of names.
#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/UnicodeText.h"

namespace quillet {
namespace {

using Transform = bool (*)(std::string_view, std::string&);

struct Row {
    const char* in;
    const char* out;
};

void ExpectRows(const char* name, Transform transform, std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        std::string out;
        EXPECT_TRUE(transform(row.in, out)) << name << ": " << row.in;
        EXPECT_EQ(out, row.out) << name << ": " << row.in;
    }
}

// "café" composed and decomposed; "Việt" with its stacked accents both ways; a Korean syllable.
constexpr const char* CAFE_NFC = "caf\xC3\xA9.txt";
constexpr const char* CAFE_NFD = "cafe\xCC\x81.txt";
constexpr const char* VIET_NFC = "Vi\xE1\xBB\x87t";
constexpr const char* VIET_NFD = "Vie\xCC\xA3\xCC\x82t";
constexpr const char* HAN_NFC = "\xED\x95\x9C";              // 한
constexpr const char* HAN_NFD = "\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB";

TEST(UnicodeText, ComposesAndDecomposes) {
    ExpectRows("NFC", unicode::ToNfc,
               {{CAFE_NFD, CAFE_NFC}, {CAFE_NFC, CAFE_NFC}, {VIET_NFD, VIET_NFC}, {HAN_NFD, HAN_NFC},
                {"plain.txt", "plain.txt"}, {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC"},
                {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}});
    ExpectRows("NFD", unicode::ToNfd,
               {{CAFE_NFC, CAFE_NFD}, {VIET_NFC, VIET_NFD}, {HAN_NFC, HAN_NFD},
                {"Stra\xC3\x9F" "e", "Stra\xC3\x9F" "e"}});
}

TEST(UnicodeText, RemovesAccentsButKeepsLettersOfTheirOwn) {
    ExpectRows("RemoveAccents", unicode::RemoveAccents,
               {{CAFE_NFC, "cafe.txt"}, {CAFE_NFD, "cafe.txt"}, {VIET_NFC, "Viet"},
                {"\xC5\xBB\xC3\xB3\xC5\x82w", "Zo\xC5\x82w"},  // Żółw: ł is a letter
                {"M\xC3\xBCller", "Muller"},
                {"\xCE\x86\xCE\xB8\xCE\xB7\xCE\xBD\xCE\xB1", "\xCE\x91\xCE\xB8\xCE\xB7\xCE\xBD\xCE\xB1"},
                {"\xD0\x99", "\xD0\x98"},  // Й -> И
                {HAN_NFC, HAN_NFC}, {"\xE6\x97\xA5", "\xE6\x97\xA5"}});
}

TEST(UnicodeText, TransliteratesToAsciiWithUnderscoresForTheRest) {
    ExpectRows("ToAscii", unicode::ToAscii,
               {{CAFE_NFD, "cafe.txt"}, {"Stra\xC3\x9F" "e", "Strasse"}, {"\xC5\xBB\xC3\xB3\xC5\x82w", "Zolw"},
                {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0", "Moskva"},
                {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "Athena"},
                {"a\xF0\x9F\x98\x80" "b", "a_b"}, {"plain-1.txt", "plain-1.txt"},
                // Slashes of other scripts are no folder separators; the line's own "/" is one.
                {"AC\xEF\xBC\x8F" "DC.mp3", "AC_DC.mp3"}, {"1\xE2\x81\x84" "2", "1_2"},
                {"a\xE2\x88\x95" "b", "a_b"}, {"sub/caf\xC3\xA9", "sub/cafe"}});
    std::string out;
    ASSERT_TRUE(unicode::ToAscii("\xE6\x97\xA5\xE6\x9C\xAC.txt", out));
    for (char c : out) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << out;
    EXPECT_EQ(out.substr(out.size() - 4), ".txt");
}

TEST(UnicodeText, MakesNamesThatWindowsAccepts) {
    ExpectRows("SafeWindowsName", unicode::SafeWindowsName,
               {{"a:b*c?.txt", "a_b_c_.txt"}, {"q\"<>|\\.doc", "q_____.doc"},
                {"tab\there", "tab_here"}, {"ends with dots...", "ends with dots"},
                {"blank .txt ", "blank .txt"}, {"CON.txt", "CON_.txt"}, {"nul", "nul_"},
                {"Com1.tar.gz", "Com1_.tar.gz"}, {"LPT9", "LPT9_"}, {"COM0.txt", "COM0.txt"},
                {"CONSOLE.txt", "CONSOLE.txt"}, {"...", "_"}, {"", ""}, {CAFE_NFC, CAFE_NFC}});
}

TEST(UnicodeText, LeavesBytesThatAreNoUtf8AsTheyAre) {
    for (Transform transform : {unicode::ToNfc, unicode::ToNfd, unicode::RemoveAccents,
                                unicode::ToAscii, unicode::SafeWindowsName}) {
        std::string out;
        EXPECT_FALSE(transform("bad\xFF:name", out));
        EXPECT_EQ(out, "bad\xFF:name");
    }
}

TEST(UnicodeText, SameTextIgnoresTheNormalizationForm) {
    EXPECT_TRUE(unicode::SameText(CAFE_NFC, CAFE_NFD));
    EXPECT_TRUE(unicode::SameText(VIET_NFC, VIET_NFD));
    EXPECT_FALSE(unicode::SameText("cafe.txt", CAFE_NFC));
    EXPECT_FALSE(unicode::SameText("a\xFF", "a\xFF"));
}

}  // namespace
}  // namespace quillet
