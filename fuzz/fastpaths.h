/*
 * fastpaths.h - what the fast-path differential target shares: the frame
 * (an image of fuzzer-chosen size, stride and contents in an exact-size
 * buffer) and the byte-for-byte comparison that aborts on the first
 * difference between a fast kernel and its reference form.
 *
 * Each library's calls live in one file, fastpaths_<lib>.cpp, behind one
 * entry point declared here, so a change of a library's internal kernel
 * signatures touches that file alone.
 */
#ifndef VISION_FUZZ_FASTPATHS_H
#define VISION_FUZZ_FASTPATHS_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"

namespace vision_fuzz {

// lo .. hi inclusive (lo when hi <= lo).
inline int32_t Between(FuzzInput& in, int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    return lo + int32_t(in.U32() % uint32_t(int64_t(hi) - lo + 1));
}

// A side of 0 .. maxSide pixels (at least minSide), small ones and ones
// next to a vector width (15, 16, 17, 31, 32, 33, ...) often.
inline int32_t Side(FuzzInput& in, int32_t minSide, int32_t maxSide) {
    const uint8_t t = in.U8();
    int32_t v;
    switch (t % 4) {
        case 0:
            v = t / 4 % 5;
            break;
        case 1:
            v = 16 * (1 + t / 4 % 4) + int32_t(t / 16 % 3) - 1;
            break;
        default:
            v = Between(in, 0, maxSide);
            break;
    }
    if (v < minSide) v = minSide;
    if (v > maxSide) v = maxSide;
    return v;
}

// A threshold or gray level: half the time one of the values where the
// kernels' rules change (the ends of 0..255 and one step past them, the
// middle, the 32-bit limits), else a byte or any class of int.
inline int32_t Level(FuzzInput& in) {
    static constexpr int32_t kEdges[] = {-1, 0, 1, 2, 127, 128, 253, 254, 255, 256, INT32_MIN, INT32_MAX};
    const uint8_t t = in.U8();
    if (t % 2) return kEdges[(t >> 1) % (sizeof kEdges / sizeof kEdges[0])];
    return t % 8 == 0 ? in.Int() : int32_t(in.U8());
}

// An image of width x height pixels, rows `stride` bytes apart, in a buffer
// of exactly stride * (height - 1) + width bytes (none for an empty image),
// so a read past the last pixel is an AddressSanitizer report.
struct Frame {
    int32_t width = 0, height = 0, stride = 0;
    ExactBuffer pixels{0};
    uint8_t* data() { return pixels.data(); }
    const uint8_t* data() const { return pixels.data(); }
    size_t size() const { return pixels.size(); }
    uint8_t& at(int32_t x, int32_t y) { return pixels[size_t(y) * size_t(stride) + size_t(x)]; }
};

inline size_t FrameBytes(int32_t width, int32_t height, int32_t stride) {
    if (width <= 0 || height <= 0) return 0;
    return size_t(stride) * size_t(height - 1) + size_t(width);
}

// Contents: input bytes repeated, a narrow gray band (many ties), two
// levels 0 and 255, or blobs of 255 on 0 with a few odd values.
inline void FillFrame(FuzzInput& in, Frame& f) {
    const uint8_t style = in.U8();
    in.Fill(f.data(), f.size());
    switch (style % 4) {
        case 0:
            break;
        case 1: {
            const uint8_t base = in.U8(), span = uint8_t(1 + in.U8() % 8);
            for (size_t i = 0; i < f.size(); ++i) f.pixels[i] = uint8_t(base + f.pixels[i] % span);
            break;
        }
        case 2:
            for (size_t i = 0; i < f.size(); ++i) f.pixels[i] = f.pixels[i] & 1 ? 255 : 0;
            break;
        default: {
            // Filled rectangles: objects many pixels wide.
            for (size_t i = 0; i < f.size(); ++i) f.pixels[i] = f.pixels[i] == 7 ? 128 : 0;
            const int n = in.U8() % 5;
            for (int k = 0; k < n && f.width > 0 && f.height > 0; ++k) {
                const int32_t x0 = Between(in, 0, f.width - 1), y0 = Between(in, 0, f.height - 1);
                const int32_t x1 = Between(in, x0, f.width - 1), y1 = Between(in, y0, f.height - 1);
                for (int32_t y = y0; y <= y1; ++y)
                    for (int32_t x = x0; x <= x1; ++x) f.at(x, y) = 255;
            }
            break;
        }
    }
}

// A frame of the given size whose stride is the width or a little more
// (when `strided`).
inline void MakeFrame(FuzzInput& in, Frame& f, int32_t width, int32_t height, bool strided) {
    f.width = width;
    f.height = height;
    f.stride = width + (strided && in.U8() % 2 ? int32_t(in.U8() % 40) : 0);
    f.pixels = ExactBuffer(FrameBytes(width, height, f.stride));
    FillFrame(in, f);
}

inline std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }

// Aborts at the first byte where a fast form's output differs from the
// reference form's, naming the kernel, the offset and both values.
inline void ExpectSameBytes(const void* fast, const void* reference, size_t n, const char* kernel, int32_t stride = 0) {
    if (n == 0 || std::memcmp(fast, reference, n) == 0) return;
    const uint8_t* a = static_cast<const uint8_t*>(fast);
    const uint8_t* b = static_cast<const uint8_t*>(reference);
    size_t i = 0;
    while (a[i] == b[i]) ++i;
    if (stride > 0)
        FUZZ_CHECK(false, "%s: fast form differs at byte %zu (x %zu, y %zu): %d, reference %d", kernel, i,
                   i % size_t(stride), i / size_t(stride), a[i], b[i]);
    FUZZ_CHECK(false, "%s: fast form differs at byte %zu of %zu: %d, reference %d", kernel, i, n, a[i], b[i]);
}

inline void ExpectSameBytes(const std::vector<uint8_t>& fast, const std::vector<uint8_t>& reference, const char* kernel,
                            int32_t stride = 0) {
    FUZZ_CHECK(fast.size() == reference.size(), "%s: %zu bytes, reference %zu", kernel, fast.size(), reference.size());
    ExpectSameBytes(fast.data(), reference.data(), fast.size(), kernel, stride);
}

template <typename T>
void ExpectSameValue(const T& fast, const T& reference, const char* kernel) {
    ExpectSameBytes(&fast, &reference, sizeof(T), kernel);
}

// The entry point of each library's kernels: reads a kernel selector and
// its arguments from `in`, runs every form, and aborts on a difference.
void FastPathsRanoke(FuzzInput& in);
void FastPathsDuvlin(FuzzInput& in);
void FastPathsLumbro(FuzzInput& in);
void FastPathsFendral(FuzzInput& in);
void FastPathsVesmar(FuzzInput& in);

}  // namespace vision_fuzz

#endif  // VISION_FUZZ_FASTPATHS_H
