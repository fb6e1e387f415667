/*
 * edge_refine.cpp - refinement of the two edge lines on a gray profile
 * taken across the band.
 *
 * RefineEdges walks along the frame side that crosses the band (sideTop for
 * near-vertical edges, sideLeft for near-horizontal ones) one sample per
 * pixel; at each sample a probe line crosses the frame parallel to the band
 * and its mean gray value becomes one profile entry. The strongest rising
 * and falling steps of the profile (differences over four samples) give the
 * two new edge lines, drawn through the frame parallel to the probes. When
 * the profile shows no clear pair of steps the coarse edge lines stay.
 *
 * Edge method 4 moves each whole-index step to a sub-pixel position: with
 * h = trunc(|A - B| / 2), the window of 2h + 1 samples centred on the step
 * (clipped to the profile) is taken as a two-level step whose first three
 * moments it preserves; its skewness gives the share of the window on the
 * low level and so the position of the step. The window is then centred on
 * that position once more. Where this cannot be done (h < 2, a flat window,
 * a position outside the profile, positions that meet or swap) the
 * whole-index steps stay. The edge lines then run through the two
 * positions and the centre line is drawn between them. Cost: four passes
 * over two windows of at most 2h + 1 values, nothing beside the probes.
 * Cost: one probe of the frame's length per pixel of the crossing side, one
 * sample per pixel of each probe. With bilinear sampling the frame's
 * bounding box is first converted to a table of doubles (one conversion per
 * pixel instead of four per sample).
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "diagnostics.h"
#include "meas_rect.h"
#include "real_to_int.h"

namespace vesmar {

bool ScanProfileSteps(const double* profile, int n, ProfileSteps* steps) {
    steps->rise = steps->fall = -1.0;
    if (profile == nullptr || n < 5) return false;
    double largest = -1e10, smallest = 1e10, sum = 0.0;
    int iRise = 0, iFall = 0;
    for (int i = 2; i <= n - 3; ++i) {
        const double d = profile[i + 2] - profile[i - 2];
        sum += profile[i];
        if (d >= largest) {  // the last of equal maxima wins
            largest = d;
            iRise = i;
        }
        if (d <= smallest) {
            smallest = d;
            iFall = i;
        }
    }
    const double mean = sum / (n - 4);
    const double threshold = Ramp(mean, kRampLowMean, kRampHighMean, kRampLowThreshold, kRampHighThreshold);
    // A rising step needs a positive difference above the threshold and a
    // falling step a negative one below its negative.
    if (largest > threshold) steps->rise = iRise;
    if (smallest < -threshold) steps->fall = iFall;
    return true;
}

int FindProfileSteps(const double* profile, int n, int edgeKind, double* A, double* B) {
    ProfileSteps steps;
    if (!ScanProfileSteps(profile, n, &steps)) return 0;
    const bool rise = steps.rise >= 0.0, fall = steps.fall >= 0.0;
    switch (edgeKind) {
        case 0:
            if (!rise) return 0;
            *A = steps.rise;
            return 1;
        case 1:
            if (!fall) return 0;
            *A = steps.fall;
            return 1;
        case 2:
            if (rise) *A = steps.rise;
            if (fall) *B = steps.fall;
            return int(rise) + int(fall);
        default:
            return 0;
    }
}

bool MomentStepPosition(const double* profile, int n, int s, int h, bool rising, double* t) {
    const int lo = std::max(0, s - h), hi = std::min(n - 1, s + h);
    if (profile == nullptr || lo > hi) return false;
    const int m = hi - lo + 1;
    double sum = 0.0;
    for (int i = lo; i <= hi; ++i) sum += profile[i];
    const double mean = sum / m;
    double squares = 0.0, cubes = 0.0;
    for (int i = lo; i <= hi; ++i) {
        const double d = profile[i] - mean;
        squares += d * d;
        cubes += d * d * d;
    }
    const double sd = std::sqrt(squares / m);
    if (!(sd > 0.0)) return false;
    const double skew = (cubes / m) / (sd * sd * sd);
    // The share of the window on the low level, in samples.
    const double q = m * 0.5 * (1.0 + skew * std::sqrt(1.0 / (skew * skew + 4.0)));
    *t = rising ? lo + q - 0.5 : lo + (m - q) - 0.5;
    return true;
}

namespace {

// Edge method 4: each whole-index step moved to the moment-preserving
// position of a window of 2h + 1 samples centred on it, then once more on
// a window centred on that position. False (the steps stay) when h < 2, a
// window is flat, a position leaves [0, n - 1), or the two positions meet
// or change their order.
bool RefineStepsByMoments(const double* profile, int n, double* A, double* B) {
    const int h = vision::TruncToInt(std::fabs(*A - *B) / 2.0);
    if (h < 2) return false;
    double t[2] = {*A, *B};
    for (int k = 0; k < 2; ++k) {
        const bool rising = k == 0;
        double first = 0.0;
        if (!MomentStepPosition(profile, n, vision::TruncToInt(t[k]), h, rising, &first)) return false;
        if (!std::isfinite(first)) return false;  // a window too flat for its skewness
        if (!MomentStepPosition(profile, n, vision::TruncToInt(first + 0.5), h, rising, &t[k])) return false;
        if (!(t[k] >= 0.0 && t[k] < n - 1)) return false;
    }
    if (t[0] == t[1] || (t[0] < t[1]) != (*A < *B)) return false;
    *A = t[0];
    *B = t[1];
    return true;
}

}  // namespace

int LocateProfileEdges(const double* profile, int n, int edgeMethod, int edgeKind, double* A, double* B) {
    int r = 0;  // other methods: nothing found, A and B untouched
    if (edgeMethod == kEdgeMethodSteps || edgeMethod == kEdgeMethodMoments)
        r = FindProfileSteps(profile, n, edgeKind, A, B);
    // Where the moments cannot place the two edges, the whole-index steps stay.
    if (edgeMethod == kEdgeMethodMoments && r == 2) RefineStepsByMoments(profile, n, A, B);
    VESMAR_TRACE("%f  %f\n", *A, *B);
    return r;
}

namespace {

// Pixels of the largest frame box given a table (8 MiB of doubles).
constexpr double kPixelTableLimit = 1 << 20;

// Profile entries whose probe gave no sample take the value of the nearest
// earlier entry (the first valid one at the start), so they add no step.
// False when no entry is valid.
bool FillEmptyEntries(std::vector<double>& profile, const std::vector<char>& valid) {
    std::size_t first = 0;
    while (first < profile.size() && !valid[first]) ++first;
    if (first == profile.size()) return false;
    for (std::size_t i = 0; i < first; ++i) profile[i] = profile[first];
    for (std::size_t i = first + 1; i < profile.size(); ++i)
        if (!valid[i]) profile[i] = profile[i - 1];
    return true;
}

}  // namespace

void MeasRect::RefineEdges(int orientation, int edgeKind, int sampleMethod, int edgeMethod) {
    if (orientation != 0 && orientation != 1) return;
    const MeasLine& side = orientation == 0 ? sideTop : sideLeft;
    const int which = orientation == 0 ? 1 : 0;

    std::vector<MeasPoint> sideSamples(std::size_t(side.SampleCount()));
    // Only the positions of the side samples are used; their count depends on
    // the bounds alone, so the side is sampled without reading pixels.
    const int count = sideSamples.empty() ? 0 : side.Sample(sideSamples.data(), kSampleNone);
    if (count <= 0) return;

    // A probe inside the image is never longer than width + height.
    const int probeLimit = width + height + 2;
    std::vector<double> profile(std::size_t(count), 0.0);
    std::vector<char> valid(std::size_t(count), 0);
    SampleSteps steps;  // shared by the probes, which mostly have one sample count
    // Bilinear probes read the frame's pixels as doubles from a table of its
    // bounding box (two pixels added round it, clipped to the image),
    // converted once, up to kPixelTableLimit pixels; the table's storage is
    // the caller's (kept between runs) or, without one, this run's.
    PixelTable ownTable;
    PixelTable& table = pixelTable != nullptr ? *pixelTable : ownTable;
    const PixelTable* pixels = nullptr;
    if (PixelTable::Serves(sampleMethod)) {
        const MeasLine* sides[4] = {&sideTop, &sideBottom, &sideLeft, &sideRight};
        double x0 = sides[0]->start.x, x1 = x0, y0 = sides[0]->start.y, y1 = y0;
        for (const MeasLine* l : sides)
            for (const MeasPoint& p : {l->start, l->end}) {
                x0 = std::fmin(x0, p.x), x1 = std::fmax(x1, p.x);
                y0 = std::fmin(y0, p.y), y1 = std::fmax(y1, p.y);
            }
        const double box = (x1 - x0 + 5.0) * (y1 - y0 + 5.0);
        auto clip = [](int64_t v, int32_t size) {
            return vision::SaturateToInt(std::clamp<int64_t>(v, 0, int64_t(size) - 1));
        };
        if (box <= kPixelTableLimit &&
            table.Build(image, width, height, clip(int64_t(vision::TruncToInt(x0)) - 2, width),
                        clip(int64_t(vision::TruncToInt(y0)) - 2, height),
                        clip(int64_t(vision::TruncToInt(x1)) + 2, width),
                        clip(int64_t(vision::TruncToInt(y1)) + 2, height)))
            pixels = &table;
    }
    MeasLine probe;
    for (int i = 0; i < count; ++i) {
        CrossLineAt(&probe, sideSamples[i].x, sideSamples[i].y, which);
        probe.AttachImage(image, width, height);
        const int need = probe.SampleCount();
        if (need <= 0 || need > probeLimit) continue;
        // The probe's samples and their mean, as Sample and MeanValue give them.
        int64_t sum = 0;
        const int k = probe.SampleSum(sampleMethod, steps, &sum, pixels);
        if (k <= 0) continue;
        profile[i] = double(sum) / k;
        valid[i] = 1;
    }
    if (!FillEmptyEntries(profile, valid)) return;
    if (refineRecord != nullptr) {
        refineRecord->profile.assign(profile.begin(), profile.end());
        ScanProfileSteps(profile.data(), count, &refineRecord->scan);
    }

    double A = 0.0, B = 0.0;
    if (LocateProfileEdges(profile.data(), count, edgeMethod, edgeKind, &A, &B) <= 1) return;
    if (refineRecord != nullptr) {
        refineRecord->usedRise = A;
        refineRecord->usedFall = B;
    }

    // The first edge line is the one at the smaller profile position.
    const int lineOfA = A < B ? 0 : 1;
    const double positions[2] = {A, B};
    const int lines[2] = {lineOfA, 1 - lineOfA};
    for (int p = 0; p < 2; ++p) {
        const double t = positions[p];
        const int k = vision::TruncToInt(t);
        const double f = t - k;
        if (!(f >= 0.0 && f <= 1.0) || k < 0 || k >= count) return;
        MeasPoint point = sideSamples[std::size_t(k)];
        if (f > 0.0 && k + 1 < count) {
            const MeasPoint& next = sideSamples[std::size_t(k) + 1];
            point = MeasPoint((1.0 - f) * point.x + f * next.x, (1.0 - f) * point.y + f * next.y, 0);
        }
        CrossLineAt(&edge[lines[p]], point.x, point.y, which);
    }
    // Both edge lines replaced: with sub-pixel edges the centre line is
    // drawn between them again (the strongest-steps method keeps the coarse one).
    if (edgeMethod == kEdgeMethodMoments) DrawCenterLine();
}

}  // namespace vesmar
