/*
 * line_fit.h - straight lines y = slope * x + intercept fitted to points:
 * ordinary least squares (integer or real points) and the two-median fit.
 */
#ifndef FENDRAL_LINE_FIT_H
#define FENDRAL_LINE_FIT_H

#include "vision_types.h"

namespace fendral {

struct LineFit {
    bool fitted = false;
    double slope = 0, intercept = 0;
};

// Least squares; declines below 5 points. Vertical point sets give values
// that are not finite.
LineFit FitLineLS(const tagPOINT* points, int count);
// The integer-point fit as it reads (sums added in doubles point by point);
// FitLineLS gives the same bits faster.
LineFit FitLineLSReference(const tagPOINT* points, int count);
LineFit FitLineLS(const usrPOINT* points, int count);

// The line through the x-median of the first half of the list and that of the
// second half (halves in list order); declines when a half has fewer than 2 points.
LineFit FitLineMedian(const tagPOINT* points, int count);

}  // namespace fendral

#endif  // FENDRAL_LINE_FIT_H
