// The quick-find box's list rule: the newest text first, no duplicates, six entries at most.
#include "nameview/CQuickFindList.h"

#include <algorithm>

namespace quillet {

void CQuickFindList::AddQuickFindText(const std::string& text) {
    const auto equal = std::find(m_aEntries.begin(), m_aEntries.end(), text);
    if (equal != m_aEntries.end()) m_aEntries.erase(equal);
    if (int(m_aEntries.size()) > QUICK_FIND_ENTRIES - 1) m_aEntries.pop_back();
    m_strEditText = text;
    m_aEntries.insert(m_aEntries.begin(), text);
}

}  // namespace quillet
