// The name editor's display view: paints a CTextBuffer with its reference-name margin, keeps
// caret and selection, moves them on commands and mouse actions, scrolls, manages bookmarks.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QCursor>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QKeyCombination>
#include <QKeyEvent>
#include <QTimer>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/CCellLayout.h"
#include "editor/CTextBuffer.h"
#include "editor/TextPos.h"
#include "platform/CommandIds.h"
#include "platform/IClipboard.h"
#include "platform/ISettings.h"
#include "platform/IUserPrompt.h"
#include "platform/Progress.h"
#include "platform/qt/CCommandTable.h"

namespace quillet {

class CTextSearch;

/// Colour indexes of ColorOf.
enum TextViewColor : int {
    COLOR_WHITESPACE = 0,  ///< right of the line ends, rows below the text, margin's right strip
    COLOR_BKGND = 1,
    COLOR_NORMALTEXT = 2,
    COLOR_MARGIN = 3,
    COLOR_SELBKGND = 4,
    COLOR_SELTEXT = 5,
    COLOR_REFERENCE = 7,
    COLOR_MARGIN_FLAGGED = 11,
    COLOR_MARGIN_EMPTY = 12,
};

inline constexpr int MARGIN_WIDTH = 250;
/// The margin's rightmost pixels in which a click restores a changed line.
inline constexpr int MARGIN_REVERT_ZONE = 16;
inline constexpr int AUTOSCROLL_INTERVAL_MS = 100;

class CTextView : public QAbstractScrollArea, public ITextBufferView, public ICommandTarget {
    Q_OBJECT

public:
    /// One entry of the key table: a key with its modifiers and the command it sends.
    using KeyBinding = CommandKey;

    explicit CTextView(QWidget* parent = nullptr);
    ~CTextView() override;

    // Buffer
    /// Detaches from the current buffer, attaches buffer (or FindBuffer's when null), resets.
    void AttachBuffer(CTextBuffer* buffer);
    CTextBuffer* Buffer() const { return m_pBuffer; }
    /// The buffer to attach when none is given; none in the base.
    virtual CTextBuffer* FindBuffer() { return nullptr; }
    /// Caret, anchor and selection to (0, 0); drops fonts, caches and the last search text
    /// (its flags stay).
    virtual void Reset();

    // Forwarding to the buffer; without one: one empty line.
    int LineCount() const;
    int LineLength(int line) const;
    const char* LineText(int line) const;
    uint32_t LineFlags(int line) const;
    /// The name the line had when read, as the margin shows it; empty without one.
    std::string ReferenceTextAt(int line) const;
    std::string GetTextRange(TextPos start, TextPos end, const char* breakText = nullptr) const;
    /// Display length of a line in cells (tabs expanded, wide characters two), cached.
    int DisplayLength(int line) { return m_Layout.LineColumns(line); }

    // ITextBufferView
    void OnBufferChanged(ITextBufferView* source, const PositionAdjuster* adjuster,
                         uint32_t hints, int line) override;

    // Caret and selection
    TextPos GetCaret() const { return m_ptCursorPos; }
    /// pos inside the text, on the character boundary at or before it.
    TextPos SnapToCharacter(TextPos pos) const;
    void SetCaret(TextPos pos);
    TextPos GetAnchor() const { return m_ptAnchor; }
    void SetAnchor(TextPos pos);
    /// Selection as given (not sorted), each end snapped to a character boundary.
    void SetSelection(TextPos start, TextPos end);
    /// Sorted selection.
    void GetSelection(TextPos& start, TextPos& end) const;
    bool HasSelection() const { return m_ptSelStart != m_ptSelEnd; }
    void EnsureVisible(TextPos pos);
    /// While on, EnsureVisible only remembers its position; turning it off makes the last one
    /// visible, so that a batch of edits scrolls and repaints once instead of once per edit.
    void DeferScrolling(bool bDefer);
    /// Repaints the caret where it now stands.
    void UpdateCaret();
    /// Selects length bytes from pos on its line, caret and anchor at the end, made visible.
    void HighlightText(TextPos pos, int length);
    void SetKeepSelectionVisible(bool keep);
    bool KeepSelectionVisible() const { return m_bKeepSelectionVisible; }
    void SetDragDropDisabled(bool disabled) { m_bDragDropDisabled = disabled; }
    bool IsDragDropDisabled() const { return m_bDragDropDisabled; }

    // Caret moves (extend: the selection runs from the anchor to the new caret)
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveWordLeft(bool extend);
    void MoveWordRight(bool extend);
    void MoveUp(bool extend);
    void MoveDown(bool extend);
    void MovePageUp(bool extend);
    void MovePageDown(bool extend);
    void MoveLineEnd(bool extend);
    void MoveLineStart(bool extend);
    void MoveTextStart(bool extend);
    void MoveTextEnd(bool extend);
    void ScrollLineUp();
    void ScrollLineDown();
    void ScrollColumnLeft();
    void ScrollColumnRight();
    void SelectAll();
    /// Moves pos left over word characters (letters, digits, "_").
    int WordStart(int line, int pos) const;
    /// Moves pos right over word characters, never past the line's end.
    int WordEnd(int line, int pos) const;

    // Geometry
    /// The position under point: the first character reaching past its column.
    TextPos ClientToText(QPoint point);
    /// The caret stop nearest point, as a click places the caret.
    TextPos CaretStopAt(QPoint point);
    QPoint TextToClient(TextPos pos);
    void SetFont(const QFont& font);
    QFont TextFont() const { return m_fntText; }
    int MarginWidth() const { return MARGIN_WIDTH; }
    int LineHeight();
    int CharWidth();
    int ScreenLines();
    int ScreenColumns();
    int FirstVisibleLine() const { return m_nTopLine; }
    int FirstVisibleColumn() const { return m_nOffsetChar; }
    int TabSize() const { return m_Layout.TabSize(); }
    int LongestLine() { return m_Layout.LongestLine(); }
    /// Display column (cell) of a position.
    int CalculateActualOffset(int line, int charIndex) const {
        return m_Layout.ColumnOf(line, charIndex);
    }
    /// Bytes, cells and pixels of the lines, as painted.
    const CCellLayout& Layout() const { return m_Layout; }

    // Colours
    virtual QColor ColorOf(int index) const;
    /// Background and text colour of a line; bgToEdge: the background runs to the right edge.
    virtual void LineColors(int line, QColor& background, QColor& text, bool& bgToEdge) const;

    // Status texts
    /// "Ln %d, Col %d" with the caret's line and character number.
    std::string PositionText() const;
    /// "DOS", "UNIX" or "MAC"; empty without a buffer.
    std::string LineBreakText() const;

    // Commands and keys
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CommandState& state) override;
    /// The command of a key (modifiers included), or 0.
    int CommandForKey(QKeyCombination key) const;
    /// Adds or replaces the binding of key.
    void AddKeyBinding(QKeyCombination key, int command);
    /// The display layer's keys, from the command table.
    static const std::vector<KeyBinding>& DefaultKeyTable();

    // Clipboard
    void SetClipboard(IClipboard* clipboard) { m_pClipboard = clipboard; }
    IClipboard* Clipboard() const { return m_pClipboard; }
    virtual bool ClipboardHasText();
    /// Puts text (CR LF between lines) on the clipboard; an empty text does nothing.
    virtual bool PutClipboardText(const std::string& text);
    /// The clipboard's text with every line break as CR LF; false when there is none.
    virtual bool GetClipboardText(std::string& text);
    void Copy();
    /// Puts the selected text on the desktop's selection (X11's PRIMARY), as a selection the
    /// user makes with the mouse or the keys is there.
    void PublishSelection();
    /// The desktop's selection with CR LF between lines; false when there is none.
    bool GetSelectionClipboardText(std::string& text);

    // Bookmarks
    void ToggleBookmark(int n);
    void GoToBookmark(int n);
    void ToggleUnnumberedBookmark();
    void NextBookmark();
    void PrevBookmark();
    void ClearBookmarks();
    bool BookmarksExist() const { return m_bBookmarkExist; }

    /// A line counts as changed unless it is not empty and its trimmed text equals its
    /// reference text; the result is stored as the line's LINE_CHANGED flag.
    bool IsLineChangedForView(int line);

    // The last search; the find and replace commands keep it here.
    bool HasLastSearch() const { return m_bLastSearch; }
    uint32_t LastSearchFlags() const { return m_nLastSearchFlags; }
    const std::string& LastSearchText() const { return m_strLastSearchText; }
    void SetLastSearch(const std::string& text, uint32_t flags);
    /// Sets the text to search for and keeps the flags, but for SEARCH_REGEX: the quick find
    /// box and the fast find hand over names, which are no patterns. Find Next then searches
    /// for it.
    void SetLastSearchText(const std::string& text);

    // Find and replace
    /// Where the find and replace dialogs keep their options; null: nowhere.
    void SetSettings(ISettings* settings) { m_pSettings = settings; }
    ISettings* Settings() const { return m_pSettings; }
    /// Messages ("Cannot find string", the edit view's beep) go here.
    void SetUserPrompt(IUserPrompt* prompt) { m_pPrompt = prompt; }
    IUserPrompt* UserPrompt() const { return m_pPrompt; }
    /// Where work over many lines (Replace All, a command over the whole text) tells how far
    /// it got; empty: nowhere.
    void SetProgressCallback(ProgressCallback fnProgress) { m_fnProgress = std::move(fnProgress); }
    const ProgressCallback& Progress() const { return m_fnProgress; }
    /// FindTextInBlock over the whole text.
    bool FindText(const std::string& text, TextPos start, uint32_t flags, bool wrap,
                  TextPos& found) const;
    /// Searches line by line inside [begin, end) (see CTextSearch); false without a buffer.
    bool FindTextInBlock(const std::string& text, TextPos start, TextPos begin, TextPos end,
                         uint32_t flags, bool wrap, TextPos& found) const;
    /// Bytes the last match found spans; a regular expression's match may be empty.
    int MatchLength() const;
    /// Why the last search or replacement could not run (a bad pattern or replacement); "" when
    /// it ran, found or not.
    std::string SearchError() const;
    /// FindText from start with wrap, as Find Next searches: a regular expression's empty
    /// match right at start is the one found last, so the search goes one character on.
    bool FindNextMatch(const std::string& text, TextPos start, uint32_t flags, TextPos& found,
                       int& length) const;
    /// The text that replaces the match of text at pos (see CTextSearch::ReplacementAt); a
    /// replacement that names a missing group is shown to the user, and false.
    bool ReplacementAt(const std::string& text, uint32_t flags, TextPos pos,
                       const std::string& replacement, std::string& out, int& length);
    /// Find Next: the last search from the caret, wrapping; highlights the match or tells
    /// the user that there is none. Nothing without a last search.
    void FindNext();
    /// Find Next in the other direction; the last flags stay as they were.
    void FindPrevious();
    /// The Find dialog, preset from the last search, the settings or the selection.
    void OnEditFind();
    /// Tells the user that text was not found, or why the last search could not search it
    /// (a bad pattern).
    void ShowNotFound(const std::string& text);

    bool IsDragSelecting() const { return m_bDragSelection; }

protected:
    /// Binds the keys that the command table gives the layer.
    void AddKeyBindings(CommandTarget layer);

    // Painting
    void paintEvent(QPaintEvent* event) override;
    virtual void DrawLine(QPainter& painter, const QRect& rect, int line);
    virtual void DrawMarginRow(QPainter& painter, const QRect& rect, int line);
    /// Draws the cells [from, to) of a line; x is the screen position of column 0, y the
    /// baseline. Every character stays inside its cells.
    void DrawTextRun(QPainter& painter, const QRect& row, int x, int y, std::string_view text,
                     const std::vector<CCellLayout::Cell>& cells, size_t from, size_t to,
                     const QColor& colour);
    /// Marks the look-alikes of m_aRowMarks whose cells lie in [from, to): a thin box around a
    /// no-break space, a thin vertical line after a zero-width character, a dot on a trailing
    /// blank; drawn between the run's text and background colours.
    void DrawLookAlikes(QPainter& painter, const QRect& row, int x,
                        const std::vector<CCellLayout::Cell>& cells, size_t from, size_t to,
                        const QColor& colour, const QColor& background);

    // Events
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    /// A key press that is not in the key table (typing, in the edit view).
    virtual void OnUnboundKey(QKeyEvent* event) { event->ignore(); }

    // Helpers for derived views
    /// Caret, anchor and an empty selection to pos.
    void MoveCaretTo(TextPos pos);
    void InvalidateLines(int first, int last);  ///< last = -1: to the bottom
    void RecalcVertScrollBar(bool positionOnly = false);
    void RecalcHorzScrollBar(bool positionOnly = false);
    void ScrollToLine(int line);
    void ScrollToChar(int column);
    /// Ends a mouse selection in progress: timer stopped, capture released.
    void EndMouseSelection();
    /// Character index nearest display column col on line (for vertical moves).
    int ApproxCharIndex(int line, int col) const { return m_Layout.NearestByte(line, col); }
    /// Character index from a display column (first character reaching past it).
    int CharIndexFromColumn(int line, int col) const { return m_Layout.ByteAtColumn(line, col); }
    static bool IsWordChar(char32_t c);
    /// Word moves step over the blanks a person sees between words, not the control bytes
    /// that trimming also drops.
    static bool IsSpaceOrTab(char32_t c) { return c == ' ' || c == '\t'; }
    char32_t CharAt(int line, int pos) const;
    /// The next and previous caret stops: a character with the zero-width ones joining it.
    int NextCharPos(int line, int pos) const { return m_Layout.NextStop(line, pos); }
    int PrevCharPos(int line, int pos) const { return m_Layout.PrevStop(line, pos); }

    /// While set, a change of line lengths does not recalculate the horizontal scroll bar.
    bool m_bHorzScrollBarLocked = false;

private:
    void ApplyDeferredScroll();
    void FinishMove(bool extend, bool keepIdeal);
    void OnAutoScrollTimer();
    void UpdateMouseSelection(QPoint point);
    /// A press that follows a double click closely, in time and place.
    bool IsTripleClick(const QMouseEvent* event) const;
    bool IsInsideSelection(TextPos pos) const;
    void EnsureFonts();
    void EnsureRowImage(qreal ratio);
    void UpdateCursorShape(QPoint point);
    void RevertLine(int line);
    bool IsCommandHandled(int id) const;

    CTextBuffer* m_pBuffer = nullptr;
    TextPos m_ptCursorPos;
    TextPos m_ptAnchor;
    TextPos m_ptSelStart;
    TextPos m_ptSelEnd;
    TextPos m_ptDrawSelStart;
    TextPos m_ptDrawSelEnd;
    int m_nIdealCharPos = -1;
    int m_nTopLine = 0;
    int m_nOffsetChar = 0;
    int m_nLineHeight = -1;
    int m_nCharWidth = -1;
    int m_nScreenLines = -1;
    int m_nScreenChars = -1;
    CCellLayout m_Layout;  ///< bytes, cells, pixels and the line widths
    std::vector<CCellLayout::Cell> m_aRowCells;  ///< the row being painted
    std::vector<CCellLayout::Mark> m_aRowMarks;  ///< its look-alikes
    bool m_bFocused = false;
    bool m_bKeepSelectionVisible = false;
    bool m_bDragSelection = false;
    bool m_bWordSelection = false;
    bool m_bLineSelection = false;
    bool m_bPreparingToDrag = false;
    bool m_bDragDropDisabled = false;
    bool m_bBookmarkExist = false;
    bool m_bFirstShow = true;
    bool m_bSyncingScrollBars = false;
    bool m_bScrollDeferred = false;
    bool m_bDeferredScrollPending = false;  ///< EnsureVisible was asked while deferred
    TextPos m_ptDeferredVisible;
    int m_nPaintedCaretLine = -1;  ///< the line whose row shows the caret, to repaint on moves
    QFont m_fntText;
    QFont m_aFonts[4];  ///< normal, bold, italic, bold italic
    bool m_bFontsMade = false;
    bool m_bUniformAdvance = true;
    QImage m_imgRow;
    QTimer m_tmAutoScroll;
    QPoint m_ptLastMouse;
    QElapsedTimer m_tmSinceDoubleClick;  ///< a press soon after it, on its place, is a triple click
    QPoint m_ptDoubleClick;
    QCursor m_curMargin;
    bool m_bLastSearch = false;
    uint32_t m_nLastSearchFlags = 0;
    std::string m_strLastSearchText;
    mutable std::unique_ptr<CTextSearch> m_pSearch;  ///< keeps the compiled pattern
    /// The search over the attached buffer (there must be one), made when first needed.
    CTextSearch& Search() const;
    std::vector<KeyBinding> m_aKeyTable;
    std::unique_ptr<IClipboard> m_pOwnClipboard;
    IClipboard* m_pClipboard = nullptr;
    ISettings* m_pSettings = nullptr;
    std::unique_ptr<IUserPrompt> m_pOwnPrompt;
    IUserPrompt* m_pPrompt = nullptr;
    ProgressCallback m_fnProgress;
};

}  // namespace quillet
