/*
 * white_span.cpp - white spans along sampled segments (see white_span.h).
 * One pass over the samples notes the first and the last white one, which is
 * the first met from either end; O(length).
 */
#include "white_span.h"

#include <cmath>
#include <cstddef>

#include "image_view.h"

namespace fendral {

WhiteSpan SampleWhiteSpan(double x1, double y1, double x2, double y2, double density, const uint8_t* image, int width) {
    WhiteSpan span;
    ForEachSample(x1, y1, x2, y2, density, [&](tagPOINT s) {
        if (vision::GrayView{image, width}.At(s.x, s.y) != 255) return;
        if (!span.found) span.first = s;
        span.last = s;
        span.found = true;
    });
    return span;
}

DIAMETER_DATA_STRUCT MakeRecord(tagPOINT a, tagPOINT b) {
    const double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y);
    return {a.x, a.y, b.x, b.y, std::sqrt(dx * dx + dy * dy)};
}

}  // namespace fendral
