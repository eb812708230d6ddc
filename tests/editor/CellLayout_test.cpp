// The cells each character of a line takes, and the byte, cell and pixel of every caret stop.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "editor/CCellLayout.h"
#include "editor/CTextBuffer.h"

namespace quillet {

std::ostream& operator<<(std::ostream& out, const CCellLayout::Cell& c) {
    return out << "{" << c.nByte << "," << c.nBytes << "," << c.nColumn << "," << c.nWidth << "}";
}
std::ostream& operator<<(std::ostream& out, const CCellLayout::Mark& m) {
    return out << "{" << m.nCell << "," << int(m.kind) << "}";
}

namespace {

using Cell = CCellLayout::Cell;

constexpr int CELL_PIXELS = 8;

struct LayoutCase {
    const char* what;
    std::string line;
    std::vector<Cell> cells;  ///< byte, bytes, column, width
};

const LayoutCase CASES[] = {
    {"ASCII", "ab.c", {{0, 1, 0, 1}, {1, 1, 1, 1}, {2, 1, 2, 1}, {3, 1, 3, 1}}},
    {"two-byte letter", "caf\xC3\xA9", {{0, 1, 0, 1}, {1, 1, 1, 1}, {2, 1, 2, 1}, {3, 2, 3, 1}}},
    {"wide characters", "\xE9\x95\xB7\xE3\x81\x84\xE5\x90\x8D\xE5\x89\x8D.txt",  // 長い名前.txt
     {{0, 3, 0, 2}, {3, 3, 2, 2}, {6, 3, 4, 2}, {9, 3, 6, 2}, {12, 1, 8, 1}, {13, 1, 9, 1},
      {14, 1, 10, 1}, {15, 1, 11, 1}}},
    {"fullwidth letter", "\xEF\xBC\xA1" "B", {{0, 3, 0, 2}, {3, 1, 2, 1}}},
    {"emoji", "\xF0\x9F\x98\x80" "a", {{0, 4, 0, 2}, {4, 1, 2, 1}}},
    {"combining accent joins its letter", "e\xCC\x81x", {{0, 3, 0, 1}, {3, 1, 1, 1}}},
    {"zero-width space joins the letter before", "a\xE2\x80\x8B" "b", {{0, 4, 0, 1}, {4, 1, 1, 1}}},
    {"a combining mark at the start has a cell", "\xCC\x81" "a", {{0, 2, 0, 1}, {2, 1, 1, 1}}},
    {"invalid bytes, one cell each", "a\xFF\xFE" "b",
     {{0, 1, 0, 1}, {1, 1, 1, 1}, {2, 1, 2, 1}, {3, 1, 3, 1}}},
    {"a sequence cut short", "a\xE9\x95", {{0, 1, 0, 1}, {1, 1, 1, 1}, {2, 1, 2, 1}}},
    {"control bytes", std::string("a\x01\x7F" "b"),
     {{0, 1, 0, 1}, {1, 1, 1, 1}, {2, 1, 2, 1}, {3, 1, 3, 1}}},
    {"tab to the next stop", "a\tb", {{0, 1, 0, 1}, {1, 1, 1, 3}, {2, 1, 4, 1}}},
    {"empty", "", {}},
};

class CellLayoutTest : public ::testing::Test {
protected:
    void Load(const std::string& line) {
        m_Buffer.LoadFromMemory(line.data(), line.size());
        m_Layout.SetBuffer(&m_Buffer);
        m_Layout.SetCellWidth(CELL_PIXELS);
    }
    CTextBuffer m_Buffer;
    CCellLayout m_Layout;
};

TEST_F(CellLayoutTest, EveryCharacterTakesTheCellsATerminalGivesIt) {
    for (const LayoutCase& c : CASES) {
        SCOPED_TRACE(c.what);
        Load(c.line);
        std::vector<Cell> cells;
        m_Layout.LineCells(0, cells);
        EXPECT_EQ(cells, c.cells);
        const int width = c.cells.empty() ? 0 : c.cells.back().nColumn + c.cells.back().nWidth;
        EXPECT_EQ(m_Layout.LineColumns(0), width);
    }
}

TEST_F(CellLayoutTest, BytesCellsAndPixelsOfEveryCaretStop) {
    for (const LayoutCase& c : CASES) {
        SCOPED_TRACE(c.what);
        Load(c.line);
        const int len = int(c.line.size());
        const int width = c.cells.empty() ? 0 : c.cells.back().nColumn + c.cells.back().nWidth;
        for (size_t k = 0; k < c.cells.size(); ++k) {
            const Cell& cell = c.cells[k];
            const int end = cell.nByte + cell.nBytes;
            SCOPED_TRACE("cell " + std::to_string(k));
            // The stop before the character, in cells and pixels, also when scrolled.
            EXPECT_EQ(m_Layout.ColumnOf(0, cell.nByte), cell.nColumn);
            EXPECT_EQ(m_Layout.PixelOf(0, cell.nByte, 0), cell.nColumn * CELL_PIXELS);
            EXPECT_EQ(m_Layout.PixelOf(0, cell.nByte, 2), (cell.nColumn - 2) * CELL_PIXELS);
            // Every byte inside the character snaps back to its start.
            for (int b = cell.nByte; b < end; ++b) {
                EXPECT_EQ(m_Layout.Snap(0, b), cell.nByte) << "byte " << b;
                EXPECT_EQ(m_Layout.ColumnOf(0, b), cell.nColumn) << "byte " << b;
            }
            EXPECT_EQ(m_Layout.NextStop(0, cell.nByte), end);
            EXPECT_EQ(m_Layout.PrevStop(0, end), cell.nByte);
            // Each of its cells belongs to it.
            for (int col = cell.nColumn; col < cell.nColumn + cell.nWidth; ++col)
                EXPECT_EQ(m_Layout.ByteAtColumn(0, col), cell.nByte) << "column " << col;
            // A click on its left half lands before it, on its right half after it.
            const int left = cell.nColumn * CELL_PIXELS;
            const int right = (cell.nColumn + cell.nWidth) * CELL_PIXELS;
            EXPECT_EQ(m_Layout.ByteAtPixel(0, left + 1, 0), cell.nByte);
            EXPECT_EQ(m_Layout.ByteAtPixel(0, (left + right) / 2 - 1, 0), cell.nByte);
            EXPECT_EQ(m_Layout.ByteAtPixel(0, (left + right) / 2, 0), end);
            EXPECT_EQ(m_Layout.ByteAtPixel(0, right - 1, 0), end);
        }
        EXPECT_EQ(m_Layout.ColumnOf(0, len), width);
        EXPECT_EQ(m_Layout.PixelOf(0, len, 0), width * CELL_PIXELS);
        EXPECT_EQ(m_Layout.ByteAtColumn(0, width), len);
        EXPECT_EQ(m_Layout.ByteAtPixel(0, width * CELL_PIXELS + 50, 0), len);
        EXPECT_EQ(m_Layout.ByteAtPixel(0, -5, 0), 0);
        EXPECT_EQ(m_Layout.NextStop(0, len), len);
        EXPECT_EQ(m_Layout.PrevStop(0, 0), 0);
    }
}

TEST_F(CellLayoutTest, VerticalMovesLandBeforeTheCharacterTheColumnFallsIn) {
    // 長い: a column on the second cell of a wide character stops before it.
    Load("\xE9\x95\xB7\xE3\x81\x84x\tb");
    // Columns 0 to 8; the tab spans 5 to 7 and is passed when less than half of it is left.
    const int expected[] = {0, 0, 3, 3, 6, 7, 7, 8, 8};
    for (int col = 0; col <= 8; ++col)
        EXPECT_EQ(m_Layout.NearestByte(0, col), expected[col]) << "column " << col;
    EXPECT_EQ(m_Layout.NearestByte(0, 40), 9);
}

TEST_F(CellLayoutTest, TheLongestLineFollowsOneLineAndManyLineChanges) {
    const std::string text = "ab\r\n\xE9\x95\xB7\xE9\x95\xB7\r\nabcdef";  // widths 2, 4, 6
    m_Buffer.LoadFromMemory(text.data(), text.size());
    m_Layout.SetBuffer(&m_Buffer);
    EXPECT_EQ(m_Layout.LongestLine(), 6);

    int endLine = 0, endChar = 0;
    m_Buffer.DeleteTextNoUndo(nullptr, 2, 0, 2, 6);  // the widest line empties
    m_Layout.LineChanged(2);
    EXPECT_EQ(m_Layout.LongestLine(), 4);
    m_Buffer.InsertTextNoUndo(nullptr, 0, 2, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", endLine, endChar);
    m_Layout.LineChanged(0);
    EXPECT_EQ(m_Layout.LongestLine(), 6);  // two emoji of two cells after "ab"

    m_Buffer.InsertTextNoUndo(nullptr, 1, 0, "0123456789\r\n", endLine, endChar);
    m_Layout.LinesChanged(1);
    EXPECT_EQ(m_Layout.LongestLine(), 10);
    EXPECT_EQ(m_Layout.LineColumns(2), 4);

    m_Layout.SetBuffer(nullptr);  // no buffer: one empty line
    EXPECT_EQ(m_Layout.LongestLine(), 0);
    EXPECT_EQ(m_Layout.ColumnOf(0, 3), 0);
}

TEST(CellLayoutLookAlikes, NoBreakSpacesInvisibleCharactersAndTrailingBlanksOfEditedLines) {
    using enum CCellLayout::LookAlike;
    const struct {
        const char* what;
        std::string line;
        bool edited;
        std::vector<CCellLayout::Mark> marks;  ///< cell, kind
    } cases[] = {
        {"plain text", "a b.txt", true, {}},
        {"no-break space", "a\xC2\xA0" "b", false, {{1, NO_BREAK_SPACE}}},
        {"narrow no-break space", "1\xE2\x80\xAF" "2", false, {{1, NO_BREAK_SPACE}}},
        {"figure space", "\xE2\x80\x87" "1", false, {{0, NO_BREAK_SPACE}}},
        {"zero-width space, in the cell it joins", "a\xE2\x80\x8B" "b", false, {{0, ZERO_WIDTH}}},
        {"two joiners, one mark", "a\xE2\x80\x8C\xE2\x80\x8D", false, {{0, ZERO_WIDTH}}},
        {"word joiner at the start, in its own cell", "\xE2\x81\xA0" "a", false, {{0, ZERO_WIDTH}}},
        {"byte order mark", "\xEF\xBB\xBF" "a", false, {{0, ZERO_WIDTH}}},
        {"right-to-left override", "a\xE2\x80\xAE" "txt.exe", false, {{0, ZERO_WIDTH}}},
        {"a combining accent draws", "e\xCC\x81", false, {}},
        {"an emoji's variation selector draws with it", "\xE2\x9D\xA4\xEF\xB8\x8F", false, {}},
        {"invalid bytes", "a\xFF\xE2\x80", true, {}},
        {"trailing blanks of an edited line", "a b \t", true,
         {{3, TRAILING_BLANK}, {4, TRAILING_BLANK}}},
        {"trailing blank of an unedited line", "a ", false, {}},
        {"a blank a zero-width character joins stays", "a \xE2\x80\x8B", true,
         {{1, ZERO_WIDTH}}},
        {"a no-break space is not trimmed", "a\xC2\xA0 ", true,
         {{1, NO_BREAK_SPACE}, {2, TRAILING_BLANK}}},
        {"an edited line of blanks", "  ", true, {{0, TRAILING_BLANK}, {1, TRAILING_BLANK}}},
    };
    std::vector<CCellLayout::Cell> cells;
    std::vector<CCellLayout::Mark> marks;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCellLayout::Layout(c.line, 4, cells);
        CCellLayout::LookAlikes(c.line, cells, c.edited, marks);
        EXPECT_EQ(marks, c.marks);
    }
}

}  // namespace
}  // namespace quillet
