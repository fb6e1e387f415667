/*
 * white_span.h - the first and last white pixel along a sampled segment.
 */
#ifndef FENDRAL_WHITE_SPAN_H
#define FENDRAL_WHITE_SPAN_H

#include <cmath>
#include <cstdint>

#include "fendral.h"
#include "line_geometry.h"
#include "real_to_int.h"

namespace fendral {

struct WhiteSpan {
    bool found = false;
    tagPOINT first{0, 0};  // first white sample from (x1, y1)
    tagPOINT last{0, 0};   // first white sample from (x2, y2)
};

// Visits the samples of (x1, y1) -> (x2, y2) in order: Round(density * len) + 1
// positions, t growing by 1 / (density * len) from 0 by repeated addition, len
// taken from the line record (so a zero-length segment gives one sample at
// (x1, y1)). Each sample is (Round((1 - t) x1 + t x2), Round((1 - t) y1 + t y2)).
template <typename Visit>
void ForEachSample(double x1, double y1, double x2, double y2, double density, Visit visit) {
    const LINE_STRUCT line = MakeLine(x1, y1, x2, y2);
    const double len = std::sqrt(line.dx * line.dx + line.dy * line.dy);
    const int32_t n = vision::RoundHalfUpOrNoValue(density * len);
    const double dt = 1 / (density * len);
    double t = 0;
    for (int64_t k = 0; k <= n; ++k) {
        visit(tagPOINT{vision::RoundHalfUpOrNoValue((1 - t) * x1 + t * x2),
                       vision::RoundHalfUpOrNoValue((1 - t) * y1 + t * y2)});
        t += dt;
    }
}

// The first and last white sample of the segment, sampled as above.
WhiteSpan SampleWhiteSpan(double x1, double y1, double x2, double y2, double density, const uint8_t* image, int width);

// Chords sample about 1.2 times per pixel of length, rays once.
constexpr double kChordDensity = 1.2;
constexpr double kRayDensity = 1.0;

// A record from two pixels: length their Euclidean distance.
DIAMETER_DATA_STRUCT MakeRecord(tagPOINT a, tagPOINT b);

}  // namespace fendral

#endif  // FENDRAL_WHITE_SPAN_H
