#pragma once

#include <cstdint>
#include <optional>

namespace zm {

// Coefficient arithmetic is 32-bit. A result that 32 bits cannot hold is no result: the move that
// needs it is refused like one the rules refuse, never carried out with a changed value.

inline std::optional<int32_t> checkedAdd(int32_t a, int32_t b) {
    int32_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return std::nullopt;
    return sum;
}

inline std::optional<int32_t> checkedMul(int32_t a, int32_t b) {
    int32_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return std::nullopt;
    return product;
}

// Only the smallest value, -2147483648, has no negative.
inline std::optional<int32_t> checkedNeg(int32_t a) {
    return checkedMul(a, -1);
}

} // namespace zm
