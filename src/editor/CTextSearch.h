// Searching the buffer's lines: Find, Find Next, Find Previous and the Replace dialog's steps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/CTextBuffer.h"
#include "editor/TextPos.h"

namespace quillet {

// Search flags.
inline constexpr uint32_t SEARCH_MATCH_CASE = 0x1;
inline constexpr uint32_t SEARCH_WHOLE_WORD = 0x2;
inline constexpr uint32_t SEARCH_UP = 0x10;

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
/// between calls.
class CTextSearch {
public:
    explicit CTextSearch(const CTextBuffer& buffer) : m_Buffer(buffer) {}

    /// Down: from start (or begin, when start lies before it) to the block end; a match on the
    /// end line at or after end.x does not count. Up (SEARCH_UP): from start back to line 0,
    /// taking on each line the first match right of its start column. With wrap one more pass
    /// runs from the block begin (down) or from the last line (up). An empty text or an empty
    /// block finds nothing.
    bool FindTextInBlock(std::string_view text, TextPos start, TextPos begin, TextPos end,
                         uint32_t flags, bool wrap, TextPos& found);

    /// FindTextInBlock over the whole text, (0, 0) to the end of the last line.
    bool FindText(std::string_view text, TextPos start, uint32_t flags, bool wrap,
                  TextPos& found);

private:
    /// The first acceptable match in line from column col onward, as a column, or -1.
    int FindInLinePart(int line, int col, bool foldCase, bool wholeWord);

    const CTextBuffer& m_Buffer;
    std::string m_strWhat;  ///< the search text, folded unless the case must match
    std::string m_strPart;  ///< the folded line part being examined
};

}  // namespace quillet
