/*
 * filters_sharpening.h - the sharpening and equalisation kernels of Ranoke in
 * their fast and reference forms, for the tests that hold the two equal.
 */
#ifndef RANOKE_FILTERS_SHARPENING_H
#define RANOKE_FILTERS_SHARPENING_H

#include <cstddef>
#include <cstdint>

namespace ranoke::filters {

// clamp(9 C - (sum of the eight neighbours)) on the interior (rows and
// columns 1 .. size - 2); other dst pixels are left alone.
void Sharpen1Interior(const uint8_t* src, uint8_t* dst, int width, int height);
void Sharpen1InteriorReference(const uint8_t* src, uint8_t* dst, int width, int height);

// Histogram equalisation of all width x height pixels; nothing is written
// for an empty image.
void HistogramEqualize(const uint8_t* src, uint8_t* dst, int width, int height);
void HistogramEqualizeReference(const uint8_t* src, uint8_t* dst, int width, int height);

// dst[k] := map[src[k]] for k < n: the vector form where the processor has
// AVX2, and the portable form.
void ApplyGrayTable(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t map[256]);
void ApplyGrayTablePortable(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t map[256]);

}  // namespace ranoke::filters

#endif  // RANOKE_FILTERS_SHARPENING_H
