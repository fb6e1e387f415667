/*
 * neighbourhood3_fast.h - the vector forms of Ranoke's 3 x 3 byte filters
 * (binomial mean, median, the 9 C - 8 neighbours sharpening kernel), and the
 * frame copy of the filters that keep the source's border.
 */
#ifndef RANOKE_NEIGHBOURHOOD3_FAST_H
#define RANOKE_NEIGHBOURHOOD3_FAST_H

#include <cstdint>

namespace ranoke::filters {

// Each writes the interior (rows and columns 1 .. size - 2) of dst as the
// kernel's reference form does and returns true, or writes nothing and
// returns false when the processor (or the vector level in force) has no
// vector form for it or the image is too narrow for one; other dst pixels
// are left alone. src and dst do not overlap.
bool BinomialInteriorVector(const uint8_t* src, uint8_t* dst, int width, int height);
bool MedianInteriorVector(const uint8_t* src, uint8_t* dst, int width, int height);
bool Sharpen1InteriorVector(const uint8_t* src, uint8_t* dst, int width, int height);

// Copies the one-pixel frame of src to dst (the first and last rows and
// columns), the whole image when no pixel lies inside it.
void CopyBorder1(const uint8_t* src, uint8_t* dst, int width, int height);

}  // namespace ranoke::filters

#endif  // RANOKE_NEIGHBOURHOOD3_FAST_H
