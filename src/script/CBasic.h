// The Dided Edoved interpreter: compiles a script text once and runs it once per call of Run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "script/CBasicProgram.h"
#include "script/ScriptOperators.h"
#include "script/ScriptValue.h"

namespace quillet {

class IOutputSink;
class IStopPoller;
class IUserPrompt;
class IMessagePump;

/// A function the host offers to scripts. It gets its name, the result (arriving as a fresh
/// Integer 0; what the callback leaves there is the call's value) and exactly as many
/// parameters as it was registered with.
using HostFunction = std::function<void(const std::string& strName, ScriptValue& result,
                                        std::span<const ScriptValue> aParams)>;

struct HostFunctionEntry {
    int nParamCount;
    HostFunction fnCallback;
};

class CBasic : private CBasicProgram::IContext {
public:
    /// A script error: the line it is reported on and its message. Thrown by RaiseAt (and the
    /// run loop) and caught only by Run.
    struct _Error {
        int nLine;
        std::string strMessage;
    };

    /// Loops and subroutine calls nest at most this deep.
    static constexpr int MAX_NESTING = 500;
    /// Expressions nest at most this deep (parentheses, unary minus, calls, indexes).
    static constexpr int MAX_EXPRESSION_DEPTH = CBasicProgram::MAX_EXPRESSION_DEPTH;
    /// No string value grows beyond this many bytes.
    static constexpr std::size_t MAX_STRING_LENGTH = scriptops::MAX_STRING_LENGTH;
    /// The variable table holds at most about this many bytes (names, texts, bookkeeping).
    static constexpr std::size_t MAX_VARIABLE_MEMORY = std::size_t(64) << 20;
    /// Once the statement counter exceeds this (every 1001 statements), the message pump is
    /// drained and the stop poller asked.
    static constexpr int PUMP_INTERVAL = 1000;

    CBasic();
    ~CBasic() override;
    CBasic(const CBasic&) = delete;
    CBasic& operator=(const CBasic&) = delete;

    /// Empties variables and both stacks and sets ErrorLine to -1; host functions stay. Outside
    /// a run it also drops the compiled scripts.
    void Reset();
    /// Adds or replaces a host function; false (nothing registered) unless 0 <= count <= 4.
    bool RegisterFunction(const std::string& strName, int nParamCount, HostFunction fnCallback);

    void SetVariableInt(const std::string& strName, int32_t nValue);
    void SetVariableString(const std::string& strName, std::string_view strText);
    /// The string part of the variable, whatever its kind; "" when there is no such variable.
    std::string GetVariableString(const std::string& strName) const;

    /// A variable the host sets or reads for every file of a batch: its name is looked up
    /// once, then its place serves until Reset drops the places (outside a run).
    class CHostVariable {
    public:
        explicit CHostVariable(std::string strName) : m_strName(std::move(strName)) {}

    private:
        friend class CBasic;
        std::string m_strName;
        uint32_t m_nSlot = 0;
        uint64_t m_nGeneration = 0;  ///< of the places it was looked up in; 0: never
    };
    void SetVariableInt(CHostVariable& var, int32_t nValue);
    void SetVariableString(CHostVariable& var, std::string_view strText);
    /// GetVariableString without the copy: valid until the variable changes.
    const std::string& VariableString(CHostVariable& var);
    /// The whole value, or nullptr.
    const ScriptValue* FindVariable(const std::string& strName) const;
    /// The names of every variable, sorted.
    std::vector<std::string> VariableNames() const;

    /// Runs the script once from the top. Never throws: an error (also an exception from a host
    /// function or the message pump) is reported to the output sink (or the prompt) and
    /// recorded in ErrorLine. Variables and both stacks persist across runs until Reset; the
    /// labels are always those of the script being run. A call made while a run is in progress
    /// (from the message pump or a host function) does nothing. The text is compiled at its
    /// first run and kept, so a batch that runs one script per name reads it once.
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
    /// Called once in a run, just before its first call of a host function (never in a run
    /// that calls none), so the host prepares what its functions read only when it is read.
    void SetBeforeHostCall(std::function<void()> fnBefore) {
        m_fnBeforeHostCall = std::move(fnBefore);
    }

private:
    struct LoopEntry {
        uint32_t nSlot;
        int32_t nEnd;
        std::size_t nOffset;
        int nLine;
    };
    struct ReturnEntry {
        std::size_t nOffset;
        int nLine;
    };
    /// A variable's place: the compiled statements name it by index. A slot outlives its
    /// variable (Reset empties it), so that statements compiled before stay right.
    struct Slot {
        std::string strName;
        ScriptValue value;
        bool bExists = false;
    };

    // CBasicProgram::IContext
    uint32_t SlotOf(const std::string& strName) override;
    std::shared_ptr<const HostFunctionEntry> FindFunction(
        const std::string& strName) const override;

    CBasicProgram::IContext& Context() { return *this; }
    CBasicProgram& ProgramFor(const std::string& strScript);

    // Run loop and statements (CBasic.cpp, CBasicStatements.cpp)
    void RunStatements();
    /// Runs one statement of m_pRunProgram; the next one, or nullptr when the run ends there.
    Stmt* Execute(Stmt& s);
    Stmt* Leave(StmtExit& exit);
    Stmt* Jump(std::size_t nOffset, int nLine, bool bBreakBefore);
    /// A host function registered a function during the run: the statements compiled so far
    /// took their words by the old table, so the run goes on in the text compiled anew.
    bool ProgramIsStale() const {
        return m_pRunProgram->FunctionGeneration() != m_nFunctionGeneration;
    }
    std::string PrintText(const Stmt& s);
    /// Asks the stop poller from inside a long statement; a stop ends the run as a Cancel does.
    void PollStop();
    static void PollFromPower(void* pThis);
    void ReportError(const _Error& error);
    /// The error of a statement, where pos says the reading of the text stands.
    [[noreturn]] void RaiseAt(const CodePos& pos, const std::string& strMessage);
    [[noreturn]] void RaiseAt(const CodePos& pos, const char* szMessage);
    int LineAt(const CodePos& pos) const {
        return m_nStatementLine + pos.nLines - (pos.bBreakBefore ? 1 : 0);
    }

    // Expressions (CBasicExpression.cpp)
    void Eval(const Expr& e, ScriptValue& out);
    /// The value of e: a variable's or a constant's own, or e's evaluated into temp.
    const ScriptValue& EvalRef(const Expr& e, ScriptValue& temp);
    void CallHost(const Expr& e, ScriptValue& out);
    std::string ElementName(const std::string& strBase, const ScriptValue& index);

    // Variables
    Slot& ExistingSlot(uint32_t nSlot, const CodePos& pos);
    uint32_t SlotOf(CHostVariable& var);
    void StoreString(uint32_t nSlot, std::string_view strText);
    void WriteSlot(uint32_t nSlot, ScriptValue&& value, bool bFromScript, const CodePos& pos);
    static std::size_t EntryCost(const std::string& strName, const ScriptValue& value);

    std::deque<Slot> m_aSlots;
    std::unordered_map<std::string, uint32_t> m_mapSlots;
    /// Counts the times the slots were dropped, so a CHostVariable knows its place is gone.
    uint64_t m_nSlotGeneration = 1;
    std::size_t m_nVariableMemory = 0;
    std::unordered_map<std::string, std::shared_ptr<const HostFunctionEntry>> m_mapFunctions;
    uint64_t m_nFunctionGeneration = 0;
    /// An assignment's value: evaluated here, then moved into its variable, which leaves the
    /// old text's storage here for the next one, so a name per file costs no allocation.
    ScriptValue m_assigned;
    std::vector<LoopEntry> m_aLoopStack;
    std::vector<ReturnEntry> m_aSubroutineStack;

    /// Compiled scripts by their text; the last one used is checked first.
    std::unordered_map<std::string, std::unique_ptr<CBasicProgram>> m_mapPrograms;
    CBasicProgram* m_pLastProgram = nullptr;
    /// The program of the run in progress.
    CBasicProgram* m_pRunProgram = nullptr;
    /// Programs replaced during a run, kept until it ends: their statements may still run.
    std::vector<std::unique_ptr<CBasicProgram>> m_aRetiredPrograms;

    IOutputSink* m_pOutputSink = nullptr;
    IStopPoller* m_pStopPoller = nullptr;
    IUserPrompt* m_pPrompt = nullptr;
    IMessagePump* m_pPump = nullptr;
    std::function<void()> m_fnBeforeHostCall;
    bool m_bBeforeHostCallDue = false;

    int m_nErrorLine = -1;
    bool m_bCancelRequested = false;
    bool m_bTerminateRequested = false;
    bool m_bRunning = false;
    /// The tokenizer's line and line-break flag as a run from the text would have them: at
    /// the start of the statement being run, and after the last one.
    int m_nStatementLine = 1;
    int m_nLine = 1;
    bool m_bBreakBefore = false;
    /// Where a failure that is no script error (from a host function, the pump or memory) is
    /// reported.
    int m_nFaultLine = 1;
};

}  // namespace quillet
