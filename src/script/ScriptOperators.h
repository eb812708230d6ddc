// The binary operators of the script language on two values, shared by every way of running one.
#pragma once

#include <cstddef>
#include <string>

#include "script/ScriptValue.h"

namespace quillet::scriptops {

/// No string value grows beyond this many bytes.
inline constexpr std::size_t MAX_STRING_LENGTH = 1u << 20;
/// The message of a string that would grow beyond MAX_STRING_LENGTH.
extern const char* const TOO_LONG;

/// Called every few million factors of a long float power, so the user can stop the script;
/// it may throw.
using PollFunction = void (*)(void* pContext);

/// Combines left and right with the operator token (one of + - * / % ^ & | < > and the
/// two-character comparison tokens) into left. Returns the error message, or nullptr.
const char* Apply(ScriptValue& left, const ScriptValue& right, int nOperator,
                  PollFunction fnPoll, void* pPollContext);

/// Print and trace write Integer with "%d", Float with "%f", String as it is.
std::string FormatValue(const ScriptValue& value);

}  // namespace quillet::scriptops
