// Text helpers of the built-in functions: case conversion and searches that ignore case.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::scripttext {

/// Converts every letter whose other case keeps its UTF-8 length, by the program's one case
/// mapping (platform/CaseMap.h); every other byte stays as it is, so positions in the result
/// are positions in the input.
std::string ToUpper(std::string_view str);
std::string ToLower(std::string_view str);

inline constexpr std::size_t NOT_FOUND = static_cast<std::size_t>(-1);

/// First occurrence of needle in haystack at or after nFrom; exact bytes, linear time.
std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t nFrom = 0);
/// Last occurrence of needle in haystack; exact bytes, linear time.
std::size_t FindLastBytes(std::string_view haystack, std::string_view needle);

/// True when every byte is below 128: such a needle matches the lower-case copy of a text
/// exactly where it matches the text itself byte by byte with A-Z folded, since the
/// conversion of the longer letters never makes or changes a byte below 128.
bool IsAscii(std::string_view str);
/// As FindBytes and FindLastBytes on ToLower copies of both, for a needle that IsAscii,
/// without making the copies.
std::size_t FindAsciiNoCase(std::string_view haystack, std::string_view needle,
                            std::size_t nFrom = 0);
std::size_t FindLastAsciiNoCase(std::string_view haystack, std::string_view needle);

/// FindAsciiNoCase for one needle in many places: the needle is folded once, and its failure
/// table made once, when a partial match first fails (on the stack for the short needles of
/// scripts); a search that meets no such failure needs none.
class CAsciiNoCaseFinder {
public:
    explicit CAsciiNoCaseFinder(std::string_view needle);
    CAsciiNoCaseFinder(const CAsciiNoCaseFinder&) = delete;
    CAsciiNoCaseFinder& operator=(const CAsciiNoCaseFinder&) = delete;

    std::size_t Find(std::string_view haystack, std::size_t nFrom = 0) const;
    /// The last match, overlapping ones counted.
    std::size_t FindLast(std::string_view haystack) const;

private:
    template <typename Match>
    void Scan(std::string_view haystack, std::size_t nFrom, Match fnMatch) const;
    const char* Needle() const { return m_nSize > SHORT ? m_strLong.data() : m_aShort; }
    std::size_t* Fail() const {
        return m_nSize > SHORT ? m_aLongFail.data() : m_aShortFail;
    }
    void MakeFailureTable() const;

    static constexpr std::size_t SHORT = 32;
    std::size_t m_nSize;
    char m_aShort[SHORT];
    mutable std::size_t m_aShortFail[SHORT];
    mutable bool m_bHaveFailureTable = false;
    std::string m_strLong;
    mutable std::vector<std::size_t> m_aLongFail;
};

}  // namespace quillet::scripttext
