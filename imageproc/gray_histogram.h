/*
 * gray_histogram.h - the gray-level histogram of a run of bytes behind
 * Ranoke's histogram equalisation, in each of its forms, for the tests that
 * hold them equal.
 */
#ifndef RANOKE_GRAY_HISTOGRAM_H
#define RANOKE_GRAY_HISTOGRAM_H

#include <cstddef>
#include <cstdint>

namespace ranoke::filters {

// From this many pixels on, CountGrayHistogram counts pairs of neighbours.
constexpr size_t kPairHistogramMinimum = size_t(1) << 17;

// h[g] += the number of the n bytes at src equal to g. CountGrayHistogram
// picks a form by n; the pair form counts with the tables where its table
// cannot be allocated.
void CountGrayHistogram(const uint8_t* src, size_t n, int64_t h[256]);
void CountGrayHistogramTables(const uint8_t* src, size_t n, int64_t h[256]);
void CountGrayHistogramPairs(const uint8_t* src, size_t n, int64_t h[256]);
void CountGrayHistogramReference(const uint8_t* src, size_t n, int64_t h[256]);

}  // namespace ranoke::filters

#endif  // RANOKE_GRAY_HISTOGRAM_H
