/**
 * @file duvlin.h
 * @brief Duvlin, the morphology library: binary and grayscale dilation,
 * erosion, opening, closing, set operations, top-hat and gradients of 8-bit
 * images (C++ linkage: each exported symbol carries its parameter types).
 *
 * One process-wide state holds the image size, the region of interest, the
 * structuring element and the switches; it starts with fixed values at load
 * and settings persist until changed. Images are whole images of
 * width * height bytes (the width is the stride). The region of interest is
 * inclusive at all four sides and is clipped to the image before any
 * operation runs.
 *
 * @code{.unparsed}
 * Parameter ids of DuvlinSetParam / DuvlinGetParam (a, b, c point to int32):
 *   0 width in a, height in b
 *   1 element columns in a, rows in b (the element is not rebuilt)
 *   2 set: load the element from the int32 array c, *a columns, *b rows;
 *     get: copy the element into the array a when *b x *c is its size
 *   3 shape built by id 8 and DuvlinSet: 0 filled rectangle, 1 disc
 *   4 foreground in a, background in b (binary mode)
 *   5 grayscale mode (0 binary, other grayscale)
 *   6 copy switch (exactly 1: dilation and erosion first copy the input)
 *   7 region: a[0..3] = left, top, right, bottom
 *   8 set: build the element of the current shape, *a columns, *b rows;
 *     get: copy the element into the array c when *a x *b is its size
 * For ids 0, 1 and 4 the value in a is stored (or written) before b is tested.
 * @endcode
 *
 * Results of the parameter exports: 1 done (also for an unknown id, which does
 * nothing), 0 null a, -1 null b, -2 null c.
 *
 * @ingroup duvlin
 */

/**
 * @defgroup duvlin Duvlin: morphology
 * @brief Binary and grayscale morphology with a built (rectangle, disc) or
 * loaded structuring element inside a region of interest.
 *
 * One state per loaded library, with no reset and no lock (call from one
 * thread at a time). Every operation reads the image size, the region, the
 * element and the switches from it. Images are whole width x height images,
 * the width being the row stride; the region is inclusive at all four sides
 * and clipped to the image (a region that is empty after clipping, or an
 * image size <= 0 or over 2^31 - 1 pixels, makes the operations write
 * nothing outside what they copy). An input and an output may be the same
 * buffer: the input is then read from a private copy.
 */

/**
 * @defgroup duvlin_state Morphology state, parameters and structuring element
 * @ingroup duvlin
 * @brief The parameter ids, the state record and the element.
 *
 * | id | DuvlinSetParam | DuvlinGetParam | at load |
 * |----|----------------|----------------|---------|
 * | 0 | width = *a, height = *b | *a = width, *b = height | 0, 0 |
 * | 1 | element columns = *a, rows = *b (no rebuild) | *a = columns, *b = rows | 0, 0 |
 * | 2 | load *a x *b values from the array c | copy the element into the array a | none |
 * | 3 | shape = *a (0 rectangle, 1 disc) | *a = shape | 0 |
 * | 4 | foreground = *a, background = *b | *a = foreground, *b = background | 255, 0 |
 * | 5 | grayscale mode = *a (0 binary) | *a = mode | 0 |
 * | 6 | copy switch = *a | *a = copy switch | 1 |
 * | 7 | region = a[0..3] (left, top, right, bottom) | a[0..3] = region | 0, 0, 0, 0 |
 * | 8 | build a *a x *b element of the shape | copy the element into the array c | none |
 *
 * Both exports return 0 for a null a before anything else and 1 for an id
 * outside 0..8 (nothing changes). A null b gives -1 with ids 0, 1, 2, 4 and
 * 8; a null c gives -2 with id 2 and, for DuvlinGetParam, id 8. For ids 0,
 * 1 and 4 the first value is stored (or written) before b is tested: a null
 * b still changes (or reports) it and the result is -1. Reading the element (id 2 with the expected
 * columns in *b and rows in *c, id 8 with them in *a and *b) copies it only
 * when it exists and has exactly that size; otherwise nothing is copied and
 * the result is still 1. Nothing is range-tested.
 *
 * The element is `rows` x `columns` int32 values, row-major. In binary mode a
 * value of exactly 1 marks a member; in grayscale mode every value is added
 * (dilation) or subtracted (erosion), zeros included. Shape 0 builds all 1;
 * shape 1 builds a disc: 1 where x^2 + y^2 <= columns^2 / 4 for the offsets
 * x = -(columns / 2) .. columns / 2, y = -(rows / 2) .. rows / 2 (odd sizes
 * fill the element exactly); any other shape builds all 0. An element size
 * below 1 x 1, or a failed allocation, leaves no element. Changing the size
 * with id 1 alone makes the operations read the existing values with the new
 * size while they fit, and find no element when they do not.
 */

/**
 * @defgroup duvlin_operators Dilation, erosion, opening and closing
 * @ingroup duvlin
 * @brief The primitive operators and their repetitions.
 *
 * Within the region of W columns and H rows, hw = columns / 2 and
 * hh = rows / 2 of the element. When the copy switch is exactly 1 the whole
 * input is first copied into the output; otherwise only the pixels below are
 * written.
 *
 * - Grayscale: for each window of the region whose last column lies before
 *   the region's last column and whose last row before its last row, the
 *   output at the window's centre (hw, hh from its top-left) is the maximum
 *   of pixel + element value, from 0, at most 255 (dilation), or the minimum
 *   of pixel - element value, from 255, at least 0 (erosion). The element is
 *   not mirrored.
 * - Binary, odd element: each anchor at least hw / hh inside the region
 *   whose input equals the foreground; dilation writes the foreground at
 *   every member position around it, erosion writes the background at the
 *   anchor when any member position is not foreground.
 * - Binary, even element: the element's top-left corner sits on the anchor;
 *   anchors run over the region less its last columns / rows of the element
 *   size.
 *
 * Written binary values are the low 8 bits of foreground and background;
 * input values other than the foreground are never written.
 */

/**
 * @defgroup duvlin_sets Set operations, top-hat and gradients
 * @ingroup duvlin
 * @brief Pixel-wise set operations inside the region and the images derived
 * from the operators.
 *
 * On binary images of 0 and 255, the maximum is the union, the minimum the
 * intersection and 255 - v the complement; the same formulas apply to gray
 * values. Only the region's pixels of the written image change.
 */
#ifndef DUVLIN_H
#define DUVLIN_H

#include "vision_types.h"

/** @brief Marks Duvlin's exports: default visibility while Duvlin is built, nothing for a host. */
#if defined(DUVLIN_BUILDING)
#define DUVLIN_API VISION_EXPORT_ATTR
#else
#define DUVLIN_API
#endif

/** @addtogroup duvlin_state
 * @{
 */
#define DUVLIN_PARAM_IMAGE_SIZE 0     /**< width, height */
#define DUVLIN_PARAM_ELEMENT_SIZE 1   /**< element columns, rows (no rebuild) */
#define DUVLIN_PARAM_ELEMENT_VALUES 2 /**< load or read the element's values */
#define DUVLIN_PARAM_SHAPE 3          /**< shape of the built element */
#define DUVLIN_PARAM_BINARY_VALUES 4  /**< foreground, background */
#define DUVLIN_PARAM_GRAY_MODE 5      /**< 0 binary, other grayscale */
#define DUVLIN_PARAM_COPY_INPUT 6     /**< exactly 1: dilation and erosion copy the input first */
#define DUVLIN_PARAM_REGION 7         /**< left, top, right, bottom (inclusive) */
#define DUVLIN_PARAM_BUILD_ELEMENT 8  /**< build the element, or read its values */

#define DUVLIN_SHAPE_RECTANGLE 0 /**< filled rectangle: every value 1 */
#define DUVLIN_SHAPE_DISC 1      /**< disc of diameter `columns`: 1 inside, 0 outside */
/** @} */

/** @addtogroup duvlin_sets
 * @{
 */
#define DUVLIN_SET_UNION 0        /**< out = max(a, b) */
#define DUVLIN_SET_INTERSECTION 1 /**< out = min(a, b) */
#define DUVLIN_SET_COMPLEMENT 2   /**< b = 255 - a */
#define DUVLIN_SET_DIFFERENCE 3   /**< b = 255 - b in place, then out = min(a, b) */

#define DUVLIN_GRADIENT_OUTER 0 /**< dilated without input: the layer just outside the objects */
#define DUVLIN_GRADIENT_INNER 1 /**< input without eroded: the layer just inside the objects */
#define DUVLIN_GRADIENT_FULL 2  /**< dilated without eroded: both layers */
/** @} */

/**
 * @ingroup duvlin_state
 * @brief The whole state in one record, passed by value to DuvlinSet.
 *
 * 13 int32 values, 52 bytes, in this order.
 */
typedef struct MORPH_PARAM {
    int32_t width;      /**< image width in pixels, also the row stride */
    int32_t height;     /**< image height in pixels */
    int32_t seWidth;    /**< element columns */
    int32_t seHeight;   /**< element rows */
    int32_t seShape;    /**< shape the element is built with: 0 rectangle, 1 disc */
    int32_t foreground; /**< object value of binary mode (default 255) */
    int32_t background; /**< value binary erosion writes where it removes a pixel (default 0) */
    int32_t grayMode;   /**< 0 binary operations, other grayscale */
    int32_t copyInput;  /**< exactly 1: dilation and erosion first copy the whole input */
    int32_t left;       /**< region: first column */
    int32_t top;        /**< region: first row */
    int32_t right;      /**< region: last column (inclusive) */
    int32_t bottom;     /**< region: last row (inclusive) */
} MORPH_PARAM;

#ifdef __cplusplus
static_assert(sizeof(MORPH_PARAM) == 52, "MORPH_PARAM is 13 int32 values");

/**
 * @ingroup duvlin_state
 * @brief Stores parameter `id` (table above).
 *
 * Values are stored unchanged (no range test). Id 2 replaces the element by
 * *a x *b values copied from c; id 8 replaces it by a built one of the
 * current shape. Both report 1 also when no element results (a size below
 * 1 x 1, no memory).
 *
 * @param[in] id parameter id 0..8 (see @ref duvlin_state)
 * @param[in] a  the first int32 value (id 7: four int32; ids 2 and 8: the
 *               element columns)
 * @param[in] b  the second int32 value of ids 0, 1 and 4; the element rows of
 *               ids 2 and 8; not read by the other ids
 * @param[in] c  id 2: the element's int32 values, row-major; not read by the
 *               other ids
 * @return 1 done (an unknown id included: nothing changes); 0 null a,
 *         nothing changed; -1 null b where it is read (ids 0, 1 and 4 have
 *         already stored *a); -2 null c with id 2
 *
 * @code
 * int w = 640, h = 480, region[4] = {0, 0, 639, 479}, cols = 3, rows = 3;
 * DuvlinSetParam(DUVLIN_PARAM_IMAGE_SIZE, &w, &h, nullptr);
 * DuvlinSetParam(DUVLIN_PARAM_REGION, region, nullptr, nullptr);
 * DuvlinSetParam(DUVLIN_PARAM_BUILD_ELEMENT, &cols, &rows, nullptr);
 * @endcode
 */
DUVLIN_API int DuvlinSetParam(int id, void* a, void* b, void* c);

/**
 * @ingroup duvlin_state
 * @brief Reads parameter `id` (table above).
 *
 * Writes the int32 values of the id; ids 2 and 8 copy the element's values
 * only when an element exists and its size equals the expected one (else
 * nothing is written and the result is still 1).
 *
 * @param[in]  id parameter id 0..8 (see @ref duvlin_state)
 * @param[out] a  receives the first value (id 7: four int32); id 2: receives
 *                the element's values
 * @param[in,out] b receives the second value of ids 0, 1 and 4; holds the
 *                expected columns (id 2) or rows (id 8)
 * @param[in,out] c holds the expected rows of id 2; id 8: receives the
 *                element's values; not used by the other ids
 * @return 1 done (an unknown id, a size mismatch included); 0 null a,
 *         nothing written; -1 null b where it is used (ids 0, 1 and 4 have
 *         already written *a); -2 null c with ids 2 and 8
 *
 * @code
 * int cols = 5, rows = 5, values[25];
 * DuvlinGetParam(DUVLIN_PARAM_BUILD_ELEMENT, &cols, &rows, values);
 * @endcode
 */
DUVLIN_API int DuvlinGetParam(int id, void* a, void* b, void* c);

/**
 * @ingroup duvlin_state
 * @brief Stores width, height, element size and shape, builds the element, then
 * stores the remaining fields. Always 1.
 *
 * The element is always rebuilt with the record's size and shape; no field
 * is range-tested.
 *
 * @param[in] param the whole state (see MORPH_PARAM)
 * @return 1, whatever the element build gave
 *
 * @code
 * MORPH_PARAM p = {640, 480, 3, 3, DUVLIN_SHAPE_RECTANGLE, 255, 0, 0, 1, 0, 0, 639, 479};
 * DuvlinSet(p);
 * @endcode
 */
DUVLIN_API int DuvlinSet(MORPH_PARAM param);

/**
 * @ingroup duvlin_operators
 * @brief Dilation and erosion of input into output (two buffers of the image size).
 * Binary mode sets or clears whole pixels of the foreground value; grayscale
 * mode takes the max of pixel + element value (min of pixel - element value).
 * 1 done, 0 no element, -1 null input, -2 null output.
 *
 * Writes the output only (the whole image when the copy switch is 1, else
 * only the pixels the operator sets); the state is not changed.
 *
 * @param[in]  input  image of width x height bytes
 * @param[out] output image of width x height bytes (may be input)
 * @return 1 done; 0 no element (never built or loaded, or not of the current
 *         size), tested first; -1 null input; -2 null output
 *
 * @code
 * if (DuvlinDilate(binary, grown) != 1) {  // 0: build an element first
 * }
 * @endcode
 */
DUVLIN_API int DuvlinDilate(unsigned char* input, unsigned char* output);
/**
 * @ingroup duvlin_operators
 * @brief Erosion of input into output: binary mode writes the background at
 * each foreground anchor that the element does not fit; grayscale mode takes
 * the min of pixel - element value. 1 done, 0 no element, -1 null input,
 * -2 null output.
 *
 * Writes the output only, as DuvlinDilate.
 *
 * @param[in]  input  image of width x height bytes
 * @param[out] output image of width x height bytes (may be input)
 * @return 1 done; 0 no element, tested first; -1 null input; -2 null output
 *
 * @code
 * DuvlinErode(binary, shrunk);
 * @endcode
 */
DUVLIN_API int DuvlinErode(unsigned char* input, unsigned char* output);

/**
 * @ingroup duvlin_operators
 * @brief count erosions then count dilations (opening), or count dilations then
 * count erosions (closing). Afterwards the copy switch is 1.
 * 1 done, 0 null input or no element, -1 null output, -2 no work image.
 *
 * Each step starts from a copy of the previous result, whatever the copy
 * switch; a count of 0 or less copies the input into the output. The switch
 * is set to 1 after success and left as it was after a failure.
 *
 * @param[in]  input  image of width x height bytes
 * @param[out] output image of width x height bytes, the opened image
 * @param[in]  count  number of erosions and of dilations
 * @return 1 done; 0 null input or no element; -1 null output; -2 the work
 *         image cannot be allocated
 *
 * @code
 * DuvlinOpenOpt(binary, opened, 1);  // removes specks smaller than the element
 * @endcode
 */
DUVLIN_API int DuvlinOpenOpt(unsigned char* input, unsigned char* output, int count);
/**
 * @ingroup duvlin_operators
 * @brief count dilations then count erosions (closing). Afterwards the copy
 * switch is 1. 1 done, 0 null input or no element, -1 null output, -2 no
 * work image.
 *
 * As DuvlinOpenOpt with the steps in the other order.
 *
 * @param[in]  input  image of width x height bytes
 * @param[out] output image of width x height bytes, the closed image
 * @param[in]  count  number of dilations and of erosions
 * @return 1 done; 0 null input or no element; -1 null output; -2 the work
 *         image cannot be allocated
 *
 * @code
 * DuvlinCloseOpt(binary, closed, 2);  // fills gaps narrower than two element widths
 * @endcode
 */
DUVLIN_API int DuvlinCloseOpt(unsigned char* input, unsigned char* output, int count);

/**
 * @ingroup duvlin_sets
 * @brief Pixel-wise inside the region: 0 out = max(a, b), 1 out = min(a, b),
 * 2 b = 255 - a, 3 b = 255 - b in place then out = min(a, b).
 * 1 done, 0 null a or unknown op, -1 null b, -2 null out (ops 0, 1, 3).
 *
 * Only the region's pixels change: of out (ops 0, 1, 3) and of b (ops 2, 3;
 * op 3 leaves the host's b complemented inside the region).
 *
 * @param[in]     op  DUVLIN_SET_UNION .. DUVLIN_SET_DIFFERENCE
 * @param[in]     a   first image of width x height bytes
 * @param[in,out] b   second image; written by ops 2 and 3
 * @param[out]    out result image; not used by op 2 (may be null for it)
 * @return 1 done; 0 null a, or op outside 0..3 (tested after the pointers);
 *         -1 null b; -2 null out with ops 0, 1 and 3
 *
 * @code
 * DuvlinSetOpt(DUVLIN_SET_UNION, maskA, maskB, both);
 * @endcode
 */
DUVLIN_API int DuvlinSetOpt(int op, unsigned char* a, unsigned char* b, unsigned char* out);

/**
 * @ingroup duvlin_sets
 * @brief The input without its opening (count 1) inside the region.
 * 1 done, 0 the opening failed, -1 no work image.
 *
 * Inside the region the output is min(input, 255 - opened); outside it holds
 * the input. The input is not changed; the copy switch is 1 afterwards.
 *
 * @param[in]  input  image of width x height bytes
 * @param[out] output image of width x height bytes
 * @return 1 done; 0 the opening failed (null input or output, no element);
 *         -1 a work image cannot be allocated
 *
 * @code
 * DuvlinGetTopHatImage(binary, specks);  // what an opening removes
 * @endcode
 */
DUVLIN_API int DuvlinGetTopHatImage(unsigned char* input, unsigned char* output);

/**
 * @ingroup duvlin_sets
 * @brief Gradient type 0 dilated without input, 1 input without eroded, 2 dilated
 * without eroded. 1 done, 0 unknown type or a failed step, -1 no work image.
 *
 * Each step copies its input whatever the copy switch, which is left as it
 * was; the input is not changed. Inside the region the output is
 * min(x, 255 - y) of the two images named.
 *
 * @param[in]  type   DUVLIN_GRADIENT_OUTER, DUVLIN_GRADIENT_INNER or
 *                    DUVLIN_GRADIENT_FULL
 * @param[in]  input  image of width x height bytes
 * @param[out] output image of width x height bytes
 * @return 1 done; 0 type outside 0..2, null input or output, no element;
 *         -1 a work image cannot be allocated
 *
 * @code
 * DuvlinGetGradientImage(DUVLIN_GRADIENT_INNER, binary, outline);
 * @endcode
 */
DUVLIN_API int DuvlinGetGradientImage(int type, unsigned char* input, unsigned char* output);

#endif /* __cplusplus */

#endif /* DUVLIN_H */
