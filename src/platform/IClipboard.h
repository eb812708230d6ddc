// The clipboard's plain text (CF_TEXT), as bytes.
#pragma once

#include <string>

namespace quillet {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    /// False when the clipboard holds no text.
    virtual bool GetText(std::string& text) = 0;
    virtual bool SetText(const std::string& text) = 0;
};

}  // namespace quillet
