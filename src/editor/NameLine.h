// The one rule that decides whether a line of the name editor still equals its file name; the
// buffer's change marks, the views and Apply all ask it.
#pragma once

#include <string_view>

namespace quillet {

/// A line equals its name when it is the name byte for byte, blanks and all, or when its trimmed
/// text (TrimBlanks, what Apply takes as the new name) is; such a line is never renamed and never marked changed.
bool LineEqualsName(std::string_view line, std::string_view name);

/// The change mark of a line: an empty line is never marked (Apply leaves it alone); any other
/// line is marked unless it equals its name.
inline bool IsLineMarkedChanged(std::string_view line, std::string_view name) {
    return !line.empty() && !LineEqualsName(line, name);
}

}  // namespace quillet
