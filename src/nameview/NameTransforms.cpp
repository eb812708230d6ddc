// Case changes on UTF-8 bytes with length-keeping conversions, and Add Number's text.
#include "nameview/NameTransforms.h"

#include <cstdint>

#include "platform/CaseMap.h"
#include "platform/Utf8.h"

namespace quillet {
namespace {

using casemap::IsAlpha;
using casemap::IsLower;
using casemap::IsSpace;
using casemap::ToLower;
using casemap::ToUpper;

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
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        // Lines are joined with CR LF; a line feed alone belongs to a name on this system.
        if (text[i] == '\n' && i > 0 && text[i - 1] == '\r') out += LineNumberPrefix(++number);
    }
    return out;
}

UnicodeLinesResult TransformNameLines(std::string_view text, unicode::Transform transform,
                                      const NameParts& parts,
                                      const std::function<void(size_t nLines)>& onLineDone) {
    UnicodeLinesResult result;
    std::string out;
    size_t start = 0;
    for (size_t nLine = 1;; ++nLine) {
        const size_t end = text.find("\r\n", start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const bool part = parts.partTransform != nullptr &&
                          ((start == 0 && parts.bFirstIsPart) ||
                           (end == std::string_view::npos && parts.bLastIsPart));
        if (!(part ? parts.partTransform : transform)(line, out)) ++result.nSkipped;
        else if (out != line) ++result.nChanged;
        result.strText += out;
        if (onLineDone) onLineDone(nLine);
        if (end == std::string_view::npos) break;
        result.strText += "\r\n";
        start = end + 2;
    }
    return result;
}

}  // namespace quillet
