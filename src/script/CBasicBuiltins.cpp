// The 32 built-in functions and Terminate, called from expressions by their exact names.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "script/CBasic.h"
#include "script/ScriptNumbers.h"
#include "script/ScriptText.h"

namespace quillet {

using namespace scriptnum;

namespace {

enum class Builtin {
    RND, INT, FLOAT, Char, Str, Val, Format, ABS, Sin, Cos, MIN, MAX, Left, LCase, UCase, Len,
    Right, Mid, Find, ReverseFind, Replace, Delete, Insert, IsNumeric, FindNumbers,
    ReverseFindNumbers, Trim, RGB, GetRValue, GetGValue, GetBValue, Terminate,
};

struct BuiltinEntry {
    Builtin eId;
    int nArgs;
};

const std::unordered_map<std::string, BuiltinEntry>& BuiltinTable() {
    static const std::unordered_map<std::string, BuiltinEntry> s_map = {
        {"RND", {Builtin::RND, 1}},
        {"INT", {Builtin::INT, 1}},
        {"FLOAT", {Builtin::FLOAT, 1}},
        {"Char", {Builtin::Char, 1}},
        {"Str", {Builtin::Str, 1}},
        {"Val", {Builtin::Val, 1}},
        {"Format", {Builtin::Format, 2}},
        {"ABS", {Builtin::ABS, 1}},
        {"sin", {Builtin::Sin, 1}},
        {"cos", {Builtin::Cos, 1}},
        {"MIN", {Builtin::MIN, 2}},
        {"MAX", {Builtin::MAX, 2}},
        {"Left", {Builtin::Left, 2}},
        {"LCase", {Builtin::LCase, 1}},
        {"UCase", {Builtin::UCase, 1}},
        {"Len", {Builtin::Len, 1}},
        {"Right", {Builtin::Right, 2}},
        {"Mid", {Builtin::Mid, 3}},
        {"Find", {Builtin::Find, 2}},
        {"ReverseFind", {Builtin::ReverseFind, 2}},
        {"Replace", {Builtin::Replace, 3}},
        {"Delete", {Builtin::Delete, 3}},
        {"Insert", {Builtin::Insert, 3}},
        {"IsNumeric", {Builtin::IsNumeric, 1}},
        {"FindNumbers", {Builtin::FindNumbers, 1}},
        {"ReverseFindNumbers", {Builtin::ReverseFindNumbers, 1}},
        {"Trim", {Builtin::Trim, 1}},
        {"RGB", {Builtin::RGB, 3}},
        {"GetRValue", {Builtin::GetRValue, 1}},
        {"GetGValue", {Builtin::GetGValue, 1}},
        {"GetBValue", {Builtin::GetBValue, 1}},
        {"Terminate", {Builtin::Terminate, 0}},
    };
    return s_map;
}

/// Numeric reading cut toward zero.
int32_t Truncated(const ScriptValue& v) { return TruncToInt32(v.NumericReading()); }

/// The arguments read as integers: an Integer's integer part; a Float is cut toward zero
/// (its integer part would be a stale 0); a String's integer part as it stands.
int32_t IntegerArgument(const ScriptValue& v) {
    return v.IsFloat() ? TruncToInt32(v.m_fFloat) : v.m_nInteger;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsTrimSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

int32_t LeadingInteger(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && IsTrimSpace(s[i])) ++i;
    bool bNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) bNegative = s[i++] == '-';
    int64_t n = 0;
    for (; i < s.size() && IsDigit(s[i]); ++i) {
        n = n * 10 + (s[i] - '0');
        if (n > int64_t(1) << 31) n = int64_t(1) << 31;  // saturate, as the C library does
    }
    if (bNegative) n = -n;
    return static_cast<int32_t>(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

/// [start, end) of the first (or last) run of digits; start == end when there is none.
std::pair<std::size_t, std::size_t> DigitRun(const std::string& s, bool bLast) {
    std::pair<std::size_t, std::size_t> run{0, 0};
    for (std::size_t i = 0; i < s.size();) {
        if (!IsDigit(s[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < s.size() && IsDigit(s[j])) ++j;
        run = {i, j};
        if (!bLast) break;
        i = j;
    }
    return run;
}

std::string Substring(const std::string& s, int64_t nStart, int64_t nCount) {
    return s.substr(static_cast<std::size_t>(nStart), static_cast<std::size_t>(nCount));
}

}  // namespace

bool CBasic::CallBuiltin(const std::string& strName, ScriptValue& result) {
    const auto& table = BuiltinTable();
    auto it = table.find(strName);
    if (it == table.end()) return false;
    const BuiltinEntry& entry = it->second;
    if (entry.eId == Builtin::Terminate) {
        m_bTerminateRequested = true;
        return true;
    }

    std::vector<ScriptValue> a;
    ParseArguments(entry.nArgs, a);
    static const std::string s_strNone;
    const std::string& s = entry.nArgs > 0 ? a[0].m_strString : s_strNone;
    const int64_t nLength = static_cast<int64_t>(s.size());

    switch (entry.eId) {
    case Builtin::RND:
        result.SetFloat(ToFloat(NextRandom() * (1.0 / 32767) * a[0].NumericReading()));
        break;
    case Builtin::INT: result.SetInteger(Truncated(a[0])); break;
    case Builtin::FLOAT: result.SetFloat(ToFloat(a[0].NumericReading())); break;
    case Builtin::Char: {
        int64_t nCode = std::abs(static_cast<int64_t>(Truncated(a[0]))) % 255;
        result.SetString(std::string(1, static_cast<char>(nCode)));
        break;
    }
    case Builtin::Str: result.SetString(std::to_string(Truncated(a[0]))); break;
    case Builtin::Val: result.SetInteger(LeadingInteger(s)); break;
    case Builtin::Format: {
        // "%0<length>d": zeros after the sign up to the length; a negative length pads the
        // number with blanks on the right.
        int32_t nNumber = IntegerArgument(a[0]);
        int64_t nWidth = IntegerArgument(a[1]);
        std::string strDigits = std::to_string(nNumber);
        std::size_t nPad = 0;
        int64_t nAbsWidth = nWidth < 0 ? -nWidth : nWidth;
        if (nAbsWidth > static_cast<int64_t>(strDigits.size())) {
            CheckLength(static_cast<std::size_t>(nAbsWidth));
            nPad = static_cast<std::size_t>(nAbsWidth) - strDigits.size();
        }
        if (nWidth < 0) {
            strDigits.append(nPad, ' ');
        } else {
            std::size_t nSign = nNumber < 0 ? 1 : 0;
            strDigits.insert(nSign, nPad, '0');
        }
        result.SetString(std::move(strDigits));
        break;
    }
    case Builtin::ABS:
        if (a[0].IsInteger()) {
            result.SetInteger(a[0].m_nInteger < 0 ? WrapNeg(a[0].m_nInteger) : a[0].m_nInteger);
        } else if (a[0].IsFloat()) {
            result.SetFloat(std::fabs(a[0].m_fFloat));
        } else {
            result.SetInteger(0);  // a text has no absolute value
        }
        break;
    case Builtin::Sin: result.SetFloat(ToFloat(std::sin(std::fabs(a[0].NumericReading())))); break;
    case Builtin::Cos: result.SetFloat(ToFloat(std::cos(std::fabs(a[0].NumericReading())))); break;
    case Builtin::MIN: {
        double x = a[0].NumericReading(), y = a[1].NumericReading();
        result.SetFloat(ToFloat(x < y ? x : y));
        break;
    }
    case Builtin::MAX: {
        double x = a[0].NumericReading(), y = a[1].NumericReading();
        result.SetFloat(ToFloat(x > y ? x : y));
        break;
    }
    case Builtin::Left:
    case Builtin::Right: {
        int64_t n = Truncated(a[1]);
        std::string str;
        if (n >= 1 && n < nLength) {
            str = entry.eId == Builtin::Left ? Substring(s, 0, n) : Substring(s, nLength - n, n);
        }
        result.SetString(std::move(str));
        break;
    }
    case Builtin::LCase: result.SetString(scripttext::ToLower(s)); break;
    case Builtin::UCase: result.SetString(scripttext::ToUpper(s)); break;
    case Builtin::Len: result.SetInteger(static_cast<int32_t>(nLength)); break;
    case Builtin::Mid: {
        int64_t nPos = Truncated(a[1]);
        int64_t nCount = Truncated(a[2]);
        std::string str;
        if (nPos >= 0 && nPos < nLength) {
            str = nCount >= 1 ? Substring(s, nPos, std::min(nCount, nLength - nPos))
                              : Substring(s, nPos, nLength - nPos);
        }
        result.SetString(std::move(str));
        break;
    }
    case Builtin::Find:
    case Builtin::ReverseFind: {
        std::string strHay = scripttext::ToLower(s);
        std::string strNeedle = scripttext::ToLower(a[1].m_strString);
        std::size_t nAt = entry.eId == Builtin::Find
                              ? scripttext::FindBytes(strHay, strNeedle)
                              : scripttext::FindLastBytes(strHay, strNeedle);
        result.SetInteger(nAt == scripttext::NOT_FOUND ? -1 : static_cast<int32_t>(nAt));
        break;
    }
    case Builtin::Replace: {
        const std::string& strOld = a[1].m_strString;
        const std::string& strNew = a[2].m_strString;
        if (strOld.empty()) {
            result.SetString(s);
            break;
        }
        std::string strHay = scripttext::ToLower(s);
        std::string strNeedle = scripttext::ToLower(strOld);
        std::string strOut;
        std::size_t nFrom = 0;
        for (;;) {
            std::size_t nAt = scripttext::FindBytes(strHay, strNeedle, nFrom);
            if (nAt == scripttext::NOT_FOUND) break;
            CheckLength(strOut.size() + (nAt - nFrom) + strNew.size());
            strOut.append(s, nFrom, nAt - nFrom);
            strOut += strNew;
            nFrom = nAt + strOld.size();
        }
        CheckLength(strOut.size() + (s.size() - nFrom));
        strOut.append(s, nFrom, std::string::npos);
        result.SetString(std::move(strOut));
        break;
    }
    case Builtin::Delete: {
        int64_t nPos = IntegerArgument(a[1]);
        int64_t nCount = IntegerArgument(a[2]);
        std::string str = s;
        if (nPos >= 0 && nPos < nLength) {
            if (nCount < 0 || nCount > nLength - nPos) nCount = nLength - nPos;
            str.erase(static_cast<std::size_t>(nPos), static_cast<std::size_t>(nCount));
        }
        result.SetString(std::move(str));
        break;
    }
    case Builtin::Insert: {
        int64_t nPos = std::max<int64_t>(0, IntegerArgument(a[1]));
        const std::string& strSub = a[2].m_strString;
        std::string str = s;
        if (!strSub.empty()) {
            if (nPos >= nLength) {
                CheckLength(static_cast<std::size_t>(nPos) + strSub.size());
                str.append(static_cast<std::size_t>(nPos - nLength), ' ');
                str += strSub;
            } else {
                CheckLength(str.size() + strSub.size());
                str.insert(static_cast<std::size_t>(nPos), strSub);
            }
        }
        result.SetString(std::move(str));
        break;
    }
    case Builtin::IsNumeric:
        result.SetInteger(std::all_of(s.begin(), s.end(), IsDigit) ? 1 : 0);
        break;
    case Builtin::FindNumbers:
    case Builtin::ReverseFindNumbers: {
        auto [nStart, nEnd] = DigitRun(s, entry.eId == Builtin::ReverseFindNumbers);
        result.SetString(s.substr(nStart, nEnd - nStart));
        break;
    }
    case Builtin::Trim: {
        std::size_t nStart = 0, nEnd = s.size();
        while (nStart < nEnd && IsTrimSpace(s[nStart])) ++nStart;
        while (nEnd > nStart && IsTrimSpace(s[nEnd - 1])) --nEnd;
        result.SetString(s.substr(nStart, nEnd - nStart));
        break;
    }
    case Builtin::RGB: {
        int32_t aPart[3];
        for (int i = 0; i < 3; ++i) {
            double d = a[static_cast<std::size_t>(i)].NumericReading();
            aPart[i] = d < 0.0 ? 0 : d > 255.0 ? 255 : std::isnan(d) ? 0 : static_cast<int32_t>(d);
        }
        result.SetInteger(aPart[0] + aPart[1] * 256 + aPart[2] * 65536);
        break;
    }
    case Builtin::GetRValue:
        result.SetInteger(static_cast<int32_t>(static_cast<uint32_t>(Truncated(a[0])) & 255));
        break;
    case Builtin::GetGValue:
        result.SetInteger(
            static_cast<int32_t>((static_cast<uint32_t>(Truncated(a[0])) >> 8) & 255));
        break;
    case Builtin::GetBValue:
        result.SetInteger(
            static_cast<int32_t>((static_cast<uint32_t>(Truncated(a[0])) >> 16) & 255));
        break;
    case Builtin::Terminate: break;
    }
    return true;
}

namespace scriptnum {

namespace {
uint32_t s_nRandomState = 1;
}

int NextRandom() {
    s_nRandomState = s_nRandomState * 214013u + 2531011u;
    return static_cast<int>((s_nRandomState >> 16) & 32767u);
}

void SeedRandom(uint32_t nSeed) { s_nRandomState = nSeed; }

}  // namespace scriptnum

}  // namespace quillet
