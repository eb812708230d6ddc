// The one case mapping: which letters change and which stay, by script.
#include <gtest/gtest.h>

#include "platform/CaseMap.h"

namespace quillet {
namespace {

TEST(CaseMap, ConvertsEveryLetterWhoseOtherCaseKeepsItsLength) {
    struct Case {
        const char* what;
        const char* upper;
        const char* lower;
    };
    const Case cases[] = {
        {"ASCII", "PHOTO_01.JPG", "photo_01.jpg"},
        {"Latin-1", "\xC3\x89T\xC3\x89 \xC3\x85\xC3\x98 \xC3\x9E", "\xC3\xA9t\xC3\xA9 \xC3\xA5\xC3\xB8 \xC3\xBE"},
        {"Latin Extended-A", "\xC5\x81\xC3\x93" "D\xC5\xB9 \xC4\x8C\xC5\xA0", "\xC5\x82\xC3\xB3" "d\xC5\xBA \xC4\x8D\xC5\xA1"},
        // DŽ, Ɓ and Ƞ, which a hand-written table once missed.
        {"Latin Extended-B", "\xC7\x84 \xC6\x81 \xC8\xA0", "\xC7\x86 \xC9\x93 \xC6\x9E"},
        {"Greek", "\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"},
        {"Cyrillic", "\xD0\x96\xD0\x81\xD0\xA9", "\xD0\xB6\xD1\x91\xD1\x89"},
        {"Armenian", "\xD4\xB1\xD5\x8D", "\xD5\xA1\xD5\xBD"},
        {"three-byte Latin", "\xE1\xBA\xA0\xE1\xBB\x86", "\xE1\xBA\xA1\xE1\xBB\x87"},
        {"fullwidth", "\xEF\xBC\xA1\xEF\xBC\xA2", "\xEF\xBD\x81\xEF\xBD\x82"},
        {"Deseret (four bytes)", "\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(casemap::Lower(c.upper), c.lower) << c.what;
        EXPECT_EQ(casemap::Upper(c.lower), c.upper) << c.what;
    }
}

TEST(CaseMap, LeavesLettersWhoseOtherCaseIsLongerOrShorterAndBytesThatAreNoUtf8) {
    struct Case {
        const char* what;
        const char* text;
    };
    // Upper-casing: ß has no one-letter upper case; ı and ſ become the one-byte I and S.
    for (const Case& c : {Case{"sharp s", "\xC3\x9F"}, Case{"dotless i", "\xC4\xB1"},
                          Case{"long s", "\xC5\xBF"}, Case{"invalid bytes", "\xFF\xC3"},
                          Case{"CJK", "\xE6\x97\xA5\xE6\x9C\xAC"}, Case{"emoji", "\xF0\x9F\x98\x80"}})
        EXPECT_EQ(casemap::Upper(c.text), c.text) << c.what;
    // Lower-casing: İ and the Kelvin sign become the one-byte i and k; Ⱥ becomes a three-byte ⱥ.
    for (const Case& c : {Case{"dotted capital I", "\xC4\xB0"}, Case{"Kelvin sign", "\xE2\x84\xAA"},
                          Case{"A with stroke", "\xC8\xBA"}})
        EXPECT_EQ(casemap::Lower(c.text), c.text) << c.what;
    EXPECT_EQ(casemap::Lower("A\xC3"), "a\xC3") << "a sequence cut short stays a byte";
}

TEST(CaseMap, ClassesComeFromTheSameData) {
    EXPECT_TRUE(casemap::IsLower(0x0253));   // ɓ
    EXPECT_TRUE(casemap::IsUpper(0x0181));   // Ɓ
    EXPECT_TRUE(casemap::IsAlpha(0x65E5));   // 日
    EXPECT_FALSE(casemap::IsAlpha('7'));
    EXPECT_TRUE(casemap::IsSpace(0x3000));   // ideographic space
    EXPECT_FALSE(casemap::IsSpace('_'));
}

}  // namespace
}  // namespace quillet
