/**
 * @file vesmar.h
 * @brief Vesmar, the marker measurement library: finds a straight band
 * (two near-parallel edges) inside a region of interest of an 8-bit gray
 * image and reports its two edge lines, their centre line and the distance
 * between the edges (extern "C", undecorated names).
 *
 * Measurement objects are named by small integer handles (>= 1; the lowest
 * free number is given out).
 *
 * @code{.unparsed}
 * Typical use:
 *   VesmarAlloc(&h, 2, width, height);
 *   VesmarSetParam(h, VESMAR_PARAM_ROI_TOP_LEFT, &left, &top);  ... ids below
 *   VesmarFindMarker(h, image);                                 per frame
 *   VesmarInquire(h, VESMAR_INQUIRE_DISTANCE, &distance, NULL);
 *   VesmarFree(h);
 *
 * Parameter ids (VesmarSetParam stores *value1 [and *value2];
 * VesmarGetParam writes *out1 [and *out2]); values are range-tested at the
 * next VesmarFindMarker, not when set:
 *   1  profile edge method        0: strongest steps, 4: sub-pixel steps,
 *                                 other: no refinement
 *   2  sampling method            0 pixel, 1 bilinear, 2 inverse distance,
 *                                 3 cubic patch, other: value 0
 *   3  auxiliary point A x, y     (two values, 0..8192)
 *   4  ROI left, top              (two values; ROI bounds are inclusive)
 *   5  ROI right, bottom          (two values)
 *   6  auxiliary point B x, y     (two values; only while the type is 0)
 *   7  edge kind                  0 rising, 1 falling, 2 both (2 refines)
 *   8  marker type                0, 1 or 2; only type 2 is measured
 *   9  orientation                0 edges cross the rows (near vertical),
 *                                 1 edges cross the columns (near horizontal)
 *   10 ramp settings, set only    value1[0..1] low/high mean,
 *                                 value2[0..1] low/high threshold (stored)
 *
 * Inquiry ids (VesmarInquire; out buffers of doubles):
 *   0  edge distance              out1: 1 double               (type 2)
 *   1  slopes, intercepts         out1, out2: 3 doubles each   (type 2)
 *   2  start points x, y          out1, out2: 3 doubles each   (type 1, 2)
 *   3  end points x, y            out1, out2: 3 doubles each   (type 1, 2)
 *   4  band located by last run   out1: 1 double, 1.0 or 0.0   (type 2)
 *   5  profile size and steps     out1: 1 double, out2: 4      (type 2)
 *   6  profile values             out1: n doubles (n from id 5) (type 2)
 * Index 0 is the first edge line (left, or upper), 1 the centre line, 2 the
 * second edge line (right, or lower). Lines are y = slope * x + intercept;
 * a vertical line has a very large finite slope.
 * @endcode
 *
 * Results: VesmarAlloc 1 created / 0 not; VesmarFree 1 freed / 0 not found;
 * VesmarInquire 1 copied / 0 nothing copied / -1 handle not registered;
 * VesmarFindMarker 1 accepted (a search that finds no band keeps the earlier
 * results) / 0 parameters invalid / -1 handle not registered.
 * Not thread-safe: call from one thread at a time.
 *
 * @ingroup vesmar
 */

/**
 * @defgroup vesmar Vesmar: marker band measurement
 * @brief Handle-based measurement objects that find a straight band in a
 * region of interest and report its edge lines, centre line and width.
 *
 * A find-marker run on a type-2 object scans the ROI from two opposite sides
 * for the first Sobel edge point of each scan line (threshold rising with the
 * local brightness), fits an edge line to each side's points, draws the
 * centre line between them and turns the ROI about its centre into a
 * measurement frame along the band. It then samples a gray profile across the
 * band (one probe line along the band per pixel of the frame side that
 * crosses it, its mean gray value one profile entry) and, with edge kind 2,
 * moves the two edge lines to the profile's strongest rising and falling
 * steps. The distance is measured from the second edge line's mid point to
 * the first edge line.
 *
 * The library keeps a process-wide registry of objects and no lock: call it
 * from one thread at a time. An object keeps the pointer of the last image it
 * was given but reads the image only during VesmarFindMarker.
 */

/**
 * @defgroup vesmar_objects Measurement handles
 * @ingroup vesmar
 * @brief Creating and destroying measurement objects.
 *
 * Handles are at least 1; a new object receives the lowest number no live
 * object carries, so freed numbers are reused, lowest first. Handle 0 and
 * negative numbers never name an object.
 */

/**
 * @defgroup vesmar_params Parameters
 * @ingroup vesmar
 * @brief The parameter ids of VesmarSetParam and VesmarGetParam.
 *
 * | id | value1 / out1 | value2 / out2 | initial | range tested by the run |
 * |----|---------------|---------------|---------|-------------------------|
 * | 1 edge method | 0 strongest steps, 4 sub-pixel steps, other no refinement | - | 0 | 0..10 |
 * | 2 sampling method | 0 pixel, 1 bilinear, 2 inverse distance, 3 cubic patch | - | 0 | 0..10 |
 * | 3 auxiliary point A | x | y | 0, 0 | 0..8192 each |
 * | 4 ROI top-left | left | top | 0, 0 | 0..8192 each |
 * | 5 ROI bottom-right | right | bottom | 0, 0 | 1..8192 each |
 * | 6 auxiliary point B | x | y | 0, 0 | 0..8192 each |
 * | 7 edge kind | 0 rising, 1 falling, 2 both | - | 0 | 0..10 |
 * | 8 marker type | 0, 1 or 2 | - | the VesmarAlloc type | 0..2 |
 * | 9 orientation | 0 near-vertical edges, 1 near-horizontal edges | - | 0 | 0..10 |
 * | 10 ramp (set only) | low mean, high mean | low, high threshold | 45, 200, 7, 30 | none |
 *
 * The ROI bounds are inclusive; for a type-2 object the ROI must also lie
 * inside the image. Id 6 is stored and read only while the type is 0 (on
 * other types a set is ignored and a get leaves the outputs untouched). The
 * auxiliary points are held for the host; the type-2 search does not read
 * them. Id 10 takes two ints from each pointer (value1[0], value1[1] and
 * value2[0], value2[1]). The ramp settings of id 10 are stored only: the run uses its own ramp
 * (7 below a mean of 45, 25 above 200, linear in between).
 *
 * Edge refinement: only edge kind 2 with edge method 0 or 4 on orientation 0
 * or 1 refines the coarse edge lines; method 0 places each edge at the whole
 * profile index of its strongest step (the last of equal differences), method
 * 4 at the moment-preserving position of the step within a window centred on
 * it (the whole index of method 0 where that position cannot be computed)
 * and redraws the centre line between the two refined edge lines.
 * Sampling methods outside 0..3 read every sample as 0, so nothing is refined.
 */

/**
 * @defgroup vesmar_results Find-marker run and results
 * @ingroup vesmar
 * @brief Measuring an image and reading the results by inquiry ids.
 *
 * | id | condition | out1 | out2 | result |
 * |----|-----------|------|------|--------|
 * | 0 distance | type 2 | 1 double: edge distance | not used | 1 |
 * | 1 lines | type 2 | 3 doubles: slopes | 3 doubles: intercepts | 1 |
 * | 2 start points | type 1 or 2 | 3 doubles: x | 3 doubles: y | 1 |
 * | 3 end points | type 1 or 2 | 3 doubles: x | 3 doubles: y | 1 |
 * | 4 band located | type 2 | 1 double: 1.0 or 0.0 | not used | 1 |
 * | 5 profile | type 2 | 1 double: n | 4 doubles: steps | 1 |
 * | 6 profile values | type 2, n > 0 | n doubles | not used | 1 |
 *
 * When the condition fails, for a null out1, a null out2 where one is used,
 * or an unknown id, nothing is copied and the result is 0. Index 0 of the
 * line arrays is the first edge line (left, or upper), 1 the centre line, 2
 * the second edge line (right, or lower). The results of ids 0 to 3 are zero
 * after creation and stay as they were when a call finds no band; ids 4 to
 * 6 describe the last call itself.
 *
 * Id 4 reads 1.0 when the last VesmarFindMarker call on the object located the
 * band and 0.0 otherwise (validation failed, no edges found, no call yet).
 * Id 5 reads the number n of profile values the last run's refinement built
 * (0 when the last call did not reach the refinement) into out1, and four
 * doubles into out2: the rising and the falling step the profile scan found
 * (whole indices, -1 where none passed its threshold or no scan ran), then
 * the rising and falling positions the refinement used (-1 when fewer than two
 * edges were located). Id 6 copies the n profile values (the caller sizes out1
 * from id 5); with n = 0 it copies nothing and gives 0. Profile index i lies i
 * pixels along the sampled side of the measurement frame from its start (its
 * top side, left to right, for orientation 0; its left side, top to bottom,
 * for orientation 1).
 *
 * Validation codes of VesmarFindMarker (the code of the last failing test is
 * kept; any code but 1 makes the call return 0): 0 left, -1 top, -2 right,
 * -3 bottom (ROI bounds out of range), -4 type, -5 orientation, -6 work
 * buffers missing (an image size whose pixel count is <= 0 or does not fit 32
 * bits), -7 / -8 auxiliary point B x / y, -9 edge method, -10 sampling method,
 * -11 edge kind, -12 / -13 auxiliary point A x / y, -14 image width (1..8192),
 * -15 image height (1..8192), -16 image size (1..67108864), -17 null image,
 * then, for type 2 when all ranges pass, -18 a ROI bound beyond the image's
 * last column or row. The codes are not returned to the host; a debug build
 * writes them to its trace.
 */
#ifndef VESMAR_H
#define VESMAR_H

#include "vision_types.h"

/** @brief Marks Vesmar's exports: default visibility while Vesmar is built, nothing for a host. */
#if defined(VESMAR_BUILDING)
#define VESMAR_API VISION_EXPORT_ATTR
#else
#define VESMAR_API
#endif

/** @addtogroup vesmar_params
 * @{
 */
#define VESMAR_PARAM_EDGE_METHOD 1      /**< profile edge method (one value) */
#define VESMAR_PARAM_SAMPLE_METHOD 2    /**< gray-value sampling method (one value) */
#define VESMAR_PARAM_AUX_POINT_A 3      /**< auxiliary point A: x, y */
#define VESMAR_PARAM_ROI_TOP_LEFT 4     /**< ROI left, top (inclusive) */
#define VESMAR_PARAM_ROI_BOTTOM_RIGHT 5 /**< ROI right, bottom (inclusive) */
#define VESMAR_PARAM_AUX_POINT_B 6      /**< auxiliary point B: x, y (type 0 only) */
#define VESMAR_PARAM_EDGE_KIND 7        /**< profile steps sought: 0 rising, 1 falling, 2 both */
#define VESMAR_PARAM_TYPE 8             /**< marker type 0, 1 or 2 */
#define VESMAR_PARAM_ORIENTATION 9      /**< 0 near-vertical edges, 1 near-horizontal edges */
#define VESMAR_PARAM_RAMP 10            /**< ramp settings, two pairs (set only) */
/** @} */

/** @addtogroup vesmar_results
 * @{
 */
#define VESMAR_INQUIRE_DISTANCE 0     /**< edge distance: one double */
#define VESMAR_INQUIRE_LINES 1        /**< slopes and intercepts: three doubles each */
#define VESMAR_INQUIRE_START_POINTS 2 /**< start points x and y: three doubles each */
#define VESMAR_INQUIRE_END_POINTS 3   /**< end points x and y: three doubles each */
#define VESMAR_INQUIRE_LOCATED 4      /**< did the last run locate the band: one double, 1.0 or 0.0 */
#define VESMAR_INQUIRE_PROFILE_INFO 5 /**< last run's profile length (out1) and its four steps (out2) */
#define VESMAR_INQUIRE_PROFILE 6      /**< last run's profile values: n doubles */
/** @} */

#ifdef __cplusplus
extern "C" {
#endif

/**
 * @ingroup vesmar_objects
 * @brief Creates an object for width x height images (width is the row stride) and
 * writes its handle to *handleOut; 1 created, 0 not (null handleOut, no memory).
 *
 * The object starts with the initial parameters of @ref vesmar_params and
 * zero results, and gets two work buffers of max(width, height) entries. The
 * type and the sizes are not tested here: a size whose pixel count is <= 0
 * or does not fit 32 bits gets no buffers and every run then refuses it.
 *
 * @param[out] handleOut receives the new handle (>= 1); untouched on failure
 * @param[in]  type      marker type 0, 1 or 2 (only type 2 is measured)
 * @param[in]  width     image width in pixels, also the row stride (1..8192)
 * @param[in]  height    image height in pixels (1..8192)
 * @return 1 created; 0 not created (null handleOut, or no memory for the
 *         object or its buffers), the registry unchanged
 *
 * @code
 * int h = 0;
 * if (VesmarAlloc(&h, 2, 640, 480) != 1) return;
 * @endcode
 */
VESMAR_API int VesmarAlloc(int* handleOut, int type, int width, int height);

/**
 * @ingroup vesmar_objects
 * @brief Destroys the object; 1 freed, 0 not registered.
 *
 * The handle's number becomes free for the next VesmarAlloc.
 *
 * @param[in] handle a handle from VesmarAlloc
 * @return 1 freed; 0 no live object has that handle (freed before, 0,
 *         negative)
 *
 * @code
 * VesmarFree(h);  // 1; a second call returns 0
 * @endcode
 */
VESMAR_API int VesmarFree(int handle);

/**
 * @ingroup vesmar_params
 * @brief Stores a parameter (ids above); unknown handle or id: nothing happens.
 *
 * Values are stored as given; they are range-tested by the next
 * VesmarFindMarker. A null value1, or a null value2 for the two-value ids
 * 3, 4, 5, 6 and 10, stores nothing. Id 6 on an object whose type is not 0
 * stores nothing.
 *
 * @param[in] handle a handle from VesmarAlloc
 * @param[in] id     parameter id 1..10 (see @ref vesmar_params)
 * @param[in] value1 the first value (id 10: two ints, low and high mean)
 * @param[in] value2 the second value of ids 3 to 6 (id 10: two ints, low
 *                   and high threshold); not read by the one-value ids
 *
 * @code
 * int left = 100, top = 40, right = 260, bottom = 440, kind = 2;
 * VesmarSetParam(h, VESMAR_PARAM_ROI_TOP_LEFT, &left, &top);
 * VesmarSetParam(h, VESMAR_PARAM_ROI_BOTTOM_RIGHT, &right, &bottom);
 * VesmarSetParam(h, VESMAR_PARAM_EDGE_KIND, &kind, NULL);
 * @endcode
 */
VESMAR_API void VesmarSetParam(int handle, int id, int* value1, int* value2);

/**
 * @ingroup vesmar_params
 * @brief Reads a parameter (ids above, not 10); unknown handle or id: nothing happens.
 *
 * Writes *out1, and *out2 for ids 3 to 6. A null out1, or a null out2 for ids
 * 3 to 6, writes nothing; id 6 on an object whose type is not 0 and id 10
 * write nothing.
 *
 * @param[in]  handle a handle from VesmarAlloc
 * @param[in]  id     parameter id 1..9 (see @ref vesmar_params)
 * @param[out] out1   receives the (first) value
 * @param[out] out2   receives the second value of ids 3 to 6; not written
 *                    by the other ids (may be null for them)
 *
 * @code
 * int right = 0, bottom = 0;
 * VesmarGetParam(h, VESMAR_PARAM_ROI_BOTTOM_RIGHT, &right, &bottom);
 * @endcode
 */
VESMAR_API void VesmarGetParam(int handle, int id, int* out1, int* out2);

/**
 * @ingroup vesmar_results
 * @brief Copies results (inquiry ids above).
 *
 * Copies the doubles listed for the id in @ref vesmar_results; nothing else
 * is written.
 *
 * @param[in]  handle a handle from VesmarAlloc
 * @param[in]  id     inquiry id 0..6
 * @param[out] out1   receives the first array (1 double for ids 0, 4 and 5,
 *                    3 for ids 1 to 3, n from id 5 for id 6)
 * @param[out] out2   receives the second array (3 doubles for ids 1 to 3, 4
 *                    for id 5); not used by ids 0, 4 and 6 (may be null)
 * @return 1 copied; 0 nothing copied (the object's type does not carry the
 *         id, a null out1, a null out2 where one is needed, id 6 with n = 0,
 *         an unknown id); -1 the handle is not registered
 *
 * @code
 * double distance = 0.0, slopes[3], intercepts[3];
 * if (VesmarInquire(h, VESMAR_INQUIRE_DISTANCE, &distance, NULL) == 1 &&
 *     VesmarInquire(h, VESMAR_INQUIRE_LINES, slopes, intercepts) == 1) {
 *     // slopes[1], intercepts[1]: the centre line
 * }
 * @endcode
 */
VESMAR_API int VesmarInquire(int handle, int id, void* out1, void* out2);

/**
 * @ingroup vesmar_results
 * @brief Validates the object and, for type 2, measures the band in image
 * (width x height bytes, row-major).
 *
 * Stores the image pointer in the object, then validates every parameter
 * (codes in @ref vesmar_results). A valid type-0 or type-1 object is not
 * measured. A valid type-2 object is measured: when the band is found, the
 * edge distance and the three lines (slope, intercept, start and end point)
 * are overwritten; when no band is found (fewer than 8 edge points on a side:
 * a flat ROI, a ROI of fewer than 11 scan lines, an orientation other than 0
 * and 1) the earlier results stay. No pixel outside the image is read.
 *
 * @param[in] handle a handle from VesmarAlloc
 * @param[in] image  the gray image, width x height bytes of the VesmarAlloc
 *                   size, row-major, row stride = width
 * @return 1 accepted (measured or not: a search that finds no band keeps the
 *         earlier results); 0 parameters invalid (a range out of bounds, a
 *         null image, a type-2 ROI that leaves the image), results untouched;
 *         -1 the handle is not registered
 *
 * @code
 * double distance = 0.0, located = 0.0;
 * if (VesmarFindMarker(h, frame) == 1) {
 *     VesmarInquire(h, 4, &located, NULL);  // 1.0: this frame's band was found
 *     VesmarInquire(h, VESMAR_INQUIRE_DISTANCE, &distance, NULL);
 * }
 * @endcode
 */
VESMAR_API int VesmarFindMarker(int handle, unsigned char* image);

#ifdef __cplusplus
}
#endif

#endif /* VESMAR_H */
