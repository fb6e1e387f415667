/*
 * small_element_avx2.cpp - the AVX2 build of the dilation and erosion by the
 * 3 x 3 square and the 5 x 5 disc (small_element_rows.h), run by
 * FastSmallElement when the CPU-dispatch level allows AVX2.
 */
// The block helpers of fast_blocks.h in their AVX2 build.
#define DUVLIN_BLOCKS_AVX2 1
#include "small_element_rows.h"

#if VISION_X86_VECTOR_FORMS
namespace duvlin {
namespace fast {

__attribute__((target("avx2"))) bool SmallElementAvx2(bool dilate, const uint8_t* in, const uint8_t* base, uint8_t* out,
                                                      int32_t stride, const Region& roi, SmallShape shape,
                                                      int32_t value, bool gray, int32_t foreground,
                                                      int32_t background) {
    return dilate ? SmallElementWork<true>(in, base, out, stride, roi, shape, value, gray, foreground, background)
                  : SmallElementWork<false>(in, base, out, stride, roi, shape, value, gray, foreground, background);
}

}  // namespace fast
}  // namespace duvlin
#endif
