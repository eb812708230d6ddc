// A clipboard in memory for tests; "empty" until something is put on it.
#pragma once

#include <string>

#include "platform/IClipboard.h"

namespace quillet::test {

class CMemoryClipboard : public IClipboard {
public:
    bool GetText(std::string& text) override {
        if (!m_bHasText) return false;
        text = m_strText;
        return true;
    }
    bool SetText(const std::string& text) override {
        m_strText = text;
        m_bHasText = true;
        return true;
    }
    /// The desktop's selection beside the clipboard, as X11 keeps it.
    bool GetSelectionText(std::string& text) override {
        if (!m_bHasSelection) return false;
        text = m_strSelection;
        return true;
    }
    bool SetSelectionText(const std::string& text) override {
        m_strSelection = text;
        m_bHasSelection = true;
        return true;
    }
    std::string m_strText;
    bool m_bHasText = false;
    std::string m_strSelection;
    bool m_bHasSelection = false;
};

}  // namespace quillet::test
