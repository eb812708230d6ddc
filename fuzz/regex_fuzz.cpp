// Runs regular expressions built from arbitrary bytes (pattern, NUL, subject, NUL,
// replacement): no input may crash them, every match lies inside its subject, and replacing
// every match by itself ("$0") gives the subject back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/CRegex.h"

namespace {

std::string_view NextPart(std::string_view& input) {
    const size_t end = input.find('\0');
    const std::string_view part = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return part;
}

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t nSize) {
    std::string_view input(reinterpret_cast<const char*>(pData), nSize);
    const std::string_view pattern = NextPart(input);
    const std::string_view subject = NextPart(input);
    const std::string_view replacement = input;
    for (quillet::RegexCase rule : {quillet::RegexCase::IGNORE, quillet::RegexCase::MATCH}) {
        quillet::CRegex regex(pattern, rule);
        if (!regex.IsValid()) {
            Check(!regex.Error().empty());
            continue;
        }
        std::string out;
        const quillet::CRegex::Result same = regex.ReplaceAll(subject, "$0", out);
        Check(same == quillet::CRegex::Result::FAILED || out == subject);
        regex.ReplaceAll(subject, replacement, out, 1u << 16);
        for (size_t offset = 0; offset <= subject.size() && offset < 32; ++offset) {
            if (regex.Match(subject, offset) != quillet::CRegex::Result::FOUND) continue;
            Check(regex.MatchStart() >= offset && regex.MatchEnd() <= subject.size());
            for (int n = 0; n <= regex.GroupCount(); ++n) {
                const std::string_view group = regex.Group(subject, n);
                const char* end = subject.data() + subject.size();
                Check(group.empty() ||
                      (group.data() >= subject.data() && group.data() + group.size() <= end));
            }
            out.clear();
            regex.AppendReplacement(replacement, subject, out);
        }
    }
    return 0;
}
