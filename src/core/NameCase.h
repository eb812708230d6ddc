// Lower-casing of file names for sorting and for telling a change of letter case only.
#pragma once

#include <string>
#include <string_view>

namespace quillet {

/// A lower-cased copy of a name of bytes: ASCII letters, and every UTF-8 encoded letter whose
/// lower-case form has the same encoded length (so the copy has the name's length). Bytes
/// that are no valid UTF-8 stay as they are.
std::string LowerCaseName(std::string_view name);

/// LowerCaseName into out, reusing its storage.
void LowerCaseNameInto(std::string_view name, std::string& out);

/// Whether the lower-cased copies of a and b are equal: a rename that changes letter case only.
bool IsCaseOnlyChange(std::string_view a, std::string_view b);

}  // namespace quillet
