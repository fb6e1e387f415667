/*
 * transforms.h - the bilinear zoom of Ranoke in its fast and reference forms,
 * for the tests that hold the two equal.
 */
#ifndef RANOKE_TRANSFORMS_H
#define RANOKE_TRANSFORMS_H

#include <cstdint>

namespace ranoke {
namespace filters {

// Enlarges by integer factors; nothing is written for a size below 2 or a
// factor below 1.
void ZoomBilinear(const uint8_t* src, int width, int height, uint8_t* dst, int factorX, int factorY);
void ZoomBilinearReference(const uint8_t* src, int width, int height, uint8_t* dst, int factorX, int factorY);

}  // namespace filters
}  // namespace ranoke

#endif  // RANOKE_TRANSFORMS_H
