/**
 * @file lumbro.h
 * @brief Lumbro, the threshold library: fixed and automatic binarization
 * of 8-bit gray images (extern "C", undecorated names).
 *
 * One process-wide engine holds the parameters; they persist from call to call.
 *
 * @code{.unparsed}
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
 * @endcode
 *
 * Results: 1 done, 0 refused (null image, unknown or read-only id, null pointer).
 *
 * @ingroup lumbro
 */

/**
 * @defgroup lumbro Lumbro: thresholds
 * @brief Binarization of 8-bit gray images with a fixed threshold or one
 * selected from the gray-level histogram, whole image or region.
 *
 * One engine per loaded library holds the parameters (threshold, polarity,
 * factor, shift) and what the last binarization recorded (image size,
 * histogram of the last method-0 selection). At load every value is 0 (the
 * factor 0.0); there is no reset. Not thread-safe: call from one thread at a
 * time. Output pixels are 255 or 0 only.
 */

/**
 * @defgroup lumbro_params Threshold engine and parameters
 * @ingroup lumbro
 * @brief The parameter ids and the two exports that set and read them.
 *
 * | id | parameter | SetThreshParam reads | GetThreshParam writes to out1 (out2) | at load |
 * |----|-----------|----------------------|---------------------------------------|---------|
 * | 0 | threshold (any int) | one int32 | one int32 | 0 |
 * | 1 | invert (polarity) | one int32 | one int32 | 0 |
 * | 2 | size of the last binarization | refused | width (height to out2), int32 each | 0, 0 |
 * | 3 | histogram of the last method-0 selection | refused | 256 int32 (1024 bytes) | zeros |
 * | 4 | probabilities of that histogram | refused | 256 double (2048 bytes) | zeros |
 * | 5 | factor of methods 1 and 4 | one double | one double | 0.0 |
 * | 6 | shift of method 3 (taken modulo 32) | one int32 | one int32 | 0 |
 *
 * A threshold outside 0..255 makes every result uniform. Invert 0 makes
 * g >= threshold 255, any other value g <= threshold. A histogram count
 * beyond the int32 range reads INT32_MAX; the probabilities are the full
 * counts over the number of pixels counted.
 *
 * After a binarization by method 0, 1 or 4, id 0 reads the threshold that was
 * applied (after the factor of methods 1 and 4); the next method-2 or -3
 * call uses it unless the host sets another.
 * @{
 */
#ifndef LUMBRO_H
#define LUMBRO_H

#include "vision_types.h"

/** @brief Marks Lumbro's exports: default visibility while Lumbro is built, nothing for a host. */
#if defined(LUMBRO_BUILDING)
#define LUMBRO_API VISION_EXPORT_ATTR
#else
#define LUMBRO_API
#endif

#define LUMBRO_PARAM_THRESHOLD 0   /**< threshold, int32 (set and read) */
#define LUMBRO_PARAM_INVERT 1      /**< polarity, int32: 0 bright is 255, other dark is 255 (set and read) */
#define LUMBRO_PARAM_IMAGE_SIZE 2  /**< width and height of the last binarization, int32 each (read only) */
#define LUMBRO_PARAM_HISTOGRAM 3   /**< 256 int32 counts of the last method-0 selection (read only) */
#define LUMBRO_PARAM_PROBABILITY 4 /**< 256 doubles, those counts over the pixels counted (read only) */
#define LUMBRO_PARAM_FACTOR 5      /**< factor of methods 1 and 4, double (set and read) */
#define LUMBRO_PARAM_SHIFT 6       /**< low bits cleared by method 3, int32 (set and read) */

/** @} */

/**
 * @defgroup lumbro_binarize Binarization
 * @ingroup lumbro
 * @brief GlobalBinarize and ROIBinarize and their five methods.
 *
 * | method | threshold compared with each pixel g |
 * |--------|--------------------------------------|
 * | 0 log-variance | selected, stored in the threshold; fills the tables of ids 3 and 4 |
 * | 1 Otsu | selected, adjusted by the factor, stored in the threshold |
 * | 2 fixed | the stored threshold |
 * | 3 quantized | the stored threshold, compared with g with its low bits cleared |
 * | 4 intermeans | selected, adjusted by the factor, stored in the threshold |
 * | other | none: nothing is selected or written (the result is still 1) |
 *
 * Method 0 takes the split of smallest positive log-variance criterion (the
 * larger split on ties, 0 when none qualifies). Method 1 takes the split of
 * largest between-class variance (the larger on ties); a single gray value
 * selects -2 and two gray values a < b select (a + b) / 2. Method 4 starts at
 * the rounded-down mean and repeats the mean of the two class means until a
 * value comes round again. Method 3 clears the `shift % 32` low bits
 * (shifts 8..31 give 0), writes that value q to the target and then replaces
 * it by 255 or 0; it does not change the stored threshold.
 *
 * Rule: the target pixel becomes 255 when invert is 0 and g >= threshold, or
 * when invert is not 0 and g <= threshold; else 0 (signed comparison, so a
 * threshold below 0 or above 255 gives a uniform result). Factor of methods
 * 1 and 4: d = trunc(T * factor + 0.5), threshold = T + d (invert 0) or
 * T - d (invert not 0). Source and target may be the same buffer. Methods 1
 * and 4 on an empty region select nothing and write nothing.
 * @{
 */
#define LUMBRO_METHOD_LOG_VARIANCE 0 /**< log-variance criterion over all 256 splits */
#define LUMBRO_METHOD_OTSU 1         /**< Otsu's maximum between-class variance */
#define LUMBRO_METHOD_FIXED 2        /**< the stored threshold */
#define LUMBRO_METHOD_QUANTIZED 3    /**< the stored threshold on pixels with their low bits cleared */
#define LUMBRO_METHOD_INTERMEANS 4   /**< iterative intermeans (Ridler and Calvard) */
/** @} */

#ifdef __cplusplus
extern "C" {
#endif

/**
 * @ingroup lumbro_params
 * @brief Stores parameter id (0, 1, 5, 6) read from value; 1 stored, 0 otherwise.
 *
 * Reads one int32 (ids 0, 1, 6) or one double (id 5) from value; no range is
 * tested (any threshold and any shift are kept).
 *
 * @param[in] id    parameter id: LUMBRO_PARAM_THRESHOLD, LUMBRO_PARAM_INVERT,
 *                  LUMBRO_PARAM_FACTOR or LUMBRO_PARAM_SHIFT
 * @param[in] value the new value: an int32, or a double for id 5
 * @return 1 stored; 0 refused and nothing changed: a null value, a read-only
 *         id (2, 3, 4) or an unknown id (negative ids included)
 *
 * @code
 * int threshold = 128;
 * double factor = 0.1;
 * SetThreshParam(LUMBRO_PARAM_THRESHOLD, &threshold);
 * SetThreshParam(LUMBRO_PARAM_FACTOR, &factor);
 * @endcode
 */
LUMBRO_API int SetThreshParam(int id, void* value);

/**
 * @ingroup lumbro_params
 * @brief Writes parameter or table id (0..6) to out1 (and out2 for id 2); 1 or 0.
 *
 * Writes exactly the size listed for the id (4 bytes, 8 bytes for id 5,
 * 1024 bytes for id 3, 2048 bytes for id 4) and nothing beyond it.
 *
 * @param[in]  id   parameter id 0..6 (see the table of @ref lumbro_params)
 * @param[out] out1 receives the value or table of the id (the width for id 2)
 * @param[out] out2 receives the height for id 2; not used by the other ids
 *                  (may be null for them)
 * @return 1 written; 0 nothing written: a null out1, a null out2 with id 2,
 *         or an id outside 0..6
 *
 * @code
 * int width = 0, height = 0, applied = 0;
 * GetThreshParam(LUMBRO_PARAM_IMAGE_SIZE, &width, &height);
 * GetThreshParam(LUMBRO_PARAM_THRESHOLD, &applied, NULL);
 * @endcode
 */
LUMBRO_API int GetThreshParam(int id, void* out1, void* out2);

/**
 * @ingroup lumbro_binarize
 * @brief Binarizes the whole width x height image (stride = width) into target.
 *
 * Records width and height (read back by id 2) and the two pointers, then
 * selects (methods 0, 1, 4) and applies the threshold to every pixel, writing
 * 255 or 0 to each target pixel. A width or height <= 0 writes nothing.
 *
 * @param[in]  source gray image, width * height bytes
 * @param[out] target binary image, width * height bytes (may be source)
 * @param[in]  width  image width, also the row stride
 * @param[in]  height image height
 * @param[in]  method LUMBRO_METHOD_LOG_VARIANCE .. LUMBRO_METHOD_INTERMEANS;
 *                    another value writes nothing
 * @return 1 done (an unknown method included: the size is still recorded);
 *         0 refused, nothing recorded or written: source or target null
 *
 * @code
 * static unsigned char binary[640 * 480];
 * if (GlobalBinarize(frame, binary, 640, 480, LUMBRO_METHOD_OTSU) == 1) {
 *     int applied = 0;
 *     GetThreshParam(LUMBRO_PARAM_THRESHOLD, &applied, NULL);
 * }
 * @endcode
 */
LUMBRO_API int GlobalBinarize(unsigned char* source, unsigned char* target, int width, int height, int method);

/**
 * @ingroup lumbro_binarize
 * @brief Binarizes columns left..right-1 and rows top..bottom-1 of the image into
 * target; the rest of target is left alone. The region is clipped to the image.
 *
 * Right and bottom are exclusive. The selection of methods 0, 1 and 4 counts
 * only the region's pixels. A region that is empty after clipping writes
 * nothing (method 0 then stores the threshold 0, an all-zero histogram and
 * not-a-number probabilities).
 *
 * @param[in]  source gray image, width * height bytes
 * @param[out] target binary image, width * height bytes (may be source);
 *                    only the region is written
 * @param[in]  width  image width, also the row stride
 * @param[in]  height image height
 * @param[in]  left   first column of the region
 * @param[in]  top    first row of the region
 * @param[in]  right  column after the last one of the region
 * @param[in]  bottom row after the last one of the region
 * @param[in]  method LUMBRO_METHOD_LOG_VARIANCE .. LUMBRO_METHOD_INTERMEANS;
 *                    another value writes nothing
 * @return 1 done (an unknown method and an empty region included);
 *         0 refused, nothing recorded or written: source or target null
 *
 * @code
 * // the four pixels (1, 1), (2, 1), (1, 2), (2, 2) of a 4 x 4 image
 * ROIBinarize(image, image, 4, 4, 1, 1, 3, 3, LUMBRO_METHOD_FIXED);
 * @endcode
 */
LUMBRO_API int ROIBinarize(unsigned char* source, unsigned char* target, int width, int height, int left, int top,
                           int right, int bottom, int method);

#ifdef __cplusplus
}
#endif

#endif /* LUMBRO_H */
