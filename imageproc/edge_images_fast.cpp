/*
 * edge_images_fast.cpp - fast forms of the Sobel edge image and the
 * whole-image threshold, with results identical to the reference forms in
 * edge_images.cpp.
 *
 * Method: both run along rows in vectors of 16 (Sobel) or 32 (threshold)
 * pixels with GCC vector extensions, compiled once for SSE2 (every x86-64
 * processor) and once for AVX2, chosen by the CPU-dispatch level; a scalar tail finishes
 * each row.
 *   - Sobel: Gx and Gy in 16-bit lanes (|G| <= 1020) from unaligned loads of
 *     the three rows at x - 1, x, x + 1; the threshold is clamped to
 *     -1 .. 255, which leaves floor(M / 4) > threshold unchanged for every
 *     M in 0 .. 1020. About 25 vector instructions per 16 pixels (8 of them
 *     widening loads, one instruction each on the AVX2 path); cost
 *     O(visited pixels), one pass, no scratch.
 *   - Threshold: one byte compare per pixel against the threshold as a byte
 *     (thresholds outside the byte range make every pixel 0 or every pixel
 *     255: a memset); whole vectors are loaded before they are stored, so
 *     the operation runs in place. Cost O(pixels), memory bound.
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

typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef int16_t I16x16 __attribute__((vector_size(32)));
typedef uint8_t U8x32 __attribute__((vector_size(32)));

#define RNK_INLINE inline __attribute__((always_inline))

// 16 pixels widened to 16 bits. 32-byte vectors are passed by reference
// only (their by-value ABI differs with AVX).
RNK_INLINE void Load16(const uint8_t* p, I16x16& out) {
    U8x16 v;
    std::memcpy(&v, p, sizeof v);
    out = __builtin_convertvector(v, I16x16);
}

// The AVX2 path widens with one instruction (vpmovzxbw), which the compiler
// does not choose for the generic conversion.
#if VISION_X86_VECTOR_FORMS
__attribute__((target("avx2"))) inline void Load16Avx2(const uint8_t* p, I16x16& out) {
    out = I16x16(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
}
#endif

// 255 / 0 for 16 pixels from their eight neighbours.
RNK_INLINE void Sobel16(const I16x16& nw, const I16x16& n, const I16x16& ne, const I16x16& w, const I16x16& e,
                        const I16x16& sw, const I16x16& s, const I16x16& se, int16_t threshold, uint8_t* d) {
    const I16x16 gx = 2 * (e - w) + se + ne - sw - nw;
    const I16x16 gy = 2 * (s - n) + se + sw - ne - nw;
    const I16x16 ax = gx < 0 ? -gx : gx, ay = gy < 0 ? -gy : gy;
    const I16x16 m = ax > ay ? ax : ay;
    const I16x16 set = (m >> 2) > threshold;  // -1 or 0 per lane
    const U8x16 out = __builtin_convertvector(set, U8x16);
    std::memcpy(d, &out, sizeof out);
}

RNK_INLINE void SobelTail(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, uint8_t* d, int64_t x, int64_t x1,
                          int16_t threshold) {
    for (; x <= x1; ++x) {
        const int32_t nw = r0[x - 1], n = r0[x], ne = r0[x + 1];
        const int32_t w = r1[x - 1], e = r1[x + 1];
        const int32_t sw = r2[x - 1], s = r2[x], se = r2[x + 1];
        const int32_t gx = 2 * (e - w) + se + ne - sw - nw;
        const int32_t gy = 2 * (s - n) + se + sw - ne - nw;
        const int32_t ax = AbsInt(gx), ay = AbsInt(gy);
        d[x] = ((ax > ay ? ax : ay) >> 2) > threshold ? 255 : 0;
    }
}

// One row of the Sobel image: columns x0 .. x1 of row y (rows y - 1 .. y + 1
// are r0, r1, r2), threshold already clamped to -1 .. 255.
#define RNK_SOBEL_ROW_BODY(LOAD)                                     \
    int64_t x = x0;                                                  \
    for (; x + 15 <= x1; x += 16) {                                  \
        I16x16 nw, n, ne, w, e, sw, s, se;                           \
        LOAD(r0 + x - 1, nw), LOAD(r0 + x, n), LOAD(r0 + x + 1, ne); \
        LOAD(r1 + x - 1, w), LOAD(r1 + x + 1, e);                    \
        LOAD(r2 + x - 1, sw), LOAD(r2 + x, s), LOAD(r2 + x + 1, se); \
        Sobel16(nw, n, ne, w, e, sw, s, se, threshold, d + x);       \
    }                                                                \
    SobelTail(r0, r1, r2, d, x, x1, threshold);

RNK_INLINE void SobelRowBaseline(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, uint8_t* d, int64_t x0,
                                 int64_t x1, int16_t threshold) {
    RNK_SOBEL_ROW_BODY(Load16)
}

#if VISION_X86_VECTOR_FORMS
__attribute__((target("avx2"))) inline void SobelRowAvx2(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2,
                                                         uint8_t* d, int64_t x0, int64_t x1, int16_t threshold) {
    RNK_SOBEL_ROW_BODY(Load16Avx2)
}
#endif

#undef RNK_SOBEL_ROW_BODY

struct SobelJob {
    const uint8_t* src;
    uint8_t* dst;
    int64_t stride, x0, x1, y0, y1;
    int16_t threshold;
};

template <typename Row>
RNK_INLINE void SobelRows(const SobelJob& j, Row row) {
    for (int64_t y = j.y0; y <= j.y1; ++y) {
        const uint8_t* r1 = j.src + y * j.stride;
        row(r1 - j.stride, r1, r1 + j.stride, j.dst + y * j.stride, j.x0, j.x1, j.threshold);
    }
}

void SobelRowsBaseline(const SobelJob& j) { SobelRows(j, SobelRowBaseline); }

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
__attribute__((target("avx2"))) void SobelRowsAvx2(const SobelJob& j) { SobelRows(j, SobelRowAvx2); }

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

void SobelImageFast(const uint8_t* src, uint8_t* dst, const tagRECT& rect, int32_t stride, int32_t threshold) {
    SobelJob job{src,
                 dst,
                 stride,
                 int64_t(rect.left) + 1,
                 int64_t(rect.right) - 2,
                 int64_t(rect.top) + 1,
                 int64_t(rect.bottom) - 2,
                 vision::Int16InRange(std::clamp(threshold, -1, 255))};
    if (job.x0 > job.x1 || job.y0 > job.y1) return;
#if VISION_X86_VECTOR_FORMS
    if (UseAvx2()) return SobelRowsAvx2(job);
#endif
    SobelRowsBaseline(job);
}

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
