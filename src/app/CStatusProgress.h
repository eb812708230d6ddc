// The status bar's part in long work on the interface thread: the wait cursor, past a second
// a progress bar, and a repaint of the window at least ten times a second.
#pragma once

#include <QElapsedTimer>

#include <cstddef>

#include "platform/Progress.h"

class QProgressBar;
class QStatusBar;

namespace quillet {

/// Takes the reports of ProgressCallback. Work inside work (Apply reads the folder again at
/// its end) shares one wait cursor and one bar. Between the steps the window is laid out and
/// painted, and no other event is handled, so nothing reaches the work half done.
class CStatusProgress {
public:
    static constexpr int BAR_DELAY_MS = 1000;
    static constexpr int REPAINT_INTERVAL_MS = 100;

    explicit CStatusProgress(QStatusBar& statusBar, int nBarDelayMs = BAR_DELAY_MS,
                             int nRepaintIntervalMs = REPAINT_INTERVAL_MS);
    ~CStatusProgress();
    CStatusProgress(const CStatusProgress&) = delete;
    CStatusProgress& operator=(const CStatusProgress&) = delete;

    void Report(size_t nDone, size_t nTotal);
    ProgressCallback Callback() {
        return [this](size_t nDone, size_t nTotal) { Report(nDone, nTotal); };
    }
    bool IsBusy() const { return m_nDepth > 0; }
    QProgressBar* Bar() const { return m_pBar; }

private:
    void Begin();
    void End();

    QProgressBar* m_pBar;  ///< owned by the status bar
    int m_nBarDelayMs;
    int m_nRepaintIntervalMs;
    QElapsedTimer m_clkStarted;
    QElapsedTimer m_clkRepainted;
    int m_nDepth = 0;  ///< works begun and not ended
};

}  // namespace quillet
