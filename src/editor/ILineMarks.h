// What a view asks about a line besides its text: a mark for the margin and why it is there.
#pragma once

#include <string>

namespace quillet {

enum class LineMark {
    NONE,      ///< nothing beyond the line's own flags
    MOVE,      ///< the line does something worth a look, though nothing is wrong with it
    CONFLICT,  ///< the line's request will be refused
};

class ILineMarks {
public:
    virtual ~ILineMarks() = default;
    virtual LineMark MarkOfLine(int line) = 0;
    /// The mark's reason in words, for a tooltip; empty without a mark.
    virtual std::string MarkText(int line) = 0;
};

}  // namespace quillet
