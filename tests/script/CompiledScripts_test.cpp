// A script is compiled at its first run and kept: what a host can change between runs, or
// during one, still gives what a run straight from the text gives.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "ScriptTestRun.h"

namespace quillet {
namespace {

using testing::CScriptHost;
using Lines = std::vector<std::string>;

TEST(CompiledScripts, EachTextKeepsItsOwnStatementsAndLabels) {
    CScriptHost host;
    const std::string strA = "goto 10\nprint 'skipped'\n10 print 'A ', FileNumber";
    const std::string strB = "10 print 'B'\ngoto 20\n20 x = 1 / 0";
    for (int i = 1; i <= 2; ++i) {
        host.m_basic.SetVariableInt("FileNumber", i);
        EXPECT_EQ(host.Run(strA), Lines{"A " + std::to_string(i)});
        EXPECT_EQ(host.Run(strB), (Lines{"B", testing::ERROR_PREFIX + "3 Divizion by zero"}));
    }
    // More texts than are kept at once: the first one is compiled again and still right.
    for (int i = 0; i < 40; ++i) host.Run("print " + std::to_string(i));
    EXPECT_EQ(host.Run(strA), Lines{"A 2"});
}

TEST(CompiledScripts, AFunctionRegisteredLaterTurnsAVariableIntoACall) {
    CScriptHost host;
    const std::string strScript = "x = Seven\nprint x";
    EXPECT_EQ(host.Run(strScript), Lines{"0"});
    host.m_basic.RegisterFunction(
        "Seven", 0, [](const std::string&, ScriptValue& result, std::span<const ScriptValue>) {
            result.SetInteger(7);
        });
    EXPECT_EQ(host.Run(strScript),
              Lines{testing::ERROR_PREFIX + "1 Expecting '(' after function call: EOL"});
    EXPECT_EQ(host.Run("x = Seven()\nprint x"), Lines{"7"});
}

TEST(CompiledScripts, AFunctionRegisteredDuringARunCountsFromTheNextStatement) {
    CScriptHost host;
    CBasic& basic = host.m_basic;
    bool bLearn = false;
    basic.RegisterFunction("Learn", 0,
                           [&basic, &bLearn](const std::string&, ScriptValue&,
                                             std::span<const ScriptValue>) {
                               if (!bLearn) return;
                               basic.RegisterFunction(
                                   "Seven", 0,
                                   [](const std::string&, ScriptValue& result,
                                      std::span<const ScriptValue>) { result.SetInteger(7); });
                           });
    const std::string strScript = "Learn()\ny = Seven\nprint y";
    EXPECT_EQ(host.Run(strScript), Lines{"0"});
    // Compiled before, with "Seven" a variable; from the statement after the call on it is a
    // function, as it is for a run straight from the text.
    bLearn = true;
    EXPECT_EQ(host.Run(strScript),
              Lines{testing::ERROR_PREFIX + "2 Expecting '(' after function call: EOL"});
}

TEST(CompiledScripts, AFunctionRegisteredInsideAStatementLeavesTheRestOfThatStatementAsItWas) {
    CScriptHost host;
    CBasic& basic = host.m_basic;
    basic.RegisterFunction("Learn", 0,
                           [&basic](const std::string&, ScriptValue& result,
                                    std::span<const ScriptValue>) {
                               result.SetInteger(1);
                               basic.RegisterFunction(
                                   "Seven", 0,
                                   [](const std::string&, ScriptValue& r,
                                      std::span<const ScriptValue>) { r.SetInteger(7); });
                           });
    // In the first statement "Seven" is still the variable it was when the statement began.
    EXPECT_EQ(host.Run("x = Learn() + Seven\ny = Seven()\nprint x, ' ', y"), Lines{"1 7"});
}

TEST(CompiledScripts, AResetFromAHostFunctionEmptiesTheVariablesOfTheRunningScript) {
    CScriptHost host;
    CBasic& basic = host.m_basic;
    basic.RegisterFunction("Forget", 0,
                           [&basic](const std::string&, ScriptValue&,
                                    std::span<const ScriptValue>) { basic.Reset(); });
    const std::string strScript = "a = 'kept'\nb = Len(a) + Forget()\nprint a, '|', b\nc = 1";
    // "a" is read again after the Reset, and so made anew.
    EXPECT_EQ(host.Run(strScript), Lines{"0|4"});
    EXPECT_EQ(basic.VariableNames(), (Lines{"a", "b", "c"}));
    EXPECT_EQ(testing::Describe(*basic.FindVariable("a")), "I:0");
    // The same text again, compiled before the Reset: its variables are found as before.
    basic.Reset();
    EXPECT_EQ(host.Run(strScript), Lines{"0|4"});
    EXPECT_EQ(testing::Describe(*basic.FindVariable("c")), "I:1");
}

TEST(CompiledScripts, ALoopLeftByOneTextResumesAtItsOffsetInTheNext) {
    CScriptHost host;
    // The body starts at offset 15; in the next text that offset is inside the first line.
    EXPECT_EQ(host.Run("for i = 1 to 3 print 'first'"), Lines{"first"});
    EXPECT_EQ(host.Run("next\nprint 'no'\nprint 'second ', i\nend"), (Lines{"second 2"}));
}

}  // namespace
}  // namespace quillet
