// The editor's lines with per-line flags and reference names, undo and redo, and its views.
#include "editor/CTextBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>

#include "editor/NameLine.h"

namespace quillet {

namespace {

constexpr size_t DETECT_BLOCK = 32768;
constexpr int LOAD_GROW_BY = 4096;
const char EMPTY_TEXT[1] = {0};

/// Growth step of the line and undo arrays outside a load: an eighth, within 4..1024.
size_t GrowStep(size_t count) { return std::clamp<size_t>(count / 8, 4, 1024); }

/// Line storage comes in 16-byte steps: n characters get (n / 16 + 1) * 16 bytes.
int32_t CapacityFor(size_t length) { return int32_t((length / 16 + 1) * 16); }

bool IsSingleBit(uint32_t flag) { return flag != 0 && (flag & (flag - 1)) == 0; }

/// Finds the next line break of text[from, length): its start and its byte count (0 = none).
size_t FindBreak(const char* text, size_t from, size_t length, bool crLfOnly, size_t& breakLen) {
    for (size_t i = from; i < length; ++i) {
        if (text[i] != '\r') continue;
        const bool crLf = i + 1 < length && text[i + 1] == '\n';
        if (crLf || !crLfOnly) {
            breakLen = crLf ? 2 : 1;
            return i;
        }
    }
    breakLen = 0;
    return length;
}

}  // namespace

void InsertAdjuster::AdjustPoint(TextPos& point) const {
    if (point.y < m_ptStart.y) return;
    if (point.y > m_ptStart.y) {
        point.y += m_ptEnd.y - m_ptStart.y;
        return;
    }
    // A point exactly at the insertion point stays before the inserted text.
    if (point.x > m_ptStart.x) {
        point.x = m_ptEnd.x + (point.x - m_ptStart.x);
        point.y = m_ptEnd.y;
    }
}

void DeleteAdjuster::AdjustPoint(TextPos& point) const {
    if (point.y < m_ptStart.y) return;
    if (point.y > m_ptEnd.y) {
        point.y -= m_ptEnd.y - m_ptStart.y;
        return;
    }
    if (point.y == m_ptEnd.y && point.x >= m_ptEnd.x) {
        point.x = m_ptStart.x + (point.x - m_ptEnd.x);
        point.y = m_ptStart.y;
        return;
    }
    if (point.y == m_ptStart.y) {
        if (point.x > m_ptStart.x) point.x = m_ptStart.x;
        return;
    }
    point = m_ptStart;
}

CTextBuffer::CTextBuffer() = default;

CTextBuffer::~CTextBuffer() { FreeAllLines(); }

// ---------------------------------------------------------------------------------------------
// Line storage

CTextBuffer::LineRecord CTextBuffer::MakeLine(const char* text, size_t length) {
    LineRecord rec;
    rec.nCapacity = CapacityFor(length);
    rec.pText = static_cast<char*>(std::malloc(size_t(rec.nCapacity)));
    if (!rec.pText) throw std::bad_alloc();
    if (length) std::memcpy(rec.pText, text, length);
    rec.nLength = int32_t(length);
    return rec;
}

void CTextBuffer::AppendToLine(LineRecord& rec, const char* text, size_t length) {
    const size_t newLength = size_t(rec.nLength) + length;
    if (newLength > size_t(rec.nCapacity)) {
        const int32_t capacity = CapacityFor(newLength);
        char* p = static_cast<char*>(std::realloc(rec.pText, size_t(capacity)));
        if (!p) throw std::bad_alloc();
        rec.pText = p;
        rec.nCapacity = capacity;
    }
    if (length) std::memcpy(rec.pText + rec.nLength, text, length);
    rec.nLength = int32_t(newLength);
}

void CTextBuffer::FreeLine(LineRecord& rec) {
    std::free(rec.pText);
    rec.pText = nullptr;
    rec.nLength = rec.nCapacity = 0;
}

void CTextBuffer::FreeAllLines() {
    for (LineRecord& rec : m_aLines) FreeLine(rec);
    m_aLines.clear();
}

void CTextBuffer::ReserveLines(size_t needed) {
    if (needed <= m_aLines.capacity()) return;
    const size_t step = m_nLineGrowBy > 0 ? size_t(m_nLineGrowBy) : GrowStep(m_aLines.size());
    m_aLines.reserve(std::max(needed, m_aLines.capacity() + step));
}

bool CTextBuffer::IsValidPos(int line, int pos) const {
    return line >= 0 && line < LineCount() && pos >= 0 && pos <= m_aLines[size_t(line)].nLength;
}

// ---------------------------------------------------------------------------------------------
// Initialisation and content

void CTextBuffer::ResetState(int lineBreakMode) {
    m_nLineBreakMode = lineBreakMode;
    m_bLoaded = true;
    m_bReadOnly = false;
    m_bModified = false;
    // Records left from an earlier text would be replayed on this one by Redo.
    FreeUndoHistory();
    m_nCleanPosition = 0;
    m_nUndoLimit = UNDO_LIMIT;
}

bool CTextBuffer::CreateEmpty(int lineBreakMode) {
    ReserveLines(m_aLines.size() + 1);
    m_aLines.push_back(MakeLine(nullptr, 0));
    ResetState(lineBreakMode);
    UpdateViews(nullptr, nullptr, HINT_RESET, -1);
    return true;
}

bool CTextBuffer::LoadFromMemory(const char* data, size_t size, int lineBreakMode) {
    if (!data) size = 0;
    int mode = lineBreakMode;
    if (mode == LINEBREAK_DETECT) {
        // Only the first block decides, as the source is read block by block.
        const size_t block = std::min(size, DETECT_BLOCK);
        const void* lf = block ? std::memchr(data, '\n', block) : nullptr;
        if (!lf) {
            mode = LINEBREAK_DOS;
        } else {
            const size_t i = size_t(static_cast<const char*>(lf) - data);
            if (i > 0 && data[i - 1] == '\r')
                mode = LINEBREAK_DOS;
            else if (i + 1 < block && data[i + 1] == '\r')
                mode = LINEBREAK_UNIX;
            else
                mode = LINEBREAK_MAC;
        }
    }
    if (mode != LINEBREAK_UNIX && mode != LINEBREAK_MAC) mode = LINEBREAK_DOS;

    FreeAllLines();
    m_nLineGrowBy = LOAD_GROW_BY;

    // A line ends where the whole break sequence has matched. The sequences' bytes differ, so a
    // byte that spoils a partial match may itself begin one: CR CR LF is CR, then a break.
    // That makes the breaks the non-overlapping occurrences of the sequence, found by its last
    // byte and a look at the byte before it, which must belong to the current line.
    const char last = mode == LINEBREAK_UNIX ? '\r' : '\n';
    const char first = mode == LINEBREAK_UNIX ? '\n' : '\r';
    const size_t seqLen = mode == LINEBREAK_MAC ? 1 : 2;
    // Counted first, so the line list is made once at its size: growing it step by step
    // would copy it over and over and, while it moves, hold it twice.
    const auto forEachLine = [&](auto&& onLine) {
        size_t start = 0;
        size_t from = 0;
        while (from < size) {
            const void* hit = std::memchr(data + from, last, size - from);
            if (!hit) break;
            const size_t i = size_t(static_cast<const char*>(hit) - data);
            from = i + 1;
            if (seqLen == 2 && (i == start || data[i - 1] != first)) continue;
            onLine(start, i + 1 - seqLen - start);
            start = i + 1;
        }
        onLine(start, size - start);
    };
    size_t count = 0;
    forEachLine([&](size_t, size_t) { ++count; });
    ReserveLines(count);
    forEachLine([&](size_t start, size_t length) {
        m_aLines.push_back(MakeLine(data + start, length));
    });

    ResetState(mode);
    UpdateViews(nullptr, nullptr, HINT_RESET, -1);
    return true;
}

void CTextBuffer::Clear() {
    FreeAllLines();
    m_aLines.shrink_to_fit();
    // The undo position must not point past the records it counts.
    FreeUndoHistory();
    ReferenceLines.clear();
    m_bLoaded = false;
}

int CTextBuffer::LineLength(int line) const {
    return line >= 0 && line < LineCount() ? m_aLines[size_t(line)].nLength : 0;
}

const char* CTextBuffer::LineText(int line) const {
    return line >= 0 && line < LineCount() ? m_aLines[size_t(line)].pText : EMPTY_TEXT;
}

int CTextBuffer::LineCapacity(int line) const {
    return line >= 0 && line < LineCount() ? m_aLines[size_t(line)].nCapacity : 0;
}

std::vector<std::string> CTextBuffer::Lines() const {
    std::vector<std::string> lines;
    lines.reserve(m_aLines.size());
    for (const LineRecord& rec : m_aLines) lines.emplace_back(rec.pText, size_t(rec.nLength));
    return lines;
}

uint32_t CTextBuffer::LineFlags(int line) const {
    return line >= 0 && line < LineCount() ? m_aLines[size_t(line)].nFlags : 0;
}

std::string& CTextBuffer::GetTextRange(int startLine, int startChar, int endLine, int endChar,
                                       std::string& out, const char* breakText) const {
    out.clear();
    if (!breakText) breakText = "\r\n";
    // Reads outside the text yield nothing rather than stray memory.
    auto appendPart = [&](int line, int from, int to) {
        const int length = LineLength(line);
        from = std::clamp(from, 0, length);
        to = std::clamp(to, from, length);
        out.append(LineText(line) + from, size_t(to - from));
    };
    if (startLine == endLine) {
        appendPart(startLine, startChar, endChar);
        return out;
    }
    appendPart(startLine, startChar, LineLength(startLine));
    for (int line = startLine + 1; line <= endLine; ++line) {
        out += breakText;
        appendPart(line, 0, line < endLine ? LineLength(line) : endChar);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Editing

bool CTextBuffer::InsertLines(ITextBufferView* source, int line, int pos, const char* text,
                              size_t length, BreakRule rule, int& endLine, int& endChar) {
    if (!CanEditNow() || !IsValidPos(line, pos)) return false;
    const bool crLfOnly = rule == BreakRule::AT_CR_LF;
    size_t breakLen = 0;
    const size_t firstBreak = FindBreak(text, 0, length, crLfOnly, breakLen);
    uint32_t hints = HINT_SINGLE_LINE | HINT_LINE_LENGTH;

    if (breakLen == 0) {
        // Within one line (typing): open a gap in place.
        LineRecord& rec = m_aLines[size_t(line)];
        const int32_t oldLength = rec.nLength;
        rec.nLength = pos;
        std::string tail;
        if (size_t(oldLength) + length > size_t(rec.nCapacity)) {
            tail.assign(rec.pText + pos, size_t(oldLength - pos));
            AppendToLine(rec, text, length);
            AppendToLine(rec, tail.data(), tail.size());
        } else {
            std::memmove(rec.pText + pos + length, rec.pText + pos, size_t(oldLength - pos));
            if (length) std::memcpy(rec.pText + pos, text, length);
            rec.nLength = int32_t(size_t(oldLength) + length);
        }
        endLine = line;
        endChar = pos + int(length);
    } else {
        size_t added = 0;  // one line after each break
        for (size_t at = firstBreak + breakLen, len = breakLen; len != 0; ++added) {
            const size_t next = FindBreak(text, at, length, crLfOnly, len);
            at = next + len;
        }
        ReserveLines(m_aLines.size() + added);
        const size_t oldCount = m_aLines.size();

        LineRecord& rec = m_aLines[size_t(line)];
        const std::string tail(rec.pText + pos, size_t(rec.nLength - pos));
        rec.nLength = pos;
        AppendToLine(rec, text, firstBreak);

        // The new lines are made at the end and turned into place at once, so a paste of k
        // lines moves the lines below once and needs no second list of k records.
        size_t segStart = firstBreak + breakLen;
        while (true) {
            const size_t next = FindBreak(text, segStart, length, crLfOnly, breakLen);
            m_aLines.push_back(MakeLine(text + segStart, next - segStart));
            if (breakLen == 0) break;
            segStart = next + breakLen;
        }
        endChar = m_aLines.back().nLength;
        AppendToLine(m_aLines.back(), tail.data(), tail.size());
        endLine = line + int(added);
        std::rotate(m_aLines.begin() + line + 1, m_aLines.begin() + std::ptrdiff_t(oldCount),
                    m_aLines.end());
        hints = HINT_LINE_COUNT | HINT_LINE_LENGTH;
    }

    const InsertAdjuster adjuster(TextPos(pos, line), TextPos(endChar, endLine));
    UpdateViews(source, &adjuster, hints, line);
    if (!m_bModified) SetModified(true);
    return true;
}

bool CTextBuffer::InsertTextNoUndo(ITextBufferView* source, int line, int pos, const char* text,
                                   int& endLine, int& endChar) {
    if (!text) text = EMPTY_TEXT;
    return InsertLines(source, line, pos, text, std::strlen(text), BreakRule::AT_CR, endLine,
                       endChar);
}

bool CTextBuffer::DeleteTextNoUndo(ITextBufferView* source, int startLine, int startChar,
                                   int endLine, int endChar) {
    if (!CanEditNow() || !IsValidPos(startLine, startChar) || !IsValidPos(endLine, endChar) ||
        TextPos(endChar, endLine) < TextPos(startChar, startLine))
        return false;
    uint32_t hints = HINT_SINGLE_LINE | HINT_LINE_LENGTH;
    LineRecord& rec = m_aLines[size_t(startLine)];
    if (startLine == endLine) {
        std::memmove(rec.pText + startChar, rec.pText + endChar, size_t(rec.nLength - endChar));
        rec.nLength -= endChar - startChar;
    } else {
        const LineRecord& last = m_aLines[size_t(endLine)];
        rec.nLength = startChar;
        AppendToLine(rec, last.pText + endChar, size_t(last.nLength - endChar));
        for (int i = startLine + 1; i <= endLine; ++i) FreeLine(m_aLines[size_t(i)]);
        m_aLines.erase(m_aLines.begin() + startLine + 1, m_aLines.begin() + endLine + 1);
        hints = HINT_LINE_COUNT | HINT_LINE_LENGTH;
    }
    const DeleteAdjuster adjuster(TextPos(startChar, startLine), TextPos(endChar, endLine));
    UpdateViews(source, &adjuster, hints, startLine);
    if (!m_bModified) SetModified(true);
    return true;
}

bool CTextBuffer::InsertText(ITextBufferView* source, int line, int pos, const char* text,
                             int& endLine, int& endChar, int action) {
    return InsertTextBytes(source, line, pos, text ? text : EMPTY_TEXT, endLine, endChar,
                           action);
}

bool CTextBuffer::InsertTextBytes(ITextBufferView* source, int line, int pos,
                                  std::string_view text, int& endLine, int& endChar, int action) {
    if (text.data() == nullptr) text = EMPTY_TEXT;
    if (!InsertLines(source, line, pos, text.data(), text.size(), BreakRule::AT_CR, endLine,
                     endChar))
        return false;
    const bool openedGroup = !m_bInGroup;
    if (openedGroup) BeginUndoGroup(false);
    AddUndoRecordBytes(true, TextPos(pos, line), TextPos(endChar, endLine), text, action);
    if (openedGroup) EndUndoGroup(source);

    // Lines that moved down now stand beside other names: their marks follow too.
    if (endLine > line)
        UpdateChangeMarksFrom(line);
    else
        UpdateChangeMark(line);
    return true;
}

bool CTextBuffer::DeleteText(ITextBufferView* source, int startLine, int startChar, int endLine,
                             int endChar, int action) {
    if (!CanEditNow() || !IsValidPos(startLine, startChar) || !IsValidPos(endLine, endChar))
        return false;
    std::string removed;
    GetTextRange(startLine, startChar, endLine, endChar, removed);
    if (!DeleteTextNoUndo(source, startLine, startChar, endLine, endChar)) return false;
    const bool openedGroup = !m_bInGroup;
    if (openedGroup) BeginUndoGroup(false);
    // With its length: a NUL byte inside a line must not cut the saved text short.
    AddUndoRecordBytes(false, TextPos(startChar, startLine), TextPos(endChar, endLine), removed,
                       action);
    if (openedGroup) EndUndoGroup(source);
    // Every edit leaves the marks true, whichever command made it (Unindent, for one, only
    // deletes); lines that moved up stand beside other names now.
    UpdateChangeMark(startLine);
    if (endLine > startLine) UpdateChangeMarksFrom(startLine + 1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Undo

void CTextBuffer::BeginUndoGroup(bool mergeWithPrevious) {
    m_bInGroup = true;
    m_bGroupStartPending = !(mergeWithPrevious && m_nUndoPosition != 0);
}

void CTextBuffer::EndUndoGroup(ITextBufferView* source) {
    if (source && m_nUndoPosition > 0) {
        m_bGroupStartPending = true;
        // Copies: the view may edit the buffer from inside the call.
        const UndoRecord& last = UndoAt(m_nUndoPosition - 1);
        const int action = last.nAction;
        const std::string text = last.strText;
        source->AfterEditAction(action, text);
    }
    m_bInGroup = false;
}

void CTextBuffer::TruncateUndo(int count) {
    for (int i = count; i < m_nUndoCount; ++i) std::string().swap(UndoAt(i).strText);
    m_nUndoCount = count;
    if (m_nUndoPosition > count) m_nUndoPosition = count;
}

void CTextBuffer::DropOldestUndoGroup() {
    int n = 1;
    while (n < m_nUndoCount && !(UndoAt(n).nFlags & RECORD_GROUP_START)) ++n;
    for (int i = 0; i < n; ++i) std::string().swap(UndoAt(i).strText);
    m_nUndoFirst = int((size_t(m_nUndoFirst) + size_t(n)) % m_aUndo.size());
    m_nUndoCount -= n;
    m_nUndoPosition = std::max(0, m_nUndoPosition - n);
    // Undo can no longer lead back to the loaded text once its first records are gone.
    m_nCleanPosition = m_nCleanPosition >= n ? m_nCleanPosition - n : -1;
}

void CTextBuffer::FreeUndoHistory() {
    std::vector<UndoRecord>().swap(m_aUndo);
    m_nUndoFirst = m_nUndoCount = m_nUndoPosition = 0;
    m_bInGroup = false;
    m_bGroupStartPending = false;
}

void CTextBuffer::AddUndoRecord(bool insertion, TextPos start, TextPos end, const char* text,
                                int action) {
    AddUndoRecordBytes(insertion, start, end, text ? text : EMPTY_TEXT, action);
}

void CTextBuffer::AddUndoRecordBytes(bool insertion, TextPos start, TextPos end,
                                     std::string_view text, int action) {
    TruncateUndo(m_nUndoPosition);
    if (m_nUndoCount >= m_nUndoLimit && m_nUndoCount > 0) DropOldestUndoGroup();

    if (size_t(m_nUndoCount) == m_aUndo.size()) {
        std::vector<UndoRecord> grown(m_aUndo.size() + GrowStep(m_aUndo.size()));
        for (int i = 0; i < m_nUndoCount; ++i) grown[size_t(i)] = std::move(UndoAt(i));
        m_aUndo.swap(grown);
        m_nUndoFirst = 0;
    }
    UndoRecord& rec = UndoAt(m_nUndoCount);
    rec.nFlags = insertion ? RECORD_INSERT : 0;
    if (m_bGroupStartPending) {
        rec.nFlags |= RECORD_GROUP_START;
        m_bGroupStartPending = false;
    }
    rec.ptStart = start;
    rec.ptEnd = end;
    rec.nAction = action;
    rec.strText.assign(text);
    ++m_nUndoCount;
    m_nUndoPosition = m_nUndoCount;
}

bool CTextBuffer::Undo(TextPos& cursor) {
    if (!CanUndo() || m_nNotifyDepth > 0) return false;
    do {
        --m_nUndoPosition;
        const UndoRecord& rec = UndoAt(m_nUndoPosition);
        const bool groupStart = (rec.nFlags & RECORD_GROUP_START) != 0;
        if (rec.nFlags & RECORD_INSERT) {
            DeleteTextNoUndo(nullptr, rec.ptStart.y, rec.ptStart.x, rec.ptEnd.y, rec.ptEnd.x);
            cursor = rec.ptStart;
        } else {
            int endLine = 0, endChar = 0;
            InsertLines(nullptr, rec.ptStart.y, rec.ptStart.x, rec.strText.data(),
                        rec.strText.size(), BreakRule::AT_CR_LF, endLine, endChar);
            cursor = rec.ptEnd;
        }
        if (cursor.y >= 0) UpdateChangeMark(cursor.y);
        if (groupStart) break;
    } while (m_nUndoPosition > 0);

    if (m_bModified && m_nUndoPosition == m_nCleanPosition)
        SetModified(false);
    else if (!m_bModified && m_nUndoPosition != m_nCleanPosition)
        SetModified(true);
    RefreshChangeMarks();
    return true;
}

bool CTextBuffer::Redo(TextPos& cursor) {
    if (!CanRedo() || m_nNotifyDepth > 0) return false;
    do {
        const UndoRecord& rec = UndoAt(m_nUndoPosition);
        if (rec.nFlags & RECORD_INSERT) {
            int endLine = 0, endChar = 0;
            InsertLines(nullptr, rec.ptStart.y, rec.ptStart.x, rec.strText.data(),
                        rec.strText.size(), BreakRule::AT_CR, endLine, endChar);
            cursor = rec.ptEnd;
        } else {
            DeleteTextNoUndo(nullptr, rec.ptStart.y, rec.ptStart.x, rec.ptEnd.y, rec.ptEnd.x);
            cursor = rec.ptStart;
        }
        if (cursor.y >= 0) UpdateChangeMark(cursor.y);
        ++m_nUndoPosition;
    } while (m_nUndoPosition < m_nUndoCount &&
             !(UndoAt(m_nUndoPosition).nFlags & RECORD_GROUP_START));

    if (m_bModified && m_nUndoPosition == m_nCleanPosition)
        SetModified(false);
    else if (!m_bModified && m_nUndoPosition != m_nCleanPosition)
        SetModified(true);
    RefreshChangeMarks();
    return true;
}

void CTextBuffer::UndoDescription(std::string& out) const {
    if (m_nUndoPosition <= 0) {
        out.clear();
        return;
    }
    int i = m_nUndoPosition - 1;
    while (i > 0 && !(UndoRecordAt(i).nFlags & RECORD_GROUP_START)) --i;
    if (!ActionDescription(UndoRecordAt(i).nAction, out)) out.clear();
}

void CTextBuffer::RedoDescription(std::string& out) const {
    if (m_nUndoPosition >= m_nUndoCount) {
        out.clear();
        return;
    }
    if (!ActionDescription(UndoRecordAt(m_nUndoPosition).nAction, out)) out.clear();
}

bool CTextBuffer::ActionDescription(int action, std::string& out) const {
    static const char* const TEXTS[] = {
        "Unknown", "Paste",  "Delete Selection", "Cut",     "Typing",      "Backspace",
        "Indent",  "Drag And Drop", "Replace",   "Delete",  "Auto Indent",
    };
    if (action < 0 || action >= int(std::size(TEXTS))) return false;
    out = TEXTS[action];
    return true;
}

void CTextBuffer::DiscardUndoHistory() {
    FreeUndoHistory();
    // Position 0 is the clean one again, also when the limit had put the old one out of reach.
    m_nCleanPosition = 0;
}

// ---------------------------------------------------------------------------------------------
// Line flags, bookmarks and change marks

void CTextBuffer::SetLineFlag(int line, uint32_t flag, bool set, bool removeFromOther) {
    if (!IsSingleBit(flag)) return;
    if (line == -1) {
        line = FindFlaggedLine(flag);
        if (line < 0) return;
        removeFromOther = false;
    }
    if (line < 0 || line >= LineCount()) return;
    const uint32_t oldFlags = m_aLines[size_t(line)].nFlags;
    const uint32_t newFlags = set ? oldFlags | flag : oldFlags & ~flag;
    if (newFlags == oldFlags) return;
    if (removeFromOther && set) {
        const int other = FindFlaggedLine(flag);
        if (other >= 0) {
            m_aLines[size_t(other)].nFlags &= ~flag;
            UpdateViews(nullptr, nullptr, HINT_FLAGS_ONLY | HINT_SINGLE_LINE, other);
        }
    }
    m_aLines[size_t(line)].nFlags = newFlags;
    UpdateViews(nullptr, nullptr, HINT_FLAGS_ONLY | HINT_SINGLE_LINE, line);
}

int CTextBuffer::FindFlaggedLine(uint32_t flag) const {
    if (!IsSingleBit(flag)) return -1;
    for (int i = 0; i < LineCount(); ++i)
        if (m_aLines[size_t(i)].nFlags & flag) return i;
    return -1;
}

int CTextBuffer::NextBookmarkLine(int line) const {
    const int count = LineCount();
    const int from = (LineFlags(line) & LINE_BOOKMARK) ? line + 1 : line;
    for (int i = std::max(from, 0); i < count; ++i)
        if (m_aLines[size_t(i)].nFlags & LINE_BOOKMARK) return i;
    for (int i = 0; i < count; ++i)
        if (m_aLines[size_t(i)].nFlags & LINE_BOOKMARK) return i;
    return -1;
}

int CTextBuffer::PrevBookmarkLine(int line) const {
    const int count = LineCount();
    const int from = (LineFlags(line) & LINE_BOOKMARK) ? line - 1 : line;
    for (int i = std::min(from, count - 1); i >= 0; --i)
        if (m_aLines[size_t(i)].nFlags & LINE_BOOKMARK) return i;
    for (int i = count - 1; i >= 0; --i)
        if (m_aLines[size_t(i)].nFlags & LINE_BOOKMARK) return i;
    return -1;
}

std::string CTextBuffer::ReferenceLine(int line) const {
    return line >= 0 && size_t(line) < ReferenceLines.size() ? ReferenceLines[size_t(line)]
                                                             : std::string();
}

bool CTextBuffer::IsLineChanged(int line) const {
    const int length = LineLength(line);
    if (length <= 0) return false;
    const std::string_view ref = line >= 0 && size_t(line) < ReferenceLines.size()
                                     ? std::string_view(ReferenceLines[size_t(line)])
                                     : std::string_view();
    return IsLineMarkedChanged(std::string_view(LineText(line), size_t(length)), ref);
}

void CTextBuffer::UpdateChangeMark(int line) {
    if (line >= 0 && line < LineCount())
        SetLineFlag(line, LINE_CHANGED, IsLineChanged(line), false);
}

void CTextBuffer::UpdateChangeMarksFrom(int line) {
    for (int i = std::max(0, line); i < LineCount(); ++i)
        SetLineFlag(i, LINE_CHANGED, IsLineChanged(i), false);
}

void CTextBuffer::RefreshChangeMarks() { UpdateChangeMarksFrom(0); }

TextPos CTextBuffer::RewriteAllLines(std::string_view text) {
    // 100,000 lines are neither freed nor made again: the first keeps its flags, as the line an
    // insertion goes into does, and the others start without any, as new lines do.
    size_t count = 0, at = 0, breakLen = 0;
    for (;;) {
        const size_t next = FindBreak(text.data(), at, text.size(), false, breakLen);
        if (count < m_aLines.size()) {
            LineRecord& rec = m_aLines[count];
            rec.nLength = 0;
            AppendToLine(rec, text.data() + at, next - at);
            if (count > 0) rec.nFlags = 0;
        } else {
            m_aLines.push_back(MakeLine(text.data() + at, next - at));
        }
        ++count;
        if (breakLen == 0) break;
        at = next + breakLen;
    }
    for (size_t i = count; i < m_aLines.size(); ++i) FreeLine(m_aLines[i]);
    m_aLines.erase(m_aLines.begin() + std::ptrdiff_t(count), m_aLines.end());
    // The change marks straight into the flags: the views hear of them with the reset below,
    // not once per line.
    for (size_t i = 0; i < count; ++i) {
        LineRecord& rec = m_aLines[i];
        const bool changed =
            rec.nLength > 0 &&
            IsLineMarkedChanged(std::string_view(rec.pText, size_t(rec.nLength)),
                                i < ReferenceLines.size() ? std::string_view(ReferenceLines[i])
                                                          : std::string_view());
        rec.nFlags = changed ? rec.nFlags | LINE_CHANGED : rec.nFlags & ~LINE_CHANGED;
    }
    if (!m_bModified) SetModified(true);
    DiscardUndoHistory();
    // Every position a view kept may lie in text that is gone: the views start again, as
    // after a load.
    UpdateViews(nullptr, nullptr, HINT_RESET, -1);
    return TextPos(m_aLines.back().nLength, int(count) - 1);
}

TextPos CTextBuffer::ReplaceAll(ITextBufferView* source, std::string_view text,
                                ReplaceUndo undo) {
    const int last = LineCount() - 1;
    int endLine = 0, endChar = 0;
    if (undo == ReplaceUndo::NONE && CanEditNow() && !m_aLines.empty())
        return RewriteAllLines(text);
    if (undo == ReplaceUndo::NONE) {
        // Neither text is copied into an undo record that would be dropped at once, so a
        // large folder is not held twice; the history goes, as no step of it fits any more.
        DeleteTextNoUndo(source, 0, 0, last, LineLength(last));
        DiscardUndoHistory();
        if (text.data() == nullptr) text = EMPTY_TEXT;
        InsertLines(source, 0, 0, text.data(), text.size(), BreakRule::AT_CR, endLine, endChar);
        RefreshChangeMarks();
        return TextPos(endChar, endLine);
    }
    DeleteText(source, 0, 0, last, LineLength(last), ACTION_DELSEL);
    // By length, so a NUL byte in a new name neither cuts it nor drops the lines after it.
    InsertTextBytes(source, 0, 0, text, endLine, endChar, ACTION_PASTE);
    RefreshChangeMarks();
    return TextPos(endChar, endLine);
}

// ---------------------------------------------------------------------------------------------
// Views

void CTextBuffer::AddView(ITextBufferView* view) { m_aViews.push_back(view); }

void CTextBuffer::RemoveView(ITextBufferView* view) {
    const auto it = std::find(m_aViews.begin(), m_aViews.end(), view);
    if (it == m_aViews.end()) return;
    m_aViews.erase(it);
    if (m_aViews.empty()) m_aViews.shrink_to_fit();
}

void CTextBuffer::UpdateViews(ITextBufferView* source, const PositionAdjuster* adjuster,
                              uint32_t hints, int line) {
    // Over a copy, so a view that detaches itself (or another) while it is told skips no one;
    // a view detached before its turn is not told, as it may be gone.
    const std::vector<ITextBufferView*> views = m_aViews;
    ++m_nNotifyDepth;
    for (ITextBufferView* view : views)
        if (std::find(m_aViews.begin(), m_aViews.end(), view) != m_aViews.end())
            view->OnBufferChanged(source, adjuster, hints, line);
    --m_nNotifyDepth;
}

}  // namespace quillet
