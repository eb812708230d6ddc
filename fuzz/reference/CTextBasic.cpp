// The reference interpreter's host interface, its run loop with the message pump, its error path.
#include "reference/CTextBasic.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

#include "platform/IMessagePump.h"
#include "platform/IUserPrompt.h"
#include "script/IOutputSink.h"
#include "script/IStopPoller.h"

namespace quillet::reference {

namespace {

/// Marks a run in progress for as long as it lasts, however it ends.
class CRunningGuard {
public:
    explicit CRunningGuard(bool& bRunning) : m_bRunning(bRunning) { m_bRunning = true; }
    ~CRunningGuard() { m_bRunning = false; }
    CRunningGuard(const CRunningGuard&) = delete;
    CRunningGuard& operator=(const CRunningGuard&) = delete;

private:
    bool& m_bRunning;
};

/// The colour code of error lines: white on maroon.
constexpr const char* ERROR_COLOUR = "\x03" "00,04>";
constexpr const char* TERMINATED = "Script has been terminated";

}  // namespace

CTextBasic::CTextBasic() {
    m_mapVariables.reserve(500);
    m_mapLabels.reserve(500);
    m_mapFunctions.reserve(500);
}

void CTextBasic::Reset() {
    m_mapVariables.clear();
    m_nVariableMemory = 0;
    m_mapLabels.clear();
    m_aLoopStack.clear();
    m_aSubroutineStack.clear();
    m_nErrorLine = -1;
}

bool CTextBasic::RegisterFunction(const std::string& strName, int nParamCount,
                              HostFunction fnCallback) {
    if (nParamCount < 0 || nParamCount > 4 || strName.empty()) return false;
    // From inside a run (a host function registering another) it counts from the next
    // statement: the statement being read keeps the meanings its words had when it began.
    if (m_bRunning) {
        m_aPendingFunctions.emplace_back(strName, HostFunctionEntry{nParamCount, std::move(fnCallback)});
    } else {
        m_mapFunctions[strName] = HostFunctionEntry{nParamCount, std::move(fnCallback)};
    }
    return true;
}

void CTextBasic::ApplyPendingFunctions() {
    for (auto& [strName, entry] : m_aPendingFunctions) m_mapFunctions[strName] = std::move(entry);
    m_aPendingFunctions.clear();
}

void CTextBasic::SetVariableInt(const std::string& strName, int32_t nValue) {
    WriteVariable(strName, ScriptValue::FromInt(nValue), false);
}

void CTextBasic::SetVariableString(const std::string& strName, const std::string& strText) {
    WriteVariable(strName, ScriptValue::FromString(strText), false);
}

std::string CTextBasic::GetVariableString(const std::string& strName) const {
    auto it = m_mapVariables.find(strName);
    return it == m_mapVariables.end() ? std::string() : it->second.m_strString;
}

const ScriptValue* CTextBasic::FindVariable(const std::string& strName) const {
    auto it = m_mapVariables.find(strName);
    return it == m_mapVariables.end() ? nullptr : &it->second;
}

std::vector<std::string> CTextBasic::VariableNames() const {
    std::vector<std::string> aNames;
    for (const auto& [strName, value] : m_mapVariables) aNames.push_back(strName);
    std::sort(aNames.begin(), aNames.end());
    return aNames;
}

std::size_t CTextBasic::EntryCost(const std::string& strName, const ScriptValue& value) {
    // A rough share of the hash node and both strings' storage.
    return 64 + strName.size() + value.m_strString.size();
}

ScriptValue CTextBasic::ReadVariable(const std::string& strName) {
    auto it = m_mapVariables.find(strName);
    if (it != m_mapVariables.end()) return it->second;
    ScriptValue fresh;
    WriteVariable(strName, fresh, true);
    return fresh;
}

void CTextBasic::WriteVariable(const std::string& strName, const ScriptValue& value,
                           bool bFromScript) {
    auto it = m_mapVariables.find(strName);
    std::size_t nOld = it == m_mapVariables.end() ? 0 : EntryCost(strName, it->second);
    std::size_t nNew = EntryCost(strName, value);
    if (bFromScript && nNew > nOld && m_nVariableMemory - nOld + nNew > MAX_VARIABLE_MEMORY) {
        RaiseError("Out of memory: the variables may hold at most " +
                   std::to_string(MAX_VARIABLE_MEMORY) + " bytes");
    }
    m_nVariableMemory = m_nVariableMemory - nOld + nNew;
    if (it == m_mapVariables.end()) m_mapVariables.emplace(strName, value);
    else it->second = value;
}

void CTextBasic::RaiseError(const std::string& strMessage) {
    throw _Error{m_lexer.LineNumber(), strMessage};
}

void CTextBasic::ReportError(const _Error& error) {
    m_nErrorLine = error.nLine - (m_lexer.LineBreakBefore() ? 1 : 0);
    std::string strText = "Error on line:" + std::to_string(m_nErrorLine) + "\n" +
                          error.strMessage;
    if (m_pOutputSink == nullptr) {
        if (m_pPrompt != nullptr) m_pPrompt->MessageBox(strText, PromptButtons::Ok);
        return;
    }
    // The list shows one line per error: the first two line breaks become blanks.
    int nReplaced = 0;
    for (char& c : strText) {
        if (c == '\n' && nReplaced < 2) {
            c = ' ';
            ++nReplaced;
        }
    }
    m_pOutputSink->AddLine(ERROR_COLOUR + strText);
}

void CTextBasic::Run(const std::string& strScript) {
    if (m_bRunning) return;  // a second run would pull the text out from under the first
    CRunningGuard running(m_bRunning);
    m_bCancelRequested = false;
    m_bTerminateRequested = false;
    m_nExpressionDepth = 0;
    try {
        m_lexer.SetText(strScript);
        ScanLabels();
        m_lexer.SetPosition(0);
        m_lexer.SetEolSignificant(false);
        RunStatements();
    } catch (const _Error& error) {
        ReportError(error);
    } catch (const std::bad_alloc&) {
        ReportError(_Error{m_lexer.LineNumber(), "Out of memory"});
    } catch (const std::exception& e) {
        // From a host function or the message pump: reported like a script error, so that
        // no exception leaves the interpreter.
        ReportError(_Error{m_lexer.LineNumber(), e.what()});
    }
    m_lexer.SetEolSignificant(false);
    m_nExpressionDepth = 0;
    ApplyPendingFunctions();
}

void CTextBasic::ScanLabels() {
    // Labels of an earlier script mean nothing in this text, so every scan starts afresh.
    m_mapLabels.clear();
    m_lexer.SetPosition(0);
    m_lexer.SetEolSignificant(true);
    for (;;) {
        int t = m_lexer.NextToken();
        if (t == TT_INTEGER) {
            // With two equal labels the first one counts.
            std::string strKey = m_lexer.TokenText();
            LabelEntry entry{strKey, m_lexer.TokenStart(), m_lexer.LineNumber()};
            m_mapLabels.try_emplace(strKey, std::move(entry));
        }
        while (t != TT_EOL && t != TT_EOF) t = m_lexer.NextToken();
        if (t == TT_EOF) break;
    }
    m_lexer.SetEolSignificant(false);
}

void CTextBasic::PollStop() {
    if (m_pStopPoller != nullptr && m_pStopPoller->IsStopRequested()) {
        m_bCancelRequested = true;
        RaiseError(TERMINATED);
    }
}

void CTextBasic::RunStatements() {
    int nCounter = 0;
    for (;;) {
        int t = m_lexer.NextToken();
        if (!ExecuteStatement(t)) return;
        if (++nCounter > PUMP_INTERVAL) {
            nCounter = 0;
            if (m_pPump != nullptr && !m_bCancelRequested) {
                m_pPump->Pump();
                // Cancel set while the queue was served: leave quietly.
                if (m_bCancelRequested) return;
            }
            if (m_pStopPoller != nullptr && m_pStopPoller->IsStopRequested()) {
                m_bCancelRequested = true;
            }
        }
        if (m_bCancelRequested) RaiseError(TERMINATED);
        if (m_bTerminateRequested) return;
    }
}

}  // namespace quillet::reference
