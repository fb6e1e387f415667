/*
 * gray_dilate_avx2.cpp - the AVX2 build of the row-wise grayscale dilation
 * (gray_rows.h), run by FastGrayDilate when the CPU-dispatch level allows
 * AVX2.
 */
// The block helpers of fast_blocks.h in their AVX2 build.
#define DUVLIN_BLOCKS_AVX2 1
#include "gray_rows.h"

#if VISION_X86_VECTOR_FORMS
namespace duvlin {
namespace fast {

__attribute__((target("avx2"))) void GrayDilateAvx2(const uint8_t* in, const uint8_t* base, uint8_t* out,
                                                    int32_t stride, const Region& roi, const ElementView& se) {
    GrayRows<Extreme::kMax>(in, base, out, stride, roi, se);
}

}  // namespace fast
}  // namespace duvlin
#endif
