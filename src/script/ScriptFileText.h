// The text of a script file as the interpreter is to read it.
#pragma once

#include <string_view>

namespace quillet {

/// text without the UTF-8 byte-order mark some editors write at the start of a file: read as
/// part of the first word, it would send the script's first assignment to another variable.
inline std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view MARK = "\xEF\xBB\xBF";
    if (text.starts_with(MARK)) text.remove_prefix(MARK.size());
    return text;
}

}  // namespace quillet
