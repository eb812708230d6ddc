// The regular-expression functions of scripts: matching, replacing, groups, case, bytes that
// are no UTF-8, errors on the line of the call, and the pattern cache.
#include <gtest/gtest.h>

#include <string>

#include "ScriptTestRun.h"
#include "script/CRegexFunctions.h"

namespace quillet {
namespace {

using testing::CScriptHost;

struct RegexCallCase {
    const char* szExpression;  ///< script text: a backslash is written "\\" in a string
    const char* szResult;      ///< as testing::Describe writes it, or "error: message"
};

class RegexFunctionTable : public ::testing::TestWithParam<RegexCallCase> {};

TEST_P(RegexFunctionTable, Evaluates) {
    CScriptHost host;
    CRegexFunctions::Register(host.m_basic);
    EXPECT_EQ(host.Eval(GetParam().szExpression), GetParam().szResult)
        << GetParam().szExpression;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, RegexFunctionTable,
    ::testing::Values(
        RegexCallCase{R"~(RegexFind("IMG_0042.jpg", "\\d+"))~", "I:4"},
        RegexCallCase{R"~(RegexFind("abc", "x"))~", "I:-1"},
        RegexCallCase{R"~(RegexFind("abc", ""))~", "I:0"},
        // Case is ignored as Find ignores it, unless the pattern says otherwise.
        RegexCallCase{R"~(RegexFind("xPhoto", "PHOTO"))~", "I:1"},
        RegexCallCase{R"~(RegexFind("xPhoto photo", "(?-i)photo"))~", "I:7"},
        RegexCallCase{"RegexFind(\"CAF\xc3\x89\", \"caf\xc3\xa9\")", "I:0"},
        // Positions count bytes, as Find's do.
        RegexCallCase{"RegexFind(\"caf\xc3\xa9.jpg\", \"\\\\.\")", "I:5"},
        RegexCallCase{"RegexFind(\"caf\xc3\xa9\", \"f.$\")", "I:2"},
        RegexCallCase{R"~(RegexReplace("IMG_0042.jpg", "^IMG_(\\d+)", "Photo-$1"))~",
                      "S:Photo-0042.jpg"},
        RegexCallCase{R"~(RegexReplace("a-b--c", "-+", "_"))~", "S:a_b_c"},
        RegexCallCase{R"~(RegexReplace("abc", "x*", "-"))~", "S:-a-b-c-"},
        RegexCallCase{R"~(RegexReplace("baaac", "a*", "-"))~", "S:-b--c-"},
        RegexCallCase{R"~(RegexReplace("2024-12-24", "(?<y>\\d+)-(\\d+)-(\\d+)", "$3.$2.${y}"))~",
                      "S:24.12.2024"},
        RegexCallCase{R"~(RegexReplace("cost", "$", " $$5 $x ${1"))~", "S:cost $5 $x ${1"},
        RegexCallCase{R"~(RegexReplace("ab", "a(x)?", "[$1]"))~", "S:[]b"},
        RegexCallCase{R"~(RegexReplace("abc", "x", "y"))~", "S:abc"},
        RegexCallCase{R"~(RegexGroup("track07-intro", "track(\\d+)-(\\w+)", 2))~", "S:intro"},
        RegexCallCase{R"~(RegexGroup("track07-intro", "track(\\d+)", 0))~", "S:track07"},
        RegexCallCase{R"~(RegexGroup("abc", "(x)", 1))~", "S:"},
        RegexCallCase{R"~(RegexGroup("abc", "(b)", 2))~", "S:"},
        RegexCallCase{R"~(RegexGroup("abc", "(b)", -1))~", "S:"},
        // A name that is no UTF-8 is matched byte by byte (Char(233) is the byte 0xE9).
        RegexCallCase{R"~(RegexReplace(Char(233) + "t" + Char(233), "^.t", "e"))~",
                      "S:e\xe9"},
        RegexCallCase{R"~(RegexFind("x" + Char(233), "\\x{e9}"))~", "I:1"},
        RegexCallCase{R"~(RegexFind("a(", "a("))~",
                      "error: RegexFind(\"a(\"): missing closing parenthesis at offset 2"},
        RegexCallCase{R"~(RegexReplace("ab", "(a)", "-$2"))~",
                      "error: RegexReplace(\"(a)\"): unknown substring $2 at offset 1 of the "
                      "replacement"},
        RegexCallCase{R"~(RegexGroup("ab", "*", 1))~",
                      "error: RegexGroup(\"*\"): quantifier does not follow a repeatable item "
                      "at offset 0"},
        RegexCallCase{R"~(RegexFind("ab"))~",
                      "error: Expecting ',' This function needs 2 parameters"}));

TEST(RegexFunctions, ABadPatternIsAnErrorOnTheLineOfTheCall) {
    CScriptHost host;
    CRegexFunctions::Register(host.m_basic);
    EXPECT_EQ(host.Run("x = 1\r\n\r\ny = RegexFind(\"a\", \"[\")\r\nprint 'after'"),
              std::vector<std::string>{
                  "\x03" "00,04>Error on line:3 RegexFind(\"[\"): missing terminating ] for "
                  "character class at offset 1"});
    EXPECT_EQ(host.m_basic.ErrorLine(), 3);
}

TEST(RegexFunctions, AResultTooLongForAStringIsAnError) {
    CScriptHost host;
    CRegexFunctions::Register(host.m_basic);
    // Every empty match of a 2,000-byte text takes a 1,000-byte replacement.
    EXPECT_EQ(host.Eval("RegexReplace(Format(0, 2000), \"\", Format(0, 1000))"),
              "error: Out of memory: a string may hold at most 1048576 characters");
}

TEST(RegexFunctions, EachDistinctPatternIsCompiledOnceAndTheCacheStaysSmall) {
    CRegexFunctions functions;
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(functions.Find("IMG_" + std::to_string(i), "\\d+"), 4);
        EXPECT_EQ(functions.Replace("a", "a", "b"), "b");
    }
    EXPECT_EQ(functions.CachedPatterns(), 2u);
    for (int i = 0; i < int(CRegexFunctions::CACHE_SIZE) * 3; ++i)
        EXPECT_EQ(functions.Find("x" + std::to_string(i), std::to_string(i)), 1);
    EXPECT_LE(functions.CachedPatterns(), CRegexFunctions::CACHE_SIZE);
}

}  // namespace
}  // namespace quillet
