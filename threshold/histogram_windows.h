/*
 * histogram_windows.h - gray-level counting in windows of 16 gray values down
 * column strips, the vector form of the histogram for images whose
 * neighbouring pixels differ little (see histogram_windows.cpp).
 */
#ifndef LUMBRO_HISTOGRAM_WINDOWS_H
#define LUMBRO_HISTOGRAM_WINDOWS_H

#include <cstdint>

#include "thresh_engine.h"

namespace lumbro {

// True when the processor's vector level has a window form (SSE4.1 or AVX2).
bool WindowCountingAvailable();

// Columns a strip of the window counting spans at the current vector level
// (64 with AVX2, 32 with SSE4.1); 0 without a window form.
int32_t WindowStripColumns();

// The part of a region the windows counted: its first `rows` rows, and of
// them the first `columns` columns.
struct WindowArea {
    int32_t rows = 0, columns = 0;
};

// Adds to counts the pixels of the region's first rows (all of them, or
// fewer when the first bands had too many blocks that fit no window: an image
// without the small steps the method needs) in their columns of whole blocks
// (WindowStripColumns() / 2 columns each), and returns that area, leaving
// the rest to the caller. AVX2 when the CPU-dispatch level allows it, else
// SSE4.1; only when WindowCountingAvailable().
WindowArea CountWindowArea(const uint8_t* source, const PixelRegion& region, int64_t counts[256]);

}  // namespace lumbro

#endif  // LUMBRO_HISTOGRAM_WINDOWS_H
