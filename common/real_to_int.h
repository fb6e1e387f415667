/*
 * real_to_int.h - the real-to-integer conversions of a library.
 *
 * Header-only and compiled into each library that includes it. Every
 * conversion of a double to a 32-bit integer in a library goes through these,
 * so the result is defined for every input:
 *   - TruncToInt:     truncation toward zero;
 *   - RoundHalfUpToInt: add 0.5, then truncate toward zero (-0.7 gives 0);
 * both saturate: values beyond the 32-bit range give INT32_MIN or INT32_MAX,
 * and NaN gives 0. Where a result has no integer value (a non-finite fit),
 * TruncOrNoValue and RoundHalfUpOrNoValue give kNoValue (INT32_MIN, what the
 * processor's conversion instruction gives) instead. TruncInRange is the bare
 * conversion for a value the caller has already clamped into the range
 * (loops of it vectorise), and the narrowing helpers name the integer
 * narrowings: SaturateToInt (64 to 32 bits), GrayInRange (to a byte), LowByte,
 * and Int16InRange / Uint16InRange (to 16 bits, for a value the caller's
 * arithmetic keeps inside the range). The in-range forms are bare casts, so
 * they cost nothing in a vectorised loop.
 */
#ifndef VISION_COMMON_REAL_TO_INT_H
#define VISION_COMMON_REAL_TO_INT_H

#include <cstddef>
#include <cstdint>

namespace vision {

inline int32_t TruncToInt(double v) {
    if (!(v == v)) return 0;                   // NaN
    if (v >= 2147483647.0) return INT32_MAX;   // also +inf
    if (v <= -2147483648.0) return INT32_MIN;  // also -inf
    return static_cast<int32_t>(v);            // in range: truncates toward zero
}

inline int32_t RoundHalfUpToInt(double v) { return TruncToInt(v + 0.5); }

// The 32-bit minimum stands for "no value" in an integer result.
constexpr int32_t kNoValue = INT32_MIN;
inline bool IsNoValue(int32_t v) { return v == kNoValue; }

// Truncation toward zero; NaN, infinities and values whose truncation does
// not fit 32 bits give kNoValue. Written so that NaN fails the range test.
inline int32_t TruncOrNoValue(double v) {
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);
    return kNoValue;
}
inline int32_t RoundHalfUpOrNoValue(double v) { return TruncOrNoValue(v + 0.5); }

// Truncation toward zero of a value known to lie strictly inside the 32-bit
// range (the caller clamps or checks it first).
inline int32_t TruncInRange(double v) { return static_cast<int32_t>(v); }
inline int32_t TruncInRange(float v) { return static_cast<int32_t>(v); }

// The low 8 bits of a value (a binary image's object or background value
// given as a wider integer).
inline uint8_t LowByte(int32_t v) { return static_cast<uint8_t>(uint32_t(v) & 0xFFu); }
inline uint8_t LowByte(uint32_t v) { return static_cast<uint8_t>(v & 0xFFu); }

// A value known to lie in 0 .. 255, as a gray value.
inline uint8_t GrayInRange(int32_t v) { return static_cast<uint8_t>(v); }

// A value known to lie in -32768 .. 32767 (a sum of a few gray values or
// structuring-element heights), as an int16_t.
inline int16_t Int16InRange(int32_t v) { return static_cast<int16_t>(v); }

// A value known to lie in 0 .. 65535, as a uint16_t.
inline uint16_t Uint16InRange(int32_t v) { return static_cast<uint16_t>(v); }

// A count of elements as an int, saturated at INT32_MAX.
inline int32_t SizeToInt(size_t n) { return n > size_t(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(n); }

// Saturates a 64-bit integer to the 32-bit range.
inline int32_t SaturateToInt(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace vision

#endif  // VISION_COMMON_REAL_TO_INT_H
