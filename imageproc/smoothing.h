/*
 * smoothing.h - the smoothing kernels of Ranoke, shared with the sharpening
 * operators and the tests that hold the fast forms equal to the reference
 * forms.
 */
#ifndef RANOKE_SMOOTHING_H
#define RANOKE_SMOOTHING_H

#include <cstdint>

namespace ranoke::filters {

// Box mean of radius r: writes rows and columns r .. size - 1 - r of dst with
// the rounded mean of the (2r + 1)^2 window; other dst pixels are left alone.
void BoxMean(const uint8_t* src, uint8_t* dst, int width, int height, int radius);
void BoxMeanReference(const uint8_t* src, uint8_t* dst, int width, int height, int radius);

// trunc(sum / count + 0.5) in double precision, as the box mean rounds, and
// the integer division that gives the same value for 0 <= sum <= 255 * count
// and an odd count.
uint8_t RoundedMeanReference(int64_t sum, int64_t count);
uint8_t RoundedMean(int64_t sum, int64_t count);
// The vectorized division of the box mean: out[i] := RoundedMean(sums[i], count)
// for 0 <= sums[i] <= 255 * count, count odd and at most 2^22.
void DivideRoundedMeansForTest(const int32_t* sums, uint8_t* out, int64_t n, int32_t count);

// 3 x 3 binomial mean of the interior (rows and columns 1 .. size - 2); other
// dst pixels are left alone.
void BinomialInterior(const uint8_t* src, uint8_t* dst, int width, int height);
void BinomialInteriorReference(const uint8_t* src, uint8_t* dst, int width, int height);

// 3 x 3 median of the interior (rows and columns 1 .. size - 2); other dst
// pixels are left alone.
void MedianInterior(const uint8_t* src, uint8_t* dst, int width, int height);
void MedianInteriorReference(const uint8_t* src, uint8_t* dst, int width, int height);

// The library's quicksort of values[first .. last], both inclusive.
void QuickSort(int* values, int first, int last, bool ascending);

}  // namespace ranoke::filters

#endif  // RANOKE_SMOOTHING_H
