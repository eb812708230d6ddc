// A script text compiled for CBasic: its labels, and its statements as small trees, each
// compiled the first time a run reaches it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "script/CBasicLexer.h"
#include "script/ScriptBuiltins.h"
#include "script/ScriptValue.h"

namespace quillet {

struct HostFunctionEntry;

/// Where the reading of the text stands when something may fail or a statement ends: the line
/// breaks read since the statement began, and whether the last token read followed a line
/// break (an error then belongs to the line before).
struct CodePos {
    int32_t nLines = 0;
    bool bBreakBefore = false;
};

enum class ExprOp : uint8_t {
    Constant,
    Variable,
    Element,   ///< "a[i]": the name is made when it is read
    Negate,
    Binary,
    Builtin,
    Host,
    Terminate,
    Fail,      ///< evaluates its children, then raises its message
};

struct Expr {
    ExprOp eOp = ExprOp::Fail;
    int nOperator = 0;
    int nChildren = 0;
    /// A host function is called somewhere below: variables may change while it is evaluated.
    bool bCallsHost = false;
    uint32_t nSlot = 0;
    CodePos pos;  ///< where a failure of this node itself is reported
    ScriptValue constant;
    std::string strText;  ///< Element: the name before "["; Host: its name; Fail, Negate: message
    const scriptbuiltins::BuiltinEntry* pBuiltin = nullptr;
    std::shared_ptr<const HostFunctionEntry> pHost;
    Expr* aChild[4] = {};
};

struct Stmt;

/// One way a statement ends and where reading goes on. The state is kept so that the statement
/// there is compiled only when a run first takes this way.
struct StmtExit {
    CodePos pos;
    Stmt* pNext = nullptr;
    std::unique_ptr<CBasicLexer::LexState> pState;
};

enum class StmtOp : uint8_t {
    Nothing,  ///< a label, or ENDIF
    Assign,
    HostCall,
    Print,
    Trace,
    If,
    Else,
    For,
    Next,
    Goto,
    Gosub,
    Return,
    End,
    Fail,
};

struct PrintItem {
    Expr* pExpr = nullptr;  ///< nullptr: the literal string
    std::string strLiteral;
    CodePos pos;
};

/// One statement as the run loop dispatches it; which fields count depends on the operation.
struct Stmt {
    StmtOp eOp = StmtOp::Fail;
    bool bMsg = false;         ///< print msg
    uint32_t nSlot = 0;        ///< Assign, For: the variable; Element assignment: unused
    Expr* pIndex = nullptr;    ///< Assign to "a[i]"
    std::string strName;       ///< Assign to "a[i]": "a"
    Expr* pValue = nullptr;    ///< Assign, HostCall, If condition, For start, Fail's first child
    Expr* pEnd = nullptr;      ///< For
    std::vector<PrintItem> aItems;
    CodePos posWrite;          ///< Assign, For: when the value is stored; Next, Gosub, Return
    /// A check made at run time (For: start is no Integer; If: none).
    std::string strCheck;
    CodePos posCheck;
    std::string strEndCheck;   ///< For: end is no Integer; also where the loop is pushed
    CodePos posEnd;
    /// Raised after the rest of the statement ran: "Too many parameters", a missing THEN or TO,
    /// print's separator, a skip that met the end of the text.
    std::string strFail;
    CodePos posFail;
    bool bFails = false;
    std::string strSkipFail;   ///< If, For, Else: the skipped part never ended
    CodePos posSkipFail;
    bool bSkipFails = false;
    std::size_t nOffset = 0;   ///< For: where the body starts; Gosub: the return point
    CodePos posResume;         ///< ... and its line
    std::size_t nTargetOffset = 0;  ///< Goto, Gosub: the label
    int32_t nTargetLine = 0;
    Stmt* pTarget = nullptr;   ///< Goto: the label's statement, once compiled
    StmtExit aExit[2];
};

class CBasicProgram {
public:
    /// What the compiler asks of the interpreter that runs the program.
    class IContext {
    public:
        virtual ~IContext() = default;
        virtual uint32_t SlotOf(const std::string& strName) = 0;
        virtual std::shared_ptr<const HostFunctionEntry> FindFunction(
            const std::string& strName) const = 0;
    };

    /// Expressions nest at most this deep (parentheses, unary minus, calls, indexes).
    static constexpr int MAX_EXPRESSION_DEPTH = 200;

    CBasicProgram(const std::string& strText, IContext& context, uint64_t nFunctionGeneration);
    CBasicProgram(const CBasicProgram&) = delete;
    CBasicProgram& operator=(const CBasicProgram&) = delete;

    const std::string& Text() const { return m_lexer.Text(); }
    uint64_t FunctionGeneration() const { return m_nFunctionGeneration; }

    /// The statement read from a character offset on, as a jump reaches it.
    Stmt* At(std::size_t nOffset);
    /// The first statement, where every run starts.
    Stmt* Start() { return m_pStart != nullptr ? m_pStart : (m_pStart = At(0)); }
    /// The statement where an exit goes on.
    Stmt* Follow(StmtExit& exit) { return exit.pNext != nullptr ? exit.pNext : CompileExit(exit); }
    /// The statement where an exit of another program of the same text goes on.
    Stmt* From(const CBasicLexer::LexState& state);

    struct LabelEntry {
        std::size_t nOffset;
        int nLine;
    };
    /// The labels of this text by key ("100.000000"); with two equal labels the first counts.
    const std::unordered_map<std::string, LabelEntry>& Labels() const { return m_mapLabels; }

private:
    void ScanLabels();
    Stmt* CompileExit(StmtExit& exit);
    /// Compiles the statement that the lexer's state begins; the states are keyed when no token
    /// is pushed back, so each place is compiled once.
    Stmt* CompileHere();
    void SetExit(StmtExit& exit);
    CodePos Pos() const;

    // One function per statement and grammar rule, reading tokens exactly as a run from the
    // text would, so positions, lines and messages are those of such a run.
    void CompileAssignment(Stmt& s);
    void CompilePrintItems(Stmt& s, bool bAllowMsg);
    void CompileIf(Stmt& s);
    void CompileElse(Stmt& s);
    void CompileFor(Stmt& s);
    void CompileNext(Stmt& s);
    void CompileJump(Stmt& s, bool bGosub);
    void SkipRestOfLine();
    /// Skips an IF's or ELSE's tokens to the matching ENDIF (or ELSE); false at the end of text.
    bool SkipBranch(bool bStopAtElse);
    bool SkipLoopBody();

    Expr* ParseExpression();
    Expr* ParseLogical();
    Expr* ParseComparison();
    Expr* ParseAdditive();
    Expr* ParseMultiplicative();
    Expr* ParsePower();
    Expr* ParsePrimary();
    /// operand { operator operand }, each operator combining what stands left of it.
    Expr* ParseLeftAssociative(Expr* (CBasicProgram::*fnOperand)(), bool (*fnIsOperator)(int));
    Expr* ParseAtom();
    Expr* ParseCall(Expr* pCall, int nCount);
    Expr* NewExpr(ExprOp eOp);
    Expr* NewFail(const std::string& strMessage);
    void AddChild(Expr* pParent, Expr* pChild);

    CBasicLexer m_lexer;
    IContext& m_context;
    uint64_t m_nFunctionGeneration;
    std::unordered_map<std::string, LabelEntry> m_mapLabels;
    std::deque<Expr> m_aExprs;
    std::deque<Stmt> m_aStmts;
    std::unordered_map<uint64_t, Stmt*> m_mapStmtAt;
    Stmt* m_pStart = nullptr;
    int m_nBaseLine = 1;   ///< the lexer's line when the statement being compiled began
    bool m_bFailed = false;  ///< the statement being compiled has met its error
    int m_nDepth = 0;
};

}  // namespace quillet
