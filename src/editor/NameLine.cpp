// The rule "a line equals its name".
#include "editor/NameLine.h"

namespace quillet {

namespace {

bool IsNameBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::string_view TrimNameBlanks(std::string_view line) {
    size_t start = 0;
    size_t end = line.size();
    while (start < end && IsNameBlank(line[start])) ++start;
    while (end > start && IsNameBlank(line[end - 1])) --end;
    return line.substr(start, end - start);
}

bool LineEqualsName(std::string_view line, std::string_view name) {
    // The unedited name stays as it was even with blanks at its ends; trimming is for edits.
    return line == name || TrimNameBlanks(line) == name;
}

}  // namespace quillet
