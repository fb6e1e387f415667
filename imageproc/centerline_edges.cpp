/*
 * centerline_edges.cpp - edge points along a guide segment.
 *
 * The segment p1 -> p2 (length L) is sampled at one-pixel spacing by linear
 * interpolation with a parameter t that is accumulated by repeated addition
 * of 1/L; it yields trunc(L) samples, p2 itself is never one. From every
 * sample one image axis is scanned (down, up, right or left) for the first
 * edge:
 *   - gradient: central difference along the axis strictly above the
 *     threshold; reported one step beyond the difference centre, or (the
 *     weighted forms) at the gradient centroid of the 2h + 1 differences
 *     around it, rounded or as a double;
 *   - binary: the first pixel strictly above the threshold in a window
 *     centred on the sample.
 * Cost: O(samples * searchLength) reads, no scratch memory.
 */
#include <cmath>
#include <cstdint>

#include "edges_common.h"
#include "ranoke.h"
#include "real_to_int.h"

namespace ranoke::edges {
namespace {

// The samples of a guide segment, produced one at a time.
class SegmentSampler {
  public:
    SegmentSampler(tagPOINT p1, tagPOINT p2) : x1_(p1.x), y1_(p1.y), x2_(p2.x), y2_(p2.y) {
        const double dx = double(int64_t(p2.x) - p1.x);
        const double dy = double(int64_t(p2.y) - p1.y);
        const double length = std::sqrt(dx * dx + dy * dy);
        if (length > 0.0) {
            count_ = vision::TruncToInt(length);
            step_ = 1.0 / length;
        }
    }
    // The sample at the current t; t then advances by one step.
    void Next(int64_t& x, int64_t& y) {
        x = vision::RoundHalfUpToInt(x1_ * (1.0 - t_) + x2_ * t_);
        y = vision::RoundHalfUpToInt(y1_ * (1.0 - t_) + y2_ * t_);
        t_ += step_;
    }
    // visit(x, y) for every sample, in order.
    template <typename Visit>
    void ForEach(Visit visit) {
        for (int32_t i = 0; i < count_; ++i) {
            int64_t x, y;
            Next(x, y);
            visit(x, y);
        }
    }

  private:
    double x1_, y1_, x2_, y2_;
    int32_t count_ = 0;
    double step_ = 0.0;
    double t_ = 0.0;
};

// One scan axis through a sample: a column (fixed x) or a row (fixed y).
struct ScanLine {
    GrayView image;
    bool column;
    int64_t fixed;
    int32_t At(int64_t j) const { return column ? image.At(fixed, j) : image.At(j, fixed); }
    int32_t Difference(int64_t j) const { return AbsInt(At(j + 1) - At(j - 1)); }
};

// The first j = c + sense, c + 2 sense, ..., c + (B - 1) sense whose central
// difference exceeds the threshold; false when there is none.
bool FirstGradientEdge(const ScanLine& line, int64_t c, int64_t sense, int64_t searchLength, int32_t threshold,
                       int64_t& found) {
    for (int64_t k = 1; k < searchLength; ++k) {
        const int64_t j = c + sense * k;
        if (line.Difference(j) > threshold) {
            found = j;
            return true;
        }
    }
    return false;
}

// Gradient centroid of the differences at c - h .. c + h; c itself when they
// are all 0 (only possible with a negative threshold).
double GradientCentroid(const ScanLine& line, int64_t c, int32_t h) {
    int32_t g[5];
    int32_t sum = 0;
    for (int32_t k = -h; k <= h; ++k) {
        g[k + h] = AbsInt(line.At(c + k - 1) - line.At(c + k + 1));
        sum += g[k + h];
    }
    if (sum == 0) return double(c);
    double offset = 0.0;
    for (int32_t k = -h; k <= h; ++k) offset += k * (double(g[k + h]) / double(sum));
    return double(c) + offset;
}

// Whether a sample passes the guard of the centroid variants.
bool GuardHolds(int32_t direction, int64_t x, int64_t y, int64_t searchLength, int64_t stride) {
    switch (direction) {
        case kDown:
            return y >= 1;
        case kUp:
            return y >= searchLength + 1;
        case kRight:
            return x >= 1 && x + searchLength + 1 < stride;
        default:
            return x >= searchLength + 1 && x + 1 < stride;
    }
}

// Whether the centroid window c - h - 1 .. c + h + 1 lies below row 0 (a
// column) or within columns 0 .. stride - 1 (a row).
bool CentroidWindowInside(const ScanLine& line, int64_t c, int32_t h) {
    if (c - h - 1 < 0) return false;
    return line.column || c + h + 1 < line.image.stride;
}

int64_t Sense(int32_t direction) { return direction == kDown || direction == kRight ? 1 : -1; }

ScanLine LineThrough(const GrayView& image, int32_t direction, int64_t x, int64_t y) {
    const bool column = ScansColumns(direction);
    return ScanLine{image, column, column ? x : y};
}

int32_t CenterLineGradient(const uint8_t* image, tagPOINT p1, tagPOINT p2, int32_t stride, int32_t searchLength,
                           int32_t threshold, tagPOINT* points, int32_t direction) {
    const GrayView view{image, stride};
    const int64_t sense = Sense(direction);
    int32_t written = 0;
    SegmentSampler(p1, p2).ForEach([&](int64_t x, int64_t y) {
        int64_t j;
        const ScanLine line = LineThrough(view, direction, x, y);
        if (!FirstGradientEdge(line, line.column ? y : x, sense, searchLength, threshold, j)) return;
        const int64_t at = j + sense;
        points[written++] = line.column ? tagPOINT{vision::SaturateToInt(x), vision::SaturateToInt(at)}
                                        : tagPOINT{vision::SaturateToInt(at), vision::SaturateToInt(y)};
    });
    return written;
}

// The two centroid variants; `emit(x, y, along, position)` records a point.
template <typename Emit>
int32_t CenterLineCentroid(const uint8_t* image, tagPOINT p1, tagPOINT p2, int32_t stride, int32_t searchLength,
                           int32_t threshold, int32_t direction, const int32_t (&halfWidth)[4], Emit emit) {
    const GrayView view{image, stride};
    const int64_t sense = Sense(direction);
    const int32_t h = halfWidth[direction];
    int32_t written = 0;
    SegmentSampler(p1, p2).ForEach([&](int64_t x, int64_t y) {
        int64_t j;
        if (!GuardHolds(direction, x, y, searchLength, stride)) return;
        const ScanLine line = LineThrough(view, direction, x, y);
        if (!FirstGradientEdge(line, line.column ? y : x, sense, searchLength, threshold, j)) return;
        if (!CentroidWindowInside(line, j, h)) return;
        emit(written++, line.column, x, y, GradientCentroid(line, j, h));
    });
    return written;
}

int32_t CenterLineBinary(const uint8_t* image, tagPOINT p1, tagPOINT p2, int32_t stride, int32_t searchLength,
                         int32_t threshold, tagPOINT* points, int32_t direction) {
    const GrayView view{image, stride};
    const int64_t sense = Sense(direction);
    int32_t written = 0;
    SegmentSampler(p1, p2).ForEach([&](int64_t x, int64_t y) {
        const ScanLine line = LineThrough(view, direction, x, y);
        const int64_t c = line.column ? y : x;
        // Window c - B + 1 .. c + B - 1, entered from the end the scan starts at.
        for (int64_t k = 1 - int64_t(searchLength); k < searchLength; ++k) {
            const int64_t j = c + sense * k;
            if (line.At(j) > threshold) {
                points[written++] = line.column ? tagPOINT{vision::SaturateToInt(x), vision::SaturateToInt(j)}
                                                : tagPOINT{vision::SaturateToInt(j), vision::SaturateToInt(y)};
                break;
            }
        }
    });
    return written;
}

}  // namespace
}  // namespace ranoke::edges

using namespace ranoke::edges;

int RNK_GetCenterLineGradientEdgePoints(unsigned char* image, tagPOINT p1, tagPOINT p2, int stride, int searchLength,
                                        int threshold, tagPOINT* points, int direction) {
    if (!IsDirection(direction)) return 0;
    return CenterLineGradient(image, p1, p2, stride, searchLength, threshold, points, direction);
}

int RNK_GetCenterLineGradientEdgePointsWithWeight(unsigned char* image, tagPOINT p1, tagPOINT p2, int stride,
                                                  int searchLength, int threshold, tagPOINT* points, int direction) {
    if (!IsDirection(direction)) return 0;
    static constexpr int32_t kHalfWidth[4] = {2, 1, 1, 1};
    return CenterLineCentroid(
        image, p1, p2, stride, searchLength, threshold, direction, kHalfWidth,
        [points](int32_t i, bool column, int64_t x, int64_t y, double pos) {
            const int32_t at = vision::RoundHalfUpToInt(pos);
            points[i] = column ? tagPOINT{vision::SaturateToInt(x), at} : tagPOINT{at, vision::SaturateToInt(y)};
        });
}

int RNK_GetCenterLineGradientEdgePointsWithWeightD(unsigned char* image, tagPOINT p1, tagPOINT p2, int stride,
                                                   int searchLength, int threshold, usrPOINT* points, int direction) {
    if (!IsDirection(direction)) return 0;
    static constexpr int32_t kHalfWidth[4] = {2, 2, 2, 2};
    return CenterLineCentroid(image, p1, p2, stride, searchLength, threshold, direction, kHalfWidth,
                              [points](int32_t i, bool column, int64_t x, int64_t y, double pos) {
                                  points[i] = column ? usrPOINT{double(x), pos} : usrPOINT{pos, double(y)};
                              });
}

int RNK_GetCenterLineBinaryEdgePoints(unsigned char* image, tagPOINT p1, tagPOINT p2, int stride, int searchLength,
                                      int threshold, tagPOINT* points, int direction) {
    if (!IsDirection(direction)) return 0;
    return CenterLineBinary(image, p1, p2, stride, searchLength, threshold, points, direction);
}
