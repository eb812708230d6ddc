// The coloured output pane of the Dided Edoved dialog: the output list model painted bottom-up.
#pragma once

#include "script/COutputListModel.h"

#include <QAbstractScrollArea>
#include <QColor>

#include "platform/qt/CPaintPacer.h"

namespace quillet {

/// Read-only: no selection, no copying, no keyboard. Its vertical scroll position is always the
/// model's bottom line; rows are wrapped to the width, so there is no horizontal scrolling.
class COutputList : public QAbstractScrollArea, public IOutputSink, private IOutputListObserver {
    Q_OBJECT
public:
    explicit COutputList(QWidget* pParent = nullptr);
    ~COutputList() override;

    void AddLine(const std::string& strLine) override { m_model.AddLine(strLine); }
    void Clear() { m_model.Clear(); }
    void ScrollTo(int n) { m_model.ScrollTo(n); }

    const COutputListModel& Model() const { return m_model; }
    /// Height of one row in pixels: the font's character cell height.
    int LineHeight() const { return m_nLineHeight; }
    /// The colour of text that no code has coloured, and of the pane's background.
    QColor DefaultTextColour() const;
    QColor WindowColour() const;
    /// Lines come faster than anyone reads them: the pane repaints on a ~30 Hz pace, and this
    /// paints what the pace still holds back.
    void FlushRepaint() { m_pacer.Flush(); }
    bool IsRepaintHeld() const { return m_pacer.IsHolding(); }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;
    /// The model moves and OnOutputChanged repaints; this only follows a bar that was set
    /// without an action (its own menu's "Scroll here").
    void scrollContentsBy(int, int) override;

private:
    void OnOutputChanged() override;
    void OnScrollAction(int nAction);
    void MeasureFont();
    void SyncScrollBar();

    COutputListModel m_model;
    CPaintPacer m_pacer{this};
    bool m_bFixedPitch = false;
    int m_nAverageCharWidth = 1;
    int m_nLineHeight = 1;
};

}  // namespace quillet
