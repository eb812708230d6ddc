// Asked by the interpreter every 1001 statements whether the user wants the script stopped.
#pragma once

namespace quillet {

class IStopPoller {
public:
    virtual ~IStopPoller() = default;
    virtual bool IsStopRequested() = 0;
};

}  // namespace quillet
