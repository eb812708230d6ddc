// Brings a widget up to date with state that long work on the interface thread changes once
// per item, when a widget call per item costs more than the item (a progress bar's setValue
// tells the accessibility layer, checks its text and asks for a repaint every time).
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

#include "platform/qt/CPaintPacer.h"

namespace quillet {

/// The first change of a period is applied at once; later ones are applied at the period's end,
/// and always before the application delivers its next event of any kind, so no handler, timer
/// or click ever finds the widget behind the state.
class CDeferredSync : public QObject {
public:
    /// One pace for the work's widgets: what is applied here is painted in the same periods.
    static constexpr int PERIOD_MS = CPaintPacer::PERIOD_MS;

    explicit CDeferredSync(std::function<void()> fnApply);
    ~CDeferredSync() override;

    /// The state changed.
    void Changed();
    /// Applies what is behind now (at the end of the work).
    void Flush();
    bool IsBehind() const { return m_bBehind; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Apply();
    void OnPeriodEnd();

    std::function<void()> m_fnApply;
    QTimer m_tmPeriod;
    bool m_bBehind = false;
    bool m_bApplying = false;  ///< the apply itself may send events (a synchronous repaint)
};

}  // namespace quillet
