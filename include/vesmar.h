/*
 * vesmar.h - Vesmar, the marker measurement library: finds a straight band
 * (two near-parallel edges) inside a region of interest of an 8-bit gray
 * image and reports its two edge lines, their centre line and the distance
 * between the edges (extern "C", undecorated names).
 *
 * Measurement objects are named by small integer handles (>= 1; the lowest
 * free number is given out). Typical use:
 *   VesmarAlloc(&h, 2, width, height);
 *   VesmarSetParam(h, VESMAR_PARAM_ROI_TOP_LEFT, &left, &top);  ... ids below
 *   VesmarFindMarker(h, image);                                 per frame
 *   VesmarInquire(h, VESMAR_INQUIRE_DISTANCE, &distance, NULL);
 *   VesmarFree(h);
 *
 * Parameter ids (VesmarSetParam stores *value1 [and *value2];
 * VesmarGetParam writes *out1 [and *out2]); values are range-tested at the
 * next VesmarFindMarker, not when set:
 *   1  profile edge method        0: strongest steps, other: no refinement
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
 * Index 0 is the first edge line (left, or upper), 1 the centre line, 2 the
 * second edge line (right, or lower). Lines are y = slope * x + intercept;
 * a vertical line has a very large finite slope.
 *
 * Results: VesmarAlloc 1 created / 0 not; VesmarFree 1 freed / 0 not found;
 * VesmarInquire 1 copied / 0 nothing copied / -1 handle not registered;
 * VesmarFindMarker 1 accepted (a search that finds no band keeps the earlier
 * results) / 0 parameters invalid / -1 handle not registered.
 * Not thread-safe: call from one thread at a time.
 */
#ifndef VESMAR_H
#define VESMAR_H

#include "vision_types.h"

#if defined(VESMAR_BUILDING)
#define VESMAR_API VISION_EXPORT_ATTR
#else
#define VESMAR_API
#endif

#define VESMAR_PARAM_EDGE_METHOD 1
#define VESMAR_PARAM_SAMPLE_METHOD 2
#define VESMAR_PARAM_AUX_POINT_A 3
#define VESMAR_PARAM_ROI_TOP_LEFT 4
#define VESMAR_PARAM_ROI_BOTTOM_RIGHT 5
#define VESMAR_PARAM_AUX_POINT_B 6
#define VESMAR_PARAM_EDGE_KIND 7
#define VESMAR_PARAM_TYPE 8
#define VESMAR_PARAM_ORIENTATION 9
#define VESMAR_PARAM_RAMP 10

#define VESMAR_INQUIRE_DISTANCE 0
#define VESMAR_INQUIRE_LINES 1
#define VESMAR_INQUIRE_START_POINTS 2
#define VESMAR_INQUIRE_END_POINTS 3

#ifdef __cplusplus
extern "C" {
#endif

/* Creates an object for width x height images (width is the row stride) and
 * writes its handle to *handleOut; 1 created, 0 not (null handleOut, no memory). */
VESMAR_API int VesmarAlloc(int* handleOut, int type, int width, int height);

/* Destroys the object; 1 freed, 0 not registered. */
VESMAR_API int VesmarFree(int handle);

/* Stores a parameter (ids above); unknown handle or id: nothing happens. */
VESMAR_API void VesmarSetParam(int handle, int id, int* value1, int* value2);

/* Reads a parameter (ids above, not 10); unknown handle or id: nothing happens. */
VESMAR_API void VesmarGetParam(int handle, int id, int* out1, int* out2);

/* Copies results (inquiry ids above). */
VESMAR_API int VesmarInquire(int handle, int id, void* out1, void* out2);

/* Validates the object and, for type 2, measures the band in image
 * (width x height bytes, row-major). */
VESMAR_API int VesmarFindMarker(int handle, unsigned char* image);

#ifdef __cplusplus
}
#endif

#endif /* VESMAR_H */
