/*
 * image_io.h - reading and writing image files.
 *
 * Read: PGM (P2 and P5, maxval 255) and PNG (8-bit gray, gray+alpha, RGB and
 * RGBA; colour is turned into gray with the luma weights 0.299, 0.587, 0.114,
 * rounded half up, alpha is dropped). The format is recognised by the file's
 * first bytes. Everything else (other maxvals, 16-bit or sub-byte depths,
 * palette images, truncated or corrupt data) is refused with a ToolError.
 *
 * Write: PGM (P5) or PNG by the extension of the path (.pgm or .png, any
 * case); overlays as RGB PNG. Every file is written to a temporary file in
 * the same folder and renamed over the target only once it is complete, so
 * an existing file is never left half written.
 */
#ifndef VISIONTOOL_IMAGE_IO_H
#define VISIONTOOL_IMAGE_IO_H

#include <cstdint>
#include <string>
#include <vector>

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

// 8-bit RGB, three bytes per pixel, row-major.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Largest accepted side; width * height must also fit a 32-bit int, as the
// libraries take sizes and offsets as int.
constexpr int kMaxImageSide = 65535;

enum class ImageFormat { kPgm, kPng };

// The format an output path asks for by its extension; ToolError otherwise.
ImageFormat OutputFormatOf(const std::string& path);

GrayImage ReadImage(const std::string& path);
void WriteImage(const std::string& path, const GrayImage& image);
void WriteRgbPng(const std::string& path, const RgbImage& image);

// The luma of one colour pixel: round(0.299 r + 0.587 g + 0.114 b).
inline uint8_t Luma(int r, int g, int b) { return uint8_t((299 * r + 587 * g + 114 * b + 500) / 1000); }

}  // namespace visiontool

#endif  // VISIONTOOL_IMAGE_IO_H
