/*
 * plot.cpp - the band profile plot drawn with cairo into an image surface.
 */
#include "plot.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "overlay.h"
#include "tool_error.h"

namespace visiontool {

namespace {

constexpr int kWidth = 800, kHeight = 420;
// Margins around the plotting area in pixels; 710 x 325 remain for the curve, and the axis texts
// and title go into the margins.
constexpr double kLeft = 70, kRight = 20, kTop = 40, kBottom = 55;

// Maps data to picture coordinates linearly. Both ranges must have a positive length, since X and
// Y divide by it; PlotProfilePng sees to that when it builds the frame.
struct Frame {
    double x0, x1, y0, y1;  // data range
    double X(double x) const { return kLeft + (x - x0) / (x1 - x0) * (kWidth - kLeft - kRight); }
    // cairo's y grows downwards, so the scale is turned over: y0 lands at 365, the bottom of the
    // plot, and y1 at 40, the top.
    double Y(double y) const { return kHeight - kBottom - (y - y0) / (y1 - y0) * (kHeight - kTop - kBottom); }
};

std::string Number(double v) {
    char buf[32];
    // Ticks come from repeated addition and may miss zero by a rounding error; without this the
    // axis could show something like 1e-17 or -0.
    std::snprintf(buf, sizeof buf, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return buf;
}

void ShowText(cairo_t* cr, double x, double y, const std::string& text, double align) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // align is the share of the text's width that lies left of x: 0 starts the text there, 0.5
    // centres it and 1 ends it there.
    cairo_move_to(cr, x - ext.x_advance * align, y);
    cairo_show_text(cr, text.c_str());
}

void DrawAxes(cairo_t* cr, const Frame& f) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, kLeft, kTop, kWidth - kLeft - kRight, kHeight - kTop - kBottom);
    cairo_stroke(cr);
    cairo_set_font_size(cr, 12);
    // The tick lines gather in the current path while the labels are drawn between them, and the
    // single stroke after both loops draws them all.
    for (double t : NiceTicks(f.x0, f.x1, 10)) {
        cairo_move_to(cr, f.X(t), kHeight - kBottom);
        cairo_line_to(cr, f.X(t), kHeight - kBottom + 5);
        ShowText(cr, f.X(t), kHeight - kBottom + 18, Number(t), 0.5);
    }
    for (double t : NiceTicks(f.y0, f.y1, 6)) {
        cairo_move_to(cr, kLeft - 5, f.Y(t));
        cairo_line_to(cr, kLeft, f.Y(t));
        ShowText(cr, kLeft - 8, f.Y(t) + 4, Number(t), 1.0);
    }
    cairo_stroke(cr);
    cairo_set_font_size(cr, 13);
    ShowText(cr, (kLeft + kWidth - kRight) / 2, kHeight - 14, "position across the band (px)", 0.5);
    // The rotation by a quarter turn makes the text read upwards. Save and restore keep it from
    // affecting what is drawn later.
    cairo_save(cr);
    cairo_translate(cr, 18, (kTop + kHeight - kBottom) / 2);
    cairo_rotate(cr, -M_PI / 2);
    ShowText(cr, 0, 0, "mean gray value", 0.5);
    cairo_restore(cr);
}

struct Mark {
    double position;
    double r, g, b;
    bool dashed;
    std::string name;
};

void SetMarkPen(cairo_t* cr, const Mark& m) {
    cairo_set_source_rgb(cr, m.r, m.g, m.b);
    cairo_set_line_width(cr, m.dashed ? 1.2 : 1.8);
    const double dash[] = {5.0, 4.0};
    // A count of 0 switches dashing off. The pattern stays set in the context, so it has to be
    // given for solid marks too, or they would inherit the dashes of the one before.
    cairo_set_dash(cr, dash, m.dashed ? 2 : 0, 0);
}

// The marks' lines across the plot, then the legend, top right, on a
// white box so the profile never runs through its text.
void DrawMarks(cairo_t* cr, const Frame& f, const std::vector<Mark>& marks) {
    for (const Mark& m : marks) {
        // A negative position means a legend row without a line; the "profile" entry uses this, as
        // its curve is drawn elsewhere.
        if (m.position < 0) continue;
        SetMarkPen(cr, m);
        cairo_move_to(cr, f.X(m.position), kTop);
        cairo_line_to(cr, f.X(m.position), kHeight - kBottom);
        cairo_stroke(cr);
    }
    const double lx = kWidth - kRight - 230;
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    // The box grows by 16 pixels per row, the same step as legend_y below: three marks give a
    // height of 54.
    cairo_rectangle(cr, lx - 6, kTop + 4, 230, 16.0 * marks.size() + 6);
    cairo_fill(cr);
    double legend_y = kTop + 16;
    for (const Mark& m : marks) {
        SetMarkPen(cr, m);
        cairo_move_to(cr, lx, legend_y - 4);
        cairo_line_to(cr, lx + 24, legend_y - 4);
        cairo_stroke(cr);
        // The pen is reset after each sample line; the next SetMarkPen sets colour, width and
        // dashes again.
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_set_font_size(cr, 12);
        ShowText(cr, lx + 30, legend_y, m.name, 0.0);
        legend_y += 16;
    }
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<Mark> MarksOf(const ProfilePlot& p) {
    // Both texts are formatted even for an absent edge, but used only when its position isn't
    // negative. Mark copies them into a string, so these buffers may end with the function.
    char used[2][64];
    std::snprintf(used[0], sizeof used[0], "rising edge used, %.3f px", p.rising_position);
    std::snprintf(used[1], sizeof used[1], "falling edge used, %.3f px", p.falling_position);
    // The colour repeats the one PlotProfilePng draws the curve with; change both together, or the
    // legend no longer matches.
    std::vector<Mark> marks = {{-2, 0.15, 0.3, 0.8, false, "profile"}};
    if (p.rising_step >= 0)
        marks.push_back({p.rising_step, 0.1, 0.55, 0.2, true, "rising step, index " + Number(p.rising_step)});
    if (p.falling_step >= 0)
        marks.push_back({p.falling_step, 0.8, 0.4, 0.0, true, "falling step, index " + Number(p.falling_step)});
    // The edges used come after the steps, so where both fall on the same place the solid line is
    // drawn over the dashed one.
    if (p.rising_position >= 0) marks.push_back({p.rising_position, 0.0, 0.45, 0.1, false, used[0]});
    if (p.falling_position >= 0) marks.push_back({p.falling_position, 0.8, 0.1, 0.1, false, used[1]});
    return marks;
}

}  // namespace

std::vector<double> NiceTicks(double lo, double hi, int count) {
    std::vector<double> ticks;
    // Written as a negation so that NaN bounds are refused as well; a count below 1 would spoil
    // the division.
    if (!(hi > lo) || count < 1) return ticks;
    // mag is the power of ten at or below the raw step, so raw / mag lies between 1 and 10 and is
    // rounded to 1, 2, 5 or 10. For 0 to 255 with count 6, raw is 42.5, mag 10 and the ratio 4.25,
    // giving a step of 50.
    const double raw = (hi - lo) / count, mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double step = raw / mag < 1.5 ? mag : raw / mag < 3.5 ? 2 * mag : raw / mag < 7.5 ? 5 * mag : 10 * mag;
    // Starts at the first multiple of step not below lo. The small allowance keeps a last tick
    // that rounding has pushed just past hi. The count is a target only: a range of 0 to 100 with
    // count 6 gives a step of 20.
    for (double t = std::ceil(lo / step) * step; t <= hi + step * 1e-9; t += step) ticks.push_back(t);
    return ticks;
}

std::vector<uint8_t> PlotProfilePng(const ProfilePlot& p) {
    // Has to come before the first text is drawn, which happens in DrawAxes.
    ReleaseFontCachesAtExit();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const size_t n = p.values.size();
    // These limits stay for an empty profile, which then gives axes over the full gray range and
    // no curve.
    double lo = 0, hi = 255;
    if (n > 0) {
        lo = *std::min_element(p.values.begin(), p.values.end());
        hi = *std::max_element(p.values.begin(), p.values.end());
    }
    // At least 5 gray levels of room on each side, so a constant profile still has a range: all
    // values at 100 give an axis from 95 to 105.
    const double pad = std::max(5.0, (hi - lo) * 0.08);
    // The x range is at least 1 long, so a profile of one value or none doesn't lead to a division
    // by zero in Frame::X.
    const Frame f{0.0, std::max(1.0, double(n) - 1.0), std::max(0.0, lo - pad), std::min(255.0, hi + pad) + 1e-9};
    DrawAxes(cr, f);
    cairo_set_source_rgb(cr, 0.15, 0.3, 0.8);
    cairo_set_line_width(cr, 1.8);
    for (size_t i = 0; i < n; ++i) {
        if (i == 0)
            cairo_move_to(cr, f.X(0), f.Y(p.values[0]));
        else
            cairo_line_to(cr, f.X(double(i)), f.Y(p.values[i]));
    }
    cairo_stroke(cr);
    // Marks come after the curve because the legend's white box has to cover it.
    DrawMarks(cr, f, MarksOf(p));
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 14);
    ShowText(cr, kLeft, 24, p.title, 0.0);
    cairo_destroy(cr);
    std::vector<uint8_t> bytes;
    const cairo_status_t status = cairo_surface_write_to_png_stream(surface, Append, &bytes);
    cairo_surface_destroy(surface);
    // Tested after both cairo objects are released, so the exception leaves neither behind. A
    // surface that couldn't be created shows up here too, as cairo carries the error in its
    // status.
    if (status != CAIRO_STATUS_SUCCESS) throw ToolError("cannot encode the plot as PNG", kExitFailure);
    return bytes;
}

}  // namespace visiontool
