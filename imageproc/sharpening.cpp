/*
 * sharpening.cpp - contrast enhancement of whole images: three fixed 3 x 3
 * sharpening kernels, an unsharp mask against the rounded 3 x 3 box mean, and
 * histogram equalisation.
 *
 * Each sharpening operation copies the image and then overwrites the interior
 * with the clamped kernel value; the unsharp mask smooths into a scratch
 * image first. The 9 C - 8 neighbours kernel runs on 16-bit vectors (its
 * value lies in -2040 .. 2295), O(9) a pixel; the other kernels are direct
 * sums, O(9) a pixel, and serve as the reference form of the vector kernel.
 * The equalisation counts the histogram as gray_histogram.cpp does (pairs of
 * neighbours with one increment on large images), maps each gray value
 * through the cumulative histogram (formed in 64 bits) once, and applies the
 * 256-entry table as gray_table.cpp does (byte shuffles, 32 pixels at a time
 * on AVX2 processors). O(1) a pixel; its reference form evaluates the formula
 * for every pixel.
 */
#include "filters_sharpening.h"

#include <cstring>
#include <vector>

#include "filters_common.h"
#include "gray_histogram.h"
#include "neighbourhood3_fast.h"
#include "ranoke.h"
#include "smoothing.h"

#if VISION_X86_VECTOR_FORMS
#include <immintrin.h>
#endif

namespace ranoke::filters {
namespace {

void CopyImage(const uint8_t* src, uint8_t* dst, int width, int height) {
    const size_t n = PixelCount(width, height);
    if (n > 0) std::memcpy(dst, src, n);
}

struct Neighbourhood {
    int c, n, s, e, w, ne, nw, se, sw;
};

// Writes kernel(neighbourhood), clamped, to every interior pixel.
template <typename Kernel>
void SharpenInterior(const uint8_t* src, uint8_t* dst, int width, int height, Kernel kernel) {
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    for (int y = 1; y < height - 1; ++y) {
        const uint8_t* up = source.Row(y - 1);
        const uint8_t* mid = source.Row(y);
        const uint8_t* down = source.Row(y + 1);
        uint8_t* out = target.Row(y);
        for (int x = 1; x < width - 1; ++x) {
            const Neighbourhood p{mid[x],    up[x],     down[x],     mid[x + 1], mid[x - 1],
                                  up[x + 1], up[x - 1], down[x + 1], down[x - 1]};
            out[x] = ClampToGray(kernel(p, size_t(y) * size_t(width) + size_t(x)));
        }
    }
}

int64_t Sharpen1Kernel(const Neighbourhood& p, size_t) {
    return int64_t(9 * p.c - (p.n + p.s + p.e + p.w + p.ne + p.nw + p.se + p.sw));
}

VISION_KERNEL_BODY void Sharpen1RowBody(const uint8_t* __restrict up, const uint8_t* __restrict mid,
                                        const uint8_t* __restrict down, uint8_t* __restrict out, int64_t width) {
    for (int64_t x = 1; x < width - 1; ++x) {
        const int16_t ring = vision::Int16InRange(up[x - 1] + up[x] + up[x + 1] + mid[x - 1] + mid[x + 1] +
                                                  down[x - 1] + down[x] + down[x + 1]);
        int16_t v = vision::Int16InRange(9 * mid[x] - ring);
        v = v < 0 ? int16_t(0) : v;
        v = v > 255 ? int16_t(255) : v;
        out[x] = vision::GrayInRange(v);
    }
}
VISION_AVX2_OR_PORTABLE(void, Sharpen1Row,
                        (const uint8_t* __restrict up, const uint8_t* __restrict mid, const uint8_t* __restrict down,
                         uint8_t* __restrict out, int64_t width),
                        (up, mid, down, out, width))

// The equalised value of gray level g: (255 cum[g] - (h[g] + h[lo]) / 2) / n.
inline uint8_t EqualizedLevel(int64_t cum, int64_t hg, int64_t hlo, int64_t n) {
    return ClampToGray((255 * cum - (hg + hlo) / 2) / n);
}

}  // namespace

void Sharpen1InteriorReference(const uint8_t* src, uint8_t* dst, int width, int height) {
    SharpenInterior(src, dst, width, height, Sharpen1Kernel);
}

void Sharpen1Interior(const uint8_t* src, uint8_t* dst, int width, int height) {
    if (Sharpen1InteriorVector(src, dst, width, height)) return;
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    for (int y = 1; y < height - 1; ++y)
        Sharpen1Row(source.Row(y - 1), source.Row(y), source.Row(y + 1), target.Row(y), width);
}

void HistogramEqualizeReference(const uint8_t* src, uint8_t* dst, int width, int height) {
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
    int64_t cum[256] = {0};
    for (int j = lo; j < 256; ++j) cum[j] = (j > lo ? cum[j - 1] : 0) + h[j];
    for (size_t k = 0; k < n; ++k) {
        const int g = src[k];
        dst[k] = ClampToGray((255 * cum[g] - (h[g] + h[lo]) / 2) / int64_t(n));
    }
}

void HistogramEqualize(const uint8_t* src, uint8_t* dst, int width, int height) {
    const size_t n = PixelCount(width, height);
    if (n == 0) return;
    int64_t h[256] = {0};
    CountGrayHistogram(src, width, height, h);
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
        map[g] = EqualizedLevel(cum, h[g], h[lo], int64_t(n));
    }
    ApplyGrayTable(src, dst, n, map);
}

}  // namespace ranoke::filters

using namespace ranoke::filters;

void RNK_Sharpen1(unsigned char* src, unsigned char* dst, int width, int height) {
    CopyBorder1(src, dst, width, height);
    Sharpen1Interior(src, dst, width, height);
}

void RNK_Sharpen2(unsigned char* src, unsigned char* dst, int width, int height) {
    CopyImage(src, dst, width, height);
    SharpenInterior(src, dst, width, height,
                    [](const Neighbourhood& p, size_t) { return int64_t(5 * p.c - (p.n + p.s + p.e + p.w)); });
}

void RNK_Sharpen3(unsigned char* src, unsigned char* dst, int width, int height) {
    CopyImage(src, dst, width, height);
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
    CopyImage(src, dst, width, height);
    SharpenInterior(src, dst, width, height, [amount, m](const Neighbourhood& p, size_t k) {
        return int64_t(Trunc((amount + 1) * p.c - amount * m[k]));
    });
}

void RNK_HistogramEqualize(unsigned char* src, unsigned char* dst, int width, int height) {
    HistogramEqualize(src, dst, width, height);
}
