/*
 * compound.h - operations built from dilation and erosion: opening, closing,
 * the part of an image its opening removes, and the three gradients.
 */
#ifndef DUVLIN_COMPOUND_H
#define DUVLIN_COMPOUND_H

#include <cstdint>

#include "morph_types.h"

namespace duvlin {

// count erosions then count dilations (Open), or the reverse (Close), of in
// into out (both non-null). Each step starts from a copy of the previous
// result (the steps run without copying their input). A count <= 0 copies
// the input. 1 done, -2 no work image, else the result of the failing step
// (0 no element); after a failed step out holds a copy of the input.
int Open(const MorphSettings& s, const uint8_t* in, uint8_t* out, int count);
int Close(const MorphSettings& s, const uint8_t* in, uint8_t* out, int count);

// out = in without out (out holds the opening of in) inside the region.
// 1 done, -1 no work image.
int SubtractOpened(const MorphSettings& s, const uint8_t* in, uint8_t* out);

// Gradient `type` (0 outer: dilated without input, 1 inner: input without
// eroded, 2 full: dilated without eroded) of in into out, the dilations and
// erosions running with copy switch `copyInput`. in must not overlap out.
// 1 done, 0 unknown type or no element, -1 no work image.
int Gradient(const MorphSettings& s, int type, const uint8_t* in, uint8_t* out, int32_t copyInput);

}  // namespace duvlin

#endif  // DUVLIN_COMPOUND_H
