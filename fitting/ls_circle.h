/*
 * ls_circle.h - algebraic least-squares circle fits: on a point list, and on
 * the boundary points of the four scans, all at once or per scan direction.
 */
#ifndef FENDRAL_LS_CIRCLE_H
#define FENDRAL_LS_CIRCLE_H

#include <cstdint>

#include "vision_types.h"

namespace fendral {

struct Circle {
    double centerX = 0, centerY = 0, radius = 0;
};

// The circle minimising the algebraic residuals x^2 + y^2 - 2ax - 2by + c.
// Not finite when the points do not determine a circle.
Circle FitCircleAlgebraic(const tagPOINT* points, int count);

// White-pixel boundary of rect (binary image). expectedRadius 0: one fit of all
// four scans; otherwise the scan whose own fit is nearest expectedRadius.
Circle FitWhiteBoundaryLS(const tagRECT& rect, const uint8_t* image, int width, int expectedRadius);

// The same with the Sobel-gradient boundary of a gray image.
Circle FitEdgeBoundaryLS(const tagRECT& rect, const uint8_t* image, int width, int threshold, int expectedRadius);

}  // namespace fendral

#endif  // FENDRAL_LS_CIRCLE_H
