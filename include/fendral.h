/**
 * @file fendral.h
 * @brief Fendral, the fitting library: robust and least-squares circle
 * fits, line fits, minimum and maximum axes, inner radius and ring width of
 * round white parts in 8-bit images (C++ linkage, type-decorated names).
 *
 * Images: pixel (x, y) is the byte at y * width + x; a white pixel is
 * exactly 255. No export receives an image height: every rectangle (inclusive
 * at all four sides), point, chord and ray must lie inside the image.
 *
 * One process-wide fitting state holds the circle parameters, the last fitted
 * circle, the last axes and the axis band factor. It starts with fixed
 * defaults when the library is loaded and has no reset:
 *   sampleDivisor 10, centerMargin 0.25, radiusLow 0.25, radiusHigh 0.75,
 *   outlierWeight -1.0, diameter filter sigma 3.0, everything else 0.
 *
 * Results: 1 fitted (or found), 0 not; several exports return nothing. A null
 * pointer argument makes an export do nothing (and return 0 where it returns
 * a value). Every real-to-integer conversion adds 0.5 and truncates toward
 * zero (Round); a value that is not finite or not representable as a 32-bit
 * integer becomes INT_MIN.
 *
 * @ingroup fendral
 */

/**
 * @defgroup fendral Fendral: circle and line fits
 * @brief Circle and line fits and round-part measurement on binary images
 * (white = 255) and point lists.
 *
 * One fitting state per loaded library holds the robust fit's parameters
 * (CIRCLE_PARAM_STRUCT), the last fitted circle (CIRCLE_DATA_GET_STRUCT), the
 * last axes and the axis band factor; defaults at load: sampleDivisor 10,
 * centerMargin 0.25, radiusLow 0.25, radiusHigh 0.75, outlierWeight -1.0,
 * band factor 3.0, everything else 0. There is no reset and no lock: call
 * from one thread at a time.
 *
 * Images: pixel (x, y) is the byte at y * width + x; no export receives a
 * height, so every rectangle (inclusive at all four sides: W = right -
 * left + 1 columns, H = bottom - top + 1 rows), point, chord and ray the host
 * passes must lie inside the image. Round(v) adds 0.5 and truncates toward
 * zero (-0.7 becomes 0); a value that is not finite or not representable
 * becomes INT_MIN. A null pointer argument makes every export do nothing
 * (returning 0 where it returns a value).
 */

/**
 * @defgroup fendral_robust Robust circle fit and fitting state
 * @ingroup fendral
 * @brief Triple-centre circle fit with outlier rejection and median radius;
 * the parameter and result records.
 *
 * The boundary of the white part is scanned in four passes over the
 * rectangle (columns from the top, columns from the bottom, rows from the
 * left, rows from the right; the first white pixel of each line). For each
 * boundary point i the centre of the circle through points i, i + step and
 * i + 2 step (step = count / sampleDivisor, indices modulo the count) is a
 * candidate when it keeps centerMargin * W and centerMargin * H from the
 * sides. Candidates farther from their mean than mean distance +
 * outlierWeight * s / sqrt(k) are dropped; the centre is the mean of the
 * rest and the radius the median distance of the boundary points within
 * W * radiusLow < r < W * radiusHigh.
 */

/**
 * @defgroup fendral_ls Least-squares circle fits
 * @ingroup fendral
 * @brief Algebraic least-squares circles of points, of a white boundary and of
 * Sobel edges.
 *
 * The circle x^2 + y^2 = 2a x + 2b y - c minimises the squared residuals of
 * that linear form; centre (a, b), radius sqrt(a^2 + b^2 - c). There is no
 * count check: fewer than three points off one line give values that are
 * not finite. The image fits store their circle in the fitting state on
 * every call (also a non-finite one) and always return 1.
 */

/**
 * @defgroup fendral_lines Line fitting
 * @ingroup fendral
 * @brief Lines y = slope * x + intercept through host points.
 *
 * A fit that declines (too few points, a null pointer) writes nothing, so the
 * host's variables keep their contents; none touches the fitting state. A
 * vertical point set gives values that are not finite (least squares) or a
 * very steep line (median fit: an end point is moved by 1e-5).
 */

/**
 * @defgroup fendral_axes White spans and circle axes
 * @ingroup fendral
 * @brief White spans along a segment; minimum and maximum axes of a round
 * white part through a known centre.
 *
 * A segment p1 -> p2 is sampled at Round(1.2 * length) + 1 positions (both
 * ends included); its white span is the first white sample from each end.
 * The axis exports lay chords through the centre from every pixel of the top
 * side and of the right side of the rectangle to the opposite side and
 * measure each chord's white span; both copy the stored minimum axis to the
 * first output and the maximum axis to the second.
 */

/**
 * @defgroup fendral_radial Radial profiles: inner radius and ring width
 * @ingroup fendral
 * @brief Rays from every pixel of the four sides of a rectangle to a centre.
 *
 * Rays in order: top side (x ascending) to the centre, right side (y
 * ascending) to the centre, the centre to the bottom side (x descending),
 * left side (y descending) to the centre: 2W + 2H rays, the corners starting
 * two each. Each ray is sampled about once per pixel of length. A ray that
 * meets no white pixel repeats the previous ray's pixel(s); before any ray
 * met one, that is the centre pixel (Round(cx), Round(cy)). The output array
 * needs room for 2W + 2H records; neither export touches the fitting state.
 */

/**
 * @defgroup fendral_utils Matrix inversion and sorting
 * @ingroup fendral
 * @brief Small numeric tools.
 */
#ifndef FENDRAL_H
#define FENDRAL_H

#include "vision_types.h"

/** @brief Marks Fendral's exports: default visibility while Fendral is built, nothing for a host. */
#if defined(FENDRAL_BUILDING)
#define FENDRAL_API VISION_EXPORT_ATTR
#else
#define FENDRAL_API
#endif

#ifdef __cplusplus

#include <cstddef>

/**
 * @ingroup fendral_robust
 * @brief Parameters of the robust circle fit (40 bytes; bytes 4..7 are padding,
 * neither read nor written by the library).
 *
 * Defaults at load: 10, 0.25, 0.25, 0.75, -1.0. No value is validated.
 */
typedef struct CIRCLE_PARAM_STRUCT {
    int32_t sampleDivisor; /**< triples take points count / sampleDivisor apart (>= 1) */
    double centerMargin;   /**< fraction of W and H a candidate centre keeps from each side */
    double radiusLow;      /**< kept radii lie strictly above W * radiusLow ... */
    double radiusHigh;     /**< ... and strictly below W * radiusHigh */
    double outlierWeight;  /**< k of the candidate threshold mean + k * s / sqrt(n) */
} CIRCLE_PARAM_STRUCT;

/**
 * @ingroup fendral_robust
 * @brief The last fitted circle (48 bytes). The bounds form the circumscribed square.
 *
 * Written by FDV_CircleFitting (the centre alone when only its centre stage
 * succeeded), FDV_CircleFittingPoint (the centre alone), FDV_CircleFittingByLS
 * and FDV_CirleFittingByLs_Edge; all zero at load.
 */
typedef struct CIRCLE_DATA_GET_STRUCT {
    double centerX; /**< centre x in pixels */
    double centerY; /**< centre y in pixels */
    double radius;  /**< radius in pixels */
    int32_t left;   /**< Round(centerX - radius) */
    int32_t top;    /**< Round(centerY - radius) */
    int32_t right;  /**< Round(centerX + radius) */
    int32_t bottom; /**< Round(centerY + radius) */
    int32_t pixelX; /**< Round(centerX) */
    int32_t pixelY; /**< Round(centerY) */
} CIRCLE_DATA_GET_STRUCT;

/**
 * @ingroup fendral_axes
 * @brief One measured chord or ray (24 bytes): two pixels and their distance.
 *
 * For a chord, (x1, y1) is the white pixel found first from the chord's
 * starting side and (x2, y2) the one found first from its far side.
 */
typedef struct DIAMETER_DATA_STRUCT {
    int32_t x1;    /**< first pixel, x */
    int32_t y1;    /**< first pixel, y */
    int32_t x2;    /**< second pixel, x */
    int32_t y2;    /**< second pixel, y */
    double length; /**< distance between the two pixels (inner radius: from the exact centre) */
} DIAMETER_DATA_STRUCT;

static_assert(sizeof(CIRCLE_PARAM_STRUCT) == 40, "CIRCLE_PARAM_STRUCT is 40 bytes");
static_assert(offsetof(CIRCLE_PARAM_STRUCT, sampleDivisor) == 0, "layout");
static_assert(offsetof(CIRCLE_PARAM_STRUCT, centerMargin) == 8, "layout");
static_assert(offsetof(CIRCLE_PARAM_STRUCT, radiusLow) == 16, "layout");
static_assert(offsetof(CIRCLE_PARAM_STRUCT, radiusHigh) == 24, "layout");
static_assert(offsetof(CIRCLE_PARAM_STRUCT, outlierWeight) == 32, "layout");

static_assert(sizeof(CIRCLE_DATA_GET_STRUCT) == 48, "CIRCLE_DATA_GET_STRUCT is 48 bytes");
static_assert(offsetof(CIRCLE_DATA_GET_STRUCT, centerX) == 0, "layout");
static_assert(offsetof(CIRCLE_DATA_GET_STRUCT, centerY) == 8, "layout");
static_assert(offsetof(CIRCLE_DATA_GET_STRUCT, radius) == 16, "layout");
static_assert(offsetof(CIRCLE_DATA_GET_STRUCT, left) == 24, "layout");
static_assert(offsetof(CIRCLE_DATA_GET_STRUCT, top) == 28, "layout");
static_assert(offsetof(CIRCLE_DATA_GET_STRUCT, right) == 32, "layout");
static_assert(offsetof(CIRCLE_DATA_GET_STRUCT, bottom) == 36, "layout");
static_assert(offsetof(CIRCLE_DATA_GET_STRUCT, pixelX) == 40, "layout");
static_assert(offsetof(CIRCLE_DATA_GET_STRUCT, pixelY) == 44, "layout");

static_assert(sizeof(DIAMETER_DATA_STRUCT) == 24, "DIAMETER_DATA_STRUCT is 24 bytes");
static_assert(offsetof(DIAMETER_DATA_STRUCT, x1) == 0, "layout");
static_assert(offsetof(DIAMETER_DATA_STRUCT, y1) == 4, "layout");
static_assert(offsetof(DIAMETER_DATA_STRUCT, x2) == 8, "layout");
static_assert(offsetof(DIAMETER_DATA_STRUCT, y2) == 12, "layout");
static_assert(offsetof(DIAMETER_DATA_STRUCT, length) == 16, "layout");

/* ---- Robust circle fit and fitting state ---- */

/**
 * @ingroup fendral_robust
 * @brief Robust fit of the white disc or ring in rect (binary image): centres of
 * point triples on its boundary, outlier rejection, median radius. 1 fitted
 * (read the circle with FDV_CircleDataGet), 0 not. A failure after the centre
 * stage stores the new centre and keeps the previous radius and bounds;
 * sampleDivisor <= 0 returns 0 and changes nothing.
 *
 * Writes no argument; on success the whole circle of the fitting state
 * (centre, radius, bounds, pixel centre).
 *
 * @param[in] rect  the rectangle to scan, inclusive, inside the image
 * @param[in] image binary image, white = 255
 * @param[in] width row stride in bytes
 * @return 1 fitted; 0 not: null image, sampleDivisor <= 0, fewer than 10
 *         boundary points, fewer than 5 candidate centres or survivors
 *         (state unchanged), fewer than 5 radii within the band (only the
 *         centre stored)
 *
 * @code
 * tagRECT rect = {320, 130, 560, 370};
 * CIRCLE_DATA_GET_STRUCT circle;
 * if (FDV_CircleFitting(rect, binary, 640) == 1) FDV_CircleDataGet(&circle);
 * @endcode
 */
FENDRAL_API int FDV_CircleFitting(tagRECT rect, unsigned char* image, int width);

/**
 * @ingroup fendral_robust
 * @brief The same robust fit on the host's points (at least 10 are needed). Stores
 * only the centre in the fitting state. 1 fitted, 0 not.
 *
 * Triples lie count / 10 apart (the fixed 10, not sampleDivisor); there is no
 * position test on the candidates and the radius is the median distance of
 * all points, without band. The state's radius and bounds keep their values.
 *
 * @param[in]  points  the boundary points, in the host's order
 * @param[in]  count   number of points
 * @param[out] centerX receives the centre x (only on success)
 * @param[out] centerY receives the centre y (only on success)
 * @param[out] radius  receives the radius (only on success)
 * @return 1 fitted; 0 not, nothing written: a null pointer, fewer than 10
 *         points, fewer than 5 candidate centres or survivors
 *
 * @code
 * double cx, cy, r;
 * if (FDV_CircleFittingPoint(points, n, &cx, &cy, &r) == 1) {
 * }
 * @endcode
 */
FENDRAL_API int FDV_CircleFittingPoint(tagPOINT* points, int count, double* centerX, double* centerY, double* radius);

/**
 * @ingroup fendral_robust
 * @brief Copies the five parameters into the fitting state, without validation.
 *
 * The padding is not read. Values that make every fit fail are kept as
 * given (a sampleDivisor <= 0 makes FDV_CircleFitting return 0).
 *
 * @param[in] param the new parameters; null: nothing happens
 *
 * @code
 * CIRCLE_PARAM_STRUCT p;
 * FDV_CircleParmeterGet(&p);
 * p.outlierWeight = 0.0;  // keep the candidates up to the mean distance
 * FDV_CircleParmeterSet(&p);
 * @endcode
 */
FENDRAL_API void FDV_CircleParmeterSet(CIRCLE_PARAM_STRUCT* param);

/**
 * @ingroup fendral_robust
 * @brief Copies the five parameters out (the padding is left untouched).
 *
 * @param[out] param receives the parameters; null: nothing happens
 *
 * @code
 * CIRCLE_PARAM_STRUCT p;
 * FDV_CircleParmeterGet(&p);  // 10, 0.25, 0.25, 0.75, -1.0 after load
 * @endcode
 */
FENDRAL_API void FDV_CircleParmeterGet(CIRCLE_PARAM_STRUCT* param);

/**
 * @ingroup fendral_robust
 * @brief Copies the last circle out, whichever fit wrote it.
 *
 * After FDV_CircleFittingPoint (or a robust fit that stored only its centre)
 * the record holds the new centre with the earlier radius and bounds.
 *
 * @param[out] data receives the circle; null: nothing happens
 *
 * @code
 * CIRCLE_DATA_GET_STRUCT c;
 * FDV_CircleDataGet(&c);
 * @endcode
 */
FENDRAL_API void FDV_CircleDataGet(CIRCLE_DATA_GET_STRUCT* data);

/* ---- Least-squares circle fits ---- */

/**
 * @ingroup fendral_ls
 * @brief Algebraic least-squares circle through the points; touches no state. Fewer
 * than three points off one line give results that are not finite.
 *
 * @param[in]  points  the points (may be null when count <= 0)
 * @param[in]  count   number of points
 * @param[out] centerX receives the centre x
 * @param[out] centerY receives the centre y
 * @param[out] radius  receives the radius
 *
 * Nothing is written when an output is null, or points is null with a
 * positive count.
 *
 * @code
 * tagPOINT p[4] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
 * double cx, cy, r;
 * FDV_ComputeCircleByLS(p, 4, &cx, &cy, &r);  // (0, 0), 10
 * @endcode
 */
FENDRAL_API void FDV_ComputeCircleByLS(tagPOINT* points, int count, double* centerX, double* centerY, double* radius);

/**
 * @ingroup fendral_ls
 * @brief Least-squares circle of the white boundary in rect (four scans: columns from
 * the top and from the bottom, rows from the left and from the right).
 * expectedRadius 0 fits all points at once; otherwise each scan is fitted on
 * its own and the one whose radius is nearest expectedRadius is kept (a later
 * scan wins a tie). Stores the circle in the fitting state; returns 1.
 *
 * The circle is written to the outputs and stored with its bounds in the
 * fitting state, also when it is not finite (too few boundary points).
 *
 * @param[in]  rect           the rectangle to scan, inclusive, inside the image
 * @param[in]  image          binary image, white = 255
 * @param[in]  width          row stride in bytes
 * @param[out] centerX        receives the centre x
 * @param[out] centerY        receives the centre y
 * @param[out] radius         receives the radius
 * @param[in]  expectedRadius 0: all points at once; else the radius in pixels
 *                            the chosen scan's fit is nearest to
 * @return 1 fitted (whatever the points); 0 a null pointer, nothing written
 *
 * @code
 * double cx, cy, r;
 * FDV_CircleFittingByLS(rect, binary, 640, &cx, &cy, &r, 0);
 * @endcode
 */
FENDRAL_API int FDV_CircleFittingByLS(tagRECT rect, unsigned char* image, int width, double* centerX, double* centerY,
                                      double* radius, int expectedRadius);

/**
 * @ingroup fendral_ls
 * @brief As FDV_CircleFittingByLS on a gray image, with edge points where the Sobel
 * gradient magnitude along the scan is >= threshold at two neighbouring
 * positions. Reads one row and one column beyond the rectangle. Returns 1.
 *
 * The scans run over the inner part of rect (x from left + 1 to right - 1, y
 * from top + 1 to bottom - 1); the vertical Sobel difference for the column
 * scans and the horizontal one for the row scans, either sign. The rectangle
 * and a one-pixel margin around it must lie inside the image.
 *
 * @param[in]  rect           the rectangle, inclusive
 * @param[in]  image          gray image
 * @param[in]  width          row stride in bytes
 * @param[out] centerX        receives the centre x
 * @param[out] centerY        receives the centre y
 * @param[out] radius         receives the radius
 * @param[in]  threshold      smallest absolute Sobel difference of an edge
 * @param[in]  expectedRadius 0: all points at once; else as in FDV_CircleFittingByLS
 * @return 1 fitted (whatever the points); 0 a null pointer, nothing written
 *
 * @code
 * double cx, cy, r;
 * FDV_CirleFittingByLs_Edge(rect, gray, 640, &cx, &cy, &r, 40, 90);
 * @endcode
 */
FENDRAL_API int FDV_CirleFittingByLs_Edge(tagRECT rect, unsigned char* image, int width, double* centerX,
                                          double* centerY, double* radius, int threshold, int expectedRadius);

/* ---- Line fits (y = slope * x + intercept; nothing written when declined) ---- */

/**
 * @ingroup fendral_lines
 * @brief Least squares on integer points; declines below 5 points.
 *
 * @param[in]  points    the points
 * @param[in]  count     number of points (5 or more)
 * @param[out] slope     receives the slope (only when fitted)
 * @param[out] intercept receives the intercept (only when fitted)
 *
 * @code
 * double slope = 0.0, intercept = 0.0;
 * FDV_LineFittingByLS(points, n, &slope, &intercept);
 * @endcode
 */
FENDRAL_API void FDV_LineFittingByLS(tagPOINT* points, int count, double* slope, double* intercept);

/**
 * @ingroup fendral_lines
 * @brief Least squares on real points; declines below 5 points.
 *
 * @param[in]  points    the points, fitted without rounding
 * @param[in]  count     number of points (5 or more)
 * @param[out] slope     receives the slope (only when fitted)
 * @param[out] intercept receives the intercept (only when fitted)
 *
 * @code
 * double slope = 0.0, intercept = 0.0;
 * FDV_LineFittingByLSD(subpixelPoints, n, &slope, &intercept);
 * @endcode
 */
FENDRAL_API void FDV_LineFittingByLSD(usrPOINT* points, int count, double* slope, double* intercept);

/**
 * @ingroup fendral_lines
 * @brief Line through the x-medians of the first and the second half of the list
 * (in the host's order); declines below 4 points.
 *
 * Each half (count / 2 points; an odd count leaves the last point out) is
 * sorted by x and its element half / 2 taken; the line runs through the two.
 *
 * @param[in]  points    the points, in the host's order
 * @param[in]  count     number of points (4 or more)
 * @param[out] slope     receives the slope (only when fitted)
 * @param[out] intercept receives the intercept (only when fitted)
 *
 * @code
 * double slope = 0.0, intercept = 0.0;
 * FDV_LineFittingByMED(points, n, &slope, &intercept);
 * @endcode
 */
FENDRAL_API void FDV_LineFittingByMED(tagPOINT* points, int count, double* slope, double* intercept);

/* ---- White spans and axes ---- */

/**
 * @ingroup fendral_axes
 * @brief First and last white pixel on the segment p1 -> p2 (about 1.2 samples per
 * pixel). 1 and both written if one exists, else 0 and nothing written.
 *
 * @param[in]  p1    start of the segment, inside the image
 * @param[in]  p2    end of the segment, inside the image
 * @param[in]  image binary image, white = 255
 * @param[in]  width row stride in bytes
 * @param[out] start receives the white sample nearest p1
 * @param[out] end   receives the white sample nearest p2
 * @return 1 a white sample exists (both written); 0 none, or a null
 *         pointer, nothing written
 *
 * @code
 * tagPOINT a = {100, 250}, b = {600, 250}, first, last;
 * if (FDV_GetStartEndPoint(a, b, binary, 640, &first, &last) == 1) {
 * }
 * @endcode
 */
FENDRAL_API int FDV_GetStartEndPoint(tagPOINT p1, tagPOINT p2, unsigned char* image, int width, tagPOINT* start,
                                     tagPOINT* end);

/**
 * @ingroup fendral_axes
 * @brief Minimum and maximum axis of a white part around (centerX, centerY): chords
 * through the centre from every pixel of the top and right sides; the 25th and
 * 75th percentile chord. The first output receives the minimum. A chord that
 * meets no white pixel repeats the previous chord's record; before any chord
 * met one, that record is the centre pixel (rounded) twice, length 0.
 *
 * Stores both axes in the fitting state, then copies them out. The chords'
 * far ends must lie inside the image.
 *
 * @param[in]  rect    the rectangle whose top and right sides start the chords
 * @param[in]  image   binary image, white = 255
 * @param[in]  width   row stride in bytes
 * @param[in]  centerX centre x the chords pass through
 * @param[in]  centerY centre y the chords pass through
 * @param[out] minAxis receives the minimum axis
 * @param[out] maxAxis receives the maximum axis
 *
 * A null pointer makes the call do nothing.
 *
 * @code
 * DIAMETER_DATA_STRUCT minAxis, maxAxis;
 * FDV_GetCircleMinMaxAxis(rect, binary, 640, cx, cy, &minAxis, &maxAxis);
 * @endcode
 */
FENDRAL_API void FDV_GetCircleMinMaxAxis(tagRECT rect, unsigned char* image, int width, double centerX, double centerY,
                                         DIAMETER_DATA_STRUCT* minAxis, DIAMETER_DATA_STRUCT* maxAxis);

/**
 * @ingroup fendral_axes
 * @brief As FDV_GetCircleMinMaxAxis, but the axes are the longest chord of the half
 * turn around the longest one and the shortest of the half turn a quarter away,
 * among the chords within sigma standard errors of their sector's mean. When
 * that band keeps no chord (sigma 0, say), the sector reports its first chord
 * whose length is nearest the mean. Fewer than 4 chords (W + H < 6) leave the
 * stored axes as they were and copy those out.
 *
 * The factor sigma is the one set by FDV_SetDiameterFilterSigma (3.0 at
 * load). Each family stops one pixel early (x up to right - 1, y up to
 * bottom - 1).
 *
 * @param[in]  rect    the rectangle whose top and right sides start the chords
 * @param[in]  image   binary image, white = 255
 * @param[in]  width   row stride in bytes
 * @param[in]  centerX centre x the chords pass through
 * @param[in]  centerY centre y the chords pass through
 * @param[out] minAxis receives the minimum axis
 * @param[out] maxAxis receives the maximum axis
 *
 * A null pointer makes the call do nothing.
 *
 * @code
 * DIAMETER_DATA_STRUCT minAxis, maxAxis;
 * FDV_SetDiameterFilterSigma(3.0);
 * FDV_GetCircleMinMaxAxisWithFilter(rect, binary, 640, cx, cy, &minAxis, &maxAxis);
 * @endcode
 */
FENDRAL_API void FDV_GetCircleMinMaxAxisWithFilter(tagRECT rect, unsigned char* image, int width, double centerX,
                                                   double centerY, DIAMETER_DATA_STRUCT* minAxis,
                                                   DIAMETER_DATA_STRUCT* maxAxis);

/**
 * @ingroup fendral_axes
 * @brief The band factor of the filtered axes (default 3.0), stored without validation.
 *
 * @param[in] sigma the number of standard errors of a sector's mean length
 *                  a chord may differ from it
 *
 * @code
 * FDV_SetDiameterFilterSigma(1e9);  // keep every chord of a sector
 * @endcode
 */
FENDRAL_API void FDV_SetDiameterFilterSigma(double sigma);
/**
 * @ingroup fendral_axes
 * @brief Reads the band factor of the filtered axes.
 *
 * @param[out] sigma receives the factor; null: nothing happens
 *
 * @code
 * double sigma;
 * FDV_GetDiameterFilterSigma(&sigma);  // 3.0 after load
 * @endcode
 */
FENDRAL_API void FDV_GetDiameterFilterSigma(double* sigma);

/* ---- Radial profiles (out needs room for 2W + 2H records) ----
 * A ray that meets no white pixel repeats the previous ray's pixel(s); before
 * any ray met one, that is the centre pixel (rounded). */

/**
 * @ingroup fendral_radial
 * @brief Rays from every pixel of the four sides to the centre; per ray the distance
 * from the centre to the first white pixel going outward. Records sorted by
 * ascending length; returns their number, 2W + 2H.
 *
 * Each record holds the rounded centre as (x1, y1), the white pixel as
 * (x2, y2) and its distance from the exact centre; out[0] is the smallest.
 *
 * @param[in]  rect    the rectangle, inclusive, inside the image
 * @param[in]  centerX centre x
 * @param[in]  centerY centre y
 * @param[in]  image   binary image, white = 255
 * @param[in]  width   row stride in bytes
 * @param[out] out     receives the records; room for 2W + 2H
 * @return the number of records written: 2W + 2H for a rectangle with
 *         left <= right and top <= bottom; 0 for a null image or out
 *
 * @code
 * std::vector<DIAMETER_DATA_STRUCT> rays(2 * (rect.right - rect.left + 1) + 2 * (rect.bottom - rect.top + 1));
 * int n = FDV_ComputeInnerRadius(rect, cx, cy, binary, 640, rays.data());
 * @endcode
 */
FENDRAL_API int FDV_ComputeInnerRadius(tagRECT rect, double centerX, double centerY, unsigned char* image, int width,
                                       DIAMETER_DATA_STRUCT* out);

/**
 * @ingroup fendral_radial
 * @brief The same rays; per ray the distance between the white pixels nearest its two
 * ends (ring width), in ray order. Returns the number of records, 2W + 2H.
 *
 * (x1, y1) is the white pixel nearest the ray's start: the outer edge for
 * the top, right and left rays, the inner edge for the bottom rays.
 *
 * @param[in]  rect    the rectangle, inclusive, inside the image
 * @param[in]  centerX centre x
 * @param[in]  centerY centre y
 * @param[in]  image   binary image, white = 255
 * @param[in]  width   row stride in bytes
 * @param[out] out     receives the records, in ray order; room for 2W + 2H
 * @return the number of records written: 2W + 2H for a rectangle with
 *         left <= right and top <= bottom; 0 for a null image or out
 *
 * @code
 * std::vector<DIAMETER_DATA_STRUCT> rays(2 * (rect.right - rect.left + 1) + 2 * (rect.bottom - rect.top + 1));
 * int n = FDV_ComputeDonutWidth(rect, cx, cy, binary, 640, rays.data());
 * @endcode
 */
FENDRAL_API int FDV_ComputeDonutWidth(tagRECT rect, double centerX, double centerY, unsigned char* image, int width,
                                      DIAMETER_DATA_STRUCT* out);

/* ---- Utilities ---- */

/**
 * @ingroup fendral_utils
 * @brief In-place Gauss-Jordan inversion of a square row-major matrix (columns must
 * equal rows); a singular matrix gives values that are not finite.
 *
 * Rows are ordered by largest pivot before the elimination; there is no test
 * for a zero pivot.
 *
 * @param[in]     columns number of columns (must equal rows)
 * @param[in]     rows    number of rows (>= 1)
 * @param[in,out] matrix  rows x columns doubles, replaced by the inverse;
 *                        untouched for a null matrix, rows <= 0 or
 *                        columns != rows
 *
 * @code
 * double m[9] = {2, 0, 0, 0, 4, 0, 0, 0, 8};
 * FDV_MatrixInverse(3, 3, m);  // diagonal 0.5, 0.25, 0.125
 * @endcode
 */
FENDRAL_API void FDV_MatrixInverse(int columns, int rows, double* matrix);

/**
 * @ingroup fendral_utils
 * @brief Sorts values in place: ascending if ascending != 0, else descending.
 *
 * @param[in,out] values    the values; untouched when null or count <= 0
 * @param[in]     count     number of values
 * @param[in]     ascending non-zero ascending, 0 descending
 *
 * @code
 * double v[3] = {3, 1, 2};
 * FDV_DataSort(v, 3, 1);  // 1, 2, 3
 * @endcode
 */
FENDRAL_API void FDV_DataSort(double* values, int count, int ascending);

#endif /* __cplusplus */

#endif /* FENDRAL_H */
