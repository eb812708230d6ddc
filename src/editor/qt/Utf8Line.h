// Walking a line's bytes character by character: UTF-8 sequences and invalid bytes. Where a
// character stands on screen is CCellLayout's business.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Utf8.h"

namespace quillet::utf8 {

inline constexpr char32_t REPLACEMENT_CHAR = 0xFFFD;

/// Decodes the character starting at byte i of s (length len). A byte that does not start a
/// well-formed sequence (stray continuation byte, overlong form, surrogate, beyond U+10FFFF,
/// cut short) is a character of its own and decodes to U+FFFD, so every byte is kept and shown.
/// Sets n to the number of bytes taken (at least 1 while i < len).
inline char32_t Decode(const char* s, int len, int i, int& n) {
    uint32_t code = 0;
    n = DecodeSequence(std::string_view(s, size_t(len)), size_t(i), code);
    if (n == 0) {
        n = 1;
        return REPLACEMENT_CHAR;
    }
    return char32_t(code);
}

/// Byte length of the character at i (1 for an invalid byte).
inline int CharLength(const char* s, int len, int i) {
    int n;
    Decode(s, len, i, n);
    return n;
}

/// Start of the character after the one at i; len at the end.
inline int NextChar(const char* s, int len, int i) {
    if (i >= len) return len;
    return i + CharLength(s, len, i);
}

/// NextChar, but len + 1 at the end: a column past the line, from which a search finds
/// nothing more on it (after an empty match at the line's end).
inline int NextCharOrPast(const char* s, int len, int i) {
    return i < len ? NextChar(s, len, i) : len + 1;
}

/// The character boundary at or before byte i.
inline int Snap(const char* s, int len, int i) {
    if (i <= 0) return 0;
    if (i >= len) return len;
    int p = 0;
    for (;;) {
        const int q = NextChar(s, len, p);
        if (q > i) return p;
        p = q;
    }
}

/// Number of characters in [0, i).
inline int CharCount(const char* s, int len, int i) {
    int count = 0;
    for (int p = 0; p < i && p < len; p = NextChar(s, len, p)) ++count;
    return count;
}

/// Appends the UTF-8 form of cp to out (cp must be a scalar value).
template <class String>
inline void Encode(char32_t cp, String& out) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace quillet::utf8
