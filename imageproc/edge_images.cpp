/*
 * edge_images.cpp - two-level edge and threshold images (0 and 255).
 *
 * The rectangle operators visit rows top + 1 .. bottom - 2 and columns
 * left + 1 .. right - 2 and read rows top .. bottom - 1, columns
 * left .. right - 1:
 *   - Sobel: max(|Gx|, |Gy|) / 4 above the threshold gives 255, else 0;
 *   - HorizEdge / VertEdge: the horizontal / vertical central difference
 *     above the threshold gives 255, other pixels are left unchanged;
 *   - Robert: trunc of the length of the two diagonal differences towards
 *     the upper left above the threshold gives 255 (and is counted), other
 *     pixels are left unchanged.
 * GetHorizGradientEdge maps the vertical central difference of rows
 * 1 .. height - 2 of the whole image; BinarizeAll thresholds every pixel
 * (threshold included) and may run in place. Cost: O(pixels).
 * Sobel and BinarizeAll are called in their fast forms (sobel_fast.cpp,
 * edge_images_fast.cpp); the reference forms here define their results.
 */
#include <cmath>
#include <cstdint>

#include "edges_common.h"
#include "edges_kernels.h"
#include "ranoke.h"
#include "real_to_int.h"

namespace ranoke::edges {
namespace {

// Calls op(x, y) on rows top + 1 .. bottom - 2, columns left + 1 .. right - 2.
template <typename Op>
void VisitInterior(const tagRECT& r, Op op) {
    for (int64_t y = int64_t(r.top) + 1; y <= int64_t(r.bottom) - 2; ++y)
        for (int64_t x = int64_t(r.left) + 1; x <= int64_t(r.right) - 2; ++x) op(x, y);
}

void HorizEdgeImage(const uint8_t* src, uint8_t* dst, const tagRECT& rect, int32_t stride, int32_t threshold) {
    const GrayView g{src, stride};
    VisitInterior(rect, [&](int64_t x, int64_t y) {
        if (AbsInt(g.At(x - 1, y) - g.At(x + 1, y)) > threshold) dst[y * g.stride + x] = 255;
    });
}

void VertEdgeImage(const uint8_t* src, uint8_t* dst, const tagRECT& rect, int32_t stride, int32_t threshold) {
    const GrayView g{src, stride};
    VisitInterior(rect, [&](int64_t x, int64_t y) {
        if (AbsInt(g.At(x, y - 1) - g.At(x, y + 1)) > threshold) dst[y * g.stride + x] = 255;
    });
}

int32_t RobertImage(const uint8_t* src, uint8_t* dst, const tagRECT& rect, int32_t stride, int32_t threshold) {
    const GrayView g{src, stride};
    int32_t count = 0;
    VisitInterior(rect, [&](int64_t x, int64_t y) {
        const int32_t d1 = g.At(x, y) - g.At(x - 1, y - 1);
        const int32_t d2 = g.At(x - 1, y) - g.At(x, y - 1);
        const int32_t m = vision::TruncToInt(std::sqrt(double(d1 * d1 + d2 * d2)));
        if (m > threshold) {
            dst[y * g.stride + x] = 255;
            ++count;
        }
    });
    return count;
}

void HorizGradientEdge(const uint8_t* src, uint8_t* dst, int32_t width, int32_t height, int32_t threshold) {
    const GrayView g{src, width};
    for (int64_t y = 1; y <= int64_t(height) - 2; ++y)
        for (int64_t x = 0; x < width; ++x)
            dst[y * g.stride + x] = AbsInt(g.At(x, y - 1) - g.At(x, y + 1)) > threshold ? 255 : 0;
}

}  // namespace

// Reference forms of the two kernels that have fast forms in
// edge_images_fast.cpp.
void SobelImageReference(const uint8_t* src, uint8_t* dst, const tagRECT& rect, int32_t stride, int32_t threshold) {
    const GrayView g{src, stride};
    VisitInterior(rect, [&](int64_t x, int64_t y) {
        dst[y * g.stride + x] = (SobelMagnitude(g, x, y) >> 2) > threshold ? 255 : 0;
    });
}

void BinarizeAllReference(const uint8_t* src, uint8_t* dst, int32_t width, int32_t height, int32_t mode,
                          int32_t threshold) {
    if (width <= 0 || height <= 0) return;
    const int64_t n = int64_t(width) * height;
    for (int64_t i = 0; i < n; ++i) {
        const int32_t v = src[i];
        dst[i] = (mode != 0 ? v >= threshold : v <= threshold) ? 255 : 0;
    }
}

}  // namespace ranoke::edges

using namespace ranoke::edges;

void RNK_Sobel(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold) {
    SobelImageFast(src, dst, rect, stride, threshold);
}

void RNK_HorizEdge(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold) {
    HorizEdgeImage(src, dst, rect, stride, threshold);
}

void RNK_VertEdge(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold) {
    VertEdgeImage(src, dst, rect, stride, threshold);
}

int RNK_Robert(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold) {
    return RobertImage(src, dst, rect, stride, threshold);
}

void RNK_GetHorizGradientEdge(unsigned char* src, unsigned char* dst, int width, int height, int threshold) {
    HorizGradientEdge(src, dst, width, height, threshold);
}

void RNK_BinarizeAll(unsigned char* src, unsigned char* dst, int width, int height, int mode, int threshold) {
    BinarizeAllFast(src, dst, width, height, mode, threshold);
}
