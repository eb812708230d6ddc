// Searching the buffer's lines: Find, Find Next, Find Previous and the Replace dialog's steps.
#include "editor/CTextSearch.h"

#include <algorithm>

#include <wctype.h>

#include <unicode/uchar.h>

#include "platform/CRegex.h"
#include "platform/CaseMap.h"
#include "platform/Utf8.h"

namespace quillet {

namespace {

bool IsAsciiWordChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_';
}

bool IsWordCode(uint32_t code) {
    // A vowel sign, virama or accent belongs to its letter's word, as in the name editor's
    // double click: a whole word never ends inside "हिन्दी" or before a combining accent.
    if ((U_GET_GC_MASK(UChar32(code)) & U_GC_M_MASK) != 0) return true;
    const locale_t locale = utf8::Locale();
    return locale == locale_t(nullptr) || iswalnum_l(static_cast<wint_t>(code), locale) != 0;
}

/// Whether the character that ends right before text[i] is a word character.
bool IsWordCharBefore(std::string_view text, size_t i) {
    if (i == 0) return false;
    const unsigned char last = static_cast<unsigned char>(text[i - 1]);
    if (last < 0x80) return IsAsciiWordChar(last);
    // Walk back to the lead byte; the sequence must end exactly at i.
    size_t lead = i - 1;
    while (lead > 0 && i - lead < 4 && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80)
        --lead;
    uint32_t code = 0;
    const int length = utf8::DecodeSequence(text, lead, code);
    return length > 0 && lead + size_t(length) == i && IsWordCode(code);
}

bool IsAllAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

/// Whether text[i] lies inside a well-formed multi-byte sequence rather than starting a
/// character: a search text with bytes that are no UTF-8 must not match half of a letter.
bool IsInsideChar(std::string_view text, size_t i) {
    if (i == 0 || i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
        return false;
    for (size_t back = 1; back <= 3 && back <= i; ++back) {
        uint32_t code = 0;
        if (size_t(utf8::DecodeSequence(text, i - back, code)) > back) return true;
    }
    return false;
}

}  // namespace

bool IsWordCharAt(std::string_view text, size_t i) {
    if (i >= text.size()) return false;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) return IsAsciiWordChar(c);
    uint32_t code = 0;
    return utf8::DecodeSequence(text, i, code) > 0 && IsWordCode(code);
}

void FoldCaseInto(std::string_view text, std::string& out) {
    // Upper case of the one case mapping: offsets of the folded text are offsets of the line.
    casemap::UpperInto(text, out);
}

int FindInLine(std::string_view part, std::string_view what, bool wholeWord) {
    if (what.empty()) return -1;
    size_t from = 0;
    while (true) {
        const size_t at = part.find(what, from);
        if (at == std::string_view::npos) return -1;
        const bool wholeChars = !IsInsideChar(part, at) && !IsInsideChar(part, at + what.size());
        if (wholeChars && (!wholeWord || (!IsWordCharBefore(part, at) &&
                                          !IsWordCharAt(part, at + what.size()))))
            return int(at);
        from = at + 1;
    }
}

CTextSearch::CTextSearch(const CTextBuffer& buffer) : m_Buffer(buffer) {}

CTextSearch::~CTextSearch() = default;

int CTextSearch::FindInLinePart(int line, int col, bool foldCase, bool wholeWord) {
    const int length = m_Buffer.LineLength(line);
    if (col < 0) col = 0;
    if (col >= length) return -1;
    std::string_view part(m_Buffer.LineText(line) + col, size_t(length - col));
    if (m_bDecompose && !IsAllAscii(part)) {
        const int offset = FindDecomposed(part, foldCase, wholeWord);
        return offset < 0 ? -1 : col + offset;
    }
    m_nMatchLength = int(m_strWhat.size());
    if (foldCase) {
        FoldCaseInto(part, m_strPart);
        part = m_strPart;
    }
    const int offset = FindInLine(part, m_strWhat, wholeWord);
    return offset < 0 ? -1 : col + offset;
}

int CTextSearch::FindDecomposed(std::string_view part, bool foldCase, bool wholeWord) {
    if (!unicode::Decompose(part, m_Decomposed)) {
        // A name that is no UTF-8 is searched as its bytes.
        std::string_view bytes = part;
        if (foldCase) {
            FoldCaseInto(part, m_strPart);
            bytes = m_strPart;
        }
        m_nMatchLength = int(m_strWhat.size());
        return FindInLine(bytes, m_strWhat, wholeWord);
    }
    std::string_view haystack = m_Decomposed.strText;
    if (foldCase) {
        FoldCaseInto(haystack, m_strPart);
        haystack = m_strPart;
    }
    size_t from = 0;
    while (true) {
        const size_t at = haystack.find(m_strWhatNfd, from);
        if (at == std::string_view::npos) return -1;
        // Both ends where the two forms break alike: "e" never matches the e of "é".
        const size_t start = m_Decomposed.OriginOf(at);
        const size_t end = m_Decomposed.OriginOf(at + m_strWhatNfd.size());
        if (start != std::string::npos && end != std::string::npos &&
            (!wholeWord || (!IsWordCharBefore(part, start) && !IsWordCharAt(part, end)))) {
            m_nMatchLength = int(end - start);
            return int(start);
        }
        from = at + 1;
    }
}

void CTextSearch::PreparePlain(std::string_view text, bool foldCase) {
    if (foldCase)
        FoldCaseInto(text, m_strWhat);
    else
        m_strWhat.assign(text.data(), text.size());
    m_nMatchLength = int(text.size());
    m_bDecompose = utf8::IsValid(text);
    if (!m_bDecompose) return;
    unicode::DecomposedText decomposed;
    unicode::Decompose(text, decomposed);
    if (foldCase)
        FoldCaseInto(decomposed.strText, m_strWhatNfd);
    else
        m_strWhatNfd = std::move(decomposed.strText);
}

int CTextSearch::FindRegexInLine(int line, int col, bool wholeWord) {
    const int length = m_Buffer.LineLength(line);
    if (col < 0) col = 0;
    if (col > length) return -1;
    const std::string_view text(m_Buffer.LineText(line), size_t(length));
    m_bMatchedComposed = false;
    if (!IsAllAscii(text) && unicode::Compose(text, m_Composed) && m_Composed.strText != text)
        return FindRegexComposed(text, col, wholeWord);
    size_t from = size_t(col);
    while (from <= text.size()) {
        const CRegex::Result result = m_pRegex->Match(text, from);
        if (result == CRegex::Result::FAILED) m_strError = m_pRegex->Error();
        if (result != CRegex::Result::FOUND) return -1;
        const size_t start = m_pRegex->MatchStart(), end = m_pRegex->MatchEnd();
        // The rules of plain text: whole characters (a byte-mode match may split a UTF-8
        // letter of a name that is not all UTF-8), and whole words when asked.
        if (!IsInsideChar(text, start) && !IsInsideChar(text, end) &&
            (!wholeWord || (!IsWordCharBefore(text, start) && !IsWordCharAt(text, end)))) {
            m_nMatchLength = int(end - start);
            return int(start);
        }
        from = start + 1;
    }
    return -1;
}

int CTextSearch::FindRegexComposed(std::string_view text, int col, bool wholeWord) {
    m_bMatchedComposed = true;
    const std::string_view composed = m_Composed.strText;
    // Start at the first shared place at or after col.
    size_t from = composed.size();
    for (size_t k = 0; k < m_Composed.aOrigins.size(); ++k) {
        if (m_Composed.aOrigins[k] >= size_t(col)) {
            from = m_Composed.aBoundaries[k];
            break;
        }
    }
    while (from <= composed.size()) {
        const CRegex::Result result = m_pRegex->Match(composed, from);
        if (result == CRegex::Result::FAILED) m_strError = m_pRegex->Error();
        if (result != CRegex::Result::FOUND) return -1;
        const size_t start = m_Composed.OriginOf(m_pRegex->MatchStart());
        const size_t end = m_Composed.OriginOf(m_pRegex->MatchEnd());
        // Both ends where the line and its composed form break alike, given in the line's bytes.
        if (start != std::string::npos && end != std::string::npos &&
            (!wholeWord || (!IsWordCharBefore(text, start) && !IsWordCharAt(text, end)))) {
            m_nMatchLength = int(end - start);
            return int(start);
        }
        from = m_pRegex->MatchStart() + 1;
    }
    return -1;
}

bool CTextSearch::PreparePattern(std::string_view text, uint32_t flags) {
    const RegexCase rule = (flags & SEARCH_MATCH_CASE) ? RegexCase::MATCH : RegexCase::IGNORE;
    // Replace All searches once per replacement: the pattern is compiled once for all.
    if (m_pRegex == nullptr || m_pRegex->Pattern() != text || m_pRegex->CaseRule() != rule)
        m_pRegex = std::make_unique<CRegex>(text, rule);
    if (m_pRegex->IsValid()) return true;
    m_strError = m_pRegex->Error();
    return false;
}

bool CTextSearch::FindTextInBlock(std::string_view text, TextPos start, TextPos begin,
                                  TextPos end, uint32_t flags, bool wrap, TextPos& found) {
    m_strError.clear();
    // An empty text would match everywhere, and Replace All would never end.
    if (begin == end || text.empty() || m_Buffer.LineCount() == 0) return false;
    if (start < begin) start = begin;
    const bool foldCase = !(flags & SEARCH_MATCH_CASE);
    const bool wholeWord = (flags & SEARCH_WHOLE_WORD) != 0;
    const bool regex = (flags & SEARCH_REGEX) != 0;
    if (regex) {
        if (!PreparePattern(text, flags)) return false;
    } else {
        PreparePlain(text, foldCase);
    }
    const auto findInLine = [&](int line, int col) {
        return regex ? FindRegexInLine(line, col, wholeWord)
                     : FindInLinePart(line, col, foldCase, wholeWord);
    };

    if (!(flags & SEARCH_UP)) {
        const int lastLine = std::min(end.y, m_Buffer.LineCount() - 1);
        TextPos from = start;
        while (true) {
            for (int line = from.y; line <= lastLine; ++line) {
                const int col = findInLine(line, line == from.y ? from.x : 0);
                if (!m_strError.empty()) return false;
                if (col < 0) continue;
                // Only an empty match may sit right at the end of the block.
                if (line == end.y && (col > end.x || (col == end.x && m_nMatchLength > 0)))
                    break;
                found = TextPos(col, line);
                return true;
            }
            if (!wrap) return false;
            wrap = false;
            from = begin;
        }
    }

    TextPos from = start;
    while (true) {
        for (int line = std::min(from.y, m_Buffer.LineCount() - 1); line >= 0; --line) {
            const int col = findInLine(line, line == from.y ? from.x : 0);
            if (!m_strError.empty()) return false;
            if (col >= 0) {
                found = TextPos(col, line);
                return true;
            }
        }
        if (!wrap) return false;
        wrap = false;
        from = TextPos(0, m_Buffer.LineCount() - 1);
    }
}

bool CTextSearch::FindText(std::string_view text, TextPos start, uint32_t flags, bool wrap,
                           TextPos& found) {
    const int lastLine = m_Buffer.LineCount() - 1;
    return FindTextInBlock(text, start, TextPos(0, 0),
                           TextPos(m_Buffer.LineLength(lastLine), lastLine), flags, wrap, found);
}

bool CTextSearch::ReplacementAt(std::string_view text, uint32_t flags, TextPos pos,
                                std::string_view replacement, std::string& out, int& length) {
    m_strError.clear();
    out.clear();
    if (!(flags & SEARCH_REGEX)) {
        out.assign(replacement);
        // The match at pos may be the text in another normalization form, of another length.
        PreparePlain(text, !(flags & SEARCH_MATCH_CASE));
        const bool there = pos.y >= 0 && pos.y < m_Buffer.LineCount() &&
                           FindInLinePart(pos.y, pos.x, !(flags & SEARCH_MATCH_CASE),
                                          (flags & SEARCH_WHOLE_WORD) != 0) == pos.x;
        length = there ? m_nMatchLength : int(text.size());
        return true;
    }
    if (!PreparePattern(text, flags) || !m_pRegex->CheckReplacement(replacement, m_strError))
        return false;
    if (pos.y < 0 || pos.y >= m_Buffer.LineCount() ||
        FindRegexInLine(pos.y, pos.x, (flags & SEARCH_WHOLE_WORD) != 0) != pos.x)
        return false;
    length = m_nMatchLength;
    // The groups are those of the text the pattern matched: the composed line if it was that.
    const std::string_view line = m_bMatchedComposed
                                      ? std::string_view(m_Composed.strText)
                                      : std::string_view(m_Buffer.LineText(pos.y),
                                                         size_t(m_Buffer.LineLength(pos.y)));
    m_pRegex->AppendReplacement(replacement, line, out);
    return true;
}

}  // namespace quillet
