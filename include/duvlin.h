/*
 * duvlin.h - Duvlin, the morphology library: binary and grayscale dilation,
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
 *
 * Results of the parameter exports: 1 done (also for an unknown id, which does
 * nothing), 0 null a, -1 null b, -2 null c.
 */
#ifndef DUVLIN_H
#define DUVLIN_H

#include "vision_types.h"

#if defined(DUVLIN_BUILDING)
#define DUVLIN_API VISION_EXPORT_ATTR
#else
#define DUVLIN_API
#endif

#define DUVLIN_PARAM_IMAGE_SIZE 0
#define DUVLIN_PARAM_ELEMENT_SIZE 1
#define DUVLIN_PARAM_ELEMENT_VALUES 2
#define DUVLIN_PARAM_SHAPE 3
#define DUVLIN_PARAM_BINARY_VALUES 4
#define DUVLIN_PARAM_GRAY_MODE 5
#define DUVLIN_PARAM_COPY_INPUT 6
#define DUVLIN_PARAM_REGION 7
#define DUVLIN_PARAM_BUILD_ELEMENT 8

#define DUVLIN_SHAPE_RECTANGLE 0
#define DUVLIN_SHAPE_DISC 1

#define DUVLIN_SET_UNION 0
#define DUVLIN_SET_INTERSECTION 1
#define DUVLIN_SET_COMPLEMENT 2
#define DUVLIN_SET_DIFFERENCE 3

#define DUVLIN_GRADIENT_OUTER 0
#define DUVLIN_GRADIENT_INNER 1
#define DUVLIN_GRADIENT_FULL 2

/* The whole state in one record, passed by value to DuvlinSet. */
typedef struct MORPH_PARAM {
    int32_t width;
    int32_t height;
    int32_t seWidth;
    int32_t seHeight;
    int32_t seShape;
    int32_t foreground;
    int32_t background;
    int32_t grayMode;
    int32_t copyInput;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} MORPH_PARAM;

#ifdef __cplusplus
static_assert(sizeof(MORPH_PARAM) == 52, "MORPH_PARAM is 13 int32 values");

/* Stores parameter `id` (table above). */
DUVLIN_API int DuvlinSetParam(int id, void* a, void* b, void* c);

/* Reads parameter `id` (table above). */
DUVLIN_API int DuvlinGetParam(int id, void* a, void* b, void* c);

/* Stores width, height, element size and shape, builds the element, then
 * stores the remaining fields. Always 1. */
DUVLIN_API int DuvlinSet(MORPH_PARAM param);

/* Dilation and erosion of input into output (two buffers of the image size).
 * Binary mode sets or clears whole pixels of the foreground value; grayscale
 * mode takes the max of pixel + element value (min of pixel - element value).
 * 1 done, 0 no element, -1 null input, -2 null output. */
DUVLIN_API int DuvlinDilate(unsigned char* input, unsigned char* output);
DUVLIN_API int DuvlinErode(unsigned char* input, unsigned char* output);

/* count erosions then count dilations (opening), or count dilations then
 * count erosions (closing). Afterwards the copy switch is 1.
 * 1 done, 0 null input or no element, -1 null output, -2 no work image. */
DUVLIN_API int DuvlinOpenOpt(unsigned char* input, unsigned char* output, int count);
DUVLIN_API int DuvlinCloseOpt(unsigned char* input, unsigned char* output, int count);

/* Pixel-wise inside the region: 0 out = max(a, b), 1 out = min(a, b),
 * 2 b = 255 - a, 3 b = 255 - b in place then out = min(a, b).
 * 1 done, 0 null a or unknown op, -1 null b, -2 null out (ops 0, 1, 3). */
DUVLIN_API int DuvlinSetOpt(int op, unsigned char* a, unsigned char* b, unsigned char* out);

/* The input without its opening (count 1) inside the region.
 * 1 done, 0 the opening failed, -1 no work image. */
DUVLIN_API int DuvlinGetTopHatImage(unsigned char* input, unsigned char* output);

/* Gradient type 0 dilated without input, 1 input without eroded, 2 dilated
 * without eroded. 1 done, 0 unknown type or a failed step, -1 no work image. */
DUVLIN_API int DuvlinGetGradientImage(int type, unsigned char* input, unsigned char* output);

#endif /* __cplusplus */

#endif /* DUVLIN_H */
