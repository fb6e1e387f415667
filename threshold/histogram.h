/*
 * histogram.h - gray-level counting of a region, the pass that dominates the
 * automatic threshold selections.
 */
#ifndef LUMBRO_HISTOGRAM_H
#define LUMBRO_HISTOGRAM_H

#include <cstdint>

#include "thresh_engine.h"

namespace lumbro {

// counts[k] := the number of pixels of the region with gray value k.
// Reference form: CountHistogramReference.
void CountHistogram(const uint8_t* source, const PixelRegion& region, int64_t counts[256]);
void CountHistogramReference(const uint8_t* source, const PixelRegion& region, int64_t counts[256]);

}  // namespace lumbro

#endif  // LUMBRO_HISTOGRAM_H
