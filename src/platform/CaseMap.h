// The one case mapping of names: Unicode's simple case mapping (ICU's data), changing a
// character only where its other case takes as many UTF-8 bytes, so positions never move.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillet::casemap {

/// The lower or upper case of a code point where it encodes to as many UTF-8 bytes, else the
/// code point itself (ß, ı, ſ, İ and the Kelvin sign stay as they are).
uint32_t ToLower(uint32_t code);
uint32_t ToUpper(uint32_t code);

/// Character classes from the same data.
bool IsLower(uint32_t code);
bool IsUpper(uint32_t code);
bool IsAlpha(uint32_t code);
bool IsSpace(uint32_t code);

/// text with every well-formed character converted by ToLower or ToUpper; bytes that are no
/// UTF-8 stay. The result has text's length, and every offset means the same character.
std::string Lower(std::string_view text);
std::string Upper(std::string_view text);
/// Lower into out, reusing its storage.
void LowerInto(std::string_view text, std::string& out);
void UpperInto(std::string_view text, std::string& out);

}  // namespace quillet::casemap
