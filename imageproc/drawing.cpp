/*
 * drawing.cpp - writing a constant gray value: at listed points, along solid
 * and dotted segments, and over the runs of one value that start at the
 * image border.
 *
 * Segment points are sampled at t = 0, 1/L, 2/L, ... (t accumulated in double
 * precision, L the Euclidean length) and rounded half up, so a segment starts
 * at p1 and stops short of p2; the points are written as they arise, O(L).
 * The border fill runs four passes (columns down, columns up, rows right,
 * rows left), each seeing the changes of the previous ones, O(border runs).
 */
#include <cmath>

#include "filters_common.h"
#include "ranoke.h"

namespace ranoke::filters {
namespace {

// Calls draw(k, x, y) for each point k of the segment from p1 towards p2.
template <typename Draw>
void ForEachSegmentPoint(const tagPOINT& p1, const tagPOINT& p2, Draw draw) {
    const int64_t dx = int64_t(p1.x) - p2.x, dy = int64_t(p1.y) - p2.y;
    const double length = std::sqrt(double(dx * dx + dy * dy));
    if (length == 0) return;
    const double step = 1.0 / length;
    double t = 0.0;
    for (int64_t i = 0;; ++i) {
        const int x = Trunc(p1.x * (1 - t) + p2.x * t + 0.5);
        const int y = Trunc(p1.y * (1 - t) + p2.y * t + 0.5);
        draw(i, x, y);
        t += step;
        if (t > 1.0) break;
        if (!(double(i + 1) < length)) break;
    }
}

void DrawSegment(uint8_t* image, int stride, const tagPOINT& p1, const tagPOINT& p2, int value, bool dotted) {
    const uint8_t v = vision::LowByte(value);
    const GrayImage g{image, stride};
    ForEachSegmentPoint(p1, p2, [&](int64_t k, int x, int y) {
        if (!dotted || k % 4 != 0) g.At(x, y) = v;
    });
}

void FillBoundary(uint8_t* image, int width, int height, int from, int to) {
    if (from < 0 || from > 255 || width <= 0 || height <= 0) return;
    const uint8_t f = vision::GrayInRange(from), t = vision::LowByte(to);
    const GrayImage g{image, width, width, height};
    auto at = [&](int x, int y) -> uint8_t& { return g.At(x, y); };
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height && at(x, y) == f; ++y) at(x, y) = t;
    for (int x = 0; x < width; ++x)
        for (int y = height - 1; y >= 0 && at(x, y) == f; --y) at(x, y) = t;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width && at(x, y) == f; ++x) at(x, y) = t;
    for (int y = 0; y < height; ++y)
        for (int x = width - 1; x >= 0 && at(x, y) == f; --x) at(x, y) = t;
}

}  // namespace
}  // namespace ranoke::filters

using namespace ranoke::filters;

void RNK_MakeImageFromPoints(tagPOINT* points, unsigned char* image, int n, int stride, int value) {
    const uint8_t v = vision::LowByte(value);
    const GrayImage g{image, stride};
    for (int i = 0; i < n; ++i) g.At(points[i].x, points[i].y) = v;
}

void RNK_DisplayStraightLineOnImage(unsigned char* image, int stride, tagPOINT p1, tagPOINT p2, int value) {
    DrawSegment(image, stride, p1, p2, value, false);
}

void RNK_DisplayDotLineOnImage(unsigned char* image, int stride, tagPOINT p1, tagPOINT p2, int value) {
    DrawSegment(image, stride, p1, p2, value, true);
}

void RNK_FillImageBoundary(unsigned char* image, int width, int height, int from, int to) {
    FillBoundary(image, width, height, from, to);
}
