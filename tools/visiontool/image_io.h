/*
 * image_io.h - image files as visiontool reads and writes them: through the
 * shared libvips reader (gray_image_io.h, whose comment holds the rules that
 * turn every format into 8-bit gray), with the program-wide reading options
 * (--bits, --page) and "-" for standard input and output (--format names the
 * format written there).
 */
#ifndef VISIONTOOL_IMAGE_IO_H
#define VISIONTOOL_IMAGE_IO_H

#include <cstdint>
#include <string>
#include <vector>

#include "gray_image_io.h"

namespace visiontool {

// 8-bit gray, row-major, stride = width (the layout the libraries take).
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    GrayImage() = default;
    GrayImage(int w, int h, uint8_t fill = 0) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    uint8_t& at(int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    uint8_t at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Largest accepted side (the band library's largest frame).
constexpr int kMaxImageSide = vision_io::kMaxSide;

// How every image of the run is read and how "-" is written.
struct ImageSettings {
    vision_io::ReadOptions read;
    std::string stdout_format;  // png, pgm or tif, for an output "-"
};
ImageSettings& Settings();

// The output format a path asks for by its extension (or --format for "-"):
// "png", "pgm" or "tif"; ToolError otherwise.
std::string OutputFormatOf(const std::string& path);

GrayImage ReadImage(const std::string& path);  // "-" reads standard input
void WriteImage(const std::string& path, const GrayImage& image);
// A finished file (an overlay, a plot, a table) written through a temporary file.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// The gray values the image holds: a binary image holds at most two.
int DistinctValues(const GrayImage& image);

}  // namespace visiontool

#endif  // VISIONTOOL_IMAGE_IO_H
