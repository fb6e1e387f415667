/*
 * smoothing.h - the smoothing kernels of Ranoke, shared with the sharpening
 * operators and the tests that hold the fast forms equal to the reference
 * forms.
 */
#ifndef RANOKE_SMOOTHING_H
#define RANOKE_SMOOTHING_H

#include <cstdint>

#include "image_view.h"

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

// The box mean's row kernels for windows up to 127 x 127 (16-bit column
// sums). A 16-bit division by an odd window count: the rounded mean of sum
// is ((sum + half) * multiplier) >> (16 + shift), exact for every window sum
// 0 .. 255 * count. FindMeanDivisor16 finds it when 255 * count + half fits
// 16 bits (windows up to 15 x 15) and returns false otherwise.
struct MeanDivisor16 {
    uint16_t multiplier;
    int shift;
    uint16_t half;
};
bool FindMeanDivisor16(int32_t count, MeanDivisor16* divisor);
uint8_t DivideMean16(uint32_t sum, const MeanDivisor16& d);
// The whole box mean of radius 1 .. 7 (d its divisor) in the widest vector
// form the processor has; false, with nothing written, where there is none.
bool BoxMeanByParity(const vision::GrayView& source, const vision::GrayImage& target, int radius,
                     const MeanDivisor16& d);
// columns[x] += entering[x] - leaving[x], x < n (column sums below 2^16).
void UpdateColumnSums16(uint16_t* columns, const uint8_t* entering, const uint8_t* leaving, int64_t n);
// out[x] := rounded mean of columns[x .. x + side - 1], x < n, through d.
void WindowMeansRow16(const uint16_t* columns, uint8_t* out, int64_t n, int side, const MeanDivisor16& d);
// out[x] := rounded mean of prefix[x + side] - prefix[x] (differences taken
// modulo 2^32, each 0 .. 255 * count), x < n; count odd, at most 127^2.
void DividePrefixDifferences(const uint32_t* prefix, uint8_t* out, int64_t n, int side, int32_t count);
// The same for any side up to 127, after adding entering and subtracting
// leaving (a row each, or both null) to the column sums: prefix holds
// width + 1 values, fours width values (scratch); writes out[0 .. width - side].
void PrefixMeansRow(uint16_t* columns, const uint8_t* entering, const uint8_t* leaving, uint32_t* prefix,
                    uint16_t* fours, uint8_t* out, int64_t width, int side, int32_t count);

// 3 x 3 binomial mean of the interior (rows and columns 1 .. size - 2); other
// dst pixels are left alone.
void BinomialInterior(const uint8_t* src, uint8_t* dst, int width, int height);
void BinomialInteriorReference(const uint8_t* src, uint8_t* dst, int width, int height);

// 5 x 5 weighted mean of the interior (rows and columns 2 .. size - 3); other
// dst pixels are left alone. Weighted5x5Mean(v) is the stored value of a
// weighted sum 0 <= v <= 216 * 255, as the fast form takes it.
void Weighted5x5Interior(const uint8_t* src, uint8_t* dst, int width, int height);
void Weighted5x5InteriorReference(const uint8_t* src, uint8_t* dst, int width, int height);
uint8_t Weighted5x5Mean(int32_t v);

// 3 x 3 median of the interior (rows and columns 1 .. size - 2); other dst
// pixels are left alone.
void MedianInterior(const uint8_t* src, uint8_t* dst, int width, int height);
void MedianInteriorReference(const uint8_t* src, uint8_t* dst, int width, int height);

// The library's quicksort of values[first .. last], both inclusive.
void QuickSort(int* values, int first, int last, bool ascending);

}  // namespace ranoke::filters

#endif  // RANOKE_SMOOTHING_H
