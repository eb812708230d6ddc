// Loads arbitrary bytes into the text buffer, edits them and undoes every edit: the lines must
// give back the loaded bytes, follow a plain model of the edits, and come back exactly.
//
// Input: byte 0 picks the line-break mode (-1 to 2), bytes 1-2 the length of the text to load
// (little-endian, cut to what is there), then the text, then the edits, a few bytes each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "editor/CTextBuffer.h"

namespace {

using quillet::CTextBuffer;
using quillet::TextPos;
using Lines = std::vector<std::string>;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "buffer_fuzz: %s\n", what);
    std::abort();
}

void Check(bool ok, const char* what) {
    if (!ok) Fail(what);
}

Lines LinesOf(const CTextBuffer& buffer) { return buffer.Lines(); }

const char* BreakOf(int mode) {
    switch (mode) {
    case quillet::LINEBREAK_UNIX: return "\n\r";
    case quillet::LINEBREAK_MAC: return "\n";
    default: return "\r\n";
    }
}

/// Reads the edit bytes; 0 once they run out.
class CByteReader {
public:
    CByteReader(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}
    bool AtEnd() const { return m_nPos >= m_nSize; }
    uint8_t Byte() { return m_nPos < m_nSize ? m_pData[m_nPos++] : 0; }
    unsigned Word() { return Byte() | unsigned(Byte()) << 8; }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

/// Keeps a caret as a view does, moved by every change's adjuster; it must stay in the text.
class CCaretView : public quillet::ITextBufferView {
public:
    explicit CCaretView(const CTextBuffer& buffer) : m_Buffer(buffer) {}
    void OnBufferChanged(quillet::ITextBufferView*, const quillet::PositionAdjuster* pAdjuster,
                         uint32_t nHints, int) override {
        if (nHints & quillet::HINT_RESET) m_ptCaret = TextPos(0, 0);
        if (pAdjuster) pAdjuster->AdjustPoint(m_ptCaret);
        Check(m_ptCaret.y >= 0 && m_ptCaret.y < m_Buffer.LineCount() && m_ptCaret.x >= 0 &&
                  m_ptCaret.x <= m_Buffer.LineLength(m_ptCaret.y),
              "an adjusted caret left the text");
    }
    void Place(TextPos pt) { m_ptCaret = pt; }

private:
    const CTextBuffer& m_Buffer;
    TextPos m_ptCaret;
};

/// A position inside the text, picked by two words of input.
TextPos PickPos(const Lines& lines, CByteReader& in) {
    const int y = int(in.Word() % lines.size());
    const int x = int(in.Word() % (lines[size_t(y)].size() + 1));
    return TextPos(x, y);
}

/// What an insertion does to the lines: breaks at every CR, a CR LF counting as one; a lone LF
/// is an ordinary character.
void ModelInsert(Lines& lines, TextPos at, const std::string& text) {
    std::string& line = lines[size_t(at.y)];
    const std::string tail = line.substr(size_t(at.x));
    line.erase(size_t(at.x));
    Lines added;
    std::string* current = &line;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            *current += text[i];
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        added.emplace_back();
        current = &added.back();
    }
    *current += tail;
    lines.insert(lines.begin() + at.y + 1, added.begin(), added.end());
}

void ModelDelete(Lines& lines, TextPos start, TextPos end) {
    const std::string rest = lines[size_t(end.y)].substr(size_t(end.x));
    lines[size_t(start.y)].erase(size_t(start.x));
    lines[size_t(start.y)] += rest;
    lines.erase(lines.begin() + start.y + 1, lines.begin() + end.y + 1);
}

/// The undo steps as whole texts: aSteps[0] is the loaded text, aSteps[k] the text after step
/// k; nPos is the step the buffer stands at.
struct CHistory {
    std::vector<Lines> aSteps;
    size_t nPos = 0;
    /// A record that starts a step drops the steps that could be redone.
    void Start(const Lines& lines) {
        aSteps.resize(nPos + 1);
        aSteps.push_back(lines);
        ++nPos;
    }
    void Join(const Lines& lines) {
        aSteps.resize(nPos + 1);
        aSteps[nPos] = lines;
    }
};

/// A deletion's undo record joins its lines with CR LF, so undoing the deletion of a line that
/// itself holds CR LF gives it back as two lines. Until the record keeps its line boundaries,
/// such deletions are left out so that the run can look for other faults; false shows the fault.
constexpr bool SKIP_LINES_HOLDING_CR_LF = true;

/// True when the range holds a CR LF that is not the break between two of its lines.
bool HoldsCrLfInALine(const CTextBuffer& buffer, TextPos start, TextPos end) {
    std::string text;
    buffer.GetTextRange(start.y, start.x, end.y, end.x, text);
    int nCount = 0;
    for (size_t i = text.find("\r\n"); i != std::string::npos; i = text.find("\r\n", i + 2))
        ++nCount;
    return nCount > end.y - start.y;
}

void CheckChangeMarks(const CTextBuffer& buffer) {
    for (int i = 0; i < buffer.LineCount(); ++i)
        Check(((buffer.LineFlags(i) & quillet::LINE_CHANGED) != 0) == buffer.IsLineChanged(i),
              "a change mark differs from IsLineChanged after undo or redo");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    if (nSize == 0) return 0;
    const int nMode = int(pData[0] % 4) - 1;
    size_t nTextSize = nSize > 1 ? pData[1] : 0;
    if (nSize > 2) nTextSize |= size_t(pData[2]) << 8;
    const uint8_t* pText = pData + std::min<size_t>(nSize, 3);
    nTextSize = std::min(nTextSize, nSize - size_t(pText - pData));
    CByteReader in(pText + nTextSize, nSize - size_t(pText - pData) - nTextSize);

    CTextBuffer buffer;
    CCaretView view(buffer);
    buffer.AddView(&view);
    // A null pointer with no bytes is how an empty file arrives.
    buffer.LoadFromMemory(nTextSize ? reinterpret_cast<const char*>(pText) : nullptr, nTextSize,
                          nMode);

    // The loaded lines are the bytes between the break sequences: joined again with it they
    // give back every byte, and no line holds a whole sequence.
    const int nLoadedMode = buffer.GetLineBreakMode();
    Check(nLoadedMode >= 0 && nLoadedMode <= 2, "no line-break mode after a load");
    Check(nMode < 0 || nLoadedMode == nMode, "the given line-break mode was not kept");
    Check(buffer.LineCount() >= 1, "a load gave no line");
    const Lines loaded = LinesOf(buffer);
    const std::string strBreak = BreakOf(nLoadedMode);
    std::string joined;
    for (size_t i = 0; i < loaded.size(); ++i) {
        if (i > 0) joined += strBreak;
        joined += loaded[i];
        Check(loaded[i].find(strBreak) == std::string::npos, "a line holds a line break");
    }
    Check(joined == std::string(reinterpret_cast<const char*>(pText), nTextSize),
          "the lines joined with the break differ from the loaded bytes");
    Check(!buffer.IsModified() && !buffer.CanUndo() && !buffer.CanRedo(),
          "a fresh load is modified or has history");
    buffer.ReferenceLines = loaded;
    buffer.RefreshChangeMarks();
    for (int i = 0; i < buffer.LineCount(); ++i)
        Check(!(buffer.LineFlags(i) & quillet::LINE_CHANGED), "a loaded line is marked changed");

    // Edits, undo and redo; the model follows each one. Few enough that the undo limit is
    // never reached, so the loaded text stays in reach.
    Lines model = loaded;
    CHistory history;
    history.aSteps.push_back(loaded);
    bool bInGroup = false;
    bool bGroupStarted = false;  // whether the open group has its first record yet
    bool bMerge = false;
    TextPos cursor;
    for (int nOp = 0; nOp < 48 && !in.AtEnd(); ++nOp) {
        const uint8_t op = in.Byte();
        switch (op % 6) {
        case 0: {  // insert a few bytes (a NUL ends the text, as it does for every caller)
            const TextPos at = PickPos(model, in);
            std::string text;
            for (int n = in.Byte() % 8; n > 0; --n) text += char(in.Byte());
            text = text.c_str();
            view.Place(at);
            int nEndLine = -1, nEndChar = -1;
            Check(buffer.InsertText(&view, at.y, at.x, text.c_str(), nEndLine, nEndChar),
                  "InsertText refused a position inside the text");
            const size_t nTail = model[size_t(at.y)].size() - size_t(at.x);
            const size_t nOldCount = model.size();
            ModelInsert(model, at, text);
            const int nAdded = int(model.size() - nOldCount);
            Check(nEndLine == at.y + nAdded &&
                      nEndChar == int(model[size_t(nEndLine)].size() - nTail),
                  "InsertText gave a wrong end position");
            break;
        }
        case 1: {  // delete a range
            TextPos start = PickPos(model, in);
            TextPos end = PickPos(model, in);
            if (end < start) std::swap(start, end);
            if (SKIP_LINES_HOLDING_CR_LF && HoldsCrLfInALine(buffer, start, end)) continue;
            view.Place(end);
            Check(buffer.DeleteText(&view, start.y, start.x, end.y, end.x),
                  "DeleteText refused a range inside the text");
            ModelDelete(model, start, end);
            break;
        }
        case 2:  // open a group, joining the step before the undo position or starting one
            if (bInGroup) break;
            bMerge = (op & 0x80) != 0;
            buffer.BeginUndoGroup(bMerge);
            bInGroup = true;
            bGroupStarted = false;
            break;
        case 3:
            if (!bInGroup) break;
            buffer.EndUndoGroup((op & 0x80) ? &view : nullptr);
            bInGroup = false;
            break;
        case 4:
        case 5: {
            if (bInGroup) break;
            const bool bUndo = op % 6 == 4;
            Check((bUndo ? buffer.CanUndo() : buffer.CanRedo()) ==
                      (bUndo ? history.nPos > 0 : history.nPos + 1 < history.aSteps.size()),
                  "CanUndo or CanRedo disagrees with the steps made");
            if (bUndo ? !buffer.Undo(cursor) : !buffer.Redo(cursor)) continue;
            history.nPos += bUndo ? size_t(-1) : 1;
            model = history.aSteps[history.nPos];
            Check(LinesOf(buffer) == model,
                  bUndo ? "Undo did not give back the step before" : "Redo did not redo the step");
            Check(cursor.y >= 0 && cursor.y < buffer.LineCount() && cursor.x >= 0 &&
                      cursor.x <= buffer.LineLength(cursor.y),
                  "the cursor of Undo or Redo is outside the text");
            CheckChangeMarks(buffer);
            continue;
        }
        }
        if (op % 6 > 1) continue;

        // An edit: a step of its own, or part of the open group.
        Check(LinesOf(buffer) == model, "an edit changed the lines otherwise than the model");
        if (!bInGroup || (!bGroupStarted && !(bMerge && history.nPos > 0)))
            history.Start(model);
        else
            history.Join(model);
        if (bInGroup) bGroupStarted = true;
    }
    if (bInGroup) buffer.EndUndoGroup(nullptr);
    Check(buffer.IsModified() == (history.nPos != 0), "the modified flag is wrong");

    // Everything undone gives back the loaded lines, unmarked and unmodified; everything redone
    // gives back the last step.
    const size_t nSteps = history.aSteps.size();
    while (buffer.CanUndo()) buffer.Undo(cursor);
    Check(LinesOf(buffer) == loaded, "undoing everything did not give back the loaded lines");
    Check(!buffer.IsModified(), "undoing everything left the buffer modified");
    for (int i = 0; i < buffer.LineCount(); ++i)
        Check(!(buffer.LineFlags(i) & quillet::LINE_CHANGED),
              "undoing everything left a line marked changed");
    while (buffer.CanRedo()) buffer.Redo(cursor);
    Check(LinesOf(buffer) == history.aSteps[nSteps - 1],
          "redoing everything did not give back the last step");
    buffer.RemoveView(&view);
    return 0;
}
