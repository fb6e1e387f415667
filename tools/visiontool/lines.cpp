/*
 * lines.cpp - point-and-angle records of lines.
 */
#include "lines.h"

#include <cmath>

namespace visiontool {

double LineAngleDegrees(double dx, double dy) {
    double a = std::atan2(-dy, dx) * 180.0 / M_PI;
    if (a <= -90.0 + 1e-9) a += 180.0;  // a near-vertical line is +90, whichever way it runs
    if (a > 90.0) a -= 180.0;
    return a + 0.0;  // no -0
}

Record LineRecord(double sx, double sy, double ex, double ey, double slope, double intercept) {
    Record r;
    r["point"] = {(sx + ex) / 2, (sy + ey) / 2};
    r["angle_deg"] = LineAngleDegrees(ex - sx, ey - sy);
    r["start"] = {sx, sy};
    r["end"] = {ex, ey};
    if (std::isfinite(slope) && std::isfinite(intercept)) {
        r["slope"] = slope;
        r["intercept"] = intercept;
    }
    return r;
}

Record FittedLineRecord(double slope, double intercept, double x0, double y0, double x1, double y1) {
    // Shallow lines are followed across the columns, steep ones down the rows.
    if (std::fabs(slope) <= 1.0)
        return LineRecord(x0, slope * x0 + intercept, x1, slope * x1 + intercept, slope, intercept);
    return LineRecord((y0 - intercept) / slope, y0, (y1 - intercept) / slope, y1, slope, intercept);
}

}  // namespace visiontool
