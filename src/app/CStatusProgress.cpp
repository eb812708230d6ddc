// Wait cursor, delayed progress bar and paced repaints for long work.
#include "app/CStatusProgress.h"

#include <QApplication>
#include <QCursor>
#include <QProgressBar>
#include <QStatusBar>

#include <algorithm>
#include <climits>

namespace quillet {

CStatusProgress::CStatusProgress(QStatusBar& statusBar, int nBarDelayMs, int nRepaintIntervalMs)
    : m_pBar(new QProgressBar(&statusBar)),
      m_nBarDelayMs(nBarDelayMs),
      m_nRepaintIntervalMs(nRepaintIntervalMs) {
    m_pBar->setObjectName("progress");
    m_pBar->setMaximumWidth(statusBar.fontMetrics().averageCharWidth() * 30);
    m_pBar->setTextVisible(false);
    statusBar.addPermanentWidget(m_pBar);
    m_pBar->hide();
}

CStatusProgress::~CStatusProgress() {
    if (m_nDepth > 0) QApplication::restoreOverrideCursor();
}

void CStatusProgress::Report(size_t nDone, size_t nTotal) {
    if (nDone == 0) {
        if (m_nDepth++ == 0) Begin();
        return;
    }
    if (m_nDepth == 0) return;  // a report without its start: nothing to show
    if (nDone >= nTotal) {
        if (--m_nDepth == 0) End();
        return;
    }
    if (m_clkStarted.elapsed() >= m_nBarDelayMs) {
        // The bar counts in int; a count past it is scaled down.
        const size_t nScale = nTotal / size_t(INT_MAX) + 1;
        m_pBar->setRange(0, int(nTotal / nScale));
        m_pBar->setValue(int(nDone / nScale));
        m_pBar->show();
    }
    if (m_clkRepainted.elapsed() >= m_nRepaintIntervalMs) {
        m_clkRepainted.restart();
        // Only layout and painting: handling other events (a timer of the macro replay, a
        // click) would let them act on the work half done.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        m_pBar->window()->repaint();
    }
}

void CStatusProgress::Begin() {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    m_clkStarted.start();
    m_clkRepainted.start();
}

void CStatusProgress::End() {
    m_pBar->hide();
    m_pBar->reset();
    QApplication::restoreOverrideCursor();
}

}  // namespace quillet
