/*
 * dilate_erode.h - dilation and erosion: the reference kernels of the three
 * methods and the operation that picks one for the settings.
 *
 * Every kernel reads only `in` and writes only `out` (rows `stride` bytes
 * apart), touches only pixels of the clipped region `roi`, and visits each
 * anchor once.
 */
#ifndef DUVLIN_DILATE_ERODE_H
#define DUVLIN_DILATE_ERODE_H

#include <cstdint>

#include "dilate_erode_fast.h"
#include "morph_types.h"

namespace duvlin {

// Grayscale: the window with top-left corner (left + j, top + i), for
// 0 <= i < H - seHeight and 0 <= j < W - seWidth, writes its centre
// (left + j + seWidth / 2, top + i + seHeight / 2): the max of pixel + value
// from 0, clamped to 255 (dilation), or the min of pixel - value from 255,
// clamped to 0 (erosion). Sums are formed in 64 bits.
void GrayDilate(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se);
void GrayErode(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se);

// Binary, odd element centred on the anchor: anchors at least seWidth / 2 and
// seHeight / 2 inside the region. Dilation writes `foreground` at every member
// (value 1) around a foreground anchor; erosion writes `background` at a
// foreground anchor when a member position is not foreground.
void BinaryDilateCentred(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se,
                         int32_t foreground);
void BinaryErodeCentred(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se,
                        int32_t foreground, int32_t background);

// Binary, element hanging right and down from the anchor (its top-left
// corner): anchors 0 <= i < H - seHeight, 0 <= j < W - seWidth.
void BinaryDilateCorner(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se,
                        int32_t foreground);
void BinaryErodeCorner(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se,
                       int32_t foreground, int32_t background);

// One dilation or erosion of `in` into `out` (whole images): when copyInput is
// exactly 1 the input is first copied into the output; then the method of the
// settings runs (grayscale; binary odd element; binary even element).
// in and out may overlap: the input is then read from a private copy.
// 1 done, 0 no element. Dilate and Erode run the fast kernels of
// dilate_erode_fast.h; the Reference forms run the kernels above.
int Dilate(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput);
int Erode(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput);
// The fast forms by name (what Dilate and Erode run), in the vector build the
// CPU-dispatch level allows.
int DilateFast(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput);
int ErodeFast(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput);
int DilateReference(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput);
int ErodeReference(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput);

}  // namespace duvlin

#endif  // DUVLIN_DILATE_ERODE_H
