// What a blank is, for every rule that trims names, script text and script values.
#pragma once

#include <string_view>

namespace quillet {

/// Space, tab, CR, LF, vertical tab and form feed: the C locale's white space, so a name trims
/// the same whatever locale the user runs in.
bool IsBlank(char c);

/// The text without the blanks at its start and end.
std::string_view TrimBlanks(std::string_view text);

}  // namespace quillet
