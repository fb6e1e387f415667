/*
 * smoothing_box_fast.cpp - the row kernels of the box mean for windows up to
 * 127 x 127: 16-bit running column sums, window sums along the row and the
 * rounded division.
 *
 * Column sums of at most 257 rows fit 16 bits; one add and one subtract a
 * pixel per output row keep them, 16 columns a vector. Up to a 15 x 15
 * window the whole window sum (at most 225 * 255 plus the rounding half)
 * fits 16 bits as well: it is the sum of 2r + 1 unaligned loads of the
 * column sums, and the quotient is one 16-bit high product and a shift
 * (exact over the whole range, see FindMeanDivisor16), so about 2r + 6
 * vector operations for 16 pixels. Larger windows form the row's prefix
 * sums of the column sums in 32 bits (an in-vector scan, eight columns a
 * vector, the carry between vectors one add), take each window sum as the
 * difference of two prefix sums and divide it in single precision as
 * DivideRoundedMeansSmall does; about three operations a pixel whatever the
 * radius. The portable forms do the same integer arithmetic one pixel at a
 * time.
 */
#include <cstring>

#include "filters_common.h"
#include "smoothing.h"

#if VISION_X86_VECTOR_FORMS
#include <immintrin.h>
#endif

namespace ranoke::filters {

bool FindMeanDivisor16(int32_t count, MeanDivisor16* divisor) {
    if (count < 1 || count % 2 == 0) return false;
    const int64_t half = (count - 1) / 2;
    const int64_t largest = 255 * int64_t(count) + half;
    if (largest > 0xFFFF) return false;
    // floor(x * m / 2^k) = floor(x / count) for 0 <= x <= largest when
    // m = ceil(2^k / count) and largest * (m * count - 2^k) < 2^k.
    for (int shift = 0; shift < 16; ++shift) {
        const int64_t k = int64_t(1) << (16 + shift);
        const int64_t m = (k + count - 1) / count;
        if (m > 0xFFFF) break;
        if (largest * (m * count - k) < k) {
            *divisor = MeanDivisor16{vision::Uint16InRange(vision::SaturateToInt(m)), shift,
                                     vision::Uint16InRange(vision::SaturateToInt(half))};
            return true;
        }
    }
    return false;
}

uint8_t DivideMean16(uint32_t sum, const MeanDivisor16& d) {
    return vision::GrayInRange(vision::SaturateToInt(((int64_t(sum) + d.half) * d.multiplier) >> (16 + d.shift)));
}

namespace {

void UpdateColumnSums16Portable(uint16_t* columns, const uint8_t* entering, const uint8_t* leaving, int64_t n) {
    for (int64_t x = 0; x < n; ++x) columns[x] = vision::Uint16InRange(columns[x] + entering[x] - leaving[x]);
}

void WindowMeansRow16Portable(const uint16_t* columns, uint8_t* out, int64_t n, int side, const MeanDivisor16& d) {
    for (int64_t x = 0; x < n; ++x) {
        uint32_t sum = 0;
        for (int k = 0; k < side; ++k) sum += columns[x + k];
        out[x] = DivideMean16(sum, d);
    }
}

// prefix[x] := columns[0] + ... + columns[x - 1] modulo 2^32, x = 0 .. n.
void PrefixSums32Portable(const uint16_t* columns, uint32_t* prefix, int64_t n, uint32_t start) {
    uint32_t s = start;
    prefix[0] = s;
    for (int64_t x = 0; x < n; ++x) {
        s += columns[x];
        prefix[x + 1] = s;
    }
}

#if VISION_X86_VECTOR_FORMS
__attribute__((target("avx2"))) void UpdateColumnSums16Avx2(uint16_t* columns, const uint8_t* entering,
                                                            const uint8_t* leaving, int64_t n) {
    int64_t x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m256i in = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entering + x)));
        const __m256i out = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(leaving + x)));
        __m256i* at = reinterpret_cast<__m256i*>(columns + x);
        _mm256_storeu_si256(at, _mm256_sub_epi16(_mm256_add_epi16(_mm256_loadu_si256(at), in), out));
    }
    UpdateColumnSums16Portable(columns + x, entering + x, leaving + x, n - x);
}

template <int kSide>
__attribute__((target("avx2"), always_inline)) inline __m256i WindowSum16(const uint16_t* columns, int side) {
    const int count = kSide > 0 ? kSide : side;
    __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns));
    for (int k = 1; k < count; ++k)
        s = _mm256_add_epi16(s, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + k)));
    return s;
}

// kSide 0: any side, read from `side`.
template <int kSide>
__attribute__((target("avx2"))) void WindowMeansRow16Avx2(const uint16_t* columns, uint8_t* out, int64_t n, int side,
                                                          const MeanDivisor16& d) {
    const __m256i half = _mm256_set1_epi16(int16_t(d.half));
    const __m256i multiplier = _mm256_set1_epi16(int16_t(d.multiplier));
    const __m128i shift = _mm_cvtsi32_si128(d.shift);
    int64_t x = 0;
    for (; x + 32 <= n; x += 32) {
        const __m256i s0 = _mm256_add_epi16(WindowSum16<kSide>(columns + x, side), half);
        const __m256i s1 = _mm256_add_epi16(WindowSum16<kSide>(columns + x + 16, side), half);
        const __m256i q0 = _mm256_srl_epi16(_mm256_mulhi_epu16(s0, multiplier), shift);
        const __m256i q1 = _mm256_srl_epi16(_mm256_mulhi_epu16(s1, multiplier), shift);
        const __m256i bytes = _mm256_permute4x64_epi64(_mm256_packus_epi16(q0, q1), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), bytes);
    }
    WindowMeansRow16Portable(columns + x, out + x, n - x, side, d);
}

__attribute__((target("avx2"))) void PrefixSums32Avx2(const uint16_t* columns, uint32_t* prefix, int64_t n) {
    prefix[0] = 0;
    __m256i carry = _mm256_setzero_si256();
    const __m256i last = _mm256_set1_epi32(7);
    int64_t x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i v = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(columns + x)));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 4));
        v = _mm256_add_epi32(v, _mm256_slli_si256(v, 8));
        // The low half's total, added to the high half.
        const __m256i low = _mm256_shuffle_epi32(v, 0xFF);
        v = _mm256_add_epi32(v, _mm256_permute2x128_si256(low, low, 0x08));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(prefix + x + 1), _mm256_add_epi32(v, carry));
        carry = _mm256_add_epi32(carry, _mm256_permutevar8x32_epi32(v, last));
    }
    PrefixSums32Portable(columns + x, prefix + x, n - x, prefix[x]);
}
#endif

VISION_KERNEL_BODY void DividePrefixDifferencesBody(const uint32_t* __restrict prefix, uint8_t* __restrict out,
                                                    int64_t n, int side, int32_t count) {
    const float halfCount = float(count) * 0.5f;
    const float inverse = 1.0f / float(count);
    for (int64_t x = 0; x < n; ++x) {
        const int32_t sum = int32_t(prefix[x + side] - prefix[x]);
        out[x] = vision::GrayInRange(vision::TruncInRange((float(sum) + halfCount) * inverse));
    }
}
VISION_AVX2_OR_PORTABLE(void, DividePrefixDifferences,
                        (const uint32_t* __restrict prefix, uint8_t* __restrict out, int64_t n, int side,
                         int32_t count),
                        (prefix, out, n, side, count))

}  // namespace

void UpdateColumnSums16(uint16_t* columns, const uint8_t* entering, const uint8_t* leaving, int64_t n) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        UpdateColumnSums16Avx2(columns, entering, leaving, n);
        return;
    }
#endif
    UpdateColumnSums16Portable(columns, entering, leaving, n);
}

void WindowMeansRow16(const uint16_t* columns, uint8_t* out, int64_t n, int side, const MeanDivisor16& d) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        if (side == 3)
            WindowMeansRow16Avx2<3>(columns, out, n, side, d);
        else if (side == 5)
            WindowMeansRow16Avx2<5>(columns, out, n, side, d);
        else
            WindowMeansRow16Avx2<0>(columns, out, n, side, d);
        return;
    }
#endif
    WindowMeansRow16Portable(columns, out, n, side, d);
}

void PrefixMeansRow(const uint16_t* columns, uint32_t* prefix, uint8_t* out, int64_t width, int side, int32_t count) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2))
        PrefixSums32Avx2(columns, prefix, width);
    else
#endif
        PrefixSums32Portable(columns, prefix, width, 0);
    DividePrefixDifferences(prefix, out, width - side + 1, side, count);
}

}  // namespace ranoke::filters
