// Values, variables and the six operator levels: every combination rule and its errors.
#include <clocale>
#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "ScriptTestRun.h"
#include "support/CompiledLocale.h"

namespace quillet {
namespace {

using testing::CScriptHost;

struct ExprCase {
    const char* szExpression;
    const char* szResult;  // "I:n", "F:x.xxxxxx", "S:text" or "error: message"
};

class ExpressionTable : public ::testing::TestWithParam<ExprCase> {};

TEST_P(ExpressionTable, Evaluates) {
    CScriptHost host;
    EXPECT_EQ(host.Eval(GetParam().szExpression), GetParam().szResult)
        << GetParam().szExpression;
}

INSTANTIATE_TEST_SUITE_P(
    Literals, ExpressionTable,
    ::testing::Values(ExprCase{"5", "I:5"}, ExprCase{"2.5", "F:2.500000"},
                      ExprCase{"'ab'", "S:ab"}, ExprCase{"99999999999", "I:-2147483648"},
                      ExprCase{"0.1", "F:0.100000"}, ExprCase{"TRUE", "I:1"},
                      ExprCase{"true", "I:1"}, ExprCase{"FALSE", "I:0"},
                      ExprCase{"null", "I:0"}, ExprCase{"NULL", "I:0"},
                      ExprCase{"True", "I:0"}, ExprCase{"y + 1", "I:1"},
                      ExprCase{"", "error: Syntax error. Expecting number or string: EOF"},
                      ExprCase{")", "error: Syntax error. Expecting number or string: ')'"},
                      ExprCase{"then", "error: Syntax error. Expecting number or string: then"}));

INSTANTIATE_TEST_SUITE_P(
    Arithmetic, ExpressionTable,
    ::testing::Values(
        ExprCase{"1 + 2 * 3", "I:7"}, ExprCase{"(1 + 2) * 3", "I:9"},
        ExprCase{"7 - 2 - 1", "I:4"}, ExprCase{"2147483647 + 1", "I:-2147483648"},
        ExprCase{"65536 * 65536", "I:0"}, ExprCase{"1 + 0.5", "F:1.500000"},
        ExprCase{"0.5 * 4", "F:2.000000"}, ExprCase{"3 - 0.5", "F:2.500000"},
        ExprCase{"7 / 2", "I:3"}, ExprCase{"-7 / 2", "I:-3"}, ExprCase{"7 / 2.0", "F:3.500000"},
        ExprCase{"7.0 / 2", "F:3.500000"}, ExprCase{"-2147483648 / -1", "I:-2147483648"},
        ExprCase{"-7 % 3", "I:-1"}, ExprCase{"7 % -3", "I:1"}, ExprCase{"7 % 2", "I:1"},
        ExprCase{"-2147483648 % -1", "I:0"},
        ExprCase{"7 % 2.0", "error: Operator '%' works only on integer numbers!"},
        ExprCase{"'a' % 2", "error: Operator '%' works only on integer numbers!"},
        ExprCase{"5 / 0", "error: Divizion by zero"}, ExprCase{"5.5 / 0", "error: Divizion by zero"},
        ExprCase{"5 / 0.0", "error: Divizion by zero"}, ExprCase{"5 % 0", "error: Divizion by zero"},
        ExprCase{"2 ^ 10", "I:1024"}, ExprCase{"2.5 ^ 2", "F:6.250000"},
        ExprCase{"3 ^ 0", "I:1"}, ExprCase{"2.5 ^ 0", "F:1.000000"}, ExprCase{"2 ^ -1", "I:2"},
        ExprCase{"2 ^ 3 ^ 2", "I:64"}, ExprCase{"2 ^ 32", "I:0"}, ExprCase{"3 ^ 21", "I:1870418611"},
        ExprCase{"1.5 ^ 2000000000", "F:inf"}, ExprCase{"-1.0 ^ 2000000001", "F:-1.000000"},
        ExprCase{"0.5 ^ 2000000000", "F:0.000000"}, ExprCase{"-1 ^ 2147483647", "I:-1"},
        ExprCase{"2 ^ 1.0", "error: After operator '^' must be integer number"},
        ExprCase{"2 ^ 'a'", "error: After operator '^' must be integer number"},
        ExprCase{"-2 ^ 2", "I:4"}, ExprCase{"--5", "I:5"}, ExprCase{"-2.5", "F:-2.500000"},
        ExprCase{"-(1 - 3)", "I:2"}, ExprCase{"-2147483648", "I:-2147483648"},
        ExprCase{"-'a'", "error: Expecting number after '-': a"},
        ExprCase{"1 + (2", "error: Missing matching ')' !"}));

INSTANTIATE_TEST_SUITE_P(
    Strings, ExpressionTable,
    ::testing::Values(
        ExprCase{"'ab' + 'cd'", "S:abcd"},
        ExprCase{"'ab' + 1", "error: (+) Adding numerical and string values"},
        ExprCase{"1 + 'ab'", "error: (+) Adding numerical and string values"},
        ExprCase{"'ab' - 'a'", "error: (-) Subtracting with a string value"},
        ExprCase{"2 * 'a'", "error: (*) Multiplying with a string value"},
        ExprCase{"'a' / 2", "error: (/) Dividing with a string value"},
        ExprCase{"'a' ^ 2", "error: (^) Raising a string value to a power"}));

INSTANTIATE_TEST_SUITE_P(
    Comparisons, ExpressionTable,
    ::testing::Values(
        ExprCase{"1 < 2", "I:1"}, ExprCase{"2 < 1", "I:0"}, ExprCase{"1 == 1.0", "I:1"},
        ExprCase{"16777217 > 16777216.0", "I:1"},
        ExprCase{"1 <> 1", "I:0"}, ExprCase{"1 != 2", "I:1"}, ExprCase{"2 <= 2", "I:1"},
        ExprCase{"2 >= 3", "I:0"}, ExprCase{"0.1 > 0", "I:1"}, ExprCase{"1 < 2 < 3", "I:1"},
        ExprCase{"3 > 2 > 1", "I:0"}, ExprCase{"'abc' < 'abd'", "I:1"},
        ExprCase{"'B' < 'a'", "I:1"}, ExprCase{"'\xC3\xA9' > 'z'", "I:1"},
        ExprCase{"'ab' == 'ab'", "I:1"}, ExprCase{"'ab' == 'AB'", "I:0"},
        ExprCase{"'1' == 1", "error: Comparing '==' numbers and strings."},
        ExprCase{"1 < 'a'", "error: Comparing '<' numbers and strings."},
        ExprCase{"1 > 'a'", "error: Comparing '>' numbers and strings."},
        ExprCase{"1 != 'a'", "error: Comparing '!=' numbers and strings."},
        ExprCase{"1 <> 'a'", "error: Comparing '!=' numbers and strings."},
        ExprCase{"1 <= 'a'", "error: Comparing '<=' numbers and strings."},
        ExprCase{"1 >= 'a'", "error: Comparing '>=' numbers and strings."}));

INSTANTIATE_TEST_SUITE_P(
    Logical, ExpressionTable,
    ::testing::Values(
        ExprCase{"1 & 2", "I:0"}, ExprCase{"3 & 1", "I:1"}, ExprCase{"2.7 | 0", "I:2"},
        ExprCase{"1 | 2", "I:3"}, ExprCase{"-1.5 & 255", "I:255"},
        ExprCase{"3 > 1 & 2 < 3", "I:1"}, ExprCase{"1 == 1 | 0", "I:1"},
        ExprCase{"1 + 1 & 3", "I:2"}, ExprCase{"4294967296.0 | 1", "I:1"},
        ExprCase{"'a' & 1", "error: One of the parameters in BOOLEAN 'AND' expression is string."},
        ExprCase{"1 | 'a'", "error: One of the parameters in BOOLEAN 'OR' expression is string."}));

TEST(Expression, UnknownVariableIsCreatedAsIntegerZero) {
    CScriptHost host;
    host.Run("x = y + 1");
    ASSERT_NE(host.m_basic.FindVariable("y"), nullptr);
    EXPECT_EQ(testing::Describe(*host.m_basic.FindVariable("y")), "I:0");
    // A variable read before a later failure still exists.
    host.Run("z = w + 'a'");
    EXPECT_NE(host.m_basic.FindVariable("w"), nullptr);
    EXPECT_EQ(host.m_basic.FindVariable("z"), nullptr);
}

TEST(Expression, NamesAreCaseSensitive) {
    CScriptHost host;
    host.Run("Count = 1\ncount = 2\nx = Count * 10 + count");
    EXPECT_EQ(testing::Describe(*host.m_basic.FindVariable("x")), "I:12");
}

TEST(Expression, ArrayElementsAreVariablesWithAnIndexInTheName) {
    CScriptHost host;
    auto aLines = host.Run("a[3] = 5\nb = a[3.7]\na[1+1] = 'two'\nc = a[2.9]\na['x'] = 7\n"
                           "d = a[0]\na [ -1 ] = 9\nprint b, c, d, a[-1], a[-1.5]");
    EXPECT_EQ(aLines, std::vector<std::string>{"5two799"});
    EXPECT_NE(host.m_basic.FindVariable("a[-1]"), nullptr);
    EXPECT_NE(host.m_basic.FindVariable("a[2]"), nullptr);
    EXPECT_EQ(host.m_basic.FindVariable("a"), nullptr);
}

TEST(Expression, IndexErrors) {
    CScriptHost host;
    EXPECT_EQ(host.Eval("a[1"), "error: Missing matching ']' !");
    EXPECT_EQ(CScriptHost::Error(host.Run("a[1 = 2")), "error: Missing matching ']'");
    // An index is an additive expression: a comparison inside needs parentheses.
    EXPECT_EQ(host.Eval("a[1 == 1]"), "error: Missing matching ']' !");
    EXPECT_EQ(host.Eval("a[(1 == 1)]"), "I:0");
}

TEST(Expression, OperatorsKeepTheOtherParts) {
    // A comparison writes kind and integer part only; the string part of the left operand
    // stays, and the host reads variables through their string part.
    CScriptHost host;
    host.Run("x = 'ab' == 'ab'");
    EXPECT_EQ(testing::Describe(*host.m_basic.FindVariable("x")), "I:1");
    EXPECT_EQ(host.m_basic.GetVariableString("x"), "ab");
    host.Run("FileName = Len(FileName)");
    EXPECT_EQ(host.m_basic.GetVariableString("FileName"), "");
}

TEST(Expression, DeepNestingEndsWithAnErrorLine) {
    CScriptHost host;
    std::string strDeep = "x = " + std::string(100000, '(') + "1" + std::string(100000, ')');
    auto aLines = host.Run(strDeep);
    ASSERT_EQ(aLines.size(), 1u);
    EXPECT_EQ(aLines[0], testing::ERROR_PREFIX +
                             "1 Expression nested too deeply (more than 200 levels)");
    EXPECT_EQ(host.m_basic.ErrorLine(), 1);
    host.Run("x = " + std::string(100000, '-') + "1");
    EXPECT_EQ(host.m_basic.ErrorLine(), 1);
    host.Run("x = " + std::string(50000, ' ') + [] {
        std::string s;
        for (int i = 0; i < 20000; ++i) s += "Len(";
        return s;
    }());
    EXPECT_EQ(host.m_basic.ErrorLine(), 1);
    // Still usable, and 150 levels are fine.
    auto aOk = host.Run("x = " + std::string(150, '(') + "7" + std::string(150, ')') +
                        "\nprint x");
    EXPECT_EQ(aOk, std::vector<std::string>{"7"});
}

TEST(Expression, GrowingAStringEndsWithAnErrorLine) {
    CScriptHost host;
    auto aLines = host.Run("s = 'ab'\n10 s = s + s\ngoto 10");
    ASSERT_EQ(aLines.size(), 1u);
    EXPECT_EQ(aLines[0], testing::ERROR_PREFIX +
                             "2 Out of memory: a string may hold at most 1048576 characters");
    EXPECT_EQ(host.m_basic.GetVariableString("s").size(), 1048576u);
    EXPECT_EQ(CScriptHost::Error(host.Run("x = Insert('a', 2000000000, 'b')")),
              "error: Out of memory: a string may hold at most 1048576 characters");
    EXPECT_EQ(CScriptHost::Error(host.Run("x = Format(1, 2000000000)")),
              "error: Out of memory: a string may hold at most 1048576 characters");
    EXPECT_EQ(CScriptHost::Error(host.Run(
                  "s = Insert('', 1000000, 'x')\ns = Replace(s, ' ', 'ab')")),
              "error: Out of memory: a string may hold at most 1048576 characters");
}

TEST(Expression, ManyVariablesEndWithAnErrorLine) {
    CScriptHost host;
    auto aLines = host.Run("s = Insert('', 1000000, 'x')\n"
                           "for i = 1 to 1000\na[i] = s\nnext");
    ASSERT_EQ(aLines.size(), 1u);
    EXPECT_EQ(aLines[0], testing::ERROR_PREFIX +
                             "3 Out of memory: the variables may hold at most 67108864 bytes");
    host.m_basic.Reset();
    EXPECT_EQ(host.Run("a[5] = Insert('', 1000000, 'x')"), std::vector<std::string>{});
}

// The window's toolkit switches the C library to the user's locale; in a locale whose decimal
// mark is a comma, numbers must still be written with a point.
class DecimalCommaLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_pLocale = std::make_unique<test::CompiledLocale>("de_DE", "ISO-8859-1");
    }
    static void TearDownTestSuite() { s_pLocale.reset(); }

    void SetUp() override {
        if (!s_pLocale->Made()) GTEST_SKIP() << "localedef could not make " << s_pLocale->Name();
        ASSERT_TRUE(s_pLocale->Use(LC_NUMERIC));
        char buf[16];
        std::snprintf(buf, sizeof buf, "%.1f", 2.5);
        ASSERT_STREQ(buf, "2,5");  // the locale that shows the fault
    }
    void TearDown() override { s_pLocale->Restore(); }

    static inline std::unique_ptr<test::CompiledLocale> s_pLocale;
};

TEST_F(DecimalCommaLocale, NumbersAreWrittenWithAPoint) {
    struct Case {
        const char* szScript;
        std::string strOutput;  // the last line written
    };
    const Case aCases[] = {
        {"print 2.5, ' ', MIN(2, 3), ' ', -7 / 2.0", "2.500000 2.000000 -3.500000"},
        {"trace 0.1 * 3", "0.300000"},
        {"x = Len 5", testing::ERROR_PREFIX + "1 Expecting '(' after function call: 5.000000"},
        {"goto 10", testing::ERROR_PREFIX + "1 GOTO the label is not found: 10.000000"},
    };
    for (const Case& c : aCases) {
        CScriptHost host;
        auto aLines = host.Run(c.szScript);
        ASSERT_FALSE(aLines.empty()) << c.szScript;
        EXPECT_EQ(aLines.back(), c.strOutput) << c.szScript;
    }
    // A label is still found: the label's key and the jump's are written alike.
    CScriptHost host;
    EXPECT_EQ(host.Run("goto 20\nprint 1\n20 print 2.25"), std::vector<std::string>{"2.250000"});
}

}  // namespace
}  // namespace quillet
