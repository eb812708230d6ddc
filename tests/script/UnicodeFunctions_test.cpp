// The scripts' Unicode functions, through the interpreter, and the runner that offers them.
#include <gtest/gtest.h>

#include "ScriptTestRun.h"
#include "script/CScriptRunner.h"
#include "script/UnicodeFunctions.h"

namespace quillet {
namespace {

using testing::CScriptHost;

TEST(UnicodeFunctions, CleanNamesAsTheNameEditorsCommandsDo) {
    CScriptHost host;
    RegisterUnicodeFunctions(host.m_basic);
    struct Case {
        const char* expression;
        const char* expected;
    };
    const Case cases[] = {
        {"NFC('cafe\xCC\x81')", "S:caf\xC3\xA9"},
        {"NFD('caf\xC3\xA9')", "S:cafe\xCC\x81"},
        {"Len(NFD('caf\xC3\xA9'))", "I:6"},
        {"RemoveAccents('Vi\xE1\xBB\x87t Nam')", "S:Viet Nam"},
        {"ToAscii('Stra\xC3\x9F" "e \xD0\x9C\xD0\xB8\xD1\x80')", "S:Strasse Mir"},
        {"SafeName('a:b?.txt.')", "S:a_b_.txt"},
        {"SafeName('aux.log')", "S:aux_.log"},
        {"NFC('bad\xFF')", "S:bad\xFF"},
        {"NFC(5)", "error: (NFC) The argument must be a string"},
        {"SafeName(1.5)", "error: (SafeName) The argument must be a string"},
    };
    for (const Case& c : cases) EXPECT_EQ(host.Eval(c.expression), c.expected) << c.expression;
}

TEST(UnicodeFunctions, SafeNameLeavesTheEmptyPartsOfANameEmpty) {
    // A name without an extension, or one that starts with its only dot, has an empty part;
    // an empty text holds nothing unsafe, so it must not come back as "_".
    CBasic basic;
    testing::CRecordingSink sink;
    CScriptRunner runner(basic, sink);
    basic.Reset();
    CScriptRunner::Result result =
        runner.RunOverNames("README\r\n.profile\r\na:b.\r\nc?.t|t\r\n",
                            "FileName = SafeName(FileName)\r\nFileExt = SafeName(FileExt)",
                            CScriptRunner::Finish::RunScript);
    EXPECT_TRUE(result.bSucceeded);
    EXPECT_EQ(result.strText, "README\r\n.profile\r\na_b.\r\nc_.t_t");
}

TEST(UnicodeFunctions, EveryRunnerOffersThem) {
    CBasic basic;
    testing::CRecordingSink sink;
    CScriptRunner runner(basic, sink);
    basic.Reset();
    CScriptRunner::Result result = runner.RunOverNames(
        "caf\xC3\xA9.txt\r\n", "FileName = ToAscii(FileName)", CScriptRunner::Finish::RunScript);
    EXPECT_TRUE(result.bSucceeded);
    EXPECT_EQ(result.strText, "cafe.txt");
    EXPECT_EQ(UnicodeFunctionNames(),
              (std::vector<std::string>{"NFC", "NFD", "RemoveAccents", "ToAscii", "SafeName"}));
}

}  // namespace
}  // namespace quillet
