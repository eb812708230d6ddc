// UTF-8 bytes and code points, and the C library's locale-independent UTF-8 character tables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <locale.h>

namespace quillet::utf8 {

/// C.UTF-8's character classes and case tables cover all of Unicode and do not depend on the
/// user's locale, so names sort, fold and convert the same for everyone. Null when the
/// locale is missing; callers then treat only ASCII as letters.
inline locale_t Locale() {
    static const locale_t locale = [] {
        locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
        if (loc == locale_t(nullptr)) loc = newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(nullptr));
        return loc;
    }();
    return locale;
}

/// The visible "control picture" of a control character (U+2400 + code, U+2421 for DEL), so
/// that every character of a name shows; any other code point is itself.
inline uint32_t ControlPicture(uint32_t code) {
    if (code < 0x20) return 0x2400 + code;
    if (code == 0x7F) return 0x2421;
    return code;
}

/// Decodes the well-formed sequence at text[i] into code and returns its length (1 for
/// ASCII); 0 for a byte that starts none (stray continuation byte, overlong form, surrogate,
/// beyond U+10FFFF, cut short).
inline int DecodeSequence(std::string_view text, size_t i, uint32_t& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    int length;
    uint32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + size_t(length) > text.size()) return 0;
    for (int k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + size_t(k)]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

/// True when all of text is well-formed UTF-8 (as DecodeSequence reads it).
inline bool IsValid(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        uint32_t code = 0;
        const int length = DecodeSequence(text, i, code);
        if (length == 0) return false;
        i += size_t(length);
    }
    return true;
}

/// Number of bytes code takes in UTF-8.
inline int EncodedLength(uint32_t code) {
    if (code < 0x80) return 1;
    if (code < 0x800) return 2;
    if (code < 0x10000) return 3;
    return 4;
}

/// Writes code as its EncodedLength(code) bytes at out.
inline void EncodeAt(uint32_t code, char* out) {
    static const unsigned char LEAD[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    const int length = EncodedLength(code);
    if (length == 1) {
        out[0] = static_cast<char>(code);
        return;
    }
    for (int k = length - 1; k > 0; --k) {
        out[k] = static_cast<char>(0x80 | (code & 0x3F));
        code >>= 6;
    }
    out[0] = static_cast<char>(LEAD[length] | code);
}

/// Appends code's UTF-8 bytes to out.
inline void Append(uint32_t code, std::string& out) {
    char bytes[4];
    EncodeAt(code, bytes);
    out.append(bytes, size_t(EncodedLength(code)));
}

}  // namespace quillet::utf8
