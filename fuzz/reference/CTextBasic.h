// The interpreter as it first was: every run reads the script straight from its text (labels
// pre-scanned, tokens pulled one at a time, jumps by character offset). Kept only so that the
// differential fuzz target can hold the compiled interpreter to its results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/CBasicLexer.h"
#include "script/IOutputSink.h"
#include "script/IStopPoller.h"
#include "platform/IMessagePump.h"
#include "platform/IUserPrompt.h"
#include "script/ScriptValue.h"

namespace quillet::reference {


/// A function the host offers to scripts. It gets its name, the result (arriving as a fresh
/// Integer 0; what the callback leaves there is the call's value) and exactly as many
/// parameters as it was registered with.
using HostFunction = std::function<void(const std::string& strName, ScriptValue& result,
                                        std::span<const ScriptValue> aParams)>;

class CTextBasic {
public:
    /// A script error: the line it was raised on and its message. Thrown by RaiseError and
    /// caught only by Run.
    struct _Error {
        int nLine;
        std::string strMessage;
    };

    /// Loops and subroutine calls nest at most this deep.
    static constexpr int MAX_NESTING = 500;
    /// Expressions nest at most this deep (parentheses, unary minus, calls, indexes).
    static constexpr int MAX_EXPRESSION_DEPTH = 200;
    /// No string value grows beyond this many bytes.
    static constexpr std::size_t MAX_STRING_LENGTH = 1u << 20;
    /// The variable table holds at most about this many bytes (names, texts, bookkeeping).
    static constexpr std::size_t MAX_VARIABLE_MEMORY = std::size_t(64) << 20;
    /// Once the statement counter exceeds this (every 1001 statements), the message pump is
    /// drained and the stop poller asked.
    static constexpr int PUMP_INTERVAL = 1000;

    CTextBasic();
    CTextBasic(const CTextBasic&) = delete;
    CTextBasic& operator=(const CTextBasic&) = delete;

    /// Empties variables, labels and both stacks and sets ErrorLine to -1; host functions stay.
    void Reset();
    /// Adds or replaces a host function; false (nothing registered) unless 0 <= count <= 4.
    bool RegisterFunction(const std::string& strName, int nParamCount, HostFunction fnCallback);

    void SetVariableInt(const std::string& strName, int32_t nValue);
    void SetVariableString(const std::string& strName, const std::string& strText);
    /// The string part of the variable, whatever its kind; "" when there is no such variable.
    std::string GetVariableString(const std::string& strName) const;
    /// The whole value, or nullptr.
    const ScriptValue* FindVariable(const std::string& strName) const;
    /// The names of every variable, sorted.
    std::vector<std::string> VariableNames() const;

    /// Runs the script once from the top. Never throws: an error (also an exception from a host
    /// function or the message pump) is reported to the output sink (or the prompt) and
    /// recorded in ErrorLine. Variables and both stacks persist across runs until Reset; the
    /// labels are always those of the script being run. A call made while a run is in progress
    /// (from the message pump or a host function) does nothing.
    void Run(const std::string& strScript);

    /// Line of the last reported error; -1 for none. The host sets it to -1 before a batch.
    int ErrorLine() const { return m_nErrorLine; }
    void SetErrorLine(int nLine) { m_nErrorLine = nLine; }
    /// The user chose Cancel in a print message box, or the stop poller asked to stop.
    bool CancelRequested() const { return m_bCancelRequested; }
    /// The last run called Terminate.
    bool TerminateRequested() const { return m_bTerminateRequested; }

    /// Where print, trace and error lines go; none means message boxes. Not owned.
    void SetOutputSink(IOutputSink* pSink) { m_pOutputSink = pSink; }
    IOutputSink* OutputSink() const { return m_pOutputSink; }
    /// Asked every 1001 statements whether to stop; none means never. Not owned.
    void SetStopPoller(IStopPoller* pPoller) { m_pStopPoller = pPoller; }
    /// Message boxes for "print msg", and for print and errors without an output sink. Not owned;
    /// without one those boxes are not shown (and print continues as with OK).
    void SetUserPrompt(IUserPrompt* pPrompt) { m_pPrompt = pPrompt; }
    /// Drained every 1001 statements so the user interface stays live. Not owned.
    void SetMessagePump(IMessagePump* pPump) { m_pPump = pPump; }

private:
    struct LabelEntry {
        std::string strKey;
        std::size_t nOffset;
        int nLine;
    };
    struct HostFunctionEntry {
        int nParamCount;
        HostFunction fnCallback;
    };
    struct LoopEntry {
        std::string strVariable;
        int32_t nEnd;
        std::size_t nOffset;
        int nLine;
    };
    struct ReturnEntry {
        std::size_t nOffset;
        int nLine;
    };

    // Run loop and statements (CTextBasic.cpp, CTextBasicStatements.cpp)
    void RunStatements();
    void ApplyPendingFunctions();
    /// Asks the stop poller from inside a long statement; a stop ends the run as a Cancel does.
    void PollStop();
    void ScanLabels();
    bool ExecuteStatement(int nToken);
    void DoAssignment();
    void DoPrint();
    void DoTrace();
    std::string ReadPrintItems(bool bAllowMsg, bool& bMsg);
    void DoIf();
    void DoElse();
    void DoFor();
    void DoNext();
    void DoGoto();
    void DoGosub();
    void DoReturn();
    void SkipRestOfLine();
    void JumpTo(std::size_t nOffset, int nLine);
    void ReportError(const _Error& error);
    [[noreturn]] void RaiseError(const std::string& strMessage);

    // Expressions (CTextBasicExpression.cpp)
    void EvalExpression(ScriptValue& value);
    void EvalLogical(ScriptValue& value);
    void EvalComparison(ScriptValue& value);
    void EvalAdditive(ScriptValue& value);
    void EvalMultiplicative(ScriptValue& value);
    void EvalPower(ScriptValue& value);
    void EvalPrimary(ScriptValue& value);
    void EvalAtom(ScriptValue& value);
    void Combine(ScriptValue& left, const ScriptValue& right, int nOperator);
    static void PollFromPower(void* pThis);
    std::string IndexSuffix();
    void ParseArguments(int nCount, std::vector<ScriptValue>& aArgs);
    bool CallBuiltin(const std::string& strName, ScriptValue& result);
    void CallHostFunction(const std::string& strName, const HostFunctionEntry& entry,
                          ScriptValue& result);
    void CheckLength(std::size_t nLength);

    // Variables
    ScriptValue ReadVariable(const std::string& strName);
    void WriteVariable(const std::string& strName, const ScriptValue& value, bool bFromScript);
    static std::size_t EntryCost(const std::string& strName, const ScriptValue& value);

    CBasicLexer m_lexer;
    std::unordered_map<std::string, ScriptValue> m_mapVariables;
    std::size_t m_nVariableMemory = 0;
    std::unordered_map<std::string, LabelEntry> m_mapLabels;
    std::unordered_map<std::string, HostFunctionEntry> m_mapFunctions;
    std::vector<std::pair<std::string, HostFunctionEntry>> m_aPendingFunctions;
    std::vector<LoopEntry> m_aLoopStack;
    std::vector<ReturnEntry> m_aSubroutineStack;

    IOutputSink* m_pOutputSink = nullptr;
    IStopPoller* m_pStopPoller = nullptr;
    IUserPrompt* m_pPrompt = nullptr;
    IMessagePump* m_pPump = nullptr;

    int m_nErrorLine = -1;
    bool m_bCancelRequested = false;
    bool m_bTerminateRequested = false;
    bool m_bRunning = false;
    int m_nExpressionDepth = 0;
};

}  // namespace quillet::reference
