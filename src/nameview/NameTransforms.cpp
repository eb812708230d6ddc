// Case changes on UTF-8 bytes with length-keeping conversions, and Add Number's text.
#include "nameview/NameTransforms.h"

#include <wctype.h>

#include <cstdint>

#include "platform/Utf8.h"

namespace quillet {
namespace {

// The classes and conversions come from the C library's UTF-8 tables, so the result does
// not depend on the locale the program happens to run in; without them, ASCII rules.
bool IsLower(uint32_t c) {
    if (locale_t loc = utf8::Locale()) return iswlower_l(wint_t(c), loc);
    return c >= 'a' && c <= 'z';
}
bool IsAlpha(uint32_t c) {
    if (locale_t loc = utf8::Locale()) return iswalpha_l(wint_t(c), loc);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsSpace(uint32_t c) {
    if (locale_t loc = utf8::Locale()) return iswspace_l(wint_t(c), loc);
    return c == ' ' || (c >= '\t' && c <= '\r');
}
uint32_t ToUpper(uint32_t c) {
    if (locale_t loc = utf8::Locale()) return uint32_t(towupper_l(wint_t(c), loc));
    return (c >= 'a' && c <= 'z') ? c - 32 : c;
}
uint32_t ToLower(uint32_t c) {
    if (locale_t loc = utf8::Locale()) return uint32_t(towlower_l(wint_t(c), loc));
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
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
        const int len = utf8::DecodeSequence(text, i, c);
        if (len == 0) {
            out += text[i++];
            continue;
        }
        const uint32_t converted = convert(c);
        if (converted != c && utf8::EncodedLength(converted) == len)
            utf8::Append(converted, out);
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
