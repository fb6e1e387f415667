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

// From this many pixels on, CountGrayHistogram counts pairs of neighbours
// (what the windows leave, or all pixels without AVX2).
constexpr size_t kPairHistogramMinimum = size_t(1) << 17;
// From this many pixels on, with AVX2, CountGrayHistogram counts in windows.
constexpr size_t kWindowHistogramMinimum = size_t(1) << 12;

// h[g] += the number of pixels equal to g of the image of height rows of
// width pixels at src (no gaps between rows). CountGrayHistogram picks a form
// by size and vector level; the window form counts with AVX2, else SSE4.1
// (below it, as CountGrayHistogram would), what it leaves by the forms below.
void CountGrayHistogram(const uint8_t* src, int width, int height, int64_t h[256]);
void CountGrayHistogramWindows(const uint8_t* src, int width, int height, int64_t h[256]);
// h[g] += the number of the n bytes at src equal to g. The pair form counts
// with the tables where its table cannot be allocated.
void CountGrayHistogramTables(const uint8_t* src, size_t n, int64_t h[256]);
void CountGrayHistogramPairs(const uint8_t* src, size_t n, int64_t h[256]);
void CountGrayHistogramReference(const uint8_t* src, size_t n, int64_t h[256]);

}  // namespace ranoke::filters

#endif  // RANOKE_GRAY_HISTOGRAM_H
