// What Fast Find needs of the main window's quick-find box.
#pragma once

#include <string>

namespace quillet {

class IQuickFindBox {
public:
    virtual ~IQuickFindBox() = default;
    /// Makes text the box's edit text and the first entry of its list: an equal entry is
    /// removed first, and the list keeps at most QUICK_FIND_ENTRIES entries.
    virtual void AddQuickFindText(const std::string& text) = 0;
};

inline constexpr int QUICK_FIND_ENTRIES = 6;

}  // namespace quillet
