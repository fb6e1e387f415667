/*
 * small_element_erode_fast.cpp - the baseline x86-64 build (SSE2) of the
 * erosion by the 3 x 3 square and the 5 x 5 disc and of the grayscale
 * erosion by the uniform 3 x 3 square (small_element_rows.h), run by
 * FastSmallElement below the AVX2 level.
 */
#include "small_element_rows.h"

namespace duvlin {
namespace fast {

bool SmallErodeBaseline(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                        SmallShape shape, int32_t value, bool gray, int32_t foreground, int32_t background) {
    return SmallElementWork<false>(in, base, out, stride, roi, shape, value, gray, foreground, background);
}

}  // namespace fast
}  // namespace duvlin
