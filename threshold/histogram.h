/*
 * histogram.h - gray-level counting of a region, the pass that dominates the
 * automatic threshold selections.
 */
#ifndef LUMBRO_HISTOGRAM_H
#define LUMBRO_HISTOGRAM_H

#include <cstdint>

#include "thresh_engine.h"

namespace lumbro {

// How CountHistogram counts: by region size and vector level (kAuto), or
// forced to the interleaved tables, the pair table or the windows (the
// columns of whole strips in windows of 16 gray values, histogram_windows.h,
// the rest as kAuto would), so that tests cover each on any region. The pair
// table is summed with AVX2 when the CPU-dispatch level allows it, else with
// SSE2; the windows count by default with AVX2 and, forced, with SSE4.1 too
// (below it kWindows counts as kAuto).
enum class CountingPath { kAuto, kTables, kPairs, kWindows };

// Counters are summed into the 64-bit counts at least every this many pixels
// (tests pass a small interval to exercise the intermediate sums).
constexpr uint64_t kCountFlushInterval = uint64_t(1) << 31;

// counts[k] := the number of pixels of the region with gray value k.
// Reference form: CountHistogramReference.
void CountHistogram(const uint8_t* source, const PixelRegion& region, int64_t counts[256],
                    CountingPath path = CountingPath::kAuto, uint64_t flushEvery = kCountFlushInterval);
void CountHistogramReference(const uint8_t* source, const PixelRegion& region, int64_t counts[256]);

}  // namespace lumbro

#endif  // LUMBRO_HISTOGRAM_H
