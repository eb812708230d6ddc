// Deferred widget updates: applied at a period's start and end, and before every event.
#include "platform/qt/CDeferredSync.h"

#include <QCoreApplication>

namespace quillet {

CDeferredSync::CDeferredSync(std::function<void()> fnApply) : m_fnApply(std::move(fnApply)) {
    m_tmPeriod.setSingleShot(true);
    m_tmPeriod.setInterval(PERIOD_MS);
    connect(&m_tmPeriod, &QTimer::timeout, this, &CDeferredSync::OnPeriodEnd);
    // Every event of the thread passes the application's filters before its receiver sees it.
    if (QCoreApplication* pApp = QCoreApplication::instance()) pApp->installEventFilter(this);
}

CDeferredSync::~CDeferredSync() {
    if (QCoreApplication* pApp = QCoreApplication::instance()) pApp->removeEventFilter(this);
}

void CDeferredSync::Changed() {
    if (!m_tmPeriod.isActive()) {
        m_tmPeriod.start();
        Apply();
        return;
    }
    m_bBehind = true;
}

void CDeferredSync::Flush() {
    if (m_bBehind) Apply();
}

bool CDeferredSync::eventFilter(QObject*, QEvent*) {
    if (m_bBehind && !m_bApplying) Apply();
    return false;
}

void CDeferredSync::OnPeriodEnd() {
    if (!m_bBehind) return;
    m_tmPeriod.start();
    Apply();
}

void CDeferredSync::Apply() {
    m_bBehind = false;
    m_bApplying = true;
    m_fnApply();
    m_bApplying = false;
}

}  // namespace quillet
