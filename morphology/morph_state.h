/*
 * morph_state.h - the one process-wide morphology state: image size, region
 * of interest, structuring element and switches, with its load-time values.
 */
#ifndef DUVLIN_MORPH_STATE_H
#define DUVLIN_MORPH_STATE_H

#include <cstdint>
#include <memory>

#include "morph_types.h"

namespace duvlin {

struct MorphState {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // region, inclusive
    int32_t width = 0;                                 // image row length (stride) in bytes
    int32_t height = 0;                                // image rows
    int32_t seWidth = 0;                               // element columns
    int32_t seHeight = 0;                              // element rows
    int32_t elementSize = 0;                           // values held by `element` (last build or load)
    int32_t seShape = 0;                               // shape built by BuildElement
    int32_t foreground = 255;
    int32_t background = 0;
    int32_t grayMode = 0;
    int32_t copyInput = 1;
    std::unique_ptr<int32_t[]> element;  // none until built or loaded; freed at unload

    // The single instance (constant-initialised at load).
    static MorphState& Instance();

    // Replaces the element by `columns` x `rows` values read from the host's
    // int32 array. Sizes below 1, or whose product does not fit in 32 bits,
    // leave no element; so does a failed allocation.
    void LoadElement(int32_t columns, int32_t rows, const void* values);

    // Replaces the element by one of the current shape: 1 built, 0 unknown
    // shape (the values are all 0), -1 no element (bad size or no memory).
    int BuildElement(int32_t columns, int32_t rows);

    // The element read with the current seWidth x seHeight, or no element
    // when none exists or it holds fewer values than those sizes need.
    ElementView Element() const;

    // The image size and the region clipped to it (no image when a size is
    // below 1 or width * height does not fit in 32 bits).
    ImageGeometry Geometry() const;

    // What a dilation or erosion needs.
    MorphSettings Settings() const;

  private:
    // Stores the sizes and replaces the array by an uninitialised one of
    // columns * rows values; false when no element results.
    bool ReplaceElement(int32_t columns, int32_t rows);
};

}  // namespace duvlin

#endif  // DUVLIN_MORPH_STATE_H
