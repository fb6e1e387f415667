/*
 * edge_fit.cpp - an edge line through the edge points of one scan.
 *
 * The points are split into a first and a second half in scan order; each
 * half is ordered by an exchange sort (O(h^2), a few hundred points at most)
 * and reduced to the mean of the three points around its median; the line
 * runs through the two representatives. It is then cut at the ROI's first
 * and last scan line (rows for near-vertical edges, columns for
 * near-horizontal ones) and its end points are kept inside the image.
 */
#include <cstddef>
#include <vector>

#include "diagnostics.h"
#include "meas_rect.h"
#include "real_to_int.h"

namespace vesmar {

void SortDescending(int32_t* keys, int32_t* others, int n) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n - 1; ++j)
            if (keys[i] >= keys[j]) {
                const int32_t k = keys[i];
                keys[i] = keys[j];
                keys[j] = k;
                const int32_t o = others[i];
                others[i] = others[j];
                others[j] = o;
            }
}

namespace {

// Representative of one half: the mean of the three points around its median
// after ordering by x (byY false) or y (byY true). h >= 4.
void HalfRepresentative(const int32_t* xs, const int32_t* ys, int h, bool byY, double* rx, double* ry) {
    std::vector<int32_t> bx(xs, xs + h), by(ys, ys + h);
    if (byY)
        SortDescending(by.data(), bx.data(), h);
    else
        SortDescending(bx.data(), by.data(), h);
    const int m = vision::TruncToInt(h / 2.0 + 0.5);
    const int64_t sx = int64_t(bx[m - 1]) + bx[m] + bx[m + 1];
    const int64_t sy = int64_t(by[m - 1]) + by[m] + by[m + 1];
    *rx = double(sx) / 3.0;
    *ry = double(sy) / 3.0;
}

}  // namespace

int FitLineByHalves(const int32_t* xs, const int32_t* ys, int n, double* a, double* b, int mode) {
    if (n < 8 || xs == nullptr || ys == nullptr) return 0;
    const bool byY = (mode % 2) == 1;
    const int h1 = vision::TruncToInt(n * 0.5 + 0.5);
    const int h2 = n - h1;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    HalfRepresentative(xs, ys, h1, byY, &x1, &y1);
    HalfRepresentative(xs + h1, ys + h1, h2, byY, &x2, &y2);
    double dx = x2 - x1;
    if (dx == 0.0) dx = kTinyDifference;
    *b = (y2 - y1) / dx;
    *a = y1 - x1 * *b;
    return 1;
}

int MeasRect::FitEdgeLine(int left, int top, int right, int bottom, const int32_t* xs,
                          const int32_t* ys, int count, int orientation, int line) {
    VESMAR_ASSERT(orientation == 0 || orientation == 1);
    VESMAR_ASSERT(line == 0 || line == 1);
    if ((orientation != 0 && orientation != 1) || (line != 0 && line != 1)) return 0;
    if (count <= 1) return 0;
    double a = 0.0, b = 0.0;
    if (!FitLineByHalves(xs, ys, count, &a, &b, orientation)) return 0;
    if (b == 0.0) b = kTinyDifference;
    MeasPoint ends[2];
    if (orientation == 0) {
        const int rows[2] = {top, bottom};
        for (int k = 0; k < 2; ++k) {
            double X = (rows[k] - a) / b, Y = rows[k];
            if (X >= width) {
                X = width - 1;
                Y = (width - 1) * b + a;
            }
            if (X < 0) {
                X = 0;
                Y = a;
            }
            ends[k] = MeasPoint(X, Y, 0);
        }
    } else {
        const int columns[2] = {left, right};
        for (int k = 0; k < 2; ++k) {
            double X = columns[k], Y = columns[k] * b + a;
            if (Y > height - 1) {
                Y = height - 1;
                X = (Y - a) / b;
            }
            if (Y < 0) {
                Y = 0;
                X = -a / b;
            }
            ends[k] = MeasPoint(X, Y, 0);
        }
    }
    edge[line].SetPoints(ends[0], ends[1]);
    return 1;
}

}  // namespace vesmar
