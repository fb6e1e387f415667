/*
 * filters_common.h - what the filter, transform, statistics and drawing
 * operators of Ranoke share: the common image view (pixel offsets formed
 * in 64 bits, so large images never overflow the index), clamping to a gray
 * value, the library's real-to-integer conversion, and the CPU-dispatch kit by which a
 * hot kernel runs in an AVX2 form or a portable one (VISION_AVX2_OR_PORTABLE).
 */
#ifndef RANOKE_FILTERS_COMMON_H
#define RANOKE_FILTERS_COMMON_H

#include <cstddef>
#include <cstdint>

#include "cpu_dispatch.h"
#include "image_view.h"
#include "real_to_int.h"

namespace ranoke::filters {

using vision::GrayImage;
using vision::GrayView;

// Number of pixels of a width x height image, 0 for a non-positive size.
inline size_t PixelCount(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// 255 above 255, 0 below 0, else the value.
inline uint8_t ClampToGray(int64_t v) {
    if (v > 255) return 255;
    if (v < 0) return 0;
    return vision::GrayInRange(vision::SaturateToInt(v));
}

// Truncation toward zero of a real, saturating and 0 for NaN (the one
// real-to-integer conversion of these operators).
inline int32_t Trunc(double v) { return vision::TruncToInt(v); }

}  // namespace ranoke::filters

#endif  // RANOKE_FILTERS_COMMON_H
