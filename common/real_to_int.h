/*
 * real_to_int.h - the real-to-integer conversions of a library.
 *
 * Header-only and compiled into each library that includes it. Every
 * conversion of a double to a 32-bit integer in a library goes through these,
 * so the result is defined for every input:
 *   - TruncToInt:     truncation toward zero;
 *   - RoundHalfUpToInt: add 0.5, then truncate toward zero (-0.7 gives 0);
 * both saturate: values beyond the 32-bit range give INT32_MIN or INT32_MAX,
 * and NaN gives 0.
 */
#ifndef VISION_COMMON_REAL_TO_INT_H
#define VISION_COMMON_REAL_TO_INT_H

#include <cstdint>

namespace vision {

inline int32_t TruncToInt(double v) {
    if (!(v == v)) return 0;                   // NaN
    if (v >= 2147483647.0) return INT32_MAX;   // also +inf
    if (v <= -2147483648.0) return INT32_MIN;  // also -inf
    return static_cast<int32_t>(v);            // in range: truncates toward zero
}

inline int32_t RoundHalfUpToInt(double v) { return TruncToInt(v + 0.5); }

// Saturates a 64-bit integer to the 32-bit range.
inline int32_t SaturateToInt(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace vision

#endif  // VISION_COMMON_REAL_TO_INT_H
