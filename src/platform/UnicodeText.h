// Unicode clean-up of names through ICU: normalization forms, accents, ASCII, and names that
// Windows and FAT volumes accept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillet::unicode {

/// The shape of every clean-up below: false (out = text) for a text that is not UTF-8.
using Transform = bool (*)(std::string_view text, std::string& out);

/// Each gives false, and text unchanged in out, when text is not well-formed UTF-8; names of
/// other bytes are left as they are.
bool ToNfc(std::string_view text, std::string& out);
bool ToNfd(std::string_view text, std::string& out);
/// Decomposes, drops the combining marks, composes again: "Việt Nam" -> "Viet Nam".
bool RemoveAccents(std::string_view text, std::string& out);
/// "Any-Latin; Latin-ASCII" transliteration; what it cannot map becomes "_".
bool ToAscii(std::string_view text, std::string& out);
/// Each of " * : < > ? \ | and every control character becomes "_", trailing dots and blanks
/// go, and a reserved device name (CON, PRN, AUX, NUL, COM1-COM9, LPT1-LPT9, in any case) gets
/// "_" before its extension. A name that would be left empty becomes "_"; an empty text (a
/// script's empty extension, an empty line) stays empty.
bool SafeWindowsName(std::string_view text, std::string& out);
/// Only the characters of SafeWindowsName: for a part of a name, whose ends are not the name's.
bool SafeWindowsCharacters(std::string_view text, std::string& out);

/// The NFD (or NFC) form of a text together with where each of its pieces came from:
/// boundaries[k] is an offset into the normalized text and origins[k] the offset in the
/// original text where the same character starts, for every place where both texts break
/// between characters alike.
struct DecomposedText {
    std::string strText;
    std::vector<size_t> aBoundaries;  ///< ascending; the first 0, the last strText.size()
    std::vector<size_t> aOrigins;     ///< ascending; the first 0, the last the text's size
    /// The original offset of an NFD offset that is a boundary; npos when it is none.
    size_t OriginOf(size_t offset) const;
};
/// False (and nothing useful in out) when text is not well-formed UTF-8.
bool Decompose(std::string_view text, DecomposedText& out);
/// The same with the NFC form, for matching a pattern written composed.
bool Compose(std::string_view text, DecomposedText& out);

/// True when a and b are the same text in any normalization form (both well-formed UTF-8).
bool SameText(std::string_view a, std::string_view b);

}  // namespace quillet::unicode
