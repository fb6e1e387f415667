/*
 * axis_measure.h - minimum and maximum axis of a round white part around a
 * known centre, from chords through the centre.
 */
#ifndef FENDRAL_AXIS_MEASURE_H
#define FENDRAL_AXIS_MEASURE_H

#include <cstdint>
#include <vector>

#include "fendral.h"

namespace fendral {

struct Axes {
    bool haveMin = false, haveMax = false;  // false: leave the stored axis as it is
    DIAMETER_DATA_STRUCT minAxis{}, maxAxis{};
};

// The chords, in order: from every pixel of the top side (x ascending) towards
// the bottom side, then from every pixel of the right side (y ascending) towards
// the left side, all through (cx, cy). The filtered set stops each side one
// pixel early. A chord without white pixels repeats the previous record; before
// any white pixel was met that is the centre pixel with length 0.
// *longest receives the index of the first longest chord (0 when none).
std::vector<DIAMETER_DATA_STRUCT> GenerateChords(const tagRECT& rect, const uint8_t* image, int width, double cx,
                                                 double cy, bool filtered, int* longest);

// 25th and 75th percentile chord by length.
Axes MeasureAxes(const tagRECT& rect, const uint8_t* image, int width, double cx, double cy);

// Longest chord of the half turn around the longest chord and shortest of the
// half turn a quarter away, among the chords within sigma standard errors of
// their half turn's mean length.
Axes MeasureAxesFiltered(const tagRECT& rect, const uint8_t* image, int width, double cx, double cy, double sigma);

}  // namespace fendral

#endif  // FENDRAL_AXIS_MEASURE_H
