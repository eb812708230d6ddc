// The output pane painted to an image: colour codes, wrapped rows, scrolling that stays put.
#include "script/qt/COutputList.h"

#include <QApplication>
#include <QFontDatabase>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace quillet {
namespace {

const std::string C = "\x03";

class OutputListTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_list.resize(600, 200);
        m_list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_list));
    }
    QImage Paint() {
        return m_list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Pixels of the row band [nTop, nTop + line height) in columns [x0, x1) that are colour c.
    int CountPixels(const QImage& img, int nTop, int x0, int x1, QColor c, int nTolerance = 0) {
        int n = 0;
        for (int y = std::max(0, nTop); y < std::min(img.height(), nTop + m_list.LineHeight()); ++y)
            for (int x = x0; x < std::min(x1, img.width()); ++x) {
                const QColor p = img.pixelColor(x, y);
                if (std::abs(p.red() - c.red()) <= nTolerance &&
                    std::abs(p.green() - c.green()) <= nTolerance &&
                    std::abs(p.blue() - c.blue()) <= nTolerance)
                    ++n;
            }
        return n;
    }
    int BottomRowTop(const QImage& img, int nRowsUp = 0) {
        return img.height() - (nRowsUp + 1) * m_list.LineHeight();
    }
    COutputList m_list;
};

TEST_F(OutputListTest, AnEmptyListShowsOnlyTheWindowColour) {
    const QImage img = Paint();
    EXPECT_EQ(CountPixels(img, 0, 0, img.width(), m_list.WindowColour()) ,
              img.width() * std::min(img.height(), m_list.LineHeight()));
    EXPECT_EQ(m_list.viewport()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_EQ(m_list.focusPolicy(), Qt::NoFocus);
}

TEST_F(OutputListTest, ErrorsLineIsWhiteOnMaroonUpToItsEnd) {
    m_list.AddLine(C + "00,05 Errors in Script! - nothing was done");
    const QImage img = Paint();
    const int nTop = BottomRowTop(img);
    const QColor clrMaroon(128, 0, 0), clrWhite(255, 255, 255);
    // the leading blank is drawn: maroon right at the left edge, over the full row height
    EXPECT_EQ(CountPixels(img, nTop, 0, 2, clrMaroon), 2 * m_list.LineHeight());
    int nBandEnd = 0;  // the band ends where the text does
    for (int x = 0; x < img.width(); ++x)
        if (CountPixels(img, nTop, x, x + 1, clrMaroon) > 0) nBandEnd = x + 1;
    EXPECT_GT(nBandEnd, 100);
    const int nMaroon = CountPixels(img, nTop, 0, nBandEnd, clrMaroon);
    const int nWhite = CountPixels(img, nTop, 0, nBandEnd, clrWhite, 40);
    EXPECT_GT(nWhite, 50);        // the letters
    EXPECT_GT(nMaroon, nWhite);   // on a maroon band
    EXPECT_EQ(CountPixels(img, nTop - m_list.LineHeight(), 0, img.width(), clrMaroon), 0);
    EXPECT_EQ(CountPixels(img, 0, 0, img.width(), clrMaroon), 0);
}

TEST_F(OutputListTest, CodesColourTextAndAPlainLineIsBlack) {
    m_list.AddLine("plain text line");
    m_list.AddLine(C + "12,3blue on green");
    const QImage img = Paint();
    const int nCoded = BottomRowTop(img), nPlain = BottomRowTop(img, 1);
    EXPECT_GT(CountPixels(img, nCoded, 0, 4, QColor(0, 128, 0)), 0);
    EXPECT_GT(CountPixels(img, nCoded, 0, img.width(), QColor(0, 0, 255), 40), 10);
    EXPECT_GT(CountPixels(img, nPlain, 0, img.width(), QColor(0, 0, 0), 40), 10);
    EXPECT_EQ(CountPixels(img, nPlain, 200, img.width(), m_list.WindowColour()),
              (img.width() - 200) * m_list.LineHeight());
    EXPECT_EQ(CountPixels(img, nPlain, 0, img.width(), QColor(0, 128, 0)), 0);
}

TEST_F(OutputListTest, ALongLineWrapsIntoRowsOfItsColours) {
    m_list.resize(100, 200);
    QTest::qWait(1);
    m_list.AddLine(C + "00,04one two three four five six seven eight nine ten");
    // measured with the font, and with the fixed-pitch rule when the font has fixed pitch
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const QFont& font : {QFont(m_list.font()), fixed}) {
        m_list.setFont(font);
        const QImage img = Paint();
        const QColor clrRed(255, 0, 0);
        int nRows = 0;
        while (BottomRowTop(img, nRows) >= 0 &&
               CountPixels(img, BottomRowTop(img, nRows), 0, 3, clrRed) > 0)
            ++nRows;
        EXPECT_GE(nRows, 3) << font.family().toStdString();  // every row of the line starts on red
        EXPECT_EQ(CountPixels(img, BottomRowTop(img, nRows), 0, img.width(), clrRed), 0);
        // no row runs into the right edge: the break is at a blank before it
        for (int r = 0; r < nRows; ++r)
            EXPECT_EQ(CountPixels(img, BottomRowTop(img, r), img.width() - 2, img.width(), clrRed),
                      0)
                << "row " << r << " " << font.family().toStdString();
    }
}

TEST_F(OutputListTest, TextWithoutCodesStaysReadableOnADarkTheme) {
    EXPECT_EQ(m_list.DefaultTextColour(), QColor(0, 0, 0));
    QPalette dark = m_list.palette();
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    m_list.setPalette(dark);
    EXPECT_EQ(m_list.WindowColour(), QColor(30, 30, 30));
    EXPECT_EQ(m_list.DefaultTextColour(), QColor(220, 220, 220));
    m_list.AddLine("plain");
    const QImage img = Paint();
    EXPECT_GT(CountPixels(img, BottomRowTop(img), 0, 100, QColor(220, 220, 220), 30), 10);
}

TEST_F(OutputListTest, ADarkTextCodeWithoutABackgroundStaysReadableOnADarkTheme) {
    const QColor clrDarkWindow(30, 30, 30), clrWhite(255, 255, 255);
    QPalette dark = m_list.palette();
    dark.setColor(QPalette::Base, clrDarkWindow);
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    m_list.setPalette(dark);
    struct Case {
        const char* pCode;
        QColor clrText, clrBack;
    };
    const Case cases[] = {
        {"01", QColor(0, 0, 0), clrWhite},          // black, navy and blue would vanish
        {"02", QColor(0, 0, 128), clrWhite},        // into the dark window: they get the
        {"12", QColor(0, 0, 255), clrWhite},        // white they are drawn on by default
        {"08", QColor(255, 255, 0), clrDarkWindow}, // yellow and white read as they are
        {"00", clrWhite, clrDarkWindow},
        {"02,08", QColor(0, 0, 128), QColor(255, 255, 0)},  // a background of its own stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pCode);
        m_list.Clear();
        m_list.AddLine(C + c.pCode + "WWWWWWWWWW");
        const QImage img = Paint();
        const int nTop = BottomRowTop(img);
        const int nWidth = m_list.fontMetrics().horizontalAdvance("WWWWWWWWWW");
        EXPECT_GT(CountPixels(img, nTop, 0, nWidth, c.clrText, 30), 10);
        EXPECT_GT(CountPixels(img, nTop, 0, nWidth, c.clrBack), nWidth);
        EXPECT_EQ(CountPixels(img, nTop, nWidth + 4, img.width(), clrDarkWindow),
                  (img.width() - nWidth - 4) * m_list.LineHeight());  // the rest of the row
    }
}

TEST_F(OutputListTest, AScrolledUpPaneStaysPutWhileLinesAreAdded) {
    for (int i = 0; i < 30; ++i) m_list.AddLine("line " + std::to_string(i));
    QScrollBar* pBar = m_list.verticalScrollBar();
    EXPECT_EQ(pBar->maximum(), 29);
    EXPECT_EQ(pBar->value(), 29);
    for (int i = 0; i < 5; ++i) pBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    pBar->triggerAction(QAbstractSlider::SliderPageStepSub);  // a page is one line
    EXPECT_EQ(m_list.Model().BottomLine(), 23);
    EXPECT_EQ(pBar->value(), 23);
    const QImage before = Paint();

    for (int i = 30; i < 40; ++i) m_list.AddLine("line " + std::to_string(i));
    EXPECT_EQ(m_list.Model().BottomLine(), 23);
    EXPECT_EQ(pBar->value(), 23);
    EXPECT_EQ(pBar->maximum(), 39);
    EXPECT_EQ(Paint(), before);

    pBar->triggerAction(QAbstractSlider::SliderToMaximum);
    m_list.AddLine("newest");
    EXPECT_EQ(m_list.Model().BottomLine(), 40);
    EXPECT_EQ(pBar->value(), 40);
    EXPECT_NE(Paint(), before);

    pBar->setSliderPosition(3);  // dragging the thumb
    EXPECT_EQ(m_list.Model().BottomLine(), 3);
    m_list.Clear();
    EXPECT_EQ(pBar->maximum(), 0);
    EXPECT_EQ(m_list.Model().BottomLine(), -1);
}

TEST_F(OutputListTest, TheScrollBarShowsWhileThereIsMoreThanOneLineToScrollTo) {
    QScrollBar* pBar = m_list.verticalScrollBar();
    EXPECT_FALSE(pBar->isVisible());
    m_list.AddLine("first");
    QApplication::processEvents();
    EXPECT_FALSE(pBar->isVisible()) << "one line has nowhere to scroll";
    // Lines arriving in a pane of an unchanged size, as during a run.
    for (int i = 0; i < 30; ++i) m_list.AddLine("line " + std::to_string(i));
    QApplication::processEvents();
    EXPECT_TRUE(pBar->isVisible());
    m_list.Clear();
    QApplication::processEvents();
    EXPECT_FALSE(pBar->isVisible());
}

TEST_F(OutputListTest, TheScrollBarsOwnMenuMovesThePaneWithTheBar) {
    for (int i = 0; i < 30; ++i) m_list.AddLine("line " + std::to_string(i));
    QApplication::processEvents();
    QScrollBar* pBar = m_list.verticalScrollBar();
    ASSERT_TRUE(pBar->isVisible());
    // Picks an entry of the menu a right click on the bar opens, as the user would.
    auto choose = [pBar](const QString& entry) {
        QTimer::singleShot(0, pBar, [entry] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(pMenu, nullptr);
            for (QAction* pAction : pMenu->actions())
                if (pAction->text() == entry) pMenu->setActiveAction(pAction);
            ASSERT_EQ(pMenu->activeAction()->text(), entry);
            QTest::keyClick(pMenu, Qt::Key_Return);
        });
        const QPoint at(pBar->width() / 2, pBar->height() / 4);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, pBar->mapToGlobal(at));
        QApplication::sendEvent(pBar, &event);
    };
    struct Case {
        const char* pEntry;
        int nBottomLine;  // -1: wherever the bar's quarter height puts it, above the newest
    } cases[] = {{"Scroll here", -1}, {"Bottom", 29}, {"Top", 0},         {"Scroll down", 1},
                 {"Page down", 2},    {"Page up", 1},  {"Scroll up", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pEntry);
        choose(QString::fromLatin1(c.pEntry));
        EXPECT_EQ(m_list.Model().BottomLine(), pBar->value());
        if (c.nBottomLine >= 0) {
            EXPECT_EQ(m_list.Model().BottomLine(), c.nBottomLine);
        } else {
            EXPECT_LT(m_list.Model().BottomLine(), 29);
        }
    }
}

TEST_F(OutputListTest, TheWheelScrollsLines) {
    for (int i = 0; i < 30; ++i) m_list.AddLine("line " + std::to_string(i));
    const QPoint pos = m_list.viewport()->rect().center();
    QWheelEvent wheel(pos, m_list.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(m_list.viewport(), &wheel);
    EXPECT_LT(m_list.Model().BottomLine(), 29);
    EXPECT_EQ(m_list.verticalScrollBar()->value(), m_list.Model().BottomLine());
}

/// Counts the paint events a widget receives.
class CPaintCounter : public QObject {
public:
    explicit CPaintCounter(QWidget* pWidget) { pWidget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) ++m_nPaints;
        return false;
    }
    int m_nPaints = 0;
};

TEST_F(OutputListTest, LinesFasterThanTheEyePaintAtAPaceAndEndOnTheNewest) {
    QTest::qWait(2 * CPaintPacer::PERIOD_MS);  // the pane's first paint is behind us
    CPaintCounter counter(m_list.viewport());
    QElapsedTimer clock;
    clock.start();
    constexpr int LINES = 400;
    int nScrollBarBehind = 0;
    for (int i = 0; i < LINES; ++i) {
        m_list.AddLine("Processing File" + std::to_string(i + 1));
        QApplication::processEvents();  // as the run's pump does before every file
        if (m_list.verticalScrollBar()->value() != i) ++nScrollBarBehind;
    }
    const qint64 nElapsed = clock.elapsed();
    EXPECT_EQ(nScrollBarBehind, 0);  // the scroll bar's state is never held back
    EXPECT_GE(counter.m_nPaints, 1);
    EXPECT_LE(counter.m_nPaints, 2 * (nElapsed / CPaintPacer::PERIOD_MS + 1));
    // Lines a period apart paint at once; these come closer, so the last is held back...
    const bool bHeld = m_list.IsRepaintHeld();
    const int nPaintsAtEnd = counter.m_nPaints;

    // ...and after the pace's period the pane paints the newest lines, as a pane given them
    // at once would show them. Waited for, not slept on: on a loaded machine one sleep can
    // outlast a fixed wait before the period's timer has had its turn.
    QTest::qWaitFor(
        [&] { return !m_list.IsRepaintHeld() && (!bHeld || counter.m_nPaints > nPaintsAtEnd); },
        5000);
    EXPECT_FALSE(m_list.IsRepaintHeld());
    if (bHeld) {
        EXPECT_GT(counter.m_nPaints, nPaintsAtEnd);
    }
    COutputList fresh;
    fresh.resize(m_list.size());
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    for (int i = 0; i < LINES; ++i) fresh.AddLine(m_list.Model().Line(i));
    QApplication::processEvents();  // its scroll bar comes, as the other pane's did
    EXPECT_EQ(Paint(), fresh.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(m_list.Model().BottomLine(), LINES - 1);
}

}  // namespace
}  // namespace quillet
