// The name editor's line marks: what the rename plan says about each line, in the margin, in
// a tooltip, and as the target of Next Conflict; what a new text means for the view.
#include "nameview/qt/CQuilletView.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "core/CQuilletDoc.h"
#include "editor/qt/MarginImages.h"

namespace quillet {

void CQuilletView::DrawMarginRow(QPainter& painter, const QRect& rect, int line) {
    CEditView::DrawMarginRow(painter, rect, line);
    if (line < 0 || m_pLineMarks == nullptr || MarginWidth() < MARGIN_WIDTH) return;
    const LineMark mark = m_pLineMarks->MarkOfLine(line);
    if (mark == LineMark::NONE) return;
    // In the place of the changed line's pencil: a refused or moving line is always changed.
    const QColor background = ColorOf(COLOR_MARGIN_FLAGGED);
    const qreal top = rect.top() + (rect.height() - 16) / 2.0;
    const QRectF cell(rect.left() + 2, top, 16, 16);
    painter.fillRect(cell, background);
    DrawLineMark(painter, mark, cell, background);
}

bool CQuilletView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && m_pLineMarks != nullptr) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int line = LineOfMarginPoint(help->pos());
        const std::string text = line >= 0 ? m_pLineMarks->MarkText(line) : std::string();
        if (text.empty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), QString::fromUtf8(text.data(), qsizetype(text.size())),
                               viewport());
        }
        return true;
    }
    return CEditView::viewportEvent(event);
}

int CQuilletView::LineOfMarginPoint(QPoint point) {
    if (point.x() < 0 || point.x() >= MarginWidth()) return -1;
    const int line = FirstVisibleLine() + point.y() / std::max(1, LineHeight());
    return line < LineCount() ? line : -1;
}

void CQuilletView::OnBufferChanged(ITextBufferView* source, const PositionAdjuster* adjuster,
                                   uint32_t hints, int line) {
    CEditView::OnBufferChanged(source, adjuster, hints, line);
    // A folder read anew (Reload, another folder, a sort) is not the text a replay was started
    // on: a loop counted the old names and would go on typing into the new ones.
    if ((hints & HINT_RESET) && m_Macro.State() != MACRO_IDLE &&
        m_Macro.State() != MACRO_RECORDING) {
        m_Macro.Stop();
        StopReplayTimer();
    }
    // A change of one name can settle or start a conflict on any line, above it as well.
    if (m_pLineMarks != nullptr && !(hints & HINT_FLAGS_ONLY)) viewport()->update();
}

void CQuilletView::OnNextConflict() {
    const int line = m_Doc.m_Plan.NextConflict(GetCaret().y);
    if (line < 0) return;
    MoveCaretTo(TextPos(0, line));
    EnsureVisible(TextPos(0, line));
}

std::string ConflictCountText(size_t count) {
    return std::to_string(count) + (count == 1 ? " conflict" : " conflicts");
}

}  // namespace quillet
