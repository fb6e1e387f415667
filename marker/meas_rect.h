/*
 * meas_rect.h - MeasRect, the find-marker engine of Vesmar. Built for one
 * run and discarded at its end, it holds the attached image, the threshold
 * ramp, the measurement frame (four sides turned to the band), the two edge
 * lines and the centre line, and carries the search stages:
 *   edge_scan.cpp    Ramp, Gradient3x3, ScanEdgeLine (first edge points)
 *   edge_fit.cpp     FitEdgeLine, FitLineByHalves, SortDescending
 *   meas_rect.cpp    SetImage, LocateFrame, SetFrame, CrossLineAt
 *   edge_refine.cpp  RefineEdges, LocateProfileEdges, FindProfileSteps,
 *                    ScanProfileSteps, MomentStepPosition
 * It also records, for the measurement object's inquiries, the profile its
 * refinement built and the profile's steps (RefineRecord).
 */
#ifndef VESMAR_MEAS_RECT_H
#define VESMAR_MEAS_RECT_H

#include <cstdint>
#include <vector>

#include "diagnostics.h"
#include "meas_line.h"
#include "meas_point.h"

namespace vesmar {

// The engine's own threshold ramp: knees at the means 45 and 200, levels 7 and 25.
constexpr double kRampLowMean = 45.0;
constexpr double kRampHighMean = 200.0;
constexpr double kRampLowThreshold = 7.0;
constexpr double kRampHighThreshold = 25.0;

// Brightness-dependent threshold: lowThreshold below lowMean, highThreshold
// above highMean, linear in between.
constexpr double Ramp(double v, double lowMean, double highMean, double lowThreshold, double highThreshold) {
    VESMAR_ASSERT(lowMean != highMean);
    if (v < lowMean) return lowThreshold;
    if (v > highMean) return highThreshold;
    return (highThreshold - lowThreshold) * (v - lowMean) / (highMean - lowMean) + lowThreshold;
}

// Exchange sort of the pairs (keys[i], others[i]) into descending keys; the
// fixed exchange order decides where equal keys end up.
void SortDescending(int32_t* keys, int32_t* others, int n);
// The same result without the quadratic exchange loop (used by the fit).
void SortDescendingFast(int32_t* keys, int32_t* others, int n);

// Line y = a + b * x through the representatives of the two halves of the
// points (mode 0 orders each half by x, 1 by y; 2 and 3 act as 0 and 1).
int FitLineByHalves(const int32_t* xs, const int32_t* ys, int n, double* a, double* b, int mode);

// Profile edge methods: 0 the strongest whole-index steps, 4 those steps
// moved to sub-pixel positions by the moments of a window round each.
constexpr int kEdgeMethodSteps = 0;
constexpr int kEdgeMethodMoments = 4;

// The strongest rising and falling steps of a profile as whole indices,
// -1 where the step does not pass the ramp threshold.
struct ProfileSteps {
    double rise = -1.0, fall = -1.0;
};

// The scan of FindProfileSteps for both steps; false (both -1) when the
// profile has fewer than 5 values.
bool ScanProfileSteps(const double* profile, int n, ProfileSteps* steps);

// Strongest rising (A) and falling (B) steps of a profile, by the edge kind
// (0 rising into A, 1 falling into A, 2 both); returns how many were found.
int FindProfileSteps(const double* profile, int n, int edgeKind, double* A, double* B);

// Moment-preserving position of a two-level step in the window s - h ..
// s + h clipped to the profile: the window's share q on the low level,
// from its skewness, gives lo + q - 0.5 for a rising step and lo + (m - q)
// - 0.5 for a falling one (m values). False when the window is flat.
bool MomentStepPosition(const double* profile, int n, int s, int h, bool rising, double* t);

// The profile edge method: 2 when two step positions are in A and B.
int LocateProfileEdges(const double* profile, int n, int edgeMethod, int edgeKind, double* A, double* B);

// What the last refinement leaves for the object's inquiries: the profile
// it built (empty when none was), the scan's whole-index steps and the two
// positions the edge lines were drawn from (-1 when there were not two).
struct RefineRecord {
    std::vector<double> profile;
    ProfileSteps scan;
    double usedRise = -1.0, usedFall = -1.0;
    void Clear() {
        profile.clear();  // keeps the storage for the next run
        scan = ProfileSteps();
        usedRise = usedFall = -1.0;
    }
};

// The four edge-point scans of a ROI: from the left and from the right
// along rows (near-vertical edges), from the top and from the bottom along
// columns (near-horizontal edges).
enum ScanDirection : int { kScanFromLeft = 0, kScanFromRight = 1, kScanFromTop = 2, kScanFromBottom = 3 };

// Results of the search stages ScanEdgeLine, FitEdgeLine and LocateFrame.
enum StageResult : int { kStageFailed = 0, kStageDone = 1 };

class MeasRect {
  public:
    const uint8_t* image = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t size = 0;
    int32_t rampLowMean = 45;
    int32_t rampHighMean = 200;
    int32_t rampLowThreshold = 7;
    int32_t rampHighThreshold = 25;
    MeasLine sideTop, sideLeft, sideBottom, sideRight;
    MeasLine edge[2];
    MeasLine centerLine;
    // Storage for the refinement's pixel table that outlives the run (the
    // measurement object's), or none: the refinement then has its own.
    PixelTable* pixelTable = nullptr;
    // Where the refinement records its profile and steps, or none.
    RefineRecord* refineRecord = nullptr;

    void SetImage(const uint8_t* pixels, int32_t w, int32_t h);

    // Edge test and first-edge-point scans (a ScanDirection), then the fit.
    void Gradient3x3(int x, int y, int* magnitude, int* mean) const;
    bool IsEdgePoint(int x, int y) const;
    bool IsEdgePointFast(int x, int y) const;  // the same test in integers
    // Bit k: IsEdgePointFast(x + k, y), k = 0 .. 15, for 1 <= x, x + 16 <=
    // width - 1 and 1 <= y <= height - 2: the vector form the row scans use
    // with AVX2 (without it, the test itself).
    unsigned EdgeMask16At(int x, int y) const;
    int ScanEdgeLine(int left, int top, int right, int bottom, int direction);
    // The first edge point of each scan line in scan order, at most capacity
    // of them; returns the count. The fast form and its reference.
    int CollectEdgePoints(int left, int top, int right, int bottom, int direction, int32_t* xs, int32_t* ys,
                          int capacity) const;
    int CollectEdgePointsReference(int left, int top, int right, int bottom, int direction, int32_t* xs, int32_t* ys,
                                   int capacity) const;
    int FitEdgeLine(int left, int top, int right, int bottom, const int32_t* xs, const int32_t* ys, int count,
                    int orientation, int line);

    // Coarse band location and the measurement frame.
    int LocateFrame(int left, int top, int right, int bottom, int orientation);
    void SetFrame(MeasPoint p0, MeasPoint p1, MeasPoint p2);
    int CrossLineAt(MeasLine* out, double x, double y, int which) const;
    // The centre line from the mid point of the edge lines' start points to
    // the mid point of their end points.
    void DrawCenterLine();

    // Refinement of the edge lines on a gray profile across the band.
    void RefineEdges(int orientation, int edgeKind, int sampleMethod, int edgeMethod);
};

}  // namespace vesmar

#endif  // VESMAR_MEAS_RECT_H
