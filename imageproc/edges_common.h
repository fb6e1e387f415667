/*
 * edges_common.h - what the edge operators share: pixel addressing with a
 * stride, the scan directions and the 3 x 3 Sobel magnitude.
 *
 * Offsets are computed in 64 bits, so a large stride or coordinate never
 * overflows the index arithmetic.
 */
#ifndef RANOKE_EDGES_COMMON_H
#define RANOKE_EDGES_COMMON_H

#include <cstddef>
#include <cstdint>

#include "image_view.h"

namespace ranoke::edges {

// Scan directions of the edge-point searches.
enum Direction : int32_t {
    kDown = 0,   // along a column, increasing y
    kUp = 1,     // along a column, decreasing y
    kRight = 2,  // along a row, increasing x
    kLeft = 3,   // along a row, decreasing x
};

inline bool IsDirection(int32_t d) { return d >= kDown && d <= kLeft; }
inline bool ScansColumns(int32_t d) { return d == kDown || d == kUp; }

// Read-only view of an image with a row stride: At(x, y) is the byte at
// y * stride + x (the edge operators get no image height).
using GrayView = vision::GrayView;

inline int32_t AbsInt(int32_t v) { return v < 0 ? -v : v; }

// max(|Gx|, |Gy|) of the 3 x 3 Sobel kernels at (x, y); reads x - 1 .. x + 1,
// y - 1 .. y + 1. At most 1020.
inline int32_t SobelMagnitude(const GrayView& g, int64_t x, int64_t y) {
    const int32_t nw = g.At(x - 1, y - 1), n = g.At(x, y - 1), ne = g.At(x + 1, y - 1);
    const int32_t w = g.At(x - 1, y), e = g.At(x + 1, y);
    const int32_t sw = g.At(x - 1, y + 1), s = g.At(x, y + 1), se = g.At(x + 1, y + 1);
    const int32_t gx = 2 * (e - w) + se + ne - sw - nw;
    const int32_t gy = 2 * (s - n) + se + sw - ne - nw;
    const int32_t ax = AbsInt(gx), ay = AbsInt(gy);
    return ax > ay ? ax : ay;
}

}  // namespace ranoke::edges

#endif  // RANOKE_EDGES_COMMON_H
