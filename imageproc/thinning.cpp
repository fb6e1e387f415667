/*
 * thinning.cpp - Deutsch's parallel thinning of two-level images.
 *
 * Each iteration runs two sub-iterations; each deletes, all at once, the
 * object pixels (255) whose 3 x 3 neighbourhood has crossing number 0, 2
 * or 4, not exactly one object neighbour, a background pixel among the
 * sub-iteration's two triples of neighbours and, at crossing number 4, one
 * of two diagonal configurations. The tests read the working image (src) as
 * it stood when the sub-iteration began and the deletions go to dst, which
 * is then copied back. Iterates until nothing is deleted (or once).
 * This file holds the reference form (cost O(width * height) per
 * sub-iteration, no scratch memory); the exports run the fast form of
 * thinning_fast.cpp, which gives the same result.
 */
#include "thinning.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ranoke.h"

namespace ranoke::edges {

int32_t DeutschThinning::CrossingNumber(const uint8_t values[9], int32_t flags[9]) const {
    for (int32_t i = 0; i < 9; ++i) flags[i] = values[i] == 255 ? 1 : 0;
    return CrossingOf(flags);
}

int64_t DeutschThinning::SubIteration(const uint8_t* src, uint8_t* dst, int32_t which, int64_t x0, int64_t x1,
                                      int64_t y0, int64_t y1) const {
    const int64_t w = width_;
    int64_t deleted = 0;
    for (int64_t y = y0; y <= y1; ++y) {
        for (int64_t x = x0; x <= x1; ++x) {
            const uint8_t* p = src + y * w + x;
            if (*p != 255) continue;
            const uint8_t values[9] = {p[0], p[1], p[1 - w], p[-w], p[-1 - w], p[-1], p[-1 + w], p[w], p[1 + w]};
            int32_t flags[9];
            const int32_t t = CrossingNumber(values, flags);
            if (Deletable(which, flags, t)) {
                dst[y * w + x] = 0;
                ++deleted;
            }
        }
    }
    return deleted;
}

void DeutschThinning::ThinInRect(uint8_t* src, uint8_t* dst, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                 int32_t mode) const {
    if (width_ <= 0 || height_ <= 0) return;
    const size_t bytes = size_t(width_) * size_t(height_);
    const uintptr_t s = reinterpret_cast<uintptr_t>(src), d = reinterpret_cast<uintptr_t>(dst);
    if (s < d + bytes && d < s + bytes) {  // one buffer for both, or overlapping ones
        ThinInRectReference(src, dst, left, top, right, bottom, mode);
        return;
    }
    const int64_t x0 = std::max<int64_t>(left, 1), x1 = std::min<int64_t>(int64_t(right) - 1, width_ - 2);
    const int64_t y0 = std::max<int64_t>(top, 1), y1 = std::min<int64_t>(int64_t(bottom) - 1, height_ - 2);
    ThinFast(src, dst, width_, height_, x0, x1, y0, y1, mode);
}

void DeutschThinning::ThinInRectReference(uint8_t* src, uint8_t* dst, int32_t left, int32_t top, int32_t right,
                                          int32_t bottom, int32_t mode) const {
    if (width_ <= 0 || height_ <= 0) return;
    const size_t bytes = size_t(width_) * size_t(height_);
    // The tests read all eight neighbours: keep the scan off the image border.
    const int64_t x0 = std::max<int64_t>(left, 1), x1 = std::min<int64_t>(int64_t(right) - 1, width_ - 2);
    const int64_t y0 = std::max<int64_t>(top, 1), y1 = std::min<int64_t>(int64_t(bottom) - 1, height_ - 2);
    std::memmove(dst, src, bytes);
    for (;;) {
        int64_t deleted = SubIteration(src, dst, 1, x0, x1, y0, y1);
        std::memmove(src, dst, bytes);
        deleted += SubIteration(src, dst, 2, x0, x1, y0, y1);
        std::memmove(src, dst, bytes);
        if (mode == 1 || deleted == 0) return;
    }
}

void DeutschThinning::Thin(uint8_t* src, uint8_t* dst, int32_t mode) const {
    ThinInRect(src, dst, 1, 1, width_ - 1, height_ - 1, mode);
}

}  // namespace ranoke::edges

using ranoke::edges::DeutschThinning;

void RNK_ThinningWithDeutschAlgorithm(unsigned char* src, unsigned char* dst, int width, int height, int mode) {
    DeutschThinning(width, height).Thin(src, dst, mode);
}

void RNK_ThinningWithDeutschAlgorithmInRect(unsigned char* src, unsigned char* dst, int width, int height, tagRECT rect,
                                            int mode) {
    DeutschThinning(width, height).ThinInRect(src, dst, rect.left, rect.top, rect.right, rect.bottom, mode);
}
