/*
 * set_operations.cpp - union, intersection, complement and difference inside
 * a region; one pass over its W * H pixels.
 */
#include "set_operations.h"

#include "real_to_int.h"

#include <algorithm>
#include <cstddef>

namespace duvlin {

namespace {

// Calls f(i) for the byte index i of every pixel of the region, row by row.
template <typename F>
void ForEachPixel(int32_t stride, const Region& roi, F f) {
    if (roi.Empty()) return;
    for (int32_t y = roi.top; y <= roi.bottom; ++y) {
        const size_t row = size_t(y) * size_t(stride);
        for (int32_t x = roi.left; x <= roi.right; ++x) f(row + size_t(x));
    }
}

}  // namespace

void Union(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t stride, const Region& roi) {
    ForEachPixel(stride, roi, [&](size_t i) { out[i] = std::max(a[i], b[i]); });
}

void Intersection(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t stride, const Region& roi) {
    ForEachPixel(stride, roi, [&](size_t i) { out[i] = std::min(a[i], b[i]); });
}

void Complement(const uint8_t* a, uint8_t* out, int32_t stride, const Region& roi) {
    ForEachPixel(stride, roi, [&](size_t i) { out[i] = vision::GrayInRange(255 - a[i]); });
}

void Difference(const uint8_t* x, const uint8_t* y, uint8_t* out, int32_t stride, const Region& roi) {
    ForEachPixel(stride, roi, [&](size_t i) { out[i] = std::min(x[i], vision::GrayInRange(255 - y[i])); });
}

}  // namespace duvlin
