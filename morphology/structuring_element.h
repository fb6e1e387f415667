/*
 * structuring_element.h - filling a structuring element of a given shape.
 */
#ifndef DUVLIN_STRUCTURING_ELEMENT_H
#define DUVLIN_STRUCTURING_ELEMENT_H

#include <cstdint>

namespace duvlin {

constexpr int32_t kShapeRectangle = 0;
constexpr int32_t kShapeDisc = 1;

// Fills the `width` x `height` values (row-major) for `shape`: a filled
// rectangle (all 1), or a disc (1 where x^2 + y^2 <= width^2 / 4, with x and y
// the offsets from the centre column width / 2 and row height / 2, else 0).
// Any other shape fills 0 and reports 0; the two shapes report 1.
int FillElement(int32_t* values, int32_t width, int32_t height, int32_t shape);

}  // namespace duvlin

#endif  // DUVLIN_STRUCTURING_ELEMENT_H
