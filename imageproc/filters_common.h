/*
 * filters_common.h - what the filter, transform, statistics and drawing
 * operators of Ranoke share: byte offsets of pixels (formed in 64 bits, so
 * large images never overflow the index), clamping to a gray value, the
 * library's real-to-integer conversion and the attribute that builds a hot
 * kernel for AVX2 beside the portable form.
 */
#ifndef RANOKE_FILTERS_COMMON_H
#define RANOKE_FILTERS_COMMON_H

#include <cstddef>
#include <cstdint>

#include "real_to_int.h"

namespace ranoke {
namespace filters {

// Byte offset of pixel (x, y) in an image with the given row stride.
inline ptrdiff_t PixelOffset(int64_t x, int64_t y, int64_t stride) { return static_cast<ptrdiff_t>(y * stride + x); }

// Number of pixels of a width x height image, 0 for a non-positive size.
inline size_t PixelCount(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<size_t>(width) * static_cast<size_t>(height);
}

// 255 above 255, 0 below 0, else the value.
inline uint8_t ClampToGray(int64_t v) {
    if (v > 255) return 255;
    if (v < 0) return 0;
    return static_cast<uint8_t>(v);
}

// Hot kernels are compiled twice, for AVX2 and for any x86-64, and the
// loader picks the form the processor runs; other targets get one form.
// RANOKE_PORTABLE_KERNELS_ONLY builds the portable forms alone (for tests).
// ThreadSanitizer builds get the portable forms too: the loader runs the
// clones' resolvers before the TSan runtime is up, and the program crashes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(RANOKE_PORTABLE_KERNELS_ONLY) && \
    !defined(__SANITIZE_THREAD__)
#define RANOKE_AVX2_KERNELS 1
#define RANOKE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define RANOKE_VECTOR_CLONES
#endif

// Truncation toward zero of a real, saturating and 0 for NaN (the one
// real-to-integer conversion of these operators).
inline int32_t Trunc(double v) { return vision::TruncToInt(v); }

}  // namespace filters
}  // namespace ranoke

#endif  // RANOKE_FILTERS_COMMON_H
