/*
 * meas_line.cpp - definition and geometry of MeasLine: setting a line from
 * two points, recomputing its derived fields, the parallel through a point,
 * the intersection of two lines and the perpendicular distance of a point.
 * Every operation is O(1) in slope-intercept form.
 */
#include "meas_line.h"

#include <cmath>

#include "diagnostics.h"
#include "real_to_int.h"

namespace vesmar {

void MeasLine::AttachImage(const uint8_t* pixels, int32_t w, int32_t h) {
    image = pixels;
    width = w;
    height = h;
    size = vision::SaturateToInt(int64_t(w) * int64_t(h));
}

int MeasLine::SetPoints(MeasPoint p1, MeasPoint p2) {
    VESMAR_ASSERT(p1 != p2);
    start = p1;
    end = p2;
    Update();
    return 1;
}

int MeasLine::SetPoints(double x1, double y1, double x2, double y2) {
    return SetPoints(MeasPoint(x1, y1, 0), MeasPoint(x2, y2, 0));
}

void MeasLine::Update() {
    mid = end + start;
    mid /= 2.0;
    dx = end.x - start.x;
    dy = end.y - start.y;
    if (dx == 0.0) dx = kTinyDifference;
    slope = dy / dx;
    length = std::sqrt(dx * dx + dy * dy);
    intercept = start.y - slope * start.x;
}

int MeasLine::RoundedLength() const { return vision::RoundHalfUpToInt(length); }

void MeasLine::Parallel(MeasLine* out, MeasPoint through) const {
    out->slope = slope;
    out->intercept = through.y - through.x * slope;
    if (std::fabs(slope) < 1.0) {
        out->start.x = start.x;
        out->start.y = start.x * slope + out->intercept;
        out->end.x = end.x;
        out->end.y = end.x * slope + out->intercept;
    } else {
        out->start.x = (start.y - out->intercept) / slope;
        out->start.y = start.y;
        out->end.x = (end.y - out->intercept) / slope;
        out->end.y = end.y;
    }
    out->Update();
}

void MeasLine::Intersect(const MeasLine& other, MeasPoint* out) const {
    VESMAR_ASSERT(other.slope != slope);
    out->x = (intercept - other.intercept) / (other.slope - slope);
    out->y = other.slope * out->x + other.intercept;
}

// Point-line distance |slope * x + intercept - y| / sqrt(1 + slope^2). (A
// foot point through the perpendicular of slope -1/slope would lose this
// line's own intercept in rounding when the slope is 1e-50.) A horizontal
// line keeps the slope 1e-50 afterwards, which the run then reports.
double MeasLine::DistanceTo(MeasPoint p) {
    if (slope == 0.0) slope = kTinyDifference;
    return std::fabs(slope * p.x + intercept - p.y) / std::sqrt(1.0 + slope * slope);
}

}  // namespace vesmar
