/*
 * smoothing_box_fast.cpp - the box mean for windows up to 127 x 127: 16-bit
 * running column sums, window sums along the row and the rounded division,
 * with AVX2 forms and portable ones.
 *
 * Column sums of at most 257 rows fit 16 bits; one add and one subtract a
 * pixel per output row keep them. Up to a 15 x 15 window the whole window
 * sum (at most 225 * 255 plus the rounding half) fits 16 bits as well and
 * the quotient is one 16-bit high product and a shift (exact over the whole
 * range, see FindMeanDivisor16). The AVX2 form keeps those column sums split
 * by parity (BoxMeanByParityAvx2): about (4r + 25) / 32 vector operations
 * a pixel, 0.11 ns a pixel at radius 1 on a 2.4 GHz core. Beyond,
 * the window sums need 32 bits: up to 63 x 63 the sums of eight neighbouring
 * outputs advance eight columns at a time by sums of four columns
 * (WindowMeansRowByEightsAvx2, the sums of four formed while the column
 * sums are updated), and the quotient is an exact 32-bit high
 * product, about three vector operations a pixel (0.28 ns) whatever the
 * radius; up to 127 x 127 the row's prefix sums in 32 bits (an in-vector
 * scan) give each window sum as a difference. The portable forms do the
 * same integer arithmetic one pixel at a time, the division of the larger
 * windows in single precision as DivideRoundedMeansSmall does.
 */
#include <algorithm>
#include <cstring>
#include <vector>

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

// The whole box mean of radius kRadius (1 .. 7) with the column sums kept
// split by parity: even[i] sums column 2i, odd[i] column 2i + 1. A 32-byte
// load of a row is then sixteen 16-bit lanes whose low bytes are the even
// columns and high bytes the odd ones, split by a mask and a shift; the
// window sums of the even and the odd outputs share all but one term; and
// the two 16-bit quotients join into 32 output bytes by shifts and a blend.
// No lane-crossing shuffle anywhere. kShift is d.shift.
template <int kRadius, int kShift>
__attribute__((target("avx2"))) void BoxMeanByParityAvx2(const GrayView& source, const GrayImage& target,
                                                         const MeanDivisor16& d) {
    constexpr int kSide = 2 * kRadius + 1;
    const int64_t width = source.width, n = width - 2 * kRadius;
    const size_t halfWidth = size_t(width + 1) / 2;
    std::vector<uint16_t> even(halfWidth), odd(halfWidth);
    const auto column = [&](int64_t x) -> uint16_t& { return (x % 2 == 0 ? even : odd)[size_t(x / 2)]; };
    for (int64_t yy = 0; yy < kSide; ++yy) {
        const uint8_t* row = source.Row(yy);
        for (int64_t x = 0; x < width; ++x) column(x) = vision::Uint16InRange(column(x) + row[x]);
    }
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i highBytes = _mm256_set1_epi16(int16_t(0xFF00));
    const __m256i half = _mm256_set1_epi16(int16_t(d.half));
    const __m256i multiplier = _mm256_set1_epi16(int16_t(d.multiplier));
    for (int64_t y = kRadius; y <= int64_t(source.height) - 1 - kRadius; ++y) {
        if (y > kRadius) {
            const uint8_t* entering = source.Row(y + kRadius);
            const uint8_t* leaving = source.Row(y - kRadius - 1);
            int64_t x = 0;
            for (; x + 32 <= width; x += 32) {
                const __m256i in = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(entering + x));
                const __m256i out = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(leaving + x));
                __m256i* e = reinterpret_cast<__m256i*>(even.data() + x / 2);
                __m256i* o = reinterpret_cast<__m256i*>(odd.data() + x / 2);
                const __m256i de = _mm256_sub_epi16(_mm256_and_si256(in, lowBytes), _mm256_and_si256(out, lowBytes));
                const __m256i dO = _mm256_sub_epi16(_mm256_srli_epi16(in, 8), _mm256_srli_epi16(out, 8));
                _mm256_storeu_si256(e, _mm256_add_epi16(_mm256_loadu_si256(e), de));
                _mm256_storeu_si256(o, _mm256_add_epi16(_mm256_loadu_si256(o), dO));
            }
            for (; x < width; ++x) column(x) = vision::Uint16InRange(column(x) + entering[x] - leaving[x]);
        }
        uint8_t* out = &target.At(kRadius, y);
        if (n < 32) {
            for (int64_t x = 0; x < n; ++x) {
                uint32_t sum = 0;
                for (int k = 0; k < kSide; ++k) sum += column(x + k);
                out[x] = DivideMean16(sum, d);
            }
            continue;
        }
        // The last step ends at the row's end, overlapping the one before.
        for (int64_t x = 0;; x = std::min(x + 32, n - 32)) {
            // From output x on, output x + 2i sums e[i .. i + r] and
            // o[i .. i + r - 1], output x + 2i + 1 o[i .. i + r] and
            // e[i + 1 .. i + r]: e and o the even and odd columns from an
            // even x, the odd and even ones from an odd x.
            const uint16_t* e = x % 2 == 0 ? even.data() + x / 2 : odd.data() + x / 2;
            const uint16_t* o = x % 2 == 0 ? odd.data() + x / 2 : even.data() + x / 2 + 1;
            __m256i shared = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o));
            for (int k = 1; k < kRadius; ++k)
                shared = _mm256_add_epi16(shared, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + k)));
            for (int k = 1; k <= kRadius; ++k)
                shared = _mm256_add_epi16(shared, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e + k)));
            shared = _mm256_add_epi16(shared, half);
            const __m256i se = _mm256_add_epi16(shared, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(e)));
            const __m256i so =
                _mm256_add_epi16(shared, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(o + kRadius)));
            // The odd quotient is shifted straight into the high byte; its
            // dropped low bits land in the low byte, which the even one takes.
            const __m256i qe = _mm256_srli_epi16(_mm256_mulhi_epu16(se, multiplier), kShift);
            const __m256i qo = _mm256_slli_epi16(_mm256_mulhi_epu16(so, multiplier), 8 - kShift);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_blendv_epi8(qe, qo, highBytes));
            if (x == n - 32) break;
        }
    }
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

// floor(x * m / 2^32) for the eight 32-bit lanes of x (each x * m below 2^64).
__attribute__((target("avx2"), always_inline)) inline __m256i HighProduct32(__m256i x, __m256i m) {
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, m), 32);
    const __m256i odd = _mm256_mul_epu32(_mm256_srli_epi64(x, 32), m);
    return _mm256_blend_epi32(even, odd, 0xAA);
}

// out[x] := (prefix[x + side] - prefix[x] + half) * multiplier >> 32, 32 pixels a step.
__attribute__((target("avx2"))) void DividePrefixDifferencesExactAvx2(const uint32_t* prefix, uint8_t* out, int64_t n,
                                                                      int side, uint32_t multiplier, uint32_t half) {
    const __m256i m = _mm256_set1_epi32(int32_t(multiplier));
    const __m256i h = _mm256_set1_epi32(int32_t(half));
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int64_t x = 0;
    for (; x + 32 <= n; x += 32) {
        __m256i q[4];
        for (int j = 0; j < 4; ++j) {
            const uint32_t* at = prefix + x + 8 * j;
            const __m256i sum = _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + side)),
                                                 _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)));
            q[j] = HighProduct32(_mm256_add_epi32(sum, h), m);
        }
        const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(q[0], q[1]), _mm256_packus_epi32(q[2], q[3]));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_permutevar8x32_epi32(bytes, order));
    }
    for (; x < n; ++x) {
        const uint64_t sum = uint64_t(prefix[x + side] - prefix[x]) + half;
        out[x] = vision::GrayInRange(int32_t((sum * multiplier) >> 32));
    }
}

// fours[j] := columns[j - 3] + ... + columns[j], j = 3 .. n - 1 (at most
// 4 * 63 * 255, exact in 16 bits).
__attribute__((target("avx2"))) void SumsOfFourAvx2(const uint16_t* columns, uint16_t* fours, int64_t n) {
    int64_t j = 3;
    for (; j + 16 <= n; j += 16) {
        const uint16_t* at = columns + j - 3;
        const __m256i a = _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 1)));
        const __m256i b = _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 2)),
                                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 3)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(fours + j), _mm256_add_epi16(a, b));
    }
    for (; j < n; ++j) fours[j] = vision::Uint16InRange(columns[j - 3] + columns[j - 2] + columns[j - 1] + columns[j]);
}

// UpdateColumnSums16 and SumsOfFourAvx2 in one pass: each new vector of
// column sums, with the last three of the vector before it (two in-lane
// shifts across the pair), gives the sums of four ending at its columns.
__attribute__((target("avx2"))) void UpdateColumnsAndFoursAvx2(uint16_t* columns, uint16_t* fours,
                                                               const uint8_t* entering, const uint8_t* leaving,
                                                               int64_t n) {
    __m256i before = _mm256_setzero_si256();
    int64_t x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m256i in = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entering + x)));
        const __m256i out = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(leaving + x)));
        __m256i* at = reinterpret_cast<__m256i*>(columns + x);
        const __m256i c = _mm256_sub_epi16(_mm256_add_epi16(_mm256_loadu_si256(at), in), out);
        _mm256_storeu_si256(at, c);
        // The columns x - 8 .. x + 7: the high half of the vector before and the low half of this one.
        const __m256i middle = _mm256_permute2x128_si256(before, c, 0x21);
        const __m256i one = _mm256_alignr_epi8(c, middle, 14), two = _mm256_alignr_epi8(c, middle, 12),
                      three = _mm256_alignr_epi8(c, middle, 10);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(fours + x),
                            _mm256_add_epi16(_mm256_add_epi16(c, one), _mm256_add_epi16(two, three)));
        before = c;
    }
    for (; x < n; ++x) {
        columns[x] = vision::Uint16InRange(columns[x] + entering[x] - leaving[x]);
        if (x >= 3) fours[x] = vision::Uint16InRange(columns[x - 3] + columns[x - 2] + columns[x - 1] + columns[x]);
    }
}

__attribute__((target("avx2"), always_inline)) inline __m256i Widened(const uint16_t* at) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
}

// The sums of outputs i .. i + 7 from those of i - 8 .. i - 1, and their means.
__attribute__((target("avx2"), always_inline)) inline __m256i NextEightMeans(const uint16_t* fours, int64_t i, int side,
                                                                             __m256i* sums, __m256i m, __m256i h) {
    const uint16_t* enter = fours + i + side - 1;
    const uint16_t* leave = fours + i - 1;
    const __m256i entering = _mm256_add_epi32(Widened(enter), Widened(enter - 4));
    const __m256i leaving = _mm256_add_epi32(Widened(leave), Widened(leave - 4));
    *sums = _mm256_add_epi32(*sums, _mm256_sub_epi32(entering, leaving));
    return HighProduct32(_mm256_add_epi32(*sums, h), m);
}

// 32 means of four vectors of eight 32-bit lanes, in order.
__attribute__((target("avx2"), always_inline)) inline void StoreMeans32(const __m256i q[4], uint8_t* out) {
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(q[0], q[1]), _mm256_packus_epi32(q[2], q[3]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permutevar8x32_epi32(bytes, order));
}

// The rounded means of a row for 17 <= side <= 63 without a prefix scan:
// the window sums of eight neighbouring outputs move by eight columns at a
// time, S(i) = S(i - 8) + E(i + side - 1) - E(i - 1) with E(j) the sum of the
// eight columns ending at j, two sums of four. So each vector of eight sums
// is the previous one plus four widened loads, and the only chain is one add
// a vector. fours holds the sums of four of the row (SumsOfFourAvx2).
// out[i] for i < n = width - side + 1.
__attribute__((target("avx2"))) void WindowMeansRowByEightsAvx2(const uint16_t* columns, uint16_t* fours, uint8_t* out,
                                                                int64_t width, int side, uint32_t multiplier,
                                                                uint32_t half) {
    const int64_t n = width - side + 1;
    if (n < 40) {
        std::vector<uint32_t> prefix(size_t(width) + 1);
        PrefixSums32Portable(columns, prefix.data(), width, 0);
        DividePrefixDifferencesExactAvx2(prefix.data(), out, n, side, multiplier, half);
        return;
    }
    // The first eight sums directly.
    alignas(32) uint32_t first[8];
    uint32_t s = 0;
    for (int k = 0; k < side; ++k) s += columns[k];
    first[0] = s;
    for (int i = 1; i < 8; ++i) {
        s += uint32_t(columns[i + side - 1]) - uint32_t(columns[i - 1]);
        first[i] = s;
    }
    const __m256i m = _mm256_set1_epi32(int32_t(multiplier));
    const __m256i h = _mm256_set1_epi32(int32_t(half));
    __m256i sums = _mm256_load_si256(reinterpret_cast<const __m256i*>(first));
    __m256i q[4];
    q[0] = HighProduct32(_mm256_add_epi32(sums, h), m);
    int64_t i = 8;
    for (int j = 1; j < 4; ++j, i += 8) q[j] = NextEightMeans(fours, i, side, &sums, m, h);
    StoreMeans32(q, out);
    for (; i + 32 <= n; i += 32) {
        for (int j = 0; j < 4; ++j) q[j] = NextEightMeans(fours, i + 8 * j, side, &sums, m, h);
        StoreMeans32(q, out + i);
    }
    // Eight at a time while they fit, then from the sum of output i - 1 one
    // column at a time.
    for (; i + 8 <= n; i += 8) {
        const __m256i q8 = NextEightMeans(fours, i, side, &sums, m, h);
        const __m256i words = _mm256_packus_epi32(q8, q8);
        const __m128i bytes = _mm_packus_epi16(_mm256_castsi256_si128(words), _mm256_extracti128_si256(words, 1));
        // Bytes 0 .. 3 hold outputs i .. i + 3, bytes 8 .. 11 outputs i + 4 .. i + 7.
        const __m128i ordered = _mm_unpacklo_epi32(bytes, _mm_srli_si128(bytes, 8));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), ordered);
    }
    uint32_t last = uint32_t(_mm256_extract_epi32(sums, 7));
    for (; i < n; ++i) {
        last += uint32_t(columns[i + side - 1]) - uint32_t(columns[i - 1]);
        out[i] = vision::GrayInRange(int32_t(((uint64_t(last) + half) * multiplier) >> 32));
    }
}
#endif

VISION_KERNEL_BODY void DividePrefixDifferencesSingleBody(const uint32_t* __restrict prefix, uint8_t* __restrict out,
                                                          int64_t n, int side, int32_t count) {
    const float halfCount = float(count) * 0.5f;
    const float inverse = 1.0f / float(count);
    for (int64_t x = 0; x < n; ++x) {
        const int32_t sum = int32_t(prefix[x + side] - prefix[x]);
        out[x] = vision::GrayInRange(vision::TruncInRange((float(sum) + halfCount) * inverse));
    }
}
VISION_AVX2_OR_PORTABLE(void, DividePrefixDifferencesSingle,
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

bool BoxMeanByParity(const GrayView& source, const GrayImage& target, int radius, const MeanDivisor16& d) {
#if VISION_X86_VECTOR_FORMS
    if (!vision::VectorLevelIs(vision::VectorLevel::kAvx2)) return false;
    // The shifts FindMeanDivisor16 gives for these radii.
    constexpr int kShifts[8] = {-1, 0, 1, 1, 3, 3, 7, 7};
    if (radius < 1 || radius > 7 || d.shift != kShifts[radius]) return false;
    switch (radius) {
        case 1:
            BoxMeanByParityAvx2<1, kShifts[1]>(source, target, d);
            break;
        case 2:
            BoxMeanByParityAvx2<2, kShifts[2]>(source, target, d);
            break;
        case 3:
            BoxMeanByParityAvx2<3, kShifts[3]>(source, target, d);
            break;
        case 4:
            BoxMeanByParityAvx2<4, kShifts[4]>(source, target, d);
            break;
        case 5:
            BoxMeanByParityAvx2<5, kShifts[5]>(source, target, d);
            break;
        case 6:
            BoxMeanByParityAvx2<6, kShifts[6]>(source, target, d);
            break;
        default:
            BoxMeanByParityAvx2<7, kShifts[7]>(source, target, d);
            break;
    }
    return true;
#else
    (void)source, (void)target, (void)radius, (void)d;
    return false;
#endif
}

void WindowMeansRow16(const uint16_t* columns, uint8_t* out, int64_t n, int side, const MeanDivisor16& d) {
    WindowMeansRow16Portable(columns, out, n, side, d);
}

namespace {

// The multiplier m with floor(x * m / 2^32) = floor(x / count) for every
// 0 <= x <= 255 * count + half: m = ceil(2^32 / count) serves when
// largest * (m * count - 2^32) < 2^32 (every window up to 63 x 63, and
// beyond where the error allows); 0 where it does not.
uint32_t ExactMultiplier32(int32_t count) {
    const uint64_t k = uint64_t(1) << 32;
    const uint64_t m = (k + uint64_t(count) - 1) / uint64_t(count);
    const uint64_t largest = 255 * uint64_t(count) + uint64_t(count - 1) / 2;
    return m < k && largest * (m * uint64_t(count) - k) < k ? uint32_t(m) : 0;
}

}  // namespace

void DividePrefixDifferences(const uint32_t* prefix, uint8_t* out, int64_t n, int side, int32_t count) {
#if VISION_X86_VECTOR_FORMS
    const uint32_t m = ExactMultiplier32(count);
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2) && m != 0) {
        DividePrefixDifferencesExactAvx2(prefix, out, n, side, m, uint32_t(count - 1) / 2);
        return;
    }
#endif
    DividePrefixDifferencesSingle(prefix, out, n, side, count);
}

void PrefixMeansRow(uint16_t* columns, const uint8_t* entering, const uint8_t* leaving, uint32_t* prefix,
                    uint16_t* fours, uint8_t* out, int64_t width, int side, int32_t count) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        const uint32_t m = ExactMultiplier32(count);
        if (side <= 63 && m != 0) {
            if (entering != nullptr)
                UpdateColumnsAndFoursAvx2(columns, fours, entering, leaving, width);
            else
                SumsOfFourAvx2(columns, fours, width);
            WindowMeansRowByEightsAvx2(columns, fours, out, width, side, m, uint32_t(count - 1) / 2);
            return;
        }
    }
#endif
    if (entering != nullptr) UpdateColumnSums16(columns, entering, leaving, width);
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2))
        PrefixSums32Avx2(columns, prefix, width);
    else
#endif
        PrefixSums32Portable(columns, prefix, width, 0);
    DividePrefixDifferences(prefix, out, width - side + 1, side, count);
}

}  // namespace ranoke::filters
