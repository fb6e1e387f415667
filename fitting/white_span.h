/*
 * white_span.h - the first and last white pixel along a sampled segment.
 */
#ifndef FENDRAL_WHITE_SPAN_H
#define FENDRAL_WHITE_SPAN_H

#include <cstdint>

#include "fendral.h"

namespace fendral {

struct WhiteSpan {
    bool found = false;
    tagPOINT first{0, 0};  // first white sample from (x1, y1)
    tagPOINT last{0, 0};   // first white sample from (x2, y2)
};

// Samples (x1, y1) -> (x2, y2) at Round(density * len) + 1 positions, t growing
// by 1 / (density * len) from 0 by repeated addition, len taken from the line
// record (so a zero-length segment gives one sample at (x1, y1)). Each sample is
// (Round((1 - t) x1 + t x2), Round((1 - t) y1 + t y2)).
WhiteSpan SampleWhiteSpan(double x1, double y1, double x2, double y2, double density,
                          const uint8_t* image, int width);

// Chords sample about 1.2 times per pixel of length, rays once.
constexpr double kChordDensity = 1.2;
constexpr double kRayDensity = 1.0;

// A record from two pixels: length their Euclidean distance.
DIAMETER_DATA_STRUCT MakeRecord(tagPOINT a, tagPOINT b);

}  // namespace fendral

#endif  // FENDRAL_WHITE_SPAN_H
