/*
 * neighbourhood3_fast.cpp - vector forms of Ranoke's 3 x 3 byte filters: the
 * binomial mean, the median and the 9 C - 8 neighbours sharpening kernel, in
 * 32-byte (AVX2) and 16-byte (SSE4.1) forms of one set of row loops
 * (neighbourhood3_rows.h), each giving the bytes of the reference forms.
 *
 * Binomial and sharpening: the horizontal 1-2-1 (1-1-1) sum of each source
 * row is formed once, 16 bits a pixel, into a ring of three rows that stays
 * in the first-level cache; each output row adds the three rows' sums and
 * writes its pixels once. The binomial's (v + 8) >> 4 is one rounding
 * high-half multiply by 2^11; the sharpening value is 10 C - (box sum), and
 * the saturating pack to bytes is its clamp. About 16 vector instructions per
 * 32 pixels, six loads and three stores.
 * Median: each column of three is sorted once per row (six min/max
 * exchanges, kept in three scratch rows), and the median of the 3 x 3 window
 * is the median of the largest column minimum, the median of the column
 * medians and the smallest column maximum: twelve more byte min/max
 * operations per 32 pixels.
 * Images narrower than a vector and two pixels (34 or 18 pixels) have no
 * vector form here.
 */
#include "neighbourhood3_fast.h"

#include <cstring>
#include <vector>

#include "filters_common.h"

#if VISION_X86_VECTOR_FORMS
#include <immintrin.h>
#endif

namespace ranoke::filters {

void CopyBorder1(const uint8_t* src, uint8_t* dst, int width, int height) {
    const size_t n = PixelCount(width, height);
    if (n == 0) return;
    if (width <= 2 || height <= 2) {
        std::memcpy(dst, src, n);
        return;
    }
    const size_t w = size_t(width);
    std::memcpy(dst, src, w);
    std::memcpy(dst + n - w, src + n - w, w);
    for (size_t at = w; at + w < n; at += w) {
        dst[at] = src[at];
        dst[at + w - 1] = src[at + w - 1];
    }
}

#if VISION_X86_VECTOR_FORMS
namespace {

#define N3_AVX2 __attribute__((target("avx2"), always_inline)) static inline

struct Avx2Kit {
    using V = __m256i;
    static constexpr int64_t kBytes = 32;
    N3_AVX2 V Load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
    N3_AVX2 void Store(void* p, V v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
    // Every 16-bit lane holds the bytes (first, second).
    N3_AVX2 V Pairs(int8_t first, int8_t second) {
        return _mm256_set1_epi16(int16_t(uint16_t(uint8_t(second)) << 8 | uint8_t(first)));
    }
    N3_AVX2 V Add16(V a, V b) { return _mm256_add_epi16(a, b); }
    N3_AVX2 V Sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
    N3_AVX2 V LowBytes(V a) { return _mm256_and_si256(a, _mm256_set1_epi16(0x00FF)); }
    N3_AVX2 V HighBytes(V a) { return _mm256_srli_epi16(a, 8); }
    // Unsigned bytes of a times signed bytes of w, each pair summed to 16 bits.
    N3_AVX2 V MulAddPairs(V a, V w) { return _mm256_maddubs_epi16(a, w); }
    // (v + 8) >> 4 for 0 <= v < 2^15: (v * 2^11 + 2^14) >> 15.
    N3_AVX2 V RoundedSixteenth(V v) { return _mm256_mulhrs_epi16(v, _mm256_set1_epi16(1 << 11)); }
    // Bytes 2k and 2k + 1 of the result: lane k of even and of odd, clamped to 0 .. 255.
    N3_AVX2 V PackEvenOdd(V even, V odd) {
        const V interleave = _mm256_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15, 0, 8, 1, 9, 2, 10,
                                              3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
        return _mm256_shuffle_epi8(_mm256_packus_epi16(even, odd), interleave);
    }
    N3_AVX2 V Min8(V a, V b) { return _mm256_min_epu8(a, b); }
    N3_AVX2 V Max8(V a, V b) { return _mm256_max_epu8(a, b); }
    // For columns cur (x .. x + 31) and next (x + 32 .. x + 63): columns
    // x + 1 .. x + 32 and x + 31 .. x + 62.
    N3_AVX2 void Shifted(V cur, V next, V* right, V* nextLeft) {
        const V cross = _mm256_permute2x128_si256(cur, next, 0x21);
        *right = _mm256_alignr_epi8(cross, cur, 1);
        *nextLeft = _mm256_alignr_epi8(next, cross, 15);
    }
};

#define N3_SSE41 __attribute__((target("sse4.1"), always_inline)) static inline

struct Sse41Kit {
    using V = __m128i;
    static constexpr int64_t kBytes = 16;
    N3_SSE41 V Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    N3_SSE41 void Store(void* p, V v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
    N3_SSE41 V Pairs(int8_t first, int8_t second) {
        return _mm_set1_epi16(int16_t(uint16_t(uint8_t(second)) << 8 | uint8_t(first)));
    }
    N3_SSE41 V Add16(V a, V b) { return _mm_add_epi16(a, b); }
    N3_SSE41 V Sub16(V a, V b) { return _mm_sub_epi16(a, b); }
    N3_SSE41 V LowBytes(V a) { return _mm_and_si128(a, _mm_set1_epi16(0x00FF)); }
    N3_SSE41 V HighBytes(V a) { return _mm_srli_epi16(a, 8); }
    N3_SSE41 V MulAddPairs(V a, V w) { return _mm_maddubs_epi16(a, w); }
    N3_SSE41 V RoundedSixteenth(V v) { return _mm_mulhrs_epi16(v, _mm_set1_epi16(1 << 11)); }
    N3_SSE41 V PackEvenOdd(V even, V odd) {
        const V interleave = _mm_setr_epi8(0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
        return _mm_shuffle_epi8(_mm_packus_epi16(even, odd), interleave);
    }
    N3_SSE41 V Min8(V a, V b) { return _mm_min_epu8(a, b); }
    N3_SSE41 V Max8(V a, V b) { return _mm_max_epu8(a, b); }
    N3_SSE41 void Shifted(V cur, V next, V* right, V* nextLeft) {
        *right = _mm_alignr_epi8(next, cur, 1);
        *nextLeft = _mm_alignr_epi8(next, cur, 15);
    }
};

#define N3_OPS Avx2Kit
#define N3_TARGET __attribute__((target("avx2")))
#define N3_SUFFIX Avx2
#include "neighbourhood3_rows.h"
#undef N3_OPS
#undef N3_TARGET
#undef N3_SUFFIX

#define N3_OPS Sse41Kit
#define N3_TARGET __attribute__((target("sse4.1")))
#define N3_SUFFIX Sse41
#include "neighbourhood3_rows.h"
#undef N3_OPS
#undef N3_TARGET
#undef N3_SUFFIX

#undef N3_AVX2
#undef N3_SSE41

// The widest vector form for an image `width` pixels wide: 32, 16, or 0 for none.
int64_t VectorBytes(int width) {
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2) && width >= Avx2Kit::kBytes + 2) return Avx2Kit::kBytes;
    if (vision::VectorLevelIs(vision::VectorLevel::kSse41) && width >= Sse41Kit::kBytes + 2) return Sse41Kit::kBytes;
    return 0;
}

bool SeparableInterior(const uint8_t* src, uint8_t* dst, int width, int height, bool sharpen) {
    const int64_t bytes = VectorBytes(width);
    if (bytes == 0 || height < 3) return false;
    const int64_t blocks = (int64_t(width) - 2 + bytes - 1) / bytes;
    std::vector<uint8_t> ring(size_t(6 * blocks * bytes));
    if (bytes == Avx2Kit::kBytes) {
        if (sharpen)
            SeparableRowsAvx2<true>(src, dst, width, height, ring.data());
        else
            SeparableRowsAvx2<false>(src, dst, width, height, ring.data());
    } else {
        if (sharpen)
            SeparableRowsSse41<true>(src, dst, width, height, ring.data());
        else
            SeparableRowsSse41<false>(src, dst, width, height, ring.data());
    }
    return true;
}

}  // namespace

bool BinomialInteriorVector(const uint8_t* src, uint8_t* dst, int width, int height) {
    return SeparableInterior(src, dst, width, height, false);
}

bool Sharpen1InteriorVector(const uint8_t* src, uint8_t* dst, int width, int height) {
    return SeparableInterior(src, dst, width, height, true);
}

bool MedianInteriorVector(const uint8_t* src, uint8_t* dst, int width, int height) {
    const int64_t bytes = VectorBytes(width);
    if (bytes == 0 || height < 3) return false;
    if (bytes == Avx2Kit::kBytes)
        MedianRowsAvx2(src, dst, width, height);
    else
        MedianRowsSse41(src, dst, width, height);
    return true;
}

#else

bool BinomialInteriorVector(const uint8_t*, uint8_t*, int, int) { return false; }
bool Sharpen1InteriorVector(const uint8_t*, uint8_t*, int, int) { return false; }
bool MedianInteriorVector(const uint8_t*, uint8_t*, int, int) { return false; }

#endif

}  // namespace ranoke::filters
