/*
 * fit_quality.cpp - boundary scans, residuals and degenerate fits.
 */
#include "fit_quality.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace visiontool {

namespace {

// The four passes over the rectangle: `test(x, y)` marks a boundary point;
// x0..x1, y0..y1 are the scanned columns and rows.
std::vector<tagPOINT> Scan(int x0, int y0, int x1, int y1, int pass, const std::function<bool(int, int)>& test) {
    std::vector<tagPOINT> out;
    // Points come out pass by pass, and a pixel that several passes reach is listed once for each:
    // a lone white pixel gives four entries when pass is -1.
    for (int p = 0; p < 4; ++p) {
        if (pass >= 0 && p != pass) continue;
        if (p < 2) {
            for (int x = x0; x <= x1; ++x)
                for (int k = 0; k <= y1 - y0; ++k) {
                    // k counts steps from the side where the pass starts: with y0 = 10 and y1 =
                    // 20, k = 3 is row 13 going down and row 17 going up.
                    const int y = p == 0 ? y0 + k : y1 - k;
                    if (test(x, y)) {
                        out.push_back(tagPOINT{x, y});
                        // Stops at the first hit, so a column gives at most one point per pass,
                        // and a column without a hit gives none.
                        break;
                    }
                }
        } else {
            for (int y = y0; y <= y1; ++y)
                for (int k = 0; k <= x1 - x0; ++k) {
                    const int x = p == 2 ? x0 + k : x1 - k;
                    if (test(x, y)) {
                        out.push_back(tagPOINT{x, y});
                        break;
                    }
                }
        }
    }
    return out;
}

}  // namespace

// The bounds of r are inclusive and at() does not check them, so the rectangle must lie inside the
// image. All four passes over w columns and h rows yield at most 2 * (w + h) points.
std::vector<tagPOINT> WhiteBoundary(const GrayImage& image, const tagRECT& r, int pass) {
    return Scan(r.left, r.top, r.right, r.bottom, pass, [&](int x, int y) { return image.at(x, y) == 255; });
}

std::vector<tagPOINT> SobelBoundary(const GrayImage& image, const tagRECT& r, int threshold, int pass) {
    auto P = [&](int x, int y) { return int(image.at(x, y)); };
    // Row below minus row above with weights 1, 2, 1. The magnitude is at most 4 * 255 = 1020, so
    // a higher threshold finds nothing.
    auto gy = [&](int x, int y) {
        return std::abs(P(x - 1, y + 1) + 2 * P(x, y + 1) + P(x + 1, y + 1) - P(x - 1, y - 1) - 2 * P(x, y - 1) -
                        P(x + 1, y - 1));
    };
    auto gx = [&](int x, int y) {
        return std::abs(P(x + 1, y - 1) + 2 * P(x + 1, y) + P(x + 1, y + 1) - P(x - 1, y - 1) - 2 * P(x - 1, y) -
                        P(x - 1, y + 1));
    };
    // The scan runs over the inner part; the pair test looks one step on in
    // the scan's own order (down: y + 1; columns from the bottom: y + 1 too).
    std::vector<tagPOINT> out;
    // Scan is called for one pass at a time because the test depends on it: column passes use the
    // vertical gradient, row passes the horizontal one.
    for (int p = 0; p < 4; ++p) {
        if (pass >= 0 && p != pass) continue;
        std::vector<tagPOINT> part = Scan(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, p, [&](int x, int y) {
            return p < 2 ? gy(x, y) >= threshold && gy(x, y + 1) >= threshold
                         : gx(x, y) >= threshold && gx(x + 1, y) >= threshold;
        });
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// For centre (0, 0) and radius 5, the point (3, 4) has residual 0 and (6, 8) has 10 - 5 = 5, so
// max is 5 and rms is sqrt(25 / 2), about 3.54. Without points both stay 0, so look at the points
// field before reading 0 as a perfect fit.
Residuals CircleResiduals(const std::vector<tagPOINT>& points, double cx, double cy, double radius) {
    Residuals q;
    q.points = points.size();
    double sum = 0;
    for (const tagPOINT& p : points) {
        const double d = std::fabs(std::hypot(p.x - cx, p.y - cy) - radius);
        sum += d * d;
        q.max = std::max(q.max, d);
    }
    if (!points.empty()) q.rms = std::sqrt(sum / double(points.size()));
    return q;
}

Residuals LineResiduals(const std::vector<tagPOINT>& points, double slope, double intercept) {
    Residuals q;
    q.points = points.size();
    // Turns the vertical offset into a perpendicular distance: with slope 0.75 the norm is 1.25,
    // so an offset of 5 is a distance of 4.
    const double norm = std::sqrt(1.0 + slope * slope);
    double sum = 0;
    for (const tagPOINT& p : points) {
        const double d = std::fabs(slope * p.x - p.y + intercept) / norm;
        sum += d * d;
        q.max = std::max(q.max, d);
    }
    if (!points.empty()) q.rms = std::sqrt(sum / double(points.size()));
    return q;
}

namespace {

// Takes the first point that differs from points[0] as the direction and tests the later ones by
// cross product, exactly, in integers. From (0, 0) and (2, 1), the point (4, 2) gives 2 * 2 - 1 *
// 4 = 0 and stays on the line, while (4, 3) gives 2 and does not. An empty list or a single point
// also counts as collinear.
bool Collinear(const std::vector<tagPOINT>& points) {
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i].x == points[0].x && points[i].y == points[0].y) continue;
        const long long dx = points[i].x - points[0].x, dy = points[i].y - points[0].y;
        for (size_t k = i + 1; k < points.size(); ++k) {
            const long long ex = points[k].x - points[0].x, ey = points[k].y - points[0].y;
            if (dx * ey - dy * ex != 0) return false;
        }
        return true;
    }
    return true;  // all points the same
}

}  // namespace

std::string CircleProblem(const std::vector<tagPOINT>& points, double cx, double cy, double radius) {
    // Tested first because Collinear is true for fewer than two distinct points and would hide the
    // real reason.
    if (points.size() < 3)
        return "circle not found: " + std::to_string(points.size()) + " boundary points, a circle needs 3";
    if (Collinear(points)) return "circle not found: the boundary points lie on one line";
    if (!std::isfinite(radius) || !std::isfinite(cx) || !std::isfinite(cy))
        return "circle not found: the fit is not finite";
    // Follows the finite check, since a NaN radius would slip through this comparison.
    if (radius <= 0) return "circle not found: the radius is 0";
    return "";
}

std::string LineProblem(const std::vector<tagPOINT>& points, size_t needed, double slope, double intercept) {
    if (points.size() < needed)
        return "line not found: " + std::to_string(points.size()) + " points, the fit needs " + std::to_string(needed);
    // Being collinear is fine for a line; it only narrows down the search for identical points.
    // The size test keeps an empty list, possible when needed is 0, from being reported as
    // identical points.
    if (Collinear(points) && points.size() > 0) {
        bool same = true;
        for (const tagPOINT& p : points) same = same && p.x == points[0].x && p.y == points[0].y;
        if (same) return "line not found: all points are the same";
    }
    if (!std::isfinite(slope) || !std::isfinite(intercept)) return "line not found: the fit is not finite";
    return "";
}

}  // namespace visiontool
