/*
 * transforms.h - the bilinear zoom and the rotation of Ranoke in their fast and
 * reference forms, for the tests that hold the two equal.
 */
#ifndef RANOKE_TRANSFORMS_H
#define RANOKE_TRANSFORMS_H

#include <cstdint>

namespace ranoke::filters {

// Enlarges by integer factors; nothing is written for a size below 2 or a
// factor below 1.
void ZoomBilinear(const uint8_t* src, int width, int height, uint8_t* dst, int factorX, int factorY);
void ZoomBilinearReference(const uint8_t* src, int width, int height, uint8_t* dst, int factorX, int factorY);

// Rotation about ((width + 1) / 2, (height + 1) / 2) by degrees, bilinear;
// positions outside the image give 0.
void Rotate(const uint8_t* src, uint8_t* dst, int width, int height, double degrees);
void RotateReference(const uint8_t* src, uint8_t* dst, int width, int height, double degrees);

}  // namespace ranoke::filters

#endif  // RANOKE_TRANSFORMS_H
