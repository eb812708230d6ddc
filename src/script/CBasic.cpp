// The interpreter's host interface, its compiled scripts, its run loop with the message pump,
// and its error path.
#include "script/CBasic.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <new>

#include "platform/IMessagePump.h"
#include "platform/IUserPrompt.h"
#include "script/IOutputSink.h"
#include "script/IStopPoller.h"

namespace quillet {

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
/// Compiled scripts kept at once; a host rarely runs more than two (test run and run).
constexpr std::size_t MAX_PROGRAMS = 16;

}  // namespace

CBasic::CBasic() {
    m_mapSlots.reserve(500);
    m_mapFunctions.reserve(500);
}

CBasic::~CBasic() = default;

void CBasic::Reset() {
    if (m_bRunning) {
        // Called from a host function: the running statements still name their slots, so
        // the slots stay and only the variables go.
        for (Slot& slot : m_aSlots) {
            slot.value = ScriptValue();
            slot.bExists = false;
        }
    } else {
        m_mapPrograms.clear();
        m_pLastProgram = nullptr;
        m_aSlots.clear();
        m_mapSlots.clear();
        ++m_nSlotGeneration;
    }
    m_nVariableMemory = 0;
    m_aLoopStack.clear();
    m_aSubroutineStack.clear();
    m_nErrorLine = -1;
}

bool CBasic::RegisterFunction(const std::string& strName, int nParamCount,
                              HostFunction fnCallback) {
    if (nParamCount < 0 || nParamCount > 4 || strName.empty()) return false;
    m_mapFunctions[strName] =
        std::make_shared<const HostFunctionEntry>(HostFunctionEntry{nParamCount, std::move(fnCallback)});
    // Compiled scripts took their words for variables or calls by the old table.
    ++m_nFunctionGeneration;
    return true;
}

std::shared_ptr<const HostFunctionEntry> CBasic::FindFunction(const std::string& strName) const {
    auto it = m_mapFunctions.find(strName);
    return it == m_mapFunctions.end() ? nullptr : it->second;
}

uint32_t CBasic::SlotOf(const std::string& strName) {
    auto it = m_mapSlots.find(strName);
    if (it != m_mapSlots.end()) return it->second;
    uint32_t nSlot = static_cast<uint32_t>(m_aSlots.size());
    m_aSlots.push_back(Slot{strName, ScriptValue(), false});
    m_mapSlots.emplace(strName, nSlot);
    return nSlot;
}

void CBasic::SetVariableInt(const std::string& strName, int32_t nValue) {
    WriteSlot(SlotOf(strName), ScriptValue::FromInt(nValue), false, CodePos());
}

void CBasic::SetVariableString(const std::string& strName, std::string_view strText) {
    StoreString(SlotOf(strName), strText);
}

void CBasic::StoreString(uint32_t nSlot, std::string_view strText) {
    Slot& slot = m_aSlots[nSlot];
    if (slot.bExists) {
        // Reuses the variable's storage: the host sets the same names for every file.
        std::string& str = slot.value.m_strString;
        m_nVariableMemory = m_nVariableMemory - str.size() + strText.size();  // EntryCost's change
        slot.value.m_eKind = ValueKind::String;
        slot.value.m_fFloat = 0.0f;
        slot.value.m_nInteger = 0;
        if (std::less<const char*>()(strText.data(), str.data()) ||
            std::less<const char*>()(str.data() + str.size(), strText.data())) {
            // A text from elsewhere: clear and append copy it without assign's overlap checks.
            str.clear();
            str.append(strText);
        } else {
            str.assign(strText);
        }
        return;
    }
    WriteSlot(nSlot, ScriptValue::FromString(std::string(strText)), false, CodePos());
}

uint32_t CBasic::SlotOf(CHostVariable& var) {
    if (var.m_nGeneration != m_nSlotGeneration) {
        var.m_nSlot = SlotOf(var.m_strName);
        var.m_nGeneration = m_nSlotGeneration;
    }
    return var.m_nSlot;
}

void CBasic::SetVariableInt(CHostVariable& var, int32_t nValue) {
    Slot& slot = m_aSlots[SlotOf(var)];
    if (slot.bExists && slot.value.m_strString.empty()) {
        // As WriteSlot would store it, in place: the parts and the cost stay the same.
        slot.value.m_eKind = ValueKind::Integer;
        slot.value.m_fFloat = 0.0f;
        slot.value.m_nInteger = nValue;
        return;
    }
    WriteSlot(SlotOf(var), ScriptValue::FromInt(nValue), false, CodePos());
}

void CBasic::SetVariableString(CHostVariable& var, std::string_view strText) {
    StoreString(SlotOf(var), strText);
}

const std::string& CBasic::VariableString(CHostVariable& var) {
    static const std::string s_strNone;
    const Slot& slot = m_aSlots[SlotOf(var)];
    return slot.bExists ? slot.value.m_strString : s_strNone;
}

std::string CBasic::GetVariableString(const std::string& strName) const {
    const ScriptValue* pValue = FindVariable(strName);
    return pValue == nullptr ? std::string() : pValue->m_strString;
}

const ScriptValue* CBasic::FindVariable(const std::string& strName) const {
    auto it = m_mapSlots.find(strName);
    if (it == m_mapSlots.end()) return nullptr;
    const Slot& slot = m_aSlots[it->second];
    return slot.bExists ? &slot.value : nullptr;
}

std::vector<std::string> CBasic::VariableNames() const {
    std::vector<std::string> aNames;
    for (const Slot& slot : m_aSlots) {
        if (slot.bExists) aNames.push_back(slot.strName);
    }
    std::sort(aNames.begin(), aNames.end());
    return aNames;
}

std::size_t CBasic::EntryCost(const std::string& strName, const ScriptValue& value) {
    // A rough share of the hash node and both strings' storage.
    return 64 + strName.size() + value.m_strString.size();
}

CBasic::Slot& CBasic::ExistingSlot(uint32_t nSlot, const CodePos& pos) {
    Slot& slot = m_aSlots[nSlot];
    if (!slot.bExists) WriteSlot(nSlot, ScriptValue(), true, pos);  // a read creates it
    return slot;
}

void CBasic::WriteSlot(uint32_t nSlot, ScriptValue&& value, bool bFromScript,
                       const CodePos& pos) {
    Slot& slot = m_aSlots[nSlot];
    std::size_t nOld = slot.bExists ? EntryCost(slot.strName, slot.value) : 0;
    std::size_t nNew = EntryCost(slot.strName, value);
    if (bFromScript && nNew > nOld && m_nVariableMemory - nOld + nNew > MAX_VARIABLE_MEMORY) {
        RaiseAt(pos, "Out of memory: the variables may hold at most " +
                         std::to_string(MAX_VARIABLE_MEMORY) + " bytes");
    }
    m_nVariableMemory = m_nVariableMemory - nOld + nNew;
    // A moved text leaves its storage with the caller's value, which an assignment evaluates
    // its next value into.
    slot.value = std::move(value);
    slot.bExists = true;
}

void CBasic::RaiseAt(const CodePos& pos, const std::string& strMessage) {
    throw _Error{LineAt(pos), strMessage};
}

void CBasic::RaiseAt(const CodePos& pos, const char* szMessage) {
    throw _Error{LineAt(pos), szMessage};
}

void CBasic::ReportError(const _Error& error) {
    m_nErrorLine = error.nLine;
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

CBasicProgram& CBasic::ProgramFor(const std::string& strScript) {
    if (m_pLastProgram != nullptr && m_pLastProgram->Text() == strScript &&
        m_pLastProgram->FunctionGeneration() == m_nFunctionGeneration) {
        return *m_pLastProgram;
    }
    auto it = m_mapPrograms.find(strScript);
    if (it == m_mapPrograms.end() ||
        it->second->FunctionGeneration() != m_nFunctionGeneration) {
        if (it != m_mapPrograms.end()) {
            m_aRetiredPrograms.push_back(std::move(it->second));
            m_mapPrograms.erase(it);
        }
        if (m_mapPrograms.size() >= MAX_PROGRAMS) m_mapPrograms.clear();
        it = m_mapPrograms
                 .emplace(strScript, std::make_unique<CBasicProgram>(strScript, Context(),
                                                                     m_nFunctionGeneration))
                 .first;
    }
    m_pLastProgram = it->second.get();
    return *m_pLastProgram;
}

void CBasic::Run(const std::string& strScript) {
    if (m_bRunning) return;  // a second run would change the statements under the first
    CRunningGuard running(m_bRunning);
    m_bCancelRequested = false;
    m_bTerminateRequested = false;
    m_nStatementLine = m_nLine = m_nFaultLine = 1;
    m_bBreakBefore = false;
    m_bBeforeHostCallDue = static_cast<bool>(m_fnBeforeHostCall);
    try {
        m_pRunProgram = &ProgramFor(strScript);
        RunStatements();
    } catch (const _Error& error) {
        ReportError(error);
    } catch (const std::bad_alloc&) {
        ReportError(_Error{m_nFaultLine, "Out of memory"});
    } catch (const std::exception& e) {
        // From a host function or the message pump: reported like a script error, so that
        // no exception leaves the interpreter.
        ReportError(_Error{m_nFaultLine, e.what()});
    }
    m_pRunProgram = nullptr;
    m_aRetiredPrograms.clear();
}

void CBasic::PollStop() {
    if (m_pStopPoller != nullptr && m_pStopPoller->IsStopRequested()) {
        m_bCancelRequested = true;
        throw _Error{m_nFaultLine, TERMINATED};
    }
}

void CBasic::PollFromPower(void* pThis) { static_cast<CBasic*>(pThis)->PollStop(); }

void CBasic::RunStatements() {
    int nCounter = 0;
    Stmt* pStmt = m_pRunProgram->Start();
    for (;;) {
        m_nStatementLine = m_nLine;
        pStmt = Execute(*pStmt);
        if (pStmt == nullptr) return;
        m_nFaultLine = m_nLine - (m_bBreakBefore ? 1 : 0);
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
        if (m_bCancelRequested) throw _Error{m_nFaultLine, TERMINATED};
        if (m_bTerminateRequested) return;
    }
}

}  // namespace quillet
