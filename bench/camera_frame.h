/*
 * camera_frame.h - a deterministic camera-like test frame: a smooth
 * illumination gradient, bright and dark discs, a dark band, sensor noise,
 * and its binarization (object 255 where gray >= 128) for binary operators.
 */
#ifndef VISION_BENCH_CAMERA_FRAME_H
#define VISION_BENCH_CAMERA_FRAME_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace vision_bench {

// Image memory starts on a page boundary, as a camera driver's or a large
// malloc'd (mmap'd) frame buffer does. Left to malloc, two image planes of the
// same mid size allocated one after the other sit 16 bytes apart in their page
// offset, and glibc's memcpy from the first to the second (its `rep movsb`
// path, slow on this processor when the destination's offset within its page
// is 1 to 31 bytes past the source's) then runs about twelve times slower: an
// accident of allocation order that would fall on whichever side copies its
// input first.
template <typename T>
struct PageAligned {
    using value_type = T;
    PageAligned() = default;
    template <typename U>
    PageAligned(const PageAligned<U>&) {}
    T* allocate(size_t n) {
        const size_t bytes = (n * sizeof(T) + 4095) / 4096 * 4096;
        if (void* p = std::aligned_alloc(4096, bytes ? bytes : 4096)) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) { std::free(p); }
    template <typename U>
    bool operator==(const PageAligned<U>&) const {
        return true;
    }
    template <typename U>
    bool operator!=(const PageAligned<U>&) const {
        return false;
    }
};

// An image plane: width * height bytes, stride = width.
using Bytes = std::vector<uint8_t, PageAligned<uint8_t>>;

struct Frame {
    int width = 0, height = 0;
    Bytes gray;    // width * height, stride = width
    Bytes binary;  // 0 / 255
};

// The frame of this size, built once and kept for the run.
const Frame& CameraFrame(int width, int height);

}  // namespace vision_bench

#endif  // VISION_BENCH_CAMERA_FRAME_H
