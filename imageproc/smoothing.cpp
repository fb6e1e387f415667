/*
 * smoothing.cpp - whole-image smoothing: box mean of adjustable radius, 3 x 3
 * binomial mean, 5 x 5 weighted mean, 3 x 3 median, and the library's
 * quicksort.
 *
 * The box mean keeps running column sums, so each pixel costs O(1) whatever
 * the radius (the reference form sums the whole window, O(r^2)); both divide
 * the same integer sum in double precision and round alike. The median uses a
 * fixed 19-exchange network for the middle of nine values; its reference form
 * sorts the nine values with the exported quicksort. The 3 x 3 and 5 x 5
 * weighted means are direct sums, O(9) and O(25) a pixel.
 */
#include "smoothing.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "filters_common.h"
#include "ranoke.h"

namespace ranoke {
namespace filters {

namespace {

inline uint8_t RoundedMean(int64_t sum, int64_t count) {
    const double mean = double(sum) / double(count);
    return uint8_t(Trunc(mean + 0.5));
}

void CopyImage(const uint8_t* src, uint8_t* dst, int width, int height) {
    const size_t n = PixelCount(width, height);
    if (n > 0) std::memcpy(dst, src, n);
}

void Binomial3x3(const uint8_t* src, uint8_t* dst, int width, int height) {
    for (int y = 1; y < height - 1; ++y) {
        const uint8_t* n = src + PixelOffset(0, y - 1, width);
        const uint8_t* c = src + PixelOffset(0, y, width);
        const uint8_t* s = src + PixelOffset(0, y + 1, width);
        uint8_t* out = dst + PixelOffset(0, y, width);
        for (int x = 1; x < width - 1; ++x) {
            const int v = n[x - 1] + n[x + 1] + s[x - 1] + s[x + 1] +
                          2 * (n[x] + c[x - 1] + c[x + 1] + s[x]) + 4 * c[x];
            out[x] = uint8_t(Trunc(v * 0.0625 + 0.5));
        }
    }
}

constexpr int kWeights5x5[5][5] = {
    {1, 4, 6, 4, 1},
    {4, 6, 24, 6, 4},
    {6, 24, 36, 24, 6},
    {4, 6, 24, 6, 4},
    {1, 4, 6, 4, 1},
};

void Weighted5x5(const uint8_t* src, uint8_t* dst, int width, int height) {
    if (width <= 4 || height <= 4) return;
    for (int y = 2; y < height - 2; ++y) {
        uint8_t* out = dst + PixelOffset(0, y, width);
        for (int x = 2; x < width - 2; ++x) {
            int v = 0;
            for (int j = -2; j <= 2; ++j) {
                const uint8_t* row = src + PixelOffset(x, y + j, width);
                for (int i = -2; i <= 2; ++i) v += kWeights5x5[j + 2][i + 2] * row[i];
            }
            out[x] = uint8_t(Trunc(v * 0.00392156862745098 + 0.5));
        }
    }
}

inline void SortPair(int& a, int& b) {
    if (a > b) std::swap(a, b);
}

// The middle of nine values after a 19-exchange network.
inline int MedianOf9(int p[9]) {
    SortPair(p[1], p[2]); SortPair(p[4], p[5]); SortPair(p[7], p[8]);
    SortPair(p[0], p[1]); SortPair(p[3], p[4]); SortPair(p[6], p[7]);
    SortPair(p[1], p[2]); SortPair(p[4], p[5]); SortPair(p[7], p[8]);
    SortPair(p[0], p[3]); SortPair(p[5], p[8]); SortPair(p[4], p[7]);
    SortPair(p[3], p[6]); SortPair(p[1], p[4]); SortPair(p[2], p[5]);
    SortPair(p[4], p[7]); SortPair(p[4], p[2]); SortPair(p[6], p[4]);
    SortPair(p[4], p[2]);
    return p[4];
}

inline void GatherNeighbourhood(const uint8_t* src, int width, int x, int y, int v[9]) {
    int k = 0;
    for (int j = -1; j <= 1; ++j) {
        const uint8_t* row = src + PixelOffset(x, y + j, width);
        for (int i = -1; i <= 1; ++i) v[k++] = row[i];
    }
}

void MedianFilter(const uint8_t* src, int width, int height, uint8_t* dst) {
    CopyImage(src, dst, width, height);
    MedianInterior(src, dst, width, height);
}

}  // namespace

void BoxMeanReference(const uint8_t* src, uint8_t* dst, int width, int height, int radius) {
    if (radius < 0) return;
    const int64_t count = (2 * int64_t(radius) + 1) * (2 * int64_t(radius) + 1);
    for (int64_t y = radius; y <= int64_t(height) - 1 - radius; ++y) {
        for (int64_t x = radius; x <= int64_t(width) - 1 - radius; ++x) {
            int64_t sum = 0;
            for (int64_t yy = y - radius; yy <= y + radius; ++yy)
                for (int64_t xx = x - radius; xx <= x + radius; ++xx) sum += src[PixelOffset(xx, yy, width)];
            dst[PixelOffset(x, y, width)] = RoundedMean(sum, count);
        }
    }
}

void BoxMean(const uint8_t* src, uint8_t* dst, int width, int height, int radius) {
    if (radius < 0) return;
    const int64_t r = radius;
    const int64_t side = 2 * r + 1;
    if (side > width || side > height) return;
    const int64_t count = side * side;
    // colSum[x]: sum of column x over the window rows of the current output row.
    std::vector<int64_t> colSum(static_cast<size_t>(width), 0);
    for (int64_t yy = 0; yy < side; ++yy) {
        const uint8_t* row = src + PixelOffset(0, yy, width);
        for (int x = 0; x < width; ++x) colSum[size_t(x)] += row[x];
    }
    for (int64_t y = r; y <= int64_t(height) - 1 - r; ++y) {
        if (y > r) {
            const uint8_t* leaving = src + PixelOffset(0, y - r - 1, width);
            const uint8_t* entering = src + PixelOffset(0, y + r, width);
            for (int x = 0; x < width; ++x) colSum[size_t(x)] += int64_t(entering[x]) - leaving[x];
        }
        uint8_t* out = dst + PixelOffset(0, y, width);
        int64_t sum = 0;
        for (int64_t x = 0; x < side; ++x) sum += colSum[size_t(x)];
        out[r] = RoundedMean(sum, count);
        for (int64_t x = r + 1; x <= int64_t(width) - 1 - r; ++x) {
            sum += colSum[size_t(x + r)] - colSum[size_t(x - r - 1)];
            out[x] = RoundedMean(sum, count);
        }
    }
}

void MedianInteriorReference(const uint8_t* src, uint8_t* dst, int width, int height) {
    for (int y = 1; y < height - 1; ++y) {
        for (int x = 1; x < width - 1; ++x) {
            int v[9];
            GatherNeighbourhood(src, width, x, y, v);
            QuickSort(v, 0, 8, true);
            dst[PixelOffset(x, y, width)] = uint8_t(v[4]);
        }
    }
}

void MedianInterior(const uint8_t* src, uint8_t* dst, int width, int height) {
    for (int y = 1; y < height - 1; ++y) {
        uint8_t* out = dst + PixelOffset(0, y, width);
        for (int x = 1; x < width - 1; ++x) {
            int v[9];
            GatherNeighbourhood(src, width, x, y, v);
            out[x] = uint8_t(MedianOf9(v));
        }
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

}  // namespace filters
}  // namespace ranoke

using namespace ranoke::filters;

void RNK_Smoothing(unsigned char* src, unsigned char* dst, int width, int height, int radius) {
    BoxMean(src, dst, width, height, radius);
}

void RNK_SmoothingII(unsigned char* src, unsigned char* dst, int width, int height) {
    CopyImage(src, dst, width, height);
    Binomial3x3(src, dst, width, height);
}

void RNK_Smoothing5x5(unsigned char* src, unsigned char* dst, int width, int height) {
    CopyImage(src, dst, width, height);
    Weighted5x5(src, dst, width, height);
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
