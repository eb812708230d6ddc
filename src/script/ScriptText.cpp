// Text helpers of the built-in functions: case conversion and searches that ignore case.
#include "script/ScriptText.h"

#include <vector>

#include "platform/CaseMap.h"

namespace quillet::scripttext {

namespace {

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

// The program's one case mapping, so scripts and the name editor convert alike.
std::string ToUpper(std::string_view str) { return casemap::Upper(str); }
std::string ToLower(std::string_view str) { return casemap::Lower(str); }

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
    for (std::size_t i = 0; i < m_nSize; ++i) pNeedle[i] = FoldAscii(needle[i]);
}

void CAsciiNoCaseFinder::MakeFailureTable() const {
    const char* pNeedle = Needle();
    std::size_t* pFail = Fail();
    if (m_nSize > 0) pFail[0] = 0;
    std::size_t k = 0;
    for (std::size_t i = 1; i < m_nSize; ++i) {
        while (k > 0 && pNeedle[i] != pNeedle[k]) k = pFail[k - 1];
        if (pNeedle[i] == pNeedle[k]) ++k;
        pFail[i] = k;
    }
    m_bHaveFailureTable = true;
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
    const char* const pHay = haystack.data();
    const std::size_t n = haystack.size();
    std::size_t k = 0;  // characters of the needle matched so far
    for (std::size_t i = nFrom; i < n; ++i) {
        const char c = FoldAscii(pHay[i]);
        if (c == pNeedle[k]) {
            if (++k < m) continue;
            if (!fnMatch(i + 1 - m)) return;
            if (!m_bHaveFailureTable) MakeFailureTable();
            k = pFail[m - 1];
            continue;
        }
        if (k == 0) continue;
        // A partial match failed: go on with its longest part that the needle begins with.
        if (!m_bHaveFailureTable) MakeFailureTable();
        do {
            k = pFail[k - 1];
        } while (k > 0 && c != pNeedle[k]);
        if (c == pNeedle[k]) ++k;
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
