// The rule "a line equals its name".
#include "editor/NameLine.h"

#include "platform/Blanks.h"

namespace quillet {

bool LineEqualsName(std::string_view line, std::string_view name) {
    // The unedited name stays as it was even with blanks at its ends; trimming is for edits.
    return line == name || TrimBlanks(line) == name;
}

}  // namespace quillet
