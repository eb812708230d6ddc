// Long work in the status bar: the wait cursor, the bar after its delay, paced repaints that
// handle no other event, and work inside work.
#include "app/CStatusProgress.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace quillet {
namespace {

/// Counts the paint and key events a widget receives.
class CEventCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* pEvent) override {
        if (pEvent->type() == QEvent::Paint) ++m_nPaints;
        if (pEvent->type() == QEvent::KeyPress) ++m_nKeys;
        return false;
    }
    int m_nPaints = 0;
    int m_nKeys = 0;
};

class StatusProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.resize(400, 300);
        m_window.setCentralWidget(m_pCentre);
        m_window.statusBar();  // made before the window shows, as the main frame makes it
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    void TearDown() override {
        while (QApplication::overrideCursor() != nullptr) QApplication::restoreOverrideCursor();
    }
    bool Waiting() const {
        return QApplication::overrideCursor() != nullptr &&
               QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }
    QMainWindow m_window;
    QWidget* m_pCentre = new QWidget;
};

TEST_F(StatusProgressTest, WorkShowsTheWaitCursorAndTheBarOnlyPastItsDelay) {
    CStatusProgress progress(*m_window.statusBar());  // the real delay: a second
    const ProgressCallback report = progress.Callback();
    report(0, 10);
    EXPECT_TRUE(Waiting());
    EXPECT_TRUE(progress.IsBusy());
    report(5, 10);  // quick work never shows the bar
    EXPECT_TRUE(progress.Bar()->isHidden());
    report(10, 10);
    EXPECT_FALSE(progress.IsBusy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(progress.Bar()->isHidden());
}

TEST_F(StatusProgressTest, LongWorkShowsItsCountAndWorkInsideWorkSharesOneCursor) {
    CStatusProgress progress(*m_window.statusBar(), 0, 0);
    const ProgressCallback report = progress.Callback();
    report(0, 4);
    report(1, 4);
    EXPECT_TRUE(progress.Bar()->isVisible());
    EXPECT_EQ(progress.Bar()->maximum(), 4);
    EXPECT_EQ(progress.Bar()->value(), 1);
    report(0, 1);  // the reload at the end of an apply
    report(1, 1);
    EXPECT_TRUE(Waiting());
    EXPECT_TRUE(progress.Bar()->isVisible());
    report(4, 4);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(progress.Bar()->isHidden());
    report(2, 4);  // a step without a start shows nothing
    EXPECT_TRUE(progress.Bar()->isHidden());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(StatusProgressTest, StepsRepaintTheWindowButHandleNoInput) {
    CStatusProgress progress(*m_window.statusBar(), 0, 0);
    const ProgressCallback report = progress.Callback();
    QApplication::processEvents();
    CEventCounter events;
    m_pCentre->installEventFilter(&events);
    report(0, 3);
    QApplication::postEvent(m_pCentre, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
    m_pCentre->update();
    report(1, 3);
    EXPECT_GE(events.m_nPaints, 1);
    EXPECT_EQ(events.m_nKeys, 0);
    report(2, 3);
    report(3, 3);
    QApplication::processEvents();
    EXPECT_EQ(events.m_nKeys, 1);  // the key waited for the end of the work
}

}  // namespace
}  // namespace quillet
