/*
 * edges_kernels.h - the whole-image kernels of the edge images in two forms:
 * the reference form that reads like the operation's definition, and the
 * fast form the exports call (vectorized, identical results on every input).
 */
#ifndef RANOKE_EDGES_KERNELS_H
#define RANOKE_EDGES_KERNELS_H

#include <cstdint>

#include "vision_types.h"

namespace ranoke::edges {

// The fast forms run in AVX2 when the CPU-dispatch level (cpu_dispatch.h)
// allows it, else in SSE2 (every x86-64 processor); tests hold both equal to
// the reference forms by lowering the level.

// 255 where floor(max(|Gx|, |Gy|) / 4) > threshold, else 0, on rows
// top + 1 .. bottom - 2 and columns left + 1 .. right - 2.
void SobelImageReference(const uint8_t* src, uint8_t* dst, const tagRECT& rect, int32_t stride, int32_t threshold);
void SobelImageFast(const uint8_t* src, uint8_t* dst, const tagRECT& rect, int32_t stride, int32_t threshold);

// 255 where src >= threshold (mode != 0) or src <= threshold (mode 0), else
// 0, for width * height pixels; src may equal dst.
void BinarizeAllReference(const uint8_t* src, uint8_t* dst, int32_t width, int32_t height, int32_t mode,
                          int32_t threshold);
void BinarizeAllFast(const uint8_t* src, uint8_t* dst, int32_t width, int32_t height, int32_t mode, int32_t threshold);

}  // namespace ranoke::edges

#endif  // RANOKE_EDGES_KERNELS_H
