// The built-in functions: every one with its edge cases, the calling form and its errors.
#include <gtest/gtest.h>

#include "ScriptTestRun.h"
#include "script/ScriptNumbers.h"

namespace quillet {
namespace {

using testing::CScriptHost;

struct BuiltinCase {
    const char* szExpression;
    const char* szResult;  // as testing::Describe writes it, or "error: message"
};

class BuiltinTable : public ::testing::TestWithParam<BuiltinCase> {};

TEST_P(BuiltinTable, Evaluates) {
    CScriptHost host;
    EXPECT_EQ(host.Eval(GetParam().szExpression), GetParam().szResult)
        << GetParam().szExpression;
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, BuiltinTable,
    ::testing::Values(
        BuiltinCase{"INT(-3.9)", "I:-3"}, BuiltinCase{"INT(3.9)", "I:3"},
        BuiltinCase{"INT('7')", "I:0"}, BuiltinCase{"INT(10.0 ^ 20)", "I:-2147483648"},
        BuiltinCase{"FLOAT(3)", "F:3.000000"}, BuiltinCase{"Str(2.7)", "S:2"},
        BuiltinCase{"Str(-3.9)", "S:-3"}, BuiltinCase{"Str('5')", "S:0"},
        BuiltinCase{"Val(' -12x')", "I:-12"}, BuiltinCase{"Val('12ab')", "I:12"},
        BuiltinCase{"Val('1.5')", "I:1"}, BuiltinCase{"Val('ab')", "I:0"},
        BuiltinCase{"Val('+7')", "I:7"}, BuiltinCase{"Val('- 7')", "I:0"},
        BuiltinCase{"Val(\"\\t\\n 42\")", "I:42"}, BuiltinCase{"Val(12)", "I:0"},
        BuiltinCase{"Val('99999999999')", "I:2147483647"},
        BuiltinCase{"Val('-99999999999')", "I:-2147483648"},
        BuiltinCase{"ABS(-5)", "I:5"}, BuiltinCase{"ABS(-2.5)", "F:2.500000"},
        BuiltinCase{"ABS(-2147483647 - 1)", "I:-2147483648"}, BuiltinCase{"ABS('a')", "I:0"},
        BuiltinCase{"sin(0)", "F:0.000000"}, BuiltinCase{"sin(-1) == sin(1)", "I:1"},
        BuiltinCase{"cos(0)", "F:1.000000"}, BuiltinCase{"cos(-3.14159265)", "F:-1.000000"},
        BuiltinCase{"MIN(2, 3)", "F:2.000000"}, BuiltinCase{"MIN(3, 2.5)", "F:2.500000"},
        BuiltinCase{"MAX(2, 3)", "F:3.000000"}, BuiltinCase{"MAX('a', -1)", "F:0.000000"},
        BuiltinCase{"RGB(300, -5, 1.9)", "I:65791"}, BuiltinCase{"RGB(1, 2, 3)", "I:197121"},
        BuiltinCase{"GetRValue(65791)", "I:255"}, BuiltinCase{"GetGValue(65791)", "I:0"},
        BuiltinCase{"GetBValue(65791)", "I:1"}, BuiltinCase{"GetGValue(197121.9)", "I:2"},
        BuiltinCase{"GetRValue(-1)", "I:255"}, BuiltinCase{"GetBValue(-1)", "I:255"}));

INSTANTIATE_TEST_SUITE_P(
    Characters, BuiltinTable,
    ::testing::Values(BuiltinCase{"Char(65)", "S:A"}, BuiltinCase{"Char(-65)", "S:A"},
                      BuiltinCase{"Char(320)", "S:A"}, BuiltinCase{"Char(65.9)", "S:A"},
                      BuiltinCase{"Len(Char(255))", "I:1"}, BuiltinCase{"Len(123)", "I:0"},
                      BuiltinCase{"Len(Str(100))", "I:3"}, BuiltinCase{"Len('')", "I:0"},
                      BuiltinCase{"Len('\xC3\xA9')", "I:2"}));

INSTANTIATE_TEST_SUITE_P(
    Format, BuiltinTable,
    ::testing::Values(BuiltinCase{"Format(123, 5)", "S:00123"},
                      BuiltinCase{"Format(123, 2)", "S:123"},
                      BuiltinCase{"Format(-5, 4)", "S:-005"}, BuiltinCase{"Format(7, 0)", "S:7"},
                      BuiltinCase{"Format(7, -3)", "S:7  "},
                      BuiltinCase{"Format(-7, -4)", "S:-7  "},
                      BuiltinCase{"Format(7.9, 3)", "S:007"},
                      BuiltinCase{"Format(7, 3.9)", "S:007"},
                      BuiltinCase{"Format('7', 3)", "S:000"}));

INSTANTIATE_TEST_SUITE_P(
    Pieces, BuiltinTable,
    ::testing::Values(
        BuiltinCase{"Left('abc', 2)", "S:ab"}, BuiltinCase{"Left('abc', 3)", "S:"},
        BuiltinCase{"Left('abc', 0)", "S:"}, BuiltinCase{"Left('abc', -1)", "S:"},
        BuiltinCase{"Left('abc', 1.9)", "S:a"}, BuiltinCase{"Right('abc', 2)", "S:bc"},
        BuiltinCase{"Right('abc', 3)", "S:"}, BuiltinCase{"Right('abc', 1)", "S:c"},
        BuiltinCase{"Mid('abcdef', 1, 2)", "S:bc"}, BuiltinCase{"Mid('abcdef', 2, 0)", "S:cdef"},
        BuiltinCase{"Mid('abcdef', 4, 10)", "S:ef"}, BuiltinCase{"Mid('abcdef', 2, -3)", "S:cdef"},
        BuiltinCase{"Mid('abc', 3, 1)", "S:"}, BuiltinCase{"Mid('abc', -1, 2)", "S:"},
        BuiltinCase{"Mid('abc', 0, 1)", "S:a"}, BuiltinCase{"Mid(5, 0, 1)", "S:"},
        BuiltinCase{"Delete('abcdef', 1, 2)", "S:adef"}, BuiltinCase{"Delete('abc', 1, -1)", "S:a"},
        BuiltinCase{"Delete('abc', 1, 9)", "S:a"}, BuiltinCase{"Delete('abc', 5, 1)", "S:abc"},
        BuiltinCase{"Delete('abc', 3, 1)", "S:abc"}, BuiltinCase{"Delete('abc', -1, 1)", "S:abc"},
        BuiltinCase{"Delete('abc', 0, 0)", "S:abc"}, BuiltinCase{"Delete('abc', 1.5, 1)", "S:ac"},
        BuiltinCase{"Insert('ab', 1, 'x')", "S:axb"}, BuiltinCase{"Insert('ab', 4, 'x')", "S:ab  x"},
        BuiltinCase{"Insert('ab', 2, 'x')", "S:abx"}, BuiltinCase{"Insert('ab', 0, 'x')", "S:xab"},
        BuiltinCase{"Insert('ab', -3, 'x')", "S:xab"}, BuiltinCase{"Insert('ab', 4, '')", "S:ab"},
        BuiltinCase{"Insert('ab', 1.9, 'x')", "S:axb"}, BuiltinCase{"Trim(' \\t a b \\r\\n\\v\\f')", "S:a b"},
        BuiltinCase{"Trim('')", "S:"}));

INSTANTIATE_TEST_SUITE_P(
    Searches, BuiltinTable,
    ::testing::Values(
        BuiltinCase{"Find('Hello', 'LL')", "I:2"}, BuiltinCase{"Find('abc', 'x')", "I:-1"},
        BuiltinCase{"Find('abc', '')", "I:0"}, BuiltinCase{"Find('', '')", "I:0"},
        BuiltinCase{"Find('ab', 'abc')", "I:-1"}, BuiltinCase{"Find('aab', 'ab')", "I:1"},
        BuiltinCase{"ReverseFind('a.b.c', '.')", "I:3"}, BuiltinCase{"ReverseFind('abc', '')", "I:-1"},
        BuiltinCase{"ReverseFind('', 'a')", "I:-1"}, BuiltinCase{"ReverseFind('aaaa', 'AA')", "I:2"},
        BuiltinCase{"ReverseFind('x', 'y')", "I:-1"},
        BuiltinCase{"Replace('aXbxc', 'x', '-')", "S:a-b-c"},
        BuiltinCase{"Replace('aaa', 'a', 'aa')", "S:aaaaaa"},
        BuiltinCase{"Replace('aaaa', 'AA', 'b')", "S:bb"},
        BuiltinCase{"Replace('abc', '', 'x')", "S:abc"},
        BuiltinCase{"Replace('Photo.JPG', '.jpg', '')", "S:Photo"},
        BuiltinCase{"Replace('\xC3\x89t\xC3\xA9', '\xC3\xA9', 'e')", "S:ete"},
        // A partial match that fails part way goes on where the needle repeats itself.
        BuiltinCase{"Find('abaABAB', 'abab')", "I:3"},
        BuiltinCase{"Replace('xabcabcabd', 'ABCABD', '-')", "S:xabc-"},
        BuiltinCase{"IsNumeric('123')", "I:1"}, BuiltinCase{"IsNumeric('')", "I:1"},
        BuiltinCase{"IsNumeric('-1')", "I:0"}, BuiltinCase{"IsNumeric('1.5')", "I:0"},
        BuiltinCase{"IsNumeric(' 1')", "I:0"}, BuiltinCase{"FindNumbers('ab12cd345')", "S:12"},
        BuiltinCase{"FindNumbers('abc')", "S:"}, BuiltinCase{"FindNumbers('7')", "S:7"},
        BuiltinCase{"ReverseFindNumbers('ab12cd345')", "S:345"},
        BuiltinCase{"ReverseFindNumbers('x9y')", "S:9"}, BuiltinCase{"ReverseFindNumbers('')", "S:"}));

INSTANTIATE_TEST_SUITE_P(
    Case, BuiltinTable,
    ::testing::Values(BuiltinCase{"UCase('abc-XyZ 1')", "S:ABC-XYZ 1"},
                      BuiltinCase{"LCase('ABC-XyZ 1')", "S:abc-xyz 1"},
                      // Letters whose UTF-8 form keeps its length are converted too.
                      BuiltinCase{"UCase('\xC3\xA9t\xC3\xA9 \xC3\xBF \xCF\x89 \xD0\xB6')",
                                  "S:\xC3\x89T\xC3\x89 \xC5\xB8 \xCE\xA9 \xD0\x96"},
                      BuiltinCase{"LCase('\xC3\x89 \xC4\x80 \xC4\xB9 \xD0\x81')",
                                  "S:\xC3\xA9 \xC4\x81 \xC4\xBA \xD1\x91"},
                      // No conversion that would change the length: \xC3\x9F stays, so do
                      // an invalid byte and the dotless i; a three-byte letter whose other
                      // case has three bytes too converts, as in the name editor.
                      BuiltinCase{"UCase('\xC3\x9F \xFF \xE1\xBA\xA1 \xC4\xB1')",
                                  "S:\xC3\x9F \xFF \xE1\xBA\xA0 \xC4\xB1"},
                      // Latin Extended-B, which the editor's commands always converted.
                      BuiltinCase{"LCase('\xC7\x84 \xC6\x81 \xC8\xA0')",
                                  "S:\xC7\x86 \xC9\x93 \xC6\x9E"},
                      BuiltinCase{"Find('\xC3\x89T\xC3\x89', '\xC3\xA9')", "I:0"},
                      BuiltinCase{"ReverseFind('\xC3\x89T\xC3\x89', '\xC3\xA9')", "I:3"},
                      // An ASCII text is found among longer letters, which never match it.
                      BuiltinCase{"Find('\xC3\x89t\xC3\xA9-A', 'a')", "I:6"},
                      BuiltinCase{"ReverseFind('aB\xC3\x89" "ab\xC3\xA9', 'AB')", "I:4"},
                      BuiltinCase{"Replace('\xC3\x89T\xC3\x89 - \xC3\xA9', ' - ', '_')",
                                  "S:\xC3\x89T\xC3\x89_\xC3\xA9"},
                      BuiltinCase{"Replace('\xC3\x89X\xC3\xA9x', 'X', '')", "S:\xC3\x89\xC3\xA9"},
                      // Partial matches fall back as the failure table says.
                      BuiltinCase{"Find('aaAaAB', 'AAB')", "I:3"},
                      BuiltinCase{"Find('abababaC', 'ABAC')", "I:4"},
                      BuiltinCase{"ReverseFind('xAbAbAb', 'BaB')", "I:4"}));

// Needles longer than the searches keep on the stack.
TEST(Builtins, LongSearchTextsAreFoundIgnoringCase) {
    testing::CScriptHost host;
    const std::string strNeedle(40, 'A');
    host.m_basic.SetVariableString("s", "x" + std::string(41, 'a') + "\xC3\xA9");
    host.m_basic.SetVariableString("n", strNeedle + "\xC3\x89");
    host.m_basic.SetVariableString("m", strNeedle);
    EXPECT_EQ(host.Run("print Find(s, n), ' ', Find(s, m), ' ', ReverseFind(s, m), ' ', "
                       "Replace(s, m, '-')"),
              std::vector<std::string>{"2 1 2 x-a\xC3\xA9"});
}

INSTANTIATE_TEST_SUITE_P(
    CallingForm, BuiltinTable,
    ::testing::Values(
        BuiltinCase{"Mid('abc', 1)", "error: Expecting ',' This function needs 3 parameters"},
        BuiltinCase{"Len('abc', 1)", "error: Missing end of function ')' !"},
        BuiltinCase{"Len s", "error: Expecting '(' after function call: s"},
        BuiltinCase{"Len", "error: Expecting '(' after function call: EOF"},
        BuiltinCase{"Mid('abcdef', 1, 1 == 2)", "error: Missing end of function ')' !"},
        BuiltinCase{"Mid('abcdef', 1, (1 == 1))", "S:b"},
        BuiltinCase{"len('abc')", "error: Too many parameters"},
        BuiltinCase{"Terminate", "I:0"}));

TEST(Builtins, ErrorsAreReportedWithTheFirstTwoLineBreaksAsBlanks) {
    CScriptHost host;
    auto aLines = host.Run("a = 1\nx = Mid('abc', 1)");
    ASSERT_EQ(aLines.size(), 1u);
    EXPECT_EQ(aLines[0], "\x03" "00,04>Error on line:2 Expecting ',' This function needs 3 "
                         "parameters");
}

TEST(Builtins, RndFollowsThe15BitGeneratorFromSeedOne) {
    scriptnum::SeedRandom(1);
    CScriptHost host;
    // r * (1 / 32767) * 32767 gives the raw values: 41, 18467, 6334, 26500 from seed 1.
    auto aLines = host.Run("print INT(RND(32767) + 0.5), ' ', INT(RND(32767) + 0.5), ' ', "
                           "INT(RND(32767) + 0.5), ' ', INT(RND(32767) + 0.5)\nx = RND(1)");
    EXPECT_EQ(aLines, std::vector<std::string>{"41 18467 6334 26500"});
    const ScriptValue* pX = host.m_basic.FindVariable("x");
    ASSERT_NE(pX, nullptr);
    EXPECT_TRUE(pX->IsFloat());
    EXPECT_FLOAT_EQ(pX->m_fFloat, 19169.0f / 32767.0f);
    // The sequence is the program's own: a new interpreter does not restart it.
    CScriptHost other;
    other.Run("x = RND(32767)");
    EXPECT_FLOAT_EQ(other.m_basic.FindVariable("x")->m_fFloat, 15724.0f);
    scriptnum::SeedRandom(1);
}

TEST(Builtins, TerminateEndsTheRunAfterItsStatement) {
    CScriptHost host;
    auto aLines = host.Run("print 1\nn = Terminate\nprint 2");
    EXPECT_EQ(aLines, std::vector<std::string>{"1"});
    EXPECT_TRUE(host.m_basic.TerminateRequested());
    EXPECT_EQ(testing::Describe(*host.m_basic.FindVariable("n")), "I:0");
    // Alone on a line it is an assignment without "=".
    EXPECT_EQ(CScriptHost::Error(host.Run("Terminate")), "error: Expecting '='");
    EXPECT_FALSE(host.m_basic.TerminateRequested());
    // The next run starts with the flag clear.
    host.Run("print 3");
    EXPECT_FALSE(host.m_basic.TerminateRequested());
}

TEST(Builtins, ABuiltinNameCanBeAssignedButNotReadBack) {
    CScriptHost host;
    auto aLines = host.Run("Len = 5\nprint Len('abcd')");
    EXPECT_EQ(aLines, std::vector<std::string>{"4"});
    EXPECT_EQ(testing::Describe(*host.m_basic.FindVariable("Len")), "I:5");
}

TEST(Builtins, SearchesStayFastOnLongTexts) {
    // Quadratic searches would take minutes here.
    CScriptHost host;
    auto aLines = host.Run("a = Insert('', 900000, 'b')\nb = Insert('', 300000, 'c')\n"
                           "print Find(a, b), ReverseFind(a, b), Len(Replace(a, ' ', 'x'))");
    EXPECT_EQ(aLines, std::vector<std::string>{"-1-1900001"});
}

}  // namespace
}  // namespace quillet
