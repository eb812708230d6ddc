// The coloured output list without its window: the kept lines, the bottom line, colour codes and
// row wrapping, laid out into coloured rows that a widget only has to paint.
#pragma once

#include "script/IOutputSink.h"

#include <array>
#include <cstdint>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// Starts a colour code inside a line: this byte, a text index, optionally ","
/// and a background index.
constexpr char OUTPUT_CODE_CHAR = '\x03';
/// Ends a row inside a wrapped copy of a line (a line may also hold it itself).
constexpr char OUTPUT_ROW_BREAK = '\x1e';
/// Index meaning "the colour a line starts with": the default text colour, or the window colour
/// for the background.
constexpr int OUTPUT_COLOUR_DEFAULT = -1;
constexpr int OUTPUT_DEFAULT_TEXT_COLOUR = 1;  // black; the text colour at the start of every line

struct OutputColour {
    std::uint8_t r, g, b;
    bool operator==(const OutputColour&) const = default;
};

/// The 16 colours that colour-code indices select.
extern const std::array<OutputColour, 16> OUTPUT_PALETTE;

/// True when index has a palette entry; codes with other indices (16 to 99, negative)
/// change nothing.
inline bool IsPaletteIndex(int nIndex) { return nIndex >= 0 && nIndex < 16; }

/// What one colour code says: -1 for an index that the code does not give.
struct ColourCode {
    int nText = -1;
    int nBack = -1;
    int nConsumed = 1;  // bytes taken, the code character included; never past the end of the text
    bool operator==(const ColourCode&) const = default;
};

/// Reads the colour code at the start of s (s[0] is the code character).
ColourCode ParseColourCode(std::string_view s);

/// Measures the width of a piece of UTF-8 text in pixels.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    virtual int TextWidth(std::string_view strUtf8) const = 0;
};

/// Fixed-pitch measuring: every character (a UTF-8 sequence, or one invalid byte) is one cell wide.
class CFixedPitchMeasurer : public ITextMeasurer {
public:
    explicit CFixedPitchMeasurer(int nCharWidth) : m_nCharWidth(nCharWidth) {}
    int TextWidth(std::string_view strUtf8) const override;

private:
    int m_nCharWidth;
};

/// Number of characters in UTF-8 text; an invalid byte counts as one character.
int CountUtf8Chars(std::string_view strUtf8);
/// Length in bytes of the character starting at s[i]: a whole valid UTF-8 sequence, else 1.
int Utf8CharLength(std::string_view s, size_t i);

/// Wraps s in place to rows narrower than nWidth, breaking at blanks: a blank that ends a row
/// becomes OUTPUT_ROW_BREAK. Colour codes take no width; a word longer than a row is not split.
/// Returns the number of rows.
int WrapRow(std::string& s, int nWidth, const ITextMeasurer& measurer);

/// A run of text of one colour pair within a painted row.
struct OutputSegment {
    std::string strText;
    int nText = OUTPUT_COLOUR_DEFAULT;  // palette index or OUTPUT_COLOUR_DEFAULT
    int nBack = OUTPUT_COLOUR_DEFAULT;
};

/// One painted row: its top edge in client pixels and its segments from the left.
struct OutputRow {
    int nTop = 0;
    std::vector<OutputSegment> aSegments;
};

/// Scroll-bar requests; the scroll position is always the bottom line.
enum class OutputScroll {
    LINE_UP, LINE_DOWN, PAGE_UP, PAGE_DOWN, THUMB_TRACK, THUMB_POSITION, TOP, BOTTOM
};

/// Told whenever the lines or the bottom line change, so the window can set its scroll bar
/// (range 0 .. LineCount() - 1, position BottomLine()) and repaint.
class IOutputListObserver {
public:
    virtual ~IOutputListObserver() = default;
    virtual void OnOutputChanged() = 0;
};

class COutputListModel : public IOutputSink {
public:
    static constexpr int MaxLines = 1000;

    void SetObserver(IOutputListObserver* pObserver) { m_pObserver = pObserver; }

    /// Appends a line; follows it when the newest line was at the bottom (or nothing was shown),
    /// otherwise leaves the view where the user scrolled it.
    void AddLine(const std::string& strLine) override;
    void Clear();
    /// Makes n (clamped to -1 .. count - 1) the bottom line.
    void ScrollTo(int n);
    /// A scroll-bar request; nThumb is the thumb position for the thumb requests.
    void Scroll(OutputScroll request, int nThumb = 0);

    int BottomLine() const { return m_nBottomLine; }
    int LineCount() const { return static_cast<int>(m_aLines.size()); }
    /// Line n, or an empty text when there is no such line.
    const std::string& Line(int n) const;

    /// Lays out the rows to paint, bottom-up from BottomLine(): each line wrapped to nWidth, its
    /// rows above those of the line after it, until the client top is passed. Rows may start
    /// above the top (negative nTop); rows below nHeight are never produced. Each line's
    /// wrapped rows are kept until the width changes; a caller whose measurer measures
    /// differently from now on (another font) calls ForgetLayout first.
    std::vector<OutputRow> LayoutRows(int nWidth, int nHeight, int nLineHeight,
                                      const ITextMeasurer& measurer) const;
    void ForgetLayout();

private:
    /// One line's rows wrapped to nWidth, tops counted in rows from the line's first.
    struct WrappedRows {
        /// The width wrapped for; INT_MIN: not yet (a pane narrower than its padding asks
        /// for a negative width, -1 among them).
        int nWidth = std::numeric_limits<int>::min();
        int nRowCount = 0;  ///< what WrapRow counted: the height the line takes
        std::vector<OutputRow> aRows;
    };
    void Changed();
    const WrappedRows& Wrapped(int n, int nWidth, const ITextMeasurer& measurer) const;

    std::deque<std::string> m_aLines;
    /// invariant: m_aWrapped.size() == m_aLines.size(); entry n belongs to line n
    mutable std::deque<WrappedRows> m_aWrapped;
    int m_nBottomLine = -1;  /// invariant: -1 <= m_nBottomLine < LineCount()
    IOutputListObserver* m_pObserver = nullptr;
};

}  // namespace quillet
