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

int FindProfileSteps(const double* profile, int n, int edgeKind, double* A, double* B) {
    if (profile == nullptr || n < 5) return 0;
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
    const bool rise = largest > threshold;
    const bool fall = smallest < -threshold;
    switch (edgeKind) {
        case 0:
            if (!rise) return 0;
            *A = iRise;
            return 1;
        case 1:
            if (!fall) return 0;
            *A = iFall;
            return 1;
        case 2:
            if (rise) *A = iRise;
            if (fall) *B = iFall;
            return int(rise) + int(fall);
        default:
            return 0;
    }
}

int LocateProfileEdges(const double* profile, int n, int edgeMethod, int edgeKind, double* A, double* B) {
    int r = 0;
    if (edgeMethod == 0) {
        r = FindProfileSteps(profile, n, edgeKind, A, B);
    } else if (edgeMethod == 4) {
        // The split (moment-preserving) refinement of the two parts is not
        // available: with both steps found the coarse lines stay.
        r = FindProfileSteps(profile, n, edgeKind, A, B);
        if (r > 1) return 0;
    }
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
        auto clip = [](int64_t v, int32_t size) { return int(std::clamp<int64_t>(v, 0, int64_t(size) - 1)); };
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

    double A = 0.0, B = 0.0;
    if (LocateProfileEdges(profile.data(), count, edgeMethod, edgeKind, &A, &B) <= 1) return;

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
}

}  // namespace vesmar
