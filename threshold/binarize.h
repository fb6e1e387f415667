/*
 * binarize.h - the binarization rule, its quantized form and the factor rule.
 */
#ifndef LUMBRO_BINARIZE_H
#define LUMBRO_BINARIZE_H

#include <cstdint>

#include "real_to_int.h"
#include "thresh_engine.h"

namespace lumbro {

// The rule for one pixel: 255 when (invert == 0 and g >= threshold) or
// (invert != 0 and g <= threshold), else 0; compared as signed integers.
inline uint8_t BinarizePixel(int32_t g, int32_t threshold, int32_t invert) {
    const bool on = invert == 0 ? g >= threshold : g <= threshold;
    return on ? 255 : 0;
}

// Method 3's coarsening: the low (shift mod 32) bits of g cleared, kept to 8 bits.
inline uint8_t QuantizePixel(uint8_t g, int32_t shift) {
    const uint32_t s = uint32_t(shift) & 31u;
    return vision::LowByte((uint32_t(g) >> s) << s);
}

// Binarizes the region of source into the same region of target (they may be
// the same buffer), in AVX2 when the CPU-dispatch level allows it, else in
// SSE2. Reference form: BinarizeRegionReference.
void BinarizeRegion(const uint8_t* source, uint8_t* target, const PixelRegion& region, int32_t threshold,
                    int32_t invert);
void BinarizeRegionReference(const uint8_t* source, uint8_t* target, const PixelRegion& region, int32_t threshold,
                             int32_t invert);

// Method 3 over the region: each pixel is coarsened, then binarized.
// Reference form: QuantizeBinarizeRegionReference.
void QuantizeBinarizeRegion(const uint8_t* source, uint8_t* target, const PixelRegion& region, int32_t threshold,
                            int32_t invert, int32_t shift);
void QuantizeBinarizeRegionReference(const uint8_t* source, uint8_t* target, const PixelRegion& region,
                                     int32_t threshold, int32_t invert, int32_t shift);

// The factor rule of methods 1 and 4: d = trunc(T * factor + 0.5), saturated
// (0 for a NaN factor); T + d (invert 0) or T - d, saturated to 32 bits.
int32_t ApplyFactor(int32_t selected, double factor, int32_t invert);

}  // namespace lumbro

#endif  // LUMBRO_BINARIZE_H
