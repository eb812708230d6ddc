// The case transforms and Add Number's text.
#include <gtest/gtest.h>

#include <string>

#include "nameview/NameTransforms.h"

namespace quillet {
namespace {

struct CaseCase {
    const char* input;
    const char* swapped;
    const char* lower;
    const char* upper;
    const char* capitalized;
};

// Every row keeps its byte length; the last rows hold characters whose other case has
// another length (dotless i, ⱥ) and bytes that are not UTF-8, which all stay as they are.
const CaseCase CASES[] = {
    {"my holiday-photo.JPG", "MY HOLIDAY-PHOTO.jpg", "my holiday-photo.jpg",
     "MY HOLIDAY-PHOTO.JPG", "My Holiday-photo.jpg"},
    {"a 1st try", "A 1ST TRY", "a 1st try", "A 1ST TRY", "A 1St Try"},
    {"Abc.TXT", "aBC.txt", "abc.txt", "ABC.TXT", "Abc.txt"},
    {"my_file 02.tar.GZ", "MY_FILE 02.TAR.gz", "my_file 02.tar.gz", "MY_FILE 02.TAR.GZ",
     "My_file 02.Tar.gz"},
    {"one two\r\nthree\tfour", "ONE TWO\r\nTHREE\tFOUR", "one two\r\nthree\tfour",
     "ONE TWO\r\nTHREE\tFOUR", "One Two\r\nThree\tFour"},
    {"  élan ÉTÉ", "  ÉLAN été", "  élan été", "  ÉLAN ÉTÉ", "  Élan Été"},
    {"σοφία Ωμέγα", "ΣΟΦΊΑ ωΜΈΓΑ", "σοφία ωμέγα", "ΣΟΦΊΑ ΩΜΈΓΑ", "Σοφία Ωμέγα"},
    {"straße", "STRAßE", "straße", "STRAßE", "Straße"},
    {"ıi ⱥb", "ıI ⱥB", "ıi ⱥb", "ıI ⱥB", "ıi ⱥb"},
    {"a\xff" "b\xc3", "A\xff" "B\xc3", "a\xff" "b\xc3", "A\xff" "B\xc3", "A\xff" "b\xc3"},
    {"", "", "", "", ""},
};

TEST(NameTransforms, CaseCommandsOnNames) {
    for (const CaseCase& c : CASES) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(SwapCase(c.input), c.swapped);
        EXPECT_EQ(LowerCase(c.input), c.lower);
        EXPECT_EQ(UpperCase(c.input), c.upper);
        EXPECT_EQ(Capitalize(c.input), c.capitalized);
    }
}

// Capitalize's word state: a letter after a dotless i still counts as inside the word,
// because the unconvertible letter is a letter all the same.
TEST(NameTransforms, CapitalizeTreatsUnconvertibleLettersAsLetters) {
    EXPECT_EQ(Capitalize("ıSTANBUL"), "ıstanbul");
}

// No transform may change the length, whatever the bytes: the view deletes and inserts the
// same range, and the selection is restored by its old coordinates.
TEST(NameTransforms, LengthNeverChangesForAnyBytes) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += char(b);
    // every two-byte and some three-byte sequences, valid or not
    std::string pairs;
    for (int a = 0xC0; a < 0x100; a += 3)
        for (int b = 0x70; b < 0xC0; b += 5) pairs += {char(a), char(b), char(0x8F), ' '};
    for (const std::string& text : {all, pairs, std::string("ǅungla Ǳ ǆ ſ ẞ ﬀ ᾳ"),
                                    std::string("\xf0\x90\x90\xa8\xf0\x90\x90\x80 𐐨")}) {
        EXPECT_EQ(SwapCase(text).size(), text.size());
        EXPECT_EQ(LowerCase(text).size(), text.size());
        EXPECT_EQ(UpperCase(text).size(), text.size());
        EXPECT_EQ(Capitalize(text).size(), text.size());
    }
}

TEST(NameTransforms, NumberLinesPutsTheNextNumberAfterEveryLineBreak) {
    EXPECT_EQ(LineNumberPrefix(1), "1-");
    EXPECT_EQ(LineNumberPrefix(-3), "-3-");
    EXPECT_EQ(NumberLines("x.txt", 1), "1-x.txt");
    EXPECT_EQ(NumberLines("a\r\nb\r\nc", 4), "4-a\r\n5-b\r\n6-c");
    // A selection ending at column 0 of the next line ends with "\n": that line is numbered.
    EXPECT_EQ(NumberLines("a\r\nb\r\n", 9), "9-a\r\n10-b\r\n11-");
    EXPECT_EQ(NumberLines("", 2), "2-");
    // A line feed alone is part of a name, no line break: it gets no number of its own.
    EXPECT_EQ(NumberLines("a\nb\r\nc", 1), "1-a\nb\r\n2-c");
}

}  // namespace
}  // namespace quillet
