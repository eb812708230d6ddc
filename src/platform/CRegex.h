// A regular expression by PCRE2: compiled once, matched within one subject at a time, and
// `$` references in replacements; shared by the name editor's search and the scripts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

/// The case rule a pattern is compiled with; an inline (?i) or (?-i) still overrides it.
enum class RegexCase { IGNORE, MATCH };

class CRegex {
public:
    enum class Result { FOUND, NONE, FAILED, TOO_LONG };

    /// Compiles pattern: in UTF mode (Unicode letters, digits and case for \w, \d and
    /// caseless matching) when it is valid UTF-8, in byte mode otherwise. A subject that is no
    /// UTF-8 is matched by the byte-mode form, compiled when first needed.
    CRegex(std::string_view pattern, RegexCase caseRule);
    ~CRegex();
    CRegex(const CRegex&) = delete;
    CRegex& operator=(const CRegex&) = delete;

    const std::string& Pattern() const { return m_strPattern; }
    RegexCase CaseRule() const { return m_eCase; }
    bool IsValid() const { return m_strCompileError.empty(); }
    /// PCRE2's message and the offset where the pattern failed, such as "missing closing
    /// parenthesis at offset 3"; otherwise why the last FAILED call failed; "" for neither.
    const std::string& Error() const {
        return m_strCompileError.empty() ? m_strFailure : m_strCompileError;
    }

    /// The first match that starts at or after offset (moved to the next character boundary
    /// of a UTF-8 subject). FAILED when PCRE2 gave up (its match limit), with Error() saying so.
    Result Match(std::string_view subject, std::size_t offset);
    /// Of the last FOUND match: its bytes [MatchStart(), MatchEnd()) and group n's, "" when
    /// the group did not take part.
    std::size_t MatchStart() const;
    std::size_t MatchEnd() const;
    std::string_view Group(std::string_view subject, int n) const;
    /// Capturing groups in the pattern (group 0, the whole match, not counted).
    int GroupCount() const;

    /// Checks that every reference in replacement names a group of the pattern; the
    /// references are $0 to $9 (one digit), ${n}, ${name} and $$ for a dollar sign. Any other
    /// "$" stands for itself.
    bool CheckReplacement(std::string_view replacement, std::string& error) const;
    /// Appends replacement with its references filled from the last match in subject.
    void AppendReplacement(std::string_view replacement, std::string_view subject,
                           std::string& out) const;
    /// subject with every match replaced, left to right; after an empty match the next one
    /// may not be empty at the same place, so it never loops. NONE when nothing matched (out
    /// is then subject), FAILED with Error() for a bad reference or a match PCRE2 gave up,
    /// TOO_LONG as soon as out would pass maxLength bytes.
    Result ReplaceAll(std::string_view subject, std::string_view replacement, std::string& out,
                      std::size_t maxLength = std::string::npos);

private:
    struct Code;
    /// The pattern in one mode; null, with error set, when PCRE2 refuses it.
    static std::unique_ptr<Code> Compile(std::string_view pattern, RegexCase caseRule, bool utf,
                                         std::string& error);
    Code* CodeFor(std::string_view subject);
    Result MatchWith(Code& code, std::string_view subject, std::size_t offset, uint32_t options);
    int GroupNumber(std::string_view name) const;

    std::string m_strPattern;
    RegexCase m_eCase;
    bool m_bPatternUtf8;
    std::string m_strCompileError;
    std::string m_strFailure;
    std::unique_ptr<Code> m_pUtf;    ///< the UTF-mode form, when the pattern is UTF-8
    std::unique_ptr<Code> m_pBytes;  ///< the byte-mode form, compiled when first needed
    bool m_bBytesTried = false;
    Code* m_pLast = nullptr;         ///< the form of the last match
};

}  // namespace quillet
