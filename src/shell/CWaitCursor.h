// The wait cursor for the lifetime of a scope, as long work on the interface thread shows it.
#pragma once

#include <QApplication>
#include <QCursor>

namespace quillet {

class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

}  // namespace quillet
