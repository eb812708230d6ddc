// The scripts' regular-expression functions RegexFind, RegexReplace and RegexGroup: host
// functions sharing one small cache of compiled patterns.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/CRegex.h"

namespace quillet {

class CBasic;

class CRegexFunctions {
public:
    /// At most this many distinct patterns stay compiled; one more empties the cache.
    static constexpr std::size_t CACHE_SIZE = 64;

    /// The functions' names, for the script editor's keywords.
    static const std::vector<std::string>& Names();
    /// Registers the functions in basic, with a cache that lives as long as they do, so a
    /// script over many names compiles each pattern once.
    static void Register(CBasic& basic);

    /// Position of the first match in s, -1 when none.
    int32_t Find(const std::string& s, const std::string& pattern);
    /// s with every match replaced, `$` references filled in.
    std::string Replace(const std::string& s, const std::string& pattern,
                        const std::string& replacement);
    /// Group n of the first match ("" when there is none, or no such group).
    std::string Group(const std::string& s, const std::string& pattern, int32_t n);

    /// How many patterns are compiled now.
    std::size_t CachedPatterns() const { return m_mapPatterns.size(); }

private:
    /// The compiled pattern, ignoring case as Find does ((?-i) turns that off); throws a
    /// script error naming the function when the pattern is bad.
    CRegex& Pattern(const char* function, const std::string& pattern);
    /// First match of pattern in s; throws when PCRE2 gives up.
    bool MatchFirst(const char* function, CRegex& regex, const std::string& s);

    std::unordered_map<std::string, std::unique_ptr<CRegex>> m_mapPatterns;
};

}  // namespace quillet
