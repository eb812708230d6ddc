// The search routine: whole words, case folding, direction, wrapping and the block end.
#include "editor/CTextSearch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace quillet {
namespace {

struct LineCase {
    const char* part;
    const char* what;
    bool bWholeWord;
    int nOffset;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << '"' << c.what << "\" in \"" << c.part << '"' << (c.bWholeWord ? " whole word" : "");
}

class FindInLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(FindInLineTest, GivesTheFirstAcceptableOffset) {
    const LineCase& c = GetParam();
    EXPECT_EQ(FindInLine(c.part, c.what, c.bWholeWord), c.nOffset);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, FindInLineTest,
    ::testing::Values(
        LineCase{"ab ab", "ab", false, 0},
        LineCase{"b ab", "ab", false, 2},
        LineCase{"xab ab", "ab", false, 1},
        LineCase{"xab ab", "ab", true, 4},
        LineCase{"abc ab_ ab", "ab", true, 8},
        LineCase{"ab1 ab", "ab", true, 4},
        LineCase{"ab", "ab", true, 0},
        LineCase{"ab.txt", "ab", true, 0},
        LineCase{"aaa", "aa", true, -1},
        LineCase{"aaa", "aa", false, 0},
        LineCase{"a", "ab", false, -1},
        LineCase{"", "ab", false, -1},
        LineCase{"ab", "", false, -1},
        // UTF-8 letters join words; symbols and invalid bytes do not.
        LineCase{"\xc3\xa9" "ab ab", "ab", true, 5},
        LineCase{"ab\xc3\xa9 ab", "ab", true, 5},
        LineCase{"\xe2\x82\xac" "ab", "ab", true, 3},
        LineCase{"\xff" "ab", "ab", true, 1},
        LineCase{"ab\xc3", "ab", true, 0},
        LineCase{"\xd0\x96\xd0\x96 x", "\xd0\x96", true, -1},
        LineCase{"\xd0\x96 ab \xd0\x96", "\xd0\x96", true, 0},
        // A mark belongs to its letter's word: an accent written apart (e + U+0301), and the
        // virama of "हिन्दी", are no word's end.
        LineCase{"cafe\xcc\x81 cafe", "cafe", true, 7},
        LineCase{"\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8\xe0\xa5\x8d\xe0\xa4\xa6\xe0\xa5\x80 "
                 "\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8",
                 "\xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8", true, 19},
        // Bytes that are no UTF-8 match only whole characters, never a piece of one.
        LineCase{"\xe9\x95\xb7 caf\xe9", "\xe9", false, 7},
        LineCase{"\xc3\xa9\xa9", "\xa9", false, 2},
        LineCase{"a\xc3\xa9 a\xc3", "a\xc3", false, 4},
        LineCase{"\xc3\xa9", "\xa9", false, -1}));

TEST(TextSearchWords, ClassifiesCharacters) {
    EXPECT_TRUE(IsWordCharAt("a", 0));
    EXPECT_TRUE(IsWordCharAt("Z", 0));
    EXPECT_TRUE(IsWordCharAt("7", 0));
    EXPECT_TRUE(IsWordCharAt("_", 0));
    EXPECT_FALSE(IsWordCharAt("-", 0));
    EXPECT_FALSE(IsWordCharAt(" ", 0));
    EXPECT_FALSE(IsWordCharAt("a", 1));               // the end of the text
    EXPECT_TRUE(IsWordCharAt("\xc3\xa9", 0));         // é
    EXPECT_TRUE(IsWordCharAt("\xe6\x97\xa5", 0));     // 日
    EXPECT_TRUE(IsWordCharAt("\xcc\x81", 0));         // a combining acute accent
    EXPECT_TRUE(IsWordCharAt("\xe0\xa5\x8d", 0));     // the Devanagari virama
    EXPECT_FALSE(IsWordCharAt("\xe2\x82\xac", 0));    // €
    EXPECT_FALSE(IsWordCharAt("\xc2\xa0", 0));        // no-break space
    EXPECT_FALSE(IsWordCharAt("\xc3", 0));            // cut short
    EXPECT_FALSE(IsWordCharAt("\xc0\xa1", 0));        // overlong
}

TEST(TextSearchFold, KeepsTheByteLength) {
    struct Case { const char* text; const char* folded; };
    for (const Case& c : {Case{"abc.TXT 1_z", "ABC.TXT 1_Z"},
                          Case{"caf\xc3\xa9", "CAF\xc3\x89"},           // é -> É
                          Case{"\xd0\xb6", "\xd0\x96"},                 // ж -> Ж
                          Case{"\xc4\xb1x", "\xc4\xb1X"},               // ı stays: I is shorter
                          Case{"\xc3\x9f", "\xc3\x9f"},                 // ß has no one capital
                          Case{"\xff\xc3", "\xff\xc3"}}) {              // invalid bytes kept
        std::string out;
        FoldCaseInto(c.text, out);
        EXPECT_EQ(out, c.folded) << c.text;
    }
}

// ---------------------------------------------------------------------------------------------
// Searching a buffer

struct SearchCase {
    const char* name;
    const char* text;  ///< lines joined with CR LF
    const char* what;
    TextPos ptStart;
    TextPos ptBegin;  ///< block; begin == end == (-1, -1) searches the whole text
    TextPos ptEnd;
    uint32_t nFlags;
    bool bWrap;
    bool bFound;
    TextPos ptFound;
};

class SearchTest : public ::testing::TestWithParam<SearchCase> {};

const TextPos WHOLE(-1, -1);

TEST_P(SearchTest, FindsTheExpectedMatch) {
    const SearchCase& c = GetParam();
    CTextBuffer buffer;
    buffer.LoadFromMemory(c.text, std::char_traits<char>::length(c.text), LINEBREAK_DOS);
    CTextSearch search(buffer);
    TextPos found(-7, -7);
    const bool ok =
        c.ptBegin == WHOLE
            ? search.FindText(c.what, c.ptStart, c.nFlags, c.bWrap, found)
            : search.FindTextInBlock(c.what, c.ptStart, c.ptBegin, c.ptEnd, c.nFlags, c.bWrap,
                                     found);
    ASSERT_EQ(ok, c.bFound);
    if (ok) {
        EXPECT_EQ(found.x, c.ptFound.x);
        EXPECT_EQ(found.y, c.ptFound.y);
    } else {
        EXPECT_EQ(found, TextPos(-7, -7));  // untouched
    }
}

constexpr uint32_t CASE = SEARCH_MATCH_CASE;
constexpr uint32_t WORD = SEARCH_WHOLE_WORD;
constexpr uint32_t UP = SEARCH_UP;
const char* const TEN_LINES = "l0\r\nl1\r\nab ab\r\nl3\r\nl4\r\nl5\r\nl6\r\nxab\r\nl8\r\nl9";

INSTANTIATE_TEST_SUITE_P(
    Cases, SearchTest,
    ::testing::Values(
        SearchCase{"DownFromColumnOne", "ab ab", "ab", {1, 0}, WHOLE, WHOLE, 0, false, true,
                   {3, 0}},
        SearchCase{"WholeWordSkipsInsideWord", "xab ab", "ab", {0, 0}, WHOLE, WHOLE, WORD, false,
                   true, {4, 0}},
        SearchCase{"WholeWordUnderscoreJoins", "abc ab_ ab", "ab", {0, 0}, WHOLE, WHOLE, WORD,
                   false, true, {8, 0}},
        // The start column begins the examined part, so it counts as a word start.
        SearchCase{"WholeWordAtStartColumn", "xab", "ab", {1, 0}, WHOLE, WHOLE, WORD, false,
                   true, {1, 0}},
        SearchCase{"FoldsCase", "x ab", "AB", {0, 0}, WHOLE, WHOLE, 0, false, true, {2, 0}},
        SearchCase{"MatchCaseRefuses", "x ab", "AB", {0, 0}, WHOLE, WHOLE, CASE, true, false,
                   {}},
        SearchCase{"MatchCaseFinds", "ab AB", "AB", {0, 0}, WHOLE, WHOLE, CASE, false, true,
                   {3, 0}},
        SearchCase{"FoldsUtf8Letters", "x CAF\xc3\x89", "caf\xc3\xa9", {0, 0}, WHOLE, WHOLE, 0,
                   false, true, {2, 0}},
        SearchCase{"FoldingKeepsColumns", "\xc3\xa9\xc3\xa9 ab", "AB", {0, 0}, WHOLE, WHOLE, 0,
                   false, true, {5, 0}},
        SearchCase{"NextLine", "ab\r\nxx\r\n  ab", "ab", {1, 0}, WHOLE, WHOLE, 0, false, true,
                   {2, 2}},
        SearchCase{"NeverAcrossLines", "a\r\nb", "a\r\nb", {0, 0}, WHOLE, WHOLE, 0, true, false,
                   {}},
        SearchCase{"DownWithoutWrapStops", "ab\r\nx\r\nab", "ab", {1, 2}, WHOLE, WHOLE, 0, false,
                   false, {}},
        SearchCase{"DownWrapsToTheFirst", "x\r\nab\r\nab", "ab", {1, 2}, WHOLE, WHOLE, 0, true,
                   true, {0, 1}},
        SearchCase{"WrapFindsTheOnlyMatchAgain", "x ab", "ab", {3, 0}, WHOLE, WHOLE, 0, true,
                   true, {2, 0}},
        SearchCase{"EmptyTextFindsNothing", "ab", "", {0, 0}, WHOLE, WHOLE, 0, true, false, {}},
        SearchCase{"EmptyBufferFindsNothing", "", "a", {0, 0}, WHOLE, WHOLE, 0, true, false, {}},
        // Up: on the start line right of the start column, then each earlier line's first.
        SearchCase{"UpFromTheMiddle", TEN_LINES, "ab", {0, 5}, WHOLE, WHOLE, UP, false, true,
                   {0, 2}},
        SearchCase{"UpAgainTakesTheRightOfTheCaret", TEN_LINES, "ab", {2, 2}, WHOLE, WHOLE, UP,
                   false, true, {3, 2}},
        SearchCase{"UpThenContinuesUpward", TEN_LINES, "l", {2, 2}, WHOLE, WHOLE, UP, false,
                   true, {0, 1}},
        SearchCase{"UpWithoutWrapStops", TEN_LINES, "ab", {5, 2}, WHOLE, WHOLE, UP, false,
                   false, {}},
        SearchCase{"UpWrapsFromTheLastLine", TEN_LINES, "ab", {5, 2}, WHOLE, WHOLE, UP, true,
                   true, {1, 7}},
        SearchCase{"UpWholeWord", TEN_LINES, "ab", {9, 9}, WHOLE, WHOLE, UP | WORD, true, true,
                   {0, 2}},
        // A block: lines 1 to 3, ending at column 3 of line 3.
        SearchCase{"BlockFromItsBegin", "ab\r\nxx ab\r\ncd\r\nzzzab", "ab", {0, 0}, {0, 1},
                   {3, 3}, 0, false, true, {3, 1}},
        SearchCase{"BlockEndColumnExcludes", "ab\r\nxx ab\r\ncd\r\nzzzab", "ab", {4, 1}, {0, 1},
                   {3, 3}, 0, false, false, {}},
        SearchCase{"BlockWrapsToItsBegin", "ab\r\nxx ab\r\ncd\r\nzzzab", "ab", {4, 1}, {0, 1},
                   {3, 3}, 0, true, true, {3, 1}},
        SearchCase{"BlockMatchBeforeEndColumn", "ab\r\nxx ab\r\ncd\r\nzzzab", "ab", {4, 1},
                   {0, 1}, {4, 3}, 0, false, true, {3, 3}},
        SearchCase{"BlockBeginColumn", "ab ab ab", "ab", {0, 0}, {1, 0}, {8, 0}, 0, false, true,
                   {3, 0}},
        SearchCase{"EmptyBlock", "ab", "ab", {0, 0}, {0, 0}, {0, 0}, 0, true, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextSearchBuffer, RepeatedFindNextWalksAndWraps) {
    CTextBuffer buffer;
    const std::string text = "ab x\r\nab ab\r\n\r\nend ab";
    buffer.LoadFromMemory(text.data(), text.size(), LINEBREAK_DOS);
    CTextSearch search(buffer);
    const TextPos expected[] = {{0, 0}, {0, 1}, {3, 1}, {4, 3}, {0, 0}};
    TextPos caret(0, 0);
    for (const TextPos& want : expected) {
        TextPos found;
        ASSERT_TRUE(search.FindText("AB", caret, 0, true, found));
        EXPECT_EQ(found, want);
        caret = TextPos(found.x + 2, found.y);  // the caret ends after the highlighted match
    }
}

TEST(TextSearchNormalization, FindsEitherFormAndReportsTheLinesOwnBytes) {
    // Line 0 holds "café" decomposed (as a Mac writes it), line 1 composed.
    CTextBuffer buffer;
    const std::string text = "x cafe\xCC\x81.txt\r\ncaf\xC3\xA9 y\r\nVie\xCC\xA3\xCC\x82t";
    buffer.LoadFromMemory(text.data(), text.size(), LINEBREAK_DOS);
    CTextSearch search(buffer);
    struct Case {
        const char* what;
        uint32_t flags;
        TextPos start;
        TextPos found;  ///< (-1, -1): nothing
        int length;     ///< of the match in the line's bytes
    };
    const Case cases[] = {
        {"caf\xC3\xA9", 0, {0, 0}, {2, 0}, 6},                  // composed finds decomposed
        {"cafe\xCC\x81", 0, {3, 0}, {0, 1}, 5},                 // decomposed finds composed
        {"CAF\xC3\x89", 0, {0, 0}, {2, 0}, 6},                  // and ignores case
        {"CAF\xC3\x89", SEARCH_MATCH_CASE, {0, 0}, {-1, -1}, 0},
        {"cafe", 0, {0, 0}, {-1, -1}, 0},                        // never half of é
        {"e\xCC\x81.txt", 0, {0, 0}, {5, 0}, 7},
        {"Vi\xE1\xBB\x87t", 0, {0, 0}, {0, 2}, 8},              // stacked accents, any order
        {"caf\xC3\xA9", SEARCH_WHOLE_WORD, {0, 0}, {2, 0}, 6},  // a dot ends the word
        {"caf", SEARCH_WHOLE_WORD, {0, 0}, {-1, -1}, 0},         // é goes on with it
    };
    for (const Case& c : cases) {
        TextPos found;
        const bool ok = search.FindText(c.what, c.start, c.flags, false, found);
        EXPECT_EQ(ok, c.found.y >= 0) << c.what;
        if (!ok || c.found.y < 0) continue;
        EXPECT_EQ(found, c.found) << c.what;
        EXPECT_EQ(search.MatchLength(), c.length) << c.what;
    }
    // Replace takes the match's own length.
    std::string out;
    int length = 0;
    ASSERT_TRUE(search.ReplacementAt("caf\xC3\xA9", 0, TextPos(2, 0), "tea", out, length));
    EXPECT_EQ(out, "tea");
    EXPECT_EQ(length, 6);
}

TEST(TextSearchNormalization, APatternTypedComposedFindsADecomposedName) {
    CTextBuffer buffer;
    const std::string text = "x cafe\xCC\x81.txt\r\nplain";
    buffer.LoadFromMemory(text.data(), text.size(), LINEBREAK_DOS);
    CTextSearch search(buffer);
    TextPos found;
    ASSERT_TRUE(search.FindText("caf\xC3\xA9\\.(\\w+)", TextPos(0, 0), SEARCH_REGEX, false, found));
    EXPECT_EQ(found, TextPos(2, 0));
    EXPECT_EQ(search.MatchLength(), 10);  // in the line's own, decomposed bytes
    std::string out;
    int length = 0;
    ASSERT_TRUE(search.ReplacementAt("caf\xC3\xA9\\.(\\w+)", SEARCH_REGEX, found, "$1", out, length));
    EXPECT_EQ(out, "txt");
    EXPECT_EQ(length, 10);
    // Never half of a letter: "e" followed by the end of a character class that stops at é.
    EXPECT_FALSE(search.FindText("caf[e]\\.", TextPos(0, 0), SEARCH_REGEX, false, found));
}

// ---------------------------------------------------------------------------------------------
// Regular expressions

struct RegexCase {
    const char* name;
    const char* text;  ///< lines joined with CR LF
    const char* pattern;
    uint32_t nFlags;   ///< besides SEARCH_REGEX
    TextPos ptStart;
    TextPos ptFound;   ///< (-1, -1): nothing found
    int nLength;
    const char* replacement;  ///< null: not replaced
    const char* replaced;     ///< the found line after the replacement
    const char* error;        ///< the search's or the replacement's error, "" for none
};

class RegexSearchTest : public ::testing::TestWithParam<RegexCase> {};

TEST_P(RegexSearchTest, FindsAndReplacesWithinOneLine) {
    const RegexCase& c = GetParam();
    CTextBuffer buffer;
    buffer.LoadFromMemory(c.text, std::char_traits<char>::length(c.text), LINEBREAK_DOS);
    CTextSearch search(buffer);
    const uint32_t flags = SEARCH_REGEX | c.nFlags;
    TextPos found(-1, -1);
    const bool ok = search.FindText(c.pattern, c.ptStart, flags, false, found);
    EXPECT_EQ(ok, c.ptFound != TextPos(-1, -1));
    EXPECT_EQ(found, c.ptFound);
    if (c.replacement == nullptr) {
        EXPECT_EQ(search.Error(), c.error);
        return;
    }
    ASSERT_TRUE(ok);
    EXPECT_EQ(search.MatchLength(), c.nLength);
    std::string out;
    int length = -1;
    const bool replaced = search.ReplacementAt(c.pattern, flags, found, c.replacement, out, length);
    EXPECT_EQ(search.Error(), c.error);
    if (!replaced) return;
    EXPECT_EQ(length, c.nLength);
    std::string line(buffer.LineText(found.y), size_t(buffer.LineLength(found.y)));
    line.replace(size_t(found.x), size_t(length), out);
    EXPECT_EQ(line, c.replaced);
}

const TextPos NONE(-1, -1);

INSTANTIATE_TEST_SUITE_P(
    Cases, RegexSearchTest,
    ::testing::Values(
        RegexCase{"AnchorAndGroup", "x\r\nIMG_0001.jpg", "^IMG_(\\d+)", 0, {0, 0}, {0, 1}, 8,
                  "Photo-$1", "Photo-0001.jpg", ""},
        RegexCase{"CaretIsTheLineStart", "x IMG_1.jpg", "^IMG", 0, {0, 0}, NONE, 0, nullptr,
                  nullptr, ""},
        RegexCase{"DollarIsTheLineEnd", "a.jpg.jpg", "\\.jpg$", 0, {0, 0}, {5, 0}, 4, "", "a.jpg",
                  ""},
        RegexCase{"EmptyMatchAtTheEndOfTheLastLine", "a\r\nname", "$", 0, {2, 0}, {4, 1}, 0,
                  ".txt", "name.txt", ""},
        RegexCase{"EmptyMatch", "ab", "x*", 0, {0, 0}, {0, 0}, 0, "-", "-ab", ""},
        RegexCase{"NoMatchAcrossLines", "a\r\nb", "a.*b", 0, {0, 0}, NONE, 0, nullptr, nullptr,
                  ""},
        RegexCase{"StartColumnIsNoLineStart", "abab", "^a", 0, {2, 0}, NONE, 0, nullptr, nullptr,
                  ""},
        RegexCase{"LookbehindSeesLeftOfTheStart", "abab", "(?<=a)b", 0, {2, 0}, {3, 0}, 1, "B",
                  "abaB", ""},
        RegexCase{"Groups", "2024-12-24 party", "(\\d{4})-(\\d\\d)-(\\d\\d)", 0, {0, 0}, {0, 0},
                  10, "$3.$2.$1", "24.12.2024 party", ""},
        RegexCase{"NamedGroupDollarAndBraces", "track07 song", "track(?<n>\\d+)", 0, {0, 0},
                  {0, 0}, 7, "${n}$$${1}0 -", "07$070 - song", ""},
        RegexCase{"UnsetGroupIsEmpty", "ab", "a(x)?b", 0, {0, 0}, {0, 0}, 2, "[$1]", "[]", ""},
        RegexCase{"IgnoresCase", "photo.JPG", "\\.jpg", 0, {0, 0}, {5, 0}, 4, ".png",
                  "photo.png", ""},
        RegexCase{"MatchCase", "photo.JPG", "\\.jpg", SEARCH_MATCH_CASE, {0, 0}, NONE, 0, nullptr,
                  nullptr, ""},
        RegexCase{"IgnoresCaseOfUtf8Letters", "CAF\xc3\x89", "caf\xc3\xa9", 0, {0, 0}, {0, 0}, 5,
                  "x", "x", ""},
        RegexCase{"WholeWord", "xab ab", "a\\w", SEARCH_WHOLE_WORD, {0, 0}, {4, 0}, 2, "c",
                  "xab c", ""},
        // The start column is no word start when a letter stands before it.
        RegexCase{"WholeWordJudgesTheLine", "xab", "ab", SEARCH_WHOLE_WORD, {1, 0}, NONE, 0,
                  nullptr, nullptr, ""},
        RegexCase{"Utf8DotIsOneCharacter", "\xc3\xa9t\xc3\xa9", "^.t.$", 0, {0, 0}, {0, 0}, 5,
                  "ete", "ete", ""},
        RegexCase{"Utf8WordCharacters", "na\xc3\xafve-1", "^\\w+", 0, {0, 0}, {0, 0}, 6, "x",
                  "x-1", ""},
        RegexCase{"NonUtf8NameInByteMode", "caf\xe9.jpg", "caf.\\.jpg", 0, {0, 0}, {0, 0}, 8,
                  "cafe.jpg", "cafe.jpg", ""},
        RegexCase{"ByteModeNeverSplitsAUtf8Letter", "\xe9\x95\xb7 caf\xe9", "[^a-z ]", 0, {0, 0},
                  {7, 0}, 1, "e", "\xe9\x95\xb7 cafe", ""},
        RegexCase{"UtfOnlyPatternMissesANonUtf8Name", "caf\xe9", "\\x{100}", 0, {0, 0}, NONE, 0,
                  nullptr, nullptr, ""},
        RegexCase{"InvalidPattern", "a(b", "a(b", 0, {0, 0}, NONE, 0, nullptr, nullptr,
                  "missing closing parenthesis at offset 3"},
        RegexCase{"UnknownGroup", "ab", "(a)", 0, {0, 0}, {0, 0}, 1, "$2", "",
                  "unknown substring $2 at offset 0 of the replacement"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextSearchRegex, AnEmptyMatchAtABlockEndCountsAndALongerOneDoesNot) {
    CTextBuffer buffer;
    const std::string text = "ab\r\nabcd";
    buffer.LoadFromMemory(text.data(), text.size(), LINEBREAK_DOS);
    CTextSearch search(buffer);
    TextPos found;
    // The block ends at column 2 of line 1: "cd" starts there and stays outside; the empty
    // match between "b" and "c" is inside.
    EXPECT_FALSE(search.FindTextInBlock("c", {0, 1}, {0, 0}, {2, 1}, SEARCH_REGEX, false,
                                        found));
    ASSERT_TRUE(search.FindTextInBlock("(?=c)", {0, 1}, {0, 0}, {2, 1}, SEARCH_REGEX, false,
                                       found));
    EXPECT_EQ(found, TextPos(2, 1));
    EXPECT_EQ(search.MatchLength(), 0);
}

TEST(TextSearchRegex, AMatchThatPcreGivesUpOnIsAnErrorNotAMiss) {
    CTextBuffer buffer;
    const std::string text = "ok\r\n" + std::string(40, 'a') + "!";
    buffer.LoadFromMemory(text.data(), text.size(), LINEBREAK_DOS);
    CTextSearch search(buffer);
    TextPos found;
    EXPECT_FALSE(search.FindText("(a|aa)+$", {0, 1}, SEARCH_REGEX, true, found));
    EXPECT_EQ(search.Error(), "match limit exceeded");
}

}  // namespace
}  // namespace quillet
