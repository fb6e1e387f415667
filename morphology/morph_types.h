/*
 * morph_types.h - the plain values the morphology kernels work on: a region
 * already clipped to the image, a view of the structuring element, and the
 * settings of one operation taken from the state by the export layer.
 */
#ifndef DUVLIN_MORPH_TYPES_H
#define DUVLIN_MORPH_TYPES_H

#include <cstddef>
#include <cstdint>

#include "image_view.h"

namespace duvlin {

// Columns left .. right and rows top .. bottom, inclusive, inside the image
// (or empty). Width() and Height() are <= 0 for an empty region.
using Region = vision::PixelRect;

// Byte offset of pixel (x, y), formed in size_t.
inline size_t Index(int32_t x, int32_t y, int32_t stride) { return size_t(y) * size_t(stride) + size_t(x); }

// An image of `bytes` bytes whose rows are `stride` bytes apart; `region` is
// the clipped region of interest. bytes is 0 when there is no usable image.
struct ImageGeometry {
    int32_t stride = 0;
    size_t bytes = 0;
    Region region;
};

// The structuring element: `height` rows of `width` int32 values, row-major.
// values is null when there is no usable element.
struct ElementView {
    const int32_t* values = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    bool Exists() const { return values != nullptr; }
    int32_t At(int32_t row, int32_t column) const { return values[size_t(row) * size_t(width) + size_t(column)]; }
};

// Everything a dilation or erosion reads from the state.
struct MorphSettings {
    ImageGeometry image;
    ElementView element;
    int32_t grayMode = 0;      // 0 binary, other grayscale
    int32_t foreground = 255;  // binary object value (compared as int32)
    int32_t background = 0;    // binary value written where erosion removes
};

}  // namespace duvlin

#endif  // DUVLIN_MORPH_TYPES_H
