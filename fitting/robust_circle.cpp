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
 */
#include "robust_circle.h"

#include <cmath>

#include "boundary_scan.h"
#include "line_geometry.h"
#include "numeric_utils.h"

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
std::vector<Centre> TripleCentres(const tagPOINT* pts, int n, int step, Accept accept) {
    std::vector<Centre> centres;
    centres.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const tagPOINT p1 = pts[i];
        const tagPOINT p2 = pts[(int64_t(i) + step) % n];
        const tagPOINT p3 = pts[(int64_t(i) + 2 * int64_t(step)) % n];
        Centre c;
        if (!CircleCenterFromThreePoints(p1, p2, p3, &c.x, &c.y)) continue;
        if (accept(c)) centres.push_back(c);
    }
    return centres;
}
}  // namespace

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
    return int(kept);
}

RobustCircle RobustFitRect(const tagRECT& rect, const uint8_t* image, int width,
                           const CircleParams& params) {
    RobustCircle result;
    Boundary boundary;
    ScanWhiteBoundaryFast(rect, image, width, boundary);
    const std::vector<tagPOINT>& pts = boundary.points;
    const int n = int(pts.size());
    if (n < kMinBoundaryPoints) return result;

    const int step = n / params.sampleDivisor;
    const double W = double(RectWidth(rect)), H = double(RectHeight(rect));
    const double m = params.centerMargin;
    const double xLo = rect.left + m * W, xHi = rect.right - m * W;
    const double yLo = rect.top + m * H, yHi = rect.bottom - m * H;
    std::vector<Centre> centres = TripleCentres(pts.data(), n, step, [&](const Centre& c) {
        return xLo <= c.x && c.x <= xHi && yLo <= c.y && c.y <= yHi;
    });
    if (int(centres.size()) < kMinCentres) return result;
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
    if (int(radii.size()) < kMinRadii) return result;
    result.radius = MedianBySelection(radii);  // the band keeps no NaN
    result.outcome = FitOutcome::kFitted;
    return result;
}

RobustCircle RobustFitPoints(const tagPOINT* pts, int count, double outlierWeight) {
    RobustCircle result;
    if (count <= 0) return result;
    const int step = count / kPointListDivisor;
    std::vector<Centre> centres = TripleCentres(pts, count, step, [](const Centre&) { return true; });
    if (count < kMinCentres || int(centres.size()) < kMinCentres) return result;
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
