// Drains Qt's pending events for long work on the user-interface thread.
#pragma once

#include <QCoreApplication>

#include <chrono>

#include "platform/IMessagePump.h"

namespace quillet {

/// A full pass of the event loop costs about a microsecond and a system call, more than a
/// fast script spends on one file; so every call delivers what is posted to this thread (a
/// queued Stop, a zero-delay call, an update request), and the window system's queue and the
/// timers are read at most once a millisecond, which no user can tell from every call.
class CQtMessagePump : public IMessagePump {
public:
    static constexpr std::chrono::microseconds FULL_PASS_PERIOD{1000};

    void Pump() override {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_tLastFullPass >= FULL_PASS_PERIOD) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            m_tLastFullPass = std::chrono::steady_clock::now();
        } else {
            QCoreApplication::sendPostedEvents();
        }
    }

private:
    std::chrono::steady_clock::time_point m_tLastFullPass{};
};

}  // namespace quillet
