/*
 * line_geometry.cpp - lines in slope-intercept form and the two-line geometry
 * of the fitting library (see line_geometry.h). Every operation is O(1).
 */
#include "line_geometry.h"

namespace fendral {

namespace {
// Midpoint and differences depend on the end points, so this must run again after each change to
// one of them. Slope and intercept are left to MakeLine.
void Derive(LINE_STRUCT& l) {
    l.midX = (l.x1 + l.x2) * 0.5;
    l.midY = (l.y1 + l.y2) * 0.5;
    l.dx = l.x2 - l.x1;
    l.dy = l.y2 - l.y1;
}
}  // namespace

LINE_STRUCT MakeLine(double x1, double y1, double x2, double y2) {
    LINE_STRUCT l;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    Derive(l);
    if (l.dx == 0) {
        l.x1 = l.x1 + 1e-5;
        Derive(l);
    }
    // Tested after the x nudge, so coincident points get both. For (0,4)-(10,4), y1 becomes
    // 4.00001 and the slope about -0.000001: tiny, but not zero, which keeps -1 / slope finite in
    // PerpendicularBisector.
    if (l.dy == 0) {
        l.y1 = l.y1 + 1e-5;
        Derive(l);
    }
    l.slope = l.dy / l.dx;
    l.intercept = l.midY - l.slope * l.midX;
    return l;
}

LINE_STRUCT PerpendicularBisector(LINE_STRUCT& line, double px, double py) {
    if (line.slope == 0) line.slope = 1e-5;
    LINE_STRUCT p;
    p.slope = -1 / line.slope;
    p.intercept = py - p.slope * px;
    return p;
}

bool IntersectLines(const LINE_STRUCT& a, const LINE_STRUCT& b, double* x, double* y) {
    // Only exact equality counts as parallel; nearly equal slopes still give a point, possibly
    // very far away.
    if (a.slope == b.slope) return false;
    const double ix = (a.intercept - b.intercept) / (b.slope - a.slope);
    *x = ix;
    *y = b.intercept + b.slope * ix;
    return true;
}

double XAtY(LINE_STRUCT& line, double y) {
    if (line.slope == 0) line.slope = 1e-5;
    const double x = (y - line.intercept) / line.slope;
    return x < 0 ? 10.0 : x;
}

double YAtX(const LINE_STRUCT& line, double x) {
    const double y = x * line.slope + line.intercept;
    return y < 0 ? 10.0 : y;
}

// The nudges shift the centre slightly: (0,0), (4,0), (4,4) give about (2.000005, 1.999995)
// instead of (2, 2).
bool CircleCenterFromThreePoints(tagPOINT p1, tagPOINT p2, tagPOINT p3, double* cx, double* cy) {
    LINE_STRUCT a = MakeLine(p1.x, p1.y, p2.x, p2.y);
    const LINE_STRUCT ba = PerpendicularBisector(a, a.midX, a.midY);
    LINE_STRUCT c = MakeLine(p2.x, p2.y, p3.x, p3.y);
    const LINE_STRUCT bc = PerpendicularBisector(c, c.midX, c.midY);
    return IntersectLines(ba, bc, cx, cy);
}

}  // namespace fendral
