// The built-in functions of the script language: one table of {name, argument count, function}.
#pragma once

#include <string_view>

#include "script/ScriptValue.h"

namespace quillet::scriptbuiltins {

/// Writes the call's value into result (which arrives fresh) from exactly the entry's number of
/// arguments; returns the error message, or nullptr.
using BuiltinFunction = const char* (*)(ScriptValue& result, const ScriptValue* const* aArgs);

struct BuiltinEntry {
    std::string_view strName;
    int nArgs;
    /// nullptr for Terminate, which takes no argument list and is the interpreter's own.
    BuiltinFunction fnCall;
};

/// The entry of the built-in with exactly this name, or nullptr: names are matched with their
/// case ("len" is a variable).
const BuiltinEntry* Find(std::string_view strName);

}  // namespace quillet::scriptbuiltins
