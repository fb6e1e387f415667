/*
 * rect_edges.cpp - the first edge on every column or row of a rectangle.
 *
 * Each scan line (a column for directions 0 and 1, a row for 2 and 3) is
 * walked in the scan direction over an inset of the rectangle until the edge
 * measure passes the test:
 *   - gradient: central difference along the scan, strictly above the
 *     threshold, refined by the three-point centroid of the differences;
 *   - Sobel: max(|Gx|, |Gy|) / 4 strictly above the threshold, refined by
 *     the three-point centroid of the unshifted magnitudes;
 *   - binary: the first pixel at or above the gray level, unrefined.
 * Every read lies inside the rectangle. Cost: O(rectangle area) at most.
 */
#include <cstdint>

#include "edges_common.h"
#include "ranoke.h"
#include "real_to_int.h"

namespace ranoke::edges {
namespace {

// The scan lines and the positions scanned on each, both inclusive.
struct ScanPlan {
    int64_t lineFirst, lineLast;
    int64_t posFirst, posLast;
};

// rect inset by `lineInset` across the scan and `posInset` along it.
ScanPlan Inset(const tagRECT& r, int32_t direction, int64_t lineInset, int64_t posInset) {
    if (ScansColumns(direction))
        return {int64_t(r.left) + lineInset, int64_t(r.right) - lineInset, int64_t(r.top) + posInset,
                int64_t(r.bottom) - posInset};
    return {int64_t(r.top) + lineInset, int64_t(r.bottom) - lineInset, int64_t(r.left) + posInset,
            int64_t(r.right) - posInset};
}

// Sub-pixel position of an edge at p from the measures a = E(p - 1),
// b = E(p), c = E(p + 1); p itself when all three are 0.
int32_t ThreePointCentroid(int64_t p, int32_t a, int32_t b, int32_t c) {
    const int32_t m = a + b + c;
    if (m == 0) return vision::SaturateToInt(p);
    const double wa = double(a) / m, wb = double(b) / m, wc = double(c) / m;
    return vision::RoundHalfUpToInt(double(p + 1) * wc + double(p - 1) * wa + double(p) * wb);
}

// Walks every scan line of `plan`; measure(line, pos) gives the edge measure,
// passes(value) the test, locate(line, pos) the reported coordinate along
// the scan.
template <typename Measure, typename Passes, typename Locate>
int32_t ScanLines(const ScanPlan& plan, int32_t direction, tagPOINT* points, Measure measure, Passes passes,
                  Locate locate) {
    const bool forward = direction == kDown || direction == kRight;
    const bool column = ScansColumns(direction);
    int32_t written = 0;
    for (int64_t q = plan.lineFirst; q <= plan.lineLast; ++q) {
        for (int64_t k = plan.posFirst; k <= plan.posLast; ++k) {
            const int64_t p = forward ? k : plan.posLast - (k - plan.posFirst);
            if (!passes(measure(q, p))) continue;
            const int32_t at = locate(q, p);
            points[written++] =
                column ? tagPOINT{vision::SaturateToInt(q), at} : tagPOINT{at, vision::SaturateToInt(q)};
            break;
        }
    }
    return written;
}

int32_t GradientEdgePoints(const uint8_t* image, const tagRECT& rect, int32_t stride, tagPOINT* points,
                           int32_t threshold, int32_t direction) {
    const GrayView g{image, stride};
    const bool column = ScansColumns(direction);
    auto diff = [&](int64_t q, int64_t p) {
        return column ? AbsInt(g.At(q, p - 1) - g.At(q, p + 1)) : AbsInt(g.At(p - 1, q) - g.At(p + 1, q));
    };
    return ScanLines(
        Inset(rect, direction, 0, 2), direction, points, diff, [threshold](int32_t d) { return d > threshold; },
        [&](int64_t q, int64_t p) { return ThreePointCentroid(p, diff(q, p - 1), diff(q, p), diff(q, p + 1)); });
}

int32_t SobelEdgePoints(const uint8_t* image, const tagRECT& rect, int32_t stride, tagPOINT* points, int32_t threshold,
                        int32_t direction) {
    const GrayView g{image, stride};
    const bool column = ScansColumns(direction);
    auto magnitude = [&](int64_t q, int64_t p) { return column ? SobelMagnitude(g, q, p) : SobelMagnitude(g, p, q); };
    return ScanLines(
        Inset(rect, direction, 2, 2), direction, points, magnitude,
        [threshold](int32_t m) { return (m >> 2) > threshold; },
        [&](int64_t q, int64_t p) {
            return ThreePointCentroid(p, magnitude(q, p - 1), magnitude(q, p), magnitude(q, p + 1));
        });
}

int32_t BinaryEdgePoints(const uint8_t* image, const tagRECT& rect, int32_t stride, tagPOINT* points, int32_t threshold,
                         int32_t direction) {
    const GrayView g{image, stride};
    const bool column = ScansColumns(direction);
    return ScanLines(
        Inset(rect, direction, 0, 1), direction, points,
        [&](int64_t q, int64_t p) { return column ? g.At(q, p) : g.At(p, q); },
        [threshold](int32_t v) { return v >= threshold; }, [](int64_t, int64_t p) { return vision::SaturateToInt(p); });
}

}  // namespace
}  // namespace ranoke::edges

using namespace ranoke::edges;

int RNK_GetGradientEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points, int threshold,
                              int direction) {
    if (!IsDirection(direction)) return 0;
    return GradientEdgePoints(image, rect, stride, points, threshold, direction);
}

int RNK_GetSobelEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points, int threshold,
                           int direction) {
    if (!IsDirection(direction)) return 0;
    return SobelEdgePoints(image, rect, stride, points, threshold, direction);
}

int RNK_GetBinaryEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points, int threshold,
                            int direction) {
    if (!IsDirection(direction)) return 0;
    return BinaryEdgePoints(image, rect, stride, points, threshold, direction);
}
