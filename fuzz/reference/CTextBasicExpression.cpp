// The reference interpreter's expressions: six precedence levels by recursive descent over the
// token stream; operators and built-ins are the shared ones.
#include <cstdio>

#include "reference/CTextBasic.h"
#include "script/ScriptBuiltins.h"
#include "script/ScriptNumbers.h"
#include "script/ScriptOperators.h"

namespace quillet::reference {

using namespace scriptnum;

namespace {

/// Counts the evaluator's recursion so that no script can overflow the stack.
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

}  // namespace

void CTextBasic::CheckLength(std::size_t nLength) {
    if (nLength > MAX_STRING_LENGTH) {
        RaiseError("Out of memory: a string may hold at most " +
                   std::to_string(MAX_STRING_LENGTH) + " characters");
    }
}

// expression -> logical
void CTextBasic::EvalExpression(ScriptValue& value) { EvalLogical(value); }

// logical -> comparison { ("&" | "|") comparison }
void CTextBasic::EvalLogical(ScriptValue& value) {
    EvalComparison(value);
    for (;;) {
        int t = m_lexer.NextToken();
        if (t != '&' && t != '|') {
            m_lexer.PushBack();
            return;
        }
        ScriptValue right;
        EvalComparison(right);
        Combine(value, right, t);
    }
}

// comparison -> additive { ("<" | ">" | "<>" | "==" | "<=" | ">=") additive }
void CTextBasic::EvalComparison(ScriptValue& value) {
    EvalAdditive(value);
    for (;;) {
        int t = m_lexer.NextToken();
        if (!IsComparison(t)) {
            m_lexer.PushBack();
            return;
        }
        ScriptValue right;
        EvalAdditive(right);
        Combine(value, right, t);
    }
}

// additive -> multiplicative { ("+" | "-") multiplicative }
void CTextBasic::EvalAdditive(ScriptValue& value) {
    EvalMultiplicative(value);
    for (;;) {
        int t = m_lexer.NextToken();
        if (t != '+' && t != '-') {
            m_lexer.PushBack();
            return;
        }
        ScriptValue right;
        EvalMultiplicative(right);
        Combine(value, right, t);
    }
}

// multiplicative -> power { ("*" | "/" | "%") power }
void CTextBasic::EvalMultiplicative(ScriptValue& value) {
    EvalPower(value);
    for (;;) {
        int t = m_lexer.NextToken();
        if (t != '*' && t != '/' && t != '%') {
            m_lexer.PushBack();
            return;
        }
        ScriptValue right;
        EvalPower(right);
        Combine(value, right, t);
    }
}

// power -> primary { "^" primary }
void CTextBasic::EvalPower(ScriptValue& value) {
    EvalPrimary(value);
    for (;;) {
        int t = m_lexer.NextToken();
        if (t != '^') {
            m_lexer.PushBack();
            return;
        }
        ScriptValue right;
        EvalPrimary(right);
        Combine(value, right, t);
    }
}

// primary -> "(" expression ")" | atom
void CTextBasic::EvalPrimary(ScriptValue& value) {
    // Every nested construct passes through here, so one guard bounds the recursion.
    CDepthGuard guard(m_nExpressionDepth);
    if (m_nExpressionDepth > MAX_EXPRESSION_DEPTH) {
        RaiseError("Expression nested too deeply (more than " +
                   std::to_string(MAX_EXPRESSION_DEPTH) + " levels)");
    }
    int t = m_lexer.NextToken();
    if (t != '(') {
        m_lexer.PushBack();
        EvalAtom(value);
        return;
    }
    EvalExpression(value);
    if (m_lexer.NextToken() != ')') RaiseError("Missing matching ')' !");
}

// atom -> number | string | "-" primary | builtin | host function | constant | variable
void CTextBasic::EvalAtom(ScriptValue& value) {
    int t = m_lexer.NextToken();
    switch (t) {
    case TT_INTEGER: value.SetInteger(TruncToInt32(m_lexer.NumberValue())); return;
    case TT_FLOAT: value.SetFloat(ToFloat(m_lexer.NumberValue())); return;
    case TT_STRING: value.SetString(m_lexer.WordText()); return;
    case '-':
        EvalPrimary(value);
        if (value.IsInteger()) {
            value.m_nInteger = WrapNeg(value.m_nInteger);
        } else if (value.IsFloat()) {
            value.m_fFloat = -value.m_fFloat;
        } else {
            RaiseError("Expecting number after '-': " + m_lexer.TokenText());
        }
        return;
    case TT_WORD: break;
    default: RaiseError("Syntax error. Expecting number or string: " + m_lexer.TokenText());
    }

    std::string strName = m_lexer.WordText();
    if (CallBuiltin(strName, value)) return;
    auto itFunction = m_mapFunctions.find(strName);
    if (itFunction != m_mapFunctions.end()) {
        // A copy: the callback may register functions and so move the table's entries.
        HostFunctionEntry entry = itFunction->second;
        CallHostFunction(strName, entry, value);
        return;
    }
    if (strName == "TRUE" || strName == "true") {
        value.SetInteger(1);
        return;
    }
    if (strName == "FALSE" || strName == "false" || strName == "NULL" || strName == "null") {
        value.SetInteger(0);
        return;
    }
    if (m_lexer.NextToken() == '[') {
        strName += IndexSuffix();
        if (m_lexer.NextToken() != ']') RaiseError("Missing matching ']' !");
    } else {
        m_lexer.PushBack();
    }
    value = ReadVariable(strName);
}

std::string CTextBasic::IndexSuffix() {
    ScriptValue index;
    EvalAdditive(index);
    char buf[24];
    std::snprintf(buf, sizeof buf, "[%d]", TruncToInt32(index.NumericReading()));
    return buf;
}

void CTextBasic::PollFromPower(void* pThis) { static_cast<CTextBasic*>(pThis)->PollStop(); }

void CTextBasic::Combine(ScriptValue& left, const ScriptValue& right, int nOperator) {
    if (const char* szError = scriptops::Apply(left, right, nOperator, PollFromPower, this))
        RaiseError(szError);
}

bool CTextBasic::CallBuiltin(const std::string& strName, ScriptValue& result) {
    const scriptbuiltins::BuiltinEntry* pEntry = scriptbuiltins::Find(strName);
    if (pEntry == nullptr) return false;
    if (pEntry->fnCall == nullptr) {
        m_bTerminateRequested = true;
        return true;
    }
    std::vector<ScriptValue> a;
    ParseArguments(pEntry->nArgs, a);
    const ScriptValue* aArgs[3] = {};
    for (std::size_t i = 0; i < a.size(); ++i) aArgs[i] = &a[i];
    if (const char* szError = pEntry->fnCall(result, aArgs)) RaiseError(szError);
    return true;
}

void CTextBasic::ParseArguments(int nCount, std::vector<ScriptValue>& aArgs) {
    if (m_lexer.NextToken() != '(') {
        RaiseError("Expecting '(' after function call: " + m_lexer.TokenText());
    }
    aArgs.assign(static_cast<std::size_t>(nCount), ScriptValue());
    for (int i = 0; i < nCount; ++i) {
        if (i > 0 && m_lexer.NextToken() != ',') {
            RaiseError("Expecting ','\nThis function needs " + std::to_string(nCount) +
                       " parameters");
        }
        EvalAdditive(aArgs[static_cast<std::size_t>(i)]);
    }
    if (m_lexer.NextToken() != ')') RaiseError("Missing end of function ')' !");
}

void CTextBasic::CallHostFunction(const std::string& strName, const HostFunctionEntry& entry,
                              ScriptValue& result) {
    std::vector<ScriptValue> aArgs;
    ParseArguments(entry.nParamCount, aArgs);
    if (entry.fnCallback) entry.fnCallback(strName, result, aArgs);
    CheckLength(result.m_strString.size());
}

}  // namespace quillet::reference
