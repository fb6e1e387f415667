/*
 * morph_state.cpp - the process-wide morphology state (created at load with
 * fixed values, its element released at unload), element build and load, and
 * clipping of the region of interest to the image.
 */
#include "morph_state.h"

#include "real_to_int.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "structuring_element.h"

namespace duvlin {

namespace {
// Constant-initialised at load (no guard, no lock); the destructor releases
// the element at unload.
MorphState g_state;

// Number of values of a columns x rows element, or 0 when it is no valid size.
int32_t ElementCount(int32_t columns, int32_t rows) {
    if (columns < 1 || rows < 1) return 0;
    const int64_t count = int64_t(columns) * int64_t(rows);
    return count > INT32_MAX ? 0 : vision::SaturateToInt(count);
}
}  // namespace

MorphState& MorphState::Instance() { return g_state; }

bool MorphState::ReplaceElement(int32_t columns, int32_t rows) {
    const int32_t count = ElementCount(columns, rows);
    seWidth = columns;
    seHeight = rows;
    elementSize = count;
    element.reset();
    if (count == 0) return false;
    element.reset(new (std::nothrow) int32_t[size_t(count)]);
    if (!element) {
        elementSize = 0;
        return false;
    }
    return true;
}

void MorphState::LoadElement(int32_t columns, int32_t rows, const void* values) {
    if (!ReplaceElement(columns, rows)) return;
    std::memcpy(element.get(), values, size_t(elementSize) * sizeof(int32_t));
}

int MorphState::BuildElement(int32_t columns, int32_t rows) {
    if (!ReplaceElement(columns, rows)) return -1;
    return FillElement(element.get(), columns, rows, seShape);
}

ElementView MorphState::Element() const {
    ElementView view;
    const int32_t count = ElementCount(seWidth, seHeight);
    if (!element || count == 0 || count > elementSize) return view;
    view.values = element.get();
    view.width = seWidth;
    view.height = seHeight;
    return view;
}

ImageGeometry MorphState::Geometry() const {
    ImageGeometry g;
    g.stride = width;
    if (width < 1 || height < 1 || int64_t(width) * int64_t(height) > INT32_MAX) return g;
    g.bytes = size_t(width) * size_t(height);
    g.region = vision::ClipToImage(Region{left, top, right, bottom}, width, height);
    return g;
}

MorphSettings MorphState::Settings() const {
    MorphSettings s;
    s.image = Geometry();
    s.element = Element();
    s.grayMode = grayMode;
    s.foreground = foreground;
    s.background = background;
    return s;
}

}  // namespace duvlin
