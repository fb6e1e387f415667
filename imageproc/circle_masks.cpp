/*
 * circle_masks.cpp - two-level masks of a circle and of a ring.
 *
 * Every visited pixel of the rectangle is tested against the region (the
 * squared distance to the centre against the squared radii, ends included)
 * and, inside it, classified by the mode: Sobel strength / 4 above the
 * threshold (mode 0), gray value below it (mode 1) or above it (any other
 * mode). The ring leaves out a square of half side 0.7 * innerRadius around
 * the centre and visits the four bands around that square, each clipped to
 * the rectangle; in the "above" mode it writes only 255 and leaves every
 * other pixel as the caller prepared it. Cost: O(visited pixels).
 */
#include <algorithm>
#include <cstdint>

#include "edges_common.h"
#include "ranoke.h"
#include "real_to_int.h"

namespace ranoke::edges {
namespace {

// Squared distance of (x, y) from the centre.
inline double SquaredDistance(int64_t x, int64_t y, double cx, double cy) {
    const double dy = double(y) - cy;
    const double dx = double(x) - cx;
    return dy * dy + dx * dx;
}

// The mode's classification of a pixel inside the region.
inline bool Classify(const GrayView& g, int64_t x, int64_t y, int32_t threshold, int32_t mode) {
    if (mode == 0) return (SobelMagnitude(g, x, y) >> 2) > threshold;
    if (mode == 1) return g.At(x, y) < threshold;
    return g.At(x, y) > threshold;
}

// Visits rows y0 .. y1 and columns x0 .. x1 (inclusive; empty when an end
// lies before its start). `keepUnset` leaves pixels that do not become 255
// unchanged instead of writing 0.
template <typename Inside>
void VisitBand(const GrayView& g, uint8_t* dst, int64_t x0, int64_t x1, int64_t y0, int64_t y1, int32_t threshold,
               int32_t mode, bool keepUnset, Inside inside) {
    for (int64_t y = y0; y <= y1; ++y) {
        uint8_t* row = dst + y * g.stride;
        for (int64_t x = x0; x <= x1; ++x) {
            const bool set = inside(x, y) && Classify(g, x, y, threshold, mode);
            if (set)
                row[x] = 255;
            else if (!keepUnset)
                row[x] = 0;
        }
    }
}

void InnerCircle(const uint8_t* src, uint8_t* dst, const tagRECT& rect, int32_t stride, double cx, double cy,
                 double radius, int32_t threshold, int32_t mode) {
    const GrayView g{src, stride};
    const double r2 = radius * radius;
    VisitBand(g, dst, rect.left, rect.right, rect.top, rect.bottom, threshold, mode, false,
              [&](int64_t x, int64_t y) { return SquaredDistance(x, y, cx, cy) <= r2; });
}

void Donut(const uint8_t* src, uint8_t* dst, const tagRECT& rect, int32_t stride, double cx, double cy,
           double outerRadius, double innerRadius, int32_t threshold, int32_t mode) {
    const GrayView g{src, stride};
    const double outer2 = outerRadius * outerRadius;
    const double inner2 = innerRadius * innerRadius;
    auto inRing = [&](int64_t x, int64_t y) {
        const double d2 = SquaredDistance(x, y, cx, cy);
        return inner2 <= d2 && d2 <= outer2;
    };
    const bool keepUnset = mode != 0 && mode != 1;
    // The left-out square: columns a .. c, rows b .. d.
    const double h = 0.7 * innerRadius;
    const int64_t a = vision::RoundHalfUpToInt(cx - h), c = vision::RoundHalfUpToInt(cx + h);
    const int64_t b = vision::RoundHalfUpToInt(cy - h), d = vision::RoundHalfUpToInt(cy + h);
    const int64_t left = rect.left, right = rect.right, top = rect.top, bottom = rect.bottom;
    const int64_t midTop = std::max(b, top), midBottom = std::min(d, bottom);
    VisitBand(g, dst, left, right, top, std::min(b, bottom), threshold, mode, keepUnset, inRing);
    VisitBand(g, dst, left, right, std::max(d, top), bottom, threshold, mode, keepUnset, inRing);
    VisitBand(g, dst, left, std::min(a, right), midTop, midBottom, threshold, mode, keepUnset, inRing);
    VisitBand(g, dst, std::max(c, left), right, midTop, midBottom, threshold, mode, keepUnset, inRing);
}

}  // namespace
}  // namespace ranoke::edges

using namespace ranoke::edges;

void RNK_ProcessInnerCircle(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, double cx, double cy,
                            double radius, int threshold, int mode) {
    InnerCircle(src, dst, rect, stride, cx, cy, radius, threshold, mode);
}

void RNK_ProcessDonut(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, double cx, double cy,
                      double outerRadius, double innerRadius, int threshold, int mode) {
    Donut(src, dst, rect, stride, cx, cy, outerRadius, innerRadius, threshold, mode);
}
