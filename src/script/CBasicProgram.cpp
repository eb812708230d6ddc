// Compiles a script text statement by statement, reading its tokens exactly as a run straight
// from the text reads them, so every position, line and message stays that run's.
#include "script/CBasicProgram.h"

#include "script/CBasic.h"
#include "script/ScriptNumbers.h"

namespace quillet {

using namespace scriptnum;

namespace {

/// Turns end-of-line significance on for one statement and off again.
class CEolScope {
public:
    explicit CEolScope(CBasicLexer& lexer) : m_lexer(lexer) { m_lexer.SetEolSignificant(true); }
    ~CEolScope() { m_lexer.SetEolSignificant(false); }
    CEolScope(const CEolScope&) = delete;
    CEolScope& operator=(const CEolScope&) = delete;

private:
    CBasicLexer& m_lexer;
};

class CDepthGuard {
public:
    explicit CDepthGuard(int& nDepth) : m_nDepth(nDepth) { ++m_nDepth; }
    ~CDepthGuard() { --m_nDepth; }
    CDepthGuard(const CDepthGuard&) = delete;
    CDepthGuard& operator=(const CDepthGuard&) = delete;

private:
    int& m_nDepth;
};

bool IsComparison(int t) {
    return t == '<' || t == '>' || t == OP_NE || t == OP_EQ || t == OP_LE || t == OP_GE;
}

/// A state with nothing pushed back is the offset and the character already taken.
bool KeyOf(const CBasicLexer::LexState& state, uint64_t& nKey) {
    if (state.bLexPushedBack || state.tokenizer.bPushedBack) return false;
    nKey = (static_cast<uint64_t>(state.tokenizer.nReadOffset) << 9) |
           static_cast<uint64_t>(state.tokenizer.nPeek + 1);
    return true;
}

}  // namespace

CBasicProgram::CBasicProgram(const std::string& strText, IContext& context,
                             uint64_t nFunctionGeneration)
    : m_context(context), m_nFunctionGeneration(nFunctionGeneration) {
    m_lexer.SetText(strText);
    ScanLabels();
}

void CBasicProgram::ScanLabels() {
    m_lexer.SetPosition(0);
    m_lexer.SetEolSignificant(true);
    for (;;) {
        int t = m_lexer.NextToken();
        if (t == TT_INTEGER) {
            // With two equal labels the first one counts.
            m_mapLabels.try_emplace(m_lexer.TokenText(),
                                    LabelEntry{m_lexer.TokenStart(), m_lexer.LineNumber()});
        }
        while (t != TT_EOL && t != TT_EOF) t = m_lexer.NextToken();
        if (t == TT_EOF) break;
    }
    m_lexer.SetEolSignificant(false);
}

Stmt* CBasicProgram::At(std::size_t nOffset) {
    // SetPosition's state: the offset, clamped, and a blank taken.
    const std::size_t nAt = nOffset < Text().size() ? nOffset : Text().size();
    auto it = m_mapStmtAt.find((static_cast<uint64_t>(nAt) << 9) | (' ' + 1));
    if (it != m_mapStmtAt.end()) return it->second;
    m_lexer.SetPosition(nAt);
    return CompileHere();
}

Stmt* CBasicProgram::From(const CBasicLexer::LexState& state) {
    m_lexer.RestoreLexState(state);
    return CompileHere();
}

Stmt* CBasicProgram::CompileExit(StmtExit& exit) {
    m_lexer.RestoreLexState(*exit.pState);
    exit.pNext = CompileHere();
    return exit.pNext;
}

CodePos CBasicProgram::Pos() const {
    return CodePos{m_lexer.LineNumber() - m_nBaseLine, m_lexer.LineBreakBefore()};
}

void CBasicProgram::SetExit(StmtExit& exit) {
    exit.pos = Pos();
    exit.pState = std::make_unique<CBasicLexer::LexState>(m_lexer.SaveLexState());
}

Expr* CBasicProgram::NewExpr(ExprOp eOp) {
    Expr& e = m_aExprs.emplace_back();
    e.eOp = eOp;
    e.pos = Pos();
    return &e;
}

Expr* CBasicProgram::NewFail(const std::string& strMessage) {
    Expr* pFail = NewExpr(ExprOp::Fail);
    pFail->strText = strMessage;
    m_bFailed = true;
    return pFail;
}

void CBasicProgram::AddChild(Expr* pParent, Expr* pChild) {
    pParent->aChild[pParent->nChildren++] = pChild;
    pParent->bCallsHost = pParent->bCallsHost || pChild->bCallsHost;
}

Stmt* CBasicProgram::CompileHere() {
    uint64_t nKey = 0;
    bool bKeyed = KeyOf(m_lexer.SaveLexState(), nKey);
    if (bKeyed) {
        auto it = m_mapStmtAt.find(nKey);
        if (it != m_mapStmtAt.end()) return it->second;
    }
    Stmt& s = m_aStmts.emplace_back();
    if (bKeyed) m_mapStmtAt.emplace(nKey, &s);
    m_nBaseLine = m_lexer.LineNumber();
    m_bFailed = false;
    m_nDepth = 0;
    int t = m_lexer.NextToken();
    switch (t) {
    case TT_WORD:
        m_lexer.PushBack();
        CompileAssignment(s);
        break;
    case KW_PRINT:
        s.eOp = StmtOp::Print;
        {
            CEolScope eol(m_lexer);
            CompilePrintItems(s, true);
        }
        if (!m_bFailed) SetExit(s.aExit[0]);
        break;
    case KW_TRACE: {
        s.eOp = StmtOp::Trace;
        // Without an output sink the rest of the line is skipped and nothing is evaluated.
        CBasicLexer::LexState start = m_lexer.SaveLexState();
        SkipRestOfLine();
        SetExit(s.aExit[1]);
        m_lexer.RestoreLexState(start);
        {
            CEolScope eol(m_lexer);
            CompilePrintItems(s, false);
        }
        if (!m_bFailed) SetExit(s.aExit[0]);
        break;
    }
    case KW_IF: CompileIf(s); break;
    case KW_ELSE: CompileElse(s); break;
    case KW_FOR: CompileFor(s); break;
    case KW_NEXT: CompileNext(s); break;
    case KW_GOTO: CompileJump(s, false); break;
    case KW_GOSUB: CompileJump(s, true); break;
    case KW_RETURN:
        s.eOp = StmtOp::Return;
        s.posWrite = Pos();
        break;
    case KW_ENDIF:
    case TT_INTEGER:  // a label, or one read again after a jump
        s.eOp = StmtOp::Nothing;
        SetExit(s.aExit[0]);
        break;
    case KW_END:
    case TT_EOF: s.eOp = StmtOp::End; break;
    default:
        // Also "input": it has no statement, and taking it for one would read it forever.
        s.eOp = StmtOp::Fail;
        s.pValue = NewFail("Unexpected command " + m_lexer.TokenText());
        break;
    }
    m_lexer.SetEolSignificant(false);
    return &s;
}

void CBasicProgram::SkipRestOfLine() {
    CEolScope eol(m_lexer);
    int t;
    do {
        t = m_lexer.NextToken();
    } while (t != TT_EOL && t != TT_EOF);
}

// assignment -> word [ "[" additive "]" ] "=" expression EOL
void CBasicProgram::CompileAssignment(Stmt& s) {
    CEolScope eol(m_lexer);
    m_lexer.NextToken();
    std::string strName = m_lexer.WordText();
    if (auto pHost = m_context.FindFunction(strName)) {
        s.eOp = StmtOp::HostCall;
        Expr* pCall = NewExpr(ExprOp::Host);
        pCall->strText = strName;
        pCall->bCallsHost = true;
        int nCount = pHost->nParamCount;
        pCall->pHost = std::move(pHost);
        s.pValue = ParseCall(pCall, nCount);
        if (!m_bFailed) {
            m_lexer.SetEolSignificant(false);
            SetExit(s.aExit[0]);
        }
        return;
    }
    int t = m_lexer.NextToken();
    if (t == '[') {
        s.strName = strName;
        s.pIndex = ParseAdditive();
        if (m_bFailed) {
            s.eOp = StmtOp::Fail;
            s.pValue = s.pIndex;
            return;
        }
        if (m_lexer.NextToken() != ']') {
            s.eOp = StmtOp::Fail;
            s.pValue = NewFail("Missing matching ']'");
            AddChild(s.pValue, s.pIndex);
            return;
        }
        t = m_lexer.NextToken();
    }
    if (t != '=') {
        s.eOp = StmtOp::Fail;
        s.pValue = NewFail("Expecting '='");
        if (s.pIndex != nullptr) AddChild(s.pValue, s.pIndex);
        return;
    }
    s.eOp = StmtOp::Assign;
    if (s.pIndex == nullptr) s.nSlot = m_context.SlotOf(strName);
    s.pValue = ParseExpression();
    if (m_bFailed) return;
    s.posWrite = Pos();
    t = m_lexer.NextToken();
    if (t != TT_EOL && t != TT_EOF) {
        s.bFails = true;
        s.strFail = "Too many parameters";
        s.posFail = Pos();
        return;
    }
    m_lexer.SetEolSignificant(false);
    SetExit(s.aExit[0]);
}

// items -> [ "msg" ] item { ("," | ";") item } EOL
void CBasicProgram::CompilePrintItems(Stmt& s, bool bAllowMsg) {
    bool bFirst = true;
    for (;;) {
        int t = m_lexer.NextToken();
        if (t == TT_STRING) {
            PrintItem& item = s.aItems.emplace_back();
            item.strLiteral = m_lexer.WordText();
            item.pos = Pos();
        } else if (bFirst && bAllowMsg && t == TT_WORD && m_lexer.WordText() == "msg") {
            s.bMsg = true;
            bFirst = false;
            continue;  // "msg" is no item: the first item follows without a separator
        } else {
            m_lexer.PushBack();
            Expr* pExpr = ParseExpression();
            PrintItem& item = s.aItems.emplace_back();
            item.pExpr = pExpr;
            item.pos = Pos();
            if (m_bFailed) return;
        }
        bFirst = false;
        t = m_lexer.NextToken();
        if (t == ',' || t == ';') continue;
        if (t == TT_EOL || t == TT_EOF) return;
        s.bFails = true;
        s.strFail = "print, multiple parameters must have ',' between them.";
        s.posFail = Pos();
        m_bFailed = true;
        return;
    }
}

bool CBasicProgram::SkipBranch(bool bStopAtElse) {
    int nDepth = 0;
    for (;;) {
        int t = m_lexer.NextToken();
        if (t == TT_EOF) return false;
        if (t == KW_IF) {
            ++nDepth;
        } else if (t == KW_ENDIF) {
            if (nDepth == 0) return true;
            --nDepth;
        } else if (bStopAtElse && t == KW_ELSE && nDepth == 0) {
            return true;
        }
    }
}

// if -> "if" expression "then"; a false condition skips to its ELSE or ENDIF
void CBasicProgram::CompileIf(Stmt& s) {
    s.eOp = StmtOp::If;
    s.pValue = ParseExpression();
    if (m_bFailed) return;
    int t = m_lexer.NextToken();
    if (t != KW_THEN) {
        s.bFails = true;
        s.strFail = t == '=' ? "Syntax error. Use '==' as is equal opernad, not '='"
                             : "IF: Missing then";
        s.posFail = Pos();
        return;
    }
    SetExit(s.aExit[0]);
    if (SkipBranch(true)) {
        SetExit(s.aExit[1]);
    } else {
        s.bSkipFails = true;
        s.strSkipFail = "IF: missing ENDIF";
        s.posSkipFail = Pos();
    }
}

// else: reached after a true branch; skips to the matching ENDIF
void CBasicProgram::CompileElse(Stmt& s) {
    s.eOp = StmtOp::Else;
    if (SkipBranch(false)) {
        SetExit(s.aExit[0]);
    } else {
        s.bSkipFails = true;
        s.strSkipFail = "IF: missing matching ENDIF";
        s.posSkipFail = Pos();
    }
}

bool CBasicProgram::SkipLoopBody() {
    int nDepth = 0;
    for (;;) {
        int t = m_lexer.NextToken();
        if (t == TT_EOF) return false;
        if (t == KW_FOR) {
            ++nDepth;
        } else if (t == KW_NEXT) {
            SkipRestOfLine();
            if (nDepth == 0) return true;
            --nDepth;
        }
    }
}

// for -> "for" word "=" expression "to" expression
void CBasicProgram::CompileFor(Stmt& s) {
    s.eOp = StmtOp::Fail;
    if (m_lexer.NextToken() != TT_WORD) {
        s.pValue = NewFail("FOR-NEXT Syntax error. Expecting Variable: " + m_lexer.TokenText());
        return;
    }
    std::string strName = m_lexer.WordText();
    if (m_lexer.NextToken() != '=') {
        s.pValue = NewFail("FOR-NEXT Syntax error, expecting '='");
        return;
    }
    s.eOp = StmtOp::For;
    s.nSlot = m_context.SlotOf(strName);
    s.pValue = ParseExpression();
    if (m_bFailed) return;
    s.strCheck = "FOR-NEXT Syntax error, expecting integer value: " + m_lexer.TokenText();
    s.posCheck = Pos();
    if (m_lexer.NextToken() != KW_TO) {
        s.bFails = true;
        s.strFail = "FOR-NEXT Syntax error, expecting TO: " + m_lexer.TokenText();
        s.posFail = Pos();
        return;
    }
    s.pEnd = ParseExpression();
    if (m_bFailed) return;
    s.strEndCheck = "FOR-NEXT Syntax error, expecting integer value after TO: " +
                    m_lexer.TokenText();
    s.posEnd = Pos();
    // The body's first token has been read and pushed back: it is the resume point.
    s.nOffset = m_lexer.TokenStart();
    s.posResume = Pos();
    SetExit(s.aExit[0]);
    if (SkipLoopBody()) {
        SetExit(s.aExit[1]);
    } else {
        s.bSkipFails = true;
        s.strSkipFail = "FOR-NEXT Syntax error, No matching NEXT";
        s.posSkipFail = Pos();
    }
}

// next -> "next" [ rest of the line, unchecked ]
void CBasicProgram::CompileNext(Stmt& s) {
    s.eOp = StmtOp::Next;
    s.posWrite = Pos();
    SkipRestOfLine();
    SetExit(s.aExit[0]);
}

// goto -> "goto" integer; gosub -> "gosub" integer
void CBasicProgram::CompileJump(Stmt& s, bool bGosub) {
    s.eOp = StmtOp::Fail;
    if (m_lexer.NextToken() != TT_INTEGER) {
        s.pValue = NewFail(bGosub ? "GOSUB needs integer number as label"
                                  : "GOTO needs a numerical label");
        return;
    }
    std::string strKey = m_lexer.TokenText();
    auto it = m_mapLabels.find(strKey);
    if (it == m_mapLabels.end()) {
        s.pValue = NewFail((bGosub ? "GOSUB can't find the label: "
                                   : "GOTO the label is not found: ") + strKey);
        return;
    }
    s.eOp = bGosub ? StmtOp::Gosub : StmtOp::Goto;
    // Also after the jump: the line-break flag of the label token stays the tokenizer's.
    s.posWrite = Pos();
    s.nOffset = m_lexer.TokenStart();
    s.posResume = Pos();
    s.nTargetOffset = it->second.nOffset;
    s.nTargetLine = it->second.nLine;
}

// expression -> logical
Expr* CBasicProgram::ParseExpression() { return ParseLogical(); }

Expr* CBasicProgram::ParseLeftAssociative(Expr* (CBasicProgram::*fnOperand)(),
                                          bool (*fnIsOperator)(int)) {
    Expr* pLeft = (this->*fnOperand)();
    while (!m_bFailed) {
        int t = m_lexer.NextToken();
        if (!fnIsOperator(t)) {
            m_lexer.PushBack();
            break;
        }
        Expr* pRight = (this->*fnOperand)();
        // Made after its right operand, so its position is where the operator is applied.
        Expr* pNode = NewExpr(ExprOp::Binary);
        pNode->nOperator = t;
        AddChild(pNode, pLeft);
        AddChild(pNode, pRight);
        pLeft = pNode;
    }
    return pLeft;
}

// logical -> comparison { ("&" | "|") comparison }
Expr* CBasicProgram::ParseLogical() {
    return ParseLeftAssociative(&CBasicProgram::ParseComparison,
                                [](int t) { return t == '&' || t == '|'; });
}

// comparison -> additive { ("<" | ">" | "<>" | "==" | "<=" | ">=") additive }
Expr* CBasicProgram::ParseComparison() {
    return ParseLeftAssociative(&CBasicProgram::ParseAdditive, IsComparison);
}

// additive -> multiplicative { ("+" | "-") multiplicative }
Expr* CBasicProgram::ParseAdditive() {
    return ParseLeftAssociative(&CBasicProgram::ParseMultiplicative,
                                [](int t) { return t == '+' || t == '-'; });
}

// multiplicative -> power { ("*" | "/" | "%") power }
Expr* CBasicProgram::ParseMultiplicative() {
    return ParseLeftAssociative(&CBasicProgram::ParsePower,
                                [](int t) { return t == '*' || t == '/' || t == '%'; });
}

// power -> primary { "^" primary }
Expr* CBasicProgram::ParsePower() {
    return ParseLeftAssociative(&CBasicProgram::ParsePrimary, [](int t) { return t == '^'; });
}

// primary -> "(" expression ")" | atom
Expr* CBasicProgram::ParsePrimary() {
    // Every nested construct passes through here, so one guard bounds the recursion.
    CDepthGuard guard(m_nDepth);
    if (m_nDepth > MAX_EXPRESSION_DEPTH) {
        return NewFail("Expression nested too deeply (more than " +
                       std::to_string(MAX_EXPRESSION_DEPTH) + " levels)");
    }
    int t = m_lexer.NextToken();
    if (t != '(') {
        m_lexer.PushBack();
        return ParseAtom();
    }
    Expr* pInner = ParseExpression();
    if (m_bFailed) return pInner;
    if (m_lexer.NextToken() != ')') {
        Expr* pFail = NewFail("Missing matching ')' !");
        AddChild(pFail, pInner);
        return pFail;
    }
    return pInner;
}

// atom -> number | string | "-" primary | builtin | host function | constant | variable
Expr* CBasicProgram::ParseAtom() {
    int t = m_lexer.NextToken();
    switch (t) {
    case TT_INTEGER: {
        Expr* p = NewExpr(ExprOp::Constant);
        p->constant.SetInteger(TruncToInt32(m_lexer.NumberValue()));
        return p;
    }
    case TT_FLOAT: {
        Expr* p = NewExpr(ExprOp::Constant);
        p->constant.SetFloat(ToFloat(m_lexer.NumberValue()));
        return p;
    }
    case TT_STRING: {
        Expr* p = NewExpr(ExprOp::Constant);
        p->constant.SetString(m_lexer.WordText());
        return p;
    }
    case '-': {
        Expr* pOperand = ParsePrimary();
        Expr* p = NewExpr(ExprOp::Negate);
        AddChild(p, pOperand);
        p->strText = "Expecting number after '-': " + m_lexer.TokenText();
        return p;
    }
    case TT_WORD: break;
    default: return NewFail("Syntax error. Expecting number or string: " + m_lexer.TokenText());
    }

    std::string strName = m_lexer.WordText();
    if (const scriptbuiltins::BuiltinEntry* pBuiltin = scriptbuiltins::Find(strName)) {
        if (pBuiltin->fnCall == nullptr) return NewExpr(ExprOp::Terminate);
        Expr* pCall = NewExpr(ExprOp::Builtin);
        pCall->pBuiltin = pBuiltin;
        return ParseCall(pCall, pBuiltin->nArgs);
    }
    if (auto pHost = m_context.FindFunction(strName)) {
        Expr* pCall = NewExpr(ExprOp::Host);
        pCall->strText = strName;
        pCall->bCallsHost = true;
        int nCount = pHost->nParamCount;
        pCall->pHost = std::move(pHost);
        return ParseCall(pCall, nCount);
    }
    if (strName == "TRUE" || strName == "true") {
        Expr* p = NewExpr(ExprOp::Constant);
        p->constant.SetInteger(1);
        return p;
    }
    if (strName == "FALSE" || strName == "false" || strName == "NULL" || strName == "null") {
        Expr* p = NewExpr(ExprOp::Constant);
        p->constant.SetInteger(0);
        return p;
    }
    if (m_lexer.NextToken() == '[') {
        Expr* pIndex = ParseAdditive();
        if (m_bFailed) return pIndex;
        if (m_lexer.NextToken() != ']') {
            Expr* pFail = NewFail("Missing matching ']' !");
            AddChild(pFail, pIndex);
            return pFail;
        }
        Expr* p = NewExpr(ExprOp::Element);
        p->strText = strName;
        AddChild(p, pIndex);
        return p;
    }
    m_lexer.PushBack();
    Expr* p = NewExpr(ExprOp::Variable);
    p->nSlot = m_context.SlotOf(strName);
    return p;
}

// call -> "(" additive { "," additive } ")", exactly nCount arguments
Expr* CBasicProgram::ParseCall(Expr* pCall, int nCount) {
    if (m_lexer.NextToken() != '(') {
        return NewFail("Expecting '(' after function call: " + m_lexer.TokenText());
    }
    for (int i = 0; i < nCount; ++i) {
        if (i > 0 && m_lexer.NextToken() != ',') {
            Expr* pFail = NewFail("Expecting ','\nThis function needs " + std::to_string(nCount) +
                                  " parameters");
            for (int k = 0; k < pCall->nChildren; ++k) AddChild(pFail, pCall->aChild[k]);
            return pFail;
        }
        Expr* pArg = ParseAdditive();
        AddChild(pCall, pArg);
        if (m_bFailed) {
            pCall->eOp = ExprOp::Fail;  // the failing argument raises; nothing is called
            return pCall;
        }
    }
    if (m_lexer.NextToken() != ')') {
        Expr* pFail = NewFail("Missing end of function ')' !");
        for (int k = 0; k < pCall->nChildren; ++k) AddChild(pFail, pCall->aChild[k]);
        return pFail;
    }
    pCall->pos = Pos();
    return pCall;
}

}  // namespace quillet
