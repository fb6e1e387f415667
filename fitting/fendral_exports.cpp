/*
 * fendral_exports.cpp - the 20 exports of Fendral: argument checks, the
 * fitting state, and a call into the core units. Null pointers make an export
 * do nothing (and return 0 where it returns a value).
 */
#include <cstring>
#include <vector>

#include "axis_measure.h"
#include "fendral.h"
#include "fitting_state.h"
#include "line_fit.h"
#include "ls_circle.h"
#include "numeric_utils.h"
#include "radial_profile.h"
#include "robust_circle.h"
#include "real_to_int.h"
#include "white_span.h"

using fendral::FittingState;

namespace {

// The circle and everything derived from it by Round.
void StoreCircle(FittingState& s, double cx, double cy, double r) {
    // Each bound is rounded from the unrounded sum or difference, not built from the rounded
    // centre. With cx = 10.4 and r = 5.2, right is 15.6 and becomes 16, while rounding the parts
    // first would give 10 + 5 = 15.
    s.centerX = cx;
    s.centerY = cy;
    s.radius = r;
    s.left = vision::RoundHalfUpOrNoValue(cx - r);
    s.top = vision::RoundHalfUpOrNoValue(cy - r);
    s.right = vision::RoundHalfUpOrNoValue(cx + r);
    s.bottom = vision::RoundHalfUpOrNoValue(cy + r);
    s.pixelX = vision::RoundHalfUpOrNoValue(cx);
    s.pixelY = vision::RoundHalfUpOrNoValue(cy);
}

// Shared ending of the two image-based least-squares exports: the caller's three outputs and the
// shared state get the same circle, so a later FDV_CircleDataGet agrees with what the call
// returned. All three pointers must already be checked, since they are written without a test.
void StoreLeastSquaresCircle(const fendral::Circle& c, double* centerX, double* centerY, double* radius) {
    *centerX = c.centerX;
    *centerY = c.centerY;
    *radius = c.radius;
    StoreCircle(FittingState::Instance(), c.centerX, c.centerY, c.radius);
}

// An axis that was not measured keeps its stored value, and the outputs are copied from the state,
// not from axes. The caller therefore receives the last axis found by an earlier call, from either
// axis export, or all zeros if there was none.
void CopyAxesOut(const fendral::Axes& axes, DIAMETER_DATA_STRUCT* minAxis, DIAMETER_DATA_STRUCT* maxAxis) {
    FittingState& s = FittingState::Instance();
    if (axes.haveMax) s.maxAxis = axes.maxAxis;
    if (axes.haveMin) s.minAxis = axes.minAxis;
    *minAxis = s.minAxis;
    *maxAxis = s.maxAxis;
}

int CopyRecordsOut(const std::vector<DIAMETER_DATA_STRUCT>& records, DIAMETER_DATA_STRUCT* out) {
    // An empty vector may return a null data(), which memcpy must not be given even for zero
    // bytes. The destination's size is not known here, so out must have room for every record.
    if (!records.empty()) std::memcpy(out, records.data(), records.size() * sizeof(DIAMETER_DATA_STRUCT));
    return vision::SizeToInt(records.size());
}

}  // namespace

FENDRAL_API int FDV_CircleFitting(tagRECT rect, unsigned char* image, int width) {
    FittingState& s = FittingState::Instance();
    // The divisor comes unchecked from FDV_CircleParmeterSet, so zero and negative values are
    // stopped here, before the fit starts.
    if (image == nullptr || s.circle.sampleDivisor <= 0) return 0;
    const fendral::RobustCircle c = fendral::RobustFitRect(rect, image, width, s.circle);
    if (c.outcome == fendral::FitOutcome::kNone) return 0;
    // This outcome reports failure yet still moves the stored centre, so after a 0 the state can
    // pair a new centre with the radius and bounds of an earlier circle.
    if (c.outcome == fendral::FitOutcome::kCentreOnly) {
        s.centerX = c.centerX;  // radius, bounds and pixel centre stay as they were
        s.centerY = c.centerY;
        return 0;
    }
    StoreCircle(s, c.centerX, c.centerY, c.radius);
    return 1;
}

// Fits a caller-supplied list, so of the stored circle parameters only outlierWeight is used.
// Unlike FDV_CircleFitting, a centre-only outcome counts as plain failure: the outputs and the
// state both stay unchanged.
FENDRAL_API int FDV_CircleFittingPoint(tagPOINT* points, int count, double* centerX, double* centerY, double* radius) {
    if (points == nullptr || centerX == nullptr || centerY == nullptr || radius == nullptr) return 0;
    FittingState& s = FittingState::Instance();
    const fendral::RobustCircle c = fendral::RobustFitPoints(points, count, s.circle.outlierWeight);
    if (c.outcome != fendral::FitOutcome::kFitted) return 0;
    s.centerX = c.centerX;  // only the centre goes to the state
    s.centerY = c.centerY;
    *centerX = c.centerX;
    *centerY = c.centerY;
    *radius = c.radius;
    return 1;
}

// Values are stored as given, without range checks, and stay in force for every later robust fit
// in the process.
FENDRAL_API void FDV_CircleParmeterSet(CIRCLE_PARAM_STRUCT* param) {
    if (param == nullptr) return;
    fendral::CircleParams& c = FittingState::Instance().circle;
    c.sampleDivisor = param->sampleDivisor;
    c.centerMargin = param->centerMargin;
    c.radiusLow = param->radiusLow;
    c.radiusHigh = param->radiusHigh;
    c.outlierWeight = param->outlierWeight;
}

FENDRAL_API void FDV_CircleParmeterGet(CIRCLE_PARAM_STRUCT* param) {
    if (param == nullptr) return;
    const fendral::CircleParams& c = FittingState::Instance().circle;
    param->sampleDivisor = c.sampleDivisor;
    param->centerMargin = c.centerMargin;
    param->radiusLow = c.radiusLow;
    param->radiusHigh = c.radiusHigh;
    param->outlierWeight = c.outlierWeight;
}

// Returns whatever the last fits left behind, which is all zeros before the first one. Since some
// paths store only the centre, the fields need not all come from the same call.
FENDRAL_API void FDV_CircleDataGet(CIRCLE_DATA_GET_STRUCT* data) {
    if (data == nullptr) return;
    const FittingState& s = FittingState::Instance();
    data->centerX = s.centerX;
    data->centerY = s.centerY;
    data->radius = s.radius;
    data->left = s.left;
    data->top = s.top;
    data->right = s.right;
    data->bottom = s.bottom;
    data->pixelX = s.pixelX;
    data->pixelY = s.pixelY;
}

FENDRAL_API void FDV_ComputeCircleByLS(tagPOINT* points, int count, double* centerX, double* centerY, double* radius) {
    if (centerX == nullptr || centerY == nullptr || radius == nullptr) return;
    // A null list is accepted when count is zero or negative, because no point is then read.
    if (points == nullptr && count > 0) return;
    // A negative count is passed on as 0, so the outputs are written even for an empty list. The
    // result goes to the caller only; the shared state is not touched.
    const fendral::Circle c = fendral::FitCircleAlgebraic(points, count > 0 ? count : 0);
    *centerX = c.centerX;
    *centerY = c.centerY;
    *radius = c.radius;
}

FENDRAL_API int FDV_CircleFittingByLS(tagRECT rect, unsigned char* image, int width, double* centerX, double* centerY,
                                      double* radius, int expectedRadius) {
    if (image == nullptr || centerX == nullptr || centerY == nullptr || radius == nullptr) return 0;
    // The circle is stored and handed out whatever its values are, so the 1 returned below says
    // only that the pointers were accepted.
    StoreLeastSquaresCircle(fendral::FitWhiteBoundaryLS(rect, image, width, expectedRadius), centerX, centerY, radius);
    return 1;
}

FENDRAL_API int FDV_CirleFittingByLs_Edge(tagRECT rect, unsigned char* image, int width, double* centerX,
                                          double* centerY, double* radius, int threshold, int expectedRadius) {
    if (image == nullptr || centerX == nullptr || centerY == nullptr || radius == nullptr) return 0;
    StoreLeastSquaresCircle(fendral::FitEdgeBoundaryLS(rect, image, width, threshold, expectedRadius), centerX, centerY,
                            radius);
    return 1;
}

FENDRAL_API void FDV_LineFittingByLS(tagPOINT* points, int count, double* slope, double* intercept) {
    if (points == nullptr || slope == nullptr || intercept == nullptr) return;
    // Fewer than 5 points are declined and leave the outputs as they were. For (0,1), (1,3),
    // (2,5), (3,7), (4,9) the sums are sx = 10, sy = 25, sxx = 30, sxy = 70, so the slope is (350
    // - 250) / (150 - 100) = 2 and the intercept 5 - 4 = 1.
    const fendral::LineFit f = fendral::FitLineLS(points, count);
    if (!f.fitted) return;
    *slope = f.slope;
    *intercept = f.intercept;
}

FENDRAL_API void FDV_LineFittingByLSD(usrPOINT* points, int count, double* slope, double* intercept) {
    if (points == nullptr || slope == nullptr || intercept == nullptr) return;
    // The usrPOINT overload adds its sums in doubles on every processor; the AVX2 integer path
    // exists only for tagPOINT.
    const fendral::LineFit f = fendral::FitLineLS(points, count);
    if (!f.fitted) return;
    *slope = f.slope;
    *intercept = f.intercept;
}

FENDRAL_API void FDV_LineFittingByMED(tagPOINT* points, int count, double* slope, double* intercept) {
    if (points == nullptr || slope == nullptr || intercept == nullptr) return;
    // Needs at least 4 points, and list order matters because the halves are split before sorting.
    // For (0,0), (2,4), (6,12), (8,16) the element at index 1 of each half is taken, (2,4) and
    // (8,16), giving slope 2 and intercept 0. An odd count leaves out the last point. Sorting
    // works on copies, so the caller's list keeps its order.
    const fendral::LineFit f = fendral::FitLineMedian(points, count);
    if (!f.fitted) return;
    *slope = f.slope;
    *intercept = f.intercept;
}

FENDRAL_API int FDV_GetStartEndPoint(tagPOINT p1, tagPOINT p2, unsigned char* image, int width, tagPOINT* start,
                                     tagPOINT* end) {
    if (image == nullptr || start == nullptr || end == nullptr) return 0;
    const fendral::WhiteSpan span =
        fendral::SampleWhiteSpan(p1.x, p1.y, p2.x, p2.y, fendral::kChordDensity, image, width);
    // Without a white span, start and end keep the caller's values, so they mean something only
    // after a return of 1.
    if (!span.found) return 0;
    *start = span.first;
    *end = span.last;
    return 1;
}

FENDRAL_API void FDV_GetCircleMinMaxAxis(tagRECT rect, unsigned char* image, int width, double centerX, double centerY,
                                         DIAMETER_DATA_STRUCT* minAxis, DIAMETER_DATA_STRUCT* maxAxis) {
    if (image == nullptr || minAxis == nullptr || maxAxis == nullptr) return;
    CopyAxesOut(fendral::MeasureAxes(rect, image, width, centerX, centerY), minAxis, maxAxis);
}

FENDRAL_API void FDV_GetCircleMinMaxAxisWithFilter(tagRECT rect, unsigned char* image, int width, double centerX,
                                                   double centerY, DIAMETER_DATA_STRUCT* minAxis,
                                                   DIAMETER_DATA_STRUCT* maxAxis) {
    if (image == nullptr || minAxis == nullptr || maxAxis == nullptr) return;
    // The band factor is shared by the whole process: it is 3.0 until FDV_SetDiameterFilterSigma
    // replaces it, and the unfiltered export ignores it.
    const double sigma = FittingState::Instance().diameterSigma;
    CopyAxesOut(fendral::MeasureAxesFiltered(rect, image, width, centerX, centerY, sigma), minAxis, maxAxis);
}

FENDRAL_API void FDV_SetDiameterFilterSigma(double sigma) { FittingState::Instance().diameterSigma = sigma; }

FENDRAL_API void FDV_GetDiameterFilterSigma(double* sigma) {
    if (sigma == nullptr) return;
    *sigma = FittingState::Instance().diameterSigma;
}

FENDRAL_API int FDV_ComputeInnerRadius(tagRECT rect, double centerX, double centerY, unsigned char* image, int width,
                                       DIAMETER_DATA_STRUCT* out) {
    if (image == nullptr || out == nullptr) return 0;
    // The return value is the number of records written to out, and 0 also stands for a null
    // argument.
    return CopyRecordsOut(fendral::InnerRadiusProfile(rect, centerX, centerY, image, width), out);
}

FENDRAL_API int FDV_ComputeDonutWidth(tagRECT rect, double centerX, double centerY, unsigned char* image, int width,
                                      DIAMETER_DATA_STRUCT* out) {
    if (image == nullptr || out == nullptr) return 0;
    return CopyRecordsOut(fendral::RingWidthProfile(rect, centerX, centerY, image, width), out);
}

FENDRAL_API void FDV_MatrixInverse(int columns, int rows, double* matrix) {
    // A non-square or empty shape leaves the matrix untouched. Once the sizes are known to be
    // equal, rows alone describes it.
    if (matrix == nullptr || rows <= 0 || columns != rows) return;
    fendral::InvertMatrix(matrix, rows);
}

FENDRAL_API void FDV_DataSort(double* values, int count, int ascending) {
    if (values == nullptr || count <= 0) return;
    // Any non-zero flag, negative ones included, selects ascending order.
    fendral::ExchangeSort(values, count, ascending != 0);
}
