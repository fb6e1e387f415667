/*
 * overlay.h - annotated pictures of results: a gray image turned into RGB
 * with lines, circles, rectangles and crosses drawn over it.
 *
 * Coordinates are real pixel positions (pixel centres at integers); every
 * shape is clipped to the image, and non-finite coordinates draw nothing.
 */
#ifndef VISIONTOOL_OVERLAY_H
#define VISIONTOOL_OVERLAY_H

#include <cstdint>

#include "image_io.h"
#include "vision_types.h"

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

class Overlay {
  public:
    explicit Overlay(const GrayImage& gray);

    void Point(int x, int y, Colour c);
    // Segment from (x0, y0) to (x1, y1), clipped to the image.
    void Line(double x0, double y0, double x1, double y1, Colour c);
    void Circle(double cx, double cy, double radius, Colour c);
    // The outline of columns left..right, rows top..bottom.
    void Rect(const tagRECT& r, Colour c);
    void Cross(double x, double y, int half, Colour c);

    const RgbImage& image() const { return rgb_; }
    void Save(const std::string& path) const { WriteRgbPng(path, rgb_); }

  private:
    RgbImage rgb_;
};

}  // namespace visiontool

#endif  // VISIONTOOL_OVERLAY_H
