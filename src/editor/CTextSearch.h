// Searching the buffer's lines: Find, Find Next, Find Previous and the Replace dialog's steps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editor/CTextBuffer.h"
#include "editor/TextPos.h"
#include "platform/UnicodeText.h"

namespace quillet {

class CRegex;

// Search flags.
inline constexpr uint32_t SEARCH_MATCH_CASE = 0x1;
inline constexpr uint32_t SEARCH_WHOLE_WORD = 0x2;
inline constexpr uint32_t SEARCH_UP = 0x10;
/// The text is a PCRE2 pattern, matched within each line.
inline constexpr uint32_t SEARCH_REGEX = 0x20;

/// True when the character at text[i] is a word character: an ASCII letter or digit, "_", or
/// a valid multi-byte UTF-8 sequence of a letter or digit (so "é" does not split a word).
/// Bytes that are no valid UTF-8 are not word characters.
bool IsWordCharAt(std::string_view text, size_t i);

/// Upper-cases text into out without changing its byte length: ASCII letters, and UTF-8
/// letters whose upper-case form has the same encoded length. Other bytes stay as they are.
void FoldCaseInto(std::string_view text, std::string& out);

/// Offset of the first acceptable match of what in part, or -1; both already case-folded.
/// A match starts and ends between characters, never inside a UTF-8 sequence. With wholeWord the match must start part or follow a non-word character, and be followed
/// by a non-word character or the end of part.
int FindInLine(std::string_view part, std::string_view what, bool wholeWord);

/// Searches the buffer line by line, never across a line break, keeping its folding buffers
/// and its last compiled pattern between calls.
class CTextSearch {
public:
    explicit CTextSearch(const CTextBuffer& buffer);
    ~CTextSearch();
    CTextSearch(const CTextSearch&) = delete;
    CTextSearch& operator=(const CTextSearch&) = delete;

    const CTextBuffer& Buffer() const { return m_Buffer; }

    /// Down: from start (or begin, when start lies before it) to the block end; a match on the
    /// end line at or after end.x does not count. Up (SEARCH_UP): from start back to line 0,
    /// taking on each line the first match right of its start column. With wrap one more pass
    /// runs from the block begin (down) or from the last line (up). An empty text or an empty
    /// block finds nothing.
    /// With SEARCH_REGEX the text is a pattern matched against each whole line from the
    /// column on, so ^ and lookbehinds see the line's start; a match may be empty ("$", also
    /// at a line's end, and then counts on the end line at end.x too). Whole word judges the
    /// characters around the match in the line.
    bool FindTextInBlock(std::string_view text, TextPos start, TextPos begin, TextPos end,
                         uint32_t flags, bool wrap, TextPos& found);

    bool FindText(std::string_view text, TextPos start, uint32_t flags, bool wrap,
                  TextPos& found);

    /// Bytes the last match found spans.
    int MatchLength() const { return m_nMatchLength; }
    /// Why the last search could not search (a bad pattern) or gave up; "" when it ran.
    const std::string& Error() const { return m_strError; }

    /// The text that replaces the match of text (with flags) at pos: with SEARCH_REGEX the
    /// replacement with its `$` references filled from that match, otherwise replacement
    /// itself; length is the match's. False when nothing matches at pos, and with Error()
    /// when the pattern is bad or the replacement names a group the pattern does not have.
    bool ReplacementAt(std::string_view text, uint32_t flags, TextPos pos,
                       std::string_view replacement, std::string& out, int& length);

private:
    /// The first acceptable match in line from column col onward, as a column, or -1.
    int FindInLinePart(int line, int col, bool foldCase, bool wholeWord);
    /// The same for the pattern; sets m_nMatchLength. A line that is UTF-8 but not in NFC is
    /// matched composed, so a pattern typed composed finds a name written decomposed.
    int FindRegexInLine(int line, int col, bool wholeWord);
    int FindRegexComposed(std::string_view text, int col, bool wholeWord);
    /// Compiles text unless it is the pattern compiled last; false with Error() when invalid.
    bool PreparePattern(std::string_view text, uint32_t flags);
    /// Folds plain text for the search and, when it is UTF-8, its decomposed form too.
    void PreparePlain(std::string_view text, bool foldCase);
    /// FindInLinePart for a line part that is not all ASCII: the texts compared decomposed, so
    /// either normalization form finds the other; the match is given in the part's own bytes.
    int FindDecomposed(std::string_view part, bool foldCase, bool wholeWord);

    const CTextBuffer& m_Buffer;
    std::string m_strWhat;  ///< the search text, folded unless the case must match
    std::string m_strPart;  ///< the folded line part being examined
    bool m_bDecompose = false;  ///< the plain text is UTF-8: compare decomposed forms
    std::string m_strWhatNfd;   ///< the search text decomposed, then folded like m_strWhat
    unicode::DecomposedText m_Decomposed;  ///< the line part being examined, decomposed
    unicode::DecomposedText m_Composed;    ///< a line a pattern was matched in, composed
    bool m_bMatchedComposed = false;       ///< the last pattern match ran on m_Composed
    std::unique_ptr<CRegex> m_pRegex;
    int m_nMatchLength = 0;
    std::string m_strError;
};

}  // namespace quillet
