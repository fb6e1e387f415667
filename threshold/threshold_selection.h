/*
 * threshold_selection.h - automatic threshold selection from the gray-level
 * histogram of a region: log-variance criterion, Otsu, iterative intermeans.
 */
#ifndef LUMBRO_THRESHOLD_SELECTION_H
#define LUMBRO_THRESHOLD_SELECTION_H

#include <cstdint>

#include "thresh_engine.h"

namespace lumbro {

// Method 0. Fills histogram and probability (NaN throughout for an empty
// region) and returns the split of smallest positive criterion, 0 if none.
int32_t SelectLogVariance(const uint8_t* source, const PixelRegion& region, int32_t histogram[256],
                          double probability[256]);

// Method 1. Returns false (nothing selected) for an empty region; -2 for a
// single occupied gray value.
bool SelectOtsu(const uint8_t* source, const PixelRegion& region, int32_t* threshold);

// Method 4. Returns false (nothing selected) for an empty region.
// Reference form (counting 1.0f a pixel): SelectIntermeansReference.
bool SelectIntermeans(const uint8_t* source, const PixelRegion& region, int32_t* threshold);
bool SelectIntermeansReference(const uint8_t* source, const PixelRegion& region, int32_t* threshold);

// The float that `count` additions of 1.0f to 0.0f reach (exact up to 2^24,
// which it stays at).
float IntermeansCount(int64_t count);

// The three selections on a histogram, for the parts that do not depend on
// how the pixels were counted.
int32_t LogVarianceFromProbability(const double probability[256]);
int32_t OtsuFromHistogram(const int64_t histogram[256]);
int32_t IntermeansFromHistogram(const float histogram[256], int64_t graySum, int64_t count);

}  // namespace lumbro

#endif  // LUMBRO_THRESHOLD_SELECTION_H
