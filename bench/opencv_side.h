/*
 * opencv_side.h - small helpers for the OpenCV side of a workload: views of a
 * workload's planes as cv::Mat. Included only when OpenCV was found.
 */
#ifndef VISION_BENCH_OPENCV_SIDE_H
#define VISION_BENCH_OPENCV_SIDE_H

#ifdef VISION_BENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "bench_registry.h"

namespace vision_bench {

inline cv::Mat SrcMat(Planes& p) { return cv::Mat(p.height, p.width, CV_8UC1, p.src.data()); }
inline cv::Mat DstMat(Planes& p) { return cv::Mat(p.height, p.width, CV_8UC1, p.dst.data()); }

// An OpenCV side from a function of (source, destination) over the gray or
// binary plane of the frame.
template <typename F>
Side OpenCvGray(F op) {
    return [op](const Frame& f) -> Call {
        auto p = GrayPlanes(f);
        return [p, op] {
            cv::Mat s = SrcMat(*p), d = DstMat(*p);
            op(s, d);
        };
    };
}
template <typename F>
Side OpenCvBinary(F op) {
    return [op](const Frame& f) -> Call {
        auto p = BinaryPlanes(f);
        return [p, op] {
            cv::Mat s = SrcMat(*p), d = DstMat(*p);
            op(s, d);
        };
    };
}

}  // namespace vision_bench

#endif  // VISION_BENCH_HAVE_OPENCV
#endif  // VISION_BENCH_OPENCV_SIDE_H
