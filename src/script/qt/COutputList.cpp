// The coloured output pane: paints the model's rows, maps the scroll bar onto its bottom line.
#include "script/qt/COutputList.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace quillet {

namespace {

/// Measures with the font when it is proportional; fixed-pitch fonts use the model's own rule.
class CFontMeasurer : public ITextMeasurer {
public:
    explicit CFontMeasurer(const QFont& font) : m_metrics(font) {}
    int TextWidth(std::string_view strUtf8) const override {
        return m_metrics.horizontalAdvance(
            QString::fromUtf8(strUtf8.data(), static_cast<qsizetype>(strUtf8.size())));
    }

private:
    QFontMetrics m_metrics;
};

QColor ToQColor(int nIndex) {
    const OutputColour& c = OUTPUT_PALETTE[static_cast<size_t>(nIndex)];
    return QColor(c.r, c.g, c.b);
}

/// The share of light a colour gives, as the contrast of two colours is measured.
double Luminance(const QColor& c) {
    const auto linear = [](double v) {
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

/// A code's text colour is fixed and meant for the light window; on a dark one, where it would
/// hardly show (black, navy, blue), it gets the white it is drawn on there.
QColor BackgroundFor(const QColor& clrText, const QColor& clrWindow) {
    if (clrWindow.lightness() >= 128) return clrWindow;
    const double lighter = std::max(Luminance(clrText), Luminance(clrWindow));
    const double darker = std::min(Luminance(clrText), Luminance(clrWindow));
    return (lighter + 0.05) / (darker + 0.05) < 3.0 ? ToQColor(0) : clrWindow;
}

}  // namespace

COutputList::COutputList(QWidget* pParent) : QAbstractScrollArea(pParent) {
    setWindowTitle(QStringLiteral("Output"));
    setAccessibleName(windowTitle());
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::IBeamCursor);  // the scroll bar keeps its own cursor
    viewport()->setAutoFillBackground(false);  // paintEvent covers every pixel
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(1);  // a page request moves one line too
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &COutputList::OnScrollAction);
    MeasureFont();
    m_model.SetObserver(this);
    SyncScrollBar();
}

COutputList::~COutputList() { m_model.SetObserver(nullptr); }

QColor COutputList::WindowColour() const { return palette().color(QPalette::Base); }

QColor COutputList::DefaultTextColour() const {
    // Black, as on a light window; on a dark theme the palette's text colour keeps it readable.
    if (WindowColour().lightness() < 128) return palette().color(QPalette::Text);
    return ToQColor(OUTPUT_DEFAULT_TEXT_COLOUR);
}

void COutputList::MeasureFont() {
    const QFontMetrics metrics(font());
    m_bFixedPitch = QFontInfo(font()).fixedPitch();
    m_nAverageCharWidth = std::max(1, metrics.averageCharWidth());
    m_nLineHeight = std::max(1, metrics.height());
}

void COutputList::OnOutputChanged() {
    m_pacer.BeforeChange();
    SyncScrollBar();
    viewport()->update();
}

void COutputList::SyncScrollBar() {
    QScrollBar* pBar = verticalScrollBar();
    // The scroll area shows or hides the bar when it hears the range change.
    pBar->setRange(0, m_model.LineCount() - 1);  // an empty list gives 0 .. 0
    const QSignalBlocker block(pBar);
    pBar->setValue(std::max(0, m_model.BottomLine()));
}

void COutputList::OnScrollAction(int nAction) {
    QScrollBar* pBar = verticalScrollBar();
    switch (nAction) {
    case QAbstractSlider::SliderSingleStepSub: m_model.Scroll(OutputScroll::LINE_UP); break;
    case QAbstractSlider::SliderSingleStepAdd: m_model.Scroll(OutputScroll::LINE_DOWN); break;
    case QAbstractSlider::SliderPageStepSub: m_model.Scroll(OutputScroll::PAGE_UP); break;
    case QAbstractSlider::SliderPageStepAdd: m_model.Scroll(OutputScroll::PAGE_DOWN); break;
    case QAbstractSlider::SliderToMinimum: m_model.Scroll(OutputScroll::TOP); break;
    case QAbstractSlider::SliderToMaximum: m_model.Scroll(OutputScroll::BOTTOM); break;
    case QAbstractSlider::SliderMove:
        m_model.Scroll(OutputScroll::THUMB_TRACK, pBar->sliderPosition());
        break;
    default: break;
    }
    // The slider applies its own idea of the position after this signal: make it the model's.
    pBar->setSliderPosition(std::max(0, m_model.BottomLine()));
}

void COutputList::scrollContentsBy(int, int) {
    const int nValue = verticalScrollBar()->value();
    if (nValue != std::max(0, m_model.BottomLine())) m_model.ScrollTo(nValue);
}

void COutputList::resizeEvent(QResizeEvent* pEvent) {
    QAbstractScrollArea::resizeEvent(pEvent);
    SyncScrollBar();
}

void COutputList::changeEvent(QEvent* pEvent) {
    QAbstractScrollArea::changeEvent(pEvent);
    if (pEvent->type() == QEvent::FontChange) {
        MeasureFont();
        m_model.ForgetLayout();
        viewport()->update();
    }
}

void COutputList::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.setFont(font());
    const QRect client = viewport()->rect();
    const QColor clrWindow = WindowColour();
    painter.fillRect(client, clrWindow);
    if (m_model.BottomLine() < 0) return;

    const CFixedPitchMeasurer fixedMeasurer(m_nAverageCharWidth);
    const CFontMeasurer fontMeasurer(font());
    const ITextMeasurer& measurer =
        m_bFixedPitch ? static_cast<const ITextMeasurer&>(fixedMeasurer) : fontMeasurer;
    const QColor clrDefaultText = DefaultTextColour();
    const int nAscent = QFontMetrics(font()).ascent();

    for (const OutputRow& row :
         m_model.LayoutRows(client.width(), client.height(), m_nLineHeight, measurer)) {
        int x = client.left();
        const int y = client.top() + row.nTop;
        for (const OutputSegment& seg : row.aSegments) {
            const int nWidth = measurer.TextWidth(seg.strText);
            const QColor clrText =
                IsPaletteIndex(seg.nText) ? ToQColor(seg.nText) : clrDefaultText;
            const QColor clrBack = IsPaletteIndex(seg.nBack)   ? ToQColor(seg.nBack)
                                   : IsPaletteIndex(seg.nText) ? BackgroundFor(clrText, clrWindow)
                                                               : clrWindow;
            painter.fillRect(QRect(x, y, nWidth, m_nLineHeight), clrBack);
            painter.setPen(clrText);
            painter.drawText(x, y + nAscent,
                             QString::fromUtf8(seg.strText.data(),
                                               static_cast<qsizetype>(seg.strText.size())));
            x += nWidth;
        }
    }
}

}  // namespace quillet
