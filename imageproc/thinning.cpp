/*
 * thinning.cpp - Deutsch's parallel thinning of two-level images.
 *
 * Each iteration runs two sub-iterations; each deletes, all at once, the
 * object pixels (255) whose 3 x 3 neighbourhood has crossing number 0, 2
 * or 4, not exactly one object neighbour, a background pixel among the
 * sub-iteration's two triples of neighbours and, at crossing number 4, one
 * of two diagonal configurations. The tests read the working image (src) as
 * it stood when the sub-iteration began and the deletions go to dst, which
 * is then copied back. Iterates until nothing is deleted (or once). Cost:
 * O(width * height) per sub-iteration, no scratch memory.
 */
#include "thinning.h"

#include <algorithm>
#include <cstring>

#include "ranoke.h"

namespace ranoke::edges {

int32_t DeutschThinning::CrossingNumber(const uint8_t values[9], int32_t flags[9]) const {
    for (int32_t i = 0; i < 9; ++i) flags[i] = values[i] == 255 ? 1 : 0;
    int32_t t = 0;
    for (int32_t i = kE; i <= kSE; ++i) {
        const int32_t next = i == kSE ? kE : i + 1;
        t += flags[next] != flags[i] ? 1 : 0;
    }
    return t;
}

bool Deletable(int32_t which, const int32_t f[9], int32_t crossing) {
    const int32_t e = f[kE], ne = f[kNE], n = f[kN], nw = f[kNW];
    const int32_t w = f[kW], sw = f[kSW], s = f[kS], se = f[kSE];
    if (crossing != 0 && crossing != 2 && crossing != 4) return false;
    if (e + ne + n + nw + w + sw + s + se == 1) return false;
    if (which == 1) {
        if (w * n * e != 0 || n * s * e != 0) return false;
        if (crossing != 4) return true;
        return (s * e == 1 && sw + ne != 0 && nw + se + w + n == 0) ||
               (n * e == 1 && se + nw != 0 && sw + ne + s + w == 0);
    }
    if (s * w * e != 0 || s * w * n != 0) return false;
    if (crossing != 4) return true;
    return (w * n == 1 && sw + ne != 0 && se + nw + s + e == 0) ||
           (s * w == 1 && se + nw != 0 && sw + ne + n + e == 0);
}

int64_t DeutschThinning::SubIteration(const uint8_t* src, uint8_t* dst, int32_t which, int64_t x0,
                                      int64_t x1, int64_t y0, int64_t y1) const {
    const int64_t w = width_;
    int64_t deleted = 0;
    for (int64_t y = y0; y <= y1; ++y) {
        for (int64_t x = x0; x <= x1; ++x) {
            const uint8_t* p = src + y * w + x;
            if (*p != 255) continue;
            const uint8_t values[9] = {p[0],     p[1],      p[1 - w], p[-w],    p[-1 - w],
                                       p[-1],    p[-1 + w], p[w],     p[1 + w]};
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

void DeutschThinning::ThinInRect(uint8_t* src, uint8_t* dst, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom, int32_t mode) const {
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

void RNK_ThinningWithDeutschAlgorithm(unsigned char* src, unsigned char* dst, int width, int height,
                                      int mode) {
    DeutschThinning(width, height).Thin(src, dst, mode);
}

void RNK_ThinningWithDeutschAlgorithmInRect(unsigned char* src, unsigned char* dst, int width,
                                            int height, tagRECT rect, int mode) {
    DeutschThinning(width, height).ThinInRect(src, dst, rect.left, rect.top, rect.right,
                                              rect.bottom, mode);
}
