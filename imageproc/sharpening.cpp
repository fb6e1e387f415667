/*
 * sharpening.cpp - contrast enhancement of whole images: three fixed 3 x 3
 * sharpening kernels, an unsharp mask against the rounded 3 x 3 box mean, and
 * histogram equalisation.
 *
 * Each sharpening operation copies the image and then overwrites the interior
 * with the clamped kernel value, O(9) a pixel; the unsharp mask smooths into
 * a scratch image first. The equalisation counts a histogram and maps each
 * gray value through the cumulative histogram (formed in 64 bits), O(pixels).
 */
#include <cstring>
#include <vector>

#include "filters_common.h"
#include "ranoke.h"
#include "smoothing.h"

namespace ranoke {
namespace filters {
namespace {

struct Neighbourhood {
    int c, n, s, e, w, ne, nw, se, sw;
};

// Copies src and writes kernel(neighbourhood), clamped, to every interior pixel.
template <typename Kernel>
void SharpenInterior(const uint8_t* src, uint8_t* dst, int width, int height, Kernel kernel) {
    const size_t count = PixelCount(width, height);
    if (count == 0) return;
    std::memcpy(dst, src, count);
    for (int y = 1; y < height - 1; ++y) {
        const uint8_t* up = src + PixelOffset(0, y - 1, width);
        const uint8_t* mid = src + PixelOffset(0, y, width);
        const uint8_t* down = src + PixelOffset(0, y + 1, width);
        uint8_t* out = dst + PixelOffset(0, y, width);
        for (int x = 1; x < width - 1; ++x) {
            const Neighbourhood p{mid[x], up[x], down[x], mid[x + 1], mid[x - 1],
                                  up[x + 1], up[x - 1], down[x + 1], down[x - 1]};
            out[x] = ClampToGray(kernel(p, size_t(y) * size_t(width) + size_t(x)));
        }
    }
}

void HistogramEqualize(const uint8_t* src, uint8_t* dst, int width, int height) {
    const size_t n = PixelCount(width, height);
    if (n == 0) return;
    int64_t h[256] = {0};
    for (size_t k = 0; k < n; ++k) ++h[src[k]];
    int lo = 255;
    for (int g = 0; g < 256; ++g) {
        if (h[g] != 0) {
            lo = g;
            break;
        }
    }
    uint8_t map[256] = {0};
    int64_t cum = 0;
    for (int g = lo; g < 256; ++g) {
        cum += h[g];
        const int64_t v = (255 * cum - (h[g] + h[lo]) / 2) / int64_t(n);
        map[g] = ClampToGray(v);
    }
    for (size_t k = 0; k < n; ++k) dst[k] = map[src[k]];
}

}  // namespace
}  // namespace filters
}  // namespace ranoke

using namespace ranoke::filters;

void RNK_Sharpen1(unsigned char* src, unsigned char* dst, int width, int height) {
    SharpenInterior(src, dst, width, height, [](const Neighbourhood& p, size_t) {
        return int64_t(9 * p.c - (p.n + p.s + p.e + p.w + p.ne + p.nw + p.se + p.sw));
    });
}

void RNK_Sharpen2(unsigned char* src, unsigned char* dst, int width, int height) {
    SharpenInterior(src, dst, width, height,
                    [](const Neighbourhood& p, size_t) { return int64_t(5 * p.c - (p.n + p.s + p.e + p.w)); });
}

void RNK_Sharpen3(unsigned char* src, unsigned char* dst, int width, int height) {
    SharpenInterior(src, dst, width, height, [](const Neighbourhood& p, size_t) {
        return int64_t(5 * p.c + (p.ne + p.nw + p.se + p.sw) - 2 * (p.n + p.s + p.e + p.w));
    });
}

void RNK_Sharpen4(unsigned char* src, unsigned char* dst, int width, int height, double amount) {
    const size_t count = PixelCount(width, height);
    if (count == 0) return;
    std::vector<uint8_t> mean(count, 0);
    BoxMean(src, mean.data(), width, height, 1);
    const uint8_t* m = mean.data();
    SharpenInterior(src, dst, width, height, [amount, m](const Neighbourhood& p, size_t k) {
        return int64_t(Trunc((amount + 1) * p.c - amount * m[k]));
    });
}

void RNK_HistogramEqualize(unsigned char* src, unsigned char* dst, int width, int height) {
    HistogramEqualize(src, dst, width, height);
}
