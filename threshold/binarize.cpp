/*
 * binarize.cpp - binarization of a region with a fixed threshold.
 *
 * The fast form builds the 256-entry table of the rule once and maps every
 * pixel through it (one load and one store a pixel, O(pixels + 256)); the
 * reference form applies the rule pixel by pixel. Both give the same bytes.
 */
#include "binarize.h"

#include "real_to_int.h"

namespace lumbro {

void BinarizeRegionReference(const uint8_t* source, uint8_t* target, const PixelRegion& region,
                             int32_t threshold, int32_t invert) {
    for (int32_t y = region.y0; y < region.y1; ++y) {
        const int64_t row = int64_t(y) * region.stride;
        for (int32_t x = region.x0; x < region.x1; ++x)
            target[row + x] = BinarizePixel(source[row + x], threshold, invert);
    }
}

void BinarizeRegion(const uint8_t* source, uint8_t* target, const PixelRegion& region,
                    int32_t threshold, int32_t invert) {
    if (region.Empty()) return;
    uint8_t table[256];
    for (int g = 0; g < 256; ++g) table[g] = BinarizePixel(g, threshold, invert);
    const int32_t n = region.x1 - region.x0;
    for (int32_t y = region.y0; y < region.y1; ++y) {
        const int64_t row = int64_t(y) * region.stride + region.x0;
        const uint8_t* s = source + row;
        uint8_t* d = target + row;
        for (int32_t x = 0; x < n; ++x) d[x] = table[s[x]];
    }
}

void QuantizeBinarizeRegion(const uint8_t* source, uint8_t* target, const PixelRegion& region,
                            int32_t threshold, int32_t invert, int32_t shift) {
    for (int32_t y = region.y0; y < region.y1; ++y) {
        const int64_t row = int64_t(y) * region.stride;
        for (int32_t x = region.x0; x < region.x1; ++x) {
            const uint8_t q = QuantizePixel(source[row + x], shift);
            target[row + x] = q;  // the coarsened value is written first ...
            target[row + x] = BinarizePixel(q, threshold, invert);  // ... then binarized
        }
    }
}

int32_t ApplyFactor(int32_t selected, double factor, int32_t invert) {
    const int64_t d = vision::RoundHalfUpToInt(double(selected) * factor);
    return vision::SaturateToInt(invert == 0 ? int64_t(selected) + d : int64_t(selected) - d);
}

}  // namespace lumbro
