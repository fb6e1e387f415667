/*
 * smoothing.cpp - whole-image smoothing: box mean of adjustable radius, 3 x 3
 * binomial mean, 5 x 5 weighted mean, 3 x 3 median, and the library's
 * quicksort.
 *
 * Box mean: running column sums of the 2r + 1 window rows (one add and one
 * subtract a pixel per output row, vectorized), window sums along the row
 * over 2r + 1 column sums, and the rounded mean trunc(sum / count + 0.5)
 * taken as the integer quotient (sum + (count - 1) / 2) / count. That is the
 * same value: the window count is odd, so sum / count + 0.5 is never a whole
 * number and lies at least 1 / (2 count) from one, far more than the
 * rounding error of the double form. Up to a 127 x 127 window the column
 * sums are 16 bits and smoothing_box_fast.cpp forms the means: up to
 * 15 x 15 the window sum and its quotient in 16 bits (one high product),
 * beyond in 32 bits with an exact 32-bit high product (or one
 * single-precision product, exact there, see DivideRoundedMeansSmall);
 * about 0.11 ns a pixel at radius 1, 0.28 ns beyond radius 7. For larger
 * windows 32-bit column sums, a running sum along the row and a
 * single-precision estimate corrected by exact integer products, and beyond
 * 2047 x 2047 64-bit sums with an integer division. The reference form sums
 * the whole window, O(r^2) a pixel, and divides in double precision.
 * Binomial mean: the weighted sum v is at most 16 * 255, so
 * trunc(v * 0.0625 + 0.5) is exactly (v + 8) >> 4 (both steps of the double
 * form are exact); v is formed by a vertical 1-2-1 pass into a row of column
 * sums and a horizontal 1-2-1 pass over it, 16-bit vector arithmetic, about
 * six operations a pixel.
 * Median: each column of three is sorted once per row (three min/max
 * exchanges); the median of the 3 x 3 window is then the median of the
 * largest column minimum, the median of the column medians and the smallest
 * column maximum, eight more min/max operations a pixel on byte vectors. The
 * reference form sorts the nine values with the exported quicksort.
 * The 5 x 5 weighted mean runs in two separable 16-bit passes
 * (smoothing_weighted_fast.cpp); its reference form is the direct sum,
 * O(25) a pixel.
 * The filters that leave the source's border in dst copy only that frame
 * and write the inside once, so each dst byte is stored once.
 */
#include "smoothing.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "filters_common.h"
#include "neighbourhood3_fast.h"
#include "ranoke.h"

namespace ranoke::filters {

namespace {

void CopyImage(const uint8_t* src, uint8_t* dst, int width, int height) {
    const size_t n = PixelCount(width, height);
    if (n > 0) std::memcpy(dst, src, n);
}

// Copies the frame of `border` pixels of src to dst: the first and last
// `border` rows and columns, the whole image when no pixel lies inside it.
// With the inside then written by the filter, dst holds what copying all of
// src first and filtering over it gives (src and dst do not overlap), without
// writing the inside twice, and without a whole-image memcpy, which glibc's
// `rep movsb` runs several times slower when dst lies a few bytes past src in
// its 4 KiB page.
void CopyFrame(const uint8_t* src, uint8_t* dst, int width, int height, int border) {
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    if (width <= 2 * border || height <= 2 * border) {
        CopyImage(src, dst, width, height);
        return;
    }
    const size_t rows = size_t(border) * size_t(width);
    std::memcpy(dst, src, rows);
    std::memcpy(target.Row(height - border), source.Row(height - border), rows);
    for (int y = border; y < height - border; ++y) {
        const uint8_t* in = source.Row(y);
        uint8_t* out = target.Row(y);
        for (int x = 0; x < border; ++x) {
            out[x] = in[x];
            out[width - 1 - x] = in[width - 1 - x];
        }
    }
}

constexpr int kWeights5x5[5][5] = {
    {1, 4, 6, 4, 1}, {4, 6, 24, 6, 4}, {6, 24, 36, 24, 6}, {4, 6, 24, 6, 4}, {1, 4, 6, 4, 1},
};

void Weighted5x5(const uint8_t* src, uint8_t* dst, int width, int height) {
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    if (width <= 4 || height <= 4) return;
    for (int y = 2; y < height - 2; ++y) {
        uint8_t* out = target.Row(y);
        for (int x = 2; x < width - 2; ++x) {
            int v = 0;
            for (int j = -2; j <= 2; ++j) {
                const uint8_t* row = &source.At(x, y + j);
                for (int i = -2; i <= 2; ++i) v += kWeights5x5[j + 2][i + 2] * row[i];
            }
            out[x] = vision::GrayInRange(Trunc(v * 0.00392156862745098 + 0.5));
        }
    }
}

inline void GatherNeighbourhood(const uint8_t* src, int width, int x, int y, int v[9]) {
    const GrayView source{src, width};
    int k = 0;
    for (int j = -1; j <= 1; ++j) {
        const uint8_t* row = &source.At(x, y + j);
        for (int i = -1; i <= 1; ++i) v[k++] = row[i];
    }
}

void MedianFilter(const uint8_t* src, int width, int height, uint8_t* dst) {
    CopyFrame(src, dst, width, height, 1);
    MedianInterior(src, dst, width, height);
}

// Box mean --------------------------------------------------------------

// The vector form keeps sums in 32 bits and forms (q + 1) * count below 2^31.
constexpr int64_t kMaxVectorCount = int64_t(1) << 22;
// Up to this count one single-precision product gives the quotient exactly.
constexpr int64_t kMaxSingleProductCount = 127 * 127;

// out[i] := (sums[i] + (count - 1) / 2) / count for 0 <= sums[i] <= 255 * count
// and count <= kMaxVectorCount. The single-precision estimate of the quotient
// is within 1e-4 of the true one, so its truncation is off by at most one
// either way; the two integer tests put it right.
VISION_KERNEL_BODY void DivideRoundedMeansBody(const int32_t* __restrict sums, uint8_t* __restrict out, int64_t n,
                                               int32_t count) {
    const int32_t half = (count - 1) / 2;
    const float inverse = 1.0f / float(count);
    for (int64_t i = 0; i < n; ++i) {
        const int32_t x = sums[i] + half;
        int32_t q = vision::TruncInRange(float(x) * inverse);
        q -= (q * count > x) ? 1 : 0;
        q += ((q + 1) * count <= x) ? 1 : 0;
        out[i] = vision::GrayInRange(q);
    }
}
VISION_AVX2_OR_PORTABLE(void, DivideRoundedMeans,
                        (const int32_t* __restrict sums, uint8_t* __restrict out, int64_t n, int32_t count),
                        (sums, out, n, count))

// The same quotient for count <= kMaxSingleProductCount as
// trunc((sum + count / 2) * (1 / count)) in single precision. sum + count / 2
// is a multiple of 1/2 below 2^22, exact in a float; divided by the odd count
// it lies at least 1 / (2 count) >= 3.1e-5 from a whole number, while the two
// roundings (of 1 / count and of the product) move a value below 257 by at
// most 257 * 2^-23 = 3.07e-5. So the truncation is always the true floor.
VISION_KERNEL_BODY void DivideRoundedMeansSmallBody(const int32_t* __restrict sums, uint8_t* __restrict out, int64_t n,
                                                    int32_t count) {
    const float halfCount = float(count) * 0.5f;
    const float inverse = 1.0f / float(count);
    for (int64_t i = 0; i < n; ++i)
        out[i] = vision::GrayInRange(vision::TruncInRange((float(sums[i]) + halfCount) * inverse));
}
VISION_AVX2_OR_PORTABLE(void, DivideRoundedMeansSmall,
                        (const int32_t* __restrict sums, uint8_t* __restrict out, int64_t n, int32_t count),
                        (sums, out, n, count))

VISION_KERNEL_BODY void AddColumnSumsBody(int32_t* columns, const uint8_t* entering, const uint8_t* leaving,
                                          int64_t n) {
    for (int64_t x = 0; x < n; ++x) columns[x] += int32_t(entering[x]) - int32_t(leaving[x]);
}
VISION_AVX2_OR_PORTABLE(void, AddColumnSums,
                        (int32_t * columns, const uint8_t* entering, const uint8_t* leaving, int64_t n),
                        (columns, entering, leaving, n))

// Window sums along a row: sums[i] = columns[i] + ... + columns[i + side - 1].
// The row is cut into four parts slid side by side, so the four running sums
// do not wait on each other.
void SlideRow(const int32_t* __restrict columns, int32_t* __restrict sums, int64_t n, int64_t side) {
    constexpr int kParts = 4;
    const int64_t part = n / kParts;
    int32_t s[kParts];
    for (int p = 0; p < kParts; ++p) {
        s[p] = 0;
        const int64_t start = p * part;
        if (start < n)
            for (int64_t k = 0; k < side; ++k) s[p] += columns[start + k];
    }
    if (part > 0) {
        for (int p = 0; p < kParts; ++p) sums[p * part] = s[p];
        for (int64_t i = 1; i < part; ++i) {
            for (int p = 0; p < kParts; ++p) {
                const int64_t at = p * part + i;
                s[p] += columns[at + side - 1] - columns[at - 1];
                sums[at] = s[p];
            }
        }
    }
    // The remainder continues the last part (or is the whole row when short).
    int64_t i = kParts * part;
    int32_t last = s[kParts - 1];
    if (part == 0) {
        last = s[0];
        sums[0] = last;
        i = 1;
    }
    for (; i < n; ++i) {
        last += columns[i + side - 1] - columns[i - 1];
        sums[i] = last;
    }
}

// Up to this side the window's column sums fit 16 bits and the row kernels
// of smoothing_box_fast.cpp serve.
constexpr int64_t kMaxColumnSums16Side = 127;

// Windows up to 127 x 127: 16-bit column sums; the row's means through the
// 16-bit division where the window sum fits 16 bits, else through prefix sums.
void BoxMeanColumns16(const GrayView& source, const GrayImage& target, int64_t r, int64_t outWidth) {
    const int64_t side = 2 * r + 1;
    const int32_t count = vision::SaturateToInt(side * side);
    const int width = source.width;
    MeanDivisor16 divisor{};
    const bool narrow = FindMeanDivisor16(count, &divisor);
    if (narrow && BoxMeanByParity(source, target, int(r), divisor)) return;
    std::vector<uint16_t> columns(static_cast<size_t>(width), 0);
    std::vector<uint32_t> prefix(static_cast<size_t>(width) + 1);
    std::vector<uint16_t> fours(static_cast<size_t>(width));
    for (int64_t yy = 0; yy < side; ++yy) {
        const uint8_t* row = source.Row(yy);
        for (int x = 0; x < width; ++x) columns[size_t(x)] = vision::Uint16InRange(columns[size_t(x)] + row[x]);
    }
    for (int64_t y = r; y <= int64_t(source.height) - 1 - r; ++y) {
        const uint8_t* entering = y > r ? source.Row(y + r) : nullptr;
        const uint8_t* leaving = y > r ? source.Row(y - r - 1) : nullptr;
        uint8_t* out = &target.At(r, y);
        if (narrow) {
            if (entering != nullptr) UpdateColumnSums16(columns.data(), entering, leaving, width);
            WindowMeansRow16(columns.data(), out, outWidth, int(side), divisor);
        } else {
            PrefixMeansRow(columns.data(), entering, leaving, prefix.data(), fours.data(), out, width, int(side),
                           count);
        }
    }
}

// Windows too large for 32-bit sums: 64-bit sums and the integer quotient,
// one pixel at a time.
void BoxMeanWide(const uint8_t* src, uint8_t* dst, int width, int height, int64_t r) {
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    const int64_t side = 2 * r + 1, count = side * side;
    std::vector<int64_t> columns(static_cast<size_t>(width), 0);
    for (int64_t yy = 0; yy < side; ++yy) {
        const uint8_t* row = source.Row(yy);
        for (int x = 0; x < width; ++x) columns[size_t(x)] += row[x];
    }
    for (int64_t y = r; y <= int64_t(height) - 1 - r; ++y) {
        if (y > r) {
            const uint8_t* leaving = source.Row(y - r - 1);
            const uint8_t* entering = source.Row(y + r);
            for (int x = 0; x < width; ++x) columns[size_t(x)] += int64_t(entering[x]) - leaving[x];
        }
        uint8_t* out = target.Row(y);
        int64_t sum = 0;
        for (int64_t x = 0; x < side; ++x) sum += columns[size_t(x)];
        out[r] = RoundedMean(sum, count);
        for (int64_t x = r + 1; x <= int64_t(width) - 1 - r; ++x) {
            sum += columns[size_t(x + r)] - columns[size_t(x - r - 1)];
            out[x] = RoundedMean(sum, count);
        }
    }
}

// Median ------------------------------------------------------------------

inline uint8_t Min(uint8_t a, uint8_t b) { return a < b ? a : b; }
inline uint8_t Max(uint8_t a, uint8_t b) { return a < b ? b : a; }
inline uint8_t Median3(uint8_t a, uint8_t b, uint8_t c) { return Max(Min(a, b), Min(Max(a, b), c)); }

// lo, mid, hi: the sorted values of each column of the three rows.
VISION_KERNEL_BODY void SortColumnsBody(const uint8_t* __restrict n, const uint8_t* __restrict c,
                                        const uint8_t* __restrict s, uint8_t* __restrict lo, uint8_t* __restrict mid,
                                        uint8_t* __restrict hi, int64_t width) {
    for (int64_t x = 0; x < width; ++x) {
        const uint8_t a = Min(n[x], c[x]), b = Max(n[x], c[x]);
        const uint8_t b2 = Min(b, s[x]);
        hi[x] = Max(b, s[x]);
        lo[x] = Min(a, b2);
        mid[x] = Max(a, b2);
    }
}
VISION_AVX2_OR_PORTABLE(void, SortColumns,
                        (const uint8_t* __restrict n, const uint8_t* __restrict c, const uint8_t* __restrict s,
                         uint8_t* __restrict lo, uint8_t* __restrict mid, uint8_t* __restrict hi, int64_t width),
                        (n, c, s, lo, mid, hi, width))

VISION_KERNEL_BODY void MedianRowBody(const uint8_t* __restrict lo, const uint8_t* __restrict mid,
                                      const uint8_t* __restrict hi, uint8_t* __restrict out, int64_t width) {
    for (int64_t x = 1; x < width - 1; ++x) {
        const uint8_t maxLo = Max(Max(lo[x - 1], lo[x]), lo[x + 1]);
        const uint8_t minHi = Min(Min(hi[x - 1], hi[x]), hi[x + 1]);
        out[x] = Median3(maxLo, Median3(mid[x - 1], mid[x], mid[x + 1]), minHi);
    }
}
VISION_AVX2_OR_PORTABLE(void, MedianRow,
                        (const uint8_t* __restrict lo, const uint8_t* __restrict mid, const uint8_t* __restrict hi,
                         uint8_t* __restrict out, int64_t width),
                        (lo, mid, hi, out, width))

}  // namespace

void Weighted5x5InteriorReference(const uint8_t* src, uint8_t* dst, int width, int height) {
    Weighted5x5(src, dst, width, height);
}

uint8_t RoundedMeanReference(int64_t sum, int64_t count) {
    const double mean = double(sum) / double(count);
    return vision::GrayInRange(Trunc(mean + 0.5));
}

uint8_t RoundedMean(int64_t sum, int64_t count) {
    return vision::GrayInRange(vision::SaturateToInt((sum + (count - 1) / 2) / count));
}

void BoxMeanReference(const uint8_t* src, uint8_t* dst, int width, int height, int radius) {
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    if (radius < 0) return;
    const int64_t count = (2 * int64_t(radius) + 1) * (2 * int64_t(radius) + 1);
    for (int64_t y = radius; y <= int64_t(height) - 1 - radius; ++y) {
        for (int64_t x = radius; x <= int64_t(width) - 1 - radius; ++x) {
            int64_t sum = 0;
            for (int64_t yy = y - radius; yy <= y + radius; ++yy)
                for (int64_t xx = x - radius; xx <= x + radius; ++xx) sum += source.At(xx, yy);
            target.At(x, y) = RoundedMeanReference(sum, count);
        }
    }
}

void DivideRoundedMeansForTest(const int32_t* sums, uint8_t* out, int64_t n, int32_t count) {
    if (count <= kMaxSingleProductCount)
        DivideRoundedMeansSmall(sums, out, n, count);
    else
        DivideRoundedMeans(sums, out, n, count);
}

void BoxMean(const uint8_t* src, uint8_t* dst, int width, int height, int radius) {
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    if (radius < 0) return;
    const int64_t r = radius;
    const int64_t side = 2 * r + 1;
    if (side > width || side > height) return;
    const int64_t count = side * side;
    if (count > kMaxVectorCount) {
        BoxMeanWide(src, dst, width, height, r);
        return;
    }
    const int64_t outWidth = width - 2 * r;
    if (side <= kMaxColumnSums16Side) {
        BoxMeanColumns16(source, target, r, outWidth);
        return;
    }
    // columns[x]: sum of column x over the window rows of the current output row.
    std::vector<int32_t> columns(static_cast<size_t>(width), 0), sums(static_cast<size_t>(outWidth));
    for (int64_t yy = 0; yy < side; ++yy) {
        const uint8_t* row = source.Row(yy);
        for (int x = 0; x < width; ++x) columns[size_t(x)] += row[x];
    }
    for (int64_t y = r; y <= int64_t(height) - 1 - r; ++y) {
        if (y > r) AddColumnSums(columns.data(), source.Row(y + r), source.Row(y - r - 1), width);
        SlideRow(columns.data(), sums.data(), outWidth, side);
        if (count <= kMaxSingleProductCount)
            DivideRoundedMeansSmall(sums.data(), &target.At(r, y), outWidth, vision::SaturateToInt(count));
        else
            DivideRoundedMeans(sums.data(), &target.At(r, y), outWidth, vision::SaturateToInt(count));
    }
}

// Binomial mean --------------------------------------------------------------

void BinomialInteriorReference(const uint8_t* src, uint8_t* dst, int width, int height) {
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    for (int y = 1; y < height - 1; ++y) {
        const uint8_t* n = source.Row(y - 1);
        const uint8_t* c = source.Row(y);
        const uint8_t* s = source.Row(y + 1);
        uint8_t* out = target.Row(y);
        for (int x = 1; x < width - 1; ++x) {
            const int v =
                n[x - 1] + n[x + 1] + s[x - 1] + s[x + 1] + 2 * (n[x] + c[x - 1] + c[x + 1] + s[x]) + 4 * c[x];
            out[x] = vision::GrayInRange(Trunc(v * 0.0625 + 0.5));
        }
    }
}

namespace {

// column[x] := n[x] + 2 c[x] + s[x], at most 4 * 255.
VISION_KERNEL_BODY void BinomialColumnsBody(const uint8_t* __restrict n, const uint8_t* __restrict c,
                                            const uint8_t* __restrict s, uint16_t* __restrict column, int64_t width) {
    for (int64_t x = 0; x < width; ++x) column[x] = vision::Uint16InRange(n[x] + 2 * c[x] + s[x]);
}
VISION_AVX2_OR_PORTABLE(void, BinomialColumns,
                        (const uint8_t* __restrict n, const uint8_t* __restrict c, const uint8_t* __restrict s,
                         uint16_t* __restrict column, int64_t width),
                        (n, c, s, column, width))

// out[x] := (column[x - 1] + 2 column[x] + column[x + 1] + 8) >> 4: the same
// integer weighted sum as the 3 x 3 form, at most 16 * 255.
VISION_KERNEL_BODY void BinomialRowBody(const uint16_t* __restrict column, uint8_t* __restrict out, int64_t width) {
    for (int64_t x = 1; x < width - 1; ++x)
        out[x] = vision::GrayInRange(vision::Uint16InRange(column[x - 1] + 2 * column[x] + column[x + 1] + 8) >> 4);
}
VISION_AVX2_OR_PORTABLE(void, BinomialRow, (const uint16_t* __restrict column, uint8_t* __restrict out, int64_t width),
                        (column, out, width))

}  // namespace

void BinomialInterior(const uint8_t* src, uint8_t* dst, int width, int height) {
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    if (width < 3 || height < 3) return;
    if (BinomialInteriorVector(src, dst, width, height)) return;
    std::vector<uint16_t> column(static_cast<size_t>(width));
    for (int y = 1; y < height - 1; ++y) {
        BinomialColumns(source.Row(y - 1), source.Row(y), source.Row(y + 1), column.data(), width);
        BinomialRow(column.data(), target.Row(y), width);
    }
}

// Median -----------------------------------------------------------------------

void MedianInteriorReference(const uint8_t* src, uint8_t* dst, int width, int height) {
    const GrayImage target{dst, width, width, height};
    for (int y = 1; y < height - 1; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            int v[9];
            GatherNeighbourhood(src, width, x, y, v);
            QuickSort(v, 0, 8, true);
            target.At(x, y) = vision::GrayInRange(v[4]);
        }
    }
}

void MedianInterior(const uint8_t* src, uint8_t* dst, int width, int height) {
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    if (width < 3 || height < 3) return;
    if (MedianInteriorVector(src, dst, width, height)) return;
    const size_t n = static_cast<size_t>(width);
    std::vector<uint8_t> lo(n), mid(n), hi(n);
    for (int y = 1; y < height - 1; ++y) {
        SortColumns(source.Row(y - 1), source.Row(y), source.Row(y + 1), lo.data(), mid.data(), hi.data(), width);
        MedianRow(lo.data(), mid.data(), hi.data(), target.Row(y), width);
    }
}

// Hoare partition around the middle element; the part ranges [first, j] and
// [i, last] are disjoint, so sorting the smaller one by recursion and the
// larger one in the loop gives the same order as sorting them in turn, with
// a recursion depth of O(log n).
void QuickSort(int* values, int first, int last, bool ascending) {
    while (first < last) {
        const int pivot = values[(int64_t(first) + int64_t(last)) / 2];
        int i = first, j = last;
        do {
            if (ascending) {
                while (values[i] < pivot) ++i;
                while (values[j] > pivot) --j;
            } else {
                while (values[i] > pivot) ++i;
                while (values[j] < pivot) --j;
            }
            if (j < i) break;
            if (i != j) std::swap(values[i], values[j]);
            ++i;
            --j;
        } while (i <= j);
        if (int64_t(j) - first < int64_t(last) - i) {
            QuickSort(values, first, j, ascending);
            first = i;
        } else {
            QuickSort(values, i, last, ascending);
            last = j;
        }
    }
}

}  // namespace ranoke::filters

using namespace ranoke::filters;

void RNK_Smoothing(unsigned char* src, unsigned char* dst, int width, int height, int radius) {
    BoxMean(src, dst, width, height, radius);
}

void RNK_SmoothingII(unsigned char* src, unsigned char* dst, int width, int height) {
    CopyFrame(src, dst, width, height, 1);
    BinomialInterior(src, dst, width, height);
}

void RNK_Smoothing5x5(unsigned char* src, unsigned char* dst, int width, int height) {
    CopyFrame(src, dst, width, height, 2);
    Weighted5x5Interior(src, dst, width, height);
}

void RNK_MedianFilter(unsigned char* src, int width, int height, unsigned char* dst) {
    MedianFilter(src, width, height, dst);
}

void RNK_SmoothingFilter(unsigned char* src, int width, int height, unsigned char* dst) {
    MedianFilter(src, width, height, dst);
}

void RNK_Sort(int* values, int first, int last, int ascending) {
    if (first >= last) return;
    QuickSort(values, first, last, ascending != 0);
}
