/*
 * column_profiles.cpp - one edge row for every column of a rectangle.
 *
 * GetHorizEdgePoints fits a two-level step to each column's gray profile by
 * preserving its first three moments (mean, standard deviation, skewness):
 * the fraction p of samples on the lower level gives the edge offset n * p
 * from the top, independent of the order of the samples. A flat column has
 * no deviation and its offset is NaN. Cost: O(rows) per column, one scratch
 * profile of rows doubles per call.
 * GetHorizMaxGradientEdgePoints reports the row of the strongest vertical
 * central difference (the upper one of equal maxima); a column without any
 * difference above 0 repeats the previous column's row, and the first
 * column's starting row is top + 1.
 */
#include <cmath>
#include <cstdint>
#include <vector>

#include "edges_common.h"
#include "ranoke.h"
#include "real_to_int.h"

namespace ranoke::edges {
namespace {

// The moment-preserving edge position of a profile of n >= 3 values.
double MomentPreservingPosition(const std::vector<double>& v) {
    const double n = double(v.size());
    double s1 = 0.0, s2 = 0.0;
    for (double x : v) {
        s1 += x;
        s2 += x * x;
    }
    const double mean = s1 / n;
    const double sigma = std::sqrt((s2 - s1 * s1 / n) / n);
    const double sigma3 = sigma * sigma * sigma;
    double skewSum = 0.0;
    for (double x : v) {
        const double d = x - mean;
        skewSum += d * d * d / sigma3;
    }
    const double skew = skewSum / n;
    const double p = 0.5 * (1.0 + skew * std::sqrt(1.0 / (4.0 + skew * skew)));
    return n * p;
}

int32_t HorizEdgePoints(const uint8_t* image, const tagRECT& rect, int32_t stride, double* xs, double* ys) {
    const int64_t rows = int64_t(rect.bottom) - rect.top + 1;
    if (rect.right < rect.left) return 0;
    if (rows < 3) return 0;
    const GrayView g{image, stride};
    std::vector<double> profile(static_cast<size_t>(rows));
    int32_t i = 0;
    for (int64_t x = rect.left; x <= rect.right; ++x, ++i) {
        for (int64_t k = 0; k < rows; ++k) profile[size_t(k)] = g.At(x, rect.top + k);
        xs[i] = double(x);
        ys[i] = double(rect.top) + MomentPreservingPosition(profile);
    }
    return i;
}

int32_t HorizMaxGradientEdgePoints(const uint8_t* image, const tagRECT& rect, int32_t stride, tagPOINT* points) {
    const GrayView g{image, stride};
    int64_t row = int64_t(rect.top) + 1;  // kept across columns without any difference
    int32_t i = 0;
    for (int64_t x = rect.left; x <= rect.right; ++x, ++i) {
        int32_t best = 0;
        for (int64_t j = int64_t(rect.top) + 1; j <= int64_t(rect.bottom) - 1; ++j) {
            const int32_t e = AbsInt(g.At(x, j - 1) - g.At(x, j + 1));
            if (e > best) {
                best = e;
                row = j;
            }
        }
        points[i] = tagPOINT{vision::SaturateToInt(x), vision::SaturateToInt(row)};
    }
    return i;
}

}  // namespace
}  // namespace ranoke::edges

using namespace ranoke::edges;

int RNK_GetHorizEdgePoints(unsigned char* image, tagRECT rect, int stride, double* xs, double* ys) {
    return HorizEdgePoints(image, rect, stride, xs, ys);
}

int RNK_GetHorizMaxGradientEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points) {
    return HorizMaxGradientEdgePoints(image, rect, stride, points);
}
