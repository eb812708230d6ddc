// Where the characters of the editor's lines stand: bytes, cells and pixels.
#include "editor/CCellLayout.h"

#include <unicode/uchar.h>
#include <wchar.h>

#include <algorithm>
#include <cstdint>

#include "editor/CTextBuffer.h"
#include "platform/Utf8.h"

namespace quillet {

namespace {

/// The cell list of the line last asked for; the editor lays lines out on one thread only.
std::vector<CCellLayout::Cell>& Scratch() {
    static std::vector<CCellLayout::Cell> cells;
    return cells;
}

bool IsPlainAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\t') return false;
    return true;
}

}  // namespace

int CCellLayout::CharCells(char32_t c) {
    // Control characters are shown as one visible mark each, so they take one cell.
    if (c < 0xA0) return 1;
    const locale_t locale = utf8::Locale();
    if (locale == locale_t(nullptr)) return 1;
    // wcwidth reads the thread's locale; C.UTF-8's width table covers all of Unicode.
    const locale_t previous = uselocale(locale);
    const int width = wcwidth(wchar_t(c));
    uselocale(previous);
    return width < 0 ? 1 : std::min(width, 2);
}

void CCellLayout::Layout(std::string_view text, int tabSize, std::vector<Cell>& cells) {
    cells.clear();
    int column = 0;
    size_t i = 0;
    while (i < text.size()) {
        uint32_t code = 0;
        int bytes = utf8::DecodeSequence(text, i, code);
        int width = 1;
        if (bytes == 0)
            bytes = 1;  // an invalid byte: one cell of its own
        else if (code == '\t')
            width = (column / tabSize + 1) * tabSize - column;
        else
            width = CharCells(char32_t(code));
        if (width == 0 && !cells.empty()) {
            cells.back().nBytes += bytes;
        } else {
            // With nothing before it to join, a zero-width character needs a cell to be seen.
            width = std::max(width, 1);
            cells.push_back({int(i), bytes, column, width});
            column += width;
        }
        i += size_t(bytes);
    }
}

bool CCellLayout::IsInvisible(char32_t c) {
    return c >= 0xA0 && u_charType(UChar32(c)) == U_FORMAT_CHAR && CharCells(c) == 0;
}

void CCellLayout::LookAlikes(std::string_view text, const std::vector<Cell>& cells, bool edited,
                             std::vector<Mark>& marks) {
    marks.clear();
    size_t trailing = cells.size();  // the first cell of the blanks that end the line
    if (edited)
        while (trailing > 0) {
            const Cell& cell = cells[trailing - 1];
            const char c = text[size_t(cell.nByte)];
            // A blank that a zero-width character joins is not trimmed away.
            if (cell.nBytes != 1 || (c != ' ' && c != '\t')) break;
            --trailing;
        }
    for (size_t k = 0; k < cells.size(); ++k) {
        const Cell& cell = cells[k];
        if (k >= trailing) {
            marks.push_back({k, LookAlike::TRAILING_BLANK});
            continue;
        }
        if (static_cast<unsigned char>(text[size_t(cell.nByte)]) < 0x80 && cell.nBytes == 1)
            continue;
        bool invisible = false;
        for (int p = cell.nByte; p < cell.nByte + cell.nBytes;) {
            uint32_t code = 0;
            const int bytes = utf8::DecodeSequence(text, size_t(p), code);
            if (bytes == 0) {
                ++p;
                continue;
            }
            if (p == cell.nByte && (code == 0xA0 || code == 0x202F || code == 0x2007))
                marks.push_back({k, LookAlike::NO_BREAK_SPACE});
            if (IsInvisible(char32_t(code))) invisible = true;
            p += bytes;
        }
        if (invisible) marks.push_back({k, LookAlike::ZERO_WIDTH});
    }
}

void CCellLayout::SetBuffer(const CTextBuffer* buffer) {
    m_pBuffer = buffer;
    Forget();
}

void CCellLayout::SetTabSize(int tabSize) {
    m_nTabSize = std::max(1, tabSize);
    Forget();
}

int CCellLayout::LineCount() const { return m_pBuffer != nullptr ? m_pBuffer->LineCount() : 1; }

std::string_view CCellLayout::Line(int line) const {
    if (m_pBuffer == nullptr || line < 0 || line >= m_pBuffer->LineCount()) return {};
    const char* text = m_pBuffer->LineText(line);
    const int length = m_pBuffer->LineLength(line);
    return text != nullptr && length > 0 ? std::string_view(text, size_t(length))
                                         : std::string_view();
}

void CCellLayout::LineCells(int line, std::vector<Cell>& cells) const {
    Layout(Line(line), m_nTabSize, cells);
}

int CCellLayout::Snap(int line, int byte) const {
    const std::string_view text = Line(line);
    if (byte <= 0) return 0;
    if (byte >= int(text.size())) return int(text.size());
    std::vector<Cell>& cells = Scratch();
    Layout(text, m_nTabSize, cells);
    for (const Cell& cell : cells)
        if (cell.nByte + cell.nBytes > byte) return cell.nByte;
    return int(text.size());
}

int CCellLayout::NextStop(int line, int byte) const {
    const std::string_view text = Line(line);
    std::vector<Cell>& cells = Scratch();
    Layout(text, m_nTabSize, cells);
    for (const Cell& cell : cells)
        if (cell.nByte + cell.nBytes > byte) return cell.nByte + cell.nBytes;
    return int(text.size());
}

int CCellLayout::PrevStop(int line, int byte) const {
    std::vector<Cell>& cells = Scratch();
    LineCells(line, cells);
    int previous = 0;
    for (const Cell& cell : cells) {
        if (cell.nByte >= byte) break;
        previous = cell.nByte;
    }
    return previous;
}

int CCellLayout::ColumnOf(int line, int byte) const {
    const std::string_view text = Line(line);
    if (IsPlainAscii(text)) return std::clamp(byte, 0, int(text.size()));
    std::vector<Cell>& cells = Scratch();
    Layout(text, m_nTabSize, cells);
    for (const Cell& cell : cells)
        if (cell.nByte + cell.nBytes > byte) return cell.nColumn;
    return cells.empty() ? 0 : cells.back().nColumn + cells.back().nWidth;
}

int CCellLayout::ByteAtColumn(int line, int column) const {
    std::vector<Cell>& cells = Scratch();
    LineCells(line, cells);
    for (const Cell& cell : cells)
        if (cell.nColumn + cell.nWidth > column) return cell.nByte;
    return int(Line(line).size());
}

int CCellLayout::NearestByte(int line, int column) const {
    const std::string_view text = Line(line);
    std::vector<Cell>& cells = Scratch();
    Layout(text, m_nTabSize, cells);
    for (const Cell& cell : cells) {
        const int end = cell.nColumn + cell.nWidth;
        if (end <= column) continue;
        const bool tab = text[size_t(cell.nByte)] == '\t';
        if (tab && end - column < m_nTabSize / 2) return cell.nByte + cell.nBytes;
        return cell.nByte;
    }
    return int(text.size());
}

int CCellLayout::PixelOf(int line, int byte, int firstColumn) const {
    return (ColumnOf(line, byte) - firstColumn) * m_nCellWidth;
}

int CCellLayout::ByteAtPixel(int line, int x, int firstColumn) const {
    const int pixel = x + firstColumn * m_nCellWidth;
    if (pixel <= 0) return 0;
    std::vector<Cell>& cells = Scratch();
    LineCells(line, cells);
    for (const Cell& cell : cells) {
        const int left = cell.nColumn * m_nCellWidth;
        const int right = (cell.nColumn + cell.nWidth) * m_nCellWidth;
        if (pixel < right) return 2 * pixel >= left + right ? cell.nByte + cell.nBytes : cell.nByte;
    }
    return int(Line(line).size());
}

// ---------------------------------------------------------------------------------------------
// Line widths

int CCellLayout::Measure(int line) const {
    const std::string_view text = Line(line);
    if (IsPlainAscii(text)) return int(text.size());
    std::vector<Cell>& cells = Scratch();
    Layout(text, m_nTabSize, cells);
    return cells.empty() ? 0 : cells.back().nColumn + cells.back().nWidth;
}

void CCellLayout::CountWidth(int width, int delta) {
    if (size_t(width) >= m_aWidthCount.size()) m_aWidthCount.resize(size_t(width) + 1, 0);
    m_aWidthCount[size_t(width)] += delta;
}

int CCellLayout::LineColumns(int line) {
    const int count = LineCount();
    if (line < 0 || line >= count) return 0;
    if (m_aColumns.size() != size_t(count)) {
        m_aColumns.resize(size_t(count), -1);
        m_bCountValid = false;
    }
    int& entry = m_aColumns[size_t(line)];
    if (entry < 0) entry = Measure(line);
    return entry;
}

void CCellLayout::LineChanged(int line) {
    m_nLongest = -1;
    if (line < 0 || size_t(line) >= m_aColumns.size()) return;
    int& entry = m_aColumns[size_t(line)];
    if (!m_bCountValid) {
        entry = -1;
        return;
    }
    // Keep the width histogram whole: take the old width out, count the new one.
    if (entry >= 0) CountWidth(entry, -1);
    entry = Measure(line);
    CountWidth(entry, +1);
}

void CCellLayout::LinesChanged(int line) {
    const size_t keep = size_t(std::clamp(line, 0, LineCount()));
    if (m_aColumns.size() > keep) m_aColumns.resize(keep);
    m_aColumns.resize(size_t(LineCount()), -1);
    m_bCountValid = false;
    m_nLongest = -1;
}

void CCellLayout::Forget() {
    m_aColumns.clear();
    m_aColumns.shrink_to_fit();
    m_aWidthCount.clear();
    m_bCountValid = false;
    m_nLongest = -1;
}

int CCellLayout::LongestLine() {
    if (m_nLongest >= 0) return m_nLongest;
    const int count = LineCount();
    if (!m_bCountValid || m_aColumns.size() != size_t(count)) {
        m_aColumns.resize(size_t(count), -1);
        m_aWidthCount.assign(1, 0);
        for (int i = 0; i < count; ++i) CountWidth(LineColumns(i), +1);
        m_bCountValid = true;
    }
    while (m_aWidthCount.size() > 1 && m_aWidthCount.back() == 0) m_aWidthCount.pop_back();
    m_nLongest = int(m_aWidthCount.size()) - 1;
    return m_nLongest;
}

}  // namespace quillet
