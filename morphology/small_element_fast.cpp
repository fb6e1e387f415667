/*
 * small_element_fast.cpp - the dilation and erosion by the 3 x 3 square and
 * the 5 x 5 disc (small_element_rows.h): recognising the element, the
 * baseline x86-64 build (SSE2) of the dilation, and the choice between the
 * baseline builds and the AVX2 build of small_element_avx2.cpp by the
 * library's CPU-dispatch level.
 */
#include "small_element_rows.h"

namespace duvlin {
namespace fast {

namespace {

// The shape of the members (value 1), or of the values when all are equal.
SmallShape ShapeOfPattern(const ElementView& se, bool gray, int32_t& value) {
    if (se.width != se.height || (se.width != 3 && se.width != 5)) return SmallShape::kNone;
    const int32_t n = se.width, last = n - 1;
    value = se.At(0, 0);
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c) {
            const bool corner = (r == 0 || r == last) && (c == 0 || c == last);
            if (gray) {
                if (n != 3 || se.At(r, c) != value) return SmallShape::kNone;
            } else if ((se.At(r, c) == 1) != (n == 3 || !corner)) {
                return SmallShape::kNone;
            }
        }
    return n == 3 ? SmallShape::kSquare3 : SmallShape::kDisc5;
}

}  // namespace

SmallShape SmallShapeOf(const ElementView& se, bool gray, int32_t& value) { return ShapeOfPattern(se, gray, value); }

}  // namespace fast

bool FastSmallElement(bool dilate, const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride,
                      const Region& roi, const ElementView& se, bool gray, int32_t foreground, int32_t background) {
    int32_t value = 0;
    const fast::SmallShape shape = fast::SmallShapeOf(se, gray, value);
    if (shape == fast::SmallShape::kNone) return false;
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2))
        return fast::SmallElementAvx2(dilate, in, base, out, stride, roi, shape, value, gray, foreground, background);
#endif
    if (!dilate)
        return fast::SmallErodeBaseline(in, base, out, stride, roi, shape, value, gray, foreground, background);
    return fast::SmallElementWork<true>(in, base, out, stride, roi, shape, value, gray, foreground, background);
}

}  // namespace duvlin
