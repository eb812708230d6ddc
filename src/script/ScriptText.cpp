// Text helpers of the built-in functions: case conversion and searches that ignore case.
#include "script/ScriptText.h"

#include <vector>

namespace quillet::scripttext {

namespace {

/// Upper-case partner of a two-byte code point, or the code point itself.
char32_t UpperOf(char32_t c) {
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    if (c == 0xFF) return 0x178;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) ||
        (c >= 0x14A && c <= 0x177))
        return c & ~char32_t(1);
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;
    if (c == 0x3AC) return 0x386;
    if (c >= 0x3AD && c <= 0x3AF) return c - 0x25;
    if (c == 0x3CC) return 0x38C;
    if (c == 0x3CD || c == 0x3CE) return c - 0x3F;
    if (c >= 0x430 && c <= 0x44F) return c - 0x20;
    if (c >= 0x450 && c <= 0x45F) return c - 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF))
        return c & ~char32_t(1);
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c : c - 1;
    if (c == 0x4CF) return 0x4C0;
    if (c >= 0x561 && c <= 0x586) return c - 0x30;
    return c;
}

char32_t LowerOf(char32_t c) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0x178) return 0xFF;
    if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) ||
        (c >= 0x14A && c <= 0x177))
        return c | 1;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x4FF))
        return c | 1;
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0x531 && c <= 0x556) return c + 0x30;
    return c;
}

template <char32_t (*Map)(char32_t), char cFrom, char cTo>
std::string Convert(std::string_view str) {
    std::string strOut(str);
    for (std::size_t i = 0; i < strOut.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(strOut[i]);
        if (b >= static_cast<unsigned char>(cFrom) && b <= static_cast<unsigned char>(cTo)) {
            strOut[i] = static_cast<char>(b ^ 0x20);
            continue;
        }
        // Only well-formed two-byte sequences, and only into two-byte sequences.
        if ((b & 0xE0) != 0xC0 || b < 0xC2 || i + 1 >= strOut.size()) continue;
        unsigned char b2 = static_cast<unsigned char>(strOut[i + 1]);
        if ((b2 & 0xC0) != 0x80) continue;
        char32_t c = (char32_t(b & 0x1F) << 6) | (b2 & 0x3F);
        char32_t m = Map(c);
        if (m != c && m >= 0x80 && m <= 0x7FF) {
            strOut[i] = static_cast<char>(0xC0 | (m >> 6));
            strOut[i + 1] = static_cast<char>(0x80 | (m & 0x3F));
        }
        ++i;
    }
    return strOut;
}

/// Knuth-Morris-Pratt failure table: the searches stay linear however the texts look.
std::vector<std::size_t> FailureTable(std::string_view needle) {
    std::vector<std::size_t> a(needle.size(), 0);
    std::size_t k = 0;
    for (std::size_t i = 1; i < needle.size(); ++i) {
        while (k > 0 && needle[i] != needle[k]) k = a[k - 1];
        if (needle[i] == needle[k]) ++k;
        a[i] = k;
    }
    return a;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c ^ 0x20) : c; }

}  // namespace

std::string ToUpper(std::string_view str) { return Convert<UpperOf, 'a', 'z'>(str); }
std::string ToLower(std::string_view str) { return Convert<LowerOf, 'A', 'Z'>(str); }

std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t nFrom) {
    if (nFrom > haystack.size()) return NOT_FOUND;
    if (needle.empty()) return nFrom;
    if (needle.size() > haystack.size() - nFrom) return NOT_FOUND;
    std::vector<std::size_t> aFail = FailureTable(needle);
    std::size_t k = 0;
    for (std::size_t i = nFrom; i < haystack.size(); ++i) {
        while (k > 0 && haystack[i] != needle[k]) k = aFail[k - 1];
        if (haystack[i] == needle[k]) ++k;
        if (k == needle.size()) return i + 1 - needle.size();
    }
    return NOT_FOUND;
}

std::size_t FindLastBytes(std::string_view haystack, std::string_view needle) {
    if (needle.empty() || needle.size() > haystack.size()) return NOT_FOUND;
    std::vector<std::size_t> aFail = FailureTable(needle);
    std::size_t nLast = NOT_FOUND;
    std::size_t k = 0;
    for (std::size_t i = 0; i < haystack.size(); ++i) {
        while (k > 0 && haystack[i] != needle[k]) k = aFail[k - 1];
        if (haystack[i] == needle[k]) ++k;
        if (k == needle.size()) {
            nLast = i + 1 - needle.size();
            k = aFail[k - 1];
        }
    }
    return nLast;
}

bool IsAscii(std::string_view str) {
    for (char c : str) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

CAsciiNoCaseFinder::CAsciiNoCaseFinder(std::string_view needle) : m_nSize(needle.size()) {
    if (m_nSize > SHORT) {
        m_strLong.resize(m_nSize);
        m_aLongFail.resize(m_nSize);
    }
    char* pNeedle = m_nSize > SHORT ? m_strLong.data() : m_aShort;
    std::size_t* pFail = m_nSize > SHORT ? m_aLongFail.data() : m_aShortFail;
    for (std::size_t i = 0; i < m_nSize; ++i) pNeedle[i] = FoldAscii(needle[i]);
    if (m_nSize > 0) pFail[0] = 0;
    std::size_t k = 0;
    for (std::size_t i = 1; i < m_nSize; ++i) {
        while (k > 0 && pNeedle[i] != pNeedle[k]) k = pFail[k - 1];
        if (pNeedle[i] == pNeedle[k]) ++k;
        pFail[i] = k;
    }
}

/// Every match from nFrom on, first to last, overlapping ones too; fnMatch returns false to
/// stop.
template <typename Match>
void CAsciiNoCaseFinder::Scan(std::string_view haystack, std::size_t nFrom, Match fnMatch) const {
    const char* pNeedle = Needle();
    const std::size_t* pFail = Fail();
    const std::size_t m = m_nSize;
    if (m == 1) {
        // The common case of one character needs no table.
        for (std::size_t i = nFrom; i < haystack.size(); ++i) {
            if (FoldAscii(haystack[i]) == pNeedle[0] && !fnMatch(i)) return;
        }
        return;
    }
    std::size_t k = 0;
    for (std::size_t i = nFrom; i < haystack.size(); ++i) {
        char c = FoldAscii(haystack[i]);
        while (k > 0 && c != pNeedle[k]) k = pFail[k - 1];
        if (c == pNeedle[k]) ++k;
        if (k == m) {
            if (!fnMatch(i + 1 - m)) return;
            k = pFail[k - 1];
        }
    }
}

std::size_t CAsciiNoCaseFinder::Find(std::string_view haystack, std::size_t nFrom) const {
    if (nFrom > haystack.size()) return NOT_FOUND;
    if (m_nSize == 0) return nFrom;
    if (m_nSize > haystack.size() - nFrom) return NOT_FOUND;
    std::size_t nAt = NOT_FOUND;
    Scan(haystack, nFrom, [&nAt](std::size_t n) {
        nAt = n;
        return false;
    });
    return nAt;
}

std::size_t CAsciiNoCaseFinder::FindLast(std::string_view haystack) const {
    if (m_nSize == 0 || m_nSize > haystack.size()) return NOT_FOUND;
    std::size_t nAt = NOT_FOUND;
    Scan(haystack, 0, [&nAt](std::size_t n) {
        nAt = n;
        return true;
    });
    return nAt;
}

std::size_t FindAsciiNoCase(std::string_view haystack, std::string_view needle,
                            std::size_t nFrom) {
    return CAsciiNoCaseFinder(needle).Find(haystack, nFrom);
}

std::size_t FindLastAsciiNoCase(std::string_view haystack, std::string_view needle) {
    return CAsciiNoCaseFinder(needle).FindLast(haystack);
}

}  // namespace quillet::scripttext
