/*
 * structuring_element.cpp - the filled rectangle and the disc.
 *
 * The disc takes its radius from the width alone (r^2 = width^2 / 4, in
 * floating point), also for a non-square element; each of the width * height
 * values is tested once, so even sizes fill exactly width * height values too.
 */
#include "structuring_element.h"

#include <algorithm>
#include <cstddef>

namespace duvlin {

int FillElement(int32_t* values, int32_t width, int32_t height, int32_t shape) {
    const size_t count = size_t(width) * size_t(height);
    if (shape == kShapeRectangle) {
        std::fill(values, values + count, 1);
        return 1;
    }
    if (shape != kShapeDisc) {
        std::fill(values, values + count, 0);
        return 0;
    }
    const double radiusSquared = double(width) * double(width) / 4.0;
    const int32_t halfW = width / 2;
    const int32_t halfH = height / 2;
    int32_t* v = values;
    for (int32_t r = 0; r < height; ++r) {
        const double y = double(r - halfH);
        for (int32_t c = 0; c < width; ++c) {
            const double x = double(c - halfW);
            *v++ = (x * x + y * y <= radiusSquared) ? 1 : 0;
        }
    }
    return 1;
}

}  // namespace duvlin
