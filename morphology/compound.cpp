/*
 * compound.cpp - opening, closing, top-hat subtraction and gradients.
 *
 * Opening and closing keep one work image: each step reads the work image
 * and writes the output, which already holds a copy of it, then the work
 * image takes the step's result; 2 * count steps. Gradients keep one or two
 * work images. Work images of the image size live for the call only.
 */
#include "compound.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>

#include "dilate_erode.h"
#include "set_operations.h"

namespace duvlin {

namespace {

// A work image of `bytes` bytes, null when it cannot be obtained.
std::unique_ptr<uint8_t[]> WorkImage(size_t bytes) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[bytes == 0 ? 1 : bytes]);
}

void CopyImage(uint8_t* to, const uint8_t* from, size_t bytes) {
    if (bytes > 0 && to != from) std::memcpy(to, from, bytes);
}

using Step = int (*)(const MorphSettings&, const uint8_t*, uint8_t*, int32_t);

// count times `first`, then count times `second`.
int RunSteps(const MorphSettings& s, const uint8_t* in, uint8_t* out, int count, Step first, Step second) {
    const size_t bytes = s.image.bytes;
    std::unique_ptr<uint8_t[]> work = WorkImage(bytes);
    if (!work) return -2;
    CopyImage(work.get(), in, bytes);
    CopyImage(out, work.get(), bytes);
    for (Step step : {first, second}) {
        for (int k = 0; k < count; ++k) {
            const int result = step(s, work.get(), out, 0);
            if (result != 1) return result;
            CopyImage(work.get(), out, bytes);
        }
    }
    CopyImage(out, work.get(), bytes);
    return 1;
}

}  // namespace

int Open(const MorphSettings& s, const uint8_t* in, uint8_t* out, int count) {
    return RunSteps(s, in, out, count, Erode, Dilate);
}

int Close(const MorphSettings& s, const uint8_t* in, uint8_t* out, int count) {
    return RunSteps(s, in, out, count, Dilate, Erode);
}

int SubtractOpened(const MorphSettings& s, const uint8_t* in, uint8_t* out) {
    const size_t bytes = s.image.bytes;
    std::unique_ptr<uint8_t[]> opened = WorkImage(bytes);
    if (!opened) return -1;
    CopyImage(opened.get(), out, bytes);
    Difference(in, opened.get(), out, s.image.stride, s.image.region);
    return 1;
}

int Gradient(const MorphSettings& s, int type, const uint8_t* in, uint8_t* out, int32_t copyInput) {
    if (type < 0 || type > 2) return 0;
    const size_t bytes = s.image.bytes;
    const int32_t stride = s.image.stride;
    const Region& roi = s.image.region;
    std::unique_ptr<uint8_t[]> first = WorkImage(bytes);
    if (!first) return -1;
    if (type == 1) {
        if (Erode(s, in, out, copyInput) != 1) return 0;
        CopyImage(first.get(), out, bytes);
        Difference(in, first.get(), out, stride, roi);
        return 1;
    }
    std::unique_ptr<uint8_t[]> second = WorkImage(bytes);
    if (!second) return -1;
    if (Dilate(s, in, out, copyInput) != 1) return 0;
    CopyImage(first.get(), out, bytes);
    if (type == 0) {
        CopyImage(second.get(), in, bytes);
    } else {
        if (Erode(s, in, out, copyInput) != 1) return 0;
        CopyImage(second.get(), out, bytes);
    }
    Difference(first.get(), second.get(), out, stride, roi);
    return 1;
}

}  // namespace duvlin
