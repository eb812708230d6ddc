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
    /// False for a sink that wants no progress (the command line's --quiet): the runner then
    /// leaves out its progress lines, down to the one it would make for each file. The lines
    /// of the script (print, trace, its errors) and "Errors in Script!" still come.
    virtual bool KeepsLines() const { return true; }
};

}  // namespace quillet
