/*
 * ls_circle.cpp - algebraic (Kasa) least-squares circle fits.
 *
 * The circle (x - a)^2 + (y - b)^2 = r^2 is written x^2 + y^2 = 2a x + 2b y - c
 * with c = a^2 + b^2 - r^2; the normal equations of that linear form are a
 * 3 x 3 system solved through the library's Gauss-Jordan inversion. O(N) in
 * the number of points.
 *
 * Per-direction mode fits each scan direction on its own and keeps the
 * candidate with |radius - expected| <= the best so far (so a later candidate
 * wins a tie and a candidate that is not finite is never chosen); when none
 * qualifies, the last direction's circle is reported.
 */
#include "ls_circle.h"

#include <cmath>
#include <vector>

#include "boundary_scan.h"
#include "numeric_utils.h"
#include "real_to_int.h"

namespace fendral {

namespace {
constexpr double kNoBestYet = 1000000.0;

// The fit of all points (expectedRadius 0), or of each pass's points on its
// own with the candidate nearest expectedRadius.
Circle FitBoundary(const Boundary& b, int expectedRadius) {
    if (expectedRadius == 0) return FitCircleAlgebraic(b.points.data(), vision::SizeToInt(b.points.size()));
    Circle candidates[4];
    size_t from = 0;
    for (int k = 0; k < 4; ++k) {
        candidates[k] = FitCircleAlgebraic(b.points.data() + from, vision::SizeToInt(b.passEnd[k] - from));
        from = b.passEnd[k];
    }
    double best = kNoBestYet;
    int chosen = 3;
    for (int k = 0; k < 4; ++k) {
        const double d = std::fabs(candidates[k].radius - double(expectedRadius));
        if (d <= best) {
            best = d;
            chosen = k;
        }
    }
    return candidates[chosen];
}
}  // namespace

Circle FitCircleAlgebraic(const tagPOINT* points, int count) {
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0, sxxx = 0, syyy = 0, sxxy = 0, sxyy = 0;
    for (int i = 0; i < count; ++i) {
        const double x = points[i].x, y = points[i].y;
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
        sxy += x * y;
        sxxx += x * x * x;
        syyy += y * y * y;
        sxxy += x * x * y;
        sxyy += x * y * y;
    }
    const double n = count;
    double m[9] = {2 * sxx, 2 * sxy, -sx, 2 * sxy, 2 * syy, -sy, 2 * sx, 2 * sy, -n};
    const double v[3] = {sxxx + sxyy, sxxy + syyy, sxx + syy};
    InvertMatrix(m, 3);
    const double a = m[0] * v[0] + m[1] * v[1] + m[2] * v[2];
    const double b = m[3] * v[0] + m[4] * v[1] + m[5] * v[2];
    const double c = m[6] * v[0] + m[7] * v[1] + m[8] * v[2];
    Circle circle;
    circle.centerX = a;
    circle.centerY = b;
    circle.radius = std::sqrt(a * a + b * b - c);
    return circle;
}

Circle FitWhiteBoundaryLS(const tagRECT& rect, const uint8_t* image, int width, int expectedRadius) {
    Boundary b;
    ScanWhiteBoundaryFast(rect, image, width, b);
    return FitBoundary(b, expectedRadius);
}

Circle FitEdgeBoundaryLS(const tagRECT& rect, const uint8_t* image, int width, int threshold, int expectedRadius) {
    Boundary b;
    b.points.reserve(BoundaryCapacity(rect));
    for (int k = 0; k < 4; ++k) {
        ScanEdgePass(k, rect, image, width, threshold, b.points);
        b.passEnd[k] = b.points.size();
    }
    return FitBoundary(b, expectedRadius);
}

}  // namespace fendral
