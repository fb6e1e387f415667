/*
 * image_view.h - the image view and pixel rectangle the libraries' internals
 * share: a view is a pointer to 8-bit pixels with a row stride and, where the
 * caller gives one, a size; a rectangle names columns left .. right and rows
 * top .. bottom, both inclusive, and is clipped to an image or overlapped with
 * another rectangle here. Header-only, O(1) per call; offsets are formed in 64
 * bits, so a large stride or coordinate never overflows the index arithmetic.
 */
#ifndef VISION_COMMON_IMAGE_VIEW_H
#define VISION_COMMON_IMAGE_VIEW_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace vision {

// Columns left .. right and rows top .. bottom, inclusive; empty when
// right < left or bottom < top (the default is empty).
struct PixelRect {
    int32_t left = 0, top = 0, right = -1, bottom = -1;

    // Of a rectangle inside an image (clipped; any other may not fit 32 bits):
    // <= 0 for an empty rectangle.
    int32_t Width() const { return right - left + 1; }
    int32_t Height() const { return bottom - top + 1; }
    bool Empty() const { return right < left || bottom < top; }
    // Of any rectangle, in 64 bits.
    int64_t PixelCount() const { return Empty() ? 0 : (int64_t(right) - left + 1) * (int64_t(bottom) - top + 1); }
    // The columns and the rows it spans, each 0 when that side is empty.
    int64_t Columns() const { return std::max<int64_t>(int64_t(right) - left + 1, 0); }
    int64_t Rows() const { return std::max<int64_t>(int64_t(bottom) - top + 1, 0); }

    bool operator==(const PixelRect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// The pixels both rectangles hold; the default (empty) rectangle when none.
inline PixelRect Overlap(const PixelRect& a, const PixelRect& b) {
    PixelRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
    return r.Empty() ? PixelRect{} : r;
}

// The rectangle inside a width x height image; empty when either size is <= 0.
inline PixelRect ClipToImage(const PixelRect& r, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return PixelRect{};
    return Overlap(r, PixelRect{0, 0, width - 1, height - 1});
}

// An image of Pixel values whose rows are `stride` pixels apart. width and
// height are 0 where the caller passes no size (the operations on a
// rectangle, whose caller keeps every read inside the image).
template <typename Pixel>
struct BasicImageView {
    Pixel* pixels = nullptr;
    int64_t stride = 0;
    int32_t width = 0, height = 0;

    Pixel& At(int64_t x, int64_t y) const { return pixels[y * stride + x]; }
    Pixel* Row(int64_t y) const { return pixels + y * stride; }
    PixelRect Bounds() const { return PixelRect{0, 0, width - 1, height - 1}; }
};

using GrayView = BasicImageView<const uint8_t>;  // read only
using GrayImage = BasicImageView<uint8_t>;

// True when the byte ranges [a, a + bytes) and [b, b + bytes) share a byte
// (never for a null pointer or no bytes). Compared with std::less, which
// orders any two pointers.
inline bool BuffersOverlap(const void* a, const void* b, size_t bytes) {
    if (a == nullptr || b == nullptr || bytes == 0) return false;
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    std::less<const unsigned char*> before;
    return before(pa, pb + bytes) && before(pb, pa + bytes);
}

}  // namespace vision

#endif  // VISION_COMMON_IMAGE_VIEW_H
