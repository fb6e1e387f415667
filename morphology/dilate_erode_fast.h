/*
 * dilate_erode_fast.h - row-wise forms of the dilation and erosion kernels,
 * equal pixel for pixel to the reference kernels of dilate_erode.h.
 *
 * Each kernel writes every pixel of the clipped region `roi`: the pixels the
 * reference kernel would write get its value, every other one gets base[i]
 * (the input when the operation copies it, else the output's own value).
 * Pixels outside the region are not touched. in must not overlap out; base is
 * either in or out. Each runs its AVX2 build when the library's CPU-dispatch
 * level (cpu_dispatch.h) allows AVX2, else its baseline x86-64 build.
 */
#ifndef DUVLIN_DILATE_ERODE_FAST_H
#define DUVLIN_DILATE_ERODE_FAST_H

#include <cstdint>

#include "morph_types.h"

namespace duvlin {

// Binary mode: an odd element centred on its anchor, an even one hanging from
// its top-left corner, with the anchor areas of the reference kernels.
void FastBinaryDilate(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                      const ElementView& se, int32_t foreground);
void FastBinaryErode(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                     const ElementView& se, int32_t foreground, int32_t background);

// Grayscale max-plus / min-minus over the evaluated windows.
void FastGrayDilate(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                    const ElementView& se);
void FastGrayErode(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                   const ElementView& se);

// The 3 x 3 square and the 5 x 5 disc (binary), and the 3 x 3 square of one
// value (grayscale), in regions at least 68 columns wide: the same pixels as
// the kernels above, from one pass of separable extremes. False, with
// nothing written, for any other element, foreground or region.
bool FastSmallElement(bool dilate, const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride,
                      const Region& roi, const ElementView& se, bool gray, int32_t foreground, int32_t background);

}  // namespace duvlin

#endif  // DUVLIN_DILATE_ERODE_FAST_H
