/*
 * gray_dilate_fast.cpp - the row-wise grayscale dilation (gray_rows.h): its
 * baseline x86-64 build (SSE2), and the choice between it and the AVX2 build
 * of gray_dilate_avx2.cpp by the library's CPU-dispatch level.
 */
#include "gray_rows.h"

namespace duvlin {

void FastGrayDilate(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                    const ElementView& se) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        fast::GrayDilateAvx2(in, base, out, stride, roi, se);
        return;
    }
#endif
    fast::GrayRows<fast::Extreme::kMax>(in, base, out, stride, roi, se);
}

}  // namespace duvlin
