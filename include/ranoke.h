/*
 * ranoke.h - Ranoke, stateless image operators on 8-bit gray images (C++
 * linkage: each exported symbol carries its parameter types).
 *
 * Whole-image operators take a width and a height (the width is the stride);
 * operators on a rectangle, a segment or points take a stride and no height,
 * and the caller keeps everything they read inside the image.
 * Calls may run concurrently on distinct output buffers.
 */
#ifndef RANOKE_H
#define RANOKE_H

#include "vision_types.h"

#if defined(RANOKE_BUILDING)
#define RANOKE_API VISION_EXPORT_ATTR
#else
#define RANOKE_API
#endif

#ifdef __cplusplus

/* ---- Edge points, column profiles, masks, edge images, thinning ---- */

/* Direction codes of the edge-point searches: 0 down a column, 1 up a
 * column, 2 right along a row, 3 left along a row; any other code finds
 * nothing and the result is 0. */

/* Edge points along the guide segment p1 -> p2, sampled at one-pixel spacing
 * (p2 itself is not a sample); at most one point per sample, written from
 * index 0. searchLength is the extent of the search from each sample.
 * Returns the number of points written. */
RANOKE_API int RNK_GetCenterLineGradientEdgePoints(unsigned char* image, tagPOINT p1, tagPOINT p2, int stride,
                                                   int searchLength, int threshold, tagPOINT* points, int direction);
RANOKE_API int RNK_GetCenterLineGradientEdgePointsWithWeight(unsigned char* image, tagPOINT p1, tagPOINT p2, int stride,
                                                             int searchLength, int threshold, tagPOINT* points,
                                                             int direction);
RANOKE_API int RNK_GetCenterLineGradientEdgePointsWithWeightD(unsigned char* image, tagPOINT p1, tagPOINT p2,
                                                              int stride, int searchLength, int threshold,
                                                              usrPOINT* points, int direction);
RANOKE_API int RNK_GetCenterLineBinaryEdgePoints(unsigned char* image, tagPOINT p1, tagPOINT p2, int stride,
                                                 int searchLength, int threshold, tagPOINT* points, int direction);

/* The first edge on every column (directions 0, 1) or row (2, 3) of rect
 * (all bounds inclusive); at most one point per scan line. Returns the
 * number of points written. */
RANOKE_API int RNK_GetGradientEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points,
                                         int threshold, int direction);
RANOKE_API int RNK_GetSobelEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points, int threshold,
                                      int direction);
RANOKE_API int RNK_GetBinaryEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points, int threshold,
                                       int direction);

/* One edge row per column of rect (inclusive bounds). GetHorizEdgePoints
 * places a moment-preserving step (ys is NaN for a flat column) and returns
 * 0 when rect has fewer than three rows; GetHorizMaxGradientEdgePoints
 * reports the row of the strongest vertical central difference. */
RANOKE_API int RNK_GetHorizEdgePoints(unsigned char* image, tagRECT rect, int stride, double* xs, double* ys);
RANOKE_API int RNK_GetHorizMaxGradientEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points);

/* Two-level masks of a circle / a ring inside rect (inclusive bounds).
 * mode 0: Sobel strength / 4 > threshold; 1: value < threshold; other:
 * value > threshold. */
RANOKE_API void RNK_ProcessInnerCircle(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, double cx,
                                       double cy, double radius, int threshold, int mode);
RANOKE_API void RNK_ProcessDonut(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, double cx, double cy,
                                 double outerRadius, double innerRadius, int threshold, int mode);

/* Edge images (0 / 255). The rectangle operators visit rows top+1 ..
 * bottom-2 and columns left+1 .. right-2; HorizEdge, VertEdge and Robert
 * write only 255 (clear dst first). Robert returns the pixels set. */
RANOKE_API void RNK_Sobel(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold);
RANOKE_API void RNK_HorizEdge(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold);
RANOKE_API void RNK_VertEdge(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold);
RANOKE_API int RNK_Robert(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold);
RANOKE_API void RNK_GetHorizGradientEdge(unsigned char* src, unsigned char* dst, int width, int height, int threshold);
/* mode != 0: 255 where src >= threshold; mode 0: 255 where src <= threshold.
 * May run in place. */
RANOKE_API void RNK_BinarizeAll(unsigned char* src, unsigned char* dst, int width, int height, int mode, int threshold);

/* Thinning of the 255-valued objects (two sub-iterations per iteration).
 * mode 1 runs one iteration, any other mode until nothing changes. src is
 * the working image: afterwards src and dst both hold the result. The rect
 * form scans rows top .. bottom-1 and columns left .. right-1. */
RANOKE_API void RNK_ThinningWithDeutschAlgorithm(unsigned char* src, unsigned char* dst, int width, int height,
                                                 int mode);
RANOKE_API void RNK_ThinningWithDeutschAlgorithmInRect(unsigned char* src, unsigned char* dst, int width, int height,
                                                       tagRECT rect, int mode);

/* (end of edge operators) */

/* ---- Chain codes, filters, sharpening, transforms, statistics, drawing ---- */

/* Chain codes 0..7 step right, up-right, up, up-left, left, down-left, down,
 * down-right (rows run downwards). RNK_ChainCode traces the outer boundary of
 * the first 255 object found in rect (bounds inclusive) and stores up to
 * maxCount codes and the pixel each reaches; codes and points need room for
 * maxCount + 1 entries. *count receives the number of codes stored. */
RANOKE_API void RNK_ChainCode(unsigned char* image, int width, int height, tagRECT rect, int* codes, tagPOINT* points,
                              int* count, int maxCount);
/* Perimeter (1 per even code, sqrt 2 per odd code), signed enclosed area
 * (positive for the traces of RNK_ChainCode) and perimeter^2 / (4 pi area). */
RANOKE_API double RNK_GetPerimeter(int* codes, int n);
RANOKE_API double RNK_GetArea(int* codes, int n);
RANOKE_API double RNK_GetCompactness(int* codes, int n);

/* Smoothing of width x height images; dst must not overlap src.
 * RNK_Smoothing writes only rows and columns radius .. size - 1 - radius (box
 * mean, rounded); the others copy src and then filter the interior: 3 x 3
 * binomial, 5 x 5 weighted (weights sum 216, divided by 255), 3 x 3 median. */
RANOKE_API void RNK_Smoothing(unsigned char* src, unsigned char* dst, int width, int height, int radius);
RANOKE_API void RNK_SmoothingII(unsigned char* src, unsigned char* dst, int width, int height);
RANOKE_API void RNK_Smoothing5x5(unsigned char* src, unsigned char* dst, int width, int height);
RANOKE_API void RNK_MedianFilter(unsigned char* src, int width, int height, unsigned char* dst);
RANOKE_API void RNK_SmoothingFilter(unsigned char* src, int width, int height, unsigned char* dst);
/* Quicksort of values[first .. last] (inclusive), ascending when ascending != 0. */
RANOKE_API void RNK_Sort(int* values, int first, int last, int ascending);

/* Sharpening (copy, then the clamped kernel on the interior) and histogram
 * equalisation of width x height images; dst must not overlap src. */
RANOKE_API void RNK_Sharpen1(unsigned char* src, unsigned char* dst, int width, int height);
RANOKE_API void RNK_Sharpen2(unsigned char* src, unsigned char* dst, int width, int height);
RANOKE_API void RNK_Sharpen3(unsigned char* src, unsigned char* dst, int width, int height);
RANOKE_API void RNK_Sharpen4(unsigned char* src, unsigned char* dst, int width, int height, double amount);
RANOKE_API void RNK_HistogramEqualize(unsigned char* src, unsigned char* dst, int width, int height);

/* Geometric transforms. Output sizes: zoom (width * factorX) x (height * factorY);
 * zoom-out (width / stepX) x ceil(height / stepY); rotation width x height
 * about ((width + 1) / 2, (height + 1) / 2), degrees counter-clockwise;
 * block blockWidth x blockHeight (returns 1 copied, 0 when it does not fit). */
RANOKE_API void RNK_ZoomImageBilinear(unsigned char* src, int width, int height, unsigned char* dst, int factorX,
                                      int factorY);
RANOKE_API void RNK_ZoomOutImage(unsigned char* src, int width, int height, unsigned char* dst, int stepX, int stepY);
RANOKE_API void RNK_Rotate(unsigned char* src, unsigned char* dst, int width, int height, double degrees);
RANOKE_API int RNK_GetImageBlock(unsigned char* src, int width, int height, unsigned char* dst, int x, int y,
                                 int blockWidth, int blockHeight);

/* Statistics on rect (bounds inclusive, stride given). The projections add the
 * 255 pixels of each column / row to counts (never cleared); RNK_GetImageSum
 * counts the pixels equal to value. Union: pixel-wise maximum, returns 1 done,
 * 0 image1 null, -1 image2 null, -2 result / accumulator null. */
RANOKE_API void RNK_VertProjection(unsigned char* image, int* counts, tagRECT rect, int stride);
RANOKE_API void RNK_HorizProjection(unsigned char* image, int* counts, tagRECT rect, int stride);
RANOKE_API int RNK_GetImageSum(unsigned char* image, int stride, tagRECT rect, int value);
RANOKE_API int RNK_UnionImage(unsigned char* image1, unsigned char* image2, int width, int height,
                              unsigned char* result);
RANOKE_API int RNK_UnionImageSequence(unsigned char* image, int width, int height, unsigned char* accumulator);

/* Drawing: values are stored as their low byte; points are not clipped.
 * Segments start at p1 and stop short of p2; the dotted one leaves out every
 * fourth point. RNK_FillImageBoundary replaces the runs of `from` that start
 * at the border by `to` (columns down, columns up, rows right, rows left). */
RANOKE_API void RNK_MakeImageFromPoints(tagPOINT* points, unsigned char* image, int n, int stride, int value);
RANOKE_API void RNK_DisplayStraightLineOnImage(unsigned char* image, int stride, tagPOINT p1, tagPOINT p2, int value);
RANOKE_API void RNK_DisplayDotLineOnImage(unsigned char* image, int stride, tagPOINT p1, tagPOINT p2, int value);
RANOKE_API void RNK_FillImageBoundary(unsigned char* image, int width, int height, int from, int to);

/* (end of filter operators) */

#endif /* __cplusplus */

#endif /* RANOKE_H */
