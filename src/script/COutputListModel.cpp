// The coloured output list without its window: kept lines, scrolling, colour codes and wrapping.
#include "script/COutputListModel.h"

#include <algorithm>

namespace quillet {

const std::array<OutputColour, 16> OUTPUT_PALETTE = {{
    {255, 255, 255},  // 0 white
    {0, 0, 0},        // 1 black
    {0, 0, 128},      // 2 navy
    {0, 128, 0},      // 3 green
    {255, 0, 0},      // 4 red
    {128, 0, 0},      // 5 maroon
    {128, 0, 128},    // 6 purple
    {128, 128, 0},    // 7 olive
    {255, 255, 0},    // 8 yellow
    {0, 255, 0},      // 9 lime
    {0, 128, 128},    // 10 teal
    {0, 255, 255},    // 11 cyan
    {0, 0, 255},      // 12 blue
    {255, 0, 255},    // 13 magenta
    {128, 128, 128},  // 14 grey
    {192, 192, 192},  // 15 silver
}};

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The usual text-to-integer conversion of a group of at most two characters: leading white space,
// an optional sign, then digits; 0 when no digit follows.
int GroupValue(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool bNegative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) bNegative = s[i++] == '-';
    int nValue = 0;
    while (i < s.size() && IsDigit(s[i])) nValue = nValue * 10 + (s[i++] - '0');
    return bNegative ? -nValue : nValue;
}

// Bytes that a group of nChars characters at s[nPos] takes: a lone character that starts a
// UTF-8 sequence takes the whole sequence, so a code never leaves half a character behind.
size_t GroupBytes(std::string_view s, size_t nPos, size_t nChars) {
    if (nPos >= s.size()) return 0;
    if (nChars == 1) return static_cast<size_t>(Utf8CharLength(s, nPos));
    return std::min(nChars, s.size() - nPos);
}

}  // namespace

int Utf8CharLength(std::string_view s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    int nLength = 1;
    unsigned char cMin = 0x80, cMax = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        nLength = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        nLength = 3;
        if (c == 0xE0) cMin = 0xA0;  // no overlong forms
        if (c == 0xED) cMax = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        nLength = 4;
        if (c == 0xF0) cMin = 0x90;
        if (c == 0xF4) cMax = 0x8F;
    } else {
        return 1;
    }
    if (i + static_cast<size_t>(nLength) > s.size()) return 1;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    if (c1 < cMin || c1 > cMax) return 1;
    for (int k = 2; k < nLength; ++k)
        if (!IsContinuation(static_cast<unsigned char>(s[i + static_cast<size_t>(k)]))) return 1;
    return nLength;
}

int CountUtf8Chars(std::string_view strUtf8) {
    int nChars = 0;
    for (size_t i = 0; i < strUtf8.size(); i += static_cast<size_t>(Utf8CharLength(strUtf8, i)))
        ++nChars;
    return nChars;
}

int CFixedPitchMeasurer::TextWidth(std::string_view strUtf8) const {
    return CountUtf8Chars(strUtf8) * m_nCharWidth;
}

ColourCode ParseColourCode(std::string_view s) {
    ColourCode code;
    const std::string_view strRest = s.substr(std::min<size_t>(1, s.size()));
    if (strRest.empty()) return code;

    // Only a comma at the second or third place makes a two-index code.
    const size_t c = strRest.find(',');
    if (c == 1 || (c == 2 && IsDigit(strRest[1]))) {
        code.nText = GroupValue(strRest.substr(0, c));
        const size_t nBackPos = c + 1;
        const size_t n = strRest.size() >= nBackPos + 2 && IsDigit(strRest[nBackPos + 1]) ? 2 : 1;
        const size_t nBytes = GroupBytes(strRest, nBackPos, n);
        code.nBack = GroupValue(strRest.substr(nBackPos, nBytes));
        code.nConsumed = static_cast<int>(1 + nBackPos + nBytes);
    } else {
        const size_t n = strRest.size() >= 2 && IsDigit(strRest[1]) ? 2 : 1;
        const size_t nBytes = GroupBytes(strRest, 0, n);
        code.nText = GroupValue(strRest.substr(0, nBytes));
        code.nConsumed = static_cast<int>(1 + nBytes);
    }
    return code;
}

int WrapRow(std::string& s, int nWidth, const ITextMeasurer& measurer) {
    if (s.empty()) return 1;
    int nRows = 1;
    long nLastBreak = -1;
    long nLastBlank = -1;          // last visible blank seen in the current row
    long nRowFirstVisible = -1;    // first visible character of the current row
    std::string strMeasure;
    size_t i = 0;
    auto breakRow = [&](long nAt) {
        nLastBreak = nAt;
        ++nRows;
        nLastBlank = -1;
        nRowFirstVisible = -1;
        strMeasure.clear();
    };
    while (i < s.size()) {
        if (s[i] == OUTPUT_CODE_CHAR) {  // codes take no width
            i += static_cast<size_t>(ParseColourCode(std::string_view(s).substr(i)).nConsumed);
            continue;
        }
        if (s[i] == OUTPUT_ROW_BREAK) {  // a break the line holds itself
            breakRow(static_cast<long>(i));
            ++i;
            continue;
        }
        const size_t nLength = static_cast<size_t>(Utf8CharLength(s, i));
        if (nRowFirstVisible < 0) nRowFirstVisible = static_cast<long>(i);
        strMeasure.append(s, i, nLength);
        if (measurer.TextWidth(strMeasure) < nWidth) {
            if (s[i] == ' ') nLastBlank = static_cast<long>(i);
            i += nLength;
            continue;
        }
        // The row is full at s[i].
        const long j = nLastBlank;
        if (j > nLastBreak && j == nRowFirstVisible) {
            // Breaking at the row's leading blank would leave an empty row: break before the
            // overflowing character instead and keep it at the start of the next row.
            s.insert(i, 1, OUTPUT_ROW_BREAK);
            breakRow(static_cast<long>(i));
            ++i;
        } else if (j > nLastBreak) {
            s[static_cast<size_t>(j)] = OUTPUT_ROW_BREAK;
            breakRow(j);
            i = static_cast<size_t>(j) + 1;
        } else if (strMeasure.size() == nLength) {
            // Not even this one character fits: let it run past the edge rather than retry it
            // for ever.
            if (s[i] == ' ') nLastBlank = static_cast<long>(i);
            strMeasure.clear();
            i += nLength;
        } else {
            // A word longer than the row: it runs past the edge; measuring starts again here.
            strMeasure.clear();
        }
    }
    return nRows;
}

void COutputListModel::AddLine(const std::string& strLine) {
    m_aLines.push_back(strLine);
    m_aWrapped.emplace_back();
    if (LineCount() > MaxLines) {
        m_aLines.pop_front();
        m_aWrapped.pop_front();
        m_nBottomLine = std::max(-1, m_nBottomLine - 1);
    }
    if (m_nBottomLine == LineCount() - 2 || m_nBottomLine == -1)
        ScrollTo(m_nBottomLine + 1);
    else
        Changed();
}

void COutputListModel::Clear() {
    m_aLines.clear();
    m_aWrapped.clear();
    m_nBottomLine = -1;
    Changed();
}

void COutputListModel::ScrollTo(int n) {
    m_nBottomLine = std::clamp(n, -1, LineCount() - 1);
    Changed();
}

void COutputListModel::Scroll(OutputScroll request, int nThumb) {
    switch (request) {
    case OutputScroll::LINE_UP:
    case OutputScroll::PAGE_UP:  // a page moves one line, as a line request does
        if (m_nBottomLine > 0) ScrollTo(m_nBottomLine - 1);
        break;
    case OutputScroll::LINE_DOWN:
    case OutputScroll::PAGE_DOWN:
        if (m_nBottomLine < LineCount() - 1) ScrollTo(m_nBottomLine + 1);
        break;
    case OutputScroll::THUMB_TRACK:
    case OutputScroll::THUMB_POSITION:
        ScrollTo(nThumb);
        break;
    case OutputScroll::TOP:
        ScrollTo(0);
        break;
    case OutputScroll::BOTTOM:
        ScrollTo(LineCount() - 1);
        break;
    }
}

const std::string& COutputListModel::Line(int n) const {
    static const std::string strNone;
    return n >= 0 && n < LineCount() ? m_aLines[static_cast<size_t>(n)] : strNone;
}

void COutputListModel::Changed() {
    if (m_pObserver) m_pObserver->OnOutputChanged();
}

void COutputListModel::ForgetLayout() {
    for (WrappedRows& wrapped : m_aWrapped) wrapped.nWidth = -1;
}

const COutputListModel::WrappedRows& COutputListModel::Wrapped(
    int n, int nWidth, const ITextMeasurer& measurer) const {
    WrappedRows& wrapped = m_aWrapped[size_t(n)];
    if (wrapped.nWidth == nWidth) return wrapped;
    wrapped.nWidth = nWidth;
    wrapped.aRows.clear();
    std::string strCopy = Line(n);
    wrapped.nRowCount = WrapRow(strCopy, nWidth, measurer);

    // The line's rows top-down; colours set by a code carry on into the following rows.
    std::vector<OutputRow>& aLineRows = wrapped.aRows;
    aLineRows.emplace_back();
    int nText = OUTPUT_COLOUR_DEFAULT, nBack = OUTPUT_COLOUR_DEFAULT;
    std::string strRun;
    auto flush = [&] {
        if (!strRun.empty()) aLineRows.back().aSegments.push_back({strRun, nText, nBack});
        strRun.clear();
    };
    for (size_t k = 0; k < strCopy.size();) {
        if (strCopy[k] == OUTPUT_CODE_CHAR) {
            flush();
            const ColourCode code = ParseColourCode(std::string_view(strCopy).substr(k));
            if (IsPaletteIndex(code.nText)) nText = code.nText;
            if (IsPaletteIndex(code.nBack)) nBack = code.nBack;
            k += static_cast<size_t>(code.nConsumed);
        } else if (strCopy[k] == OUTPUT_ROW_BREAK) {
            flush();
            const int nTop = aLineRows.back().nTop + 1;
            aLineRows.emplace_back().nTop = nTop;
            ++k;
        } else {
            strRun += strCopy[k++];
        }
    }
    flush();
    return wrapped;
}

std::vector<OutputRow> COutputListModel::LayoutRows(int nWidth, int nHeight, int nLineHeight,
                                                    const ITextMeasurer& measurer) const {
    std::vector<OutputRow> aRows;
    if (nLineHeight <= 0) return aRows;
    int y = nHeight;
    for (int i = m_nBottomLine; i >= 0 && y >= 0; --i) {
        const WrappedRows& wrapped = Wrapped(i, nWidth, measurer);
        const std::vector<OutputRow>& aLineRows = wrapped.aRows;
        y -= wrapped.nRowCount * nLineHeight;
        for (auto it = aLineRows.rbegin(); it != aLineRows.rend(); ++it) {
            const int nTop = y + it->nTop * nLineHeight;
            if (nTop + nLineHeight > 0) aRows.push_back({nTop, it->aSegments});
        }
    }
    std::reverse(aRows.begin(), aRows.end());  // top-down
    return aRows;
}

}  // namespace quillet
