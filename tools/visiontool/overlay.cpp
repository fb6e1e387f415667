/*
 * overlay.cpp - drawing on an RGB copy of an image. Lines are clipped to the
 * image rectangle (Liang-Barsky) before they are stepped pixel by pixel, so
 * the cost is bounded by the image size whatever the coordinates.
 */
#include "overlay.h"

#include <algorithm>
#include <cmath>

namespace visiontool {

Overlay::Overlay(const GrayImage& gray) {
    rgb_.width = gray.width;
    rgb_.height = gray.height;
    rgb_.pixels.resize(gray.pixels.size() * 3);
    // Each gray value i fills bytes 3i to 3i + 2, which gives a neutral colour to draw over.
    for (size_t i = 0; i < gray.pixels.size(); ++i)
        rgb_.pixels[3 * i] = rgb_.pixels[3 * i + 1] = rgb_.pixels[3 * i + 2] = gray.pixels[i];
}

void Overlay::Point(int x, int y, Colour c) {
    // Line relies on this test: a clipped end at x = width - 0.5 rounds to column width, one past
    // the last, and is dropped here.
    if (x < 0 || y < 0 || x >= rgb_.width || y >= rgb_.height) return;
    uint8_t* p = &rgb_.pixels[(size_t(y) * size_t(rgb_.width) + size_t(x)) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

void Overlay::Line(double x0, double y0, double x1, double y1, Colour c) {
    // A NaN or infinity would carry through the clipping into the conversions to int, which are
    // undefined for such values.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    // Clip the parameter range t in [0, 1] to the image, widened by half a pixel.
    const double lo_x = -0.5, lo_y = -0.5, hi_x = rgb_.width - 0.5, hi_y = rgb_.height - 0.5;
    // t0 is where the segment enters the image and t1 where it leaves. For a width of 100 and a
    // line from x = -50 to 150, t0 becomes 0.2475 and t1 0.7475, which gives x from -0.5 to 99.5.
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this edge, so there is no crossing to divide for; a
        // negative q means it lies wholly outside.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return;
        } else {
            double t = q[i] / p[i];
            if (p[i] < 0.0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    if (t0 > t1) return;
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy, bx = x0 + t1 * dx, by = y0 + t1 * dy;
    // One step more than the longer side keeps each move below one pixel, so the line has no gaps,
    // and keeps the divisor non-zero for a single point.
    const int steps = int(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay)))) + 1;
    for (int i = 0; i <= steps; ++i) {
        const double t = double(i) / steps;
        Point(int(std::floor(ax + t * (bx - ax) + 0.5)), int(std::floor(ay + t * (by - ay) + 0.5)), c);
    }
}

void Overlay::Circle(double cx, double cy, double radius, Colour c) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || radius < 0.0) return;
    const double diag = std::hypot(double(rgb_.width), double(rgb_.height));
    // A centre farther away than this cannot bring the circle into the image, so no segments are
    // computed.
    if (std::hypot(cx - rgb_.width / 2.0, cy - rgb_.height / 2.0) > radius + diag) return;
    // About one segment per pixel of circumference: radius 10 gives 63. The radius is capped
    // before the conversion to int, so a huge one cannot overflow it; its segments just get
    // longer.
    const int steps = std::clamp(int(std::ceil(2.0 * M_PI * std::min(radius, 4.0 * diag))), 8, 1 << 16);
    double px = cx + radius, py = cy;
    for (int i = 1; i <= steps; ++i) {
        const double a = 2.0 * M_PI * i / steps;
        const double nx = cx + radius * std::cos(a), ny = cy + radius * std::sin(a);
        Line(px, py, nx, ny, c);
        px = nx;
        py = ny;
    }
}

void Overlay::Rect(const tagRECT& r, Colour c) {
    // Right and bottom are drawn as given, so they are the last column and row of the outline, not
    // one past it.
    Line(r.left, r.top, r.right, r.top, c);
    Line(r.right, r.top, r.right, r.bottom, c);
    Line(r.right, r.bottom, r.left, r.bottom, c);
    Line(r.left, r.bottom, r.left, r.top, c);
}

void Overlay::Cross(double x, double y, int half, Colour c) {
    // The arms include both ends: half = 3 at x = 10 covers columns 7 to 13.
    Line(x - half, y, x + half, y, c);
    Line(x, y - half, x, y + half, c);
}

}  // namespace visiontool
