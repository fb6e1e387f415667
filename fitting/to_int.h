/*
 * to_int.h - the one real-to-integer conversion of the fitting library.
 *
 * TruncOrMin truncates toward zero; NaN, infinities and values whose truncation
 * does not fit a 32-bit integer give INT_MIN (what the processor's conversion
 * instruction gives), so a non-finite fit yields a defined, recognisable value.
 * Round adds 0.5 and then truncates (so -0.7 becomes 0).
 */
#ifndef FENDRAL_TO_INT_H
#define FENDRAL_TO_INT_H

#include <cstdint>

namespace fendral {

inline int32_t TruncOrMin(double v) {
    // Written so that NaN fails the range test.
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int32_t>(v);
    return INT32_MIN;
}

inline int32_t Round(double v) { return TruncOrMin(v + 0.5); }

}  // namespace fendral

#endif  // FENDRAL_TO_INT_H
