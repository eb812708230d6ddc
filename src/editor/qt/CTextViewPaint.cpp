// The text view's painting: rows drawn off-screen one at a time, the margin, the colours.
#include "editor/qt/CTextView.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

#include "editor/qt/MarginImages.h"
#include "editor/qt/Utf8Line.h"
#include "platform/Utf8.h"

namespace quillet {

namespace {

constexpr const char* EMPTY_REFERENCE_TEXT = "   ...empty...";
const QColor MARGIN_SEPARATOR(190, 190, 190);
const QColor CHANGED_BACKGROUND(255, 255, 224);
const QColor CHANGED_TEXT(0, 0, 64);

/// Faint but readable on any background, light or dark: part text colour, part background.
QColor MarkColour(const QColor& text, const QColor& background) {
    const auto mix = [](int a, int b) { return (a * 11 + b * 9) / 20; };
    return QColor(mix(text.red(), background.red()), mix(text.green(), background.green()),
                  mix(text.blue(), background.blue()));
}

/// Control characters get their visible "control picture" so that every byte shows.
char32_t DisplayedChar(char32_t c) { return utf8::ControlPicture(c); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Colours

QColor CTextView::ColorOf(int index) const {
    switch (index) {
    case COLOR_WHITESPACE:
    case COLOR_BKGND: return palette().color(QPalette::Base);
    case COLOR_NORMALTEXT: return palette().color(QPalette::Text);
    case COLOR_MARGIN: return QColor(200, 200, 200);
    case COLOR_SELBKGND: return QColor(0, 0, 0);
    case COLOR_SELTEXT: return QColor(255, 255, 255);
    case COLOR_REFERENCE: return QColor(128, 128, 128);
    case COLOR_MARGIN_FLAGGED: return QColor(202, 203, 171);
    default: return QColor(255, 0, 0);
    }
}

void CTextView::LineColors(int line, QColor& background, QColor& text, bool& bgToEdge) const {
    if (LineFlags(line) & LINE_CHANGED) {
        background = CHANGED_BACKGROUND;
        text = CHANGED_TEXT;
        bgToEdge = true;
    } else {
        background = ColorOf(COLOR_BKGND);
        text = ColorOf(COLOR_NORMALTEXT);
        bgToEdge = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Painting

void CTextView::EnsureRowImage(qreal ratio) {
    const QSize size(std::max(1, viewport()->width()), LineHeight());
    if (!m_imgRow.isNull() && m_imgRow.devicePixelRatio() == ratio &&
        m_imgRow.size() == size * ratio)
        return;
    m_imgRow = QImage(size * ratio, QImage::Format_RGB32);
    m_imgRow.setDevicePixelRatio(ratio);
}

void CTextView::paintEvent(QPaintEvent* event) {
    EnsureFonts();
    const int lineHeight = LineHeight();
    const int width = viewport()->width();
    const int margin = MarginWidth();
    const int count = LineCount();
    const QRect area = event->rect();
    const int firstRow = std::max(0, area.top() / lineHeight);
    const int lastRow = area.bottom() / lineHeight;
    const bool showCaret = m_bFocused && CalculateActualOffset(m_ptCursorPos.y, m_ptCursorPos.x) >= m_nOffsetChar;

    QPainter window(viewport());
    // The device painted on: the screen, or an image of another scale when rendered.
    const QPaintDevice* target = window.paintEngine() ? window.paintEngine()->paintDevice() : nullptr;
    EnsureRowImage(target ? target->devicePixelRatioF() : viewport()->devicePixelRatioF());
    for (int row = firstRow; row <= lastRow; ++row) {
        const int line = m_nTopLine + row;
        {
            QPainter painter(&m_imgRow);
            painter.setFont(m_aFonts[0]);
            const QRect marginRect(0, 0, margin, lineHeight);
            const QRect textRect(margin, 0, width - margin, lineHeight);
            if (line < count) {
                DrawMarginRow(painter, marginRect, line);
                DrawLine(painter, textRect, line);
                if (showCaret && line == m_ptCursorPos.y) {
                    const int x = TextToClient(m_ptCursorPos).x();
                    painter.setCompositionMode(QPainter::CompositionMode_Difference);
                    painter.fillRect(QRect(x, 0, 2, lineHeight), Qt::white);
                }
            } else {
                DrawMarginRow(painter, marginRect, -1);
                painter.fillRect(textRect, ColorOf(COLOR_WHITESPACE));
            }
        }
        window.drawImage(QPoint(0, row * lineHeight), m_imgRow);
    }
    if (m_bFocused) m_nPaintedCaretLine = m_ptCursorPos.y;
}

void CTextView::DrawMarginRow(QPainter& painter, const QRect& rect, int line) {
    const int lineHeight = rect.height();
    painter.fillRect(rect, ColorOf(COLOR_MARGIN));
    painter.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), MARGIN_SEPARATOR);
    if (line >= 0) {
        const uint32_t flags = LineFlags(line);
        int icon = -1;
        if (flags & LINE_CHANGED) {
            icon = MARGIN_IMAGE_CHANGED;
        } else {
            for (int n = 1; n <= 9 && icon < 0; ++n)
                if (flags & LINE_BOOKMARK_N(n)) icon = MARGIN_IMAGE_DIGIT1 + n - 1;
            if (icon < 0 && (flags & LINE_BOOKMARK_N(0))) icon = MARGIN_IMAGE_DIGIT0;
            if (icon < 0 && (flags & LINE_BOOKMARK)) icon = MARGIN_IMAGE_BOOKMARK;
        }
        const QRect inner(rect.left(), rect.top(), rect.width(), lineHeight - 1);
        if (icon >= 0) painter.fillRect(inner, ColorOf(COLOR_MARGIN_FLAGGED));

        const std::string* reference =
            m_pBuffer != nullptr && size_t(line) < m_pBuffer->ReferenceLines.size()
                ? &m_pBuffer->ReferenceLines[size_t(line)]
                : nullptr;
        const int textLeft = rect.left() + 18;
        const int baseline = rect.top() + QFontMetrics(painter.font()).ascent();
        painter.save();
        if (reference != nullptr && !reference->empty()) {
            const int right = rect.right() + 1 - (icon >= 0 ? 23 : 7);
            painter.setClipRect(QRect(textLeft, rect.top(), std::max(0, right - textLeft), lineHeight));
            painter.setPen(ColorOf(COLOR_REFERENCE));
            // As in the text area, a control character shows as its picture: a line feed
            // would otherwise vanish and the name look like one without it.
            QString shown = QString::fromUtf8(reference->data(), qsizetype(reference->size()));
            for (QChar& c : shown) c = QChar(char16_t(DisplayedChar(c.unicode())));
            painter.drawText(QPoint(textLeft, baseline), shown);
        } else {
            painter.fillRect(inner, ColorOf(COLOR_MARGIN_EMPTY));
            painter.setClipRect(rect);
            painter.setPen(ColorOf(COLOR_WHITESPACE));
            painter.drawText(QPoint(textLeft, baseline), QString::fromLatin1(EMPTY_REFERENCE_TEXT));
        }
        painter.restore();
        if (icon >= 0) {
            const qreal top = rect.top() + (lineHeight - 16) / 2.0;
            DrawMarginImage(painter, icon, QRectF(rect.left() + 2, top, 16, 16));
            DrawMarginImage(painter, MARGIN_IMAGE_RESTORE, QRectF(rect.right() + 1 - 20, top, 16, 16));
        }
    }
    painter.fillRect(QRect(rect.right() + 1 - 5, rect.top(), 5, lineHeight), ColorOf(COLOR_WHITESPACE));
}

void CTextView::DrawTextRun(QPainter& painter, const QRect& row, int x0, int baseline,
                            std::string_view text, const std::vector<CCellLayout::Cell>& cells,
                            size_t from, size_t to, const QColor& colour) {
    const int charWidth = CharWidth();
    const int firstCol = m_nOffsetChar;
    const int lastCol = m_nOffsetChar + ScreenColumns() + 1;
    QString pending;  // ASCII characters drawn in one call when the font's advance is whole
    int pendingCol = 0;
    auto flush = [&] {
        if (pending.isEmpty()) return;
        painter.drawText(QPoint(x0 + pendingCol * charWidth, baseline), pending);
        pending.clear();
    };
    painter.setPen(colour);
    const QFontMetrics metrics(painter.font());
    QString shown;
    for (size_t k = from; k < to; ++k) {
        const CCellLayout::Cell& cell = cells[k];
        if (cell.nColumn >= lastCol) break;
        if (cell.nColumn + cell.nWidth <= firstCol) continue;
        const unsigned char first = static_cast<unsigned char>(text[size_t(cell.nByte)]);
        if (first == '\t') {
            flush();
            continue;
        }
        if (cell.nBytes == 1 && first >= 0x20 && first < 0x7F && m_bUniformAdvance) {
            if (pending.isEmpty()) pendingCol = cell.nColumn;
            pending += QChar(char16_t(first));
            continue;
        }
        flush();
        // The character with the marks that join it, every invalid byte as U+FFFD and every
        // control character as its picture.
        shown.clear();
        for (int p = cell.nByte; p < cell.nByte + cell.nBytes;) {
            int n;
            const char32_t c = DisplayedChar(utf8::Decode(text.data(), int(text.size()), p, n));
            shown += QString::fromUcs4(&c, 1);
            p += n;
        }
        // A glyph never reaches into its neighbours' cells: one wider than its cells (from a
        // fallback font, say) is narrowed to fit, and every glyph is clipped to its cells.
        const QRect cellRect(x0 + cell.nColumn * charWidth, row.top(), cell.nWidth * charWidth,
                             row.height());
        const int advance = metrics.horizontalAdvance(shown);
        painter.save();
        painter.setClipRect(cellRect, Qt::IntersectClip);
        if (advance > cellRect.width()) {
            painter.translate(cellRect.left(), 0);
            painter.scale(qreal(cellRect.width()) / advance, 1.0);
            painter.drawText(QPoint(0, baseline), shown);
        } else {
            painter.drawText(QPoint(cellRect.left(), baseline), shown);
        }
        painter.restore();
    }
    flush();
}

void CTextView::DrawLookAlikes(QPainter& painter, const QRect& row, int x0,
                               const std::vector<CCellLayout::Cell>& cells, size_t from,
                               size_t to, const QColor& colour, const QColor& background) {
    const auto first = std::lower_bound(
        m_aRowMarks.begin(), m_aRowMarks.end(), from,
        [](const CCellLayout::Mark& mark, size_t cell) { return mark.nCell < cell; });
    if (first == m_aRowMarks.end() || first->nCell >= to) return;
    const QColor mark = MarkColour(colour, background);
    const int charWidth = CharWidth();
    const int top = row.top() + 1, height = row.height() - 2;
    for (auto it = first; it != m_aRowMarks.end() && it->nCell < to; ++it) {
        const CCellLayout::Cell& cell = cells[it->nCell];
        const int left = x0 + cell.nColumn * charWidth;
        const int right = left + cell.nWidth * charWidth;  // one past the cell
        switch (it->kind) {
        case CCellLayout::LookAlike::NO_BREAK_SPACE:
            painter.fillRect(QRect(left + 1, top, right - left - 2, 1), mark);
            painter.fillRect(QRect(left + 1, top + height - 1, right - left - 2, 1), mark);
            painter.fillRect(QRect(left + 1, top, 1, height), mark);
            painter.fillRect(QRect(right - 2, top, 1, height), mark);
            break;
        case CCellLayout::LookAlike::ZERO_WIDTH:
            // It has no cell of its own (the caret stops stay as they are): the line stands
            // where the character does, at the end of the cell it joins.
            painter.fillRect(QRect(right - 1, top, 1, height), mark);
            break;
        case CCellLayout::LookAlike::TRAILING_BLANK: {
            // A dot in the middle of the blank's first cell, a tab's as well.
            const int size = std::max(2, charWidth / 4);
            painter.fillRect(QRect(left + (charWidth - size) / 2, row.top() + (row.height() - size) / 2,
                                   size, size),
                             mark);
            break;
        }
        }
    }
}

void CTextView::DrawLine(QPainter& painter, const QRect& rect, int line) {
    QColor background, colour;
    bool bgToEdge = false;
    LineColors(line, background, colour, bgToEdge);
    const std::string_view text = m_Layout.Line(line);
    const int len = int(text.size());
    const int charWidth = CharWidth();
    const int x0 = rect.left() - m_nOffsetChar * charWidth;  // screen x of display column 0
    const int baseline = rect.top() + QFontMetrics(painter.font()).ascent();
    std::vector<CCellLayout::Cell>& cells = m_aRowCells;
    m_Layout.LineCells(line, cells);
    const int width = cells.empty() ? 0 : cells.back().nColumn + cells.back().nWidth;
    CCellLayout::LookAlikes(text, cells, (LineFlags(line) & LINE_CHANGED) != 0, m_aRowMarks);

    painter.fillRect(rect, bgToEdge ? background : ColorOf(COLOR_WHITESPACE));
    painter.save();
    painter.setClipRect(rect);

    int selFrom = len, selTo = len;
    bool lineEndSelected = false;
    const bool drawSelection = (m_bFocused || m_bKeepSelectionVisible) &&
                               m_ptDrawSelStart != m_ptDrawSelEnd &&
                               line >= m_ptDrawSelStart.y && line <= m_ptDrawSelEnd.y;
    if (drawSelection) {
        selFrom = line == m_ptDrawSelStart.y ? std::min(m_ptDrawSelStart.x, len) : 0;
        selTo = line == m_ptDrawSelEnd.y ? std::min(m_ptDrawSelEnd.x, len) : len;
        lineEndSelected = line < m_ptDrawSelEnd.y;
    }

    // Up to three runs of cells: before, inside and after the selection.
    const auto firstAt = [&](int byte) {
        return size_t(std::lower_bound(cells.begin(), cells.end(), byte,
                                       [](const CCellLayout::Cell& cell, int b) {
                                           return cell.nByte < b;
                                       }) -
                      cells.begin());
    };
    const size_t bounds[4] = {0, firstAt(selFrom), std::max(firstAt(selFrom), firstAt(selTo)),
                              cells.size()};
    for (int part = 0; part < 3; ++part) {
        const size_t from = bounds[part], to = bounds[part + 1];
        if (from >= to) continue;
        const bool selected = part == 1;
        const int startCol = cells[from].nColumn;
        const int endCol = cells[to - 1].nColumn + cells[to - 1].nWidth;
        painter.fillRect(QRect(x0 + startCol * charWidth, rect.top(), (endCol - startCol) * charWidth,
                               rect.height()),
                         selected ? ColorOf(COLOR_SELBKGND) : background);
        const QColor runText = selected ? ColorOf(COLOR_SELTEXT) : colour;
        DrawTextRun(painter, rect, x0, baseline, text, cells, from, to, runText);
        DrawLookAlikes(painter, rect, x0, cells, from, to, runText,
                       selected ? ColorOf(COLOR_SELBKGND) : background);
    }
    if (lineEndSelected)
        painter.fillRect(QRect(x0 + width * charWidth, rect.top(), charWidth, rect.height()),
                         ColorOf(COLOR_SELBKGND));
    painter.restore();
}

}  // namespace quillet
