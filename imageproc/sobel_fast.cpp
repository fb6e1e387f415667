/*
 * sobel_fast.cpp - the fast form of the Sobel edge image, with results
 * identical to SobelImageReference (edge_images.cpp).
 *
 * Method: each source row gives, per column, the horizontal smoothing
 * S = r[x - 1] + 2 r[x] + r[x + 1] and difference D = r[x + 1] - r[x - 1];
 * then Gy = S(y + 1) - S(y - 1) and Gx = D(y - 1) + 2 D(y) + D(y + 1)
 * = P(y - 1) + P(y) with P(y) = D(y) + D(y + 1). The image is walked in
 * vertical strips (32 columns with AVX2, 16 with SSE4.1) within bands of
 * kBandRows rows; down a strip S, P and D of the two rows above stay in
 * registers, so each source row is loaded and reduced to S and D once per
 * strip (twice more at the top of a band), not three times. S and D come
 * from sums of adjacent pixel pairs (one multiply-add instruction a vector),
 * the even and odd columns in separate 16-bit lanes (|G| <= 1020). The test
 * floor(max(|Gx|, |Gy|) / 4) > t is max(|Gx|, |Gy|) > 4 t + 3 with t
 * clamped to -1 .. 255, which leaves it unchanged for every magnitude
 * 0 .. 1020. About 22 vector operations, 3 loads, a store and 2 prefetches
 * per 32 pixels; cost O(visited pixels), one pass, no scratch. The last
 * strip of a band overlaps the one before it (those pixels are written twice
 * with the same values; the source and the destination do not overlap).
 * Rectangles narrower than 16 columns, and processors without SSE4.1, go row
 * by row (GCC vector extensions, 16 pixels a step, a scalar tail).
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cpu_dispatch.h"
#include "edges_common.h"
#include "edges_kernels.h"
#include "real_to_int.h"

#if VISION_X86_VECTOR_FORMS
#include <immintrin.h>
#endif

namespace ranoke::edges {
namespace {

// Rows of a band: its source rows stay cached while its strips walk down it.
constexpr int64_t kBandRows = 16;

// How far to the right of a strip its rows are prefetched (4 strips of 32
// columns): the strips walk down the rows, which the processor's own
// prefetch does not follow.
constexpr int64_t kPrefetchAhead = 128;

struct SobelJob {
    const uint8_t* src;
    uint8_t* dst;
    int64_t stride, x0, x1, y0, y1;  // the visited columns and rows
    int16_t threshold;               // clamped to -1 .. 255
};

// Row by row ----------------------------------------------------------------

typedef uint8_t U8x16 __attribute__((vector_size(16)));
typedef int16_t I16x16 __attribute__((vector_size(32)));

#define RNK_INLINE inline __attribute__((always_inline))

// 16 pixels widened to 16 bits. 32-byte vectors are passed by reference
// only (their by-value ABI differs with AVX).
RNK_INLINE void Load16(const uint8_t* p, I16x16& out) {
    U8x16 v;
    std::memcpy(&v, p, sizeof v);
    out = __builtin_convertvector(v, I16x16);
}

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

// Columns x0 .. x1 of row y (rows y - 1 .. y + 1 are r0, r1, r2).
RNK_INLINE void SobelRow(const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, uint8_t* d, int64_t x0, int64_t x1,
                         int16_t threshold) {
    int64_t x = x0;
    for (; x + 15 <= x1; x += 16) {
        I16x16 nw, n, ne, w, e, sw, s, se;
        Load16(r0 + x - 1, nw), Load16(r0 + x, n), Load16(r0 + x + 1, ne);
        Load16(r1 + x - 1, w), Load16(r1 + x + 1, e);
        Load16(r2 + x - 1, sw), Load16(r2 + x, s), Load16(r2 + x + 1, se);
        Sobel16(nw, n, ne, w, e, sw, s, se, threshold, d + x);
    }
    SobelTail(r0, r1, r2, d, x, x1, threshold);
}

// Columns x0 .. x1 of rows y0 .. y1, threshold already clamped.
void SobelRows(const SobelJob& j, int64_t x0, int64_t x1, int64_t y0, int64_t y1) {
    for (int64_t y = y0; y <= y1; ++y) {
        const uint8_t* r1 = j.src + y * j.stride;
        SobelRow(r1 - j.stride, r1, r1 + j.stride, j.dst + y * j.stride, x0, x1, j.threshold);
    }
}

#if VISION_X86_VECTOR_FORMS

// Strips of 32 columns (AVX2) ---------------------------------------------
//
// With Q(x) = r[x] + r[x + 1], S(x) = Q(x - 1) + Q(x) and D(x) = Q(x) -
// Q(x - 1). One multiply-add of adjacent unsigned bytes by 1 sums the pairs
// of a 32-byte load into 16 lanes: from loads at x - 1, x and x + 1 it gives
// Q at x - 1 + 2k, x + 2k and x + 1 + 2k, so S and D of the even columns
// x + 2k and of the odd columns x + 1 + 2k take two additions or
// subtractions each. The rows combine column by column, so the even and odd
// columns go through the rest apart; the two masks (-1 / 0 per 16-bit lane)
// become the bytes of the output by taking the low byte of each even lane
// and the high byte of each odd one.

struct Terms {
    __m256i sEven, sOdd, dEven, dOdd;
};

// S and D of one source row at columns x .. x + 31 (r points at column x).
__attribute__((target("avx2"))) inline Terms RowTerms32(const uint8_t* r) {
    const __m256i ones = _mm256_set1_epi8(1);
    const __m256i qBefore = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r - 1)), ones);
    const __m256i qAt = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r)), ones);
    const __m256i qAfter = _mm256_maddubs_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + 1)), ones);
    return Terms{_mm256_add_epi16(qBefore, qAt), _mm256_add_epi16(qAt, qAfter), _mm256_sub_epi16(qAt, qBefore),
                 _mm256_sub_epi16(qAfter, qAt)};
}

// -1 where max(|Gx|, |Gy|) > limit, from the terms of the row below; moves
// the row terms one row down.
__attribute__((target("avx2"))) inline __m256i Step16(__m256i& sPrev, __m256i& sCur, __m256i& pPrev, __m256i& dCur,
                                                      __m256i sNext, __m256i dNext, __m256i limit) {
    const __m256i p = _mm256_add_epi16(dCur, dNext);
    const __m256i gx = _mm256_add_epi16(pPrev, p);
    const __m256i gy = _mm256_sub_epi16(sNext, sPrev);
    const __m256i m = _mm256_max_epi16(_mm256_abs_epi16(gx), _mm256_abs_epi16(gy));
    sPrev = sCur;
    sCur = sNext;
    pPrev = p;
    dCur = dNext;
    return _mm256_cmpgt_epi16(m, limit);
}

// Columns x .. x + 31 of rows y0 .. y1.
__attribute__((target("avx2"))) void StripAvx2(const SobelJob& j, int64_t x, int64_t y0, int64_t y1, int16_t level) {
    const __m256i limit = _mm256_set1_epi16(level);
    const __m256i oddBytes = _mm256_set1_epi16(int16_t(0xFF00));
    const uint8_t* r = j.src + (y0 - 1) * j.stride + x;
    const Terms above = RowTerms32(r), at = RowTerms32(r + j.stride);
    __m256i sPrevE = above.sEven, sPrevO = above.sOdd, sCurE = at.sEven, sCurO = at.sOdd;
    __m256i pPrevE = _mm256_add_epi16(above.dEven, at.dEven), pPrevO = _mm256_add_epi16(above.dOdd, at.dOdd);
    __m256i dCurE = at.dEven, dCurO = at.dOdd;
    const int64_t stride = j.stride;  // a local: the stores may alias the job
    uint8_t* d = j.dst + y0 * stride + x;
    r += 2 * stride;
    const int64_t ahead = std::min(kPrefetchAhead, j.x1 - x);  // stays inside the rectangle
    for (int64_t y = y0; y <= y1; ++y, r += stride, d += stride) {
        _mm_prefetch(reinterpret_cast<const char*>(r + ahead), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(d + ahead), _MM_HINT_T0);
        const Terms below = RowTerms32(r);
        const __m256i even = Step16(sPrevE, sCurE, pPrevE, dCurE, below.sEven, below.dEven, limit);
        const __m256i odd = Step16(sPrevO, sCurO, pPrevO, dCurO, below.sOdd, below.dOdd, limit);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_blendv_epi8(even, odd, oddBytes));
    }
}

// Strips of 16 columns (SSE4.1, and the AVX2 form's narrow rectangles) ----

struct Terms16 {
    __m128i sEven, sOdd, dEven, dOdd;
};

__attribute__((target("sse4.1"))) inline Terms16 RowTerms16(const uint8_t* r) {
    const __m128i ones = _mm_set1_epi8(1);
    const __m128i qBefore = _mm_maddubs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r - 1)), ones);
    const __m128i qAt = _mm_maddubs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r)), ones);
    const __m128i qAfter = _mm_maddubs_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r + 1)), ones);
    return Terms16{_mm_add_epi16(qBefore, qAt), _mm_add_epi16(qAt, qAfter), _mm_sub_epi16(qAt, qBefore),
                   _mm_sub_epi16(qAfter, qAt)};
}

__attribute__((target("sse4.1"))) inline __m128i Step8(__m128i& sPrev, __m128i& sCur, __m128i& pPrev, __m128i& dCur,
                                                       __m128i sNext, __m128i dNext, __m128i limit) {
    const __m128i p = _mm_add_epi16(dCur, dNext);
    const __m128i gx = _mm_add_epi16(pPrev, p);
    const __m128i gy = _mm_sub_epi16(sNext, sPrev);
    const __m128i m = _mm_max_epi16(_mm_abs_epi16(gx), _mm_abs_epi16(gy));
    sPrev = sCur;
    sCur = sNext;
    pPrev = p;
    dCur = dNext;
    return _mm_cmpgt_epi16(m, limit);
}

// Columns x .. x + 15 of rows y0 .. y1.
__attribute__((target("sse4.1"))) void StripSse41(const SobelJob& j, int64_t x, int64_t y0, int64_t y1, int16_t level) {
    const __m128i limit = _mm_set1_epi16(level);
    const __m128i oddBytes = _mm_set1_epi16(int16_t(0xFF00));
    const uint8_t* r = j.src + (y0 - 1) * j.stride + x;
    const Terms16 above = RowTerms16(r), at = RowTerms16(r + j.stride);
    __m128i sPrevE = above.sEven, sPrevO = above.sOdd, sCurE = at.sEven, sCurO = at.sOdd;
    __m128i pPrevE = _mm_add_epi16(above.dEven, at.dEven), pPrevO = _mm_add_epi16(above.dOdd, at.dOdd);
    __m128i dCurE = at.dEven, dCurO = at.dOdd;
    const int64_t stride = j.stride;  // a local: the stores may alias the job
    uint8_t* d = j.dst + y0 * stride + x;
    r += 2 * stride;
    const int64_t ahead = std::min(kPrefetchAhead, j.x1 - x);  // stays inside the rectangle
    for (int64_t y = y0; y <= y1; ++y, r += stride, d += stride) {
        _mm_prefetch(reinterpret_cast<const char*>(r + ahead), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(d + ahead), _MM_HINT_T0);
        const Terms16 below = RowTerms16(r);
        const __m128i even = Step8(sPrevE, sCurE, pPrevE, dCurE, below.sEven, below.dEven, limit);
        const __m128i odd = Step8(sPrevO, sCurO, pPrevO, dCurO, below.sOdd, below.dOdd, limit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_blendv_epi8(even, odd, oddBytes));
    }
}

// The strips of every band: `width`-column strips from x0 on, the last one
// ending at x1.
template <typename Strip>
inline void Bands(const SobelJob& j, int64_t width, Strip strip) {
    for (int64_t y0 = j.y0; y0 <= j.y1; y0 += kBandRows) {
        const int64_t y1 = std::min(j.y1, y0 + kBandRows - 1);
        int64_t x = j.x0;
        for (; x + width - 1 <= j.x1; x += width) strip(x, y0, y1);
        if (x <= j.x1) strip(j.x1 - width + 1, y0, y1);
    }
}

// The magnitude limit: max(|Gx|, |Gy|) > 4 t + 3.
int16_t MagnitudeLimit(const SobelJob& j) { return vision::Int16InRange(4 * j.threshold + 3); }

void SobelAvx2(const SobelJob& j) {
    const int16_t limit = MagnitudeLimit(j);
    if (j.x1 - j.x0 + 1 >= 32)
        return Bands(j, 32, [&](int64_t x, int64_t y0, int64_t y1) { StripAvx2(j, x, y0, y1, limit); });
    Bands(j, 16, [&](int64_t x, int64_t y0, int64_t y1) { StripSse41(j, x, y0, y1, limit); });
}

void SobelSse41(const SobelJob& j) {
    const int16_t limit = MagnitudeLimit(j);
    Bands(j, 16, [&](int64_t x, int64_t y0, int64_t y1) { StripSse41(j, x, y0, y1, limit); });
}

#endif  // VISION_X86_VECTOR_FORMS

}  // namespace

void SobelImageFast(const uint8_t* src, uint8_t* dst, const tagRECT& rect, int32_t stride, int32_t threshold) {
    const SobelJob job{src,
                       dst,
                       stride,
                       int64_t(rect.left) + 1,
                       int64_t(rect.right) - 2,
                       int64_t(rect.top) + 1,
                       int64_t(rect.bottom) - 2,
                       vision::Int16InRange(std::clamp(threshold, -1, 255))};
    if (job.x0 > job.x1 || job.y0 > job.y1) return;
#if VISION_X86_VECTOR_FORMS
    if (job.x1 - job.x0 + 1 >= 16) {
        if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) return SobelAvx2(job);
        if (vision::VectorLevelIs(vision::VectorLevel::kSse41)) return SobelSse41(job);
    }
#endif
    SobelRows(job, job.x0, job.x1, job.y0, job.y1);
}

}  // namespace ranoke::edges
