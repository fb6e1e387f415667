/*
 * gray_erode_fast.cpp - the row-wise grayscale erosion (gray_rows.h): its
 * baseline x86-64 build (SSE2), and the choice between it and the AVX2 build
 * of gray_erode_avx2.cpp by the library's CPU-dispatch level.
 */
#include "gray_rows.h"

namespace duvlin {

void FastGrayErode(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                   const ElementView& se) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        fast::GrayErodeAvx2(in, base, out, stride, roi, se);
        return;
    }
#endif
    fast::GrayRows<fast::Extreme::kMin>(in, base, out, stride, roi, se);
}

}  // namespace duvlin
