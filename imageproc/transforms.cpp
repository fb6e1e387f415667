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
 * the source bilinearly at the inversely rotated position, O(1) a pixel. Its
 * fast form takes the products (x - cx) cos, (x - cx) sin from per-column
 * tables and (y - cy) sin, (y - cy) cos once per row, so a pixel costs two
 * additions per coordinate before the bilinear weights, with the same double
 * operations in the same order as the reference form. Each row sets the
 * columns whose samples fall outside the image (a prefix and a suffix of the
 * row, found by binary search) to 0 and runs the rest in three passes:
 * positions and weights in double vector lanes, a scalar gather of the four
 * neighbours (two 16-bit loads a pixel), and the interpolation in double
 * vector lanes: about ten vector operations and six scalar ones a pixel,
 * independent of the angle.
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

// Rotation, fast form ---------------------------------------------------------
//
// Each run of inside columns goes through three passes over scratch rows:
// the sample positions, their integer parts and weights (double lanes,
// vectorized); the four neighbours, gathered into one word a pixel (scalar);
// and the bilinear value (double lanes, vectorized). The pair at column ix is
// read from ix <= width - 2: at sx = width - 1 exactly the reference reads
// column width - 1 with weight 1 - fx = 1 and nothing to its right; here it is
// the right member of the pair with weight fx = 1 and the left one has weight
// 0, which gives the same double (0 + A = A + 0 = A). Likewise the row below
// the last one is read as the last row, with weight fy = 0.

namespace {

struct RotationRow {
    std::vector<int32_t> top, bottom;  // byte offsets of the pairs in rows iy and iy + 1
    std::vector<double> fx, fy;
    std::vector<uint32_t> quads;  // the four neighbours of each pixel
    explicit RotationRow(size_t n) : top(n), bottom(n), fx(n), fy(n), quads(n) {}
};

// Positions of a run of columns whose samples all lie inside the image (a
// loop the compiler vectorizes), with the same double operations as the
// reference. The clamps of the integer parts change nothing for such samples;
// they only keep every address inside the image.
VISION_KERNEL_BODY void RotationPositionsBody(const double* __restrict colCos, const double* __restrict colSin,
                                              double rowSin, double rowCos, double cx, double cy, int32_t n,
                                              int32_t width, int32_t height, int32_t* __restrict top,
                                              int32_t* __restrict bottom, double* __restrict fxs,
                                              double* __restrict fys) {
    const int32_t lastPair = width - 2, lastY = height - 1;
    for (int32_t x = 0; x < n; ++x) {
        const double px = colCos[x] - rowSin + cx;
        const double py = colSin[x] + rowCos + cy;
        int32_t ix = vision::TruncInRange(px), iy = vision::TruncInRange(py);
        ix = ix < 0 ? 0 : ix;
        ix = ix > lastPair ? lastPair : ix;
        iy = iy < 0 ? 0 : iy;
        iy = iy > lastY ? lastY : iy;
        const int32_t iy1 = iy < lastY ? iy + 1 : lastY;
        fxs[x] = px - ix;
        fys[x] = py - iy;
        top[x] = iy * width + ix;
        bottom[x] = iy1 * width + ix;
    }
}
VISION_AVX2_OR_PORTABLE(void, RotationPositions,
                        (const double* __restrict colCos, const double* __restrict colSin, double rowSin, double rowCos,
                         double cx, double cy, int32_t n, int32_t width, int32_t height, int32_t* __restrict top,
                         int32_t* __restrict bottom, double* __restrict fxs, double* __restrict fys),
                        (colCos, colSin, rowSin, rowCos, cx, cy, n, width, height, top, bottom, fxs, fys))

// quads[x]: the four neighbours of pixel x as one word, top-left in the low
// byte, then top-right, bottom-left, bottom-right.
void GatherQuads(const uint8_t* src, const int32_t* __restrict top, const int32_t* __restrict bottom,
                 uint32_t* __restrict quads, int32_t n) {
    for (int32_t x = 0; x < n; ++x) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        uint16_t t, b;  // a pair read as one little-endian word: left pixel in the low byte
        std::memcpy(&t, src + top[x], 2);
        std::memcpy(&b, src + bottom[x], 2);
        const uint32_t q = uint32_t(t) | uint32_t(b) << 16;
#else
        const uint8_t* t = src + top[x];
        const uint8_t* b = src + bottom[x];
        const uint32_t q = uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(b[0]) << 16 | uint32_t(b[1]) << 24;
#endif
        quads[x] = q;
    }
}

// The interpolation of a run (a loop the compiler vectorizes: eight pixels a
// step in double lanes).
VISION_KERNEL_BODY void RotationValuesBody(const uint32_t* __restrict quads, const double* __restrict fxs,
                                           const double* __restrict fys, uint8_t* __restrict out, int32_t n) {
    for (int32_t x = 0; x < n; ++x) {
        const uint32_t q = quads[x];
        const int p00 = int(q & 0xFF), p10 = int((q >> 8) & 0xFF), p01 = int((q >> 16) & 0xFF), p11 = int(q >> 24);
        const double fx = fxs[x], fy = fys[x];
        const double v = ((1 - fy) * p00 + fy * p01) * (1 - fx) + ((1 - fy) * p10 + fy * p11) * fx + 0.5;
        out[x] = vision::GrayInRange(vision::TruncInRange(v));
    }
}
VISION_AVX2_OR_PORTABLE(void, RotationValues,
                        (const uint32_t* __restrict quads, const double* __restrict fxs, const double* __restrict fys,
                         uint8_t* __restrict out, int32_t n),
                        (quads, fxs, fys, out, n))

// Width 1 or images beyond 32-bit offsets: one pixel at a time, with the
// neighbours beyond the last column or row read at the last one.
void RotateRowScalar(const uint8_t* src, int width, int height, const double* colCos, const double* colSin,
                     double rowSin, double rowCos, double cx, double cy, uint8_t* out) {
    const double maxX = width - 1, maxY = height - 1;
    const int64_t lastX = width - 1, lastY = height - 1;
    for (int64_t x = 0; x < width; ++x) {
        const double sx = colCos[x] - rowSin + cx;
        const double sy = colSin[x] + rowCos + cy;
        const bool inside = sx >= 0 && sx <= maxX && sy >= 0 && sy <= maxY;
        const double px = inside ? sx : 0.0, py = inside ? sy : 0.0;
        const int64_t ix = vision::TruncInRange(px), iy = vision::TruncInRange(py);
        const double fx = px - double(ix), fy = py - double(iy);
        const int64_t ix1 = ix < lastX ? ix + 1 : lastX, iy1 = iy < lastY ? iy + 1 : lastY;
        const uint8_t* r0 = src + iy * width;
        const uint8_t* r1 = src + iy1 * width;
        const int p00 = r0[ix], p01 = r1[ix], p10 = r0[ix1], p11 = r1[ix1];
        const double v = ((1 - fy) * p00 + fy * p01) * (1 - fx) + ((1 - fy) * p10 + fy * p11) * fx + 0.5;
        out[x] = inside ? vision::GrayInRange(vision::TruncInRange(v)) : uint8_t(0);
    }
}

}  // namespace

void Rotate(const uint8_t* src, uint8_t* dst, int width, int height, double degrees) {
    if (width <= 0 || height <= 0) return;
    const double theta = degrees * 0.017453292519943295;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double cx = (width + 1) * 0.5, cy = (height + 1) * 0.5;
    // (x - cx) cos and (x - cx) sin, the same products the reference forms per pixel.
    std::vector<double> colCos(static_cast<size_t>(width)), colSin(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        colCos[size_t(x)] = (x - cx) * cosT;
        colSin[size_t(x)] = (x - cx) * sinT;
    }
    const GrayImage target{dst, width, width, height};
    if (width < 2 || int64_t(width) * height > INT32_MAX) {
        for (int y = 0; y < height; ++y)
            RotateRowScalar(src, width, height, colCos.data(), colSin.data(), (y - cy) * sinT, (y - cy) * cosT, cx, cy,
                            target.Row(y));
        return;
    }
    // Along a row both sample coordinates are monotonic in x: each is the
    // rounded product of x - cx (exact) and a constant, then rounded sums with
    // constants, and rounding keeps order. Each of the four bounds of the
    // inside test therefore holds on an interval of columns, and so does the
    // test: the samples inside the image form one run of columns (none when a
    // coordinate is NaN), found by four binary searches. The columns before
    // and after it are 0.
    const double maxX = width - 1, maxY = height - 1;
    RotationRow row(static_cast<size_t>(width));
    for (int y = 0; y < height; ++y) {
        const double rowSin = (y - cy) * sinT, rowCos = (y - cy) * cosT;
        auto sx = [&](int x) { return colCos[size_t(x)] - rowSin + cx; };
        auto sy = [&](int x) { return colSin[size_t(x)] + rowCos + cy; };
        int first = 0, last = width - 1;
        // Narrows [first, last] to the columns where a bound holds; the bound
        // holds on a prefix or a suffix of the row (or on all or none of it),
        // so a binary search finds where it changes.
        auto narrow = [&](auto holds) {
            const bool atStart = holds(0), atEnd = holds(width - 1);
            if (atStart && atEnd) return;
            if (!atStart && !atEnd) {
                first = width;
                return;
            }
            int in = atStart ? 0 : width - 1, out = atStart ? width - 1 : 0;
            while (std::abs(in - out) > 1) {
                const int mid = in + (out - in) / 2;
                (holds(mid) ? in : out) = mid;
            }
            if (atStart)
                last = std::min(last, in);
            else
                first = std::max(first, in);
        };
        narrow([&](int x) { return sx(x) >= 0; });
        narrow([&](int x) { return sx(x) <= maxX; });
        narrow([&](int x) { return sy(x) >= 0; });
        narrow([&](int x) { return sy(x) <= maxY; });
        uint8_t* out = target.Row(y);
        if (first > last) {
            std::memset(out, 0, size_t(width));
            continue;
        }
        std::memset(out, 0, size_t(first));
        std::memset(out + last + 1, 0, size_t(width - 1 - last));
        const int n = last - first + 1;
        RotationPositions(colCos.data() + first, colSin.data() + first, rowSin, rowCos, cx, cy, n, width, height,
                          row.top.data(), row.bottom.data(), row.fx.data(), row.fy.data());
        GatherQuads(src, row.top.data(), row.bottom.data(), row.quads.data(), n);
        RotationValues(row.quads.data(), row.fx.data(), row.fy.data(), out + first, n);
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
