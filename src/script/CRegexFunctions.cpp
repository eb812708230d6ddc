// The scripts' regular-expression functions: host functions over one pattern cache.
#include "script/CRegexFunctions.h"

#include <span>
#include <stdexcept>

#include "script/CBasic.h"
#include "script/ScriptNumbers.h"

namespace quillet {

namespace {

using Function = void (*)(CRegexFunctions& functions, ScriptValue& result,
                          std::span<const ScriptValue> a);

struct Entry {
    const char* name;
    int nParams;
    Function fn;
};

// RegexFind(s, pattern), RegexReplace(s, pattern, replacement), RegexGroup(s, pattern, n)
const Entry FUNCTIONS[] = {
    {"RegexFind", 2,
     [](CRegexFunctions& f, ScriptValue& result, std::span<const ScriptValue> a) {
         result.SetInteger(f.Find(a[0].m_strString, a[1].m_strString));
     }},
    {"RegexReplace", 3,
     [](CRegexFunctions& f, ScriptValue& result, std::span<const ScriptValue> a) {
         result.SetString(f.Replace(a[0].m_strString, a[1].m_strString, a[2].m_strString));
     }},
    {"RegexGroup", 3,
     [](CRegexFunctions& f, ScriptValue& result, std::span<const ScriptValue> a) {
         result.SetString(f.Group(a[0].m_strString, a[1].m_strString,
                                  scriptnum::TruncToInt32(a[2].NumericReading())));
     }},
};

[[noreturn]] void Fail(const char* function, const std::string& pattern,
                       const std::string& reason) {
    // The interpreter reports it as a script error on the line of the call.
    throw std::runtime_error(std::string(function) + "(\"" + pattern + "\"): " + reason);
}

}  // namespace

const std::vector<std::string>& CRegexFunctions::Names() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const Entry& entry : FUNCTIONS) all.emplace_back(entry.name);
        return all;
    }();
    return names;
}

void CRegexFunctions::Register(CBasic& basic) {
    auto functions = std::make_shared<CRegexFunctions>();
    for (const Entry& entry : FUNCTIONS) {
        basic.RegisterFunction(entry.name, entry.nParams,
                               [functions, fn = entry.fn](const std::string&, ScriptValue& result,
                                                          std::span<const ScriptValue> a) {
                                   fn(*functions, result, a);
                               });
    }
}

CRegex& CRegexFunctions::Pattern(const char* function, const std::string& pattern) {
    auto it = m_mapPatterns.find(pattern);
    if (it == m_mapPatterns.end()) {
        // Patterns made from each name would grow the cache without end.
        if (m_mapPatterns.size() >= CACHE_SIZE) m_mapPatterns.clear();
        it = m_mapPatterns.emplace(pattern, std::make_unique<CRegex>(pattern, RegexCase::IGNORE))
                 .first;
    }
    if (!it->second->IsValid()) Fail(function, pattern, it->second->Error());
    return *it->second;
}

bool CRegexFunctions::MatchFirst(const char* function, CRegex& regex, const std::string& s) {
    const CRegex::Result result = regex.Match(s, 0);
    if (result == CRegex::Result::FAILED) Fail(function, regex.Pattern(), regex.Error());
    return result == CRegex::Result::FOUND;
}

int32_t CRegexFunctions::Find(const std::string& s, const std::string& pattern) {
    CRegex& regex = Pattern("RegexFind", pattern);
    return MatchFirst("RegexFind", regex, s) ? int32_t(regex.MatchStart()) : -1;
}

std::string CRegexFunctions::Replace(const std::string& s, const std::string& pattern,
                                     const std::string& replacement) {
    CRegex& regex = Pattern("RegexReplace", pattern);
    std::string out;
    switch (regex.ReplaceAll(s, replacement, out, CBasic::MAX_STRING_LENGTH)) {
    case CRegex::Result::FAILED: Fail("RegexReplace", pattern, regex.Error());
    case CRegex::Result::TOO_LONG:
        throw std::runtime_error("Out of memory: a string may hold at most " +
                                 std::to_string(CBasic::MAX_STRING_LENGTH) + " characters");
    case CRegex::Result::FOUND:
    case CRegex::Result::NONE: break;
    }
    return out;
}

std::string CRegexFunctions::Group(const std::string& s, const std::string& pattern,
                                   int32_t n) {
    CRegex& regex = Pattern("RegexGroup", pattern);
    if (!MatchFirst("RegexGroup", regex, s)) return {};
    return std::string(regex.Group(s, n));
}

}  // namespace quillet
