// Where the characters of the editor's lines stand: bytes, cells (the columns a terminal gives
// each character) and pixels, and the cached line widths that give the longest line.
#pragma once

#include <string_view>
#include <vector>

namespace quillet {

class CTextBuffer;

class CCellLayout {
public:
    /// One caret stop to the next: a character with the zero-width characters that join it.
    struct Cell {
        int nByte = 0;    ///< its first byte
        int nBytes = 0;   ///< its bytes, the joined characters included
        int nColumn = 0;  ///< its first cell
        int nWidth = 0;   ///< its cells: 2 for a wide character, up to the next stop for a tab
        bool operator==(const Cell&) const = default;
    };

    /// Characters a name can hold that look like another or like nothing at all.
    enum class LookAlike {
        NO_BREAK_SPACE,  ///< U+00A0, U+202F, U+2007: a cell that looks like a space
        ZERO_WIDTH,      ///< an invisible format character, such as U+200B or U+FEFF
        TRAILING_BLANK,  ///< a space or tab at the end of an edited line, which Apply drops
    };
    struct Mark {
        size_t nCell = 0;  ///< the cell that is, or holds, the look-alike
        LookAlike kind = LookAlike::NO_BREAK_SPACE;
        bool operator==(const Mark&) const = default;
    };

    /// Cells one character takes on its own, from the C library's Unicode width data: 2 for
    /// East Asian Wide and Fullwidth characters and emoji, 0 for combining marks and other
    /// zero-width characters, 1 for the rest, control characters and U+FFFD included.
    static int CharCells(char32_t c);
    /// Lays text out: one Cell per caret stop. Every invalid byte is a character of one cell;
    /// a zero-width character joins the one before it, or takes one cell at the line start.
    static void Layout(std::string_view text, int tabSize, std::vector<Cell>& cells);
    /// A character of no cells that draws nothing (Unicode's format characters: zero-width
    /// spaces and joiners, the byte order mark, direction marks); combining marks draw.
    static bool IsInvisible(char32_t c);
    /// The look-alikes of text laid out in cells, in cell order: at most one mark of each kind
    /// per cell. Trailing blanks count only when edited is set.
    static void LookAlikes(std::string_view text, const std::vector<Cell>& cells, bool edited,
                           std::vector<Mark>& marks);

    explicit CCellLayout(int tabSize = 4) : m_nTabSize(tabSize) {}

    /// The lines laid out; null: one empty line. Forgets every cached width.
    void SetBuffer(const CTextBuffer* buffer);
    int TabSize() const { return m_nTabSize; }
    void SetTabSize(int tabSize);
    /// Pixels per cell.
    int CellWidth() const { return m_nCellWidth; }
    void SetCellWidth(int pixels) { m_nCellWidth = pixels > 0 ? pixels : 1; }

    /// A line's bytes; empty out of range.
    std::string_view Line(int line) const;
    void LineCells(int line, std::vector<Cell>& cells) const;

    // Caret stops (byte offsets on which the caret and the selection may stand)
    /// The stop at or before byte.
    int Snap(int line, int byte) const;
    /// The stop after the one at byte; the line's length at its end.
    int NextStop(int line, int byte) const;
    /// The stop before the one at byte; 0 at the start.
    int PrevStop(int line, int byte) const;

    // Bytes and cells
    /// The cell column of the stop at or before byte (the line's width past its end).
    int ColumnOf(int line, int byte) const;
    /// The first stop whose character reaches past column; the line's length if none.
    int ByteAtColumn(int line, int column) const;
    /// The stop nearest column for vertical moves: a character that column falls inside is
    /// taken before it, except a tab of which less than half lies beyond column.
    int NearestByte(int line, int column) const;

    // Cells and pixels, x measured from the text area's left edge with firstColumn scrolled off
    int PixelOf(int line, int byte, int firstColumn) const;
    /// The stop nearest pixel x: a click on the right half of a character lands after it.
    int ByteAtPixel(int line, int x, int firstColumn) const;

    // Line widths in cells, cached
    int LineColumns(int line);
    /// The text of one line changed.
    void LineChanged(int line);
    /// Lines were inserted or removed from line on.
    void LinesChanged(int line);
    void Forget();
    /// The widest line's width.
    int LongestLine();

private:
    int LineCount() const;
    int Measure(int line) const;
    void CountWidth(int width, int delta);

    const CTextBuffer* m_pBuffer = nullptr;
    int m_nTabSize = 4;
    int m_nCellWidth = 1;
    std::vector<int> m_aColumns;  ///< width of each line, -1 = to be measured
    /// How many lines have each width; valid while m_bCountValid, so that a one-line change
    /// finds the new longest line without measuring every line.
    std::vector<int> m_aWidthCount;
    bool m_bCountValid = false;
    int m_nLongest = -1;
};

}  // namespace quillet
