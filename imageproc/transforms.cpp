/*
 * transforms.cpp - geometric transforms: bilinear enlargement by integer
 * factors, sub-sampling, rotation about the centre and block copy.
 *
 * The enlargement interpolates each source cell over a block twice the
 * factor in each direction, blocks placed every factor pixels, so a later
 * block overwrites the second half of the earlier ones. The reference form
 * writes the blocks in order (four writes a pixel); the fast form computes
 * each output pixel once from the cell whose block is written last there,
 * cell (min(X / fx, width - 2), min(Y / fy, height - 2)). The rotation samples
 * the source bilinearly at the inversely rotated position, O(1) a pixel; its
 * fast form, in double vector lanes over tiles of the output, is in
 * rotate_fast.cpp.
 */
#include "transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <vector>

#include "block_copy.h"
#include "filters_common.h"
#include "ranoke.h"

namespace ranoke::filters {
namespace {

std::vector<double> WeightTable(int factor) {
    const int n = 2 * factor;
    std::vector<double> g(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) g[size_t(k)] = double(k) / double(n - 1);
    return g;
}

inline uint8_t Interpolate(double gx, double gy, int a, int b, int c, int d) {
    return vision::GrayInRange(Trunc(((1 - gx) * a + gx * b) * (1 - gy) + ((1 - gx) * c + gx * d) * gy + 0.5));
}

bool ZoomApplies(int width, int height, int factorX, int factorY) {
    return width >= 2 && height >= 2 && factorX >= 1 && factorY >= 1;
}

// Each output row holds width / stepX samples, whatever the remainder.
void ZoomOut(const uint8_t* src, int width, int height, uint8_t* dst, int stepX, int stepY) {
    const int64_t outWidth = width / stepX;
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, outWidth};
    int64_t k = 0;
    for (int64_t y = 0; y < height; y += stepY, ++k) {
        const uint8_t* row = source.Row(y);
        uint8_t* out = target.Row(k);
        for (int64_t m = 0; m < outWidth; ++m) out[m] = row[m * stepX];
    }
}

}  // namespace

void ZoomBilinearReference(const uint8_t* src, int width, int height, uint8_t* dst, int factorX, int factorY) {
    if (!ZoomApplies(width, height, factorX, factorY)) return;
    const std::vector<double> gx = WeightTable(factorX), gy = WeightTable(factorY);
    const int64_t outWidth = int64_t(width) * factorX;
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, outWidth};
    for (int y = 0; y <= height - 2; ++y) {
        for (int x = 0; x <= width - 2; ++x) {
            const int a = source.At(x, y), b = source.At(x + 1, y);
            const int c = source.At(x, y + 1), d = source.At(x + 1, y + 1);
            for (int i = 0; i < 2 * factorY; ++i)
                for (int j = 0; j < 2 * factorX; ++j)
                    target.At(int64_t(x) * factorX + j, int64_t(y) * factorY + i) =
                        Interpolate(gx[size_t(j)], gy[size_t(i)], a, b, c, d);
        }
    }
}

void RotateReference(const uint8_t* src, uint8_t* dst, int width, int height, double degrees) {
    const double theta = degrees * 0.017453292519943295;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double cx = (width + 1) * 0.5, cy = (height + 1) * 0.5;
    const double maxX = width - 1, maxY = height - 1;
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    for (int y = 0; y < height; ++y) {
        uint8_t* out = target.Row(y);
        for (int x = 0; x < width; ++x) {
            const double sx = (x - cx) * cosT - (y - cy) * sinT + cx;
            const double sy = (x - cx) * sinT + (y - cy) * cosT + cy;
            // Written as "not inside" so that a NaN position also gives 0 (the
            // value the interpolation would give it) without reading.
            if (!(sx >= 0 && sx <= maxX && sy >= 0 && sy <= maxY)) {
                out[x] = 0;
                continue;
            }
            const int ix = Trunc(sx), iy = Trunc(sy);
            const double fx = sx - ix, fy = sy - iy;
            const bool right = ix + 1 < width, below = iy + 1 < height;
            // A neighbour beyond the last column or row has weight 0 and is not read.
            const int p00 = source.At(ix, iy);
            const int p01 = below ? source.At(ix, iy + 1) : 0;
            const int p10 = right ? source.At(ix + 1, iy) : 0;
            const int p11 = right && below ? source.At(ix + 1, iy + 1) : 0;
            out[x] = vision::GrayInRange(
                Trunc(((1 - fy) * p00 + fy * p01) * (1 - fx) + ((1 - fy) * p10 + fy * p11) * fx + 0.5));
        }
    }
}

void ZoomBilinear(const uint8_t* src, int width, int height, uint8_t* dst, int factorX, int factorY) {
    if (!ZoomApplies(width, height, factorX, factorY)) return;
    const std::vector<double> gx = WeightTable(factorX), gy = WeightTable(factorY);
    const int64_t outWidth = int64_t(width) * factorX;
    const int64_t outHeight = int64_t(height) * factorY;
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, outWidth};
    for (int64_t oy = 0; oy < outHeight; ++oy) {
        const int64_t cy = std::min<int64_t>(oy / factorY, height - 2);
        const double wy = gy[size_t(oy - cy * factorY)];
        const uint8_t* top = source.Row(cy);
        const uint8_t* bottom = source.Row(cy + 1);
        uint8_t* out = target.Row(oy);
        for (int64_t ox = 0; ox < outWidth; ++ox) {
            const int64_t cx = std::min<int64_t>(ox / factorX, width - 2);
            out[ox] = Interpolate(gx[size_t(ox - cx * factorX)], wy, top[cx], top[cx + 1], bottom[cx], bottom[cx + 1]);
        }
    }
}

}  // namespace ranoke::filters

using namespace ranoke::filters;

void RNK_ZoomImageBilinear(unsigned char* src, int width, int height, unsigned char* dst, int factorX, int factorY) {
    ZoomBilinear(src, width, height, dst, factorX, factorY);
}

void RNK_ZoomOutImage(unsigned char* src, int width, int height, unsigned char* dst, int stepX, int stepY) {
    if (src == nullptr || dst == nullptr || stepX <= 0 || stepY <= 0) return;
    ZoomOut(src, width, height, dst, stepX, stepY);
}

void RNK_Rotate(unsigned char* src, unsigned char* dst, int width, int height, double degrees) {
    Rotate(src, dst, width, height, degrees);
}

int RNK_GetImageBlock(unsigned char* src, int width, int height, unsigned char* dst, int x, int y, int blockWidth,
                      int blockHeight) {
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0) return 0;
    if (int64_t(width) - x - blockWidth < 0 || int64_t(height) - y - blockHeight < 0) return 0;
    if (blockWidth == 0 || blockHeight == 0) return 1;
    CopyImageBlock(src, width, dst, x, y, blockWidth, blockHeight);
    return 1;
}
