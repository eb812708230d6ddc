// Statements, control flow and the error path: script text -> output lines and ErrorLine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptTestRun.h"

namespace quillet {
namespace {

using testing::CScriptHost;

struct StatementCase {
    std::string strScript;
    std::vector<std::string> aLines;  // "!" at the start stands for the error line's prefix
    int nErrorLine;                   // -1: no error
};

std::vector<std::string> Expand(std::vector<std::string> aLines) {
    for (auto& s : aLines) {
        if (!s.empty() && s[0] == '!') s = testing::ERROR_PREFIX + s.substr(1);
    }
    return aLines;
}

class StatementTable : public ::testing::TestWithParam<StatementCase> {};

TEST_P(StatementTable, Runs) {
    CScriptHost host;
    EXPECT_EQ(host.Run(GetParam().strScript), Expand(GetParam().aLines)) << GetParam().strScript;
    EXPECT_EQ(host.m_basic.ErrorLine(), GetParam().nErrorLine) << GetParam().strScript;
}

std::string Repeat(const std::string& s, int n) {
    std::string str;
    for (int i = 0; i < n; ++i) str += s;
    return str;
}

std::string NestedLoops(int n) {
    std::string str;
    for (int i = 0; i < n; ++i) str += "for v" + std::to_string(i) + " = 1 to 1\n";
    return str + "print 'deep'\n" + Repeat("next\n", n);
}

std::string Recursion(int n) {
    return "gosub 10\nprint 'done ', n\nend\n10 n = n + 1\nif n < " + std::to_string(n) +
           " then\ngosub 10\nendif\nreturn";
}

INSTANTIATE_TEST_SUITE_P(
    Assignment, StatementTable,
    ::testing::Values(
        StatementCase{"x = 1\nprint x", {"1"}, -1},
        StatementCase{"PRINT x", {"!1 Expecting '='"}, 1},
        StatementCase{"x = 1 2", {"!1 Too many parameters"}, 1},
        StatementCase{"x = 1 y = 2", {"!1 Too many parameters"}, 1},
        StatementCase{"x\ny = 1", {"!1 Expecting '='"}, 1},
        StatementCase{"x = \ny = 1", {"!1 Syntax error. Expecting number or string: EOL"}, 1},
        StatementCase{"x = (1\n+ 2)", {"!1 Missing matching ')' !"}, 1},
        StatementCase{"x =\r\n", {"!1 Syntax error. Expecting number or string: EOL"}, 1},
        StatementCase{"x = a = b", {"!1 Too many parameters"}, 1}));

INSTANTIATE_TEST_SUITE_P(
    PrintAndTrace, StatementTable,
    ::testing::Values(
        StatementCase{"print 'a', 1, 2.5", {"a12.500000"}, -1},
        StatementCase{"print 'a'; 'b'; -3", {"ab-3"}, -1},
        StatementCase{"x = MIN(2, 3)\nprint x", {"2.000000"}, -1},
        StatementCase{"s = 'b'\nprint s + 'a', ('a' + s)", {"baab"}, -1},
        StatementCase{"print 'a' + s", {"!1 print, multiple parameters must have ',' between them."}, 1},
        StatementCase{"print 1 2", {"!1 print, multiple parameters must have ',' between them."}, 1},
        StatementCase{"print\nx = 1", {"!1 Syntax error. Expecting number or string: EOL"}, 1},
        StatementCase{"print 'x', \n", {"!1 Syntax error. Expecting number or string: EOL"}, 1},
        StatementCase{"print msgx", {"0"}, -1},
        StatementCase{"print 'a'\nprint 'b'", {"a", "b"}, -1},
        StatementCase{"trace 'v=', 7 * 6", {"v=42"}, -1},
        StatementCase{"trace msg", {"0"}, -1}));

INSTANTIATE_TEST_SUITE_P(
    If, StatementTable,
    ::testing::Values(
        StatementCase{"if 1 then\nprint 'y'\nendif\nprint 'z'", {"y", "z"}, -1},
        StatementCase{"if 0 then\nprint 'y'\nendif\nprint 'z'", {"z"}, -1},
        StatementCase{"if 0 then\nprint 'y'\nelse\nprint 'n'\nendif", {"n"}, -1},
        StatementCase{"if 1 then\nprint 'y'\nelse\nprint 'n'\nendif\nprint 'z'", {"y", "z"}, -1},
        StatementCase{"if 0 then\nif 1 then\nprint 'a'\nelse\nprint 'b'\nendif\nprint 'c'\n"
                      "else\nprint 'd'\nendif",
                      {"d"}, -1},
        StatementCase{"if 1 then\nif 0 then\nprint 'a'\nelse\nprint 'b'\nendif\nelse\n"
                      "if 1 then\nprint 'c'\nendif\nprint 'd'\nendif\nprint 'e'",
                      {"b", "e"}, -1},
        StatementCase{"if 1.5 then\nprint 'x'\nendif\nif 'x' then\nprint 'y'\nendif\nprint 'z'",
                      {"z"}, -1},
        StatementCase{"if 2 > 1 & 1 then print 'x'\nendif", {"x"}, -1},
        StatementCase{"if 0 then\nprint 'endif'\n{ endif }\n// endif\nendif\nprint 'ok'", {"ok"}, -1},
        StatementCase{"if 1 == 1 then goto 10 endif\nprint 'no'\n10 print 'yes'", {"yes"}, -1},
        StatementCase{"if a = 1 then", {"!1 Syntax error. Use '==' as is equal opernad, not '='"}, 1},
        StatementCase{"if 1\nprint 2", {"!1 IF: Missing then"}, 1},
        StatementCase{"if 0 then\nprint 1", {"!2 IF: missing ENDIF"}, 2},
        StatementCase{"if 1 then\nprint 1\nelse\nprint 2", {"1", "!4 IF: missing matching ENDIF"}, 4},
        StatementCase{"a = 1\nif a == 1 then b = 2 endif", {"!2 Too many parameters"}, 2},
        StatementCase{"if 1 then\nendif endif else", {"!2 IF: missing matching ENDIF"}, 2}));

INSTANTIATE_TEST_SUITE_P(
    For, StatementTable,
    ::testing::Values(
        StatementCase{"for i = 1 to 3\nprint i\nnext\nprint 'after ', i", {"1", "2", "3", "after 4"}, -1},
        StatementCase{"for i = 3 to 1\nprint i\nnext\nprint 'after ', i", {"after 3"}, -1},
        StatementCase{"for i = 1 to 1\nprint i\nnext", {"1"}, -1},
        StatementCase{"for i = 1 to 3 print i\nnext i", {"1", "2", "3"}, -1},
        StatementCase{"for i = 1 to 2\nfor j = 1 to 2\nprint i, j\nnext j\nnext i",
                      {"11", "12", "21", "22"}, -1},
        StatementCase{"for i = 2 to 1\nfor j = 1 to 2\nprint j\nnext j\nprint 'in'\nnext i\n"
                      "print 'out'",
                      {"out"}, -1},
        // NEXT takes the rest of its physical line with it, in a skip and at the loop's end.
        StatementCase{"for i = 2 to 1\nnext print 'skipped'\nprint 'after'", {"after"}, -1},
        StatementCase{"for i = 1 to 2\nprint i\nnext i print 'x'\nprint 'done'", {"1", "2", "done"}, -1},
        StatementCase{"for i = 1 to 2.5\nprint i",
                      {"!1 FOR-NEXT Syntax error, expecting integer value after TO: print"}, 1},
        StatementCase{"for i = 1.5 to 3", {"!1 FOR-NEXT Syntax error, expecting integer value: to"}, 1},
        StatementCase{"for 5 = 1 to 2", {"!1 FOR-NEXT Syntax error. Expecting Variable: 5.000000"}, 1},
        StatementCase{"for a[1] = 1 to 2", {"!1 FOR-NEXT Syntax error, expecting '='"}, 1},
        StatementCase{"for i = 1 3", {"!1 FOR-NEXT Syntax error, expecting TO: 3.000000"}, 1},
        StatementCase{"for i = 3 to 1\nprint i", {"!2 FOR-NEXT Syntax error, No matching NEXT"}, 2},
        StatementCase{"next", {"!1 Too many NEXT"}, 1},
        StatementCase{"for i = 1 to 2\nnext\nnext", {"!3 Too many NEXT"}, 3},
        StatementCase{NestedLoops(500), {"deep"}, -1},
        StatementCase{NestedLoops(501), {"!501 Maximum 500 nested loops reached"}, 501}));

INSTANTIATE_TEST_SUITE_P(
    Jumps, StatementTable,
    ::testing::Values(
        StatementCase{"goto 10\nprint 'no'\n10 print 'yes'", {"yes"}, -1},
        // A jump restores the label's line, whatever the line ends are.
        StatementCase{"goto 20\r\n10 print 'a'\r\n20 print 'b'\r\nx = 1 / 0", {"b", "!4 Divizion by zero"}, 4},
        StatementCase{"goto 20\r10 print 'a'\r20 print 'b'\rx = 1 / 0", {"b", "!4 Divizion by zero"}, 4},
        StatementCase{"goto 20\n10 print 'a'\n\r\n20 x = 1 / 0", {"!4 Divizion by zero"}, 4},
        StatementCase{"goto 30\n{\n}\n30 x = 1 / 0", {"!4 Divizion by zero"}, 4},
        StatementCase{"gosub 9\r\nx = 1 / 0\r\nend\r\n9 return", {"!2 Divizion by zero"}, 2},
        StatementCase{"for i = 1 to 2\r\n\r\nx = 1 / i\r\nnext\r\ny = 1 / 0", {"!5 Divizion by zero"}, 5},
        StatementCase{"goto 100\n100 print 'first'\n0100 print 'second'", {"first", "second"}, -1},
        StatementCase{"n = 0\n10 n = n + 1\nif n < 3 then goto 10 endif\nprint n", {"3"}, -1},
        StatementCase{"goto x", {"!1 GOTO needs a numerical label"}, 1},
        StatementCase{"goto 20", {"!1 GOTO the label is not found: 20.000000"}, 1},
        StatementCase{"print 1, 10\ngoto 10", {"110", "!2 GOTO the label is not found: 10.000000"}, 2},
        StatementCase{"x = 1\n\n\n  7 goto 8\n8 print 'line ', x\ny = 1 / 0",
                      {"line 1", "!6 Divizion by zero"}, 6},
        StatementCase{"gosub 100\nprint 'back'\nend\n100 print 'sub'\nreturn", {"sub", "back"}, -1},
        StatementCase{"gosub 100 print 'same line'\nend\n100 return", {"same line"}, -1},
        StatementCase{"gosub x", {"!1 GOSUB needs integer number as label"}, 1},
        StatementCase{"gosub 5", {"!1 GOSUB can't find the label: 5.000000"}, 1},
        StatementCase{"return",
                      {"!1 Return without calling GOSUB. Did you forgot to put END in the main program?"},
                      1},
        StatementCase{Recursion(500), {"done 500"}, -1},
        StatementCase{Recursion(501), {"!6 Maximum 500 recursive levels reached in GOSUB"}, 6},
        StatementCase{"print 1\nend\nprint 2", {"1"}, -1},
        StatementCase{"if 1 then end endif\nprint 2", {}, -1}));

INSTANTIATE_TEST_SUITE_P(
    Unexpected, StatementTable,
    ::testing::Values(StatementCase{"then", {"!1 Unexpected command then"}, 1},
                      StatementCase{"'abc'", {"!1 Unexpected command abc"}, 1},
                      StatementCase{"2.5", {"!1 Unexpected command 2.500000"}, 1},
                      StatementCase{"x = 1\n(", {"!2 Unexpected command '('"}, 2},
                      StatementCase{"input x", {"!1 Unexpected command input"}, 1},
                      StatementCase{"10\n20\n30 print 'labels do nothing'", {"labels do nothing"}, -1}));

INSTANTIATE_TEST_SUITE_P(
    LineNumbers, StatementTable,
    ::testing::Values(
        StatementCase{"a = 1\r\nb = 2\r\nc = 1 / 0", {"!3 Divizion by zero"}, 3},
        StatementCase{"a = 1\nb = 2\nc = 1 / 0", {"!3 Divizion by zero"}, 3},
        StatementCase{"a = 1\rb = 2\rc = 1 / 0", {"!3 Divizion by zero"}, 3},
        StatementCase{"a = 1\r\nb = 2\rc = 3\nd = 1 / 0", {"!4 Divizion by zero"}, 4},
        StatementCase{"a = 1 / 0\r\nb = 2", {"!1 Divizion by zero"}, 1},
        StatementCase{"{\r\n\r\n}\nx = 1 / 0", {"!4 Divizion by zero"}, 4},
        StatementCase{"/*\r\r*/\nx = 1 / 0", {"!2 Divizion by zero"}, 2},
        StatementCase{"x = 'open\ny = 1 / 0", {"!2 Divizion by zero"}, 2},
        // A string goes on past an escaped line break, and that line still counts.
        StatementCase{"print 'a\\\r\nb'\r\ny = 1 / 0", {"a\nb", "!3 Divizion by zero"}, 3},
        StatementCase{"goto 10\nx = 'a\\\n10 b'\n10 print x\ny = 1 / 0",
                      {"0", "!5 Divizion by zero"}, 5},
        StatementCase{"if 1\r\n\r\nthen\r\nx = 1 / 0\r\nendif", {"!4 Divizion by zero"}, 4},
        StatementCase{"if 0 then\r\n\r\n\r\nelse x = 1 / 0\r\nendif", {"!4 Divizion by zero"}, 4}));

TEST(Statements, VariablesPersistAcrossRunsUntilReset) {
    CScriptHost host;
    host.Run("x = 1");
    EXPECT_EQ(host.Run("x = x + 1\nprint x"), std::vector<std::string>{"2"});
    host.m_basic.Reset();
    EXPECT_EQ(host.Run("print x"), std::vector<std::string>{"0"});
}

TEST(Statements, VariablesAssignedBeforeAnErrorKeepTheirValues) {
    CScriptHost host;
    host.Run("a = 1\nb = 1 / 0\nc = 3");
    EXPECT_EQ(host.m_basic.ErrorLine(), 2);
    EXPECT_NE(host.m_basic.FindVariable("a"), nullptr);
    EXPECT_EQ(host.m_basic.FindVariable("b"), nullptr);
    EXPECT_EQ(host.m_basic.FindVariable("c"), nullptr);
    // ErrorLine stays until the host clears it: a clean run does not.
    host.m_basic.Run("c = 3");
    EXPECT_EQ(host.m_basic.ErrorLine(), 2);
}

TEST(Statements, LoopEntriesLeftByARunAreTakenUpByTheNext) {
    CScriptHost host;
    EXPECT_EQ(host.Run("for i = 1 to 3\nprint i"), std::vector<std::string>{"1"});
    // The entry's offset belongs to the old text; here it lies beyond the end.
    EXPECT_EQ(host.Run("next"), std::vector<std::string>{});
    EXPECT_EQ(host.m_basic.FindVariable("i")->m_nInteger, 2);
    host.Run("next");
    host.Run("next");
    EXPECT_EQ(host.m_basic.FindVariable("i")->m_nInteger, 4);
    EXPECT_EQ(host.m_basic.ErrorLine(), -1);
    EXPECT_EQ(host.Run("next"), std::vector<std::string>{"\x03" "00,04>Error on line:1 Too many NEXT"});
    host.m_basic.Reset();
    EXPECT_EQ(host.m_basic.ErrorLine(), -1);
}

TEST(Statements, ReturnEntriesLeftByARunAreTakenUpByTheNext) {
    CScriptHost host;
    EXPECT_EQ(host.Run("gosub 10\nend\n10 end"), std::vector<std::string>{});
    // The entry's offset lies beyond the end of this text: the run ends there, without error.
    EXPECT_EQ(host.Run("return"), std::vector<std::string>{});
    EXPECT_EQ(host.m_basic.ErrorLine(), -1);
    EXPECT_EQ(host.Run("return"),
              std::vector<std::string>{"\x03" "00,04>Error on line:1 Return without calling "
                                       "GOSUB. Did you forgot to put END in the main program?"});
    // Reset empties the stack.
    host.Run("gosub 10\nend\n10 end");
    host.m_basic.Reset();
    host.Run("return");
    EXPECT_EQ(host.m_basic.ErrorLine(), 1);
}

TEST(Statements, LabelsComeFromTheScriptBeingRun) {
    CScriptHost host;
    host.Run("end\n10 print 'old'");
    EXPECT_EQ(host.Run("goto 10"),
              std::vector<std::string>{"\x03" "00,04>Error on line:1 GOTO the label is not found: "
                                       "10.000000"});
}

TEST(Statements, TheLoopVariableKeepsItsKind) {
    CScriptHost host;
    EXPECT_EQ(host.Run("for i = 0 to 0\ni = 'text'\nnext\nprint i"),
              (std::vector<std::string>{"text"}));
    EXPECT_EQ(host.m_basic.FindVariable("i")->m_nInteger, 1);
    EXPECT_TRUE(host.m_basic.FindVariable("i")->IsString());
}

}  // namespace
}  // namespace quillet
