// Applies one script to every name of a list.
#include "script/CScriptRunner.h"

#include <algorithm>
#include <functional>
#include <span>
#include <utility>

#include "platform/IMessagePump.h"
#include "platform/IUserPrompt.h"
#include "script/CBasic.h"
#include "script/CRegexFunctions.h"
#include "script/UnicodeFunctions.h"
#include "script/IOutputSink.h"

namespace quillet {

namespace {

constexpr char COLOUR = '\x03';

/// Gives the interpreter the runner's hook for a batch and takes it back however the batch
/// ends, so no later run calls into a loop that is gone.
class CBeforeHostCallScope {
public:
    CBeforeHostCallScope(CBasic& basic, std::function<void()> fnBefore) : m_Basic(basic) {
        m_Basic.SetBeforeHostCall(std::move(fnBefore));
    }
    ~CBeforeHostCallScope() { m_Basic.SetBeforeHostCall(nullptr); }
    CBeforeHostCallScope(const CBeforeHostCallScope&) = delete;
    CBeforeHostCallScope& operator=(const CBeforeHostCallScope&) = delete;

private:
    CBasic& m_Basic;
};

bool IsTrailingSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

CScriptRunner::CScriptRunner(CBasic& basic, IOutputSink& output)
    : m_Basic(basic), m_Output(output) {
    m_Basic.SetOutputSink(&m_Output);
    m_Basic.SetStopPoller(this);
    // New script functions are host functions, so the built-ins stay as they are.
    CRegexFunctions::Register(m_Basic);
    RegisterUnicodeFunctions(m_Basic);
}

CScriptRunner::~CScriptRunner() {
    m_Basic.SetStopPoller(nullptr);
    if (m_Basic.OutputSink() == &m_Output) m_Basic.SetOutputSink(nullptr);
}

void CScriptRunner::SetMessagePump(IMessagePump* pump) {
    m_pPump = pump;
    m_Basic.SetMessagePump(pump);
}

bool CScriptRunner::IsStopRequested() {
    if (m_pPump != nullptr) m_pPump->Pump();
    return m_bStopRequested;
}

void CScriptRunner::Write(const char* codeAndText) { Write(std::string(codeAndText)); }

void CScriptRunner::Write(const std::string& codeAndText) {
    m_Output.AddLine(COLOUR + codeAndText);
}

std::vector<std::string> CScriptRunner::SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t brk = text.find("\r\n", start);
        if (brk == std::string::npos) break;
        lines.push_back(text.substr(start, brk - start));
        start = brk + 2;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

bool CScriptRunner::NextLine(const std::string& text, size_t& at, std::string* line) {
    // SplitLines' rule: every CR LF ends a line; text after the last one is a line too.
    if (at >= text.size()) return false;
    size_t brk = text.find("\r\n", at);
    const size_t end = brk == std::string::npos ? text.size() : brk;
    if (line != nullptr) line->assign(text, at, end - at);
    at = brk == std::string::npos ? text.size() : brk + 2;
    return true;
}

void CScriptRunner::SplitName(std::string_view line, std::string_view& name,
                              std::string_view& ext) {
    const size_t dot = line.rfind('.');
    name = line.substr(0, dot);
    ext = dot == std::string_view::npos ? std::string_view() : line.substr(dot + 1);
}

void CScriptRunner::AppendName(std::string& out, std::string_view line, std::string_view name,
                               std::string_view ext) {
    // A trailing dot is part of a name here: add one only where the name had it or an
    // extension follows, or every name without an extension would be renamed.
    out += name;
    if (!ext.empty() || (!line.empty() && line.back() == '.')) {
        out += '.';
        out += ext;
    }
}

void CScriptRunner::RegisterTestFunction(CBasic& basic) {
    basic.RegisterFunction("TestFunction", 3,
                           [](const std::string& strName, ScriptValue& result,
                              std::span<const ScriptValue> aParams) {
                               // A sample of a host function: it checks its call and gives 0.
                               (void)(strName == "TestFunction" && aParams.size() == 3);
                               result.SetInteger(0);
                           });
}

CScriptRunner::Result CScriptRunner::RunOverNames(const std::string& source,
                                                  const std::string& scriptText, Finish finish) {
    // The lines are read one by one out of source, and each result goes straight into the
    // result text: a list of either would be two more copies of every name.
    int count = 0;
    for (size_t at = 0; NextLine(source, at, nullptr);) ++count;
    size_t at = 0;
    return Run(count, source.size(), [&](std::string& line) { NextLine(source, at, &line); },
               scriptText, finish);
}

CScriptRunner::Result CScriptRunner::RunOverNames(size_t nCount, const NameLineAt& lineAt,
                                                  const std::string& scriptText, Finish finish) {
    size_t bytes = 0;
    for (size_t i = 0; i < nCount; ++i) bytes += lineAt(i).size() + 2;
    size_t next = 0;
    return Run(int(nCount), bytes, [&](std::string& line) { line.assign(lineAt(next++)); },
               scriptText, finish);
}

template <typename LineSource>
CScriptRunner::Result CScriptRunner::Run(int count, size_t inputBytes, LineSource&& nextLine,
                                         const std::string& scriptText, Finish finish) {
    Result result;
    if (m_bRunning) {
        // The event pump may deliver a second run request; one run at a time.
        result.bSucceeded = false;
        return result;
    }
    m_bRunning = true;
    m_bStopRequested = false;
    // A new name is mostly a few bytes longer than its old one (a number, a suffix). Room for
    // that at once spares growing step by step, which holds the text twice while it moves.
    result.strText.reserve(inputBytes + std::min(inputBytes, size_t(count) * 8));

    m_Output.Clear();
    Write("04,00>Script Test START");
    Write("05,00>FileCount=" + std::to_string(count));
    m_Basic.SetVariableInt("FileCount", count);
    m_Basic.SetErrorLine(-1);
    if (m_fnProgress) m_fnProgress(0, count);

    // The variables of every file, looked up by name once for the batch.
    CBasic::CHostVariable fileNumber("FileNumber"), fileName("FileName"), fileExt("FileExt");
    int index = 0;
    std::function<void()> fnBefore;
    if (m_fnBeforeLine) fnBefore = [this, &index] { m_fnBeforeLine(index); };
    CBeforeHostCallScope hook(m_Basic, std::move(fnBefore));
    std::string line;
    std::string_view name, ext;
    const bool keepsLines = m_Output.KeepsLines();
    for (int i = 0; i < count; ++i) {
        nextLine(line);
        if (IsStopRequested()) {
            Write("04,00>BREAK ");
            result.bStopped = true;
            break;
        }
        SplitName(line, name, ext);
        m_Basic.SetVariableInt(fileNumber, i + 1);
        m_Basic.SetVariableString(fileName, name);
        m_Basic.SetVariableString(fileExt, ext);
        if (keepsLines) Write("06,00>Processing File" + std::to_string(i + 1) + ": " + line);
        index = i;
        // The first file compiles the script; the others run what CBasic keeps by its text.
        m_Basic.Run(scriptText);
        AppendName(result.strText, line, m_Basic.VariableString(fileName),
                   m_Basic.VariableString(fileExt));
        result.strText += "\r\n";
        ++result.nProcessed;
        if (m_fnProgress) m_fnProgress(i + 1, count);
        if (m_Basic.TerminateRequested()) {
            Write("04,00>File loop Terminated ");
            result.bTerminated = true;
            break;
        }
    }
    Write("04,00>Script Test END ");

    result.bSucceeded = m_Basic.ErrorLine() == -1;

    if (finish == Finish::RunScript) {
        while (!result.strText.empty() && IsTrailingSpace(result.strText.back()))
            result.strText.pop_back();
        if (!result.bSucceeded) {
            Write("00,05 Errors in Script! - nothing was done");
            if (m_pPrompt != nullptr) m_pPrompt->Beep(BeepKind::Default);
        }
    }
    m_bRunning = false;
    return result;
}

}  // namespace quillet
