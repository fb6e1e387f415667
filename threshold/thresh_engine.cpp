/*
 * thresh_engine.cpp - the process-wide threshold engine (created at load with
 * its fixed values, discarded at unload) and region clipping.
 */
#include "thresh_engine.h"

#include <algorithm>

#include "image_view.h"
#include "real_to_int.h"

namespace lumbro {

namespace {
// Constant-initialised at load (no guard, no lock); discarded at unload.
ThreshEngine g_engine;
}  // namespace

ThreshEngine& ThreshEngine::Instance() { return g_engine; }

void ThreshEngine::RecordImage(const uint8_t* src, uint8_t* dst, int32_t w, int32_t h) {
    width = w;
    height = h;
    size = vision::SaturateToInt(int64_t(w) * int64_t(h));
    source = src;
    target = dst;
}

PixelRegion PixelRegion::Clip(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    PixelRegion r;
    r.stride = width;
    if (right == INT32_MIN || bottom == INT32_MIN) return r;  // nothing lies before them
    r.rect = vision::ClipToImage(vision::PixelRect{left, top, right - 1, bottom - 1}, width, height);
    return r;
}

}  // namespace lumbro
