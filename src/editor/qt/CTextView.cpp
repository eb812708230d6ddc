// The name editor's display view: caret, selection, moves, scrolling, bookmarks, mouse, focus.
#include "editor/qt/CTextView.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "editor/CTextSearch.h"
#include "editor/NameLine.h"
#include "editor/qt/CTextViewAccessible.h"
#include "editor/qt/Utf8Line.h"
#include "platform/qt/CQtClipboard.h"
#include "platform/qt/CQtUserPrompt.h"

namespace quillet {

namespace {

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

/// The margin's cursor: an arrow pointing up and to the right, the mirror of the usual one, so
/// that the user sees that a click there acts on whole lines.
QCursor MakeMarginCursor() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath arrow;
    arrow.moveTo(20, 1);
    arrow.lineTo(20, 18);
    arrow.lineTo(16, 14);
    arrow.lineTo(12, 21);
    arrow.lineTo(9, 19);
    arrow.lineTo(13, 12.5);
    arrow.lineTo(7.5, 12.5);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    p.end();
    return QCursor(pixmap, 20, 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and the buffer

CTextView::CTextView(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_fntText(QFontDatabase::systemFont(QFontDatabase::FixedFont)),
      m_curMargin(MakeMarginCursor()),
      m_aKeyTable(DefaultKeyTable()),
      m_pOwnClipboard(std::make_unique<CQtClipboard>()),
      m_pOwnPrompt(std::make_unique<CQtUserPrompt>(this)) {
    m_pClipboard = m_pOwnClipboard.get();
    m_pPrompt = m_pOwnPrompt.get();
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    static const bool accessibleFactoryInstalled =
        (QAccessible::installFactory(&CTextViewAccessible::Factory), true);
    (void)accessibleFactoryInstalled;
    // Every pixel is painted by the rows, so the background is never erased first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent, true);
    viewport()->setAutoFillBackground(false);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // Drag and drop is not offered by this system: every drop is refused.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tmAutoScroll.setInterval(AUTOSCROLL_INTERVAL_MS);
    connect(&m_tmAutoScroll, &QTimer::timeout, this, [this] { OnAutoScrollTimer(); });
    // A page step moves by one page less one line, so the last line stays in sight.
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QAbstractSlider::actionTriggered, this, [bar](int action) {
            const int page = std::max(1, bar->pageStep() - 1);
            if (action == QAbstractSlider::SliderPageStepAdd)
                bar->setSliderPosition(std::min(bar->maximum(), bar->value() + page));
            else if (action == QAbstractSlider::SliderPageStepSub)
                bar->setSliderPosition(std::max(bar->minimum(), bar->value() - page));
        });
    }
}

CTextView::~CTextView() {
    if (m_pBuffer != nullptr) m_pBuffer->RemoveView(this);
}

void CTextView::AttachBuffer(CTextBuffer* buffer) {
    if (m_pBuffer != nullptr) m_pBuffer->RemoveView(this);
    if (buffer == nullptr) buffer = FindBuffer();
    m_pBuffer = buffer;
    m_pSearch.reset();  // it searched the buffer before
    m_Layout.SetBuffer(m_pBuffer);
    if (m_pBuffer != nullptr) m_pBuffer->AddView(this);
    Reset();
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
}

void CTextView::Reset() {
    EndMouseSelection();
    m_ptCursorPos = m_ptAnchor = m_ptSelStart = m_ptSelEnd = TextPos();
    m_ptDrawSelStart = m_ptDrawSelEnd = TextPos();
    m_nIdealCharPos = -1;
    m_nTopLine = 0;
    m_nOffsetChar = 0;
    m_bKeepSelectionVisible = false;
    m_bPreparingToDrag = false;
    // The options stay: a text set after the reset is searched for with them.
    m_bLastSearch = false;
    m_strLastSearchText.clear();
    m_bFontsMade = false;
    m_nLineHeight = m_nCharWidth = -1;
    m_nScreenLines = m_nScreenChars = -1;
    m_Layout.Forget();
    m_imgRow = QImage();
    m_nPaintedCaretLine = -1;
    viewport()->update();
}

int CTextView::LineCount() const { return m_pBuffer ? m_pBuffer->LineCount() : 1; }

int CTextView::LineLength(int line) const {
    return m_pBuffer && line >= 0 && line < m_pBuffer->LineCount() ? m_pBuffer->LineLength(line)
                                                                   : 0;
}

const char* CTextView::LineText(int line) const {
    static const char empty[1] = {0};
    if (m_pBuffer == nullptr || line < 0 || line >= m_pBuffer->LineCount()) return empty;
    const char* text = m_pBuffer->LineText(line);
    return text != nullptr ? text : empty;
}

std::string CTextView::ReferenceTextAt(int line) const {
    if (m_pBuffer == nullptr || line < 0 || size_t(line) >= m_pBuffer->ReferenceLines.size())
        return {};
    return m_pBuffer->ReferenceLines[size_t(line)];
}

uint32_t CTextView::LineFlags(int line) const {
    return m_pBuffer && line >= 0 && line < m_pBuffer->LineCount() ? m_pBuffer->LineFlags(line)
                                                                   : 0;
}

std::string CTextView::GetTextRange(TextPos start, TextPos end, const char* breakText) const {
    std::string out;
    if (m_pBuffer != nullptr) m_pBuffer->GetTextRange(start.y, start.x, end.y, end.x, out, breakText);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Measurements and caches

void CTextView::EnsureFonts() {
    if (m_bFontsMade) return;
    m_aFonts[0] = m_fntText;
    m_aFonts[1] = m_fntText;
    m_aFonts[1].setWeight(QFont::Bold);
    m_aFonts[2] = m_fntText;
    m_aFonts[2].setItalic(true);
    m_aFonts[3] = m_aFonts[1];
    m_aFonts[3].setItalic(true);
    const QFontMetricsF metrics(m_aFonts[0], viewport());
    m_bUniformAdvance = metrics.horizontalAdvance(QLatin1Char('X')) ==
                        double(QFontMetrics(m_aFonts[0], viewport()).horizontalAdvance('X'));
    m_bFontsMade = true;
}

int CTextView::LineHeight() {
    if (m_nLineHeight < 0) {
        EnsureFonts();
        const QFontMetrics metrics(m_aFonts[0], viewport());
        m_nLineHeight = std::max(1, metrics.height());
        m_nCharWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('X')));
        m_Layout.SetCellWidth(m_nCharWidth);
    }
    return m_nLineHeight;
}

int CTextView::CharWidth() {
    if (m_nCharWidth < 0) LineHeight();
    return m_nCharWidth;
}

int CTextView::ScreenLines() {
    if (m_nScreenLines < 0) m_nScreenLines = std::max(1, viewport()->height() / LineHeight());
    return m_nScreenLines;
}

int CTextView::ScreenColumns() {
    if (m_nScreenChars < 0)
        m_nScreenChars = std::max(1, (viewport()->width() - MarginWidth()) / CharWidth());
    return m_nScreenChars;
}

// ---------------------------------------------------------------------------------------------
// Characters

char32_t CTextView::CharAt(int line, int pos) const {
    const int len = LineLength(line);
    if (pos < 0 || pos >= len) return 0;
    int n;
    return utf8::Decode(LineText(line), len, pos, n);
}

bool CTextView::IsWordChar(char32_t c) {
    if (c < 0x80) return std::isalnum(int(c)) != 0 || c == '_';
    if (c == utf8::REPLACEMENT_CHAR) return false;
    // A vowel sign or an accent is part of its letter (Hindi and Tamil write most of theirs
    // as spacing marks), so a double click takes the whole word, not a piece of it.
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

int CTextView::WordStart(int line, int pos) const {
    pos = std::clamp(pos, 0, LineLength(line));
    while (pos > 0) {
        const int prev = PrevCharPos(line, pos);
        if (!IsWordChar(CharAt(line, prev))) break;
        pos = prev;
    }
    return pos;
}

int CTextView::WordEnd(int line, int pos) const {
    const int len = LineLength(line);
    pos = std::clamp(pos, 0, len);
    while (pos < len && IsWordChar(CharAt(line, pos))) pos = NextCharPos(line, pos);
    return pos;
}

// ---------------------------------------------------------------------------------------------
// Coordinates

TextPos CTextView::ClientToText(QPoint point) {
    const int count = LineCount();
    TextPos pos;
    pos.y = std::clamp(FloorDiv(point.y(), LineHeight()) + m_nTopLine, 0, count - 1);
    const int column = std::max(0, FloorDiv(point.x() - MarginWidth(), CharWidth()) + m_nOffsetChar);
    pos.x = CharIndexFromColumn(pos.y, column);
    return pos;
}

TextPos CTextView::CaretStopAt(QPoint point) {
    TextPos pos;
    pos.y = std::clamp(FloorDiv(point.y(), LineHeight()) + m_nTopLine, 0, LineCount() - 1);
    CharWidth();  // the layout's cell width is measured with the font
    pos.x = m_Layout.ByteAtPixel(pos.y, point.x() - MarginWidth(), m_nOffsetChar);
    return pos;
}

QPoint CTextView::TextToClient(TextPos pos) {
    CharWidth();
    return QPoint(MarginWidth() + m_Layout.PixelOf(pos.y, pos.x, m_nOffsetChar),
                  LineHeight() * (pos.y - m_nTopLine));
}

void CTextView::SetFont(const QFont& font) {
    m_fntText = font;
    m_bFontsMade = false;
    m_imgRow = QImage();
    m_nLineHeight = m_nCharWidth = -1;
    m_nScreenLines = m_nScreenChars = -1;
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
    UpdateCaret();
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void CTextView::RecalcVertScrollBar(bool positionOnly) {
    QScrollBar* bar = verticalScrollBar();
    m_bSyncingScrollBars = true;
    if (!positionOnly) {
        const int screen = ScreenLines();
        const int count = LineCount();
        if (screen >= count && m_nTopLine > 0) {
            m_nTopLine = 0;
            viewport()->update();
        }
        bar->setRange(0, std::max(0, count - screen));
        bar->setPageStep(screen);
        bar->setSingleStep(1);
    }
    if (m_nTopLine > bar->maximum()) {
        m_nTopLine = bar->maximum();
        viewport()->update();
    }
    bar->setValue(m_nTopLine);
    m_bSyncingScrollBars = false;
}

void CTextView::RecalcHorzScrollBar(bool positionOnly) {
    QScrollBar* bar = horizontalScrollBar();
    m_bSyncingScrollBars = true;
    if (!positionOnly) {
        const int screen = ScreenColumns();
        const int longest = LongestLine();
        if (screen >= longest && m_nOffsetChar > 0) {
            m_nOffsetChar = 0;
            viewport()->update();
        }
        bar->setRange(0, std::max(0, longest - screen));
        bar->setPageStep(screen);
        bar->setSingleStep(1);
    }
    if (m_nOffsetChar > bar->maximum()) {
        m_nOffsetChar = bar->maximum();
        viewport()->update();
    }
    bar->setValue(m_nOffsetChar);
    m_bSyncingScrollBars = false;
}

void CTextView::ScrollToLine(int line) {
    line = std::clamp(line, 0, std::max(0, verticalScrollBar()->maximum()));
    if (line == m_nTopLine) return;
    const int delta = m_nTopLine - line;
    m_nTopLine = line;
    if (std::abs(delta) < ScreenLines())
        viewport()->scroll(0, delta * LineHeight());
    else
        viewport()->update();
    RecalcVertScrollBar(true);
}

void CTextView::ScrollToChar(int column) {
    column = std::clamp(column, 0, std::max(0, horizontalScrollBar()->maximum()));
    if (column == m_nOffsetChar) return;
    const int delta = m_nOffsetChar - column;
    m_nOffsetChar = column;
    // Only the text area moves; the margin stays.
    const QRect textArea(MarginWidth(), 0, viewport()->width() - MarginWidth(), viewport()->height());
    if (std::abs(delta) < ScreenColumns())
        viewport()->scroll(delta * CharWidth(), 0, textArea);
    else
        viewport()->update(textArea);
    RecalcHorzScrollBar(true);
}

void CTextView::scrollContentsBy(int, int) {
    if (m_bSyncingScrollBars) return;
    m_nTopLine = verticalScrollBar()->value();
    m_nOffsetChar = horizontalScrollBar()->value();
    viewport()->update();
}

void CTextView::DeferScrolling(bool bDefer) {
    m_bScrollDeferred = bDefer;
    if (!bDefer) ApplyDeferredScroll();
}

void CTextView::ApplyDeferredScroll() {
    if (!m_bDeferredScrollPending) return;
    m_bDeferredScrollPending = false;
    const bool bDeferred = m_bScrollDeferred;
    m_bScrollDeferred = false;
    EnsureVisible(m_ptDeferredVisible);
    m_bScrollDeferred = bDeferred;
}

void CTextView::EnsureVisible(TextPos pos) {
    if (m_bScrollDeferred) {
        m_ptDeferredVisible = pos;
        m_bDeferredScrollPending = true;
        return;
    }
    const int screenLines = ScreenLines();
    int top = m_nTopLine;
    if (pos.y >= top + screenLines)
        top = pos.y - screenLines + 1;
    else if (pos.y < top)
        top = pos.y;
    top = std::clamp(top, 0, std::max(0, LineCount() - 1));
    if (top != m_nTopLine) ScrollToLine(top);

    const int column = CalculateActualOffset(pos.y, pos.x);
    const int screenColumns = ScreenColumns();
    int offset = m_nOffsetChar;
    if (column > offset + screenColumns)
        offset = column - screenColumns;
    else if (column < offset)
        offset = column;
    offset = std::clamp(offset, 0, std::max(0, LongestLine() - 1));
    if (offset != m_nOffsetChar) ScrollToChar(offset);
}

void CTextView::ScrollLineUp() { ScrollToLine(m_nTopLine - 1); }
void CTextView::ScrollLineDown() { ScrollToLine(m_nTopLine + 1); }
void CTextView::ScrollColumnLeft() { ScrollToChar(m_nOffsetChar - 1); }
void CTextView::ScrollColumnRight() { ScrollToChar(m_nOffsetChar + 1); }

void CTextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    m_nScreenLines = m_nScreenChars = -1;
    m_imgRow = QImage();
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
}

// ---------------------------------------------------------------------------------------------
// Caret and selection

void CTextView::InvalidateLines(int first, int last) {
    if (last >= 0 && last < first) std::swap(first, last);
    const int lineHeight = LineHeight();
    const int top = std::max(0, (first - m_nTopLine) * lineHeight);
    if (top >= viewport()->height()) return;
    const int bottom = last < 0 ? viewport()->height() : (last - m_nTopLine + 1) * lineHeight;
    if (bottom <= 0) return;
    viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

void CTextView::UpdateCaret() {
    if (m_nPaintedCaretLine >= 0 && m_nPaintedCaretLine != m_ptCursorPos.y)
        InvalidateLines(m_nPaintedCaretLine, m_nPaintedCaretLine);
    InvalidateLines(m_ptCursorPos.y, m_ptCursorPos.y);
    m_nPaintedCaretLine = m_ptCursorPos.y;
    if (QAccessible::isActive()) {  // a screen reader says the line the caret is on
        QAccessibleValueChangeEvent event(this, QString::fromUtf8(LineText(m_ptCursorPos.y),
                                                                  LineLength(m_ptCursorPos.y)));
        QAccessible::updateAccessibility(&event);
    }
}

TextPos CTextView::SnapToCharacter(TextPos pos) const {
    pos.y = std::clamp(pos.y, 0, LineCount() - 1);
    pos.x = m_Layout.Snap(pos.y, pos.x);
    return pos;
}

void CTextView::SetCaret(TextPos pos) {
    // Kept inside the text and on a character boundary, whoever sets it.
    m_ptCursorPos = SnapToCharacter(pos);
    m_nIdealCharPos = -1;
    // A caret put back at the start of a line shows the names from their first character.
    if (m_ptCursorPos.x == 0) ScrollToChar(0);
    UpdateCaret();
}

void CTextView::SetAnchor(TextPos pos) { m_ptAnchor = SnapToCharacter(pos); }

void CTextView::SetSelection(TextPos start, TextPos end) {
    // A selection set by byte positions (a command restoring it after an edit, say) never ends
    // inside a character, or typing over it would leave half of one in the name.
    start = SnapToCharacter(start);
    end = SnapToCharacter(end);
    const TextPos oldStart = m_ptDrawSelStart;
    const TextPos oldEnd = m_ptDrawSelEnd;
    m_ptSelStart = start;
    m_ptSelEnd = end;
    m_ptDrawSelStart = std::min(start, end);
    m_ptDrawSelEnd = std::max(start, end);
    if (oldStart == m_ptDrawSelStart && oldEnd == m_ptDrawSelEnd) return;
    if (oldStart != oldEnd) InvalidateLines(oldStart.y, oldEnd.y);
    if (m_ptDrawSelStart != m_ptDrawSelEnd) InvalidateLines(m_ptDrawSelStart.y, m_ptDrawSelEnd.y);
}

void CTextView::GetSelection(TextPos& start, TextPos& end) const {
    start = std::min(m_ptSelStart, m_ptSelEnd);
    end = std::max(m_ptSelStart, m_ptSelEnd);
}

bool CTextView::IsInsideSelection(TextPos pos) const {
    TextPos start, end;
    GetSelection(start, end);
    return start != end && start <= pos && pos < end;
}

void CTextView::MoveCaretTo(TextPos pos) {
    m_ptCursorPos = m_ptAnchor = pos;
    m_nIdealCharPos = -1;
    SetSelection(pos, pos);
    EnsureVisible(pos);
    UpdateCaret();
}

void CTextView::HighlightText(TextPos pos, int length) {
    TextPos end(pos.x + length, pos.y);
    // A match that ends before a character joining its last letter (an accent, U+200B) is
    // shown with that character, as a selection cannot end between the two.
    if (length > 0 && m_Layout.Snap(end.y, end.x) != end.x) end.x = m_Layout.NextStop(end.y, end.x);
    m_ptCursorPos = end;
    m_ptAnchor = m_ptCursorPos;
    m_nIdealCharPos = -1;
    SetSelection(pos, m_ptCursorPos);
    EnsureVisible(m_ptCursorPos);
    UpdateCaret();
}

void CTextView::SetKeepSelectionVisible(bool keep) {
    if (keep == m_bKeepSelectionVisible) return;
    m_bKeepSelectionVisible = keep;
    if (HasSelection()) InvalidateLines(m_ptDrawSelStart.y, m_ptDrawSelEnd.y);
}

void CTextView::SetLastSearch(const std::string& text, uint32_t flags) {
    m_bLastSearch = true;
    m_strLastSearchText = text;
    m_nLastSearchFlags = flags;
}

void CTextView::SetLastSearchText(const std::string& text) {
    m_bLastSearch = true;
    m_strLastSearchText = text;
    m_nLastSearchFlags &= ~SEARCH_REGEX;
}

// ---------------------------------------------------------------------------------------------
// Caret moves

void CTextView::FinishMove(bool extend, bool keepIdeal) {
    if (!keepIdeal) m_nIdealCharPos = CalculateActualOffset(m_ptCursorPos.y, m_ptCursorPos.x);
    EnsureVisible(m_ptCursorPos);
    UpdateCaret();
    if (!extend) m_ptAnchor = m_ptCursorPos;
    SetSelection(m_ptAnchor, m_ptCursorPos);
}

void CTextView::MoveLeft(bool extend) {
    TextPos& pos = m_ptCursorPos;
    if (HasSelection() && !extend) {
        TextPos end;
        GetSelection(pos, end);
    } else if (pos.x > 0) {
        pos.x = PrevCharPos(pos.y, pos.x);
    } else if (pos.y > 0) {
        --pos.y;
        pos.x = LineLength(pos.y);
    }
    FinishMove(extend, false);
}

void CTextView::MoveRight(bool extend) {
    TextPos& pos = m_ptCursorPos;
    if (HasSelection() && !extend) {
        TextPos start;
        GetSelection(start, pos);
    } else if (pos.x < LineLength(pos.y)) {
        pos.x = NextCharPos(pos.y, pos.x);
    } else if (pos.y < LineCount() - 1) {
        ++pos.y;
        pos.x = 0;
    }
    FinishMove(extend, false);
}

void CTextView::MoveWordLeft(bool extend) {
    if (HasSelection() && !extend) {
        MoveLeft(extend);
        return;
    }
    TextPos pos = m_ptCursorPos;
    if (pos.x == 0) {
        if (pos.y == 0) return;
        --pos.y;
        pos.x = LineLength(pos.y);
    }
    auto before = [&](int x) { return CharAt(pos.y, PrevCharPos(pos.y, x)); };
    while (pos.x > 0 && IsSpaceOrTab(before(pos.x))) pos.x = PrevCharPos(pos.y, pos.x);
    if (pos.x > 0) {
        if (IsWordChar(before(pos.x))) {
            while (pos.x > 0 && IsWordChar(before(pos.x))) pos.x = PrevCharPos(pos.y, pos.x);
        } else {
            while (pos.x > 0 && !IsWordChar(before(pos.x)) && !IsSpaceOrTab(before(pos.x)))
                pos.x = PrevCharPos(pos.y, pos.x);
        }
    }
    m_ptCursorPos = pos;
    FinishMove(extend, false);
}

void CTextView::MoveWordRight(bool extend) {
    if (HasSelection() && !extend) {
        MoveRight(extend);
        return;
    }
    TextPos pos = m_ptCursorPos;
    if (pos.x == LineLength(pos.y)) {
        if (pos.y == LineCount() - 1) return;
        ++pos.y;
        pos.x = 0;
    }
    const int len = LineLength(pos.y);
    if (len == 0) {
        MoveRight(extend);
        return;
    }
    if (IsWordChar(CharAt(pos.y, pos.x))) {
        while (pos.x < len && IsWordChar(CharAt(pos.y, pos.x))) pos.x = NextCharPos(pos.y, pos.x);
    } else {
        while (pos.x < len && !IsWordChar(CharAt(pos.y, pos.x)) && !IsSpaceOrTab(CharAt(pos.y, pos.x)))
            pos.x = NextCharPos(pos.y, pos.x);
    }
    while (pos.x < len && IsSpaceOrTab(CharAt(pos.y, pos.x))) pos.x = NextCharPos(pos.y, pos.x);
    m_ptCursorPos = pos;
    FinishMove(extend, false);
}

void CTextView::MoveUp(bool extend) {
    TextPos& pos = m_ptCursorPos;
    if (HasSelection() && !extend) {
        TextPos end;
        GetSelection(pos, end);
    }
    if (m_nIdealCharPos < 0) m_nIdealCharPos = CalculateActualOffset(pos.y, pos.x);
    if (pos.y > 0) {
        --pos.y;
        pos.x = std::min(ApproxCharIndex(pos.y, m_nIdealCharPos), LineLength(pos.y));
    }
    FinishMove(extend, true);
}

void CTextView::MoveDown(bool extend) {
    TextPos& pos = m_ptCursorPos;
    if (HasSelection() && !extend) {
        TextPos start;
        GetSelection(start, pos);
    }
    if (m_nIdealCharPos < 0) m_nIdealCharPos = CalculateActualOffset(pos.y, pos.x);
    if (pos.y < LineCount() - 1) {
        ++pos.y;
        pos.x = std::min(ApproxCharIndex(pos.y, m_nIdealCharPos), LineLength(pos.y));
    }
    FinishMove(extend, true);
}

void CTextView::MovePageUp(bool extend) {
    const int step = std::max(1, ScreenLines() - 1);
    ScrollToLine(m_nTopLine - step);
    TextPos& pos = m_ptCursorPos;
    pos.y = std::max(0, pos.y - step);
    pos.x = m_Layout.Snap(pos.y, pos.x);
    FinishMove(extend, false);
}

void CTextView::MovePageDown(bool extend) {
    const int step = std::max(1, ScreenLines() - 1);
    ScrollToLine(m_nTopLine + step);
    TextPos& pos = m_ptCursorPos;
    pos.y = std::min(LineCount() - 1, pos.y + step);
    pos.x = m_Layout.Snap(pos.y, pos.x);
    FinishMove(extend, false);
}

void CTextView::MoveLineEnd(bool extend) {
    m_ptCursorPos.x = LineLength(m_ptCursorPos.y);
    FinishMove(extend, false);
}

void CTextView::MoveLineStart(bool extend) {
    TextPos& pos = m_ptCursorPos;
    const char* text = LineText(pos.y);
    const int len = LineLength(pos.y);
    int first = 0;
    while (first < len && (text[first] == ' ' || text[first] == '\t')) ++first;
    pos.x = (first == len || pos.x == first) ? 0 : first;
    FinishMove(extend, false);
}

void CTextView::MoveTextStart(bool extend) {
    m_ptCursorPos = TextPos(0, 0);
    FinishMove(extend, false);
}

void CTextView::MoveTextEnd(bool extend) {
    const int last = LineCount() - 1;
    m_ptCursorPos = TextPos(LineLength(last), last);
    FinishMove(extend, false);
}

void CTextView::SelectAll() {
    const int last = LineCount() - 1;
    m_ptCursorPos = TextPos(LineLength(last), last);
    m_nIdealCharPos = CalculateActualOffset(last, m_ptCursorPos.x);  // a caret move like the rest
    SetSelection(TextPos(0, 0), m_ptCursorPos);
    EnsureVisible(m_ptCursorPos);
    UpdateCaret();
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

void CTextView::ToggleBookmark(int n) {
    if (m_pBuffer == nullptr || n < 0 || n > 9) return;
    const uint32_t bit = LINE_BOOKMARK_N(n);
    const int line = m_ptCursorPos.y;
    m_pBuffer->SetLineFlag(line, bit, (LineFlags(line) & bit) == 0, true);
}

void CTextView::GoToBookmark(int n) {
    if (m_pBuffer == nullptr || n < 0 || n > 9) return;
    const int line = m_pBuffer->FindFlaggedLine(LINE_BOOKMARK_N(n));
    if (line >= 0) MoveCaretTo(TextPos(0, line));
}

void CTextView::ToggleUnnumberedBookmark() {
    if (m_pBuffer == nullptr) return;
    const int line = m_ptCursorPos.y;
    m_pBuffer->SetLineFlag(line, LINE_BOOKMARK, (LineFlags(line) & LINE_BOOKMARK) == 0, false);
    m_bBookmarkExist = m_pBuffer->FindFlaggedLine(LINE_BOOKMARK) >= 0;
}

void CTextView::NextBookmark() {
    if (m_pBuffer == nullptr) return;
    const int line = m_pBuffer->NextBookmarkLine(m_ptCursorPos.y);
    if (line >= 0) MoveCaretTo(TextPos(0, line));
}

void CTextView::PrevBookmark() {
    if (m_pBuffer == nullptr) return;
    const int line = m_pBuffer->PrevBookmarkLine(m_ptCursorPos.y);
    if (line >= 0) MoveCaretTo(TextPos(0, line));
}

void CTextView::ClearBookmarks() {
    if (m_pBuffer == nullptr) return;
    for (int line = 0; line < m_pBuffer->LineCount(); ++line)
        if (m_pBuffer->LineFlags(line) & LINE_BOOKMARK)
            m_pBuffer->SetLineFlag(line, LINE_BOOKMARK, false, false);
    m_bBookmarkExist = false;
}

// ---------------------------------------------------------------------------------------------
// Change check and the margin's revert zone

bool CTextView::IsLineChangedForView(int line) {
    if (m_pBuffer == nullptr || line < 0 || line >= m_pBuffer->LineCount()) return false;
    const std::string_view text(LineText(line), size_t(LineLength(line)));
    const std::string reference = m_pBuffer->ReferenceLine(line);
    // The mark is the buffer's rule, so it always tells what Apply will rename; an emptied
    // line is not renamed but still differs from its name, so the revert zone restores it.
    m_pBuffer->SetLineFlag(line, LINE_CHANGED, IsLineMarkedChanged(text, reference), false);
    return !LineEqualsName(text, reference);
}

void CTextView::RevertLine(int line) {
    EndMouseSelection();
    const std::string reference = m_pBuffer->ReferenceLine(line);
    const int len = LineLength(line);
    if (len > 0 && !m_pBuffer->DeleteText(this, line, 0, line, len, ACTION_DELSEL)) return;
    int endLine = line, endChar = 0;
    // An empty reference has nothing to insert; the deletion has set the line's mark.
    if (!reference.empty())
        m_pBuffer->InsertText(this, line, 0, reference.c_str(), endLine, endChar, ACTION_PASTE);
    MoveCaretTo(TextPos(endChar, endLine));
}

// ---------------------------------------------------------------------------------------------
// Buffer notifications

void CTextView::OnBufferChanged(ITextBufferView*, const PositionAdjuster* adjuster,
                                uint32_t hints, int line) {
    if (hints & HINT_RESET) {
        Reset();
        RecalcVertScrollBar();
        RecalcHorzScrollBar();
        return;
    }
    const int count = LineCount();
    if (hints & HINT_FLAGS_ONLY) {
        // The text stays as it was: only the row's colours and the margin change.
        InvalidateLines(std::max(0, line), std::max(0, line));
        return;
    }
    if (hints & HINT_SINGLE_LINE)
        m_Layout.LineChanged(line);
    else
        m_Layout.LinesChanged(line);  // entries before the line stay
    InvalidateLines(std::max(0, line), -1);

    if (adjuster != nullptr) {
        adjuster->AdjustPoint(m_ptCursorPos);
        adjuster->AdjustPoint(m_ptSelStart);
        adjuster->AdjustPoint(m_ptSelEnd);
        adjuster->AdjustPoint(m_ptAnchor);
        m_ptDrawSelStart = std::min(m_ptSelStart, m_ptSelEnd);
        m_ptDrawSelEnd = std::max(m_ptSelStart, m_ptSelEnd);
        TextPos top(0, m_nTopLine);
        adjuster->AdjustPoint(top);
        if (top.y != m_nTopLine) {
            m_nTopLine = std::clamp(top.y, 0, std::max(0, count - 1));
            viewport()->update();
        }
        UpdateCaret();
    }
    if (hints & HINT_LINE_COUNT) RecalcVertScrollBar();
    if ((hints & HINT_LINE_LENGTH) && !m_bHorzScrollBarLocked) RecalcHorzScrollBar();
}

// ---------------------------------------------------------------------------------------------
// Mouse and focus

void CTextView::EndMouseSelection() {
    m_bDragSelection = false;
    m_bWordSelection = false;
    m_bLineSelection = false;
    m_tmAutoScroll.stop();
}

void CTextView::UpdateCursorShape(QPoint point) {
    if (point.x() < MarginWidth())
        viewport()->setCursor(m_curMargin);
    else if (!m_bDragDropDisabled && IsInsideSelection(ClientToText(point)))
        viewport()->setCursor(Qt::ArrowCursor);
    else
        viewport()->setCursor(Qt::IBeamCursor);
}

void CTextView::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    m_ptLastMouse = point;
    if (event->button() == Qt::RightButton) {
        const TextPos pos = CaretStopAt(point);
        if (!IsInsideSelection(pos)) MoveCaretTo(pos);
        return;  // a context menu, where the owner gives one, comes as its own event
    }
    if (event->button() != Qt::LeftButton) return;
    event->accept();
    if (point.x() >= MarginWidth() && IsTripleClick(event)) {
        // The whole name, as a triple click takes a line in the desktop's other text fields.
        m_tmSinceDoubleClick.invalidate();
        EndMouseSelection();
        const int line = CaretStopAt(point).y;
        m_ptAnchor = TextPos(0, line);
        m_ptCursorPos = TextPos(LineLength(line), line);
        m_nIdealCharPos = -1;
        SetSelection(m_ptAnchor, m_ptCursorPos);
        EnsureVisible(m_ptCursorPos);
        UpdateCaret();
        PublishSelection();
        return;
    }
    if (point.x() >= MarginWidth()) {
        const TextPos pos = CaretStopAt(point);
        if (!m_bDragDropDisabled && IsInsideSelection(pos)) {
            m_bPreparingToDrag = true;
            return;
        }
        m_ptCursorPos = pos;
        if (!shift) m_ptAnchor = pos;
        m_nIdealCharPos = -1;
        if (ctrl) {
            const TextPos first = std::min(m_ptAnchor, m_ptCursorPos);
            const TextPos last = std::max(m_ptAnchor, m_ptCursorPos);
            const TextPos start(WordStart(first.y, first.x), first.y);
            const TextPos end(WordEnd(last.y, last.x), last.y);
            if (m_ptCursorPos < m_ptAnchor) {
                m_ptCursorPos = start;
                SetSelection(end, start);
            } else {
                m_ptCursorPos = end;
                SetSelection(start, end);
            }
            m_bWordSelection = true;
        } else {
            SetSelection(m_ptAnchor, m_ptCursorPos);
        }
        EnsureVisible(m_ptCursorPos);
        UpdateCaret();
    } else {
        if (ctrl) {
            SelectAll();
            PublishSelection();
            return;
        }
        const TextPos pos(0, ClientToText(point).y);
        m_ptCursorPos = pos;
        if (!shift) m_ptAnchor = pos;
        m_nIdealCharPos = -1;
        SetSelection(TextPos(LineLength(m_ptAnchor.y), m_ptAnchor.y), pos);
        EnsureVisible(pos);
        UpdateCaret();
        // Only a line's own row has the restore arrows; the rows below the text have none.
        const bool onLine = FloorDiv(point.y(), LineHeight()) + m_nTopLine < LineCount();
        if (m_pBuffer != nullptr && onLine && point.x() >= MarginWidth() - MARGIN_REVERT_ZONE &&
            IsLineChangedForView(pos.y)) {
            RevertLine(pos.y);
            return;
        }
        m_bLineSelection = true;
    }
    m_bDragSelection = true;
    m_tmAutoScroll.start();
}

bool CTextView::IsTripleClick(const QMouseEvent* event) const {
    if (!m_tmSinceDoubleClick.isValid() ||
        m_tmSinceDoubleClick.elapsed() > QApplication::doubleClickInterval() ||
        (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)))
        return false;
    return (event->position().toPoint() - m_ptDoubleClick).manhattanLength() <=
           QApplication::startDragDistance();
}

void CTextView::UpdateMouseSelection(QPoint point) {
    const TextPos pos = CaretStopAt(point);
    if (m_bLineSelection) {
        if (point.x() < MarginWidth()) {
            const int first = std::min(m_ptAnchor.y, pos.y);
            const int last = std::max(m_ptAnchor.y, pos.y);
            const TextPos start(0, first);
            const TextPos end = last + 1 < LineCount() ? TextPos(0, last + 1)
                                                       : TextPos(LineLength(last), last);
            m_ptCursorPos = TextPos(0, pos.y);
            SetSelection(pos.y < m_ptAnchor.y ? end : start, pos.y < m_ptAnchor.y ? start : end);
            EnsureVisible(m_ptCursorPos);
            UpdateCaret();
            return;
        }
        viewport()->setCursor(Qt::ArrowCursor);
        m_bLineSelection = false;
        m_bWordSelection = false;
    }
    m_ptCursorPos = pos;
    if (m_bWordSelection) {
        const TextPos first = std::min(m_ptAnchor, pos);
        const TextPos last = std::max(m_ptAnchor, pos);
        const TextPos start(WordStart(first.y, first.x), first.y);
        const TextPos end(WordEnd(last.y, last.x), last.y);
        if (pos < m_ptAnchor) {
            m_ptCursorPos = start;
            SetSelection(end, start);
        } else {
            m_ptCursorPos = end;
            SetSelection(start, end);
        }
    } else {
        SetSelection(m_ptAnchor, m_ptCursorPos);
    }
    EnsureVisible(m_ptCursorPos);
    UpdateCaret();
}

void CTextView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    m_ptLastMouse = point;
    if (m_bDragSelection && (event->buttons() & Qt::LeftButton)) {
        UpdateMouseSelection(point);
        return;
    }
    if (event->buttons() == Qt::NoButton) UpdateCursorShape(point);
}

void CTextView::OnAutoScrollTimer() {
    if (!m_bDragSelection) {
        m_tmAutoScroll.stop();
        return;
    }
    const QPoint point = m_ptLastMouse;
    const QRect client = viewport()->rect();
    const int lineHeight = LineHeight();
    if (point.y() < client.top()) {
        const int lines = point.y() < client.top() - lineHeight ? 3 : 1;
        for (int i = 0; i < lines; ++i) ScrollLineUp();
    } else if (point.y() > client.bottom()) {
        const int lines = point.y() > client.bottom() + lineHeight ? 3 : 1;
        for (int i = 0; i < lines; ++i) ScrollLineDown();
    }
    if (point.x() < client.left())
        ScrollColumnLeft();
    else if (point.x() > client.right())
        ScrollColumnRight();
    UpdateMouseSelection(point);
}

void CTextView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint point = event->position().toPoint();
    if (m_bDragSelection) {
        m_ptLastMouse = point;
        EndMouseSelection();
        PublishSelection();
    }
    if (m_bPreparingToDrag) {
        m_bPreparingToDrag = false;
        MoveCaretTo(CaretStopAt(point));
    }
}

void CTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // The second press of the double click has already acted on a margin click; in the text
    // it has only started a selection, which the word selection takes over.
    if (event->button() != Qt::LeftButton || point.x() < MarginWidth()) return;
    EndMouseSelection();
    m_bPreparingToDrag = false;
    m_ptLastMouse = point;
    m_ptDoubleClick = point;
    m_tmSinceDoubleClick.start();
    const TextPos pos = CaretStopAt(point);
    const TextPos start(WordStart(pos.y, pos.x), pos.y);
    const TextPos end(WordEnd(pos.y, pos.x), pos.y);
    m_ptAnchor = start;
    m_ptCursorPos = end;
    m_nIdealCharPos = -1;
    SetSelection(start, end);
    EnsureVisible(end);
    UpdateCaret();
    PublishSelection();
    m_bWordSelection = true;
    m_bDragSelection = true;
    m_tmAutoScroll.start();
}

void CTextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    m_bFocused = true;
    if (HasSelection()) InvalidateLines(m_ptDrawSelStart.y, m_ptDrawSelEnd.y);
    UpdateCaret();
}

void CTextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    m_bFocused = false;
    if (m_bDragSelection) EndMouseSelection();
    if (HasSelection()) InvalidateLines(m_ptDrawSelStart.y, m_ptDrawSelEnd.y);
    UpdateCaret();
}

void CTextView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    if (m_bFirstShow) {
        m_bFirstShow = false;
        if (m_pBuffer == nullptr) AttachBuffer(nullptr);
    }
}

void CTextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        viewport()->update();
}

void CTextView::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
void CTextView::dropEvent(QDropEvent* event) { event->ignore(); }

}  // namespace quillet
