// Lower-casing of file names: ASCII directly, other letters through the C.UTF-8 case table.
#include "core/NameCase.h"

#include <cstdint>

#include <locale.h>
#include <wctype.h>

namespace quillet {

namespace {

/// The case table of C.UTF-8 covers all of Unicode and does not depend on the user's locale,
/// so the order of a folder is the same for everyone. Null when the locale is missing; only
/// ASCII is lowered then.
locale_t CaseLocale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(nullptr));
    return locale;
}

/// Decodes one UTF-8 sequence of 2 to 4 bytes at text[i]; 0 when it is not valid.
int DecodeSequence(std::string_view text, size_t i, uint32_t& code) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    int length;
    uint32_t minimum;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (i + size_t(length) > text.size()) return 0;
    for (int k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

int EncodedLength(uint32_t code) {
    if (code < 0x80) return 1;
    if (code < 0x800) return 2;
    if (code < 0x10000) return 3;
    return 4;
}

void Encode(uint32_t code, int length, char* out) {
    static const unsigned char LEAD[5] = {0, 0, 0xC0, 0xE0, 0xF0};
    for (int k = length - 1; k > 0; --k) {
        out[k] = static_cast<char>(0x80 | (code & 0x3F));
        code >>= 6;
    }
    out[0] = static_cast<char>(LEAD[length] | code);
}

}  // namespace

void LowerCaseNameInto(std::string_view name, std::string& out) {
    out.assign(name.data(), name.size());
    const size_t size = out.size();
    size_t i = 0;
    while (i < size) {
        unsigned char byte = static_cast<unsigned char>(out[i]);
        if (byte < 0x80) {
            if (byte >= 'A' && byte <= 'Z') out[i] = static_cast<char>(byte + ('a' - 'A'));
            ++i;
            continue;
        }
        uint32_t code = 0;
        int length = DecodeSequence(out, i, code);
        if (length == 0) {
            ++i;
            continue;
        }
        locale_t locale = CaseLocale();
        if (locale != locale_t(nullptr)) {
            uint32_t lower = static_cast<uint32_t>(towlower_l(static_cast<wint_t>(code), locale));
            if (lower != code && EncodedLength(lower) == length) Encode(lower, length, &out[i]);
        }
        i += size_t(length);
    }
}

std::string LowerCaseName(std::string_view name) {
    std::string out;
    LowerCaseNameInto(name, out);
    return out;
}

}  // namespace quillet
