/*
 * line_fit.cpp - line fits (see line_fit.h). Least squares is O(N); the
 * median fit sorts each half of the list by x with the library's quicksort,
 * O(N log N), and takes the middle element of each.
 */
#include "line_fit.h"

#include <vector>

#include "line_geometry.h"
#include "quick_sort.h"

namespace fendral {

namespace {
constexpr int kMinLeastSquaresPoints = 5;
constexpr int kMinHalf = 2;

template <typename Point>
LineFit LeastSquares(const Point* pts, int count) {
    LineFit fit;
    if (count < kMinLeastSquaresPoints) return fit;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < count; ++i) {
        const double x = pts[i].x, y = pts[i].y;
        sx += x;
        sy += y;
        sxx += x * x;
        sxy += x * y;
    }
    const double n = count;
    fit.slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    fit.intercept = sy / n - fit.slope * sx / n;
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

LineFit FitLineLS(const tagPOINT* points, int count) { return LeastSquares(points, count); }
LineFit FitLineLS(const usrPOINT* points, int count) { return LeastSquares(points, count); }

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
