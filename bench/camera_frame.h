/*
 * camera_frame.h - a deterministic camera-like test frame: a smooth
 * illumination gradient, bright and dark discs, a dark band, sensor noise,
 * and its binarization (object 255 where gray >= 128) for binary operators.
 */
#ifndef VISION_BENCH_CAMERA_FRAME_H
#define VISION_BENCH_CAMERA_FRAME_H

#include <cstdint>
#include <vector>

namespace vision_bench {

struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> gray;    // width * height, stride = width
    std::vector<uint8_t> binary;  // 0 / 255
};

// The frame of this size, built once and kept for the run.
const Frame& CameraFrame(int width, int height);

}  // namespace vision_bench

#endif  // VISION_BENCH_CAMERA_FRAME_H
