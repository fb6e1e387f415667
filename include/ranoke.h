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
RANOKE_API int RNK_GetCenterLineGradientEdgePoints(unsigned char* image, tagPOINT p1, tagPOINT p2,
                                                   int stride, int searchLength, int threshold,
                                                   tagPOINT* points, int direction);
RANOKE_API int RNK_GetCenterLineGradientEdgePointsWithWeight(unsigned char* image, tagPOINT p1,
                                                             tagPOINT p2, int stride,
                                                             int searchLength, int threshold,
                                                             tagPOINT* points, int direction);
RANOKE_API int RNK_GetCenterLineGradientEdgePointsWithWeightD(unsigned char* image, tagPOINT p1,
                                                              tagPOINT p2, int stride,
                                                              int searchLength, int threshold,
                                                              usrPOINT* points, int direction);
RANOKE_API int RNK_GetCenterLineBinaryEdgePoints(unsigned char* image, tagPOINT p1, tagPOINT p2,
                                                 int stride, int searchLength, int threshold,
                                                 tagPOINT* points, int direction);

/* The first edge on every column (directions 0, 1) or row (2, 3) of rect
 * (all bounds inclusive); at most one point per scan line. Returns the
 * number of points written. */
RANOKE_API int RNK_GetGradientEdgePoints(unsigned char* image, tagRECT rect, int stride,
                                         tagPOINT* points, int threshold, int direction);
RANOKE_API int RNK_GetSobelEdgePoints(unsigned char* image, tagRECT rect, int stride,
                                      tagPOINT* points, int threshold, int direction);
RANOKE_API int RNK_GetBinaryEdgePoints(unsigned char* image, tagRECT rect, int stride,
                                       tagPOINT* points, int threshold, int direction);

/* One edge row per column of rect (inclusive bounds). GetHorizEdgePoints
 * places a moment-preserving step (ys is NaN for a flat column) and returns
 * 0 when rect has fewer than three rows; GetHorizMaxGradientEdgePoints
 * reports the row of the strongest vertical central difference. */
RANOKE_API int RNK_GetHorizEdgePoints(unsigned char* image, tagRECT rect, int stride, double* xs,
                                      double* ys);
RANOKE_API int RNK_GetHorizMaxGradientEdgePoints(unsigned char* image, tagRECT rect, int stride,
                                                 tagPOINT* points);

/* Two-level masks of a circle / a ring inside rect (inclusive bounds).
 * mode 0: Sobel strength / 4 > threshold; 1: value < threshold; other:
 * value > threshold. */
RANOKE_API void RNK_ProcessInnerCircle(unsigned char* src, unsigned char* dst, tagRECT rect,
                                       int stride, double cx, double cy, double radius,
                                       int threshold, int mode);
RANOKE_API void RNK_ProcessDonut(unsigned char* src, unsigned char* dst, tagRECT rect, int stride,
                                 double cx, double cy, double outerRadius, double innerRadius,
                                 int threshold, int mode);

/* Edge images (0 / 255). The rectangle operators visit rows top+1 ..
 * bottom-2 and columns left+1 .. right-2; HorizEdge, VertEdge and Robert
 * write only 255 (clear dst first). Robert returns the pixels set. */
RANOKE_API void RNK_Sobel(unsigned char* src, unsigned char* dst, tagRECT rect, int stride,
                          int threshold);
RANOKE_API void RNK_HorizEdge(unsigned char* src, unsigned char* dst, tagRECT rect, int stride,
                              int threshold);
RANOKE_API void RNK_VertEdge(unsigned char* src, unsigned char* dst, tagRECT rect, int stride,
                             int threshold);
RANOKE_API int RNK_Robert(unsigned char* src, unsigned char* dst, tagRECT rect, int stride,
                          int threshold);
RANOKE_API void RNK_GetHorizGradientEdge(unsigned char* src, unsigned char* dst, int width,
                                         int height, int threshold);
/* mode != 0: 255 where src >= threshold; mode 0: 255 where src <= threshold.
 * May run in place. */
RANOKE_API void RNK_BinarizeAll(unsigned char* src, unsigned char* dst, int width, int height,
                                int mode, int threshold);

/* Thinning of the 255-valued objects (two sub-iterations per iteration).
 * mode 1 runs one iteration, any other mode until nothing changes. src is
 * the working image: afterwards src and dst both hold the result. The rect
 * form scans rows top .. bottom-1 and columns left .. right-1. */
RANOKE_API void RNK_ThinningWithDeutschAlgorithm(unsigned char* src, unsigned char* dst, int width,
                                                 int height, int mode);
RANOKE_API void RNK_ThinningWithDeutschAlgorithmInRect(unsigned char* src, unsigned char* dst,
                                                       int width, int height, tagRECT rect,
                                                       int mode);

/* (end of edge operators) */

/* ---- Chain codes, filters, sharpening, transforms, statistics, drawing ---- */
/* (end of filter operators) */

#endif /* __cplusplus */

#endif /* RANOKE_H */
