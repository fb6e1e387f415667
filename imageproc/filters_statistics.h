/*
 * filters_statistics.h - the pixel-wise maximum behind Ranoke's image unions
 * in its fast and reference forms, for the tests that hold the two equal.
 */
#ifndef RANOKE_FILTERS_STATISTICS_H
#define RANOKE_FILTERS_STATISTICS_H

#include <cstddef>
#include <cstdint>

namespace ranoke {
namespace filters {

// out[k] := max(a[k], b[k]) for k < n; out may be a or b.
void Maximum(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n);
void MaximumReference(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n);

}  // namespace filters
}  // namespace ranoke

#endif  // RANOKE_FILTERS_STATISTICS_H
