// The text buffer: loading, editing with hints and adjusters, undo, change marks, bookmarks.
#include "editor/CTextBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace quillet {
namespace {

/// Records every notification, applying the adjuster to one kept position (its caret).
class RecordingView : public ITextBufferView {
public:
    struct Call {
        ITextBufferView* pSource;
        bool bAdjuster;
        TextPos ptStart;
        TextPos ptEnd;
        uint32_t nHints;
        int nLine;
    };
    void OnBufferChanged(ITextBufferView* source, const PositionAdjuster* adjuster, uint32_t hints,
                         int line) override {
        Call call{source, adjuster != nullptr, {}, {}, hints, line};
        if (adjuster) {
            call.ptStart = adjuster->Start();
            call.ptEnd = adjuster->End();
            adjuster->AdjustPoint(m_ptCaret);
        }
        m_aCalls.push_back(call);
    }
    void AfterEditAction(int action, const std::string& text) override {
        m_aAfter.push_back({action, text});
    }
    std::vector<Call> m_aCalls;
    std::vector<std::pair<int, std::string>> m_aAfter;
    TextPos m_ptCaret;
};

/// Counts the calls of the modification hook.
class HookedBuffer : public CTextBuffer {
public:
    void SetModified(bool modified) override {
        m_aSetModified.push_back(modified);
        CTextBuffer::SetModified(modified);
    }
    std::vector<bool> m_aSetModified;
};

std::vector<std::string> Lines(const CTextBuffer& buffer) {
    std::vector<std::string> lines;
    for (int i = 0; i < buffer.LineCount(); ++i)
        lines.emplace_back(buffer.LineText(i), size_t(buffer.LineLength(i)));
    return lines;
}

void Load(CTextBuffer& buffer, const std::string& text, int mode = LINEBREAK_DETECT) {
    buffer.Clear();
    buffer.LoadFromMemory(text.data(), text.size(), mode);
}

/// Types text one byte at a time, as the editing view does: a space starts a new step, any
/// other character joins the step before it.
void Type(CTextBuffer& buffer, ITextBufferView* view, int line, int pos, const std::string& text) {
    for (char c : text) {
        const char chars[2] = {c, 0};
        int endLine = 0, endChar = 0;
        buffer.BeginUndoGroup(c != ' ');
        ASSERT_TRUE(buffer.InsertText(view, line, pos, chars, endLine, endChar, ACTION_TYPING));
        buffer.EndUndoGroup(view);
        pos = endChar;
    }
}

// ---------------------------------------------------------------------------------------------
// Loading

struct LoadCase {
    const char* name;
    std::string strData;
    int nModeIn;
    int nModeOut;
    std::vector<std::string> aLines;
};

class LoadTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadTest, SplitsAtTheModesBreak) {
    const LoadCase& c = GetParam();
    CTextBuffer buffer;
    RecordingView view;
    buffer.AddView(&view);
    ASSERT_TRUE(buffer.LoadFromMemory(c.strData.data(), c.strData.size(), c.nModeIn));
    EXPECT_EQ(buffer.GetLineBreakMode(), c.nModeOut);
    EXPECT_EQ(Lines(buffer), c.aLines);
    EXPECT_TRUE(buffer.IsLoaded());
    EXPECT_FALSE(buffer.IsModified());
    ASSERT_EQ(view.m_aCalls.size(), 1u);
    EXPECT_EQ(view.m_aCalls[0].nHints, HINT_RESET);
    EXPECT_EQ(view.m_aCalls[0].nLine, -1);
    EXPECT_FALSE(view.m_aCalls[0].bAdjuster);
}

const std::string LONG_FIRST_BLOCK(32767, 'x');

INSTANTIATE_TEST_SUITE_P(
    Texts, LoadTest,
    ::testing::Values(
        LoadCase{"ZeroBytes", "", -1, 0, {""}},
        LoadCase{"NoLineFeed", "abc", -1, 0, {"abc"}},
        LoadCase{"CrLf", "a\r\nb", -1, 0, {"a", "b"}},
        LoadCase{"FinalBreakGivesEmptyLine", "a\r\n", -1, 0, {"a", ""}},
        LoadCase{"LfCrDetected", "x\n\ry", -1, 1, {"x", "y"}},
        LoadCase{"LoneLfDetected", "x\ny", -1, 2, {"x", "y"}},
        LoadCase{"LoneCrStaysInLine", "a\rb\r\nc", -1, 0, {"a\rb", "c"}},
        // A name ending in CR, joined with CR LF, keeps its CR and its line of its own.
        LoadCase{"CrBeforeBreak", "a\r\r\nb", 0, 0, {"a\r", "b"}},
        LoadCase{"LfBeforeLfCr", "a\n\n\rb", 1, 1, {"a\n", "b"}},
        LoadCase{"LfCrNotReusedAsBreak", "a\n\r\rb", 1, 1, {"a", "\rb"}},
        LoadCase{"GivenModeWins", "a\r\nb", 2, 2, {"a\r", "b"}},
        LoadCase{"EmptyLines", "\r\n\r\n", 0, 0, {"", "", ""}},
        LoadCase{"ZeroByteKept", std::string("a\0b\r\nc", 6), -1, 0, {std::string("a\0b", 3), "c"}},
        LoadCase{"HighBytesKept", "caf\xc3\xa9\r\n\xff", -1, 0, {"caf\xc3\xa9", "\xff"}},
        // Only the first 32768 bytes decide the mode.
        LoadCase{"LfAtEndOfFirstBlock", LONG_FIRST_BLOCK + "\n\ry", -1, 2,
                 {LONG_FIRST_BLOCK, "\ry"}},
        LoadCase{"LfAfterFirstBlock", LONG_FIRST_BLOCK + "x\ny", -1, 0,
                 {LONG_FIRST_BLOCK + "x\ny"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBufferLoad, LineStorageComesInSixteenByteSteps) {
    CTextBuffer buffer;
    Load(buffer, "\r\n" + std::string(15, 'a') + "\r\n" + std::string(16, 'b'));
    EXPECT_EQ(buffer.LineCapacity(0), 16);  // an empty line still gets 16
    EXPECT_EQ(buffer.LineCapacity(1), 16);
    EXPECT_EQ(buffer.LineCapacity(2), 32);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertText(nullptr, 2, 16, std::string(15, 'c').c_str(), endLine, endChar));
    EXPECT_EQ(buffer.LineCapacity(2), 32);  // 31 bytes still fit
    ASSERT_TRUE(buffer.InsertText(nullptr, 2, 0, std::string(40, 'd').c_str(), endLine, endChar));
    EXPECT_EQ(buffer.LineCapacity(2), 80);  // 71 bytes: (71 / 16 + 1) * 16
    EXPECT_EQ(std::string(buffer.LineText(2), 71),
              std::string(40, 'd') + std::string(16, 'b') + std::string(15, 'c'));
    const std::string twoLines = "x\r\n" + std::string(20, 'e') + "y";
    ASSERT_TRUE(buffer.InsertText(nullptr, 1, 3, twoLines.c_str(), endLine, endChar));
    EXPECT_EQ(buffer.LineCapacity(1), 16);  // "aaax"
    EXPECT_EQ(buffer.LineCapacity(2), 48);  // 20 e, y and the 12 a of the tail: 33 bytes
    EXPECT_EQ(buffer.LineLength(2), 33);
}

TEST(TextBufferLoad, ResetsEditingState) {
    HookedBuffer buffer;
    Load(buffer, "a\r\nb");
    int endLine = 0, endChar = 0;
    buffer.InsertText(nullptr, 0, 1, "x", endLine, endChar);
    ASSERT_TRUE(buffer.IsModified());
    // A load without Clear first must not leave records that Redo could replay on new text.
    TextPos cursor;
    buffer.Undo(cursor);
    ASSERT_TRUE(buffer.CanRedo());
    buffer.LoadFromMemory("q", 1, -1);
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_FALSE(buffer.CanRedo());
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{"q"});
}

TEST(TextBufferLoad, CreateEmptyGivesOneEmptyLine) {
    CTextBuffer buffer;
    RecordingView view;
    buffer.AddView(&view);
    ASSERT_TRUE(buffer.CreateEmpty(LINEBREAK_DOS));
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{""});
    EXPECT_TRUE(buffer.IsLoaded());
    ASSERT_EQ(view.m_aCalls.size(), 1u);
    EXPECT_EQ(view.m_aCalls[0].nHints, HINT_RESET);
}

TEST(TextBufferLoad, ClearFreesEverythingWithoutNotifying) {
    CTextBuffer buffer;
    RecordingView view;
    Load(buffer, "a\r\nb");
    buffer.ReferenceLines = {"a", "b"};
    int endLine = 0, endChar = 0;
    buffer.InsertText(nullptr, 0, 0, "x", endLine, endChar);
    buffer.AddView(&view);
    buffer.Clear();
    EXPECT_TRUE(view.m_aCalls.empty());
    EXPECT_EQ(buffer.LineCount(), 0);
    EXPECT_TRUE(buffer.ReferenceLines.empty());
    EXPECT_FALSE(buffer.IsLoaded());
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_FALSE(buffer.CanRedo());
}

// ---------------------------------------------------------------------------------------------
// Editing, hints and adjusters

TEST(TextBufferEdit, InsertAcrossLinesSplitsAtCrLf) {
    CTextBuffer buffer;
    RecordingView view;
    Load(buffer, "hello");
    buffer.AddView(&view);
    view.m_ptCaret = TextPos(4, 0);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertText(&view, 0, 2, "a\r\nb", endLine, endChar, ACTION_PASTE));
    EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"hea", "bllo"}));
    EXPECT_EQ(endLine, 1);
    EXPECT_EQ(endChar, 1);
    ASSERT_FALSE(view.m_aCalls.empty());
    const RecordingView::Call& call = view.m_aCalls[0];
    EXPECT_EQ(call.pSource, &view);
    EXPECT_EQ(call.nHints, HINT_LINE_COUNT | HINT_LINE_LENGTH);
    EXPECT_EQ(call.nLine, 0);
    EXPECT_EQ(call.ptStart, TextPos(2, 0));
    EXPECT_EQ(call.ptEnd, TextPos(1, 1));
    EXPECT_EQ(view.m_ptCaret, TextPos(3, 1));  // "ll|o" moved with its text
}

struct InsertCase {
    const char* name;
    const char* text;
    std::vector<std::string> aLines;
    TextPos ptEnd;
    uint32_t nHints;
};

class InsertSplitTest : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertSplitTest, SplitsAtCrOnly) {
    const InsertCase& c = GetParam();
    CTextBuffer buffer;
    RecordingView view;
    Load(buffer, "ab\r\nz");
    buffer.AddView(&view);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertTextNoUndo(nullptr, 0, 1, c.text, endLine, endChar));
    EXPECT_EQ(Lines(buffer), c.aLines);
    EXPECT_EQ(TextPos(endChar, endLine), c.ptEnd);
    ASSERT_EQ(view.m_aCalls.size(), 1u);
    EXPECT_EQ(view.m_aCalls[0].nHints, c.nHints);
    EXPECT_FALSE(buffer.CanUndo());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, InsertSplitTest,
    ::testing::Values(
        InsertCase{"Char", "x", {"axb", "z"}, {2, 0}, 0x101},
        InsertCase{"Empty", "", {"ab", "z"}, {1, 0}, 0x101},
        InsertCase{"LoneLfIsACharacter", "x\ny", {"ax\nyb", "z"}, {4, 0}, 0x101},
        InsertCase{"LoneCrBreaks", "x\ry", {"ax", "yb", "z"}, {1, 1}, 0x3},
        InsertCase{"CrLfIsOneBreak", "\r\n", {"a", "b", "z"}, {0, 1}, 0x3},
        InsertCase{"CrCrLf", "\r\r\n", {"a", "", "b", "z"}, {0, 2}, 0x3},
        InsertCase{"TrailingCr", "x\r", {"ax", "b", "z"}, {0, 1}, 0x3},
        InsertCase{"ManyLines", "1\r\n2\r\n3", {"a1", "2", "3b", "z"}, {1, 2}, 0x3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBufferEdit, DeleteWithinAndAcrossLines) {
    CTextBuffer buffer;
    RecordingView view;
    Load(buffer, "abcdef\r\n123\r\nxyz\r\nlast");
    buffer.AddView(&view);
    ASSERT_TRUE(buffer.DeleteTextNoUndo(nullptr, 0, 1, 0, 3));
    EXPECT_EQ(buffer.LineCount(), 4);
    EXPECT_EQ(std::string(buffer.LineText(0), 4), "adef");
    ASSERT_EQ(view.m_aCalls.size(), 1u);
    EXPECT_EQ(view.m_aCalls[0].nHints, 0x101u);

    const size_t before = view.m_aCalls.size();
    ASSERT_TRUE(buffer.DeleteText(nullptr, 0, 2, 2, 1, ACTION_DELETE));
    EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"adyz", "last"}));
    // The edit's own notice comes first; the marks of the lines it touched follow it.
    ASSERT_GT(view.m_aCalls.size(), before);
    const RecordingView::Call& edit = view.m_aCalls[before];
    EXPECT_EQ(edit.nHints, 0x3u);
    EXPECT_EQ(edit.nLine, 0);
    EXPECT_EQ(edit.ptStart, TextPos(2, 0));
    EXPECT_EQ(edit.ptEnd, TextPos(1, 2));
    ASSERT_EQ(buffer.UndoRecordCount(), 1);
    EXPECT_EQ(buffer.UndoRecordAt(0).strText, "ef\r\n123\r\nx");
    EXPECT_EQ(buffer.UndoRecordAt(0).nFlags, RECORD_GROUP_START);
}

TEST(TextBufferEdit, ReadOnlyRefusesEveryChange) {
    CTextBuffer buffer;
    RecordingView view;
    Load(buffer, "abc");
    buffer.AddView(&view);
    buffer.SetReadOnly(true);
    int endLine = 0, endChar = 0;
    EXPECT_FALSE(buffer.InsertText(nullptr, 0, 0, "x", endLine, endChar));
    EXPECT_FALSE(buffer.InsertTextNoUndo(nullptr, 0, 0, "x", endLine, endChar));
    EXPECT_FALSE(buffer.DeleteText(nullptr, 0, 0, 0, 1));
    EXPECT_FALSE(buffer.DeleteTextNoUndo(nullptr, 0, 0, 0, 1));
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{"abc"});
    EXPECT_TRUE(view.m_aCalls.empty());
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_FALSE(buffer.IsModified());
    buffer.LoadFromMemory("q", 1, -1);
    EXPECT_FALSE(buffer.IsReadOnly());
}

TEST(TextBufferEdit, PositionsOutsideTheTextAreRefused) {
    CTextBuffer buffer;
    Load(buffer, "abc\r\nd");
    int endLine = 0, endChar = 0;
    EXPECT_FALSE(buffer.InsertText(nullptr, 2, 0, "x", endLine, endChar));
    EXPECT_FALSE(buffer.InsertText(nullptr, 0, 4, "x", endLine, endChar));
    EXPECT_FALSE(buffer.DeleteText(nullptr, 0, 0, 1, 2));
    EXPECT_FALSE(buffer.DeleteText(nullptr, 1, 0, 0, 1));
    EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"abc", "d"}));
    EXPECT_FALSE(buffer.CanUndo());
}

struct AdjustCase {
    bool bInsert;
    TextPos ptStart;
    TextPos ptEnd;
    TextPos ptBefore;
    TextPos ptAfter;
};

void PrintTo(const AdjustCase& c, std::ostream* os) {
    *os << (c.bInsert ? "insert" : "delete") << " (" << c.ptStart.x << "," << c.ptStart.y
        << ")-(" << c.ptEnd.x << "," << c.ptEnd.y << ") at (" << c.ptBefore.x << ","
        << c.ptBefore.y << ")";
}

class AdjusterTest : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(AdjusterTest, KeepsPointOnItsText) {
    const AdjustCase& c = GetParam();
    TextPos point = c.ptBefore;
    if (c.bInsert)
        InsertAdjuster(c.ptStart, c.ptEnd).AdjustPoint(point);
    else
        DeleteAdjuster(c.ptStart, c.ptEnd).AdjustPoint(point);
    EXPECT_EQ(point, c.ptAfter) << "from (" << c.ptBefore.x << ", " << c.ptBefore.y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Points, AdjusterTest,
    ::testing::Values(
        // Insertion from (2, 1) to (1, 2).
        AdjustCase{true, {2, 1}, {1, 2}, {9, 0}, {9, 0}},
        AdjustCase{true, {2, 1}, {1, 2}, {1, 1}, {1, 1}},
        AdjustCase{true, {2, 1}, {1, 2}, {2, 1}, {2, 1}},  // exactly at it: stays before
        AdjustCase{true, {2, 1}, {1, 2}, {3, 1}, {2, 2}},
        AdjustCase{true, {2, 1}, {1, 2}, {7, 1}, {6, 2}},
        AdjustCase{true, {2, 1}, {1, 2}, {4, 3}, {4, 4}},
        // Insertion within one line from (2, 0) to (5, 0).
        AdjustCase{true, {2, 0}, {5, 0}, {3, 0}, {6, 0}},
        AdjustCase{true, {2, 0}, {5, 0}, {3, 1}, {3, 1}},
        // Deletion from (2, 1) to (3, 3).
        AdjustCase{false, {2, 1}, {3, 3}, {5, 0}, {5, 0}},
        AdjustCase{false, {2, 1}, {3, 3}, {1, 1}, {1, 1}},
        AdjustCase{false, {2, 1}, {3, 3}, {2, 1}, {2, 1}},
        AdjustCase{false, {2, 1}, {3, 3}, {6, 1}, {2, 1}},
        AdjustCase{false, {2, 1}, {3, 3}, {0, 2}, {2, 1}},
        AdjustCase{false, {2, 1}, {3, 3}, {2, 3}, {2, 1}},
        AdjustCase{false, {2, 1}, {3, 3}, {3, 3}, {2, 1}},
        AdjustCase{false, {2, 1}, {3, 3}, {7, 3}, {6, 1}},
        AdjustCase{false, {2, 1}, {3, 3}, {4, 5}, {4, 3}},
        // Deletion within one line from (2, 0) to (5, 0).
        AdjustCase{false, {2, 0}, {5, 0}, {1, 0}, {1, 0}},
        AdjustCase{false, {2, 0}, {5, 0}, {4, 0}, {2, 0}},
        AdjustCase{false, {2, 0}, {5, 0}, {5, 0}, {2, 0}},
        AdjustCase{false, {2, 0}, {5, 0}, {8, 0}, {5, 0}}));

TEST(TextBufferViews, NotifiesInAttachOrderAndDetaches) {
    CTextBuffer buffer;
    RecordingView first, second, never;
    buffer.AddView(&first);
    buffer.AddView(&second);
    buffer.RemoveView(&never);  // absent: no effect
    buffer.CreateEmpty(LINEBREAK_DOS);
    EXPECT_EQ(first.m_aCalls.size(), 1u);
    EXPECT_EQ(second.m_aCalls.size(), 1u);
    buffer.RemoveView(&first);
    buffer.ReferenceLines = {"a"};  // no change mark to report
    int endLine = 0, endChar = 0;
    buffer.InsertText(&second, 0, 0, "a", endLine, endChar);
    EXPECT_EQ(first.m_aCalls.size(), 1u);
    EXPECT_EQ(second.m_aCalls.size(), 2u);
    EXPECT_EQ(second.m_aCalls[1].pSource, &second);
}

// A view that acts on the buffer from inside its notice: detaches views, or tries to edit.
class ActingView : public RecordingView {
public:
    explicit ActingView(CTextBuffer& buffer) : m_buffer(buffer) {}
    std::vector<ITextBufferView*> m_aDetach;
    bool m_bTryEdits = false;
    bool m_bInsertDone = false, m_bDeleteDone = false, m_bUndoDone = false;
    void OnBufferChanged(ITextBufferView* source, const PositionAdjuster* adjuster, uint32_t hints,
                         int line) override {
        RecordingView::OnBufferChanged(source, adjuster, hints, line);
        for (ITextBufferView* view : m_aDetach) m_buffer.RemoveView(view);
        if (!m_bTryEdits) return;
        int endLine = 0, endChar = 0;
        TextPos cursor;
        m_bInsertDone = m_buffer.InsertText(this, 0, 0, "x", endLine, endChar);
        m_bDeleteDone = m_buffer.DeleteText(this, 0, 0, 0, 1);
        m_bUndoDone = m_buffer.Undo(cursor);
    }

private:
    CTextBuffer& m_buffer;
};

TEST(TextBufferViews, AViewDetachingItselfSkipsNoOtherAndADetachedOneIsNotTold) {
    CTextBuffer buffer;
    ActingView self(buffer), other(buffer);
    RecordingView next, detached;
    self.m_aDetach = {&self};
    other.m_aDetach = {&detached};
    for (ITextBufferView* view : std::initializer_list<ITextBufferView*>{&self, &next, &other,
                                                                         &detached})
        buffer.AddView(view);
    buffer.CreateEmpty(LINEBREAK_DOS);
    EXPECT_EQ(self.m_aCalls.size(), 1u);
    EXPECT_EQ(next.m_aCalls.size(), 1u);
    EXPECT_EQ(other.m_aCalls.size(), 1u);
    EXPECT_TRUE(detached.m_aCalls.empty());

    buffer.CreateEmpty(LINEBREAK_DOS);
    EXPECT_EQ(self.m_aCalls.size(), 1u);
    EXPECT_EQ(next.m_aCalls.size(), 2u);
    EXPECT_EQ(other.m_aCalls.size(), 2u);
}

TEST(TextBufferViews, EditsFromInsideANoticeAreRefused) {
    CTextBuffer buffer;
    Load(buffer, "ab");
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertText(nullptr, 0, 2, "c", endLine, endChar));
    ActingView editor(buffer);
    RecordingView after;
    editor.m_bTryEdits = true;
    buffer.AddView(&editor);
    buffer.AddView(&after);

    ASSERT_TRUE(buffer.InsertText(nullptr, 0, 3, "d", endLine, endChar));
    EXPECT_FALSE(editor.m_bInsertDone);
    EXPECT_FALSE(editor.m_bDeleteDone);
    EXPECT_FALSE(editor.m_bUndoDone);
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{"abcd"});
    ASSERT_EQ(after.m_aCalls.size(), 1u);  // told once, of the edit that was made
    EXPECT_EQ(after.m_aCalls[0].ptEnd, TextPos(4, 0));

    // Outside a notice the same buffer edits and undoes as before.
    buffer.RemoveView(&editor);
    TextPos cursor;
    EXPECT_TRUE(buffer.Undo(cursor));
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{"abc"});
}

TEST(TextBufferRange, LinesCopiesEveryLineWithItsNulBytes) {
    CTextBuffer buffer;
    Load(buffer, std::string("a\r\n\r\nb\0c\r\n", 10));
    EXPECT_EQ(buffer.Lines(), (std::vector<std::string>{"a", "", std::string("b\0c", 3), ""}));
}

TEST(TextBufferReplaceAll, ReplacesEveryLineWithTwoUndoStepsOrNone) {
    for (const auto undo : {CTextBuffer::ReplaceUndo::TWO_STEPS, CTextBuffer::ReplaceUndo::NONE}) {
        const bool keepUndo = undo == CTextBuffer::ReplaceUndo::TWO_STEPS;
        SCOPED_TRACE(keepUndo ? "two steps" : "none");
        CTextBuffer buffer;
        Load(buffer, "a.txt\r\nb.txt\r\nc.txt");
        buffer.ReferenceLines = {"a.txt", "b.txt", "c.txt"};
        const std::string result("a.txt\r\nB\0.txt", 13);
        EXPECT_EQ(buffer.ReplaceAll(nullptr, result, undo), TextPos(6, 1));
        EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"a.txt", std::string("B\0.txt", 6)}));
        EXPECT_FALSE(buffer.LineFlags(0) & LINE_CHANGED);
        EXPECT_TRUE(buffer.LineFlags(1) & LINE_CHANGED);
        if (!keepUndo) {
            EXPECT_FALSE(buffer.CanUndo());
            continue;
        }
        TextPos cursor;
        ASSERT_TRUE(buffer.Undo(cursor));
        EXPECT_EQ(Lines(buffer), std::vector<std::string>{""});
        ASSERT_TRUE(buffer.Undo(cursor));
        EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
        EXPECT_FALSE(buffer.CanUndo());
    }
}

// ReplaceAll without undo rewrites the lines in place; it must leave exactly the lines, flags
// and end that the deletion and insertion of the two-step form leave, with or without a view,
// and a view hears of it once, as a reset.
TEST(TextBufferReplaceAll, WithoutUndoLeavesWhatTheDeletionAndInsertionLeave) {
    struct Case {
        const char* szLabel;
        std::string strBefore, strAfter;
    };
    const Case cases[] = {
        {"same count", "a.txt\r\nb.txt\r\nc.txt", "x\r\ny\r\nz"},
        {"fewer lines", "a\r\nb\r\nc\r\nd", "one\r\ntwo"},
        {"more lines", "a", "1\r\n2\r\n3\r\n4"},
        {"longer texts", "a\r\nb", std::string(40, 'L') + "\r\n" + std::string(70, 'M')},
        {"a lone CR breaks, a lone LF does not", "a\r\nb", "x\ry\nz\r\n"},
        {"empty text", "a\r\nb\r\nc", ""},
        {"NUL bytes", "a\r\nb", std::string("p\0q\r\n\0", 6)},
        {"trailing break", "a\r\nb", "a\r\nb\r\n"},
        {"change marks come and go", "a\r\nx\r\nq", "b\r\nx\r\nc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLabel);
        HookedBuffer twoSteps, lone, watched;
        RecordingView twoStepsView, view;
        twoSteps.AddView(&twoStepsView);
        watched.AddView(&view);
        TextPos ends[3];
        int k = 0;
        for (HookedBuffer* buffer : {&twoSteps, &lone, &watched}) {
            Load(*buffer, c.strBefore);
            buffer->ReferenceLines = {"a", "x", "c"};
            buffer->SetLineFlag(0, LINE_BOOKMARK, true, false);
            if (buffer->LineCount() > 1) buffer->SetLineFlag(1, LINE_BOOKMARK, true, false);
            buffer->RefreshChangeMarks();
            buffer->SetModified(false);
            buffer->m_aSetModified.clear();
        }
        view.m_aCalls.clear();
        ends[k++] = twoSteps.ReplaceAll(nullptr, c.strAfter, CTextBuffer::ReplaceUndo::TWO_STEPS);
        ends[k++] = lone.ReplaceAll(nullptr, c.strAfter, CTextBuffer::ReplaceUndo::NONE);
        ends[k++] = watched.ReplaceAll(nullptr, c.strAfter, CTextBuffer::ReplaceUndo::NONE);
        twoSteps.RemoveView(&twoStepsView);
        watched.RemoveView(&view);
        for (const HookedBuffer* buffer : {&lone, &watched}) {
            EXPECT_EQ(ends[0], buffer == &lone ? ends[1] : ends[2]);
            EXPECT_EQ(Lines(twoSteps), Lines(*buffer));
            ASSERT_EQ(twoSteps.LineCount(), buffer->LineCount());
            for (int i = 0; i < buffer->LineCount(); ++i)
                EXPECT_EQ(twoSteps.LineFlags(i), buffer->LineFlags(i)) << "line " << i;
            EXPECT_TRUE(buffer->IsModified());
            EXPECT_EQ(buffer->m_aSetModified, std::vector<bool>{true});
            EXPECT_FALSE(buffer->CanUndo());
        }
        ASSERT_EQ(view.m_aCalls.size(), 1u);
        EXPECT_EQ(view.m_aCalls[0].nHints, HINT_RESET);
        EXPECT_EQ(view.m_aCalls[0].nLine, -1);
    }
    // A read-only buffer refuses the change either way.
    CTextBuffer locked;
    Load(locked, "a\r\nb");
    locked.SetReadOnly(true);
    locked.ReplaceAll(nullptr, "x", CTextBuffer::ReplaceUndo::NONE);
    EXPECT_EQ(Lines(locked), (std::vector<std::string>{"a", "b"}));
}

TEST(TextBufferRange, CopiesWithTheBreakTextBetweenLines) {
    CTextBuffer buffer;
    Load(buffer, "abc\r\ndef\r\nghi");
    std::string out = "old";
    EXPECT_EQ(buffer.GetTextRange(0, 1, 0, 3, out), "bc");
    EXPECT_EQ(buffer.GetTextRange(0, 2, 2, 1, out), "c\r\ndef\r\ng");
    EXPECT_EQ(buffer.GetTextRange(0, 3, 1, 0, out, "|"), "|");
    EXPECT_EQ(buffer.GetTextRange(0, 0, 2, 3, out, "\n"), "abc\ndef\nghi");
    EXPECT_EQ(buffer.GetTextRange(1, 1, 1, 1, out), "");
}

// ---------------------------------------------------------------------------------------------
// Undo

TEST(TextBufferUndo, TypedCharactersMergeUntilASpace) {
    CTextBuffer buffer;
    RecordingView view;
    Load(buffer, "");
    buffer.AddView(&view);
    Type(buffer, &view, 0, 0, "abcde");
    EXPECT_EQ(buffer.UndoRecordCount(), 5);
    TextPos cursor;
    ASSERT_TRUE(buffer.Undo(cursor));
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{""});
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_EQ(cursor, TextPos(0, 0));

    ASSERT_TRUE(buffer.Redo(cursor));
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{"abcde"});
    EXPECT_EQ(cursor, TextPos(5, 0));
    EXPECT_FALSE(buffer.CanRedo());

    Type(buffer, &view, 0, 5, " fg");
    ASSERT_TRUE(buffer.Undo(cursor));
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{"abcde"});
    EXPECT_EQ(cursor, TextPos(5, 0));
    ASSERT_TRUE(buffer.Undo(cursor));
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{""});
}

TEST(TextBufferUndo, TypingJoinsTheCommandBeforeIt) {
    CTextBuffer buffer;
    RecordingView view;
    Load(buffer, "name");
    int endLine = 0, endChar = 0;
    buffer.BeginUndoGroup();
    buffer.DeleteText(&view, 0, 0, 0, 4, ACTION_DELSEL);
    buffer.InsertText(&view, 0, 0, "x.txt", endLine, endChar, ACTION_PASTE);
    buffer.EndUndoGroup(&view);
    Type(buffer, &view, 0, 5, "z");
    TextPos cursor;
    buffer.Undo(cursor);
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{"name"});
    EXPECT_FALSE(buffer.CanUndo());
}

TEST(TextBufferUndo, EndUndoGroupTellsTheSourceTheLastRecord) {
    CTextBuffer buffer;
    RecordingView view;
    Load(buffer, "");
    int endLine = 0, endChar = 0;
    buffer.InsertText(&view, 0, 0, "ab", endLine, endChar, ACTION_PASTE);
    buffer.InsertText(nullptr, 0, 0, "c", endLine, endChar, ACTION_TYPING);
    ASSERT_EQ(view.m_aAfter.size(), 1u);
    EXPECT_EQ(view.m_aAfter[0].first, int(ACTION_PASTE));
    EXPECT_EQ(view.m_aAfter[0].second, "ab");
    // Without a source no group start is left pending: a bare record joins the last group.
    buffer.AddUndoRecord(true, TextPos(0, 0), TextPos(0, 0), "", ACTION_UNKNOWN);
    EXPECT_EQ(buffer.UndoRecordAt(2).nFlags, RECORD_INSERT);
}

TEST(TextBufferUndo, NewRecordDropsTheRedoList) {
    CTextBuffer buffer;
    Load(buffer, "");
    int endLine = 0, endChar = 0;
    buffer.InsertText(nullptr, 0, 0, "a", endLine, endChar);
    buffer.InsertText(nullptr, 0, 1, "b", endLine, endChar);
    TextPos cursor;
    buffer.Undo(cursor);
    ASSERT_TRUE(buffer.CanRedo());
    buffer.InsertText(nullptr, 0, 1, "c", endLine, endChar);
    EXPECT_FALSE(buffer.CanRedo());
    EXPECT_EQ(buffer.UndoRecordCount(), 2);
    EXPECT_EQ(buffer.UndoRecordAt(1).strText, "c");
}

TEST(TextBufferUndo, UndoRestoresDeletedLinesExactly) {
    CTextBuffer buffer;
    // Names may hold a lone CR or LF; undoing their deletion must give them back whole.
    Load(buffer, "one\r\ntw\ro\r\nth\nree\r\nfour", LINEBREAK_DOS);
    ASSERT_TRUE(buffer.DeleteText(nullptr, 0, 1, 3, 2, ACTION_CUT));
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{"our"});
    TextPos cursor;
    ASSERT_TRUE(buffer.Undo(cursor));
    EXPECT_EQ(cursor, TextPos(2, 3));
    EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"one", "tw\ro", "th\nree", "four"}));
    ASSERT_TRUE(buffer.Redo(cursor));
    EXPECT_EQ(cursor, TextPos(1, 0));
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{"our"});
}

TEST(TextBufferUndo, UndoRestoresDeletedZeroBytes) {
    CTextBuffer buffer;
    // A load keeps the bytes after a NUL; the deletion's record must keep them too.
    Load(buffer, std::string("a\0b\r\nc", 6), LINEBREAK_DOS);
    ASSERT_TRUE(buffer.DeleteText(nullptr, 0, 0, 1, 1));
    EXPECT_EQ(buffer.UndoRecordAt(0).strText, std::string("a\0b\r\nc", 6));
    TextPos cursor;
    ASSERT_TRUE(buffer.Undo(cursor));
    EXPECT_EQ(Lines(buffer), (std::vector<std::string>{std::string("a\0b", 3), "c"}));
}

TEST(TextBufferUndo, UndoAndRedoFollowTheModifiedRule) {
    HookedBuffer buffer;
    Load(buffer, "a");
    int endLine = 0, endChar = 0;
    buffer.InsertText(nullptr, 0, 1, "b", endLine, endChar);
    buffer.InsertText(nullptr, 0, 2, "c", endLine, endChar);
    EXPECT_EQ(buffer.m_aSetModified, std::vector<bool>{true});
    TextPos cursor;
    buffer.Undo(cursor);
    EXPECT_TRUE(buffer.IsModified());
    buffer.Undo(cursor);
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_EQ(buffer.m_aSetModified, (std::vector<bool>{true, false}));
    buffer.Redo(cursor);
    EXPECT_TRUE(buffer.IsModified());
    EXPECT_EQ(buffer.m_aSetModified, (std::vector<bool>{true, false, true}));
}

TEST(TextBufferUndo, LimitDropsTheOldestWholeGroup) {
    CTextBuffer buffer;
    Load(buffer, "");
    int endLine = 0, endChar = 0, pos = 0;
    buffer.BeginUndoGroup();
    for (int i = 0; i < 3; ++i, ++pos) buffer.InsertText(nullptr, 0, pos, "g", endLine, endChar);
    buffer.EndUndoGroup(nullptr);
    while (buffer.UndoRecordCount() < UNDO_LIMIT)
        buffer.InsertText(nullptr, 0, pos++, "s", endLine, endChar);
    ASSERT_EQ(buffer.UndoRecordAt(0).strText, "g");

    buffer.InsertText(nullptr, 0, pos++, "n", endLine, endChar);
    EXPECT_EQ(buffer.UndoRecordCount(), UNDO_LIMIT - 3 + 1);
    EXPECT_EQ(buffer.UndoPosition(), buffer.UndoRecordCount());
    EXPECT_EQ(buffer.UndoRecordAt(0).strText, "s");
    EXPECT_EQ(buffer.UndoRecordAt(0).ptStart, TextPos(3, 0));

    // Everything left can still be undone, down to the dropped group's text.
    TextPos cursor;
    while (buffer.CanUndo()) buffer.Undo(cursor);
    EXPECT_EQ(Lines(buffer), std::vector<std::string>{"ggg"});
    // The loaded text is out of reach, so the buffer stays modified.
    EXPECT_TRUE(buffer.IsModified());
    while (buffer.CanRedo()) buffer.Redo(cursor);
    EXPECT_EQ(buffer.LineLength(0), pos);
}

TEST(TextBufferUndo, LimitDropsAGroupThatFillsTheWholeHistory) {
    CTextBuffer buffer;
    Load(buffer, "");
    int endLine = 0, endChar = 0;
    buffer.BeginUndoGroup();
    for (int i = 0; i < UNDO_LIMIT + 2; ++i) buffer.InsertText(nullptr, 0, i, "x", endLine, endChar);
    buffer.EndUndoGroup(nullptr);
    ASSERT_EQ(buffer.UndoRecordCount(), 2);
    EXPECT_EQ(buffer.UndoRecordAt(0).nFlags, RECORD_INSERT);  // no group start left
    TextPos cursor;
    ASSERT_TRUE(buffer.Undo(cursor));
    EXPECT_FALSE(buffer.CanUndo());  // stopped at record 0
    EXPECT_EQ(buffer.LineLength(0), UNDO_LIMIT);
    EXPECT_EQ(cursor, TextPos(UNDO_LIMIT, 0));
}

TEST(TextBufferUndo, DiscardEmptiesTheHistory) {
    CTextBuffer buffer;
    Load(buffer, "");
    int endLine = 0, endChar = 0;
    buffer.InsertText(nullptr, 0, 0, "ab", endLine, endChar);
    buffer.DiscardUndoHistory();
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_FALSE(buffer.CanRedo());
    EXPECT_EQ(buffer.UndoRecordCount(), 0);
    buffer.InsertText(nullptr, 0, 2, "c", endLine, endChar);
    EXPECT_EQ(buffer.UndoRecordAt(0).nFlags, RECORD_INSERT | RECORD_GROUP_START);
}

TEST(TextBufferUndo, AfterADiscardUndoingBackToItClearsModified) {
    HookedBuffer buffer;
    Load(buffer, "");
    int endLine = 0, endChar = 0, pos = 0;
    // Past the limit the loaded text is out of reach; a discard starts a new history.
    while (pos <= UNDO_LIMIT) buffer.InsertText(nullptr, 0, pos++, "x", endLine, endChar);
    buffer.DiscardUndoHistory();
    buffer.InsertText(nullptr, 0, pos, "y", endLine, endChar);
    ASSERT_TRUE(buffer.IsModified());
    TextPos cursor;
    ASSERT_TRUE(buffer.Undo(cursor));
    EXPECT_FALSE(buffer.IsModified());
    EXPECT_EQ(buffer.m_aSetModified.back(), false);
}

class RandomEditTest : public ::testing::TestWithParam<int> {};

TEST_P(RandomEditTest, UndoAndRedoPassThroughEveryState) {
    const int steps = GetParam();
    CTextBuffer buffer;
    // Names may hold a lone CR or LF of their own.
    Load(buffer, "alpha\r\nbe\rta\r\ngam\nma\r\n\r\nx\r", LINEBREAK_DOS);
    std::vector<std::vector<std::string>> states = {Lines(buffer)};
    unsigned seed = 12345;
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const char* const TEXTS[] = {"a", "xy", "\r\n", "p\rq", "l\nf", "\r", "1\r\n2\r\n3", ""};
    for (int step = 0; step < steps; ++step) {
        buffer.BeginUndoGroup();
        const int edits = 1 + int(next(3));
        for (int e = 0; e < edits; ++e) {
            const int line = int(next(unsigned(buffer.LineCount())));
            const int pos = int(next(unsigned(buffer.LineLength(line) + 1)));
            int endLine = 0, endChar = 0;
            if (next(2) == 0) {
                ASSERT_TRUE(buffer.InsertText(nullptr, line, pos, TEXTS[next(8)], endLine,
                                              endChar, ACTION_PASTE));
            } else {
                const int last = std::min(buffer.LineCount() - 1, line + int(next(3)));
                int endPos = int(next(unsigned(buffer.LineLength(last) + 1)));
                if (last == line && endPos < pos) endPos = pos;
                ASSERT_TRUE(buffer.DeleteText(nullptr, line, pos, last, endPos, ACTION_DELETE));
            }
        }
        buffer.EndUndoGroup(nullptr);
        states.push_back(Lines(buffer));
    }
    // Past the limit whole groups drop out at the front: undo reaches back as far as they go.
    ASSERT_LE(buffer.UndoRecordCount(), UNDO_LIMIT);
    TextPos cursor;
    size_t i = states.size() - 1;
    while (buffer.CanUndo()) {
        ASSERT_GT(i, 0u);
        ASSERT_TRUE(buffer.Undo(cursor));
        --i;
        ASSERT_EQ(Lines(buffer), states[i]) << "undo to state " << i;
        ASSERT_GE(cursor.y, 0);
        ASSERT_LT(cursor.y, buffer.LineCount());
    }
    EXPECT_EQ(i != 0, steps > 300);  // 300 steps stay below the limit, 1500 go past it
    EXPECT_EQ(buffer.IsModified(), i != 0);
    for (++i; i < states.size(); ++i) {
        ASSERT_TRUE(buffer.Redo(cursor));
        ASSERT_EQ(Lines(buffer), states[i]) << "redo to state " << i;
    }
    EXPECT_FALSE(buffer.CanRedo());
}

INSTANTIATE_TEST_SUITE_P(Steps, RandomEditTest, ::testing::Values(300, 1500));

struct DescriptionCase {
    int nAction;
    bool bKnown;
    const char* text;
};

class ActionDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

TEST_P(ActionDescriptionTest, NamesTheAction) {
    const DescriptionCase& c = GetParam();
    CTextBuffer buffer;
    std::string out = "untouched";
    EXPECT_EQ(buffer.ActionDescription(c.nAction, out), c.bKnown);
    EXPECT_EQ(out, c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, ActionDescriptionTest,
    ::testing::Values(DescriptionCase{ACTION_UNKNOWN, true, "Unknown"},
                      DescriptionCase{ACTION_PASTE, true, "Paste"},
                      DescriptionCase{ACTION_DELSEL, true, "Delete Selection"},
                      DescriptionCase{ACTION_CUT, true, "Cut"},
                      DescriptionCase{ACTION_TYPING, true, "Typing"},
                      DescriptionCase{ACTION_BACKSPACE, true, "Backspace"},
                      DescriptionCase{ACTION_INDENT, true, "Indent"},
                      DescriptionCase{ACTION_DRAGDROP, true, "Drag And Drop"},
                      DescriptionCase{ACTION_REPLACE, true, "Replace"},
                      DescriptionCase{ACTION_DELETE, true, "Delete"},
                      DescriptionCase{ACTION_AUTOINDENT, true, "Auto Indent"},
                      DescriptionCase{11, false, "untouched"},
                      DescriptionCase{13, false, "untouched"},
                      DescriptionCase{-1, false, "untouched"}));

TEST(TextBufferUndo, DescriptionsNameTheGroupsFirstAction) {
    CTextBuffer buffer;
    Load(buffer, "abc");
    int endLine = 0, endChar = 0;
    buffer.BeginUndoGroup();
    buffer.DeleteText(nullptr, 0, 0, 0, 1, ACTION_DELSEL);
    buffer.InsertText(nullptr, 0, 0, "x", endLine, endChar, ACTION_PASTE);
    buffer.EndUndoGroup(nullptr);
    buffer.InsertText(nullptr, 0, 0, "1", endLine, endChar, 14);  // a name-editing command
    std::string out = "stale";
    buffer.UndoDescription(out);
    EXPECT_EQ(out, "");
    buffer.RedoDescription(out);
    EXPECT_EQ(out, "");
    TextPos cursor;
    buffer.Undo(cursor);
    buffer.UndoDescription(out);
    EXPECT_EQ(out, "Delete Selection");
    buffer.RedoDescription(out);
    EXPECT_EQ(out, "");
    buffer.Undo(cursor);
    buffer.RedoDescription(out);
    EXPECT_EQ(out, "Delete Selection");
    buffer.UndoDescription(out);
    EXPECT_EQ(out, "");
}

// ---------------------------------------------------------------------------------------------
// Change marks, flags and bookmarks

struct MarkCase {
    const char* name;
    std::string strLine;
    bool bHasReference;
    std::string strReference;
    bool bChanged;
};

class ChangeMarkTest : public ::testing::TestWithParam<MarkCase> {};

TEST_P(ChangeMarkTest, MarksLinesThatDifferFromTheirReference) {
    const MarkCase& c = GetParam();
    CTextBuffer buffer;
    Load(buffer, c.strLine + "\r\nnext", LINEBREAK_DOS);
    if (c.bHasReference) buffer.ReferenceLines = {c.strReference, "next"};
    EXPECT_EQ(buffer.IsLineChanged(0), c.bChanged);
    buffer.RefreshChangeMarks();
    EXPECT_EQ((buffer.LineFlags(0) & LINE_CHANGED) != 0, c.bChanged);
    EXPECT_EQ(buffer.LineFlags(1) & LINE_CHANGED, c.bHasReference ? 0u : LINE_CHANGED);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ChangeMarkTest,
    ::testing::Values(
        MarkCase{"Same", "a.txt", true, "a.txt", false},
        MarkCase{"Other", "b.txt", true, "a.txt", true},
        MarkCase{"CaseMatters", "A.txt", true, "a.txt", true},
        MarkCase{"AddedTrailingBlanks", "a.txt  ", true, "a.txt", false},
        MarkCase{"AddedLeadingTab", "\ta.txt", true, "a.txt", false},
        // A name read with blanks of its own is unchanged while its line is untouched.
        MarkCase{"ReferenceWithTrailingBlank", "a.txt ", true, "a.txt ", false},
        MarkCase{"ReferenceWithLeadingBlank", " a.txt", true, " a.txt", false},
        MarkCase{"BlankOnlyReference", "  ", true, "  ", false},
        MarkCase{"BlankMoved", " a.txt", true, "a.txt ", true},
        MarkCase{"BlankRemoved", "a.txt", true, "a.txt ", true},
        MarkCase{"EmptyNeverChanged", "", true, "a.txt", false},
        MarkCase{"NoReference", "x", false, "", true},
        MarkCase{"NoReferenceBlank", "   ", false, "", false},
        MarkCase{"HighBytes", "caf\xc3\xa9", true, "caf\xc3\xa9", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextBufferMarks, InsertMarksItsLinesAndUndoRefreshesAll) {
    CTextBuffer buffer;
    RecordingView view;
    Load(buffer, "a\r\nb\r\nc");
    buffer.ReferenceLines = {"a", "b", "c"};
    buffer.AddView(&view);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertText(nullptr, 1, 1, "x", endLine, endChar));
    EXPECT_EQ(buffer.LineFlags(1), LINE_CHANGED);
    EXPECT_EQ(view.m_aCalls.back().nHints, HINT_FLAGS_ONLY | HINT_SINGLE_LINE);
    EXPECT_EQ(view.m_aCalls.back().nLine, 1);

    // Lines pushed down stand beside other names: each mark tells whether that line, at its
    // new place, would be renamed.
    ASSERT_TRUE(buffer.InsertText(nullptr, 0, 0, "p\r\n", endLine, endChar));
    EXPECT_EQ(Lines(buffer), (std::vector<std::string>{"p", "a", "bx", "c"}));
    EXPECT_EQ(buffer.LineFlags(0), LINE_CHANGED);
    EXPECT_EQ(buffer.LineFlags(1), LINE_CHANGED);  // "a" beside the name "b"
    EXPECT_EQ(buffer.LineFlags(2), LINE_CHANGED);
    EXPECT_EQ(buffer.LineFlags(3), LINE_CHANGED);  // beyond the names

    TextPos cursor;
    buffer.Undo(cursor);
    buffer.Undo(cursor);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(buffer.LineFlags(i), 0u) << i;
}

TEST(TextBufferFlags, NumberedBookmarkMovesBetweenLines) {
    CTextBuffer buffer;
    RecordingView view;
    Load(buffer, "a\r\nb\r\nc\r\nd");
    buffer.AddView(&view);
    buffer.SetLineFlag(1, LINE_BOOKMARK_N(3), true, true);
    EXPECT_EQ(buffer.FindFlaggedLine(LINE_BOOKMARK_N(3)), 1);
    ASSERT_EQ(view.m_aCalls.size(), 1u);
    EXPECT_EQ(view.m_aCalls[0].nHints, 0x300u);
    EXPECT_EQ(view.m_aCalls[0].nLine, 1);

    view.m_aCalls.clear();
    buffer.SetLineFlag(3, LINE_BOOKMARK_N(3), true, true);
    EXPECT_EQ(buffer.LineFlags(1), 0u);
    EXPECT_EQ(buffer.LineFlags(3), LINE_BOOKMARK_N(3));
    ASSERT_EQ(view.m_aCalls.size(), 2u);
    EXPECT_EQ(view.m_aCalls[0].nLine, 1);
    EXPECT_EQ(view.m_aCalls[1].nLine, 3);

    view.m_aCalls.clear();
    buffer.SetLineFlag(3, LINE_BOOKMARK_N(3), true, true);  // no change: no notification
    buffer.SetLineFlag(2, LINE_BOOKMARK_N(3) | LINE_BOOKMARK, true, false);  // not one bit
    EXPECT_TRUE(view.m_aCalls.empty());
    EXPECT_EQ(buffer.LineFlags(2), 0u);
    EXPECT_EQ(buffer.FindFlaggedLine(LINE_BOOKMARK_N(3) | LINE_BOOKMARK), -1);
    EXPECT_EQ(buffer.FindFlaggedLine(0), -1);

    buffer.SetLineFlag(-1, LINE_BOOKMARK_N(3), false, true);  // the line that carries it
    EXPECT_EQ(buffer.FindFlaggedLine(LINE_BOOKMARK_N(3)), -1);
    buffer.SetLineFlag(-1, LINE_BOOKMARK_N(4), false, false);  // none carries it
    EXPECT_EQ(view.m_aCalls.size(), 1u);
}

TEST(TextBufferFlags, UnnumberedBookmarksWrapAround) {
    CTextBuffer buffer;
    Load(buffer, "0\r\n1\r\n2\r\n3\r\n4\r\n5");
    EXPECT_EQ(buffer.NextBookmarkLine(2), -1);
    EXPECT_EQ(buffer.PrevBookmarkLine(2), -1);
    buffer.SetLineFlag(3, LINE_BOOKMARK, true, false);
    EXPECT_EQ(buffer.NextBookmarkLine(3), 3);  // the only one, found after wrapping
    EXPECT_EQ(buffer.PrevBookmarkLine(3), 3);
    buffer.SetLineFlag(1, LINE_BOOKMARK, true, false);
    buffer.SetLineFlag(4, LINE_BOOKMARK, true, false);
    EXPECT_EQ(buffer.FindFlaggedLine(LINE_BOOKMARK), 1);

    struct Step { int nFrom, nNext, nPrev; };
    for (const Step& s : {Step{0, 1, 4}, Step{1, 3, 4}, Step{2, 3, 1}, Step{3, 4, 1},
                          Step{4, 1, 3}, Step{5, 1, 4}}) {
        EXPECT_EQ(buffer.NextBookmarkLine(s.nFrom), s.nNext) << s.nFrom;
        EXPECT_EQ(buffer.PrevBookmarkLine(s.nFrom), s.nPrev) << s.nFrom;
    }
}

TEST(TextBufferFlags, ReferenceLineBeyondTheListIsEmpty) {
    CTextBuffer buffer;
    Load(buffer, "a\r\nb");
    buffer.ReferenceLines = {"a"};
    EXPECT_EQ(buffer.ReferenceLine(0), "a");
    EXPECT_EQ(buffer.ReferenceLine(1), "");
    EXPECT_EQ(buffer.ReferenceLine(7), "");
}

TEST(TextBufferFlags, SharedReferenceNamesAreReadInPlaceUntilTheyAreChanged) {
    CTextBuffer buffer;
    Load(buffer, "a\r\nB");
    std::vector<std::string> names{"a", "b"};
    buffer.ReferenceLines.Share(names);
    buffer.RefreshChangeMarks();
    EXPECT_FALSE(buffer.IsLineChanged(0));
    EXPECT_TRUE(buffer.IsLineChanged(1));
    names[1] = "B";  // the owner's list, not a copy of it
    EXPECT_FALSE(buffer.IsLineChanged(1));
    EXPECT_EQ(buffer.ReferenceLine(1), "B");

    // A change of the buffer's own makes them its own first; the owner's list stays.
    buffer.ReferenceLines.emplace_back("c");
    EXPECT_FALSE(buffer.ReferenceLines.Shares(names));
    EXPECT_EQ(buffer.ReferenceLines, (std::vector<std::string>{"a", "B", "c"}));
    EXPECT_EQ(names, (std::vector<std::string>{"a", "B"}));

    buffer.ReferenceLines.Share(names);
    buffer.Clear();
    EXPECT_TRUE(buffer.ReferenceLines.empty());
    EXPECT_EQ(names.size(), 2u) << "Clear lets go of the list without emptying it";
}

}  // namespace
}  // namespace quillet
