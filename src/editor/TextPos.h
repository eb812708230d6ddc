// A position in the editor text: byte index within the line and 0-based line index.
#pragma once

#include <cstdint>

namespace quillet {

struct TextPos {
    int32_t x = 0;  ///< byte index within the line; 0 = before the first byte
    int32_t y = 0;  ///< line index
    constexpr TextPos() = default;
    constexpr TextPos(int32_t nx, int32_t ny) : x(nx), y(ny) {}
    friend constexpr bool operator==(TextPos a, TextPos b) { return a.x == b.x && a.y == b.y; }
    friend constexpr bool operator!=(TextPos a, TextPos b) { return !(a == b); }
    /// Text order: by line, then by column.
    friend constexpr bool operator<(TextPos a, TextPos b) {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    }
    friend constexpr bool operator>(TextPos a, TextPos b) { return b < a; }
    friend constexpr bool operator<=(TextPos a, TextPos b) { return !(b < a); }
    friend constexpr bool operator>=(TextPos a, TextPos b) { return !(a < b); }
};

}  // namespace quillet
