/*
 * filters_statistics.h - the pixel-wise maximum behind Ranoke's image unions
 * in its fast and reference forms, for the tests that hold the two equal.
 */
#ifndef RANOKE_FILTERS_STATISTICS_H
#define RANOKE_FILTERS_STATISTICS_H

#include <cstddef>
#include <cstdint>

namespace ranoke::filters {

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
