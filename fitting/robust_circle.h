/*
 * robust_circle.h - the robust circle fit: candidate centres from triples of
 * boundary points, rejection of outlying candidates, median radius.
 */
#ifndef FENDRAL_ROBUST_CIRCLE_H
#define FENDRAL_ROBUST_CIRCLE_H

#include <cstdint>
#include <vector>

#include "vision_types.h"

namespace fendral {

// The parameters of the robust fit, as the host sets them, with their
// defaults at load (the fitting state holds the one copy).
struct CircleParams {
    int32_t sampleDivisor = 10;
    double centerMargin = 0.25;
    double radiusLow = 0.25;
    double radiusHigh = 0.75;
    double outlierWeight = -1.0;
};

struct Centre {
    double x = 0, y = 0;
};

// How far a fit got: nothing, the centre only (no radius in the band), or all.
enum class FitOutcome { kNone, kCentreOnly, kFitted };

struct RobustCircle {
    FitOutcome outcome = FitOutcome::kNone;
    double centerX = 0, centerY = 0, radius = 0;
};

// The centre of the circle through each triple of points (i, i + step,
// i + 2 step), indices modulo n, for i = 0 .. n - 1 (0 <= step <= n); ok[i] is
// 0 where the two perpendicular bisectors are parallel (x[i], y[i] then hold
// no centre).
struct TripleCentreList {
    std::vector<double> x, y;
    std::vector<uint8_t> ok;
};

// Reference form: CircleCenterFromThreePoints on each triple in turn.
void TripleCentresReference(const tagPOINT* points, int n, int step, TripleCentreList& out);

// The same numbers computed for all triples at once: the coordinates are laid
// out so that the three points of triple i sit at index i of three shifted
// arrays, and the line construction is written without branches, so the
// compiler computes several triples per instruction (AVX2 where the processor
// has it). Every operation and its order are those of the reference.
// In AVX2 when the CPU-dispatch level allows it, else in the instructions
// every x86-64 has.
void TripleCentres(const tagPOINT* points, int n, int step, TripleCentreList& out);

// Keeps, in list order, the candidates whose distance to the candidates' mean
// is not above mean distance + weight * s / sqrt(k) (s the sample standard
// deviation of the distances); returns the number kept (0 below 2 candidates).
int RejectOutlierCenters(std::vector<Centre>& candidates, double weight);

// The fit on the white boundary of rect; params.sampleDivisor must be >= 1.
RobustCircle RobustFitRect(const tagRECT& rect, const uint8_t* image, int width, const CircleParams& params);

// The fit on the host's points (triples 1/10 of the list apart, no position
// test, radius the median distance of all points).
RobustCircle RobustFitPoints(const tagPOINT* points, int count, double outlierWeight);

}  // namespace fendral

#endif  // FENDRAL_ROBUST_CIRCLE_H
