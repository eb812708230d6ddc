// The interpreter's host interface: variables, host functions, prompts, the pump and Stop.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ScriptTestRun.h"
#include "platform/CScriptedPrompt.h"
#include "platform/IMessagePump.h"
#include "script/IStopPoller.h"

namespace quillet {
namespace {

using testing::CScriptHost;

TEST(BasicHost, VariablesSetAndReadByTheHost) {
    CScriptHost host;
    host.m_basic.SetVariableInt("FileNumber", 7);
    host.m_basic.SetVariableString("FileName", "photo");
    auto aLines = host.Run("FileName = FileName + '_' + Format(FileNumber, 3)\nn = 5");
    EXPECT_TRUE(aLines.empty());
    EXPECT_EQ(host.m_basic.GetVariableString("FileName"), "photo_007");
    EXPECT_EQ(host.m_basic.GetVariableString("n"), "");  // numbers are not converted
    EXPECT_EQ(host.m_basic.GetVariableString("missing"), "");
    EXPECT_EQ(host.m_basic.FindVariable("missing"), nullptr);
    // SetVariableInt leaves an empty string part, even over a text.
    host.m_basic.SetVariableInt("FileName", 3);
    EXPECT_EQ(host.m_basic.GetVariableString("FileName"), "");
    EXPECT_EQ(testing::Describe(*host.m_basic.FindVariable("FileName")), "I:3");
}

TEST(BasicHost, AHostVariableFindsItsVariableAgainAfterReset) {
    CScriptHost host;
    CBasic& basic = host.m_basic;
    CBasic::CHostVariable name("FileName");
    EXPECT_EQ(basic.VariableString(name), "");
    basic.SetVariableString(name, "photo");
    EXPECT_TRUE(host.Run("FileName = FileName + '_1'").empty());
    EXPECT_EQ(basic.VariableString(name), "photo_1");
    // A text taken from the variable itself.
    basic.SetVariableString(name, std::string_view(basic.VariableString(name)).substr(2));
    EXPECT_EQ(basic.GetVariableString("FileName"), "oto_1");
    // As by its name, a number over a text leaves an empty text.
    basic.SetVariableInt(name, 3);
    EXPECT_EQ(testing::Describe(*basic.FindVariable("FileName")), "I:3");
    EXPECT_EQ(basic.VariableString(name), "");

    // Reset drops the places: another variable takes the one FileName had.
    basic.Reset();
    EXPECT_TRUE(host.Run("other = 'kept'").empty());
    EXPECT_EQ(basic.VariableString(name), "");
    basic.SetVariableString(name, "new");
    EXPECT_TRUE(host.Run("FileName = FileName + '!'").empty());
    EXPECT_EQ(basic.VariableString(name), "new!");
    EXPECT_EQ(basic.GetVariableString("other"), "kept");
    EXPECT_EQ(basic.VariableNames(), (std::vector<std::string>{"FileName", "other"}));
}

TEST(BasicHost, HostFunctionsInExpressionsAndAsStatements) {
    CScriptHost host;
    std::vector<std::string> aCalls;
    ASSERT_TRUE(host.m_basic.RegisterFunction(
        "TestFunction", 3,
        [&](const std::string& strName, ScriptValue& result, std::span<const ScriptValue> a) {
            ASSERT_EQ(a.size(), 3u);
            aCalls.push_back(strName + ":" + testing::Describe(a[0]) + "," +
                             testing::Describe(a[1]) + "," + testing::Describe(a[2]));
            EXPECT_EQ(testing::Describe(result), "I:0");
            result.SetString("r");
        }));
    ASSERT_TRUE(host.m_basic.RegisterFunction(
        "Now", 0, [](const std::string&, ScriptValue& result, std::span<const ScriptValue> a) {
            EXPECT_TRUE(a.empty());
            result.SetInteger(42);
        }));
    EXPECT_FALSE(host.m_basic.RegisterFunction("Five", 5, nullptr));
    EXPECT_FALSE(host.m_basic.RegisterFunction("Minus", -1, nullptr));

    auto aLines = host.Run("x = TestFunction(1, 2.5, 'a') + 'b'\nTestFunction(x, 0, 0)\n"
                           "print Now(), x");
    EXPECT_EQ(aLines, std::vector<std::string>{"42rb"});
    EXPECT_EQ(aCalls, (std::vector<std::string>{"TestFunction:I:1,F:2.500000,S:a",
                                                "TestFunction:S:rb,I:0,I:0"}));
    EXPECT_EQ(CScriptHost::Error(host.Run("x = TestFunction(1, 2)")),
              "error: Expecting ',' This function needs 3 parameters");
    EXPECT_EQ(CScriptHost::Error(host.Run("x = Now")),
              "error: Expecting '(' after function call: EOF");
    // A built-in name wins over a host function of the same name.
    host.m_basic.RegisterFunction("Len", 1, [](const std::string&, ScriptValue& r,
                                               std::span<const ScriptValue>) { r.SetInteger(-9); });
    EXPECT_EQ(host.Run("print Len('abc')"), std::vector<std::string>{"3"});
    // Reset keeps registered functions.
    host.m_basic.Reset();
    EXPECT_EQ(host.Run("print Now()"), std::vector<std::string>{"42"});
}

TEST(BasicHost, OnlyTheFirstTwoLineFeedsOfAnErrorBecomeBlanks) {
    CScriptHost host;
    host.m_basic.RegisterFunction("Fail", 0, [](const std::string&, ScriptValue&,
                                                std::span<const ScriptValue>) {
        throw std::runtime_error("one\ntwo\nthree");
    });
    EXPECT_EQ(host.Run("x = 1\nx = Fail()"),
              std::vector<std::string>{"\x03" "00,04>Error on line:2 one two\nthree"});
}

class PromptHost : public ::testing::Test {
protected:
    PromptHost() { m_basic.SetUserPrompt(&m_prompt); }
    CBasic m_basic;
    CScriptedPrompt m_prompt;
};

TEST_F(PromptHost, WithoutOutputSinkPrintAndErrorsAsk) {
    m_basic.Run("print 'a', 1\nx = 1 / 0");
    EXPECT_EQ(m_prompt.Texts(), (std::vector<std::string>{"a1\n\nContinue Script?",
                                                          "Error on line:2\nDivizion by zero"}));
    ASSERT_EQ(m_prompt.Messages().size(), 2u);
    EXPECT_EQ(m_prompt.Messages()[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(m_prompt.Messages()[1].buttons, PromptButtons::Ok);
    EXPECT_EQ(m_prompt.Messages()[1].strCaption, "Quillet");
    EXPECT_EQ(m_basic.ErrorLine(), 2);
}

TEST_F(PromptHost, CancelInAPrintBoxTerminatesTheScript) {
    m_prompt.QueueAnswer(PromptAnswer::Cancel);
    m_basic.Run("print 'first'\nprint 'second'");
    EXPECT_EQ(m_prompt.Texts(), (std::vector<std::string>{
                                    "first\n\nContinue Script?",
                                    "Error on line:1\nScript has been terminated"}));
    EXPECT_TRUE(m_basic.CancelRequested());
    // The next run starts afresh.
    m_prompt.ClearRecord();
    m_basic.Run("print 'again'");
    EXPECT_FALSE(m_basic.CancelRequested());
    EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{"again\n\nContinue Script?"});
}

TEST_F(PromptHost, TraceWithoutOutputSinkEvaluatesNothing) {
    m_basic.Run("trace 1 / 0, 'x'\nprint 'after'");
    EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{"after\n\nContinue Script?"});
    EXPECT_EQ(m_basic.ErrorLine(), -1);
}

TEST_F(PromptHost, PrintMsgAsksEvenWithAnOutputSink) {
    testing::CRecordingSink sink;
    m_basic.SetOutputSink(&sink);
    m_basic.Run("print msg 'x', 1\nprint 'y'");
    EXPECT_EQ(m_prompt.Texts(), std::vector<std::string>{"x1\n\nContinue Script?"});
    EXPECT_EQ(sink.m_aLines, std::vector<std::string>{"y"});
}

TEST(BasicHost, WithNoPromptAndNoSinkNothingIsShownAndNothingBreaks) {
    CBasic basic;
    basic.Run("print 'x'\ny = 1 / 0");
    EXPECT_EQ(basic.ErrorLine(), 2);
}

class CCountingPoller : public IStopPoller {
public:
    explicit CCountingPoller(int nStopAt) : m_nStopAt(nStopAt) {}
    bool IsStopRequested() override { return ++m_nCalls >= m_nStopAt; }
    int m_nCalls = 0;
    int m_nStopAt;
};

class CCountingPump : public IMessagePump {
public:
    void Pump() override {
        ++m_nCalls;
        if (m_fnDuring) m_fnDuring();
    }
    int m_nCalls = 0;
    std::function<void()> m_fnDuring;
};

TEST(BasicHost, StopThroughThePollerEndsAnEndlessLoop) {
    CScriptHost host;
    CCountingPoller poller(3);
    CCountingPump pump;
    host.m_basic.SetStopPoller(&poller);
    host.m_basic.SetMessagePump(&pump);
    auto aLines = host.Run("n = 0\n10 n = n + 1\ngoto 10");
    EXPECT_EQ(aLines, std::vector<std::string>{"\x03" "00,04>Error on line:2 Script has been "
                                               "terminated"});
    EXPECT_EQ(poller.m_nCalls, 3);
    EXPECT_EQ(pump.m_nCalls, 3);
    // Every 1001 statements: three polls after 3003 statements, a third of them "n = n + 1".
    const ScriptValue* pN = host.m_basic.FindVariable("n");
    ASSERT_NE(pN, nullptr);
    EXPECT_EQ(pN->m_nInteger, 1001);
    EXPECT_TRUE(host.m_basic.CancelRequested());
    // The interpreter is usable afterwards.
    poller.m_nStopAt = 1000000;
    EXPECT_EQ(host.Run("print n"), std::vector<std::string>{"1001"});
}

TEST(BasicHost, ALongPowerAsksThePollerToo) {
    // Two billion float factors take seconds; the statement itself asks whether to stop.
    CScriptHost host;
    CCountingPoller poller(2);
    host.m_basic.SetStopPoller(&poller);
    auto aLines = host.Run("x = 1\nx = 1.0000001 ^ 2000000000");
    EXPECT_EQ(aLines, std::vector<std::string>{"\x03" "00,04>Error on line:2 Script has been "
                                               "terminated"});
    EXPECT_EQ(poller.m_nCalls, 2);
    EXPECT_TRUE(host.m_basic.CancelRequested());
    EXPECT_EQ(testing::Describe(*host.m_basic.FindVariable("x")), "I:1");
}

TEST(BasicHost, ShortScriptsNeverPump) {
    CScriptHost host;
    CCountingPoller poller(1);
    CCountingPump pump;
    host.m_basic.SetStopPoller(&poller);
    host.m_basic.SetMessagePump(&pump);
    std::string strScript;
    for (int i = 0; i < 1000; ++i) strScript += "x = 1\n";
    EXPECT_TRUE(host.Run(strScript).empty());
    EXPECT_EQ(poller.m_nCalls, 0);
    EXPECT_EQ(pump.m_nCalls, 0);
    host.Run(strScript + "x = 2");
    EXPECT_EQ(poller.m_nCalls, 1);
}

TEST(BasicHost, ARunStartedFromThePumpDoesNothing) {
    CScriptHost host;
    CCountingPump pump;
    pump.m_fnDuring = [&] { host.m_basic.Run("inner = 1\nprint 'inner'"); };
    host.m_basic.SetMessagePump(&pump);
    auto aLines = host.Run("for i = 1 to 1500\nx = i\nnext\nprint x");
    EXPECT_EQ(aLines, std::vector<std::string>{"1500"});
    EXPECT_GE(pump.m_nCalls, 1);
    EXPECT_EQ(host.m_basic.FindVariable("inner"), nullptr);
}

TEST(BasicHost, AnExceptionFromThePumpLeavesTheInterpreterUsable) {
    CScriptHost host;
    CCountingPump pump;
    pump.m_fnDuring = [] { throw std::runtime_error("window gone"); };
    host.m_basic.SetMessagePump(&pump);
    std::vector<std::string> aLines;
    EXPECT_NO_THROW(aLines = host.Run("print 'a'\n10 x = 1\ngoto 10"));
    ASSERT_FALSE(aLines.empty());
    EXPECT_EQ(aLines.back(), "\x03" "00,04>Error on line:2 window gone");
    EXPECT_EQ(host.m_basic.ErrorLine(), 2);
    host.m_basic.SetMessagePump(nullptr);
    // Line breaks count again: the run that was cut off left no state behind.
    EXPECT_EQ(host.Run("print 1\nprint 2"), (std::vector<std::string>{"1", "2"}));
}

TEST(BasicHost, ResetDuringARunKeepsItSafe) {
    CScriptHost host;
    CCountingPump pump;
    pump.m_fnDuring = [&] { host.m_basic.Reset(); };
    host.m_basic.SetMessagePump(&pump);
    auto aLines = host.Run("for i = 1 to 2000\nx = i\nnext\nprint 'end'");
    ASSERT_FALSE(aLines.empty());
    EXPECT_EQ(aLines.back(), "\x03" "00,04>Error on line:3 Too many NEXT");
}

}  // namespace
}  // namespace quillet
