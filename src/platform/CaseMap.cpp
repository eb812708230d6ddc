// Case mapping on UTF-8 bytes in place: ASCII directly, every other letter through ICU.
#include "platform/CaseMap.h"

#include <unicode/uchar.h>

#include "platform/Utf8.h"

namespace quillet::casemap {

namespace {

uint32_t SameLength(uint32_t code, uint32_t other) {
    return utf8::EncodedLength(other) == utf8::EncodedLength(code) ? other : code;
}

template <uint32_t (*Map)(uint32_t)>
void ConvertInto(std::string_view text, std::string& out) {
    out.assign(text.data(), text.size());
    size_t i = 0;
    while (i < out.size()) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (byte < 0x80) {
            out[i] = static_cast<char>(Map(byte));
            ++i;
            continue;
        }
        uint32_t code = 0;
        const int length = utf8::DecodeSequence(out, i, code);
        if (length == 0) {
            ++i;
            continue;
        }
        const uint32_t converted = Map(code);
        if (converted != code) utf8::EncodeAt(converted, &out[i]);
        i += size_t(length);
    }
}

}  // namespace

uint32_t ToLower(uint32_t code) {
    if (code < 0x80) return (code >= 'A' && code <= 'Z') ? code + 32 : code;
    return SameLength(code, uint32_t(u_tolower(UChar32(code))));
}

uint32_t ToUpper(uint32_t code) {
    if (code < 0x80) return (code >= 'a' && code <= 'z') ? code - 32 : code;
    return SameLength(code, uint32_t(u_toupper(UChar32(code))));
}

bool IsLower(uint32_t code) { return u_islower(UChar32(code)); }
bool IsUpper(uint32_t code) { return u_isupper(UChar32(code)); }
bool IsAlpha(uint32_t code) { return u_isUAlphabetic(UChar32(code)); }
bool IsSpace(uint32_t code) { return u_isUWhiteSpace(UChar32(code)); }

void LowerInto(std::string_view text, std::string& out) { ConvertInto<ToLower>(text, out); }
void UpperInto(std::string_view text, std::string& out) { ConvertInto<ToUpper>(text, out); }

std::string Lower(std::string_view text) {
    std::string out;
    LowerInto(text, out);
    return out;
}

std::string Upper(std::string_view text) {
    std::string out;
    UpperInto(text, out);
    return out;
}

}  // namespace quillet::casemap
