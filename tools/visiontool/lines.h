/*
 * lines.h - how visiontool reports a measured line: a point on it (the middle
 * of its measured stretch) and its angle in degrees, with its end points;
 * slope and intercept of y = slope x + intercept only in JSON and only when
 * both are finite.
 */
#ifndef VISIONTOOL_LINES_H
#define VISIONTOOL_LINES_H

#include "output.h"

namespace visiontool {

// Angle of the direction (dx, dy) in image coordinates (y down), in degrees
// counter-clockwise from the +x axis as the image is seen, in (-90, 90].
double LineAngleDegrees(double dx, double dy);

// {"point", "angle_deg", "start", "end", "slope", "intercept"}.
Record LineRecord(double sx, double sy, double ex, double ey, double slope, double intercept);

// A line y = slope x + intercept seen across the rectangle x0..x1, y0..y1:
// its end points where it enters and leaves that stretch.
Record FittedLineRecord(double slope, double intercept, double x0, double y0, double x1, double y1);

}  // namespace visiontool

#endif  // VISIONTOOL_LINES_H
