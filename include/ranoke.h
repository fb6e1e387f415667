/**
 * @file ranoke.h
 * @brief Ranoke, stateless image operators on 8-bit gray images (C++
 * linkage: each exported symbol carries its parameter types).
 *
 * Whole-image operators take a width and a height (the width is the stride);
 * operators on a rectangle, a segment or points take a stride and no height,
 * and the caller keeps everything they read inside the image.
 * Calls may run concurrently on distinct output buffers.
 *
 * @ingroup ranoke
 */

/**
 * @defgroup ranoke Ranoke: image operators
 * @brief 47 stateless operators: edge points, edge and threshold images,
 * masks, thinning, chain codes, filters, transforms, statistics and drawing.
 *
 * The library keeps no state; calls may run concurrently on distinct output
 * buffers, also on a shared read-only image. Pixel (x, y) is the byte at
 * y * stride + x; rows run downwards. Whole-image operators take a width and
 * a height and use the width as the stride. Operators on a rectangle, a
 * segment or points take a stride and no height: they cannot test the image's
 * bottom, so the caller keeps every pixel they read (listed with each
 * operator) inside the image. Apart from the codes listed with a few
 * operators, no argument is validated: a null pointer, a negative size or an
 * output smaller than the size given is outside the contract. Object pixels
 * of two-level images are exactly 255. trunc() converts toward zero and
 * rounding is trunc(v + 0.5).
 */

/**
 * @defgroup ranoke_centerline Centre-line edge points
 * @ingroup ranoke
 * @brief Edge points searched from every sample of a guide segment.
 *
 * The segment p1 -> p2 of length L is sampled at one-pixel spacing from p1
 * (t accumulated by repeated addition of 1 / L, each sample rounded); it
 * yields trunc(L) samples and p2 itself is never one (p1 = p2 gives none).
 * From each sample one image axis is scanned for the first edge (direction
 * 0 down a column, 1 up a column, 2 right along a row, 3 left along a row;
 * any other code finds nothing and returns 0 without reading). Each sample
 * gives at most one point; points are written from index 0 without gaps, so
 * the output needs room for trunc(L) records. With B = searchLength:
 *
 * | export | test along the scan | reported point |
 * |--------|---------------------|----------------|
 * | gradient | \|I(j + 1) - I(j - 1)\| > threshold, j from 1 to B - 1 pixels beyond the sample | one pixel beyond j |
 * | gradient with weight | same test; samples failing the guard are passed over | centroid around j, rounded |
 * | gradient with weight, double | same as the previous | centroid, unrounded (half-width 2) |
 * | binary | I > threshold, window of 2B - 1 pixels centred on the sample | the pixel itself |
 *
 * Reads: the gradient forms read B pixels beyond each sample along the scan
 * (direction 0 rows y .. y + B); the centroid forms read h + 1 more around
 * the edge (half-width h = 2 down a column, 1 otherwise for the rounded form,
 * 2 for the double form) and pass over a sample whose guard fails
 * (direction 0: y >= 1; 1: y >= B + 1; 2: x >= 1 and x + B + 1 < stride;
 * 3: x >= B + 1 and x + 1 < stride) or whose centroid window would leave the
 * image's left or top or the row.
 */

/**
 * @defgroup ranoke_rect_edges Directional edge points in a rectangle
 * @ingroup ranoke
 * @brief The first edge on every column or row of a rectangle.
 *
 * Scan lines are the columns (directions 0 down, 1 up; x increasing) or the
 * rows (2 right, 3 left; y increasing) of rect, all bounds inclusive; every
 * pixel read lies inside rect. Each scan line gives at most one point,
 * written from index 0 without gaps (room for right - left + 1 or
 * bottom - top + 1 points). A direction outside 0..3 or a rectangle too small
 * for the scan range returns 0.
 *
 * | export | scan lines (0/1; 2/3) | scan range along the line | test | position |
 * |--------|-----------------------|---------------------------|------|----------|
 * | gradient | all columns; all rows | inset by 2 | D > threshold | 3-point centroid of D |
 * | Sobel | inset by 2; inset by 2 | inset by 2 | max(\|Gx\|, \|Gy\|) / 4 > threshold | 3-point centroid of M |
 * | binary | all columns; all rows | inset by 1 | I >= threshold | the pixel |
 *
 * D is the central difference along the scan and M the unshifted Sobel
 * magnitude; the 3-point centroid of the measures a, b, c at p - 1, p, p + 1
 * is trunc((p - 1) a / m + p b / m + (p + 1) c / m + 0.5), m = a + b + c.
 */

/**
 * @defgroup ranoke_columns Column edge profiles
 * @ingroup ranoke
 * @brief One edge row for every column of a rectangle.
 */

/**
 * @defgroup ranoke_masks Circle and ring masks
 * @ingroup ranoke
 * @brief Two-level masks (0 / 255) of a circle or a ring inside a rectangle.
 *
 * Every visited pixel (rect inclusive) inside the region (squared distance to
 * (cx, cy) against the squared radii, both ends included) becomes 255 when
 * the mode's test holds: mode 0 Sobel max(|Gx|, |Gy|) / 4 > threshold, mode
 * 1 value < threshold, any other mode value > threshold. dst must not overlap
 * src; mode 0 reads one pixel around the rectangle, which must lie inside the
 * image. Pixels that are not visited keep their contents.
 */

/**
 * @defgroup ranoke_edge_images Edge and threshold images
 * @ingroup ranoke
 * @brief Two-level (0 / 255) edge images and thresholds.
 *
 * The rectangle operators visit rows top + 1 .. bottom - 2 and columns
 * left + 1 .. right - 2 (nothing when bottom - top < 3 or right - left < 3)
 * and read rows top .. bottom - 1 and columns left .. right - 1. dst must not
 * overlap src (except for RNK_BinarizeAll); pixels not written keep their
 * contents.
 */

/**
 * @defgroup ranoke_thinning Thinning
 * @ingroup ranoke
 * @brief Deutsch's parallel thinning of the 255-valued objects.
 *
 * Each iteration runs two sub-iterations; each deletes at once the object
 * pixels whose 3 x 3 neighbourhood has crossing number 0, 2 or 4, not exactly
 * one object neighbour, a background pixel among the sub-iteration's two
 * triples of neighbours and, at crossing number 4, one of two diagonal
 * configurations. Pixels other than 255 are background and never change.
 * src is the working image: afterwards src and dst both hold the result.
 */

/**
 * @defgroup ranoke_chain Chain code and shape measures
 * @ingroup ranoke
 * @brief The outer boundary of an object as an 8-direction chain code, and
 * measures of a code sequence.
 *
 * Codes 0..7 step right, up-right, up, up-left, left, down-left, down,
 * down-right (rows run downwards).
 */

/**
 * @defgroup ranoke_smoothing Smoothing filters
 * @ingroup ranoke
 * @brief Box, binomial, 5 x 5 weighted and median filters of whole images,
 * and the library's quicksort.
 *
 * dst must not overlap src. All but RNK_Smoothing first copy src into dst
 * and then filter the interior.
 */

/**
 * @defgroup ranoke_sharpening Sharpening and histogram equalisation
 * @ingroup ranoke
 * @brief Contrast enhancement of whole images.
 *
 * The sharpening operations copy src into dst, then overwrite the interior
 * (rows 1 .. height - 2, columns 1 .. width - 2) with the kernel value clamped
 * to 0..255. dst must not overlap src.
 */

/**
 * @defgroup ranoke_transforms Geometric transforms
 * @ingroup ranoke
 * @brief Enlargement, sub-sampling, rotation and block copy.
 *
 * Outputs are tightly packed (their width is the stride); source and output
 * must not overlap.
 */

/**
 * @defgroup ranoke_statistics Pixel statistics and image combination
 * @ingroup ranoke
 * @brief Projections, pixel counts and pixel-wise maxima.
 *
 * Union result codes: 1 done, 0 image1 null, -1 image2 null, -2 result or
 * accumulator null.
 */

/**
 * @defgroup ranoke_drawing Drawing and filling
 * @ingroup ranoke
 * @brief Writing a constant value at points, along segments and over the
 * runs that start at the border.
 *
 * Values are stored as their low byte; points are not clipped. A segment is
 * sampled at t = 0, 1 / L, 2 / L, ... (L its length, t accumulated, each point
 * rounded): it starts at p1 and stops short of p2 (one pixel short when L is
 * whole); p1 = p2 draws nothing.
 */
#ifndef RANOKE_H
#define RANOKE_H

#include "vision_types.h"

/** @brief Marks Ranoke's exports: default visibility while Ranoke is built, nothing for a host. */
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

/**
 * @ingroup ranoke_centerline
 * @brief Edge points along the guide segment p1 -> p2, sampled at one-pixel spacing
 * (p2 itself is not a sample); at most one point per sample, written from
 * index 0. searchLength is the extent of the search from each sample.
 * Returns the number of points written.
 *
 * From each sample (x, y) positions j = 1 .. searchLength - 1 pixels beyond it
 * are tested; the first with |I(j + 1) - I(j - 1)| > threshold reports the
 * pixel one step beyond j in the scan direction. No bound is tested: the
 * caller keeps rows y .. y + searchLength (direction 0; likewise for the
 * others) inside the image.
 *
 * @param[in]  image        gray image
 * @param[in]  p1           first end of the guide segment (its first sample)
 * @param[in]  p2           second end (not sampled)
 * @param[in]  stride       row stride in bytes
 * @param[in]  searchLength extent B of each search (1 or less finds nothing)
 * @param[in]  threshold    the difference must exceed it
 * @param[out] points       receives the points; room for trunc(|p2 - p1|)
 * @param[in]  direction    0 down, 1 up, 2 right, 3 left
 * @return the number of points written; 0 for a direction outside 0..3
 *
 * @code
 * tagPOINT guide1 = {100, 50}, guide2 = {200, 50}, found[100];
 * int n = RNK_GetCenterLineGradientEdgePoints(image, guide1, guide2, 640, 40, 30, found, 0);
 * @endcode
 */
RANOKE_API int RNK_GetCenterLineGradientEdgePoints(unsigned char* image, tagPOINT p1, tagPOINT p2, int stride,
                                                   int searchLength, int threshold, tagPOINT* points, int direction);
/**
 * @ingroup ranoke_centerline
 * @brief As RNK_GetCenterLineGradientEdgePoints, but each point lies at the
 * gradient centroid around the edge, rounded to a pixel; samples near the
 * image's left or top or the row's end are passed over.
 *
 * The centroid of the differences g_k at j + k, k = -h .. h (h = 2 for
 * direction 0, 1 otherwise) is j + sum(k g_k) / sum(g_k).
 *
 * @param[in]  image        gray image
 * @param[in]  p1           first end of the guide segment
 * @param[in]  p2           second end (not sampled)
 * @param[in]  stride       row stride in bytes
 * @param[in]  searchLength extent B of each search
 * @param[in]  threshold    the difference must exceed it
 * @param[out] points       receives the points; room for trunc(|p2 - p1|)
 * @param[in]  direction    0 down, 1 up, 2 right, 3 left
 * @return the number of points written; 0 for a direction outside 0..3
 *
 * @code
 * int n = RNK_GetCenterLineGradientEdgePointsWithWeight(image, guide1, guide2, 640, 40, 30, found, 0);
 * @endcode
 */
RANOKE_API int RNK_GetCenterLineGradientEdgePointsWithWeight(unsigned char* image, tagPOINT p1, tagPOINT p2, int stride,
                                                             int searchLength, int threshold, tagPOINT* points,
                                                             int direction);
/**
 * @ingroup ranoke_centerline
 * @brief As RNK_GetCenterLineGradientEdgePointsWithWeight with the centroid
 * over five differences (half-width 2) in every direction, unrounded.
 *
 * For a step from 0 (rows <= 20) to 100 (rows >= 21) searched downwards the
 * point is (x, 20.5). The points suit FDV_LineFittingByLSD.
 *
 * @param[in]  image        gray image
 * @param[in]  p1           first end of the guide segment
 * @param[in]  p2           second end (not sampled)
 * @param[in]  stride       row stride in bytes
 * @param[in]  searchLength extent B of each search
 * @param[in]  threshold    the difference must exceed it
 * @param[out] points       receives the real points; room for trunc(|p2 - p1|)
 * @param[in]  direction    0 down, 1 up, 2 right, 3 left
 * @return the number of points written; 0 for a direction outside 0..3
 *
 * @code
 * usrPOINT sub[100];
 * int n = RNK_GetCenterLineGradientEdgePointsWithWeightD(image, guide1, guide2, 640, 40, 30, sub, 0);
 * @endcode
 */
RANOKE_API int RNK_GetCenterLineGradientEdgePointsWithWeightD(unsigned char* image, tagPOINT p1, tagPOINT p2,
                                                              int stride, int searchLength, int threshold,
                                                              usrPOINT* points, int direction);
/**
 * @ingroup ranoke_centerline
 * @brief The first pixel brighter than threshold in a window of
 * 2 searchLength - 1 pixels centred on each sample, scanned in the direction
 * (0 downwards, 1 upwards, 2 rightwards, 3 leftwards).
 *
 * searchLength 1 tests the sample alone, 0 or less tests nothing. No bound is
 * tested: the window must lie inside the image.
 *
 * @param[in]  image        gray (or two-level) image
 * @param[in]  p1           first end of the guide segment
 * @param[in]  p2           second end (not sampled)
 * @param[in]  stride       row stride in bytes
 * @param[in]  searchLength half the window size B
 * @param[in]  threshold    the pixel must exceed it
 * @param[out] points       receives the points; room for trunc(|p2 - p1|)
 * @param[in]  direction    0 down, 1 up, 2 right, 3 left
 * @return the number of points written; 0 for a direction outside 0..3
 *
 * @code
 * int n = RNK_GetCenterLineBinaryEdgePoints(binary, guide1, guide2, 640, 40, 128, found, 0);
 * @endcode
 */
RANOKE_API int RNK_GetCenterLineBinaryEdgePoints(unsigned char* image, tagPOINT p1, tagPOINT p2, int stride,
                                                 int searchLength, int threshold, tagPOINT* points, int direction);

/* The first edge on every column (directions 0, 1) or row (2, 3) of rect
 * (all bounds inclusive); at most one point per scan line. Returns the
 * number of points written. */

/**
 * @ingroup ranoke_rect_edges
 * @brief The first edge on every column (directions 0, 1) or row (2, 3) of rect
 * (all bounds inclusive) where the central difference exceeds threshold,
 * refined by the 3-point centroid of the differences.
 *
 * Columns left .. right are scanned over rows top + 2 .. bottom - 2 (rows
 * likewise over columns left + 2 .. right - 2).
 *
 * @param[in]  image     gray image; rect must lie inside it
 * @param[in]  rect      the rectangle, inclusive
 * @param[in]  stride    row stride in bytes
 * @param[out] points    receives one point per scan line with an edge
 * @param[in]  threshold the difference must exceed it
 * @param[in]  direction 0 down, 1 up, 2 right, 3 left
 * @return the number of points written; 0 for a direction outside 0..3
 *
 * @code
 * tagRECT rect = {0, 0, 19, 9};
 * tagPOINT edge[10];
 * int n = RNK_GetGradientEdgePoints(image, rect, 640, edge, 50, 2);  // one per row
 * @endcode
 */
RANOKE_API int RNK_GetGradientEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points,
                                         int threshold, int direction);
/**
 * @ingroup ranoke_rect_edges
 * @brief The first pixel of every inner column or row of rect whose Sobel
 * magnitude max(|Gx|, |Gy|) / 4 exceeds threshold, refined by the 3-point
 * centroid of the magnitudes.
 *
 * Both axes are inset by 2: columns left + 2 .. right - 2 scanned over rows
 * top + 2 .. bottom - 2 (directions 0, 1), and the same for rows.
 *
 * @param[in]  image     gray image; rect must lie inside it
 * @param[in]  rect      the rectangle, inclusive
 * @param[in]  stride    row stride in bytes
 * @param[out] points    receives one point per scan line with an edge
 * @param[in]  threshold the magnitude / 4 must exceed it
 * @param[in]  direction 0 down, 1 up, 2 right, 3 left
 * @return the number of points written; 0 for a direction outside 0..3
 *
 * @code
 * int n = RNK_GetSobelEdgePoints(image, rect, 640, edge, 100, 2);
 * @endcode
 */
RANOKE_API int RNK_GetSobelEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points, int threshold,
                                      int direction);
/**
 * @ingroup ranoke_rect_edges
 * @brief The first pixel at or above threshold on every column or row of rect,
 * scanned over the line inset by 1 (rows top + 1 .. bottom - 1 for columns).
 *
 * @param[in]  image     gray or two-level image; rect must lie inside it
 * @param[in]  rect      the rectangle, inclusive
 * @param[in]  stride    row stride in bytes
 * @param[out] points    receives one point per scan line with a hit
 * @param[in]  threshold the gray level a pixel must reach (inclusive)
 * @param[in]  direction 0 down, 1 up, 2 right, 3 left
 * @return the number of points written; 0 for a direction outside 0..3
 *
 * @code
 * int n = RNK_GetBinaryEdgePoints(binary, rect, 640, edge, 255, 0);
 * @endcode
 */
RANOKE_API int RNK_GetBinaryEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points, int threshold,
                                       int direction);

/* One edge row per column of rect (inclusive bounds). GetHorizEdgePoints
 * places a moment-preserving step (ys is NaN for a flat column) and returns
 * 0 when rect has fewer than three rows; GetHorizMaxGradientEdgePoints
 * reports the row of the strongest vertical central difference. */

/**
 * @ingroup ranoke_columns
 * @brief One edge row per column of rect (inclusive bounds): a two-level step
 * that preserves the first three moments of the column's gray values.
 *
 * For n = bottom - top + 1 values with skewness s, the position is
 * n * 0.5 * (1 + s * sqrt(1 / (4 + s^2))): the number of dark samples, which
 * for a column running from dark (top) to bright is the edge's offset from
 * top (the samples' order does not enter). ys is NaN for a flat column.
 *
 * @param[in]  image  gray image; rect must lie inside it
 * @param[in]  rect   the rectangle, inclusive
 * @param[in]  stride row stride in bytes
 * @param[out] xs     receives the column x of each entry (right - left + 1)
 * @param[out] ys     receives top + the edge position of each column
 * @return the number of columns, right - left + 1; 0 when rect has fewer
 *         than three rows or right < left (nothing written)
 *
 * @code
 * double xs[64], ys[64];
 * int n = RNK_GetHorizEdgePoints(image, rect, 640, xs, ys);
 * @endcode
 */
RANOKE_API int RNK_GetHorizEdgePoints(unsigned char* image, tagRECT rect, int stride, double* xs, double* ys);
/**
 * @ingroup ranoke_columns
 * @brief One point per column of rect at the row of the strongest vertical
 * central difference |I(x, y - 1) - I(x, y + 1)|, rows top + 1 .. bottom - 1.
 *
 * The upper of equal maxima wins. A column with no difference above 0 repeats
 * the previous column's row; the first column's starting row is top + 1.
 *
 * @param[in]  image  gray image; rect must lie inside it
 * @param[in]  rect   the rectangle, inclusive
 * @param[in]  stride row stride in bytes
 * @param[out] points receives (x, row) for each column (right - left + 1)
 * @return right - left + 1; 0 when right < left (nothing written)
 *
 * @code
 * tagPOINT rows[64];
 * int n = RNK_GetHorizMaxGradientEdgePoints(image, rect, 640, rows);
 * @endcode
 */
RANOKE_API int RNK_GetHorizMaxGradientEdgePoints(unsigned char* image, tagRECT rect, int stride, tagPOINT* points);

/* Two-level masks of a circle / a ring inside rect (inclusive bounds).
 * mode 0: Sobel strength / 4 > threshold; 1: value < threshold; other:
 * value > threshold. */

/**
 * @ingroup ranoke_masks
 * @brief Two-level mask of a circle inside rect (inclusive bounds).
 * mode 0: Sobel strength / 4 > threshold; 1: value < threshold; other:
 * value > threshold.
 *
 * Every pixel of rect is written: 255 inside the circle
 * ((x - cx)^2 + (y - cy)^2 <= radius^2) where the test holds, else 0.
 *
 * @param[in]  src       gray image
 * @param[out] dst       mask image, same stride; must not overlap src
 * @param[in]  rect      the rectangle visited, inclusive (mode 0: at least one
 *                       pixel inside the image on every side)
 * @param[in]  stride    row stride of both images
 * @param[in]  cx        centre x
 * @param[in]  cy        centre y
 * @param[in]  radius    circle radius
 * @param[in]  threshold threshold of the mode's test
 * @param[in]  mode      0 Sobel, 1 darker than threshold, other brighter
 *
 * @code
 * tagRECT rect = {40, 40, 60, 60};
 * RNK_ProcessInnerCircle(gray, mask, rect, 640, 50.0, 50.0, 10.0, 100, 1);
 * @endcode
 */
RANOKE_API void RNK_ProcessInnerCircle(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, double cx,
                                       double cy, double radius, int threshold, int mode);
/**
 * @ingroup ranoke_masks
 * @brief Two-level mask of the ring innerRadius <= d <= outerRadius inside
 * rect (inclusive bounds), tests as RNK_ProcessInnerCircle.
 *
 * A square of half side 0.7 * innerRadius around the centre (rounded bounds)
 * is left out: its inner pixels keep their contents. In modes 0 and 1 the
 * other visited pixels get 255 or 0; in any other mode only 255 is written
 * and every other pixel keeps its contents.
 *
 * @param[in]  src         gray image
 * @param[out] dst         mask image, same stride; must not overlap src
 * @param[in]  rect        the rectangle visited, inclusive
 * @param[in]  stride      row stride of both images
 * @param[in]  cx          centre x
 * @param[in]  cy          centre y
 * @param[in]  outerRadius outer radius (inclusive)
 * @param[in]  innerRadius inner radius (inclusive); above outerRadius the ring is empty
 * @param[in]  threshold   threshold of the mode's test
 * @param[in]  mode        0 Sobel, 1 darker than threshold, other brighter
 *
 * @code
 * RNK_ProcessDonut(gray, mask, rect, 640, 50.0, 50.0, 30.0, 20.0, 100, 2);
 * @endcode
 */
RANOKE_API void RNK_ProcessDonut(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, double cx, double cy,
                                 double outerRadius, double innerRadius, int threshold, int mode);

/* Edge images (0 / 255). The rectangle operators visit rows top+1 ..
 * bottom-2 and columns left+1 .. right-2; HorizEdge, VertEdge and Robert
 * write only 255 (clear dst first). Robert returns the pixels set. */

/**
 * @ingroup ranoke_edge_images
 * @brief Sobel edge image of the inner part of rect: 255 where
 * max(|Gx|, |Gy|) / 4 > threshold, else 0, at every visited pixel.
 *
 * @param[in]  src       gray image
 * @param[out] dst       edge image, same stride; must not overlap src
 * @param[in]  rect      the rectangle; rows top + 1 .. bottom - 2 and columns
 *                       left + 1 .. right - 2 are written
 * @param[in]  stride    row stride of both images
 * @param[in]  threshold the magnitude / 4 must exceed it
 *
 * @code
 * tagRECT all = {0, 0, 639, 479};
 * RNK_Sobel(gray, edges, all, 640, 40);
 * @endcode
 */
RANOKE_API void RNK_Sobel(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold);
/**
 * @ingroup ranoke_edge_images
 * @brief Writes 255 where the horizontal difference |I(x - 1, y) - I(x + 1, y)|
 * exceeds threshold in the inner part of rect; other pixels keep their
 * contents (clear dst first).
 *
 * @param[in]  src       gray image
 * @param[out] dst       edge image, same stride; must not overlap src
 * @param[in]  rect      the rectangle; rows top + 1 .. bottom - 2 and columns
 *                       left + 1 .. right - 2 are visited
 * @param[in]  stride    row stride of both images
 * @param[in]  threshold the difference must exceed it
 *
 * @code
 * tagRECT all = {0, 0, 639, 479};
 * std::memset(edges, 0, 640 * 480);
 * RNK_HorizEdge(gray, edges, all, 640, 30);  // vertical edges
 * @endcode
 */
RANOKE_API void RNK_HorizEdge(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold);
/**
 * @ingroup ranoke_edge_images
 * @brief Writes 255 where the vertical difference |I(x, y - 1) - I(x, y + 1)|
 * exceeds threshold in the inner part of rect; other pixels keep their
 * contents (clear dst first).
 *
 * @param[in]  src       gray image
 * @param[out] dst       edge image, same stride; must not overlap src
 * @param[in]  rect      the rectangle; rows top + 1 .. bottom - 2 and columns
 *                       left + 1 .. right - 2 are visited
 * @param[in]  stride    row stride of both images
 * @param[in]  threshold the difference must exceed it
 *
 * @code
 * tagRECT all = {0, 0, 639, 479};
 * RNK_VertEdge(gray, edges, all, 640, 30);  // horizontal edges
 * @endcode
 */
RANOKE_API void RNK_VertEdge(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold);
/**
 * @ingroup ranoke_edge_images
 * @brief Roberts cross: writes 255 where trunc(sqrt(d1^2 + d2^2)) > threshold,
 * d1 = I(x, y) - I(x - 1, y - 1), d2 = I(x - 1, y) - I(x, y - 1), in the inner
 * part of rect; other pixels keep their contents. Returns the pixels set.
 *
 * @param[in]  src       gray image
 * @param[out] dst       edge image, same stride; must not overlap src
 * @param[in]  rect      the rectangle; rows top + 1 .. bottom - 2 and columns
 *                       left + 1 .. right - 2 are visited
 * @param[in]  stride    row stride of both images
 * @param[in]  threshold the magnitude must exceed it
 * @return the number of pixels set to 255 (0 when nothing is visited)
 *
 * @code
 * tagRECT all = {0, 0, 639, 479};
 * int set = RNK_Robert(gray, edges, all, 640, 20);
 * @endcode
 */
RANOKE_API int RNK_Robert(unsigned char* src, unsigned char* dst, tagRECT rect, int stride, int threshold);
/**
 * @ingroup ranoke_edge_images
 * @brief Whole-image vertical-difference edge map: rows 1 .. height - 2 of dst
 * get 255 where |I(x, y - 1) - I(x, y + 1)| > threshold, else 0; rows 0 and
 * height - 1 are not written.
 *
 * @param[in]  src       gray image, width x height
 * @param[out] dst       edge image, width x height; must not overlap src
 * @param[in]  width     image width, also the stride
 * @param[in]  height    image height
 * @param[in]  threshold the difference must exceed it
 *
 * @code
 * RNK_GetHorizGradientEdge(gray, edges, 640, 480, 30);
 * @endcode
 */
RANOKE_API void RNK_GetHorizGradientEdge(unsigned char* src, unsigned char* dst, int width, int height, int threshold);
/**
 * @ingroup ranoke_edge_images
 * @brief mode != 0: 255 where src >= threshold; mode 0: 255 where src <= threshold.
 * May run in place.
 *
 * Every pixel is written (255 or 0); the threshold itself is included in
 * both modes.
 *
 * @param[in]  src       gray image, width x height
 * @param[out] dst       binary image, width x height (may be src)
 * @param[in]  width     image width, also the stride
 * @param[in]  height    image height
 * @param[in]  mode      non-zero: bright is 255; 0: dark is 255
 * @param[in]  threshold the gray level
 *
 * @code
 * RNK_BinarizeAll(gray, gray, 640, 480, 1, 128);  // in place
 * @endcode
 */
RANOKE_API void RNK_BinarizeAll(unsigned char* src, unsigned char* dst, int width, int height, int mode, int threshold);

/* Thinning of the 255-valued objects (two sub-iterations per iteration).
 * mode 1 runs one iteration, any other mode until nothing changes. src is
 * the working image: afterwards src and dst both hold the result. The rect
 * form scans rows top .. bottom-1 and columns left .. right-1. */

/**
 * @ingroup ranoke_thinning
 * @brief Thinning of the 255-valued objects of the whole image except its
 * one-pixel border (read as neighbours, never deleted). mode 1 runs one
 * iteration, any other mode until nothing changes.
 *
 * Both src and dst are overwritten with the result. An isolated pixel is
 * deleted; end points and one-pixel-wide lines stay.
 *
 * @param[in,out] src    two-level image, width x height; the working image
 * @param[out]    dst    receives the result, width x height; must not overlap src
 * @param[in]     width  image width, also the stride
 * @param[in]     height image height
 * @param[in]     mode   1 one iteration, other until stable
 *
 * @code
 * RNK_ThinningWithDeutschAlgorithm(work, skeleton, 640, 480, 0);
 * @endcode
 */
RANOKE_API void RNK_ThinningWithDeutschAlgorithm(unsigned char* src, unsigned char* dst, int width, int height,
                                                 int mode);
/**
 * @ingroup ranoke_thinning
 * @brief As RNK_ThinningWithDeutschAlgorithm, deleting only in rows
 * top .. bottom - 1 and columns left .. right - 1 of rect (right and bottom
 * exclusive); the copies between the buffers cover the whole image.
 *
 * @param[in,out] src    two-level image, width x height; the working image
 * @param[out]    dst    receives the result, width x height; must not overlap src
 * @param[in]     width  image width, also the stride
 * @param[in]     height image height
 * @param[in]     rect   the region; it must leave one pixel of image on every
 *                       side
 * @param[in]     mode   1 one iteration, other until stable
 *
 * @code
 * tagRECT inner = {1, 1, 639, 479};
 * RNK_ThinningWithDeutschAlgorithmInRect(work, skeleton, 640, 480, inner, 0);
 * @endcode
 */
RANOKE_API void RNK_ThinningWithDeutschAlgorithmInRect(unsigned char* src, unsigned char* dst, int width, int height,
                                                       tagRECT rect, int mode);

/* (end of edge operators) */

/* ---- Chain codes, filters, sharpening, transforms, statistics, drawing ---- */

/**
 * @ingroup ranoke_chain
 * @brief Chain codes 0..7 step right, up-right, up, up-left, left, down-left, down,
 * down-right (rows run downwards). RNK_ChainCode traces the outer boundary of
 * the first 255 object found in rect (bounds inclusive) and stores up to
 * maxCount codes and the pixel each reaches; codes and points need room for
 * maxCount + 1 entries. *count receives the number of codes stored.
 *
 * The start is the left-most 255 pixel of the first row of rect holding one;
 * a trace shorter than 5 codes is retried from the second and third such row
 * (the last try is kept). The trace follows pixels equal to the start's
 * value within rect grown by 2 pixels on every side and clamped to the image
 * (neighbours outside count as background); it ends back at the start, at a
 * pixel without a further neighbour, or on a state met before. Past maxCount
 * codes the trace goes on without storing.
 *
 * @param[in]  image    two-level image, width x height
 * @param[in]  width    image width, also the stride
 * @param[in]  height   image height
 * @param[in]  rect     where the start is searched, inclusive
 * @param[out] codes    receives the codes (room for maxCount + 1)
 * @param[out] points   receives the pixel each code reaches (room for maxCount + 1)
 * @param[out] count    receives the number of codes stored; 0 when rect
 *                      holds no object pixel (then nothing else is written)
 * @param[in]  maxCount most codes stored
 *
 * @code
 * int codes[1001], n = 0;
 * tagPOINT trail[1001];
 * RNK_ChainCode(binary, 640, 480, rect, codes, trail, &n, 1000);
 * double perimeter = RNK_GetPerimeter(codes, n);
 * @endcode
 */
RANOKE_API void RNK_ChainCode(unsigned char* image, int width, int height, tagRECT rect, int* codes, tagPOINT* points,
                              int* count, int maxCount);
/**
 * @ingroup ranoke_chain
 * @brief Perimeter of a code sequence: 1 per even code, sqrt 2 per odd code
 * (-1 counts as odd).
 *
 * @param[in] codes the chain codes
 * @param[in] n     number of codes (0 gives 0)
 * @return the perimeter in pixels
 *
 * @code
 * double p = RNK_GetPerimeter(codes, n);
 * @endcode
 */
RANOKE_API double RNK_GetPerimeter(int* codes, int n);
/**
 * @ingroup ranoke_chain
 * @brief Signed enclosed area of a code sequence by the trapezoid rule
 * (positive for the traces of RNK_ChainCode; codes outside 0..7 add nothing).
 *
 * @param[in] codes the chain codes of a closed boundary
 * @param[in] n     number of codes (0 gives 0)
 * @return the signed area in pixels (a 3 x 3 square's trace gives 4)
 *
 * @code
 * double a = RNK_GetArea(codes, n);
 * @endcode
 */
RANOKE_API double RNK_GetArea(int* codes, int n);
/**
 * @ingroup ranoke_chain
 * @brief perimeter^2 / (4 pi area) of a code sequence; 0 when the area is 0.
 *
 * @param[in] codes the chain codes of a closed boundary
 * @param[in] n     number of codes
 * @return the compactness (smallest for round shapes, larger for elongated ones)
 *
 * @code
 * double c = RNK_GetCompactness(codes, n);
 * @endcode
 */
RANOKE_API double RNK_GetCompactness(int* codes, int n);

/* Smoothing of width x height images; dst must not overlap src.
 * RNK_Smoothing writes only rows and columns radius .. size - 1 - radius (box
 * mean, rounded); the others copy src and then filter the interior: 3 x 3
 * binomial, 5 x 5 weighted (weights sum 216, divided by 255), 3 x 3 median. */

/**
 * @ingroup ranoke_smoothing
 * @brief Box mean of radius r: writes only rows and columns r .. size - 1 - r of
 * dst, each the rounded mean of its (2r + 1) x (2r + 1) window.
 *
 * The other pixels of dst keep their contents. A negative radius, or a window
 * wider or higher than the image, writes nothing; radius 0 copies.
 *
 * @param[in]  src    gray image, width x height
 * @param[out] dst    smoothed image, width x height; must not overlap src
 * @param[in]  width  image width, also the stride
 * @param[in]  height image height
 * @param[in]  radius window radius r
 *
 * @code
 * RNK_Smoothing(gray, smooth, 640, 480, 2);  // 5 x 5 mean
 * @endcode
 */
RANOKE_API void RNK_Smoothing(unsigned char* src, unsigned char* dst, int width, int height, int radius);
/**
 * @ingroup ranoke_smoothing
 * @brief 3 x 3 binomial mean (weights 1 2 1 / 2 4 2 / 1 2 1, divided by 16,
 * rounded) of the interior; the one-pixel frame is copied from src.
 *
 * @param[in]  src    gray image, width x height
 * @param[out] dst    smoothed image, width x height; must not overlap src
 * @param[in]  width  image width, also the stride
 * @param[in]  height image height
 *
 * @code
 * RNK_SmoothingII(gray, smooth, 640, 480);
 * @endcode
 */
RANOKE_API void RNK_SmoothingII(unsigned char* src, unsigned char* dst, int width, int height);
/**
 * @ingroup ranoke_smoothing
 * @brief 5 x 5 weighted mean of rows and columns 2 .. size - 3 (the weights sum
 * to 216 and the sum is divided by 255, so a flat 255 becomes 216); the
 * two-pixel frame is copied from src.
 *
 * Images of width or height 4 or less are only copied.
 *
 * @param[in]  src    gray image, width x height
 * @param[out] dst    smoothed image, width x height; must not overlap src
 * @param[in]  width  image width, also the stride
 * @param[in]  height image height
 *
 * @code
 * RNK_Smoothing5x5(gray, smooth, 640, 480);
 * @endcode
 */
RANOKE_API void RNK_Smoothing5x5(unsigned char* src, unsigned char* dst, int width, int height);
/**
 * @ingroup ranoke_smoothing
 * @brief 3 x 3 median of the interior; the one-pixel frame is copied from src.
 * Note the argument order: the output comes last.
 *
 * @param[in]  src    gray image, width x height
 * @param[in]  width  image width, also the stride
 * @param[in]  height image height
 * @param[out] dst    filtered image, width x height; must not overlap src
 *
 * @code
 * RNK_MedianFilter(gray, 640, 480, filtered);  // removes isolated specks
 * @endcode
 */
RANOKE_API void RNK_MedianFilter(unsigned char* src, int width, int height, unsigned char* dst);
/**
 * @ingroup ranoke_smoothing
 * @brief The same 3 x 3 median as RNK_MedianFilter (the output comes last).
 *
 * @param[in]  src    gray image, width x height
 * @param[in]  width  image width, also the stride
 * @param[in]  height image height
 * @param[out] dst    filtered image, width x height; must not overlap src
 *
 * @code
 * RNK_SmoothingFilter(gray, 640, 480, filtered);
 * @endcode
 */
RANOKE_API void RNK_SmoothingFilter(unsigned char* src, int width, int height, unsigned char* dst);
/**
 * @ingroup ranoke_smoothing
 * @brief Quicksort of values[first .. last] (inclusive), ascending when ascending != 0.
 *
 * Not stable. first >= last leaves the array unchanged.
 *
 * @param[in,out] values    the array
 * @param[in]     first     first index sorted
 * @param[in]     last      last index sorted (inclusive)
 * @param[in]     ascending non-zero ascending, 0 descending
 *
 * @code
 * int v[3] = {3, 1, 2};
 * RNK_Sort(v, 0, 2, 1);  // 1, 2, 3
 * @endcode
 */
RANOKE_API void RNK_Sort(int* values, int first, int last, int ascending);

/* Sharpening (copy, then the clamped kernel on the interior) and histogram
 * equalisation of width x height images; dst must not overlap src. */

/**
 * @ingroup ranoke_sharpening
 * @brief Sharpening with 9 C - (sum of the eight neighbours), clamped.
 *
 * @param[in]  src    gray image, width x height
 * @param[out] dst    sharpened image, width x height; must not overlap src
 * @param[in]  width  image width, also the stride
 * @param[in]  height image height
 *
 * @code
 * RNK_Sharpen1(gray, sharp, 640, 480);
 * @endcode
 */
RANOKE_API void RNK_Sharpen1(unsigned char* src, unsigned char* dst, int width, int height);
/**
 * @ingroup ranoke_sharpening
 * @brief Sharpening with 5 C - (N + S + E + W), clamped.
 *
 * @param[in]  src    gray image, width x height
 * @param[out] dst    sharpened image, width x height; must not overlap src
 * @param[in]  width  image width, also the stride
 * @param[in]  height image height
 *
 * @code
 * RNK_Sharpen2(gray, sharp, 640, 480);
 * @endcode
 */
RANOKE_API void RNK_Sharpen2(unsigned char* src, unsigned char* dst, int width, int height);
/**
 * @ingroup ranoke_sharpening
 * @brief Sharpening with 5 C + (NE + NW + SE + SW) - 2 (N + S + E + W), clamped.
 *
 * @param[in]  src    gray image, width x height
 * @param[out] dst    sharpened image, width x height; must not overlap src
 * @param[in]  width  image width, also the stride
 * @param[in]  height image height
 *
 * @code
 * RNK_Sharpen3(gray, sharp, 640, 480);
 * @endcode
 */
RANOKE_API void RNK_Sharpen3(unsigned char* src, unsigned char* dst, int width, int height);
/**
 * @ingroup ranoke_sharpening
 * @brief Unsharp mask: trunc((amount + 1) C - amount M), clamped, with M the
 * rounded 3 x 3 box mean of src (as RNK_Smoothing with radius 1).
 *
 * amount 0 reproduces src. An empty image writes nothing.
 *
 * @param[in]  src    gray image, width x height
 * @param[out] dst    sharpened image, width x height; must not overlap src
 * @param[in]  width  image width, also the stride
 * @param[in]  height image height
 * @param[in]  amount strength of the mask
 *
 * @code
 * RNK_Sharpen4(gray, sharp, 640, 480, 1.5);
 * @endcode
 */
RANOKE_API void RNK_Sharpen4(unsigned char* src, unsigned char* dst, int width, int height, double amount);
/**
 * @ingroup ranoke_sharpening
 * @brief Histogram equalisation: each pixel of gray value g becomes
 * (255 cum[g] - (h[g] + h[lo]) / 2) / n, with h the histogram, cum its
 * cumulative sum from the lowest level present lo and n the pixel count.
 *
 * Every pixel is written (a flat image becomes 254); an empty image writes
 * nothing.
 *
 * @param[in]  src    gray image, width x height
 * @param[out] dst    equalised image, width x height; must not overlap src
 * @param[in]  width  image width, also the stride
 * @param[in]  height image height
 *
 * @code
 * RNK_HistogramEqualize(gray, equalised, 640, 480);
 * @endcode
 */
RANOKE_API void RNK_HistogramEqualize(unsigned char* src, unsigned char* dst, int width, int height);

/* Geometric transforms. Output sizes: zoom (width * factorX) x (height * factorY);
 * zoom-out (width / stepX) x ceil(height / stepY); rotation width x height
 * about ((width + 1) / 2, (height + 1) / 2), degrees counter-clockwise;
 * block blockWidth x blockHeight (returns 1 copied, 0 when it does not fit). */

/**
 * @ingroup ranoke_transforms
 * @brief Enlargement by integer factors with bilinear interpolation into a
 * (width * factorX) x (height * factorY) image.
 *
 * Each source cell is interpolated over a block twice the factor in each
 * direction, the blocks placed every factor pixels (a later block overwrites
 * the second half of an earlier one). Factors 1 copy; a width or height
 * below 2, or a factor below 1, writes nothing.
 *
 * @param[in]  src     gray image, width x height
 * @param[in]  width   source width, also its stride
 * @param[in]  height  source height
 * @param[out] dst     enlarged image, stride width * factorX
 * @param[in]  factorX horizontal factor (>= 1)
 * @param[in]  factorY vertical factor (>= 1)
 *
 * @code
 * std::vector<unsigned char> big(640 * 2 * 480 * 2);
 * RNK_ZoomImageBilinear(gray, 640, 480, big.data(), 2, 2);
 * @endcode
 */
RANOKE_API void RNK_ZoomImageBilinear(unsigned char* src, int width, int height, unsigned char* dst, int factorX,
                                      int factorY);
/**
 * @ingroup ranoke_transforms
 * @brief Sub-sampling: output pixel (m, k) is source pixel (m stepX, k stepY),
 * into a (width / stepX) x ceil(height / stepY) image.
 *
 * Each output row holds width / stepX samples (a remainder of the width is
 * left out). A null image or a step <= 0 writes nothing.
 *
 * @param[in]  src    gray image, width x height
 * @param[in]  width  source width, also its stride
 * @param[in]  height source height
 * @param[out] dst    reduced image, stride width / stepX
 * @param[in]  stepX  horizontal step (>= 1)
 * @param[in]  stepY  vertical step (>= 1)
 *
 * @code
 * unsigned char half[320 * 240];
 * RNK_ZoomOutImage(gray, 640, 480, half, 2, 2);
 * @endcode
 */
RANOKE_API void RNK_ZoomOutImage(unsigned char* src, int width, int height, unsigned char* dst, int stepX, int stepY);
/**
 * @ingroup ranoke_transforms
 * @brief Rotation by degrees counter-clockwise (rows running downwards) about
 * ((width + 1) / 2, (height + 1) / 2), sampled bilinearly; positions outside
 * the source become 0.
 *
 * Every output pixel is written; no pixel outside the source is read.
 *
 * @param[in]  src     gray image, width x height
 * @param[out] dst     rotated image, width x height; must not overlap src
 * @param[in]  width   image width, also the stride
 * @param[in]  height  image height
 * @param[in]  degrees angle in degrees
 *
 * @code
 * RNK_Rotate(gray, turned, 640, 480, 90.0);
 * @endcode
 */
RANOKE_API void RNK_Rotate(unsigned char* src, unsigned char* dst, int width, int height, double degrees);
/**
 * @ingroup ranoke_transforms
 * @brief Copies the blockWidth x blockHeight block at (x, y) into dst (stride
 * blockWidth); 1 copied, 0 when it does not fit.
 *
 * @param[in]  src         gray image, width x height
 * @param[in]  width       source width, also its stride
 * @param[in]  height      source height
 * @param[out] dst         the block, blockWidth x blockHeight
 * @param[in]  x           left column of the block
 * @param[in]  y           top row of the block
 * @param[in]  blockWidth  block width
 * @param[in]  blockHeight block height
 * @return 1 copied (an empty block copies nothing); 0 refused, nothing
 *         copied: x or y negative, a negative block size, or
 *         x + blockWidth > width or y + blockHeight > height
 *
 * @code
 * unsigned char patch[32 * 32];
 * if (RNK_GetImageBlock(gray, 640, 480, patch, 100, 200, 32, 32) == 1) {
 * }
 * @endcode
 */
RANOKE_API int RNK_GetImageBlock(unsigned char* src, int width, int height, unsigned char* dst, int x, int y,
                                 int blockWidth, int blockHeight);

/* Statistics on rect (bounds inclusive, stride given). The projections add the
 * 255 pixels of each column / row to counts (never cleared); RNK_GetImageSum
 * counts the pixels equal to value. Union: pixel-wise maximum, returns 1 done,
 * 0 image1 null, -1 image2 null, -2 result / accumulator null. */

/**
 * @ingroup ranoke_statistics
 * @brief Column projection: adds the number of 255 pixels of each column x of
 * rect (inclusive) to counts[x - left]; counts are never cleared.
 *
 * @param[in]     image  image; rect must lie inside it
 * @param[in,out] counts right - left + 1 counters, added to
 * @param[in]     rect   the rectangle, inclusive
 * @param[in]     stride row stride in bytes
 *
 * @code
 * int columns[64] = {0};
 * RNK_VertProjection(binary, columns, rect, 640);
 * @endcode
 */
RANOKE_API void RNK_VertProjection(unsigned char* image, int* counts, tagRECT rect, int stride);
/**
 * @ingroup ranoke_statistics
 * @brief Row projection: adds the number of 255 pixels of each row y of rect
 * (inclusive) to counts[y - top]; counts are never cleared.
 *
 * @param[in]     image  image; rect must lie inside it
 * @param[in,out] counts bottom - top + 1 counters, added to
 * @param[in]     rect   the rectangle, inclusive
 * @param[in]     stride row stride in bytes
 *
 * @code
 * int rows[48] = {0};
 * RNK_HorizProjection(binary, rows, rect, 640);
 * @endcode
 */
RANOKE_API void RNK_HorizProjection(unsigned char* image, int* counts, tagRECT rect, int stride);
/**
 * @ingroup ranoke_statistics
 * @brief The number of pixels of rect (inclusive) equal to value.
 *
 * @param[in] image  image; rect must lie inside it
 * @param[in] stride row stride in bytes
 * @param[in] rect   the rectangle, inclusive
 * @param[in] value  the gray value counted (outside 0..255 counts nothing)
 * @return the count
 *
 * @code
 * int white = RNK_GetImageSum(binary, 640, rect, 255);
 * @endcode
 */
RANOKE_API int RNK_GetImageSum(unsigned char* image, int stride, tagRECT rect, int value);
/**
 * @ingroup ranoke_statistics
 * @brief Pixel-wise maximum of two width x height images into result.
 *
 * result may be either input.
 *
 * @param[in]  image1 first image
 * @param[in]  image2 second image
 * @param[in]  width  image width
 * @param[in]  height image height
 * @param[out] result the maximum, width x height
 * @return 1 done; 0 image1 null; -1 image2 null; -2 result null (tested in
 *         that order, nothing written)
 *
 * @code
 * RNK_UnionImage(maskA, maskB, 640, 480, both);
 * @endcode
 */
RANOKE_API int RNK_UnionImage(unsigned char* image1, unsigned char* image2, int width, int height,
                              unsigned char* result);
/**
 * @ingroup ranoke_statistics
 * @brief accumulator = max(accumulator, image), pixel-wise: called once per
 * frame it builds the maximum image of a sequence.
 *
 * @param[in]     image       this frame, width x height (not tested for null)
 * @param[in]     width       image width
 * @param[in]     height      image height
 * @param[in,out] accumulator the running maximum, width x height
 * @return 1 done; -2 accumulator null, nothing written
 *
 * @code
 * std::memset(peak, 0, 640 * 480);
 * for (unsigned char* frame : frames) RNK_UnionImageSequence(frame, 640, 480, peak);
 * @endcode
 */
RANOKE_API int RNK_UnionImageSequence(unsigned char* image, int width, int height, unsigned char* accumulator);

/* Drawing: values are stored as their low byte; points are not clipped.
 * Segments start at p1 and stop short of p2; the dotted one leaves out every
 * fourth point. RNK_FillImageBoundary replaces the runs of `from` that start
 * at the border by `to` (columns down, columns up, rows right, rows left). */

/**
 * @ingroup ranoke_drawing
 * @brief Sets the n listed points of the image to value.
 *
 * @param[in]  points the points, inside the image
 * @param[out] image  the image written
 * @param[in]  n      number of points
 * @param[in]  stride row stride in bytes
 * @param[in]  value  the value (its low byte is stored)
 *
 * @code
 * RNK_MakeImageFromPoints(edge, overlay, n, 640, 255);
 * @endcode
 */
RANOKE_API void RNK_MakeImageFromPoints(tagPOINT* points, unsigned char* image, int n, int stride, int value);
/**
 * @ingroup ranoke_drawing
 * @brief Draws the segment from p1 towards p2 (p2 itself is not drawn).
 *
 * @param[in,out] image  the image written
 * @param[in]     stride row stride in bytes
 * @param[in]     p1     first end (drawn), inside the image
 * @param[in]     p2     second end (not drawn), inside the image
 * @param[in]     value  the value (its low byte is stored)
 *
 * @code
 * tagPOINT a = {0, 0}, b = {10, 0};
 * RNK_DisplayStraightLineOnImage(overlay, 640, a, b, 255);  // x = 0 .. 9
 * @endcode
 */
RANOKE_API void RNK_DisplayStraightLineOnImage(unsigned char* image, int stride, tagPOINT p1, tagPOINT p2, int value);
/**
 * @ingroup ranoke_drawing
 * @brief Draws the segment as RNK_DisplayStraightLineOnImage, leaving out the
 * points 0, 4, 8, ... (one gap, three set pixels).
 *
 * @param[in,out] image  the image written
 * @param[in]     stride row stride in bytes
 * @param[in]     p1     first end, inside the image
 * @param[in]     p2     second end (not drawn), inside the image
 * @param[in]     value  the value (its low byte is stored)
 *
 * @code
 * tagPOINT a = {0, 0}, b = {10, 0};
 * RNK_DisplayDotLineOnImage(overlay, 640, a, b, 255);  // x = 1, 2, 3, 5, 6, 7, 9
 * @endcode
 */
RANOKE_API void RNK_DisplayDotLineOnImage(unsigned char* image, int stride, tagPOINT p1, tagPOINT p2, int value);
/**
 * @ingroup ranoke_drawing
 * @brief Replaces by `to` the runs of `from` that start at the border: columns
 * down, columns up, rows right, rows left, each pass seeing the earlier ones.
 *
 * A from outside 0..255 changes nothing.
 *
 * @param[in,out] image  the image, width x height
 * @param[in]     width  image width, also the stride
 * @param[in]     height image height
 * @param[in]     from   the value replaced
 * @param[in]     to     the new value (its low byte is stored)
 *
 * @code
 * RNK_FillImageBoundary(binary, 640, 480, 0, 128);  // the background outside closed rings
 * @endcode
 */
RANOKE_API void RNK_FillImageBoundary(unsigned char* image, int width, int height, int from, int to);

/* (end of filter operators) */

#endif /* __cplusplus */

#endif /* RANOKE_H */
