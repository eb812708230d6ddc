// Standard output as the command line's lists (new names, old<TAB>new, the history) go to it.
#pragma once

#include <ostream>
#include <string_view>

namespace quillet {

/// The first failed write is kept with its reason, as later work may change errno before the
/// end.
class CListOutput {
public:
    explicit CListOutput(std::ostream& out) : m_Out(out) {}
    void Line(std::string_view line) { Write(line, {}, false); }
    /// old<TAB>new
    void Pair(std::string_view first, std::string_view second) { Write(first, second, true); }
    /// The status to end with: a list that could not be written is a failure, so a full disk
    /// never reads as done; a reader that stopped reading ("| head") chose to, and is not.
    int Finish(int status, std::ostream& err);

private:
    void Write(std::string_view first, std::string_view second, bool pair);

    std::ostream& m_Out;
    int m_nError = 0;
};

}  // namespace quillet
