/*
 * smoothing_weighted_fast.cpp - the 5 x 5 weighted mean in separable 16-bit
 * passes.
 *
 * The weights are the columns (1 4 6 4 1), (4 6 24 6 4), (6 24 36 24 6) =
 * 6 (1 4 6 4 1), (4 6 24 6 4), (1 4 6 4 1) from left to right, so with the
 * vertical sums a = 1 4 6 4 1 (at most 16 * 255) and b = 4 6 24 6 4 (at most
 * 44 * 255) of each column the window's weighted sum is
 * v = a[x - 2] + b[x - 1] + 6 a[x] + b[x + 1] + a[x + 2], at most 216 * 255,
 * exact in 16 bits. The stored value trunc(v * 0.00392156862745098 + 0.5)
 * equals the integer quotient (v + 127) / 255 for every such v (the factor is
 * the double nearest 1/255 and v / 255 + 0.5 never lies within 2^-30 of a
 * whole number), and that quotient is (x * 32897) >> 23 for x = v + 127 below
 * 2^16. About 20 vector operations for 16 pixels; the reference form sums
 * the 25 products of each pixel.
 */
#include <vector>

#include "filters_common.h"
#include "smoothing.h"

namespace ranoke::filters {

namespace {

// (v + 127) / 255 for 0 <= v <= 216 * 255.
VISION_KERNEL_BODY uint8_t QuotientOf255(uint16_t v) {
    return vision::GrayInRange(int32_t((uint32_t(v + 127) * 32897u) >> 23));
}

// a[x] := r0 + 4 r1 + 6 r2 + 4 r3 + r4, b[x] := 4 r0 + 6 r1 + 24 r2 + 6 r3 + 4 r4.
VISION_KERNEL_BODY void WeightedColumnsBody(const uint8_t* __restrict r0, const uint8_t* __restrict r1,
                                            const uint8_t* __restrict r2, const uint8_t* __restrict r3,
                                            const uint8_t* __restrict r4, uint16_t* __restrict a,
                                            uint16_t* __restrict b, int64_t width) {
    for (int64_t x = 0; x < width; ++x) {
        const uint16_t outer = vision::Uint16InRange(r0[x] + r4[x]);
        const uint16_t inner = vision::Uint16InRange(r1[x] + r3[x]);
        const uint16_t centre = r2[x];
        a[x] = vision::Uint16InRange(outer + 4 * inner + 6 * centre);
        b[x] = vision::Uint16InRange(4 * outer + 6 * inner + 24 * centre);
    }
}
VISION_AVX2_OR_PORTABLE(void, WeightedColumns,
                        (const uint8_t* __restrict r0, const uint8_t* __restrict r1, const uint8_t* __restrict r2,
                         const uint8_t* __restrict r3, const uint8_t* __restrict r4, uint16_t* __restrict a,
                         uint16_t* __restrict b, int64_t width),
                        (r0, r1, r2, r3, r4, a, b, width))

// out[x] for x = 2 .. width - 3.
VISION_KERNEL_BODY void WeightedRowBody(const uint16_t* __restrict a, const uint16_t* __restrict b,
                                        uint8_t* __restrict out, int64_t width) {
    for (int64_t x = 2; x < width - 2; ++x) {
        out[x] = QuotientOf255(vision::Uint16InRange(a[x - 2] + b[x - 1] + 6 * a[x] + b[x + 1] + a[x + 2]));
    }
}
VISION_AVX2_OR_PORTABLE(void, WeightedRow,
                        (const uint16_t* __restrict a, const uint16_t* __restrict b, uint8_t* __restrict out,
                         int64_t width),
                        (a, b, out, width))

}  // namespace

uint8_t Weighted5x5Mean(int32_t v) { return QuotientOf255(vision::Uint16InRange(v)); }

void Weighted5x5Interior(const uint8_t* src, uint8_t* dst, int width, int height) {
    const GrayView source{src, width, width, height};
    const GrayImage target{dst, width, width, height};
    if (width <= 4 || height <= 4) return;
    std::vector<uint16_t> a(static_cast<size_t>(width)), b(static_cast<size_t>(width));
    for (int y = 2; y < height - 2; ++y) {
        WeightedColumns(source.Row(y - 2), source.Row(y - 1), source.Row(y), source.Row(y + 1), source.Row(y + 2),
                        a.data(), b.data(), width);
        WeightedRow(a.data(), b.data(), target.Row(y), width);
    }
}

}  // namespace ranoke::filters
