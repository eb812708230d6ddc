// Case changes on UTF-8 bytes with length-keeping conversions, and Add Number's text.
#include "nameview/NameTransforms.h"

#include <locale.h>
#include <wctype.h>

#include <cstdint>

namespace quillet {
namespace {

// The classes and conversions come from the C library's UTF-8 locale, opened once, so the
// result does not depend on the locale the program happens to run in.
locale_t Utf8Locale() {
    static const locale_t LOCALE = [] {
        locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
        if (!loc) loc = newlocale(LC_CTYPE_MASK, "C.utf8", locale_t(nullptr));
        return loc;  // null: ASCII rules below
    }();
    return LOCALE;
}

bool IsLower(uint32_t c) {
    if (locale_t loc = Utf8Locale()) return iswlower_l(wint_t(c), loc);
    return c >= 'a' && c <= 'z';
}
bool IsAlpha(uint32_t c) {
    if (locale_t loc = Utf8Locale()) return iswalpha_l(wint_t(c), loc);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsSpace(uint32_t c) {
    if (locale_t loc = Utf8Locale()) return iswspace_l(wint_t(c), loc);
    return c == ' ' || (c >= '\t' && c <= '\r');
}
uint32_t ToUpper(uint32_t c) {
    if (locale_t loc = Utf8Locale()) return uint32_t(towupper_l(wint_t(c), loc));
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}
uint32_t ToLower(uint32_t c) {
    if (locale_t loc = Utf8Locale()) return uint32_t(towlower_l(wint_t(c), loc));
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

int EncodedLength(uint32_t c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c < 0x10000) return 3;
    return 4;
}

void Encode(uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

/// Decodes one well-formed UTF-8 sequence at text[i]; returns its length, or 0 for a byte that
/// does not start one (stray continuation, overlong form, surrogate, cut-off sequence).
int Decode(const std::string& text, size_t i, uint32_t& c) {
    const auto b0 = uint8_t(text[i]);
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    int len;
    uint32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, min = 0x80, c = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, min = 0x800, c = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, min = 0x10000, c = b0 & 0x07;
    } else {
        return 0;
    }
    if (i + size_t(len) > text.size()) return 0;
    for (int k = 1; k < len; ++k) {
        const auto b = uint8_t(text[i + size_t(k)]);
        if ((b & 0xC0) != 0x80) return 0;
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
    return len;
}

/// Runs convert(code point) over every character of text; a converted character replaces the
/// original only when it encodes to the same number of bytes.
template <typename Convert>
std::string Transform(const std::string& text, Convert convert) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        uint32_t c = 0;
        const int len = Decode(text, i, c);
        if (len == 0) {
            out += text[i++];
            continue;
        }
        const uint32_t converted = convert(c);
        if (converted != c && EncodedLength(converted) == len)
            Encode(converted, out);
        else
            out.append(text, i, size_t(len));
        i += size_t(len);
    }
    return out;
}

}  // namespace

std::string SwapCase(const std::string& text) {
    return Transform(text, [](uint32_t c) { return IsLower(c) ? ToUpper(c) : ToLower(c); });
}

std::string LowerCase(const std::string& text) { return Transform(text, ToLower); }

std::string UpperCase(const std::string& text) { return Transform(text, ToUpper); }

std::string Capitalize(const std::string& text) {
    bool bWordStart = true;
    return Transform(text, [&bWordStart](uint32_t c) {
        if (IsSpace(c)) {
            bWordStart = true;
            return c;
        }
        if (!IsAlpha(c)) return c;
        const bool bUpper = bWordStart;
        bWordStart = false;
        return bUpper ? ToUpper(c) : ToLower(c);
    });
}

std::string LineNumberPrefix(int number) { return std::to_string(number) + "-"; }

std::string NumberLines(const std::string& text, int first) {
    std::string out = LineNumberPrefix(first);
    int number = first;
    for (char ch : text) {
        out += ch;
        if (ch == '\n') out += LineNumberPrefix(++number);
    }
    return out;
}

}  // namespace quillet
