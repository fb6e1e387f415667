/*
 * robust_circle.cpp - the robust circle fit (see robust_circle.h).
 *
 * Method: for every boundary point i the triple (i, i + step, i + 2 step),
 * indices modulo n, gives a candidate centre (perpendicular bisectors); the
 * candidates inside the central part of the rectangle are kept, those farther
 * than a statistical threshold from their mean are rejected, and the mean of
 * the rest is the centre. The radius is the median distance of the boundary
 * points whose distance lies in a band set from the rectangle width.
 * Cost O(n) for n boundary points (the median by selection), after the
 * boundary scan (row searches, then O(1) image reads per column of a convex part).
 *
 * The candidate stage costs five divisions per triple, dependent on one
 * another. The fast form computes all triples first, four at a time in vector
 * registers (the points laid out as three shifted copies, the line record's
 * nudges and repairs as lane selects), then filters them in the order of i;
 * the reference form calls CircleCenterFromThreePoints per triple. Same
 * operations, same order, same bits; about 3 ns per triple against 8.
 */
#include "robust_circle.h"

#include <cmath>
#include <cstring>

#include "boundary_scan.h"
#include "cpu_dispatch.h"
#include "line_geometry.h"
#include "numeric_utils.h"
#include "real_to_int.h"

namespace fendral {

namespace {
constexpr int kMinBoundaryPoints = 10;
constexpr int kMinCentres = 5;
constexpr int kMinRadii = 5;
constexpr int kPointListDivisor = 10;

Centre MeanOf(const std::vector<Centre>& c) {
    double sx = 0, sy = 0;
    for (const Centre& p : c) {
        sx += p.x;
        sy += p.y;
    }
    const double k = double(c.size());
    return {sx / k, sy / k};
}

double Distance(double x1, double y1, double x2, double y2) {
    const double dx = x1 - x2, dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}

// Candidate centres of the triples (i, i + step, i + 2 step) mod n, in order of i.
template <typename Accept>
std::vector<Centre> CandidateCentres(const tagPOINT* pts, int n, int step, Accept accept) {
    TripleCentreList all;
    TripleCentres(pts, n, step, all);
    std::vector<Centre> centres;
    centres.reserve(size_t(n));
    for (size_t i = 0; i < size_t(n); ++i) {
        if (!all.ok[i]) continue;
        const Centre c{all.x[i], all.y[i]};
        if (accept(c)) centres.push_back(c);
    }
    return centres;
}

// The perpendicular bisector of (x1, y1) - (x2, y2) as MakeLine and
// PerpendicularBisector build it: the nudges of a zero dx or dy, the mid point
// of the nudged segment, the repair of a zero slope. Written once for a double
// and for a vector of four (GCC vector extensions; comparisons give lane masks,
// the selects pick lanes), with the same operations in the same order.
template <typename V>
inline __attribute__((always_inline)) void Bisector(const V& x1In, const V& y1In, const V& x2, const V& y2, V& slope,
                                                    V& intercept) {
    const V x1Nudged = x1In + 1e-5, y1Nudged = y1In + 1e-5;
    const V x1 = x2 - x1In == 0 ? x1Nudged : x1In;
    const V y1 = y2 - y1In == 0 ? y1Nudged : y1In;
    const V midX = (x1 + x2) * 0.5, midY = (y1 + y2) * 0.5;
    V s = (y2 - y1) / (x2 - x1);
    const V repaired = s * 0 + 1e-5;
    s = s == 0 ? repaired : s;
    slope = -1 / s;
    intercept = midY - slope * midX;
}

typedef double Double4 __attribute__((vector_size(32)));

// Four doubles from p (a macro, so that no vector crosses a call boundary).
#define FENDRAL_LOAD4(name, p) \
    Double4 name;              \
    std::memcpy(&name, (p), sizeof name)

inline __attribute__((always_inline)) void TripleKernel(const double* xs, const double* ys, int n, int step, double* cx,
                                                        double* cy, uint8_t* ok) {
    const double *x1 = xs, *x2 = xs + step, *x3 = xs + 2 * step;
    const double *y1 = ys, *y2 = ys + step, *y3 = ys + 2 * step;
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        FENDRAL_LOAD4(ax, x1 + i);
        FENDRAL_LOAD4(ay, y1 + i);
        FENDRAL_LOAD4(bx, x2 + i);
        FENDRAL_LOAD4(by, y2 + i);
        FENDRAL_LOAD4(cx3, x3 + i);
        FENDRAL_LOAD4(cy3, y3 + i);
        Double4 sa, ia, sc, ic;
        Bisector(ax, ay, bx, by, sa, ia);
        Bisector(bx, by, cx3, cy3, sc, ic);
        const Double4 x = (ia - ic) / (sc - sa);
        const Double4 y = ic + sc * x;
        const auto parallel = sa == sc;
        std::memcpy(cx + i, &x, sizeof x);
        std::memcpy(cy + i, &y, sizeof y);
        for (int k = 0; k < 4; ++k) ok[i + k] = parallel[k] == 0;
    }
    for (; i < n; ++i) {
        double sa, ia, sc, ic;
        Bisector(x1[i], y1[i], x2[i], y2[i], sa, ia);
        Bisector(x2[i], y2[i], x3[i], y3[i], sc, ic);
        const double x = (ia - ic) / (sc - sa);
        cx[i] = x;
        cy[i] = ic + sc * x;
        ok[i] = sa != sc;
    }
}

#undef FENDRAL_LOAD4

#if VISION_X86_VECTOR_FORMS
__attribute__((target("avx2"))) void TripleKernelAvx2(const double* xs, const double* ys, int n, int step, double* cx,
                                                      double* cy, uint8_t* ok) {
    TripleKernel(xs, ys, n, step, cx, cy, ok);
}

#endif

void TripleKernelPortable(const double* xs, const double* ys, int n, int step, double* cx, double* cy, uint8_t* ok) {
    TripleKernel(xs, ys, n, step, cx, cy, ok);
}
}  // namespace

void TripleCentresReference(const tagPOINT* pts, int n, int step, TripleCentreList& out) {
    const size_t count = n > 0 ? size_t(n) : 0;
    out.x.assign(count, 0.0);
    out.y.assign(count, 0.0);
    out.ok.assign(count, 0);
    for (int i = 0; i < n; ++i) {
        const tagPOINT p1 = pts[i];
        const tagPOINT p2 = pts[(int64_t(i) + step) % n];
        const tagPOINT p3 = pts[(int64_t(i) + 2 * int64_t(step)) % n];
        out.ok[size_t(i)] = CircleCenterFromThreePoints(p1, p2, p3, &out.x[size_t(i)], &out.y[size_t(i)]);
    }
}

void TripleCentres(const tagPOINT* pts, int n, int step, TripleCentreList& out) {
    const size_t count = n > 0 ? size_t(n) : 0;
    out.x.resize(count);
    out.y.resize(count);
    out.ok.resize(count);
    if (count == 0) return;
    // The coordinates, then their first 2 step entries again: point (i + k step)
    // mod n is entry i + k step for k = 0, 1, 2.
    const size_t len = size_t(n) + 2 * size_t(step);
    std::vector<double> xy(2 * len);
    double* xs = xy.data();
    double* ys = xs + len;
    for (size_t k = 0; k < size_t(n); ++k) {
        xs[k] = pts[k].x;
        ys[k] = pts[k].y;
    }
    for (size_t k = size_t(n); k < len; ++k) {
        xs[k] = xs[k - size_t(n)];
        ys[k] = ys[k - size_t(n)];
    }
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        TripleKernelAvx2(xs, ys, n, step, out.x.data(), out.y.data(), out.ok.data());
        return;
    }
#endif
    TripleKernelPortable(xs, ys, n, step, out.x.data(), out.y.data(), out.ok.data());
}

int RejectOutlierCenters(std::vector<Centre>& c, double weight) {
    const size_t k = c.size();
    if (k < 2) {
        c.clear();
        return 0;
    }
    const Centre m = MeanOf(c);
    std::vector<double> d(k);
    double sum = 0, sumSq = 0;
    for (size_t j = 0; j < k; ++j) {
        d[j] = Distance(c[j].x, c[j].y, m.x, m.y);
        sum += d[j];
        sumSq += d[j] * d[j];
    }
    const double kd = double(k);
    const double meanD = sum / kd;
    const double s = std::sqrt((sumSq - kd * meanD * meanD) / (kd - 1));
    const double threshold = meanD + weight * s / std::sqrt(kd);
    size_t kept = 0;
    for (size_t j = 0; j < k; ++j)
        if (!(d[j] > threshold)) c[kept++] = c[j];  // a threshold that is NaN keeps all
    c.resize(kept);
    return vision::SizeToInt(kept);
}

RobustCircle RobustFitRect(const tagRECT& rect, const uint8_t* image, int width, const CircleParams& params) {
    RobustCircle result;
    Boundary boundary;
    ScanWhiteBoundaryFast(rect, image, width, boundary);
    const std::vector<tagPOINT>& pts = boundary.points;
    const int n = vision::SizeToInt(pts.size());
    if (n < kMinBoundaryPoints) return result;

    const int step = n / params.sampleDivisor;
    const double W = double(AsPixelRect(rect).Columns()), H = double(AsPixelRect(rect).Rows());
    const double m = params.centerMargin;
    const double xLo = rect.left + m * W, xHi = rect.right - m * W;
    const double yLo = rect.top + m * H, yHi = rect.bottom - m * H;
    std::vector<Centre> centres = CandidateCentres(
        pts.data(), n, step, [&](const Centre& c) { return xLo <= c.x && c.x <= xHi && yLo <= c.y && c.y <= yHi; });
    if (vision::SizeToInt(centres.size()) < kMinCentres) return result;
    if (RejectOutlierCenters(centres, params.outlierWeight) < kMinCentres) return result;

    const Centre centre = MeanOf(centres);
    result.outcome = FitOutcome::kCentreOnly;
    result.centerX = centre.x;
    result.centerY = centre.y;

    const double rLo = W * params.radiusLow, rHi = W * params.radiusHigh;
    std::vector<double> radii;
    radii.reserve(size_t(n));
    for (const tagPOINT& p : pts) {
        const double r = Distance(p.x, p.y, centre.x, centre.y);
        if (rLo < r && r < rHi) radii.push_back(r);
    }
    if (vision::SizeToInt(radii.size()) < kMinRadii) return result;
    result.radius = MedianBySelection(radii);  // the band keeps no NaN
    result.outcome = FitOutcome::kFitted;
    return result;
}

RobustCircle RobustFitPoints(const tagPOINT* pts, int count, double outlierWeight) {
    RobustCircle result;
    if (count <= 0) return result;
    const int step = count / kPointListDivisor;
    std::vector<Centre> centres = CandidateCentres(pts, count, step, [](const Centre&) { return true; });
    if (count < kMinCentres || vision::SizeToInt(centres.size()) < kMinCentres) return result;
    if (RejectOutlierCenters(centres, outlierWeight) < kMinCentres) return result;

    const Centre centre = MeanOf(centres);
    std::vector<double> radii(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) radii[size_t(i)] = Distance(pts[i].x, pts[i].y, centre.x, centre.y);
    result.centerX = centre.x;
    result.centerY = centre.y;
    result.radius = MedianOf(radii);
    result.outcome = FitOutcome::kFitted;
    return result;
}

}  // namespace fendral
