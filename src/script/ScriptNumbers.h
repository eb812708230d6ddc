// Number conversions of the script language, defined for every input (no undefined casts).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace quillet::scriptnum {

/// Cut toward zero; NaN and values outside the 32-bit range give INT32_MIN, as the x86
/// conversion instruction does.
inline int32_t TruncToInt32(double d) {
    if (!(d > -2147483649.0 && d < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(d);
}

/// Cut toward zero to 64 bits; NaN and values out of range give INT64_MIN.
inline int64_t TruncToInt64(double d) {
    if (!(d > -9223372036854775808.0 && d < 9223372036854775808.0))
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

/// Rounds to a 32-bit float; values beyond its range become infinities.
inline float ToFloat(double d) {
    constexpr double MAX = std::numeric_limits<float>::max();
    if (d > MAX) {
        // Values that round down to the largest float still do.
        return d < MAX * (1.0 + 0x1p-25) ? std::numeric_limits<float>::max()
                                         : std::numeric_limits<float>::infinity();
    }
    if (d < -MAX) {
        return d > -MAX * (1.0 + 0x1p-25) ? -std::numeric_limits<float>::max()
                                          : -std::numeric_limits<float>::infinity();
    }
    return static_cast<float>(d);
}

/// 32-bit arithmetic that wraps instead of overflowing.
inline int32_t WrapAdd(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t WrapNeg(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

/// The platform's 15-bit generator: state = state * 214013 + 2531011, seed 1 at program start.
int NextRandom();
/// Restarts the sequence (tests; the program itself never reseeds).
void SeedRandom(uint32_t nSeed);

}  // namespace quillet::scriptnum
