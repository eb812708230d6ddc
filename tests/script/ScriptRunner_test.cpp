// The runner's loop: names in, new names out, progress lines, errors, Stop and Terminate.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CScriptedPrompt.h"
#include "platform/IMessagePump.h"
#include "script/CBasic.h"
#include "script/CScriptRunner.h"
#include "script/IOutputSink.h"

namespace quillet {
namespace {

struct RecordingSink : IOutputSink {
    std::vector<std::string> aLines;
    int nClears = 0;
    void AddLine(const std::string& line) override { aLines.push_back(line); }
    void Clear() override {
        aLines.clear();
        ++nClears;
    }
    bool Contains(const std::string& text) const {
        for (const std::string& l : aLines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

class ScriptRunnerTest : public ::testing::Test {
protected:
    ScriptRunnerTest() : runner(basic, sink) {
        basic.Reset();
        basic.SetUserPrompt(&prompt);
        CScriptRunner::RegisterTestFunction(basic);
        runner.SetUserPrompt(&prompt);
    }
    CScriptRunner::Result Run(const std::string& names, const std::string& script,
                              CScriptRunner::Finish finish = CScriptRunner::Finish::TestRun) {
        return runner.RunOverNames(names, script, finish);
    }

    CBasic basic;
    RecordingSink sink;
    CScriptedPrompt prompt;
    CScriptRunner runner;
};

TEST(ScriptRunnerSplit, LinesSplitOnlyAtCrLf) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\rb\nc", {"a\rb\nc"}},
    };
    for (const Case& c : cases) EXPECT_EQ(CScriptRunner::SplitLines(c.text), c.lines) << c.text;
}

TEST(ScriptRunnerSplit, NameAndExtensionAtTheLastDot) {
    struct Case {
        std::string line, name, ext;
    } cases[] = {
        {"archive.tar.gz", "archive.tar", "gz"},
        {".profile", "", "profile"},
        {"file.", "file", ""},
        {"README", "README", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string_view name, ext;
        CScriptRunner::SplitName(c.line, name, ext);
        EXPECT_EQ(name, c.name) << c.line;
        EXPECT_EQ(ext, c.ext) << c.line;
    }
}

TEST_F(ScriptRunnerTest, ScriptThatChangesNothingGivesEveryNameBack) {
    auto result = Run("README\r\nfile.\r\narchive.tar.gz\r\n.profile\r\n\r\nphoto.jpg", "a = 1");
    EXPECT_TRUE(result.bSucceeded);
    EXPECT_EQ(result.strText, "README\r\nfile.\r\narchive.tar.gz\r\n.profile\r\n\r\nphoto.jpg\r\n");
    EXPECT_EQ(result.nProcessed, 6);
}

TEST_F(ScriptRunnerTest, LinesReadInPlaceRunAsTheLinesOfTheirText) {
    struct Case {
        std::vector<std::string> lines;
        const char* script;
        CScriptRunner::Finish finish;
    } cases[] = {
        {{"a.txt", "", "b.tar.gz", "file."}, "FileName = UCase(FileName) + Str(FileCount)",
         CScriptRunner::Finish::RunScript},
        {{"x", "y"}, "FileExt = FileExt + \"  \"", CScriptRunner::Finish::TestRun},
        {{"1", "2", "3"}, "if FileNumber == 2 then\r\nx = 1 / 0\r\nendif",
         CScriptRunner::Finish::RunScript},
        {{"1", "2", "3"}, "if FileNumber == 2 then\r\nn = Terminate\r\nendif",
         CScriptRunner::Finish::RunScript},
        {{}, "FileName = \"x\"", CScriptRunner::Finish::RunScript},
    };
    for (const Case& c : cases) {
        std::string text;
        for (size_t i = 0; i < c.lines.size(); ++i) text += (i ? "\r\n" : "") + c.lines[i];
        const CScriptRunner::Result fromText = Run(text, c.script, c.finish);
        const std::vector<std::string> textOutput = sink.aLines;
        const CScriptRunner::Result inPlace = runner.RunOverNames(
            c.lines.size(), [&](size_t i) { return std::string_view(c.lines[i]); }, c.script,
            c.finish);
        EXPECT_EQ(inPlace.strText, fromText.strText) << c.script;
        EXPECT_EQ(inPlace.bSucceeded, fromText.bSucceeded) << c.script;
        EXPECT_EQ(inPlace.nProcessed, fromText.nProcessed) << c.script;
        EXPECT_EQ(inPlace.bTerminated, fromText.bTerminated) << c.script;
        EXPECT_EQ(sink.aLines, textOutput) << c.script;
    }
}

TEST_F(ScriptRunnerTest, ProgressLinesWithTheirColourCodes) {
    Run("a.txt\r\nb", "x = 1");
    std::vector<std::string> expected = {
        "\x03" "04,00>Script Test START",
        "\x03" "05,00>FileCount=2",
        "\x03" "06,00>Processing File1: a.txt",
        "\x03" "06,00>Processing File2: b",
        "\x03" "04,00>Script Test END ",
    };
    EXPECT_EQ(sink.aLines, expected);
    EXPECT_EQ(sink.nClears, 1);
}

TEST_F(ScriptRunnerTest, ExtensionAddedOrClearedByTheScript) {
    auto result = Run("README\r\nnotes.txt", "if FileExt == \"\" then\r\nFileExt = \"md\"\r\nelse\r\n"
                                             "FileExt = \"\"\r\nendif");
    EXPECT_EQ(result.strText, "README.md\r\nnotes\r\n");
}

TEST_F(ScriptRunnerTest, NumberAndCountAndACounterAcrossFilesAndRuns) {
    const std::string script =
        "n = n + 1\r\nFileName = FileName + \"_\" + Str(FileNumber) + \"of\" + Str(FileCount)";
    auto first = Run("a.x\r\nb.x\r\nc.x", script);
    EXPECT_EQ(first.strText, "a_1of3.x\r\nb_2of3.x\r\nc_3of3.x\r\n");
    Run("d.x", script);
    EXPECT_EQ(basic.FindVariable("n")->m_nInteger, 4);
}

TEST_F(ScriptRunnerTest, NoInputLines) {
    auto result = Run("", "FileName = \"x\"", CScriptRunner::Finish::RunScript);
    EXPECT_TRUE(result.bSucceeded);
    EXPECT_EQ(result.strText, "");
    EXPECT_EQ(sink.aLines.size(), 3u);
    EXPECT_TRUE(sink.Contains("FileCount=0"));
}

TEST_F(ScriptRunnerTest, RunScriptTrimsTheEndAndTestRunKeepsIt) {
    const std::string script = "FileExt = FileExt + \"  \"";
    EXPECT_EQ(Run("a.b\r\nc.d", script).strText, "a.b  \r\nc.d  \r\n");
    EXPECT_EQ(Run("a.b\r\nc.d", script, CScriptRunner::Finish::RunScript).strText, "a.b  \r\nc.d");
}

TEST_F(ScriptRunnerTest, ErrorInTheThirdOfFiveFilesFailsTheWholeRun) {
    auto result = Run("1\r\n2\r\n3\r\n4\r\n5", "if FileNumber == 3 then\r\nx = 1 / 0\r\nendif",
                      CScriptRunner::Finish::RunScript);
    EXPECT_FALSE(result.bSucceeded);
    EXPECT_EQ(result.nProcessed, 5);
    int processing = 0;
    size_t errorAt = 0, fourthAt = 0;
    for (size_t i = 0; i < sink.aLines.size(); ++i) {
        if (sink.aLines[i].find("Processing File") != std::string::npos) ++processing;
        if (sink.aLines[i].find("Processing File4") != std::string::npos) fourthAt = i;
        if (sink.aLines[i].rfind("\x03" "00,04>Error on line:", 0) == 0) errorAt = i;
    }
    EXPECT_EQ(processing, 5);
    EXPECT_GT(errorAt, 0u);
    EXPECT_LT(errorAt, fourthAt);
    EXPECT_EQ(sink.aLines.back(), "\x03" "00,05 Errors in Script! - nothing was done");
    EXPECT_EQ(prompt.Beeps().size(), 1u);
}

TEST_F(ScriptRunnerTest, TestRunWithAnErrorNeitherReportsNorBeeps) {
    auto result = Run("a\r\nb", "x = 1 / 0");
    EXPECT_FALSE(result.bSucceeded);
    EXPECT_EQ(result.strText, "a\r\nb\r\n");
    EXPECT_EQ(sink.aLines.back(), "\x03" "04,00>Script Test END ");
    EXPECT_FALSE(sink.Contains("Errors in Script!"));
    EXPECT_TRUE(prompt.Beeps().empty());
}

TEST_F(ScriptRunnerTest, TerminateEndsTheLoopAfterTheCurrentFile) {
    auto result = Run("a\r\nb\r\nc", "FileName = UCase(FileName)\r\nif FileNumber == 2 then\r\n"
                                      "n = Terminate\r\nendif",
                      CScriptRunner::Finish::RunScript);
    EXPECT_TRUE(result.bSucceeded);
    EXPECT_TRUE(result.bTerminated);
    EXPECT_EQ(result.strText, "A\r\nB");
    EXPECT_TRUE(sink.Contains("\x03" "04,00>File loop Terminated "));
    EXPECT_EQ(sink.aLines.back(), "\x03" "04,00>Script Test END ");
}

TEST_F(ScriptRunnerTest, NumberLeftInFileNameGivesAnEmptyPart) {
    EXPECT_EQ(Run("photo.jpg", "FileName = 5").strText, ".jpg\r\n");
}

TEST_F(ScriptRunnerTest, TestFunctionIsCallable) {
    auto result = Run("a.b", "FileName = FileName + Str(TestFunction(1, \"x\", 2))");
    EXPECT_TRUE(result.bSucceeded);
    EXPECT_EQ(result.strText, "a0.b\r\n");
}

TEST_F(ScriptRunnerTest, TheRunnerOffersTheRegexFunctions) {
    auto result = Run("IMG_0042.jpg\r\nnotes.txt",
                      "FileName = RegexReplace(FileName, \"^IMG_(\\\\d+)\", \"Photo-$1\")");
    EXPECT_TRUE(result.bSucceeded);
    EXPECT_EQ(result.strText, "Photo-0042.jpg\r\nnotes.txt\r\n");
}

// A pump that presses Stop when it has been drained a given number of times.
struct StopAfterPump : IMessagePump {
    CScriptRunner* pRunner = nullptr;
    int nLeft = 0;
    void Pump() override {
        if (--nLeft == 0) pRunner->RequestStop();
    }
};

TEST_F(ScriptRunnerTest, StopBeforeAFileKeepsTheNamesDoneSoFar) {
    StopAfterPump pump;
    pump.pRunner = &runner;
    pump.nLeft = 3;  // drained before files 1, 2 and 3: Stop is seen before the third
    runner.SetMessagePump(&pump);
    auto result = Run("a\r\nb\r\nc\r\nd", "FileName = UCase(FileName)",
                      CScriptRunner::Finish::RunScript);
    EXPECT_TRUE(result.bStopped);
    EXPECT_TRUE(result.bSucceeded);
    EXPECT_EQ(result.strText, "A\r\nB");
    EXPECT_TRUE(sink.Contains("\x03" "04,00>BREAK "));
    EXPECT_EQ(sink.aLines.back(), "\x03" "04,00>Script Test END ");
    // The next run starts with the request cleared.
    pump.nLeft = 0;
    EXPECT_EQ(Run("a\r\nb", "FileName = UCase(FileName)").strText, "A\r\nB\r\n");
}

TEST_F(ScriptRunnerTest, StopInsideALongScriptIsAScriptError) {
    StopAfterPump pump;
    pump.pRunner = &runner;
    pump.nLeft = 2;  // the drain before file 1, then the first drain inside the script
    runner.SetMessagePump(&pump);
    auto result = Run("a\r\nb", "for i = 1 to 100000\r\nx = i\r\nnext i",
                      CScriptRunner::Finish::RunScript);
    EXPECT_FALSE(result.bSucceeded);
    EXPECT_TRUE(sink.Contains("Script has been terminated"));
    EXPECT_TRUE(sink.Contains("\x03" "04,00>BREAK "));
}

TEST_F(ScriptRunnerTest, ALineIsToldOnlyBeforeTheFirstHostCallOfItsRun) {
    std::vector<int> told;
    basic.RegisterFunction("Told", 0,
                           [&](const std::string&, ScriptValue& r, std::span<const ScriptValue>) {
                               r.SetInteger(told.empty() ? -1 : told.back());
                           });
    runner.SetBeforeEachLine([&](int nIndex) { told.push_back(nIndex); });
    // Files 2 and 4 call it twice, files 1 and 3 never.
    auto result = Run("a\r\nb\r\nc\r\nd",
                      "if FileNumber % 2 == 0 then\r\n"
                      "FileName = FileName + Str(Told()) + Str(Told())\r\nendif");
    EXPECT_EQ(result.strText, "a\r\nb11\r\nc\r\nd33\r\n");
    EXPECT_EQ(told, (std::vector<int>{1, 3}));

    // No host call, nothing told; after the batch a run outside the runner tells nothing.
    told.clear();
    EXPECT_EQ(Run("a\r\nb", "FileName = UCase(FileName)").strText, "A\r\nB\r\n");
    EXPECT_TRUE(told.empty());
    basic.Run("x = Told()");
    EXPECT_TRUE(told.empty());
    // A host function in a statement of its own counts too.
    EXPECT_EQ(Run("a\r\nb", "TestFunction(1, 2, 3)").nProcessed, 2);
    EXPECT_EQ(told, (std::vector<int>{0, 1}));
}

TEST_F(ScriptRunnerTest, ProgressIsToldBeforeTheFirstFileAndAfterEachFile) {
    std::vector<std::pair<int, int>> calls;
    runner.SetProgressCallback([&](int nDone, int nCount) { calls.emplace_back(nDone, nCount); });
    Run("a\r\nb\r\nc", "x = 1");
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));

    // Terminate in the second file: the files done stop there; no names: only the start.
    calls.clear();
    Run("a\r\nb\r\nc", "if FileNumber == 2 then\r\nn = Terminate\r\nendif");
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
    calls.clear();
    Run("", "x = 1", CScriptRunner::Finish::RunScript);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 0}}));
}

}  // namespace
}  // namespace quillet
