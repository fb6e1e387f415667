/*
 * lumbro.h - Lumbro, the threshold library: fixed and automatic binarization
 * of 8-bit gray images (extern "C", undecorated names).
 *
 * One process-wide engine holds the parameters; they persist from call to call.
 *
 * Parameter ids (SetThreshParam reads from value / GetThreshParam writes out1):
 *   0 threshold   int32   (any int; outside 0..255 makes the result uniform)
 *   1 invert      int32   (0: g >= threshold becomes 255; else g <= threshold)
 *   2 last image size, read only: width to out1, height to out2 (int32 each)
 *   3 histogram of the last method-0 selection, read only: 256 int32
 *     (a count beyond the int32 range reads INT32_MAX)
 *   4 probabilities of that histogram (full counts / pixels), read only: 256 double
 *   5 factor      double  (adjusts thresholds selected by methods 1 and 4)
 *   6 shift       int32   (low bits cleared by method 3, modulo 32)
 *
 * Methods of GlobalBinarize / ROIBinarize:
 *   0 log-variance criterion, 1 Otsu, 2 fixed threshold,
 *   3 quantized fixed threshold, 4 iterative intermeans; any other id does nothing.
 *
 * Results: 1 done, 0 refused (null image, unknown or read-only id, null pointer).
 */
#ifndef LUMBRO_H
#define LUMBRO_H

#include "vision_types.h"

#if defined(LUMBRO_BUILDING)
#define LUMBRO_API VISION_EXPORT_ATTR
#else
#define LUMBRO_API
#endif

#define LUMBRO_PARAM_THRESHOLD 0
#define LUMBRO_PARAM_INVERT 1
#define LUMBRO_PARAM_IMAGE_SIZE 2
#define LUMBRO_PARAM_HISTOGRAM 3
#define LUMBRO_PARAM_PROBABILITY 4
#define LUMBRO_PARAM_FACTOR 5
#define LUMBRO_PARAM_SHIFT 6

#define LUMBRO_METHOD_LOG_VARIANCE 0
#define LUMBRO_METHOD_OTSU 1
#define LUMBRO_METHOD_FIXED 2
#define LUMBRO_METHOD_QUANTIZED 3
#define LUMBRO_METHOD_INTERMEANS 4

#ifdef __cplusplus
extern "C" {
#endif

/* Stores parameter id (0, 1, 5, 6) read from value; 1 stored, 0 otherwise. */
LUMBRO_API int SetThreshParam(int id, void* value);

/* Writes parameter or table id (0..6) to out1 (and out2 for id 2); 1 or 0. */
LUMBRO_API int GetThreshParam(int id, void* out1, void* out2);

/* Binarizes the whole width x height image (stride = width) into target. */
LUMBRO_API int GlobalBinarize(unsigned char* source, unsigned char* target, int width, int height, int method);

/* Binarizes columns left..right-1 and rows top..bottom-1 of the image into
 * target; the rest of target is left alone. The region is clipped to the image. */
LUMBRO_API int ROIBinarize(unsigned char* source, unsigned char* target, int width, int height, int left, int top,
                           int right, int bottom, int method);

#ifdef __cplusplus
}
#endif

#endif /* LUMBRO_H */
