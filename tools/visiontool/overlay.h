/*
 * overlay.h - annotated pictures of results, drawn with cairo: the gray image
 * in RGB with anti-aliased lines, circles, rectangles and crosses over it,
 * each feature labelled with its measured value, and a small legend naming
 * what each colour shows.
 *
 * Coordinates are real pixel positions (pixel centres at integers); shapes
 * are clipped to the image, and non-finite coordinates draw nothing.
 */
#ifndef VISIONTOOL_OVERLAY_H
#define VISIONTOOL_OVERLAY_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image_io.h"
#include "vision_types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace visiontool {

struct Colour {
    uint8_t r, g, b;
};

constexpr Colour kRed{230, 40, 40};
constexpr Colour kGreen{40, 200, 60};
constexpr Colour kBlue{50, 110, 240};
constexpr Colour kYellow{240, 210, 30};
constexpr Colour kCyan{30, 210, 220};
constexpr Colour kMagenta{220, 60, 220};

// The name a colour stands for in the legend, and the value written beside
// the feature (either may be empty).
struct Label {
    std::string legend;
    std::string value;
};

class Overlay {
  public:
    explicit Overlay(const GrayImage& gray);
    ~Overlay();
    Overlay(const Overlay&) = delete;
    Overlay& operator=(const Overlay&) = delete;

    void Point(double x, double y, Colour c, const Label& label = {});
    // Segment from (x0, y0) to (x1, y1); its label sits at its middle.
    void Line(double x0, double y0, double x1, double y1, Colour c, const Label& label = {});
    void Circle(double cx, double cy, double radius, Colour c, const Label& label = {});
    // The outline of columns left..right, rows top..bottom (inclusive).
    void Rect(const tagRECT& r, Colour c, const Label& label = {});
    void Cross(double x, double y, double half, Colour c, const Label& label = {});

    // The picture as a PNG file (legend drawn last), through a temporary file.
    void Save(const std::string& path);
    std::vector<uint8_t> Png();

  private:
    void Stroke(Colour c);
    // The text's left end at x, or its right end there with `left_of`.
    void Text(double x, double y, const std::string& text, Colour c, bool left_of = false);
    void AddLegend(const std::string& name, Colour c);
    void DrawLegend();

    int width_, height_;
    double font_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    std::vector<std::pair<std::string, Colour>> legend_;
    bool legend_drawn_ = false;
};

// Before the first text is drawn (overlays and plots): cairo's and
// fontconfig's caches are released when the program ends, so that a leak
// checker sees only what the program itself keeps.
void ReleaseFontCachesAtExit();

// Text form of a measured value for a label: "12.345 px".
std::string PixelsText(double v, int decimals = 2);

}  // namespace visiontool

#endif  // VISIONTOOL_OVERLAY_H
