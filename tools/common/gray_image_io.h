/*
 * gray_image_io.h - image files into 8-bit gray and back, through libvips.
 *
 * The one reader of visiontool and of the Python package, so that both see the
 * same gray values for the same file.
 *
 * Read: PNG (1, 2, 4, 8 and 16 bit; gray, gray with alpha, palette, RGB and
 * RGBA), JPEG, TIFF (8 and 16 bit; one page of a multi-page file), PNM
 * (PBM, PGM, PPM), BMP and WebP, recognised by the file's first bytes. The
 * samples are turned into gray in integers, the same way for every format:
 *   - a palette is expanded to its colours (by libvips' loader);
 *   - alpha is dropped: the colour is taken as it is, never composited;
 *   - 1, 2 and 4-bit gray is expanded to 0..255 as PNG defines it (libvips'
 *     loader replicates the bits: 1 -> 255, 2-bit 1 -> 85, 4-bit 1 -> 17);
 *   - 16-bit samples hold `bits` significant bits (1..16). For bits > 8 the
 *     8-bit value is v >> (bits - 8), clamped to 255 (the default, 16, keeps
 *     the top 8 bits); for bits <= 8 it is v * 255 / (2^bits - 1) rounded
 *     half up, with v clamped to 2^bits - 1 first. 8-bit samples are taken
 *     as they are whatever `bits` says, except 8-bit PGM/PPM with a maxval
 *     below 255, which is scaled to 0..255 the same way (v * 255 / maxval);
 *   - colour becomes gray = (299 R + 587 G + 114 B + 500) / 1000 on the 8-bit
 *     values (not libvips' own colour-space conversion).
 * Refused with an ImageError naming the file and the reason: an unknown
 * format, a frame wider or taller than kMaxSide (with its size and the limit),
 * a page that the file does not hold, a sample format other than 8 or 16-bit
 * unsigned (float, 32-bit, signed), CMYK or Lab colour, and a truncated or
 * corrupt file (with the reason libvips gives).
 *
 * Write: PNG, PGM (binary P5, header written here without libvips' dated
 * comment, so that the same image gives the same bytes) or TIFF
 * (uncompressed), chosen by the path's
 * extension (.png, .pgm, .tif, .tiff; any case) or by `format`. A file is
 * first written to a temporary file in the same folder and renamed over the
 * target once complete, so a failed or interrupted write never leaves a half
 * written file. The path "-" is standard output (then `format` is needed).
 */
#ifndef VISION_GRAY_IMAGE_IO_H
#define VISION_GRAY_IMAGE_IO_H

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vision_io {

// Largest frame accepted: width and height each at most this (the largest
// frame the band measurement takes).
constexpr int kMaxSide = 8192;

// 8-bit gray, rows one after another, stride = width.
struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

struct ReadOptions {
    int bits = 16;  // significant bits of 16-bit data (1..16)
    int page = 0;   // page of a multi-page file (TIFF, WebP, GIF), from 0
};

class ImageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Starts libvips (VIPS_INIT) once; later calls do nothing. Nothing here starts
// a thread before it. The readers and writers call it themselves if needed.
// libvips is shut down (its threads joined) when the program exits.
void Initialize(const char* argv0);

GrayImage ReadGray(const std::string& path, const ReadOptions& options = {});
// The same from bytes in memory (standard input, for instance).
GrayImage ReadGrayBuffer(const void* data, size_t size, const ReadOptions& options = {});
// Both, also saying how the samples were turned into 8-bit gray: empty when
// they were 8-bit gray already, else for instance "palette expanded; alpha
// dropped; colour to gray by (299 R + 587 G + 114 B + 500) / 1000".
GrayImage ReadGray(const std::string& path, const ReadOptions& options, std::string* conversion);
GrayImage ReadGrayBuffer(const void* data, size_t size, const ReadOptions& options, std::string* conversion);

// `format`: "png", "pgm", "tif" or "tiff" (any case); empty means by extension.
void WriteGray(const std::string& path, const GrayImage& image, const std::string& format = "");
// The file's bytes, for standard output.
std::vector<uint8_t> EncodeGray(const GrayImage& image, const std::string& format);

// Any file's bytes written the same careful way: a temporary file in the same
// folder, renamed over `path` once complete ("-" is standard output).
void WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes);

// The gray value of one 8-bit colour pixel.
inline uint8_t GrayOfRgb(int r, int g, int b) { return uint8_t((299 * r + 587 * g + 114 * b + 500) / 1000); }

// A sample of range 0..top (clamped to it) scaled to 0..255, rounded half up.
inline uint8_t ScaleToEight(unsigned v, unsigned top) {
    if (v > top) v = top;
    return uint8_t((2 * v * 255 + top) / (2 * top));
}

// One 16-bit sample with `bits` significant bits as an 8-bit value.
inline uint8_t EightBitOf16(unsigned v, int bits) {
    if (bits > 8) {
        unsigned s = v >> (bits - 8);
        return uint8_t(s > 255 ? 255 : s);
    }
    return ScaleToEight(v, (1u << bits) - 1);
}

}  // namespace vision_io

#endif  // VISION_GRAY_IMAGE_IO_H
