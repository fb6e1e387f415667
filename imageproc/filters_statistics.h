/*
 * filters_statistics.h - the projections and the pixel-wise maximum behind
 * Ranoke's image unions in their fast and reference forms, for the tests that
 * hold the two equal.
 */
#ifndef RANOKE_FILTERS_STATISTICS_H
#define RANOKE_FILTERS_STATISTICS_H

#include <cstddef>
#include <cstdint>

#include "image_view.h"

namespace ranoke::filters {

// counts[x - left] (Vert) or counts[y - top] (Horiz) += the number of 255
// pixels of that column or row of the inclusive rect; rows are stride bytes
// apart and rect lies inside the image. Nothing is touched for an empty rect.
void VertProjection(const uint8_t* image, int* counts, const vision::PixelRect& rect, int64_t stride);
void VertProjectionReference(const uint8_t* image, int* counts, const vision::PixelRect& rect, int64_t stride);
void HorizProjection(const uint8_t* image, int* counts, const vision::PixelRect& rect, int64_t stride);
void HorizProjectionReference(const uint8_t* image, int* counts, const vision::PixelRect& rect, int64_t stride);

// From this many pixels on, results are stored past the cache.
constexpr size_t kStreamingMinimum = size_t(1) << 20;

// out[k] := max(a[k], b[k]) for k < n; out may be a or b. Maximum picks
// one of the two stored forms by n; both are public for the tests.
void Maximum(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n);
void MaximumCached(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n);
void MaximumStreaming(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n);
void MaximumReference(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n);

}  // namespace ranoke::filters

#endif  // RANOKE_FILTERS_STATISTICS_H
