// A regular expression by PCRE2: compiled once, matched within one subject at a time, and
// `$` references in replacements.
#include "platform/CRegex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <climits>
#include <new>

#include "platform/Utf8.h"

namespace quillet {

namespace {

std::string PcreMessage(int code) {
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    if (length < 0) return "error " + std::to_string(code);
    return std::string(reinterpret_cast<const char*>(buffer), size_t(length));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsNameChar(char c, bool first) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (!first && IsDigit(c));
}

/// The reference that starts with the "$" at replacement[i]. nLength 0: the dollar stands
/// for itself.
struct Reference {
    size_t nLength = 0;
    int nNumber = -1;       ///< a group number, or -1 for a name
    std::string_view name;  ///< the group name of ${name}
    bool bDollar = false;   ///< "$$"
};

Reference ParseReference(std::string_view replacement, size_t i) {
    Reference ref;
    if (i + 1 >= replacement.size()) return ref;
    const char next = replacement[i + 1];
    if (next == '$') {
        ref.nLength = 2;
        ref.bDollar = true;
    } else if (IsDigit(next)) {
        ref.nLength = 2;
        ref.nNumber = next - '0';
    } else if (next == '{') {
        const size_t close = replacement.find('}', i + 2);
        if (close == std::string_view::npos || close == i + 2) return ref;
        const std::string_view inside = replacement.substr(i + 2, close - i - 2);
        bool digits = true, name = IsNameChar(inside[0], true);
        for (size_t k = 0; k < inside.size(); ++k) {
            digits = digits && IsDigit(inside[k]);
            name = name && IsNameChar(inside[k], k == 0);
        }
        if (digits) {
            // Far past any pattern's groups: still a reference, to a group that is not there.
            ref.nNumber = inside.size() > 6 ? INT_MAX : std::stoi(std::string(inside));
        } else if (name) {
            ref.name = inside;
        } else {
            return ref;
        }
        ref.nLength = close - i + 1;
    }
    return ref;
}

}  // namespace

struct CRegex::Code {
    pcre2_code* pCode = nullptr;
    pcre2_match_data* pData = nullptr;
    bool bUtf = false;
    ~Code() {
        pcre2_match_data_free(pData);
        pcre2_code_free(pCode);
    }
};

CRegex::CRegex(std::string_view pattern, RegexCase caseRule)
    : m_strPattern(pattern), m_eCase(caseRule), m_bPatternUtf8(utf8::IsValid(pattern)) {
    if (m_bPatternUtf8) {
        m_pUtf = Compile(m_strPattern, m_eCase, true, m_strCompileError);
    } else {
        m_bBytesTried = true;
        m_pBytes = Compile(m_strPattern, m_eCase, false, m_strCompileError);
    }
}

CRegex::~CRegex() = default;

std::unique_ptr<CRegex::Code> CRegex::Compile(std::string_view pattern, RegexCase caseRule,
                                             bool utf, std::string& error) {
    uint32_t options = caseRule == RegexCase::IGNORE ? PCRE2_CASELESS : 0;
    // \w, \d and \b then agree with the whole-word rule, which counts é as a letter.
    if (utf) options |= PCRE2_UTF | PCRE2_UCP;
    int code = 0;
    PCRE2_SIZE offset = 0;
    auto result = std::make_unique<Code>();
    result->bUtf = utf;
    result->pCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                  options, &code, &offset, nullptr);
    if (result->pCode == nullptr) {
        error = PcreMessage(code) + " at offset " + std::to_string(offset);
        return nullptr;
    }
    result->pData = pcre2_match_data_create_from_pattern(result->pCode, nullptr);
    if (result->pData == nullptr) throw std::bad_alloc();
    return result;
}

CRegex::Code* CRegex::CodeFor(std::string_view subject) {
    if (!IsValid()) return nullptr;
    if (m_pUtf && utf8::IsValid(subject)) return m_pUtf.get();
    if (!m_bBytesTried) {
        // A pattern may hold what only UTF mode knows (\x{100}); such a pattern cannot match
        // a name that is no UTF-8, which is no error of the pattern.
        m_bBytesTried = true;
        std::string ignored;
        m_pBytes = Compile(m_strPattern, m_eCase, false, ignored);
    }
    return m_pBytes.get();
}

CRegex::Result CRegex::MatchWith(Code& code, std::string_view subject, size_t offset,
                                 uint32_t options) {
    if (code.bUtf) {
        while (offset < subject.size() &&
               (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80)
            ++offset;
        options |= PCRE2_NO_UTF_CHECK;  // CodeFor checked the subject
    }
    if (offset > subject.size()) return Result::NONE;
    const int rc = pcre2_match(code.pCode, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                               subject.size(), offset, options, code.pData, nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return Result::NONE;
    if (rc < 0) {
        m_strFailure = PcreMessage(rc);
        return Result::FAILED;
    }
    m_pLast = &code;
    return Result::FOUND;
}

CRegex::Result CRegex::Match(std::string_view subject, size_t offset) {
    m_strFailure.clear();
    Code* code = CodeFor(subject);
    if (code == nullptr) return IsValid() ? Result::NONE : Result::FAILED;
    return MatchWith(*code, subject, offset, 0);
}

size_t CRegex::MatchStart() const {
    return m_pLast == nullptr ? 0 : pcre2_get_ovector_pointer(m_pLast->pData)[0];
}

size_t CRegex::MatchEnd() const {
    if (m_pLast == nullptr) return 0;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_pLast->pData);
    // \K can set the start past the end; a match never ends before it starts.
    return std::max(ovector[0], ovector[1]);
}

std::string_view CRegex::Group(std::string_view subject, int n) const {
    if (m_pLast == nullptr || n < 0 ||
        uint32_t(n) >= pcre2_get_ovector_count(m_pLast->pData))
        return {};
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(m_pLast->pData);
    const PCRE2_SIZE start = ovector[2 * n], end = ovector[2 * n + 1];
    if (start == PCRE2_UNSET || end < start || end > subject.size()) return {};
    return subject.substr(start, end - start);
}

int CRegex::GroupCount() const {
    const Code* code = m_pUtf ? m_pUtf.get() : m_pBytes.get();
    uint32_t count = 0;
    if (code != nullptr) pcre2_pattern_info(code->pCode, PCRE2_INFO_CAPTURECOUNT, &count);
    return int(count);
}

int CRegex::GroupNumber(std::string_view name) const {
    const Code* code = m_pUtf ? m_pUtf.get() : m_pBytes.get();
    if (code == nullptr) return -1;
    const std::string terminated(name);
    PCRE2_SPTR first = nullptr, last = nullptr;
    const int size = pcre2_substring_nametable_scan(
        code->pCode, reinterpret_cast<PCRE2_SPTR>(terminated.c_str()), &first, &last);
    if (size <= 0) return -1;
    // A name table entry starts with its group number, most significant byte first; with
    // duplicate names, (?J), the first group of that name counts.
    return (first[0] << 8) | first[1];
}

bool CRegex::CheckReplacement(std::string_view replacement, std::string& error) const {
    const int groups = GroupCount();
    for (size_t i = 0; i < replacement.size(); ++i) {
        if (replacement[i] != '$') continue;
        const Reference ref = ParseReference(replacement, i);
        if (ref.nLength == 0) continue;
        const bool known = ref.bDollar || (ref.nNumber >= 0 ? ref.nNumber <= groups
                                                            : GroupNumber(ref.name) >= 0);
        if (!known) {
            error = PcreMessage(PCRE2_ERROR_NOSUBSTRING) + " " +
                    std::string(replacement.substr(i, ref.nLength)) + " at offset " +
                    std::to_string(i) + " of the replacement";
            return false;
        }
        i += ref.nLength - 1;
    }
    return true;
}

void CRegex::AppendReplacement(std::string_view replacement, std::string_view subject,
                               std::string& out) const {
    size_t copied = 0;
    for (size_t i = 0; i < replacement.size(); ++i) {
        if (replacement[i] != '$') continue;
        const Reference ref = ParseReference(replacement, i);
        if (ref.nLength == 0) continue;
        out.append(replacement.substr(copied, i - copied));
        if (ref.bDollar)
            out += '$';
        else
            out.append(Group(subject, ref.nNumber >= 0 ? ref.nNumber : GroupNumber(ref.name)));
        i += ref.nLength - 1;
        copied = i + 1;
    }
    out.append(replacement.substr(copied));
}

CRegex::Result CRegex::ReplaceAll(std::string_view subject, std::string_view replacement,
                                  std::string& out, size_t maxLength) {
    m_strFailure.clear();
    out.clear();
    Code* code = CodeFor(subject);
    if (code == nullptr) {
        out.assign(subject);
        return IsValid() ? Result::NONE : Result::FAILED;
    }
    if (!CheckReplacement(replacement, m_strFailure)) return Result::FAILED;
    size_t copied = 0, offset = 0;
    uint32_t options = 0;
    bool any = false;
    while (offset <= subject.size()) {
        const Result result = MatchWith(*code, subject, offset, options);
        if (result == Result::FAILED) return result;
        if (result == Result::NONE) {
            if (options == 0) break;
            // No non-empty match where the empty one was: one character on, and any match.
            uint32_t ignored = 0;
            offset += code->bUtf && offset < subject.size()
                          ? size_t(std::max(1, utf8::DecodeSequence(subject, offset, ignored)))
                          : 1;
            options = 0;
            continue;
        }
        any = true;
        const size_t start = MatchStart(), end = MatchEnd();
        out.append(subject.substr(copied, start - copied));
        AppendReplacement(replacement, subject, out);
        // Empty matches multiply a long replacement by the subject's length.
        if (out.size() > maxLength) return Result::TOO_LONG;
        copied = end;
        offset = end;
        options = start == end ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
    }
    out.append(subject.substr(copied));
    if (out.size() > maxLength) return Result::TOO_LONG;
    return any ? Result::FOUND : Result::NONE;
}

}  // namespace quillet
