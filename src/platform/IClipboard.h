// The clipboard's plain text (CF_TEXT), and the desktop's selection beside it, as bytes.
#pragma once

#include <string>

namespace quillet {

class IClipboard {
public:
    virtual ~IClipboard() = default;
    /// False when the clipboard holds no text.
    virtual bool GetText(std::string& text) = 0;
    virtual bool SetText(const std::string& text) = 0;
    /// The selection that X11 desktops keep beside the clipboard: what is selected is put
    /// there, and a middle click pastes it. False, and nothing done, where there is none.
    virtual bool GetSelectionText(std::string& text) {
        (void)text;
        return false;
    }
    virtual bool SetSelectionText(const std::string& text) {
        (void)text;
        return false;
    }
};

}  // namespace quillet
