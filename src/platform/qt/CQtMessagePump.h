// Drains Qt's pending events for long work on the user-interface thread.
#pragma once

#include <QCoreApplication>

#include "platform/IMessagePump.h"

namespace quillet {

class CQtMessagePump : public IMessagePump {
public:
    void Pump() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
};

}  // namespace quillet
