// The 32 built-in functions and Terminate, called from expressions by their exact names.
#include "script/ScriptBuiltins.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/Blanks.h"
#include "script/ScriptNumbers.h"
#include "script/ScriptOperators.h"
#include "script/ScriptText.h"

namespace quillet {

using namespace scriptnum;

namespace {

/// Numeric reading cut toward zero.
int32_t Truncated(const ScriptValue& v) { return TruncToInt32(v.NumericReading()); }

/// The arguments read as integers: an Integer's integer part; a Float is cut toward zero
/// (its integer part would be a stale 0); a String's integer part as it stands.
int32_t IntegerArgument(const ScriptValue& v) {
    return v.IsFloat() ? TruncToInt32(v.m_fFloat) : v.m_nInteger;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int32_t LeadingInteger(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size() && IsBlank(s[i])) ++i;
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


using Args = const ScriptValue* const*;

const char* Rnd(ScriptValue& r, Args a) {
    r.SetFloat(ToFloat(NextRandom() * (1.0 / 32767) * a[0]->NumericReading()));
    return nullptr;
}

const char* Int(ScriptValue& r, Args a) {
    r.SetInteger(Truncated(*a[0]));
    return nullptr;
}

const char* Float(ScriptValue& r, Args a) {
    r.SetFloat(ToFloat(a[0]->NumericReading()));
    return nullptr;
}

const char* Char(ScriptValue& r, Args a) {
    int64_t nCode = std::abs(static_cast<int64_t>(Truncated(*a[0]))) % 255;
    r.SetString(std::string(1, static_cast<char>(nCode)));
    return nullptr;
}

const char* Str(ScriptValue& r, Args a) {
    r.SetString(std::to_string(Truncated(*a[0])));
    return nullptr;
}

const char* Val(ScriptValue& r, Args a) {
    r.SetInteger(LeadingInteger(a[0]->m_strString));
    return nullptr;
}

// "%0<length>d": zeros after the sign up to the length; a negative length pads the number with
// blanks on the right.
const char* Format(ScriptValue& r, Args a) {
    int32_t nNumber = IntegerArgument(*a[0]);
    int64_t nWidth = IntegerArgument(*a[1]);
    std::string strDigits = std::to_string(nNumber);
    std::size_t nPad = 0;
    int64_t nAbsWidth = nWidth < 0 ? -nWidth : nWidth;
    if (nAbsWidth > static_cast<int64_t>(strDigits.size())) {
        if (static_cast<uint64_t>(nAbsWidth) > scriptops::MAX_STRING_LENGTH)
            return scriptops::TOO_LONG;
        nPad = static_cast<std::size_t>(nAbsWidth) - strDigits.size();
    }
    if (nWidth < 0) {
        strDigits.append(nPad, ' ');
    } else {
        std::size_t nSign = nNumber < 0 ? 1 : 0;
        strDigits.insert(nSign, nPad, '0');
    }
    r.SetString(std::move(strDigits));
    return nullptr;
}

const char* Abs(ScriptValue& r, Args a) {
    const ScriptValue& x = *a[0];
    if (x.IsInteger()) {
        r.SetInteger(x.m_nInteger < 0 ? WrapNeg(x.m_nInteger) : x.m_nInteger);
    } else if (x.IsFloat()) {
        r.SetFloat(std::fabs(x.m_fFloat));
    } else {
        r.SetInteger(0);  // a text has no absolute value
    }
    return nullptr;
}

const char* Sin(ScriptValue& r, Args a) {
    r.SetFloat(ToFloat(std::sin(std::fabs(a[0]->NumericReading()))));
    return nullptr;
}

const char* Cos(ScriptValue& r, Args a) {
    r.SetFloat(ToFloat(std::cos(std::fabs(a[0]->NumericReading()))));
    return nullptr;
}

const char* Min(ScriptValue& r, Args a) {
    double x = a[0]->NumericReading(), y = a[1]->NumericReading();
    r.SetFloat(ToFloat(x < y ? x : y));
    return nullptr;
}

const char* Max(ScriptValue& r, Args a) {
    double x = a[0]->NumericReading(), y = a[1]->NumericReading();
    r.SetFloat(ToFloat(x > y ? x : y));
    return nullptr;
}

const char* Left(ScriptValue& r, Args a) {
    const std::string& s = a[0]->m_strString;
    int64_t n = Truncated(*a[1]);
    r.SetString(n >= 1 && n < static_cast<int64_t>(s.size()) ? Substring(s, 0, n)
                                                            : std::string());
    return nullptr;
}

const char* Right(ScriptValue& r, Args a) {
    const std::string& s = a[0]->m_strString;
    const int64_t nLength = static_cast<int64_t>(s.size());
    int64_t n = Truncated(*a[1]);
    r.SetString(n >= 1 && n < nLength ? Substring(s, nLength - n, n) : std::string());
    return nullptr;
}

const char* LCase(ScriptValue& r, Args a) {
    r.SetString(scripttext::ToLower(a[0]->m_strString));
    return nullptr;
}

const char* UCase(ScriptValue& r, Args a) {
    r.SetString(scripttext::ToUpper(a[0]->m_strString));
    return nullptr;
}

const char* Len(ScriptValue& r, Args a) {
    r.SetInteger(static_cast<int32_t>(a[0]->m_strString.size()));
    return nullptr;
}

const char* Mid(ScriptValue& r, Args a) {
    const std::string& s = a[0]->m_strString;
    const int64_t nLength = static_cast<int64_t>(s.size());
    int64_t nPos = Truncated(*a[1]);
    int64_t nCount = Truncated(*a[2]);
    std::string str;
    if (nPos >= 0 && nPos < nLength) {
        str = nCount >= 1 ? Substring(s, nPos, std::min(nCount, nLength - nPos))
                          : Substring(s, nPos, nLength - nPos);
    }
    r.SetString(std::move(str));
    return nullptr;
}

/// Position of the first (or last) occurrence, ignoring case; NOT_FOUND when there is none.
std::size_t FindNoCase(const std::string& s, const std::string& strSub, bool bLast) {
    if (scripttext::IsAscii(strSub)) {
        return bLast ? scripttext::FindLastAsciiNoCase(s, strSub)
                     : scripttext::FindAsciiNoCase(s, strSub);
    }
    std::string strHay = scripttext::ToLower(s);
    std::string strNeedle = scripttext::ToLower(strSub);
    return bLast ? scripttext::FindLastBytes(strHay, strNeedle)
                 : scripttext::FindBytes(strHay, strNeedle);
}

const char* Find(ScriptValue& r, Args a) {
    std::size_t nAt = FindNoCase(a[0]->m_strString, a[1]->m_strString, false);
    r.SetInteger(nAt == scripttext::NOT_FOUND ? -1 : static_cast<int32_t>(nAt));
    return nullptr;
}

const char* ReverseFind(ScriptValue& r, Args a) {
    std::size_t nAt = FindNoCase(a[0]->m_strString, a[1]->m_strString, true);
    r.SetInteger(nAt == scripttext::NOT_FOUND ? -1 : static_cast<int32_t>(nAt));
    return nullptr;
}

const char* Replace(ScriptValue& r, Args a) {
    const std::string& s = a[0]->m_strString;
    const std::string& strOld = a[1]->m_strString;
    const std::string& strNew = a[2]->m_strString;
    if (strOld.empty()) {
        r.SetString(s);
        return nullptr;
    }
    // Matches are found in lower-case copies (for an ASCII old text, without making them);
    // the text between them is taken from s.
    const bool bAscii = scripttext::IsAscii(strOld);
    std::string strHay = bAscii ? std::string() : scripttext::ToLower(s);
    std::string strNeedle = bAscii ? std::string() : scripttext::ToLower(strOld);
    const scripttext::CAsciiNoCaseFinder finder(bAscii ? std::string_view(strOld)
                                                       : std::string_view());
    // Built in the result's own text, whose storage an assignment reuses.
    r.m_eKind = ValueKind::String;
    std::string& strOut = r.m_strString;
    strOut.clear();
    std::size_t nFrom = 0;
    for (;;) {
        std::size_t nAt = bAscii ? finder.Find(s, nFrom)
                                 : scripttext::FindBytes(strHay, strNeedle, nFrom);
        if (nAt == scripttext::NOT_FOUND) break;
        if (strOut.size() + (nAt - nFrom) + strNew.size() > scriptops::MAX_STRING_LENGTH)
            return scriptops::TOO_LONG;
        if (strOut.empty()) strOut.reserve(s.size());
        strOut.append(s, nFrom, nAt - nFrom);
        strOut += strNew;
        nFrom = nAt + strOld.size();
    }
    if (nFrom == 0) {
        strOut.assign(s);
        return nullptr;
    }
    if (strOut.size() + (s.size() - nFrom) > scriptops::MAX_STRING_LENGTH)
        return scriptops::TOO_LONG;
    strOut.append(s, nFrom, std::string::npos);
    return nullptr;
}

const char* Delete(ScriptValue& r, Args a) {
    const std::string& s = a[0]->m_strString;
    const int64_t nLength = static_cast<int64_t>(s.size());
    int64_t nPos = IntegerArgument(*a[1]);
    int64_t nCount = IntegerArgument(*a[2]);
    std::string str = s;
    if (nPos >= 0 && nPos < nLength) {
        if (nCount < 0 || nCount > nLength - nPos) nCount = nLength - nPos;
        str.erase(static_cast<std::size_t>(nPos), static_cast<std::size_t>(nCount));
    }
    r.SetString(std::move(str));
    return nullptr;
}

const char* Insert(ScriptValue& r, Args a) {
    const std::string& s = a[0]->m_strString;
    const int64_t nLength = static_cast<int64_t>(s.size());
    int64_t nPos = std::max<int64_t>(0, IntegerArgument(*a[1]));
    const std::string& strSub = a[2]->m_strString;
    std::string str = s;
    if (!strSub.empty()) {
        if (nPos >= nLength) {
            if (static_cast<std::size_t>(nPos) + strSub.size() > scriptops::MAX_STRING_LENGTH)
                return scriptops::TOO_LONG;
            str.append(static_cast<std::size_t>(nPos - nLength), ' ');
            str += strSub;
        } else {
            if (str.size() + strSub.size() > scriptops::MAX_STRING_LENGTH)
                return scriptops::TOO_LONG;
            str.insert(static_cast<std::size_t>(nPos), strSub);
        }
    }
    r.SetString(std::move(str));
    return nullptr;
}

const char* IsNumeric(ScriptValue& r, Args a) {
    const std::string& s = a[0]->m_strString;
    r.SetInteger(std::all_of(s.begin(), s.end(), IsDigit) ? 1 : 0);
    return nullptr;
}

const char* FindNumbers(ScriptValue& r, Args a) {
    const std::string& s = a[0]->m_strString;
    auto [nStart, nEnd] = DigitRun(s, false);
    r.SetString(s.substr(nStart, nEnd - nStart));
    return nullptr;
}

const char* ReverseFindNumbers(ScriptValue& r, Args a) {
    const std::string& s = a[0]->m_strString;
    auto [nStart, nEnd] = DigitRun(s, true);
    r.SetString(s.substr(nStart, nEnd - nStart));
    return nullptr;
}

const char* Trim(ScriptValue& r, Args a) {
    r.SetString(std::string(TrimBlanks(a[0]->m_strString)));
    return nullptr;
}

const char* Rgb(ScriptValue& r, Args a) {
    int32_t aPart[3];
    for (int i = 0; i < 3; ++i) {
        double d = a[i]->NumericReading();
        aPart[i] = d < 0.0 ? 0 : d > 255.0 ? 255 : std::isnan(d) ? 0 : static_cast<int32_t>(d);
    }
    r.SetInteger(aPart[0] + aPart[1] * 256 + aPart[2] * 65536);
    return nullptr;
}

const char* GetRValue(ScriptValue& r, Args a) {
    r.SetInteger(static_cast<int32_t>(static_cast<uint32_t>(Truncated(*a[0])) & 255));
    return nullptr;
}

const char* GetGValue(ScriptValue& r, Args a) {
    r.SetInteger(static_cast<int32_t>((static_cast<uint32_t>(Truncated(*a[0])) >> 8) & 255));
    return nullptr;
}

const char* GetBValue(ScriptValue& r, Args a) {
    r.SetInteger(static_cast<int32_t>((static_cast<uint32_t>(Truncated(*a[0])) >> 16) & 255));
    return nullptr;
}

constexpr scriptbuiltins::BuiltinEntry BUILTINS[] = {
    {"RND", 1, Rnd},
    {"INT", 1, Int},
    {"FLOAT", 1, Float},
    {"Char", 1, Char},
    {"Str", 1, Str},
    {"Val", 1, Val},
    {"Format", 2, Format},
    {"ABS", 1, Abs},
    {"sin", 1, Sin},
    {"cos", 1, Cos},
    {"MIN", 2, Min},
    {"MAX", 2, Max},
    {"Left", 2, Left},
    {"LCase", 1, LCase},
    {"UCase", 1, UCase},
    {"Len", 1, Len},
    {"Right", 2, Right},
    {"Mid", 3, Mid},
    {"Find", 2, Find},
    {"ReverseFind", 2, ReverseFind},
    {"Replace", 3, Replace},
    {"Delete", 3, Delete},
    {"Insert", 3, Insert},
    {"IsNumeric", 1, IsNumeric},
    {"FindNumbers", 1, FindNumbers},
    {"ReverseFindNumbers", 1, ReverseFindNumbers},
    {"Trim", 1, Trim},
    {"RGB", 3, Rgb},
    {"GetRValue", 1, GetRValue},
    {"GetGValue", 1, GetGValue},
    {"GetBValue", 1, GetBValue},
    {"Terminate", 0, nullptr},
};

}  // namespace

namespace scriptbuiltins {

const BuiltinEntry* Find(std::string_view strName) {
    // Names are looked up once per call site when a script is compiled, so a scan will do.
    for (const BuiltinEntry& entry : BUILTINS) {
        if (entry.strName == strName) return &entry;
    }
    return nullptr;
}

}  // namespace scriptbuiltins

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
