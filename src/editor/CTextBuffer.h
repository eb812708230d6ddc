// The editor's lines with per-line flags and reference names, undo and redo, and its views.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/CReferenceLines.h"
#include "editor/TextPos.h"

namespace quillet {

// Line flags: numbered bookmark n is bit n (n = 0..9).
inline constexpr uint32_t LINE_BOOKMARK_N(int n) { return 1u << n; }
inline constexpr uint32_t LINE_CHANGED = 0x20000;
inline constexpr uint32_t LINE_BOOKMARK = 0x80000;

// Update hints passed with every change notification.
inline constexpr uint32_t HINT_LINE_LENGTH = 0x1;
inline constexpr uint32_t HINT_LINE_COUNT = 0x2;
inline constexpr uint32_t HINT_SINGLE_LINE = 0x100;
inline constexpr uint32_t HINT_FLAGS_ONLY = 0x200;
inline constexpr uint32_t HINT_RESET = 0x1000;

// Undo record flags.
inline constexpr uint32_t RECORD_INSERT = 0x1;
inline constexpr uint32_t RECORD_GROUP_START = 0x100;

inline constexpr int UNDO_LIMIT = 1024;

/// The id recorded with every change; names it in the undo menu text. 13 to 16 are the
/// name-editing commands, which have no description.
enum EditAction : int {
    ACTION_UNKNOWN = 0,
    ACTION_PASTE = 1,
    ACTION_DELSEL = 2,
    ACTION_CUT = 3,
    ACTION_TYPING = 4,
    ACTION_BACKSPACE = 5,
    ACTION_INDENT = 6,
    ACTION_DRAGDROP = 7,
    ACTION_REPLACE = 8,
    ACTION_DELETE = 9,
    ACTION_AUTOINDENT = 10,
};

/// -1 detect; 0 CR LF ("DOS"); 1 LF CR ("UNIX"); 2 LF ("MAC").
enum LineBreakMode : int {
    LINEBREAK_DETECT = -1,
    LINEBREAK_DOS = 0,
    LINEBREAK_UNIX = 1,
    LINEBREAK_MAC = 2,
};

/// Keeps a view's stored positions on the same text after a change.
class PositionAdjuster {
public:
    PositionAdjuster(TextPos start, TextPos end) : m_ptStart(start), m_ptEnd(end) {}
    virtual ~PositionAdjuster() = default;
    virtual void AdjustPoint(TextPos& point) const = 0;
    TextPos Start() const { return m_ptStart; }
    TextPos End() const { return m_ptEnd; }

protected:
    TextPos m_ptStart;
    TextPos m_ptEnd;
};

class InsertAdjuster : public PositionAdjuster {
public:
    using PositionAdjuster::PositionAdjuster;
    void AdjustPoint(TextPos& point) const override;
};

class DeleteAdjuster : public PositionAdjuster {
public:
    using PositionAdjuster::PositionAdjuster;
    void AdjustPoint(TextPos& point) const override;
};

/// What the buffer calls on every attached view.
class ITextBufferView {
public:
    virtual ~ITextBufferView() = default;
    /// source: the view that made the change, or null; line: the line concerned or -1.
    virtual void OnBufferChanged(ITextBufferView* source, const PositionAdjuster* adjuster,
                                 uint32_t hints, int line) = 0;
    /// Called on the view that closes an undo group, with its last record's action and text.
    virtual void AfterEditAction(int action, const std::string& text) {
        (void)action;
        (void)text;
    }
};

class CTextBuffer {
public:
    struct LineRecord {
        char* pText = nullptr;  ///< not terminated; always allocated
        int32_t nLength = 0;
        int32_t nCapacity = 0;  ///< a multiple of 16, never below nLength
        uint32_t nFlags = 0;
    };

    struct UndoRecord {
        uint32_t nFlags = 0;  ///< RECORD_INSERT, RECORD_GROUP_START
        TextPos ptStart;
        TextPos ptEnd;
        int nAction = ACTION_UNKNOWN;
        std::string strText;  ///< short texts stay inline (small-string optimisation)
    };

    CTextBuffer();
    virtual ~CTextBuffer();
    CTextBuffer(const CTextBuffer&) = delete;
    CTextBuffer& operator=(const CTextBuffer&) = delete;

    // Initialisation and content
    bool CreateEmpty(int lineBreakMode = LINEBREAK_DOS);
    bool LoadFromMemory(const char* data, size_t size, int lineBreakMode = LINEBREAK_DETECT);
    void Clear();
    bool IsLoaded() const { return m_bLoaded; }
    int LineCount() const { return int(m_aLines.size()); }
    int LineLength(int line) const;
    const char* LineText(int line) const;
    uint32_t LineFlags(int line) const;
    /// A copy of every line's bytes, NUL bytes included.
    std::vector<std::string> Lines() const;
    /// Bytes allocated for the line's text: a multiple of 16 above its length.
    int LineCapacity(int line) const;
    /// Copies [start, end) with breakText (null = CR LF) between lines; returns out.
    std::string& GetTextRange(int startLine, int startChar, int endLine, int endChar,
                              std::string& out, const char* breakText = nullptr) const;
    int GetLineBreakMode() const { return m_nLineBreakMode; }
    bool IsModified() const { return m_bModified; }
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetReadOnly(bool readOnly) { m_bReadOnly = readOnly; }
    virtual void SetModified(bool modified) { m_bModified = modified; }

    // Editing: the only ways the text changes
    bool InsertText(ITextBufferView* source, int line, int pos, const char* text, int& endLine,
                    int& endChar, int action = ACTION_UNKNOWN);
    /// InsertText by length: a NUL byte in text is inserted too, not taken for its end.
    bool InsertTextBytes(ITextBufferView* source, int line, int pos, std::string_view text,
                         int& endLine, int& endChar, int action = ACTION_UNKNOWN);
    bool DeleteText(ITextBufferView* source, int startLine, int startChar, int endLine,
                    int endChar, int action = ACTION_UNKNOWN);
    bool InsertTextNoUndo(ITextBufferView* source, int line, int pos, const char* text,
                          int& endLine, int& endChar);
    bool DeleteTextNoUndo(ITextBufferView* source, int startLine, int startChar, int endLine,
                          int endChar);

    // Undo
    void BeginUndoGroup(bool mergeWithPrevious = false);
    void EndUndoGroup(ITextBufferView* source);
    void AddUndoRecord(bool insertion, TextPos start, TextPos end, const char* text, int action);
    bool CanUndo() const { return m_nUndoPosition > 0; }
    bool CanRedo() const { return m_nUndoPosition < m_nUndoCount; }
    bool Undo(TextPos& cursor);
    bool Redo(TextPos& cursor);
    void UndoDescription(std::string& out) const;
    void RedoDescription(std::string& out) const;
    virtual bool ActionDescription(int action, std::string& out) const;
    void DiscardUndoHistory();
    int UndoRecordCount() const { return m_nUndoCount; }
    int UndoPosition() const { return m_nUndoPosition; }
    /// Record i in history order (0 = oldest kept).
    const UndoRecord& UndoRecordAt(int i) const { return m_aUndo[UndoSlot(i)]; }

    // Line flags, bookmarks and change marks
    void SetLineFlag(int line, uint32_t flag, bool set, bool removeFromOther);
    int FindFlaggedLine(uint32_t flag) const;
    int NextBookmarkLine(int line) const;
    int PrevBookmarkLine(int line) const;
    std::string ReferenceLine(int line) const;
    bool IsLineChanged(int line) const;
    void RefreshChangeMarks();

    /// Whether ReplaceAll keeps its deletion and insertion as two undo steps or keeps no undo.
    enum class ReplaceUndo { TWO_STEPS, NONE };
    /// Replaces the whole text with text, split into lines at its breaks, as a script's result
    /// replaces the names; returns the end of the new text. Without undo the lines take their
    /// new texts in place and the views are told once, of a reset.
    TextPos ReplaceAll(ITextBufferView* source, std::string_view text, ReplaceUndo undo);

    /// Reference text of line i at index i; filled (or shared) by the owner, emptied by Clear.
    CReferenceLines ReferenceLines;

    // Views
    void AddView(ITextBufferView* view);
    void RemoveView(ITextBufferView* view);
    void UpdateViews(ITextBufferView* source, const PositionAdjuster* adjuster, uint32_t hints,
                     int line);

private:
    /// How a restored text is cut into lines: typed and pasted text breaks at every CR (CR LF
    /// counting as one); text that a deletion saved breaks only at the CR LF that joined its
    /// lines, so a line holding a lone CR comes back whole.
    enum class BreakRule { AT_CR, AT_CR_LF };

    bool InsertLines(ITextBufferView* source, int line, int pos, const char* text,
                     size_t length, BreakRule rule, int& endLine, int& endChar);
    void AddUndoRecordBytes(bool insertion, TextPos start, TextPos end, std::string_view text,
                            int action);
    static LineRecord MakeLine(const char* text, size_t length);
    static void AppendToLine(LineRecord& rec, const char* text, size_t length);
    static void FreeLine(LineRecord& rec);
    void FreeAllLines();
    void ReserveLines(size_t needed);
    bool IsValidPos(int line, int pos) const;
    /// An edit made while views are being told would change the text under the views still
    /// waiting for the notice, so it is refused, as on a read-only buffer.
    bool CanEditNow() const { return !m_bReadOnly && m_nNotifyDepth == 0; }
    /// ReplaceAll without undo: each line takes its new text in its own storage, leaving the
    /// lines and flags that deleting everything and inserting the text would leave.
    TextPos RewriteAllLines(std::string_view text);
    void UpdateChangeMark(int line);
    void UpdateChangeMarksFrom(int line);
    void ResetState(int lineBreakMode);

    size_t UndoSlot(int i) const { return (size_t(m_nUndoFirst) + size_t(i)) % m_aUndo.size(); }
    UndoRecord& UndoAt(int i) { return m_aUndo[UndoSlot(i)]; }
    void DropOldestUndoGroup();
    void TruncateUndo(int count);
    void FreeUndoHistory();

    bool m_bLoaded = false;
    bool m_bReadOnly = false;
    bool m_bModified = false;
    int m_nLineBreakMode = LINEBREAK_DOS;
    int m_nUndoLimit = UNDO_LIMIT;
    std::vector<LineRecord> m_aLines;
    int m_nLineGrowBy = 0;  ///< 0: count / 8 within 4..1024; a load sets 4096
    /// Undo history as a ring: m_nUndoCount records from slot m_nUndoFirst, so dropping the
    /// oldest group at the limit moves nothing. invariant: m_nUndoCount <= m_aUndo.size().
    std::vector<UndoRecord> m_aUndo;
    int m_nUndoFirst = 0;
    int m_nUndoCount = 0;
    int m_nUndoPosition = 0;
    /// Undo position whose text equals what was loaded; -1 once the records leading back to
    /// it were dropped at the undo limit.
    int m_nCleanPosition = 0;
    bool m_bInGroup = false;
    bool m_bGroupStartPending = false;
    std::vector<ITextBufferView*> m_aViews;
    int m_nNotifyDepth = 0;  ///< > 0 while UpdateViews is telling the views
};

}  // namespace quillet
