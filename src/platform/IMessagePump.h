// Drains the user-interface thread's pending events, so long work stays responsive.
#pragma once

namespace quillet {

class IMessagePump {
public:
    virtual ~IMessagePump() = default;
    /// Handles the events that are waiting, then returns (see each pump for which and when).
    virtual void Pump() = 0;
};

/// A pump with nothing behind it: for the command-line mode and tests.
class CNullMessagePump : public IMessagePump {
public:
    void Pump() override {}
};

}  // namespace quillet
