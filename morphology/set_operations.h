/*
 * set_operations.h - pixel-wise set operations on whole images, applied
 * inside a clipped region only, row by row; pixels outside keep their values.
 * Each output pixel depends only on the input pixels at the same position,
 * so any of the buffers may be the same.
 */
#ifndef DUVLIN_SET_OPERATIONS_H
#define DUVLIN_SET_OPERATIONS_H

#include <cstdint>

#include "morph_types.h"

namespace duvlin {

// out = max(a, b): union.
void Union(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t stride, const Region& roi);
// out = min(a, b): intersection.
void Intersection(const uint8_t* a, const uint8_t* b, uint8_t* out, int32_t stride, const Region& roi);
// out = 255 - a: complement.
void Complement(const uint8_t* a, uint8_t* out, int32_t stride, const Region& roi);
// out = min(x, 255 - y): x without y.
void Difference(const uint8_t* x, const uint8_t* y, uint8_t* out, int32_t stride, const Region& roi);

}  // namespace duvlin

#endif  // DUVLIN_SET_OPERATIONS_H
