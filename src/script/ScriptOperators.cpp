// The binary operators of the script language on two values.
#include "script/ScriptOperators.h"

#include <cstring>

#include "script/CBasicLexer.h"
#include "script/ScriptNumbers.h"

namespace quillet::scriptops {

using namespace scriptnum;

const char* const TOO_LONG = "Out of memory: a string may hold at most 1048576 characters";

namespace {

static_assert(MAX_STRING_LENGTH == 1048576, "TOO_LONG names the limit");

const char* ComparisonError(int t) {
    switch (t) {
    case '<': return "Comparing '<' numbers and strings.";
    case '>': return "Comparing '>' numbers and strings.";
    case OP_NE: return "Comparing '!=' numbers and strings.";
    case OP_EQ: return "Comparing '==' numbers and strings.";
    case OP_LE: return "Comparing '<=' numbers and strings.";
    default: return "Comparing '>=' numbers and strings.";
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
/// factors, so the poll is called every few million factors to let the user stop the script.
float FloatPower(float fBase, int32_t nExponent, PollFunction fnPoll, void* pContext) {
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
        if ((k & 0x3FFFFF) == 0 && fnPoll != nullptr) fnPoll(pContext);
    }
    return fCurrent;
}

}  // namespace

const char* Apply(ScriptValue& left, const ScriptValue& right, int nOperator,
                  PollFunction fnPoll, void* pPollContext) {
    bool bString = left.IsString() || right.IsString();
    bool bFloat = left.IsFloat() || right.IsFloat();
    switch (nOperator) {
    case '+':
        if (left.IsString() && right.IsString()) {
            if (left.m_strString.size() + right.m_strString.size() > MAX_STRING_LENGTH)
                return TOO_LONG;
            left.m_strString += right.m_strString;
        } else if (bString) {
            return "(+) Adding numerical and string values";
        } else if (bFloat) {
            left.SetFloat(static_cast<float>(left.NumericReading()) +
                          static_cast<float>(right.NumericReading()));
        } else {
            left.m_nInteger = WrapAdd(left.m_nInteger, right.m_nInteger);
        }
        return nullptr;
    case '-':
        if (bString) return "(-) Subtracting with a string value";
        if (bFloat) {
            left.SetFloat(static_cast<float>(left.NumericReading()) -
                          static_cast<float>(right.NumericReading()));
        } else {
            left.m_nInteger = WrapSub(left.m_nInteger, right.m_nInteger);
        }
        return nullptr;
    case '*':
        if (bString) return "(*) Multiplying with a string value";
        if (bFloat) {
            left.SetFloat(static_cast<float>(left.NumericReading()) *
                          static_cast<float>(right.NumericReading()));
        } else {
            left.m_nInteger = WrapMul(left.m_nInteger, right.m_nInteger);
        }
        return nullptr;
    case '/':
        if (bString) return "(/) Dividing with a string value";
        if (right.NumericReading() == 0.0) return "Divizion by zero";
        if (bFloat) {
            left.SetFloat(static_cast<float>(left.NumericReading()) /
                          static_cast<float>(right.NumericReading()));
        } else if (right.m_nInteger == -1) {
            left.m_nInteger = WrapNeg(left.m_nInteger);  // INT32_MIN / -1 wraps
        } else {
            left.m_nInteger /= right.m_nInteger;
        }
        return nullptr;
    case '%':
        if (bString || bFloat) return "Operator '%' works only on integer numbers!";
        if (right.m_nInteger == 0) return "Divizion by zero";
        left.m_nInteger = right.m_nInteger == -1 ? 0 : left.m_nInteger % right.m_nInteger;
        return nullptr;
    case '^': {
        if (!right.IsInteger()) return "After operator '^' must be integer number";
        if (left.IsString()) return "(^) Raising a string value to a power";
        int32_t n = right.m_nInteger;
        if (n == 0) {
            if (left.IsInteger()) left.m_nInteger = 1;
            else left.m_fFloat = 1.0f;
        } else if (n > 0) {
            if (left.IsInteger()) left.m_nInteger = IntegerPower(left.m_nInteger, n);
            else left.m_fFloat = FloatPower(left.m_fFloat, n, fnPoll, pPollContext);
        }
        return nullptr;
    }
    case '&':
    case '|': {
        if (bString) {
            return nOperator == '&'
                       ? "One of the parameters in BOOLEAN 'AND' expression is string."
                       : "One of the parameters in BOOLEAN 'OR' expression is string.";
        }
        int64_t a = TruncToInt64(left.NumericReading());
        int64_t b = TruncToInt64(right.NumericReading());
        int64_t r = nOperator == '&' ? (a & b) : (a | b);
        left.SetInteger(static_cast<int32_t>(static_cast<uint32_t>(r)));
        return nullptr;
    }
    default: break;
    }
    // Comparisons.
    bool bResult;
    if (left.IsString() && right.IsString()) {
        bResult = Compare(left.m_strString, right.m_strString, nOperator);
    } else if (bString) {
        return ComparisonError(nOperator);
    } else if (bFloat) {
        bResult = Compare(left.NumericReading(), right.NumericReading(), nOperator);
    } else {
        bResult = Compare(left.m_nInteger, right.m_nInteger, nOperator);
    }
    left.SetInteger(bResult ? 1 : 0);
    return nullptr;
}

std::string FormatValue(const ScriptValue& value) {
    switch (value.m_eKind) {
    case ValueKind::Integer: return std::to_string(value.m_nInteger);
    case ValueKind::Float: return CTokenizer::FormatNumber(value.m_fFloat);
    case ValueKind::String: break;
    }
    return value.m_strString;
}

}  // namespace quillet::scriptops
