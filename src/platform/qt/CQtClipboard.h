// The clipboard's text through QClipboard, as UTF-8 bytes.
#pragma once

#include "platform/IClipboard.h"

namespace quillet {

class CQtClipboard : public IClipboard {
public:
    bool GetText(std::string& text) override;
    bool SetText(const std::string& text) override;
    bool GetSelectionText(std::string& text) override;
    bool SetSelectionText(const std::string& text) override;
};

}  // namespace quillet
