/*
 * lumbro_exports.cpp - the four exports of Lumbro: argument checks, the
 * engine, and a call into the selection and binarization units.
 */
#include <cstring>

#include "binarize.h"
#include "lumbro.h"
#include "thresh_engine.h"
#include "threshold_selection.h"

using lumbro::PixelRegion;
using lumbro::ThreshEngine;

namespace {

// What both binarization calls end with: the method over the clipped region.
void RunMethod(ThreshEngine& e, const PixelRegion& region, int method) {
    // The two selectors that return a bool deliver their raw result here, so e.threshold changes
    // only once a selection has succeeded and the factor has been applied.
    int32_t selected = 0;
    switch (method) {
        case LUMBRO_METHOD_LOG_VARIANCE:
            // Works on the engine's own histogram and probability arrays, the ones GetThreshParam
            // copies out. The result is used as it is, without the factor.
            e.threshold = lumbro::SelectLogVariance(e.source, region, e.histogram, e.probability);
            break;
        case LUMBRO_METHOD_OTSU:
            // When nothing is selected, both target and the previous e.threshold stay as they
            // were, though the export still returns 1.
            if (!lumbro::SelectOtsu(e.source, region, &selected)) return;
            // With selected 100 and factor 0.25 the threshold becomes 125, or 75 when inverted. It
            // replaces the stored one, so a later fixed or quantized call starts from it.
            e.threshold = lumbro::ApplyFactor(selected, e.factor, e.invert);
            break;
        case LUMBRO_METHOD_FIXED:
            break;
        case LUMBRO_METHOD_QUANTIZED:
            // Returns at once because the target is already complete; the common call below would
            // overwrite it from the uncoarsened source. With shift 4 and threshold 100, not
            // inverted, gray 111 coarsens to 96 and gives 0, while 112 stays 112 and gives 255.
            lumbro::QuantizeBinarizeRegion(e.source, e.target, region, e.threshold, e.invert, e.shift);
            return;
        case LUMBRO_METHOD_INTERMEANS:
            if (!lumbro::SelectIntermeans(e.source, region, &selected)) return;
            e.threshold = lumbro::ApplyFactor(selected, e.factor, e.invert);
            break;
        default:
            return;  // unknown method: nothing selected or written
    }
    lumbro::BinarizeRegion(e.source, e.target, region, e.threshold, e.invert);
}

}  // namespace

extern "C" {

// The id decides how many bytes are read from value, and memcpy lets it have any alignment. Values
// are stored without a range check: a threshold of 300, not inverted, simply turns every pixel to
// 0.
LUMBRO_API int SetThreshParam(int id, void* value) {
    if (value == nullptr) return 0;
    ThreshEngine& e = ThreshEngine::Instance();
    switch (id) {
        case LUMBRO_PARAM_THRESHOLD:
            std::memcpy(&e.threshold, value, sizeof e.threshold);
            return 1;
        case LUMBRO_PARAM_INVERT:
            std::memcpy(&e.invert, value, sizeof e.invert);
            return 1;
        case LUMBRO_PARAM_FACTOR:
            std::memcpy(&e.factor, value, sizeof e.factor);
            return 1;
        case LUMBRO_PARAM_SHIFT:
            std::memcpy(&e.shift, value, sizeof e.shift);
            return 1;
        default:
            return 0;  // read-only or unknown id
    }
}

LUMBRO_API int GetThreshParam(int id, void* out1, void* out2) {
    // Only the image size needs out2; for the other ids it is ignored and may be null.
    if (out1 == nullptr || (id == LUMBRO_PARAM_IMAGE_SIZE && out2 == nullptr)) return 0;
    const ThreshEngine& e = ThreshEngine::Instance();
    switch (id) {
        case LUMBRO_PARAM_THRESHOLD:
            std::memcpy(out1, &e.threshold, sizeof e.threshold);
            return 1;
        case LUMBRO_PARAM_INVERT:
            std::memcpy(out1, &e.invert, sizeof e.invert);
            return 1;
        case LUMBRO_PARAM_IMAGE_SIZE:
            std::memcpy(out1, &e.width, sizeof e.width);
            std::memcpy(out2, &e.height, sizeof e.height);
            return 1;
        case LUMBRO_PARAM_HISTOGRAM:
            // Copies the whole array, so out1 needs room for sizeof e.histogram bytes.
            std::memcpy(out1, e.histogram, sizeof e.histogram);
            return 1;
        case LUMBRO_PARAM_PROBABILITY:
            std::memcpy(out1, e.probability, sizeof e.probability);
            return 1;
        case LUMBRO_PARAM_FACTOR:
            std::memcpy(out1, &e.factor, sizeof e.factor);
            return 1;
        case LUMBRO_PARAM_SHIFT:
            std::memcpy(out1, &e.shift, sizeof e.shift);
            return 1;
        default:
            return 0;
    }
}

LUMBRO_API int GlobalBinarize(unsigned char* source, unsigned char* target, int width, int height, int method) {
    if (source == nullptr || target == nullptr) return 0;
    ThreshEngine& e = ThreshEngine::Instance();
    // Must precede RunMethod, which takes both buffers from the engine rather than as arguments.
    e.RecordImage(source, target, width, height);
    // Clip treats right and bottom as exclusive, so a width of 640 covers columns 0 to 639.
    RunMethod(e, PixelRegion::Clip(width, height, 0, 0, width, height), method);
    return 1;
}

LUMBRO_API int ROIBinarize(unsigned char* source, unsigned char* target, int width, int height, int left, int top,
                           int right, int bottom, int method) {
    if (source == nullptr || target == nullptr) return 0;
    ThreshEngine& e = ThreshEngine::Instance();
    e.RecordImage(source, target, width, height);
    // Left 10 and right 20 select columns 10 to 19. Target pixels outside the clipped region are
    // not written, and an empty region leaves the target unchanged.
    RunMethod(e, PixelRegion::Clip(width, height, left, top, right, bottom), method);
    return 1;
}

}  // extern "C"
