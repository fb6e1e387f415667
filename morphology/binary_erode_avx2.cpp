/*
 * binary_erode_avx2.cpp - the AVX2 build of the row-wise binary erosion
 * (binary_rows.h), run by FastBinaryErode when the CPU-dispatch level allows
 * AVX2.
 */
// The block helpers of fast_blocks.h in their AVX2 build.
#define DUVLIN_BLOCKS_AVX2 1
#include "binary_rows.h"

#if VISION_X86_VECTOR_FORMS
namespace duvlin {
namespace fast {

__attribute__((target("avx2"))) void BinaryErodeAvx2(const uint8_t* in, const uint8_t* base, uint8_t* out,
                                                     int32_t stride, const Region& roi, const ElementView& se,
                                                     int32_t foreground, int32_t background) {
    // The AVX2 build takes the in-register form for three member columns.
    if (!ErodeThreeColumns(in, base, out, stride, roi, se, foreground, background))
        BinaryErodeRows(in, base, out, stride, roi, se, foreground, background);
}

}  // namespace fast
}  // namespace duvlin
#endif
