/*
 * radial_profile.cpp - radial profiles (see radial_profile.h).
 *
 * Rays, in order: from every pixel of the top side (x ascending) to the centre,
 * of the right side (y ascending) to the centre, from the centre to every pixel
 * of the bottom side (x descending), and from every pixel of the left side
 * (y descending) to the centre. Each ray is sampled about once per pixel of
 * length: O((W + H) * length), plus an O(n log n) sort for the inner radius.
 *
 * A ray that meets no white pixel repeats the previous ray's pixel(s); before
 * any ray met one, that is the centre pixel (Round(cx), Round(cy)).
 */
#include "radial_profile.h"

#include <cmath>

#include "boundary_scan.h"
#include "quick_sort.h"
#include "real_to_int.h"
#include "white_span.h"

namespace fendral {

namespace {
// Calls visit(span, fromCentre) for every ray in order; fromCentre is true for
// the rays that start at the centre (the bottom side).
template <typename Visit>
void ForEachRay(const tagRECT& r, double cx, double cy, const uint8_t* image, int width, Visit visit) {
    auto toCentre = [&](int64_t x, int64_t y) {
        visit(SampleWhiteSpan(double(x), double(y), cx, cy, kRayDensity, image, width), false);
    };
    for (int64_t x = r.left; x <= r.right; ++x) toCentre(x, r.top);
    for (int64_t y = r.top; y <= r.bottom; ++y) toCentre(r.right, y);
    for (int64_t x = r.right; x >= r.left; --x)
        visit(SampleWhiteSpan(cx, cy, double(x), double(r.bottom), kRayDensity, image, width), true);
    for (int64_t y = r.bottom; y >= r.top; --y) toCentre(r.left, y);
}
}  // namespace

std::vector<DIAMETER_DATA_STRUCT> InnerRadiusProfile(const tagRECT& rect, double cx, double cy, const uint8_t* image,
                                                     int width) {
    std::vector<DIAMETER_DATA_STRUCT> out;
    const size_t count = BoundaryCapacity(rect);
    if (count == 0) return out;
    out.reserve(count);
    const tagPOINT centre{vision::RoundHalfUpOrNoValue(cx), vision::RoundHalfUpOrNoValue(cy)};
    tagPOINT f = centre;
    ForEachRay(rect, cx, cy, image, width, [&](const WhiteSpan& span, bool fromCentre) {
        if (span.found) f = fromCentre ? span.first : span.last;
        const double dx = cx - f.x, dy = cy - f.y;
        out.push_back({centre.x, centre.y, f.x, f.y, std::sqrt(dx * dx + dy * dy)});
    });
    if (out.size() >= 2) QuickSort(out.data(), 0, vision::SizeToInt(out.size()) - 1, true);
    return out;
}

std::vector<DIAMETER_DATA_STRUCT> RingWidthProfile(const tagRECT& rect, double cx, double cy, const uint8_t* image,
                                                   int width) {
    std::vector<DIAMETER_DATA_STRUCT> out;
    const size_t count = BoundaryCapacity(rect);
    if (count == 0) return out;
    out.reserve(count);
    tagPOINT a{vision::RoundHalfUpOrNoValue(cx), vision::RoundHalfUpOrNoValue(cy)};
    tagPOINT b = a;
    ForEachRay(rect, cx, cy, image, width, [&](const WhiteSpan& span, bool) {
        if (span.found) {
            a = span.first;
            b = span.last;
        }
        out.push_back(MakeRecord(a, b));
    });
    return out;
}

}  // namespace fendral
