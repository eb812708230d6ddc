// The output list's model: colour codes, row wrapping, kept lines, scrolling and row layout.
#include "script/COutputListModel.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace quillet {
namespace {

const std::string C = "\x03";   // the colour-code character
const std::string RB = "\x1e";  // the row-break character

// --- ParseColourCode ---------------------------------------------------------------------------

struct CodeCase {
    std::string strInput;  // starts at the code character
    ColourCode expected;
};

TEST(ParseColourCode, ReadsEveryFormOfCode) {
    const std::vector<CodeCase> aCases = {
        {C, {-1, -1, 1}},                           // code character at the end of the line
        {C + "04,00>Script Test START", {4, 0, 6}},  // the runner's prefix
        {C + "00,05 Errors in Script!", {0, 5, 6}},  // the blank after it is visible text
        {C + "4a", {4, -1, 2}},                     // one digit, then text
        {C + "12,3x", {12, 3, 5}},                  // two-digit text, one-digit background
        {C + "12", {12, -1, 3}},
        {C + "a", {0, -1, 2}},                      // a letter belongs to the code: colour 0
        {C + "1,2,3", {1, 2, 4}},                   // only the first comma counts
        {C + "123,4", {12, -1, 3}},                 // a comma at the fourth place is text
        {C + "a1,5", {0, 5, 5}},                    // "a1" reads as 0
        {C + "ab,5", {0, -1, 2}},                   // comma at the third place after a non-digit
        {C + "hello, world", {0, -1, 2}},           // the comma is searched in the whole rest
        {C + " 7x", {7, -1, 3}},                    // a leading blank is skipped by the conversion
        {C + "-5x", {-5, -1, 3}},                   // a sign is allowed
        {C + "3,x", {3, 0, 4}},                     // a background letter reads as 0
        {C + "4,", {4, 0, 3}},                      // nothing after the comma: never past the end
        {C + "\xc3\xa9x", {0, -1, 3}},              // a swallowed character is a whole UTF-8 one
        {C + "1,\xc3\xa9x", {1, 0, 5}},
        {C + "\xc3x", {0, -1, 2}},                  // an invalid byte is one character
    };
    for (const CodeCase& c : aCases)
        EXPECT_EQ(ParseColourCode(c.strInput), c.expected) << "input: " << c.strInput.substr(1);
}

// --- WrapRow -----------------------------------------------------------------------------------

struct WrapCase {
    std::string strLine;
    int nWidth;  // in characters: the measurer gives every character one pixel
    std::string strWrapped;
    int nRows;
};

TEST(WrapRow, BreaksAtTheLastBlankBeforeTheEdge) {
    const std::vector<WrapCase> aCases = {
        {"", 10, "", 1},
        {"hello", 10, "hello", 1},
        {"hello", 5, "hello", 1},  // a row full at its last character needs no break
        {"hello world", 8, "hello" + RB + "world", 2},
        {"aaa bbb ccc ddd", 8, "aaa" + RB + "bbb" + RB + "ccc ddd", 3},
        // a word longer than the row is not split; measuring starts again after it
        {"ab cdefghijklmnop qr", 5, "ab" + RB + "cdefghijklmnop" + RB + "qr", 3},
        {"abcdefghij klmnopqrst uv", 5, "abcdefghij" + RB + "klmnopqrst" + RB + "uv", 3},
        {"abcdef h", 5, "abcdef h", 1},  // the rest after a long word fits the new measure
        // a leading blank would give an empty row: the break goes before the overflowing
        // character, which starts the next row
        {" abcdefgh", 5, " abc" + RB + "defgh", 2},
        // codes take no width
        {C + "04,00>abc def", 6, C + "04,00>abc" + RB + "def", 2},
        // a blank inside a code is no place to break
        {C + " 4abcdefghij", 5, C + " 4abcdefghij", 1},
        // a break that the line holds itself ends a row too
        {"ab" + RB + "cd", 10, "ab" + RB + "cd", 2},
        // a pane too narrow for one character still ends
        {"abc def", 0, "abc" + RB + "def", 2},
        // widths are counted in characters, never splitting a UTF-8 sequence
        {"\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9\xc3\xa9", 5,
         "\xc3\xa9\xc3\xa9\xc3\xa9" + RB + "\xc3\xa9\xc3\xa9\xc3\xa9", 2},
        {" \xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 3, " \xc3\xa9" + RB + "\xc3\xa9\xc3\xa9\xc3\xa9", 2},
        {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 2,
         "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 1},
    };
    const CFixedPitchMeasurer measurer(1);
    for (const WrapCase& c : aCases) {
        std::string s = c.strLine;
        EXPECT_EQ(WrapRow(s, c.nWidth, measurer), c.nRows) << "line: " << c.strLine;
        EXPECT_EQ(s, c.strWrapped) << "line: " << c.strLine << " width " << c.nWidth;
    }
}

TEST(FixedPitchMeasurer, CountsCharactersNotBytes) {
    const CFixedPitchMeasurer measurer(7);
    EXPECT_EQ(measurer.TextWidth(""), 0);
    EXPECT_EQ(measurer.TextWidth("abc"), 21);
    EXPECT_EQ(measurer.TextWidth("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), 28);
    EXPECT_EQ(measurer.TextWidth("\xff\xc3"), 14);  // invalid bytes are one character each
    EXPECT_EQ(measurer.TextWidth("\xe0\x80\x80"), 21);  // an overlong form is three bad bytes
}

// --- The kept lines and scrolling --------------------------------------------------------------

class CountingObserver : public IOutputListObserver {
public:
    explicit CountingObserver(const COutputListModel& model) : m_model(model) {}
    void OnOutputChanged() override {
        ++m_nCalls;
        m_nSeenBottom = m_model.BottomLine();
    }
    const COutputListModel& m_model;
    int m_nCalls = 0;
    int m_nSeenBottom = -2;
};

class OutputListModelTest : public ::testing::Test {
protected:
    void AddLines(int nFrom, int nTo) {
        for (int i = nFrom; i < nTo; ++i) m_model.AddLine("line " + std::to_string(i));
    }
    COutputListModel m_model;
};

TEST_F(OutputListModelTest, StartsEmptyAndFollowsTheNewestLine) {
    EXPECT_EQ(m_model.BottomLine(), -1);
    EXPECT_EQ(m_model.LineCount(), 0);
    IOutputSink& sink = m_model;  // the interpreter and the runner write through the sink
    sink.AddLine("first");
    EXPECT_EQ(m_model.BottomLine(), 0);
    AddLines(1, 5);
    EXPECT_EQ(m_model.BottomLine(), 4);
    EXPECT_EQ(m_model.Line(0), "first");
    EXPECT_EQ(m_model.Line(5), "");  // out of range reads give nothing
    EXPECT_EQ(m_model.Line(-1), "");
}

TEST_F(OutputListModelTest, TheLine1001RemovesLineZeroAndKeepsFollowing) {
    AddLines(0, 1000);
    ASSERT_EQ(m_model.LineCount(), 1000);
    EXPECT_EQ(m_model.BottomLine(), 999);
    m_model.AddLine("line 1000");
    EXPECT_EQ(m_model.LineCount(), 1000);
    EXPECT_EQ(m_model.Line(0), "line 1");
    EXPECT_EQ(m_model.BottomLine(), 999);
    EXPECT_EQ(m_model.Line(m_model.BottomLine()), "line 1000");
}

TEST_F(OutputListModelTest, AScrolledUpViewStaysOnItsLine) {
    AddLines(0, 1000);
    m_model.ScrollTo(500);
    m_model.AddLine("line 1000");  // drops line 0: the same text stays at the bottom
    EXPECT_EQ(m_model.BottomLine(), 499);
    EXPECT_EQ(m_model.Line(m_model.BottomLine()), "line 500");
    AddLines(1001, 1010);
    EXPECT_EQ(m_model.Line(m_model.BottomLine()), "line 500");

    // back at the newest line, the view follows again
    m_model.ScrollTo(m_model.LineCount() - 1);
    m_model.AddLine("newest");
    EXPECT_EQ(m_model.Line(m_model.BottomLine()), "newest");
}

TEST_F(OutputListModelTest, AScrolledUpViewBelowTheLimitStaysPut) {
    AddLines(0, 10);
    m_model.Scroll(OutputScroll::LINE_UP);
    m_model.Scroll(OutputScroll::LINE_UP);
    m_model.AddLine("line 10");
    EXPECT_EQ(m_model.BottomLine(), 7);
    m_model.Scroll(OutputScroll::BOTTOM);
    m_model.AddLine("line 11");
    EXPECT_EQ(m_model.BottomLine(), 11);
}

TEST_F(OutputListModelTest, ClearEmptiesAndStartsOver) {
    CountingObserver observer(m_model);
    m_model.SetObserver(&observer);
    AddLines(0, 3);
    m_model.ScrollTo(0);
    const int nBefore = observer.m_nCalls;
    m_model.Clear();
    EXPECT_EQ(observer.m_nCalls, nBefore + 1);
    EXPECT_EQ(observer.m_nSeenBottom, -1);
    EXPECT_EQ(m_model.LineCount(), 0);
    m_model.AddLine("again");
    EXPECT_EQ(m_model.BottomLine(), 0);
}

TEST_F(OutputListModelTest, EveryChangeTellsTheObserverOnce) {
    CountingObserver observer(m_model);
    m_model.SetObserver(&observer);
    m_model.AddLine("a");  // follows
    EXPECT_EQ(observer.m_nCalls, 1);
    EXPECT_EQ(observer.m_nSeenBottom, 0);
    m_model.AddLine("b");
    m_model.ScrollTo(0);
    m_model.AddLine("c");  // stays: only a repaint
    EXPECT_EQ(observer.m_nCalls, 4);
    EXPECT_EQ(observer.m_nSeenBottom, 0);
}

struct ScrollCase {
    int nStart;
    OutputScroll request;
    int nThumb;
    int nExpected;
};

TEST_F(OutputListModelTest, ScrollRequestsMoveTheBottomLine) {
    const std::vector<ScrollCase> aCases = {
        {2, OutputScroll::LINE_UP, 0, 1},       {0, OutputScroll::LINE_UP, 0, 0},
        {2, OutputScroll::PAGE_UP, 0, 1},       {2, OutputScroll::LINE_DOWN, 0, 3},
        {4, OutputScroll::LINE_DOWN, 0, 4},     {3, OutputScroll::PAGE_DOWN, 0, 4},
        {4, OutputScroll::PAGE_DOWN, 0, 4},     {4, OutputScroll::THUMB_TRACK, 1, 1},
        {0, OutputScroll::THUMB_POSITION, 9, 4}, {0, OutputScroll::THUMB_TRACK, -7, -1},
        {3, OutputScroll::TOP, 0, 0},           {1, OutputScroll::BOTTOM, 0, 4},
    };
    AddLines(0, 5);
    for (const ScrollCase& c : aCases) {
        m_model.ScrollTo(c.nStart);
        m_model.Scroll(c.request, c.nThumb);
        EXPECT_EQ(m_model.BottomLine(), c.nExpected)
            << "from " << c.nStart << " request " << static_cast<int>(c.request);
    }
}

TEST_F(OutputListModelTest, ScrollToClampsToTheLines) {
    m_model.ScrollTo(3);
    EXPECT_EQ(m_model.BottomLine(), -1);  // nothing to show
    AddLines(0, 5);
    m_model.ScrollTo(100);
    EXPECT_EQ(m_model.BottomLine(), 4);
    m_model.ScrollTo(-5);
    EXPECT_EQ(m_model.BottomLine(), -1);
    m_model.AddLine("line 5");  // from "nothing shown" the view follows
    EXPECT_EQ(m_model.BottomLine(), 0);
}

// --- Row layout --------------------------------------------------------------------------------

std::string RowText(const OutputRow& row) {
    std::string s;
    for (const OutputSegment& seg : row.aSegments) s += seg.strText;
    return s;
}

TEST_F(OutputListModelTest, LayoutStacksLinesBottomUp) {
    const CFixedPitchMeasurer measurer(1);
    EXPECT_TRUE(m_model.LayoutRows(100, 50, 10, measurer).empty());
    AddLines(0, 3);
    auto aRows = m_model.LayoutRows(100, 50, 10, measurer);
    ASSERT_EQ(aRows.size(), 3u);
    EXPECT_EQ(aRows[0].nTop, 20);
    EXPECT_EQ(RowText(aRows[0]), "line 0");
    EXPECT_EQ(aRows[2].nTop, 40);
    EXPECT_EQ(RowText(aRows[2]), "line 2");

    m_model.ScrollTo(1);  // line 1 at the bottom, line 2 not drawn
    aRows = m_model.LayoutRows(100, 50, 10, measurer);
    ASSERT_EQ(aRows.size(), 2u);
    EXPECT_EQ(aRows[1].nTop, 40);
    EXPECT_EQ(RowText(aRows[1]), "line 1");

    AddLines(3, 100);
    m_model.ScrollTo(99);
    aRows = m_model.LayoutRows(100, 25, 10, measurer);  // only what reaches into the pane
    ASSERT_EQ(aRows.size(), 3u);
    EXPECT_EQ(aRows[0].nTop, -5);
    EXPECT_EQ(RowText(aRows[0]), "line 97");
}

TEST_F(OutputListModelTest, APaneNarrowerThanItsPaddingStillLaysOutEveryRow) {
    const CFixedPitchMeasurer measurer(1);
    m_model.AddLine("one two");
    for (int nWidth : {-1, -8, 0}) {
        std::string strWrapped = "one two";
        const int nRows = WrapRow(strWrapped, nWidth, measurer);
        EXPECT_EQ(m_model.LayoutRows(nWidth, 100, 10, measurer).size(), size_t(nRows)) << nWidth;
    }
}

TEST_F(OutputListModelTest, LayoutCarriesColoursIntoWrappedRows) {
    const CFixedPitchMeasurer measurer(1);
    m_model.AddLine(C + "00,05 Errors in Script! - nothing was done");
    m_model.AddLine("ab" + C + "4cd" + C + "99ef" + C + "12,3 gh" + C);
    const auto aRows = m_model.LayoutRows(20, 100, 10, measurer);
    ASSERT_EQ(aRows.size(), 3u);
    // " Errors in Script! -" is 20 wide, not below 20: the row breaks at the blank before "-"
    EXPECT_EQ(RowText(aRows[0]), " Errors in Script!");
    EXPECT_EQ(RowText(aRows[1]), "- nothing was done");
    for (int r = 0; r < 2; ++r) {
        ASSERT_EQ(aRows[r].aSegments.size(), 1u);
        EXPECT_EQ(aRows[r].aSegments[0].nText, 0);
        EXPECT_EQ(aRows[r].aSegments[0].nBack, 5);
    }
    EXPECT_EQ(aRows[0].nTop, 70);
    EXPECT_EQ(aRows[2].nTop, 90);
    // an unknown index and a trailing code change nothing
    const auto& aSegs = aRows[2].aSegments;
    ASSERT_EQ(aSegs.size(), 4u) << RowText(aRows[2]);
    EXPECT_EQ(aSegs[0].strText, "ab");
    EXPECT_EQ(aSegs[0].nText, OUTPUT_COLOUR_DEFAULT);
    EXPECT_EQ(aSegs[0].nBack, OUTPUT_COLOUR_DEFAULT);
    EXPECT_EQ(aSegs[1].strText, "cd");
    EXPECT_EQ(aSegs[1].nText, 4);
    EXPECT_EQ(aSegs[2].strText, "ef");
    EXPECT_EQ(aSegs[2].nText, 4);
    EXPECT_EQ(aSegs[2].nBack, OUTPUT_COLOUR_DEFAULT);
    EXPECT_EQ(aSegs[3].strText, " gh");
    EXPECT_EQ(aSegs[3].nText, 12);
    EXPECT_EQ(aSegs[3].nBack, 3);
}

/// Fixed pitch, counting how often it is asked.
class CCountingMeasurer : public ITextMeasurer {
public:
    explicit CCountingMeasurer(int nCharWidth) : m_fixed(nCharWidth) {}
    int TextWidth(std::string_view strUtf8) const override {
        ++m_nCalls;
        return m_fixed.TextWidth(strUtf8);
    }
    mutable int m_nCalls = 0;

private:
    CFixedPitchMeasurer m_fixed;
};

std::vector<std::string> RowTexts(const std::vector<OutputRow>& aRows) {
    std::vector<std::string> aTexts;
    for (const OutputRow& row : aRows) aTexts.push_back(std::to_string(row.nTop) + " " + RowText(row));
    return aTexts;
}

TEST_F(OutputListModelTest, KeptRowsFollowTheWidthTheMeasurerAndTheLinesKept) {
    const std::string strLong = "one two three four five six";
    m_model.AddLine(strLong);
    m_model.AddLine("x");
    CCountingMeasurer measurer(1);
    const auto aNarrow = RowTexts(m_model.LayoutRows(12, 100, 10, measurer));
    EXPECT_EQ(aNarrow, (std::vector<std::string>{"60 one two", "70 three four", "80 five six",
                                                 "90 x"}));
    // Painting again at the same width measures nothing.
    const int nCalls = measurer.m_nCalls;
    EXPECT_EQ(RowTexts(m_model.LayoutRows(12, 100, 10, measurer)), aNarrow);
    EXPECT_EQ(measurer.m_nCalls, nCalls);
    // Another width wraps again, and coming back gives the same rows.
    EXPECT_EQ(RowTexts(m_model.LayoutRows(100, 100, 10, measurer)),
              (std::vector<std::string>{"80 " + strLong, "90 x"}));
    EXPECT_EQ(RowTexts(m_model.LayoutRows(12, 100, 10, measurer)), aNarrow);
    // A wider font: told, the model measures with it.
    const CFixedPitchMeasurer wide(2);
    m_model.ForgetLayout();
    EXPECT_EQ(RowText(m_model.LayoutRows(12, 100, 10, wide).front()), "one");

    // Lines dropped at the front take their rows with them; cleared lines leave none.
    m_model.Clear();
    for (int i = 0; i < COutputListModel::MaxLines + 3; ++i)
        m_model.AddLine(i == COutputListModel::MaxLines + 1 ? strLong : "line " + std::to_string(i));
    EXPECT_EQ(RowTexts(m_model.LayoutRows(12, 40, 10, measurer)),
              (std::vector<std::string>{"0 one two", "10 three four", "20 five six",
                                        "30 line 1002"}));
}

TEST(OutputPalette, HoldsTheSixteenColours) {
    const std::array<OutputColour, 16> aExpected = {{
        {255, 255, 255}, {0, 0, 0},     {0, 0, 128},   {0, 128, 0},
        {255, 0, 0},     {128, 0, 0},   {128, 0, 128}, {128, 128, 0},
        {255, 255, 0},   {0, 255, 0},   {0, 128, 128}, {0, 255, 255},
        {0, 0, 255},     {255, 0, 255}, {128, 128, 128}, {192, 192, 192},
    }};
    for (size_t i = 0; i < aExpected.size(); ++i)
        EXPECT_EQ(OUTPUT_PALETTE[i], aExpected[i]) << "index " << i;
    EXPECT_TRUE(IsPaletteIndex(0));
    EXPECT_TRUE(IsPaletteIndex(15));
    EXPECT_FALSE(IsPaletteIndex(16));
    EXPECT_FALSE(IsPaletteIndex(-1));
}

}  // namespace
}  // namespace quillet
