/*
 * binary_erode_fast.cpp - the row-wise binary erosion (binary_rows.h): its
 * baseline x86-64 build (SSE2), and the choice between it and the AVX2 build
 * of binary_erode_avx2.cpp by the library's CPU-dispatch level.
 */
#include "binary_rows.h"

namespace duvlin {

void FastBinaryErode(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                     const ElementView& se, int32_t foreground, int32_t background) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        fast::BinaryErodeAvx2(in, base, out, stride, roi, se, foreground, background);
        return;
    }
#endif
    fast::BinaryErodeRows(in, base, out, stride, roi, se, foreground, background);
}

}  // namespace duvlin
