/*
 * fendral.h - Fendral, the fitting library: robust and least-squares circle
 * fits, line fits, minimum and maximum axes, inner radius and ring width of
 * round white parts in 8-bit images (C++ linkage, type-decorated names).
 *
 * Images: pixel (x, y) is the byte at y * width + x; a white pixel is exactly
 * 255. No export receives an image height: every rectangle (inclusive at all
 * four sides), point, chord and ray must lie inside the image.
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
 */
#ifndef FENDRAL_H
#define FENDRAL_H

#include "vision_types.h"

#if defined(FENDRAL_BUILDING)
#define FENDRAL_API VISION_EXPORT_ATTR
#else
#define FENDRAL_API
#endif

#ifdef __cplusplus

#include <cstddef>

/* Parameters of the robust circle fit (40 bytes; bytes 4..7 are padding,
 * neither read nor written by the library). */
typedef struct CIRCLE_PARAM_STRUCT {
    int32_t sampleDivisor; /* triples take points count / sampleDivisor apart (>= 1) */
    double centerMargin;   /* fraction of W and H a candidate centre keeps from each side */
    double radiusLow;      /* kept radii lie strictly above W * radiusLow ... */
    double radiusHigh;     /* ... and strictly below W * radiusHigh */
    double outlierWeight;  /* k of the candidate threshold mean + k * s / sqrt(n) */
} CIRCLE_PARAM_STRUCT;

/* The last fitted circle (48 bytes). The bounds form the circumscribed square. */
typedef struct CIRCLE_DATA_GET_STRUCT {
    double centerX;
    double centerY;
    double radius;
    int32_t left;   /* Round(centerX - radius) */
    int32_t top;    /* Round(centerY - radius) */
    int32_t right;  /* Round(centerX + radius) */
    int32_t bottom; /* Round(centerY + radius) */
    int32_t pixelX; /* Round(centerX) */
    int32_t pixelY; /* Round(centerY) */
} CIRCLE_DATA_GET_STRUCT;

/* One measured chord or ray (24 bytes): two pixels and their distance. */
typedef struct DIAMETER_DATA_STRUCT {
    int32_t x1;
    int32_t y1;
    int32_t x2;
    int32_t y2;
    double length;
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

/* Robust fit of the white disc or ring in rect (binary image): centres of
 * point triples on its boundary, outlier rejection, median radius. 1 fitted
 * (read the circle with FDV_CircleDataGet), 0 not. A failure after the centre
 * stage stores the new centre and keeps the previous radius and bounds;
 * sampleDivisor <= 0 returns 0 and changes nothing. */
FENDRAL_API int FDV_CircleFitting(tagRECT rect, unsigned char* image, int width);

/* The same robust fit on the host's points (at least 10 are needed). Stores
 * only the centre in the fitting state. 1 fitted, 0 not. */
FENDRAL_API int FDV_CircleFittingPoint(tagPOINT* points, int count, double* centerX, double* centerY, double* radius);

/* Copies the five parameters into the fitting state, without validation. */
FENDRAL_API void FDV_CircleParmeterSet(CIRCLE_PARAM_STRUCT* param);

/* Copies the five parameters out (the padding is left untouched). */
FENDRAL_API void FDV_CircleParmeterGet(CIRCLE_PARAM_STRUCT* param);

/* Copies the last circle out, whichever fit wrote it. */
FENDRAL_API void FDV_CircleDataGet(CIRCLE_DATA_GET_STRUCT* data);

/* ---- Least-squares circle fits ---- */

/* Algebraic least-squares circle through the points; touches no state. Fewer
 * than three points off one line give results that are not finite. */
FENDRAL_API void FDV_ComputeCircleByLS(tagPOINT* points, int count, double* centerX, double* centerY, double* radius);

/* Least-squares circle of the white boundary in rect (four scans: columns from
 * the top and from the bottom, rows from the left and from the right).
 * expectedRadius 0 fits all points at once; otherwise each scan is fitted on
 * its own and the one whose radius is nearest expectedRadius is kept (a later
 * scan wins a tie). Stores the circle in the fitting state; returns 1. */
FENDRAL_API int FDV_CircleFittingByLS(tagRECT rect, unsigned char* image, int width, double* centerX, double* centerY,
                                      double* radius, int expectedRadius);

/* As FDV_CircleFittingByLS on a gray image, with edge points where the Sobel
 * gradient magnitude along the scan is >= threshold at two neighbouring
 * positions. Reads one row and one column beyond the rectangle. Returns 1. */
FENDRAL_API int FDV_CirleFittingByLs_Edge(tagRECT rect, unsigned char* image, int width, double* centerX,
                                          double* centerY, double* radius, int threshold, int expectedRadius);

/* ---- Line fits (y = slope * x + intercept; nothing written when declined) ---- */

/* Least squares on integer points; declines below 5 points. */
FENDRAL_API void FDV_LineFittingByLS(tagPOINT* points, int count, double* slope, double* intercept);

/* Least squares on real points; declines below 5 points. */
FENDRAL_API void FDV_LineFittingByLSD(usrPOINT* points, int count, double* slope, double* intercept);

/* Line through the x-medians of the first and the second half of the list
 * (in the host's order); declines below 4 points. */
FENDRAL_API void FDV_LineFittingByMED(tagPOINT* points, int count, double* slope, double* intercept);

/* ---- White spans and axes ---- */

/* First and last white pixel on the segment p1 -> p2 (about 1.2 samples per
 * pixel). 1 and both written if one exists, else 0 and nothing written. */
FENDRAL_API int FDV_GetStartEndPoint(tagPOINT p1, tagPOINT p2, unsigned char* image, int width, tagPOINT* start,
                                     tagPOINT* end);

/* Minimum and maximum axis of a white part around (centerX, centerY): chords
 * through the centre from every pixel of the top and right sides; the 25th and
 * 75th percentile chord. The first output receives the minimum. A chord that
 * meets no white pixel repeats the previous chord's record; before any chord
 * met one, that record is the centre pixel (rounded) twice, length 0. */
FENDRAL_API void FDV_GetCircleMinMaxAxis(tagRECT rect, unsigned char* image, int width, double centerX, double centerY,
                                         DIAMETER_DATA_STRUCT* minAxis, DIAMETER_DATA_STRUCT* maxAxis);

/* As FDV_GetCircleMinMaxAxis, but the axes are the longest chord of the half
 * turn around the longest one and the shortest of the half turn a quarter away,
 * among the chords within sigma standard errors of their sector's mean. When
 * that band keeps no chord (sigma 0, say), the sector reports its first chord
 * whose length is nearest the mean. Fewer than 4 chords (W + H < 6) leave the
 * stored axes as they were and copy those out. */
FENDRAL_API void FDV_GetCircleMinMaxAxisWithFilter(tagRECT rect, unsigned char* image, int width, double centerX,
                                                   double centerY, DIAMETER_DATA_STRUCT* minAxis,
                                                   DIAMETER_DATA_STRUCT* maxAxis);

/* The band factor of the filtered axes (default 3.0), stored without validation. */
FENDRAL_API void FDV_SetDiameterFilterSigma(double sigma);
FENDRAL_API void FDV_GetDiameterFilterSigma(double* sigma);

/* ---- Radial profiles (out needs room for 2W + 2H records) ----
 * A ray that meets no white pixel repeats the previous ray's pixel(s); before
 * any ray met one, that is the centre pixel (rounded). */

/* Rays from every pixel of the four sides to the centre; per ray the distance
 * from the centre to the first white pixel going outward. Records sorted by
 * ascending length; returns their number, 2W + 2H. */
FENDRAL_API int FDV_ComputeInnerRadius(tagRECT rect, double centerX, double centerY, unsigned char* image, int width,
                                       DIAMETER_DATA_STRUCT* out);

/* The same rays; per ray the distance between the white pixels nearest its two
 * ends (ring width), in ray order. Returns the number of records, 2W + 2H. */
FENDRAL_API int FDV_ComputeDonutWidth(tagRECT rect, double centerX, double centerY, unsigned char* image, int width,
                                      DIAMETER_DATA_STRUCT* out);

/* ---- Utilities ---- */

/* In-place Gauss-Jordan inversion of a square row-major matrix (columns must
 * equal rows); a singular matrix gives values that are not finite. */
FENDRAL_API void FDV_MatrixInverse(int columns, int rows, double* matrix);

/* Sorts values in place: ascending if ascending != 0, else descending. */
FENDRAL_API void FDV_DataSort(double* values, int count, int ascending);

#endif /* __cplusplus */

#endif /* FENDRAL_H */
