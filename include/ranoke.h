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
/* (end of edge operators) */

/* ---- Chain codes, filters, sharpening, transforms, statistics, drawing ---- */
/* (end of filter operators) */

#endif /* __cplusplus */

#endif /* RANOKE_H */
