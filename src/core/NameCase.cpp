// Lower-casing of file names: ASCII directly, other letters through the C.UTF-8 case table.
#include "core/NameCase.h"

#include <cstdint>

#include <wctype.h>

#include "platform/Utf8.h"

namespace quillet {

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
        int length = utf8::DecodeSequence(out, i, code);
        if (length == 0) {
            ++i;
            continue;
        }
        locale_t locale = utf8::Locale();
        if (locale != locale_t(nullptr)) {
            uint32_t lower = static_cast<uint32_t>(towlower_l(static_cast<wint_t>(code), locale));
            if (lower != code && utf8::EncodedLength(lower) == length)
                utf8::EncodeAt(lower, &out[i]);
        }
        i += size_t(length);
    }
}

std::string LowerCaseName(std::string_view name) {
    std::string out;
    LowerCaseNameInto(name, out);
    return out;
}

static char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

bool IsCaseOnlyChange(const std::string& a, const std::string& b) {
    // Decided without copies while the bytes are ASCII; lower-casing keeps the length.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char ca = a[i], cb = b[i];
        if (ca == cb) continue;
        if ((static_cast<unsigned char>(ca) | static_cast<unsigned char>(cb)) >= 0x80)
            return LowerCaseName(a) == LowerCaseName(b);
        if (LowerAscii(ca) != LowerAscii(cb)) return false;
    }
    return true;
}

}  // namespace quillet
