// Which moves of a batch take their file from a name an earlier move of the same batch filled
// (a cycle's temporary name). The disk shows the same names whether such a move was made or
// not, so the journal's writer records the filling move before it and recovery trusts such a
// move only on that record: both ask here, so they always agree on which moves these are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace quillet {

/// For each of count steps that isMove(i) says is a move, calls filled(i, j) with the last
/// move j < i whose newName is i's oldName, when there is one.
template <typename IsMove, typename OldName, typename NewName, typename Filled>
void ForEachMoveFromAFilledName(size_t count, IsMove isMove, OldName oldName, NewName newName,
                                Filled filled) {
    // Open addressing over the new names so far, as 1 + their move (0: empty). A node per name
    // would cost every apply an allocation per move.
    size_t size = 16;
    while (size * 3 < count * 4) size *= 2;
    std::vector<uint32_t> slots(size, 0);
    const size_t mask = size - 1;
    const auto slotOf = [&](std::string_view name) {
        size_t i = std::hash<std::string_view>{}(name) & mask;
        while (slots[i] != 0 && std::string_view(newName(slots[i] - 1)) != name)
            i = (i + 1) & mask;
        return i;
    };
    for (size_t i = 0; i < count; ++i) {
        if (!isMove(i)) continue;
        if (const uint32_t by = slots[slotOf(oldName(i))]; by != 0) filled(i, size_t(by - 1));
        slots[slotOf(newName(i))] = uint32_t(i + 1);
    }
}

}  // namespace quillet
