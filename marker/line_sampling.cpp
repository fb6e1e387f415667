/*
 * line_sampling.cpp - gray-value sampling along a MeasLine: one sample per
 * pixel of the line's length (the end point itself is not sampled), each
 * read at a sub-pixel position by one of four methods:
 *   0 the pixel containing the position,
 *   1 bilinear over 2 x 2 pixels (pixel centres at c + 0.5, r + 0.5),
 *   2 inverse-distance weights over the 3 x 3 pixels around it,
 *   3 a cubic Bernstein patch over 4 x 4 pixels.
 * Cost: O(length) reads of at most 16 pixels each.
 *
 * A sample position is inside when 1 <= x <= width - 2 and 1 <= y <= height - 2
 * of the attached image (a position within kBoundSlack outside a bound is
 * moved onto it by SnapInside, which the fast form in probe_sum.cpp shares);
 * sampling stops at the first position outside. Every pixel read is clamped
 * to the image, so no method reads outside it (this matters only for the
 * 4 x 4 patch, which reaches two pixels out).
 */
#include <cmath>
#include <limits>

#include "diagnostics.h"
#include "meas_line.h"
#include "real_to_int.h"

namespace vesmar {

namespace {

inline double Bernstein(int i, double t) {
    const double u = 1.0 - t;
    switch (i) {
        case 0:
            return u * u * u;
        case 1:
            return 3.0 * t * u * u;
        case 2:
            return 3.0 * t * t * u;
        default:
            return t * t * t;
    }
}

}  // namespace

bool SnapInside(double& v, double lo, double hi) {
    if (v >= lo && v <= hi) return true;
    if (v < lo && v >= lo - kBoundSlack) {
        v = lo;
        return true;
    }
    if (v > hi && v <= hi + kBoundSlack) {
        v = hi;
        return true;
    }
    return false;
}

int MeasLine::Pixel(int c, int r) const {
    if (c < 0) c = 0;
    if (c > width - 1) c = width - 1;
    if (r < 0) r = 0;
    if (r > height - 1) r = height - 1;
    return image[std::size_t(r) * std::size_t(width) + std::size_t(c)];
}

int MeasLine::SampleCount() const {
    const int n = vision::TruncToInt(length + kBoundSlack);
    return n > 0 ? n : 0;
}

int MeasLine::Sample(MeasPoint* out, int method) const {
    VESMAR_ASSERT(out != nullptr);
    const int n = SampleCount();
    VESMAR_ASSERT(n != 0);
    if (out == nullptr || n <= 0) return 0;
    const double xMax = double(width) - 2.0;
    const double yMax = double(height) - 2.0;
    const double step = 1.0 / n;
    double t = 0.0;
    for (int i = 0; i < n; ++i) {
        const MeasPoint p(start.x * (1.0 - t) + end.x * t, start.y * (1.0 - t) + end.y * t, 0);
        MeasPoint q = p;  // moved onto a bound it lies within kBoundSlack of
        const bool inside = SnapInside(q.x, 1.0, xMax) && SnapInside(q.y, 1.0, yMax);
        if (!inside) {
            out[i] = p;  // the stopping position as computed
            return i;
        }
        out[i] = q;
        out[i].value = method >= kSampleDirect && method <= kSampleCubicPatch ? MeasureAt(q, method) : 0;
        t += step;  // accumulated, not recomputed as i * step
    }
    return n;
}

uint8_t MeasLine::MeasureAt(MeasPoint p, int method) const {
    VESMAR_ASSERT(image != nullptr);
    if (image == nullptr || width <= 0 || height <= 0) return 0;
    const double x = p.x, y = p.y;
    const int ix = vision::TruncToInt(x);
    const int iy = vision::TruncToInt(y);
    double v = 0.0;
    switch (method) {
        case kSampleDirect:
            v = Pixel(ix, iy);
            break;
        case kSampleBilinear: {
            const double fx = ix + 0.5 - x;
            const double fy = iy + 0.5 - y;
            if (fx == 0.0 && fy == 0.0) {
                v = Pixel(ix, iy);
                break;
            }
            const int nc = fx <= 0.0 ? ix + 1 : ix - 1;
            const int nr = fy >= 0.0 ? iy - 1 : iy + 1;
            const double ax = std::fabs(fx), ay = std::fabs(fy);
            v = ay * ((1.0 - ax) * Pixel(ix, nr) + ax * Pixel(nc, nr)) +
                (1.0 - ay) * ((1.0 - ax) * Pixel(ix, iy) + ax * Pixel(nc, iy));
            break;
        }
        case kSampleInverseDistance: {
            double w[9];
            double total = 0.0;
            int k = 0;
            for (int r = iy - 1; r <= iy + 1; ++r)
                for (int c = ix - 1; c <= ix + 1; ++c, ++k) {
                    const double d = std::sqrt((x - c) * (x - c) + (y - r) * (y - r));
                    w[k] = d == 0.0 ? 1e50 : 1.0 / d;
                    total += w[k];
                }
            k = 0;
            for (int r = iy - 1; r <= iy + 1; ++r)
                for (int c = ix - 1; c <= ix + 1; ++c, ++k) v += Pixel(c, r) * (w[k] / total);
            break;
        }
        case kSampleCubicPatch: {
            const double fx = ix + 0.5 - x;
            const double fy = iy + 0.5 - y;
            if (fx == 0.0 && fy == 0.0) {
                v = Pixel(ix, iy);
                break;
            }
            const int x0 = fx <= 0.0 ? ix - 1 : ix - 2;
            const int y0 = fy >= 0.0 ? iy - 2 : iy - 1;
            const double tx = (x - x0) / 3.0;
            const double ty = (y - y0) / 3.0;
            for (int i = 0; i < 4; ++i) {
                double column = 0.0;
                for (int j = 0; j < 4; ++j) column += Bernstein(j, ty) * Pixel(x0 + i, y0 + j);
                v += Bernstein(i, tx) * column;
            }
            break;
        }
        default:
            break;  // unknown method: the value 0
    }
    int g = vision::RoundHalfUpToInt(v);
    if (g < 0) g = 0;
    if (g > 255) g = 255;
    return uint8_t(g);
}

double MeasLine::MeanValue(const MeasPoint* pts, int n) {
    VESMAR_ASSERT(pts != nullptr);
    if (pts == nullptr || n <= 0) return std::numeric_limits<double>::quiet_NaN();
    double sum = 0.0;
    for (int i = 0; i < n; ++i) sum += pts[i].value;
    return sum / n;
}

}  // namespace vesmar
