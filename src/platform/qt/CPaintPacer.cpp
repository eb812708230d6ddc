// Paced repainting: updates held off between the first change of a period and its end.
#include "platform/qt/CPaintPacer.h"

namespace quillet {

CPaintPacer::CPaintPacer(QWidget* pWidget) : m_pWidget(pWidget) {
    m_tmPeriod.setSingleShot(true);
    m_tmPeriod.setInterval(PERIOD_MS);
    connect(&m_tmPeriod, &QTimer::timeout, this, &CPaintPacer::OnPeriodEnd);
}

CPaintPacer::~CPaintPacer() {
    if (m_bHolding && m_pWidget != nullptr) m_pWidget->setUpdatesEnabled(true);
}

void CPaintPacer::BeforeChange() {
    if (!m_tmPeriod.isActive()) {
        m_tmPeriod.start();  // this change paints as usual
        return;
    }
    if (m_bHolding || m_pWidget == nullptr) return;
    m_bHolding = true;
    m_pWidget->setUpdatesEnabled(false);
}

void CPaintPacer::Flush() {
    if (!m_bHolding) return;
    m_bHolding = false;
    if (m_pWidget != nullptr) m_pWidget->setUpdatesEnabled(true);  // schedules the repaint
    m_tmPeriod.start();
}

void CPaintPacer::OnPeriodEnd() { Flush(); }

}  // namespace quillet
