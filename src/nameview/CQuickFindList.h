// The quick-find box's list as plain data, with the rule that orders it.
#pragma once

#include <string>
#include <vector>

#include "nameview/IQuickFindBox.h"

namespace quillet {

/// The box's list without a window: the rule itself, for a frame to show or for tests.
class CQuickFindList : public IQuickFindBox {
public:
    void AddQuickFindText(const std::string& text) override;
    const std::vector<std::string>& Entries() const { return m_aEntries; }
    const std::string& EditText() const { return m_strEditText; }

private:
    std::vector<std::string> m_aEntries;
    std::string m_strEditText;
};

}  // namespace quillet
