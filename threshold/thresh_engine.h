/*
 * thresh_engine.h - the one process-wide threshold engine and the pixel
 * region its operations work on.
 */
#ifndef LUMBRO_THRESH_ENGINE_H
#define LUMBRO_THRESH_ENGINE_H

#include <cstdint>

#include "image_view.h"

namespace lumbro {

// The engine's state: the parameters and what the last binarization recorded.
// Exactly one instance exists per loaded library (ThreshEngine::Instance()).
struct ThreshEngine {
    int32_t width = 0;                // width (and stride) of the last image
    int32_t height = 0;               // height of the last image
    int32_t size = 0;                 // width * height, saturated to 32 bits
    const uint8_t* source = nullptr;  // last source image (caller-owned)
    uint8_t* target = nullptr;        // last target image (caller-owned)
    int32_t histogram[256] = {};      // counts of the last method-0 selection (saturated)
    double probability[256] = {};     // count / number of pixels counted
    int32_t invert = 0;               // parameter 1
    int32_t threshold = 0;            // parameter 0
    double factor = 0.0;              // parameter 5
    int32_t shift = 0;                // parameter 6

    static ThreshEngine& Instance();

    // Records the image of a binarization call.
    void RecordImage(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h);
};

// A rectangle of pixels already clipped to the image (the shared rectangle:
// columns rect.left .. rect.right, rows rect.top .. rect.bottom, inclusive)
// of an image whose rows are `stride` bytes apart.
struct PixelRegion {
    vision::PixelRect rect;
    int32_t stride = 0;

    bool Empty() const { return rect.Empty(); }
    int64_t PixelCount() const { return rect.PixelCount(); }
    // The region covers whole rows, which lie one after another in memory.
    bool WholeRows() const { return rect.left == 0 && rect.Width() == stride; }

    // The region left .. right - 1, top .. bottom - 1 intersected with a
    // width x height image; empty when either size is <= 0.
    static PixelRegion Clip(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right, int32_t bottom);
};

}  // namespace lumbro

#endif  // LUMBRO_THRESH_ENGINE_H
