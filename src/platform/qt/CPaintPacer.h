// Keeps a widget's state current while it repaints at most about 30 times a second, for
// widgets that long work on the interface thread changes once per item.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace quillet {

/// Repainting is what costs (text shaping, X traffic), not setting a value: so the widget
/// takes every change at once, but the first change of a period paints and later ones only
/// at the period's end, with updates held off in between.
class CPaintPacer : public QObject {
public:
    static constexpr int PERIOD_MS = 33;

    explicit CPaintPacer(QWidget* pWidget);
    ~CPaintPacer() override;

    /// Call before changing the widget.
    void BeforeChange();
    /// Paints what is held back now (at the end of the work), and starts a new period.
    void Flush();
    bool IsHolding() const { return m_bHolding; }

private:
    void OnPeriodEnd();

    QPointer<QWidget> m_pWidget;
    QTimer m_tmPeriod;
    bool m_bHolding = false;  ///< invariant: true exactly while this pacer disabled the updates
};

}  // namespace quillet
