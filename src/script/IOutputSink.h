// Where the interpreter and the runner write their lines; the coloured output list is one.
#pragma once

#include <string>

namespace quillet {

class IOutputSink {
public:
    virtual ~IOutputSink() = default;
    /// One line of output; it may hold colour codes (byte 3, then colour digits).
    virtual void AddLine(const std::string& line) = 0;
    /// Removes every line; the runner starts each run with an empty output.
    virtual void Clear() {}
    /// False for a sink that throws every line away (the command line's --quiet): the runner
    /// then spares itself the line it would make for each file.
    virtual bool KeepsLines() const { return true; }
};

}  // namespace quillet
