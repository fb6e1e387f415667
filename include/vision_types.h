/*
 * vision_types.h - the records shared by the suite's public headers.
 *
 * tagRECT, tagPOINT and usrPOINT are defined here once, behind a guard, so a
 * host may include any number of the five library headers in one translation
 * unit. Plain C layout: usable from C and C++.
 */
#ifndef VISION_TYPES_H
#define VISION_TYPES_H

#include <stdint.h>

#ifndef VISION_SHARED_RECORDS_DEFINED
#define VISION_SHARED_RECORDS_DEFINED

/* A rectangle; which bounds an operation includes is stated with the operation. */
typedef struct tagRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
} tagRECT;

/* An integer point (pixel position). */
typedef struct tagPOINT {
    int32_t x;
    int32_t y;
} tagPOINT;

/* A real point, x first. */
typedef struct usrPOINT {
    double x;
    double y;
} usrPOINT;

#endif /* VISION_SHARED_RECORDS_DEFINED */

/* Visibility of a library's exports: default while the library itself is
 * built (the build compiles everything else hidden), nothing for a host. */
#if defined(__GNUC__)
#define VISION_EXPORT_ATTR __attribute__((visibility("default")))
#else
#define VISION_EXPORT_ATTR
#endif

#endif /* VISION_TYPES_H */
