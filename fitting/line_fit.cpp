/*
 * line_fit.cpp - line fits (see line_fit.h). Least squares is O(N); the
 * median fit sorts each half of the list by x with the library's quicksort,
 * O(N log N), and takes the middle element of each.
 *
 * Least squares on integer points: the reference form adds the products into
 * doubles one point after the other, a chain of dependent additions. When
 * count * max(|x|, |y|)^2 <= 2^53, every product and every partial sum of that
 * chain is an integer of at most 53 bits, so each double addition is exact and
 * the sums equal the integer sums. The fast form therefore adds the products
 * as 64-bit integers, four points at a time with AVX2 (signed 32 x 32 -> 64 bit
 * multiplies; run when the CPU-dispatch level allows AVX2), tracks the
 * coordinate range on the way, and converts once: the same bits at about a
 * third of the cost (about 0.3 ns per point against 1 ns). Inputs beyond the
 * bound, and processors without AVX2, take the reference form.
 */
#include "line_fit.h"

#include "cpu_dispatch.h"

#if VISION_X86_VECTOR_FORMS
#include <immintrin.h>
#endif

#include <cstdint>
#include <vector>

#include "line_geometry.h"
#include "quick_sort.h"

namespace fendral {

namespace {
constexpr int kMinLeastSquaresPoints = 5;
constexpr int kMinHalf = 2;

struct LineSums {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
};

template <typename Point>
LineSums SumsInDoubles(const Point* pts, int count) {
    LineSums s;
    for (int i = 0; i < count; ++i) {
        const double x = pts[i].x, y = pts[i].y;
        s.sx += x;
        s.sy += y;
        s.sxx += x * x;
        s.sxy += x * y;
    }
    return s;
}

#if VISION_X86_VECTOR_FORMS
// The sums as exact integers when the bound above holds, else false. The
// additions wrap (unsigned) so that a sum too large for the bound is harmless.
__attribute__((target("avx2"))) bool SumsInIntegersAvx2(const tagPOINT* pts, int count, LineSums* out) {
    static_assert(sizeof(tagPOINT) == 8, "x and y as two adjacent int32");
    __m256i acc = _mm256_setzero_si256();  // x, y, x, y as 64-bit lanes
    __m256i accXX = _mm256_setzero_si256();
    __m256i accXY = _mm256_setzero_si256();
    __m256i lo = _mm256_set1_epi32(0), hi = _mm256_set1_epi32(0);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        // Lanes (64 bit): x_k in the low and y_k in the high half, k = i .. i + 3.
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pts + i));
        lo = _mm256_min_epi32(lo, v);
        hi = _mm256_max_epi32(hi, v);
        acc = _mm256_add_epi64(acc, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(v)));
        acc = _mm256_add_epi64(acc, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(v, 1)));
        accXX = _mm256_add_epi64(accXX, _mm256_mul_epi32(v, v));
        accXY = _mm256_add_epi64(accXY, _mm256_mul_epi32(v, _mm256_srli_epi64(v, 32)));
    }
    alignas(32) int64_t a[4], xx[4], xy[4];
    alignas(32) int32_t l[8], h[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(a), acc);
    _mm256_store_si256(reinterpret_cast<__m256i*>(xx), accXX);
    _mm256_store_si256(reinterpret_cast<__m256i*>(xy), accXY);
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), lo);
    _mm256_store_si256(reinterpret_cast<__m256i*>(h), hi);
    uint64_t sx = uint64_t(a[0]) + uint64_t(a[2]), sy = uint64_t(a[1]) + uint64_t(a[3]);
    uint64_t sxx = 0, sxy = 0;
    for (int k = 0; k < 4; ++k) {
        sxx += uint64_t(xx[k]);
        sxy += uint64_t(xy[k]);
    }
    int64_t minV = 0, maxV = 0;
    for (int k = 0; k < 8; ++k) {
        if (l[k] < minV) minV = l[k];
        if (h[k] > maxV) maxV = h[k];
    }
    for (; i < count; ++i) {
        const int64_t x = pts[i].x, y = pts[i].y;
        sx += uint64_t(x);
        sy += uint64_t(y);
        sxx += uint64_t(x * x);
        sxy += uint64_t(x * y);
        if (x < minV) minV = x;
        if (y < minV) minV = y;
        if (x > maxV) maxV = x;
        if (y > maxV) maxV = y;
    }
    // count * maxAbs^2 <= 2^53 bounds every product and partial sum
    // (maxAbs <= 2^31, so its square fits).
    const uint64_t maxAbs = uint64_t(-minV > maxV ? -minV : maxV);
    const uint64_t limit = uint64_t(1) << 53;
    if (maxAbs * maxAbs > limit / uint64_t(count)) return false;
    out->sx = double(int64_t(sx));
    out->sy = double(int64_t(sy));
    out->sxx = double(int64_t(sxx));
    out->sxy = double(int64_t(sxy));
    return true;
}
#endif

LineFit FromSums(const LineSums& s, int count) {
    LineFit fit;
    const double n = count;
    fit.slope = (n * s.sxy - s.sx * s.sy) / (n * s.sxx - s.sx * s.sx);
    fit.intercept = s.sy / n - fit.slope * s.sx / n;
    fit.fitted = true;
    return fit;
}

// The element at half / 2 of points[from .. from + half - 1] sorted by x.
tagPOINT MedianByX(const tagPOINT* pts, int from, int half) {
    std::vector<tagPOINT> copy(pts + from, pts + from + half);
    QuickSort(copy.data(), 0, half - 1, true);
    return copy[size_t(half / 2)];
}
}  // namespace

LineFit FitLineLSReference(const tagPOINT* points, int count) {
    if (count < kMinLeastSquaresPoints) return LineFit{};
    return FromSums(SumsInDoubles(points, count), count);
}

LineFit FitLineLS(const tagPOINT* points, int count) {
    if (count < kMinLeastSquaresPoints) return LineFit{};
    LineSums s;
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2) && SumsInIntegersAvx2(points, count, &s))
        return FromSums(s, count);
#endif
    s = SumsInDoubles(points, count);
    return FromSums(s, count);
}

LineFit FitLineLS(const usrPOINT* points, int count) {
    if (count < kMinLeastSquaresPoints) return LineFit{};
    return FromSums(SumsInDoubles(points, count), count);
}

LineFit FitLineMedian(const tagPOINT* points, int count) {
    LineFit fit;
    const int half = count / 2;
    if (half < kMinHalf) return fit;
    const tagPOINT p1 = MedianByX(points, 0, half);
    const tagPOINT p2 = MedianByX(points, half, half);
    const LINE_STRUCT line = MakeLine(p1.x, p1.y, p2.x, p2.y);
    fit.slope = line.slope;
    fit.intercept = line.intercept;
    fit.fitted = true;
    return fit;
}

}  // namespace fendral
