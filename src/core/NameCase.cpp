// Lower-casing of file names through the one case mapping, and the case-only check.
#include "core/NameCase.h"

#include <cstdint>

#include "platform/CaseMap.h"

namespace quillet {

void LowerCaseNameInto(std::string_view name, std::string& out) { casemap::LowerInto(name, out); }

std::string LowerCaseName(std::string_view name) {
    std::string out;
    LowerCaseNameInto(name, out);
    return out;
}

static char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

bool IsCaseOnlyChange(std::string_view a, std::string_view b) {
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
