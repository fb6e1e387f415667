/**
 * @file vision_types.h
 * @brief The records shared by the suite's public headers.
 *
 * tagRECT, tagPOINT and usrPOINT are defined here once, behind a guard, so a
 * host may include any number of the five library headers in one translation
 * unit. Plain C layout: usable from C and C++.
 *
 * Images are caller-owned buffers of unsigned 8-bit gray values, row-major,
 * row 0 at the top; pixel (x, y) is the byte at y * stride + x. In two-level
 * images object pixels are exactly 255 and background pixels 0.
 *
 * @ingroup vision_common
 */

/**
 * @defgroup vision_common Shared records
 * @brief The rectangle and point records every library exchanges with the host.
 * @{
 */
#ifndef VISION_TYPES_H
#define VISION_TYPES_H

#include <stdint.h>

#ifndef VISION_SHARED_RECORDS_DEFINED
/** @brief Defined once the shared records are; a second definition is skipped. */
#define VISION_SHARED_RECORDS_DEFINED

/**
 * @brief A rectangle in pixel coordinates (16 bytes, passed by value).
 *
 * Which bounds an operation includes is stated with the operation: most
 * operators of Ranoke, Fendral and Duvlin include all four sides, the
 * region of ROIBinarize excludes right and bottom, and some edge operators
 * visit only the interior.
 *
 * @code
 * tagRECT rect = {10, 20, 109, 59};  // columns 10..109, rows 20..59 (inclusive)
 * @endcode
 */
typedef struct tagRECT {
    int32_t left;   /**< first column (x of the left side) */
    int32_t top;    /**< first row (y of the top side) */
    int32_t right;  /**< x of the right side */
    int32_t bottom; /**< y of the bottom side */
} tagRECT;

/**
 * @brief An integer point: a pixel position (8 bytes).
 *
 * Arrays of it are the edge-point output of Ranoke and the point input of
 * Fendral's fits.
 */
typedef struct tagPOINT {
    int32_t x; /**< column, 0 at the left, growing to the right */
    int32_t y; /**< row, 0 at the top, growing downwards */
} tagPOINT;

/**
 * @brief A real point, x first (16 bytes).
 *
 * Written by RNK_GetCenterLineGradientEdgePointsWithWeightD, read by
 * FDV_LineFittingByLSD.
 */
typedef struct usrPOINT {
    double x; /**< column coordinate in pixels */
    double y; /**< row coordinate in pixels */
} usrPOINT;

#endif /* VISION_SHARED_RECORDS_DEFINED */

/** @} */

/**
 * @def VISION_EXPORT_ATTR
 * @brief Visibility of a library's exports.
 *
 * Default visibility while the library itself is built (the build compiles
 * everything else hidden); each library's `<NAME>_API` macro expands to it
 * only when `<NAME>_BUILDING` is defined, and to nothing for a host.
 * @ingroup vision_common
 */
#if defined(__GNUC__)
#define VISION_EXPORT_ATTR __attribute__((visibility("default")))
#else
#define VISION_EXPORT_ATTR
#endif

#endif /* VISION_TYPES_H */
