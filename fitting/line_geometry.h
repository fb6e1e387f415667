/*
 * line_geometry.h - the line record of the fitting library and the two-line
 * geometry built on it: the line through two points, the perpendicular through
 * a point, the intersection of two lines, x at y and y at x, and the centre of
 * the circle through three points. All O(1).
 *
 * A line is kept in slope-intercept form. Building one nudges an end point by
 * 1e-5 when dx or dy is zero, so the slope is always finite and non-zero.
 */
#ifndef FENDRAL_LINE_GEOMETRY_H
#define FENDRAL_LINE_GEOMETRY_H

#include "vision_types.h"

namespace fendral {

struct LINE_STRUCT {
    double x1 = 0, y1 = 0;  // first end point (after any nudge)
    double x2 = 0, y2 = 0;  // second end point
    double slope = 0;       // dy / dx
    double midX = 0, midY = 0;
    double dx = 0, dy = 0;  // x2 - x1, y2 - y1
    double intercept = 0;   // b of y = slope * x + b
};

// The line through (x1, y1) and (x2, y2), nudging x1 when dx is 0, then y1
// when dy is 0.
LINE_STRUCT MakeLine(double x1, double y1, double x2, double y2);
inline LINE_STRUCT MakeLine(int x1, int y1, int x2, int y2) {
    return MakeLine(double(x1), double(y1), double(x2), double(y2));
}

// The line through (px, py) perpendicular to line; a zero slope of line is
// first replaced by 1e-5 (in line). Only slope and intercept of the result are set.
LINE_STRUCT PerpendicularBisector(LINE_STRUCT& line, double px, double py);

// False (and x, y untouched) when the slopes are exactly equal.
bool IntersectLines(const LINE_STRUCT& a, const LINE_STRUCT& b, double* x, double* y);

// x on line at y (a zero slope becomes 1e-5 in line); a negative x gives 10.0.
double XAtY(LINE_STRUCT& line, double y);

// y on line at x; a negative y gives 10.0.
double YAtX(const LINE_STRUCT& line, double x);

// Centre of the circle through three points: the intersection of the
// perpendicular bisectors of p1-p2 and p2-p3. False when they are parallel.
bool CircleCenterFromThreePoints(tagPOINT p1, tagPOINT p2, tagPOINT p3, double* cx, double* cy);

}  // namespace fendral

#endif  // FENDRAL_LINE_GEOMETRY_H
