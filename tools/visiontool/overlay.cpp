/*
 * overlay.cpp - overlays drawn with cairo on an RGB24 copy of the image.
 * Segments are clipped to the image (Liang-Barsky) before cairo sees them,
 * so far-away or huge coordinates cost nothing and stay within cairo's
 * fixed-point range; circles far larger than the image are left out.
 */
#include "overlay.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tool_error.h"

namespace visiontool {

namespace {

// Clips the segment to the image widened by a margin; false when nothing is left.
bool Clip(double& x0, double& y0, double& x1, double& y1, double w, double h) {
    // NaN or infinity would spread through the divisions below and reach cairo as coordinates.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
    // The margin keeps lines that run just outside the pixel centres: Rect draws the left side of
    // a rectangle starting at column 0 at x = -0.5, which a clip at 0 would drop.
    const double lo_x = -2, lo_y = -2, hi_x = w + 2, hi_y = h + 2;
    double t0 = 0.0, t1 = 1.0;
    const double dx = x1 - x0, dy = y1 - y0;
    // One entry per border: left, right, top, bottom. The point at parameter t is inside a border
    // when p * t <= q; a negative p means the segment enters across it, a positive p that it
    // leaves.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - lo_x, hi_x - x0, y0 - lo_y, hi_y - y0};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this border, so it is either wholly outside or not limited
        // by it; dividing by p is not possible here.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
        } else {
            const double t = q[i] / p[i];
            if (p[i] < 0.0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
        }
    }
    // Entering after leaving means the segment misses the area. For w = 100, a line from x = -50
    // to 150 gets t0 = 48/200 = 0.24 and t1 = 152/200 = 0.76, so it is cut to -2 .. 102.
    if (t0 > t1) return false;
    // The new start waits in ax and ay because the new end is still computed from the old x0 and
    // y0.
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    x1 = x0 + t1 * dx;
    y1 = y0 + t1 * dy;
    x0 = ax;
    y0 = ay;
    return true;
}

// cairo hands over the PNG in pieces through repeated calls, so each call appends to the vector
// behind closure.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

void ReleaseFontCachesAtExit() {
    // The initialiser of a local static runs once, so calling this for each overlay and plot still
    // registers a single exit handler.
    static const bool registered = [] {
        std::atexit([] {
            // cairo goes first: its font caches hold fontconfig objects, which must be released
            // before FcFini.
            cairo_debug_reset_static_data();
            FcFini();
        });
        return true;
    }();
    (void)registered;
}

std::string PixelsText(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f px", decimals, v);
    return buf;
}

Overlay::Overlay(const GrayImage& gray) : width_(gray.width), height_(gray.height) {
    ReleaseFontCachesAtExit();
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
    // cairo reports failure through the status of the surface, not by a null pointer, so the
    // status has to be read before the pixels are touched.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw ToolError("cannot draw an overlay of " + std::to_string(width_) + " x " + std::to_string(height_),
                        kExitFailure);
    // Pixels are written past cairo here: the flush finishes its pending drawing first, and
    // mark_dirty afterwards tells it that the contents have changed.
    cairo_surface_flush(surface_);
    unsigned char* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    for (int y = 0; y < height_; ++y) {
        // The stride counts bytes and may exceed four times the width, so rows are found through
        // it and not through the width.
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width_; ++x) {
            const uint32_t v = gray.at(x, y);
            // An RGB24 pixel is a 32-bit word with red in bits 16 to 23, green below it and blue
            // lowest. Gray 128 becomes 0xFF808080.
            row[x] = 0xFF000000u | (v << 16) | (v << 8) | v;
        }
    }
    cairo_surface_mark_dirty(surface_);
    cr_ = cairo_create(surface_);
    // Pixel centres at integers: pixel x covers x - 0.5 .. x + 0.5.
    cairo_translate(cr_, 0.5, 0.5);
    // Lines stay 1 pixel wide until the shorter side exceeds 300; at 1200 they are 4 wide. The
    // font grows likewise, from 8 at a shorter side of 224 to 18 at 504.
    cairo_set_line_width(cr_, std::max(1.0, std::min(width_, height_) / 300.0));
    font_ = std::clamp(std::min(width_, height_) / 28.0, 8.0, 18.0);
    cairo_select_font_face(cr_, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, font_);
}

Overlay::~Overlay() {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
}

// Expects the caller to have built the path. cairo_stroke clears it, so the next shape starts
// afresh.
void Overlay::Stroke(Colour c) {
    cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_stroke(cr_);
}

void Overlay::Text(double x, double y, const std::string& text, Colour c, bool left_of) {
    if (text.empty() || !std::isfinite(x) || !std::isfinite(y)) return;
    cairo_text_extents_t ext;
    cairo_text_extents(cr_, text.c_str(), &ext);
    // The 8 makes up for the offset of 4 that Line adds to x: the text then ends 4 pixels left of
    // the line's point instead of starting 4 to its right.
    if (left_of) x -= ext.x_advance + 8;
    // Kept inside the picture, on a dark backing so it reads on any gray.
    x = std::clamp(x, 1.0, std::max(1.0, width_ - ext.x_advance - 2.0));
    // y is the baseline, so it stays at least one font height below the top. The inner max keeps
    // the upper limit from dropping under the lower one in a very low image, which std::clamp
    // doesn't allow.
    y = std::clamp(y, font_, std::max(font_, height_ - 3.0));
    cairo_set_source_rgba(cr_, 0, 0, 0, 0.6);
    cairo_rectangle(cr_, x - 1, y - font_, ext.x_advance + 2, font_ * 1.25);
    cairo_fill(cr_);
    cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    cairo_move_to(cr_, x, y);
    cairo_show_text(cr_, text.c_str());
}

void Overlay::AddLegend(const std::string& name, Colour c) {
    if (name.empty()) return;
    // Each name is listed once, in order of first use, and keeps the colour it was first given.
    for (const auto& e : legend_)
        if (e.first == name) return;
    legend_.emplace_back(name, c);
}

void Overlay::Point(double x, double y, Colour c, const Label& label) {
    if (!std::isfinite(x) || !std::isfinite(y) || x < -1 || y < -1 || x > width_ || y > height_) return;
    cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
    // With pixel centres at integers, this unit square covers exactly one pixel when x and y are
    // whole numbers.
    cairo_rectangle(cr_, x - 0.5, y - 0.5, 1.0, 1.0);
    cairo_fill(cr_);
    AddLegend(label.legend, c);
    Text(x + 3, y - 3, label.value, c);
}

void Overlay::Line(double x0, double y0, double x1, double y1, Colour c, const Label& label) {
    // Clip changes the local copies, so the label is placed along the visible part. A line wholly
    // outside adds neither label nor legend entry.
    if (!Clip(x0, y0, x1, y1, width_, height_)) return;
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
    Stroke(c);
    AddLegend(label.legend, c);
    // Near its end: two lines through one point keep their labels apart.
    Text(x0 + 0.92 * (x1 - x0) + 4, y0 + 0.92 * (y1 - y0), label.value, c, x1 < x0);
}

void Overlay::Circle(double cx, double cy, double radius, Colour c, const Label& label) {
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(radius) || radius < 0.0) return;
    const double diag = std::hypot(double(width_), double(height_));
    // Two cases are skipped: a radius above four diagonals (over 2000 for a 300 x 400 image), and
    // a centre so far off that the circle can't reach the picture.
    if (radius > 4 * diag || std::hypot(cx - width_ / 2.0, cy - height_ / 2.0) > radius + diag) return;
    // cairo_arc joins its start to the current point, and drawn text leaves one behind; the new
    // sub-path prevents a stray line from there.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
    Stroke(c);
    AddLegend(label.legend, c);
    // 0.71 is about the cosine of 45 degrees, which puts the label just outside the circle at its
    // upper right.
    Text(cx + radius * 0.71 + 3, cy - radius * 0.71 - 3, label.value, c);
}

void Overlay::Rect(const tagRECT& r, Colour c, const Label& label) {
    // The sides lie half a pixel outside the outer pixel centres, so a rectangle of the single
    // column 10 spans 9.5 to 10.5. They are drawn without labels; legend and value are added once,
    // below.
    Line(r.left - 0.5, r.top - 0.5, r.right + 0.5, r.top - 0.5, c);
    Line(r.right + 0.5, r.top - 0.5, r.right + 0.5, r.bottom + 0.5, c);
    Line(r.right + 0.5, r.bottom + 0.5, r.left - 0.5, r.bottom + 0.5, c);
    Line(r.left - 0.5, r.bottom + 0.5, r.left - 0.5, r.top - 0.5, c);
    AddLegend(label.legend, c);
    Text(r.left + 2, r.bottom - 2, label.value, c);
}

void Overlay::Cross(double x, double y, double half, Colour c, const Label& label) {
    Line(x - half, y, x + half, y, c);
    Line(x, y - half, x, y + half, c);
    AddLegend(label.legend, c);
    Text(x + half + 2, y + half + font_, label.value, c);
}

void Overlay::DrawLegend() {
    // Drawn once even if Png and Save are both called, since a second pass would darken the
    // translucent backing. Shapes with new legend names therefore have to be added before the
    // first of these calls.
    if (legend_drawn_ || legend_.empty()) return;
    legend_drawn_ = true;
    double w = 0;
    for (const auto& e : legend_) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr_, e.first.c_str(), &ext);
        w = std::max(w, ext.x_advance);
    }
    const double line = font_ * 1.3, box = font_ * 0.8;
    cairo_set_source_rgba(cr_, 0, 0, 0, 0.65);
    // The text starts at 9 + box and the backing ends at 14 + box + w, leaving 5 pixels after the
    // widest name.
    cairo_rectangle(cr_, 2, 2, w + box + 12, line * double(legend_.size()) + 6);
    cairo_fill(cr_);
    double y = 4;
    for (const auto& e : legend_) {
        const Colour c = e.second;
        cairo_set_source_rgb(cr_, c.r / 255.0, c.g / 255.0, c.b / 255.0);
        cairo_rectangle(cr_, 5, y + (line - box) / 2, box, box);
        cairo_fill(cr_);
        cairo_set_source_rgb(cr_, 1, 1, 1);
        cairo_move_to(cr_, 9 + box, y + line * 0.78);
        cairo_show_text(cr_, e.first.c_str());
        y += line;
    }
}

std::vector<uint8_t> Overlay::Png() {
    DrawLegend();
    cairo_surface_flush(surface_);
    std::vector<uint8_t> bytes;
    if (cairo_surface_write_to_png_stream(surface_, AppendPng, &bytes) != CAIRO_STATUS_SUCCESS)
        throw ToolError("cannot encode the overlay as PNG", kExitFailure);
    return bytes;
}

// The PNG is fully encoded before WriteBytes is called, so an encoding failure throws without the
// file being written.
void Overlay::Save(const std::string& path) { WriteBytes(path, Png()); }

}  // namespace visiontool
