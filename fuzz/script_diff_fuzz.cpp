// Runs each input through the compiled interpreter and through the reference that reads the
// script straight from its text, and stops at the first difference in output lines, message
// boxes, error lines, flags or variables.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/IMessagePump.h"
#include "platform/IUserPrompt.h"
#include "reference/CTextBasic.h"
#include "script/CBasic.h"
#include "script/IOutputSink.h"
#include "script/IStopPoller.h"
#include "script/ScriptNumbers.h"

namespace {

using quillet::ScriptValue;

/// Everything a run shows: its output lines and message boxes, in order.
class CRecorder : public quillet::IOutputSink, public quillet::IUserPrompt {
public:
    void AddLine(const std::string& line) override { m_aLines.push_back("L" + line); }
    std::vector<std::string> m_aLines;

protected:
    quillet::PromptAnswer ShowMessage(const std::string& text, quillet::PromptButtons,
                                      quillet::PromptIcon, const std::string&) override {
        m_aLines.push_back("M" + text);
        return quillet::PromptAnswer::Ok;
    }
    void DoBeep(quillet::BeepKind) override {}
};

/// Stops every run at the first question, so endless scripts end after 1001 statements.
class CImpatientPoller : public quillet::IStopPoller {
public:
    bool IsStopRequested() override { return true; }
};

/// Bits, not values: a NaN equals itself here, and a stale part counts.
std::string Describe(const ScriptValue& v) {
    uint32_t nFloat;
    std::memcpy(&nFloat, &v.m_fFloat, sizeof nFloat);
    return std::to_string(static_cast<int>(v.m_eKind)) + "/" + std::to_string(nFloat) + "/" +
           std::to_string(v.m_nInteger) + "/" + v.m_strString;
}

template <typename Basic>
std::vector<std::string> Variables(const Basic& basic) {
    std::vector<std::string> a;
    for (const std::string& strName : basic.VariableNames())
        a.push_back(strName + "=" + Describe(*basic.FindVariable(strName)));
    return a;
}

template <typename Basic>
struct CSide {
    Basic basic;
    CRecorder recorder;
    CImpatientPoller poller;
    quillet::CNullMessagePump pump;

    int nSevenParams = 0;

    /// Host functions both interpreters offer: a fixed one, one that hands back its argument,
    /// and one that registers "Seven" anew with one more parameter each time (0, 1, 2, 0, ...),
    /// so that a word's meaning changes in the middle of a run.
    CSide() {
        basic.SetStopPoller(&poller);
        basic.SetMessagePump(&pump);
        basic.SetUserPrompt(&recorder);
        basic.RegisterFunction("TestFunction", 3,
                               [](const std::string&, ScriptValue& result,
                                  std::span<const ScriptValue>) { result.SetInteger(0); });
        basic.RegisterFunction("Echo", 1,
                               [](const std::string&, ScriptValue& result,
                                  std::span<const ScriptValue> aParams) { result = aParams[0]; });
        basic.RegisterFunction(
            "Learn", 0, [this](const std::string&, ScriptValue&, std::span<const ScriptValue>) {
                basic.RegisterFunction("Seven", nSevenParams,
                                       [](const std::string&, ScriptValue& result,
                                          std::span<const ScriptValue>) { result.SetInteger(7); });
                nSevenParams = (nSevenParams + 1) % 3;
            });
    }
    /// The runner's way: the same script for two names, then another text, which meets the
    /// loop and return entries the first one left.
    std::vector<std::string> Runs(const std::string& strScript, const std::string& strOther,
                                  bool bSink) {
        std::vector<std::string> aOut;
        basic.SetOutputSink(bSink ? &recorder : nullptr);
        basic.Reset();
        basic.SetVariableInt("FileCount", 2);
        const char* aNames[] = {"photo 01", "Holiday-Photo.2"};
        const std::string* aTexts[] = {&strScript, &strScript, &strOther};
        for (int i = 0; i < 3; ++i) {
            recorder.m_aLines.clear();
            basic.SetVariableInt("FileNumber", i + 1);
            basic.SetVariableString("FileName", aNames[i % 2]);
            basic.SetVariableString("FileExt", "jpg");
            basic.SetErrorLine(-1);
            quillet::scriptnum::SeedRandom(1);
            basic.Run(*aTexts[i]);
            aOut.insert(aOut.end(), recorder.m_aLines.begin(), recorder.m_aLines.end());
            aOut.push_back("error " + std::to_string(basic.ErrorLine()) + " terminate " +
                           std::to_string(basic.TerminateRequested()) + " cancel " +
                           std::to_string(basic.CancelRequested()));
            std::vector<std::string> aVars = Variables(basic);
            aOut.insert(aOut.end(), aVars.begin(), aVars.end());
        }
        return aOut;
    }
};

/// Token-sized pieces of the language, so that most inputs are nearly scripts.
const char* const PIECES[] = {
    "\n", "\r\n", "\r", " ", "print ", "trace ", "if ", " then ", "else ", "endif ", "for ",
    " to ", "next ", "goto ", "gosub ", "return ", "end ", "input ", "msg ", "x", "y", "i",
    "FileName", "FileExt", "FileNumber", "a[", "]", "(", ")", ",", ";", "=", "==", "<", ">",
    "<>", "!=", "<=", ">=", "+", "-", "*", "/", "%", "^", "&", "|", "0", "1", "2", "10",
    "20", "100", "0100", "2.5", "'a'", "\"b\"", "'A\\n'", "'x\\\n", "'", "{ c }", "// c",
    "/* c */", "Len(", "Mid(", "Replace(", "Left(", "Format(", "UCase(", "Str(", "RND(",
    "INT(", "Terminate", "TestFunction(", "Echo(", "TRUE", "null", "\\", ".", "Find(",
    "Learn()", "Seven", "Seven(",
};
constexpr std::size_t PIECE_COUNT = sizeof PIECES / sizeof PIECES[0];

std::string ScriptOf(const uint8_t* pData, std::size_t nSize) {
    // A first byte with the high bit set takes the rest as raw text; otherwise as pieces.
    if (nSize > 0 && (pData[0] & 0x80) != 0)
        return std::string(reinterpret_cast<const char*>(pData + 1), nSize - 1);
    std::string str;
    for (std::size_t i = 1; i < nSize; ++i) str += PIECES[pData[i] % PIECE_COUNT];
    return str;
}

void Compare(const std::vector<std::string>& aCompiled, const std::vector<std::string>& aText,
             const std::string& strScript) {
    if (aCompiled == aText) return;
    std::fprintf(stderr, "script:\n%s\n-- compiled / from the text:\n", strScript.c_str());
    std::size_t n = std::max(aCompiled.size(), aText.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char* a = i < aCompiled.size() ? aCompiled[i].c_str() : "(none)";
        const char* b = i < aText.size() ? aText[i].c_str() : "(none)";
        std::fprintf(stderr, "%s %s\n  %s\n", std::strcmp(a, b) == 0 ? " " : "!", a, b);
    }
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t nSize) {
    static CSide<quillet::CBasic> s_compiled;
    static CSide<quillet::reference::CTextBasic> s_text;
    std::string strScript = ScriptOf(pData, nSize);
    std::string strOther = strScript.substr(strScript.size() / 2);
    for (bool bSink : {true, false}) {
        Compare(s_compiled.Runs(strScript, strOther, bSink), s_text.Runs(strScript, strOther, bSink),
                strScript);
    }
    return 0;
}
