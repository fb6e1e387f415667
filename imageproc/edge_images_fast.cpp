/*
 * edge_images_fast.cpp - the fast form of the whole-image threshold, with
 * results identical to the reference form in edge_images.cpp (the Sobel
 * edge image has its fast form in sobel_fast.cpp).
 *
 * Method: one byte compare per pixel against the threshold as a byte, in
 * vectors of 32 pixels with GCC vector extensions, compiled once for SSE2
 * (every x86-64 processor) and once for AVX2, chosen by the CPU-dispatch
 * level; a scalar tail finishes the image. Thresholds outside the byte range
 * make every pixel 0 or every pixel 255: a memset. Whole vectors are loaded
 * before they are stored, so the operation runs in place. Cost O(pixels),
 * memory bound.
 */
#include <algorithm>
#include <cstring>

#include "cpu_dispatch.h"

#if VISION_X86_VECTOR_FORMS
#include <immintrin.h>
#endif

#include "edges_common.h"
#include "real_to_int.h"
#include "edges_kernels.h"

namespace ranoke::edges {
namespace {

typedef uint8_t U8x32 __attribute__((vector_size(32)));

#define RNK_INLINE inline __attribute__((always_inline))

// Compare of a run of n bytes with a byte level: 255 where kAtLeast ? v >= t
// : v <= t.
template <bool kAtLeast>
RNK_INLINE void CompareBody(const uint8_t* s, uint8_t* d, size_t n, uint8_t level) {
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        U8x32 a, b;
        std::memcpy(&a, s + i, 32);
        std::memcpy(&b, s + i + 32, 32);
        const U8x32 ra = kAtLeast ? U8x32(a >= level) : U8x32(a <= level);
        const U8x32 rb = kAtLeast ? U8x32(b >= level) : U8x32(b <= level);
        std::memcpy(d + i, &ra, 32);
        std::memcpy(d + i + 32, &rb, 32);
    }
    for (; i < n; ++i) d[i] = (kAtLeast ? s[i] >= level : s[i] <= level) ? 255 : 0;
}

template <bool kAtLeast>
void CompareBaseline(const uint8_t* s, uint8_t* d, size_t n, uint8_t level) {
    CompareBody<kAtLeast>(s, d, n, level);
}

#if VISION_X86_VECTOR_FORMS
template <bool kAtLeast>
__attribute__((target("avx2"))) void CompareAvx2(const uint8_t* s, uint8_t* d, size_t n, uint8_t level) {
    CompareBody<kAtLeast>(s, d, n, level);
}
#endif

bool UseAvx2() { return vision::VectorLevelIs(vision::VectorLevel::kAvx2); }

template <bool kAtLeast>
void Compare(const uint8_t* s, uint8_t* d, size_t n, uint8_t level) {
#if VISION_X86_VECTOR_FORMS
    if (UseAvx2()) return CompareAvx2<kAtLeast>(s, d, n, level);
#endif
    CompareBaseline<kAtLeast>(s, d, n, level);
}

}  // namespace

void BinarizeAllFast(const uint8_t* src, uint8_t* dst, int32_t width, int32_t height, int32_t mode, int32_t threshold) {
    if (width <= 0 || height <= 0) return;
    const size_t n = size_t(width) * size_t(height);
    if (mode != 0) {  // v >= threshold
        if (threshold <= 0) return void(std::memset(dst, 255, n));
        if (threshold > 255) return void(std::memset(dst, 0, n));
        return Compare<true>(src, dst, n, vision::GrayInRange(threshold));
    }
    // v <= threshold
    if (threshold < 0) return void(std::memset(dst, 0, n));
    if (threshold >= 255) return void(std::memset(dst, 255, n));
    Compare<false>(src, dst, n, vision::GrayInRange(threshold));
}

}  // namespace ranoke::edges
