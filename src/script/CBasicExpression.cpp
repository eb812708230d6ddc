// The expression evaluator: six precedence levels by recursive descent over the token stream.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "script/CBasic.h"
#include "script/ScriptNumbers.h"

namespace quillet {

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

const char* ComparisonName(int t) {
    switch (t) {
    case '<': return "<";
    case '>': return ">";
    case OP_NE: return "!=";
    case OP_EQ: return "==";
    case OP_LE: return "<=";
    default: return ">=";
    }
}

template <typename T>
bool Compare(const T& a, const T& b, int nOperator) {
    switch (nOperator) {
    case '<': return a < b;
    case '>': return a > b;
    case OP_NE: return a != b;
    case OP_EQ: return a == b;
    case OP_LE: return a <= b;
    default: return a >= b;
    }
}

/// L multiplied by itself to n factors, wrapping at 32 bits (squaring gives the same result).
int32_t IntegerPower(int32_t nBase, int32_t nExponent) {
    uint32_t nResult = 1;
    uint32_t nFactor = static_cast<uint32_t>(nBase);
    uint32_t n = static_cast<uint32_t>(nExponent);
    while (n > 0) {
        if (n & 1) nResult *= nFactor;
        nFactor *= nFactor;
        n >>= 1;
    }
    return static_cast<int32_t>(nResult);
}

uint32_t FloatBits(float f) {
    uint32_t n;
    std::memcpy(&n, &f, sizeof n);
    return n;
}

/// L multiplied by itself to n factors in float arithmetic, one rounding per factor as a plain
/// loop does. Once the product repeats itself, or swaps between two values (0, infinities and
/// NaN with a negative base), the rest is known. A base near 1 can still need up to 2^31
/// factors, so fnPoll is called every few million factors to let the user stop the script.
template <typename Poll>
float FloatPower(float fBase, int32_t nExponent, Poll fnPoll) {
    float fPrevious = fBase;
    float fCurrent = fBase;  // the product of k factors
    for (int32_t k = 1; k < nExponent; ++k) {
        float fNext = fCurrent * fBase;
        if (FloatBits(fNext) == FloatBits(fCurrent)) return fNext;
        if (k >= 2 && FloatBits(fNext) == FloatBits(fPrevious)) {
            // From k - 1 factors on the product alternates: fPrevious, fCurrent, fPrevious...
            return ((nExponent - (k - 1)) % 2 == 0) ? fPrevious : fCurrent;
        }
        fPrevious = fCurrent;
        fCurrent = fNext;
        if ((k & 0x3FFFFF) == 0) fnPoll();
    }
    return fCurrent;
}

}  // namespace

void CBasic::CheckLength(std::size_t nLength) {
    if (nLength > MAX_STRING_LENGTH) {
        RaiseError("Out of memory: a string may hold at most " +
                   std::to_string(MAX_STRING_LENGTH) + " characters");
    }
}

// expression -> logical
void CBasic::EvalExpression(ScriptValue& value) { EvalLogical(value); }

// logical -> comparison { ("&" | "|") comparison }
void CBasic::EvalLogical(ScriptValue& value) {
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
void CBasic::EvalComparison(ScriptValue& value) {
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
void CBasic::EvalAdditive(ScriptValue& value) {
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
void CBasic::EvalMultiplicative(ScriptValue& value) {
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
void CBasic::EvalPower(ScriptValue& value) {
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
void CBasic::EvalPrimary(ScriptValue& value) {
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
void CBasic::EvalAtom(ScriptValue& value) {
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

std::string CBasic::IndexSuffix() {
    ScriptValue index;
    EvalAdditive(index);
    char buf[24];
    std::snprintf(buf, sizeof buf, "[%d]", TruncToInt32(index.NumericReading()));
    return buf;
}

void CBasic::Combine(ScriptValue& left, const ScriptValue& right, int nOperator) {
    bool bString = left.IsString() || right.IsString();
    bool bFloat = left.IsFloat() || right.IsFloat();
    switch (nOperator) {
    case '+':
        if (left.IsString() && right.IsString()) {
            CheckLength(left.m_strString.size() + right.m_strString.size());
            left.m_strString += right.m_strString;
        } else if (bString) {
            RaiseError("(+) Adding numerical and string values");
        } else if (bFloat) {
            left.SetFloat(static_cast<float>(left.NumericReading()) +
                          static_cast<float>(right.NumericReading()));
        } else {
            left.m_nInteger = WrapAdd(left.m_nInteger, right.m_nInteger);
        }
        return;
    case '-':
        if (bString) RaiseError("(-) Subtracting with a string value");
        if (bFloat) {
            left.SetFloat(static_cast<float>(left.NumericReading()) -
                          static_cast<float>(right.NumericReading()));
        } else {
            left.m_nInteger = WrapSub(left.m_nInteger, right.m_nInteger);
        }
        return;
    case '*':
        if (bString) RaiseError("(*) Multiplying with a string value");
        if (bFloat) {
            left.SetFloat(static_cast<float>(left.NumericReading()) *
                          static_cast<float>(right.NumericReading()));
        } else {
            left.m_nInteger = WrapMul(left.m_nInteger, right.m_nInteger);
        }
        return;
    case '/':
        if (bString) RaiseError("(/) Dividing with a string value");
        if (right.NumericReading() == 0.0) RaiseError("Divizion by zero");
        if (bFloat) {
            left.SetFloat(static_cast<float>(left.NumericReading()) /
                          static_cast<float>(right.NumericReading()));
        } else if (right.m_nInteger == -1) {
            left.m_nInteger = WrapNeg(left.m_nInteger);  // INT32_MIN / -1 wraps
        } else {
            left.m_nInteger /= right.m_nInteger;
        }
        return;
    case '%':
        if (bString || bFloat) RaiseError("Operator '%' works only on integer numbers!");
        if (right.m_nInteger == 0) RaiseError("Divizion by zero");
        left.m_nInteger = right.m_nInteger == -1 ? 0 : left.m_nInteger % right.m_nInteger;
        return;
    case '^': {
        if (!right.IsInteger()) RaiseError("After operator '^' must be integer number");
        if (left.IsString()) RaiseError("(^) Raising a string value to a power");
        int32_t n = right.m_nInteger;
        if (n == 0) {
            if (left.IsInteger()) left.m_nInteger = 1;
            else left.m_fFloat = 1.0f;
        } else if (n > 0) {
            if (left.IsInteger()) left.m_nInteger = IntegerPower(left.m_nInteger, n);
            else left.m_fFloat = FloatPower(left.m_fFloat, n, [this] { PollStop(); });
        }
        return;
    }
    case '&':
    case '|': {
        if (bString) {
            RaiseError(nOperator == '&'
                           ? "One of the parameters in BOOLEAN 'AND' expression is string."
                           : "One of the parameters in BOOLEAN 'OR' expression is string.");
        }
        int64_t a = TruncToInt64(left.NumericReading());
        int64_t b = TruncToInt64(right.NumericReading());
        int64_t r = nOperator == '&' ? (a & b) : (a | b);
        left.SetInteger(static_cast<int32_t>(static_cast<uint32_t>(r)));
        return;
    }
    default: break;
    }
    // Comparisons.
    bool bResult;
    if (left.IsString() && right.IsString()) {
        bResult = Compare(left.m_strString, right.m_strString, nOperator);
    } else if (bString) {
        RaiseError(std::string("Comparing '") + ComparisonName(nOperator) +
                   "' numbers and strings.");
    } else if (bFloat) {
        bResult = Compare(left.NumericReading(), right.NumericReading(), nOperator);
    } else {
        bResult = Compare(left.m_nInteger, right.m_nInteger, nOperator);
    }
    left.SetInteger(bResult ? 1 : 0);
}

void CBasic::ParseArguments(int nCount, std::vector<ScriptValue>& aArgs) {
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

void CBasic::CallHostFunction(const std::string& strName, const HostFunctionEntry& entry,
                              ScriptValue& result) {
    std::vector<ScriptValue> aArgs;
    ParseArguments(entry.nParamCount, aArgs);
    if (entry.fnCallback) entry.fnCallback(strName, result, aArgs);
    CheckLength(result.m_strString.size());
}

}  // namespace quillet
