/*
 * white_span.cpp - white spans along sampled segments (see white_span.h).
 * One pass over the samples notes the first and the last white one, which is
 * the first met from either end; O(length).
 */
#include "white_span.h"

#include <cmath>
#include <cstddef>

#include "line_geometry.h"
#include "to_int.h"

namespace fendral {

WhiteSpan SampleWhiteSpan(double x1, double y1, double x2, double y2, double density,
                          const uint8_t* image, int width) {
    const LINE_STRUCT line = MakeLine(x1, y1, x2, y2);
    const double len = std::sqrt(line.dx * line.dx + line.dy * line.dy);
    const int32_t n = Round(density * len);
    const double dt = 1 / (density * len);
    WhiteSpan span;
    double t = 0;
    for (int64_t k = 0; k <= n; ++k) {
        const tagPOINT s{Round((1 - t) * x1 + t * x2), Round((1 - t) * y1 + t * y2)};
        if (image[ptrdiff_t(s.y) * width + s.x] == 255) {
            if (!span.found) span.first = s;
            span.last = s;
            span.found = true;
        }
        t += dt;
    }
    return span;
}

DIAMETER_DATA_STRUCT MakeRecord(tagPOINT a, tagPOINT b) {
    const double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y);
    return {a.x, a.y, b.x, b.y, std::sqrt(dx * dx + dy * dy)};
}

}  // namespace fendral
