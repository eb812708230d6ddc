// The text transforms of the name-editing commands: case changes and line numbering.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/UnicodeText.h"

namespace quillet {

// The case transforms work on UTF-8 text character by character with the Unicode letter
// classes. A character is converted only when its converted form has the same number of
// bytes, so the length never changes; invalid bytes are kept as they are.

/// Lower-case letters become upper case, every other character goes through lower-casing.
std::string SwapCase(const std::string& text);
std::string LowerCase(const std::string& text);
std::string UpperCase(const std::string& text);
/// The first letter after the start or after white space is upper-cased, other letters
/// lower-cased; digits and punctuation leave the word state as it is ("a 1st" -> "A 1St").
std::string Capitalize(const std::string& text);

/// "%d-" of number: the prefix Add Number puts in front of a line.
std::string LineNumberPrefix(int number);
/// text with LineNumberPrefix(first) in front and the next numbers after every CR LF.
std::string NumberLines(const std::string& text, int first);

/// A Unicode clean-up applied line by line to text (lines joined with CR LF).
struct UnicodeLinesResult {
    std::string strText;  ///< the lines, each transformed (or kept), joined as before
    int nChanged = 0;     ///< lines the transform changed
    int nSkipped = 0;     ///< lines left as they are because they are not UTF-8
};
/// The first and the last line of text may be parts of names (a selection that starts or ends
/// within a line): partTransform, when given, takes the place of transform for them.
struct NameParts {
    bool bFirstIsPart = false;
    bool bLastIsPart = false;
    unicode::Transform partTransform = nullptr;
};
/// onLineDone, when given, hears the count of lines done after each line: a transliteration
/// of 100,000 names takes seconds.
UnicodeLinesResult TransformNameLines(std::string_view text, unicode::Transform transform,
                                      const NameParts& parts = {},
                                      const std::function<void(size_t nLines)>& onLineDone = {});

}  // namespace quillet
