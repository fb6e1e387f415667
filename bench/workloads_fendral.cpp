/*
 * workloads_fendral.cpp - Fendral's workloads: a least-squares line fit to
 * noisy edge points (beside cv::fitLine) and a circle fit in a 200 x 200
 * rectangle around a disc (ours only; its target is absolute).
 *
 * Our sides are slots (kOursSlot, marked "ours:") until the library lands.
 */
#include <vector>

#include "bench_registry.h"
#include "opencv_side.h"
#include "vision_types.h"

namespace vision_bench {
namespace {

const Side kOursSlot{};  // our library's side, not written yet

// One edge point per column of the frame along a slightly tilted line, with
// noise of -2 .. 2 pixels.
std::vector<tagPOINT> EdgePoints(const Frame& f) {
    std::vector<tagPOINT> pts(size_t(f.width));
    uint32_t noise = 777u;
    for (int x = 0; x < f.width; ++x) {
        noise = noise * 1664525u + 1013904223u;
        pts[size_t(x)] = {x, f.height / 3 + x / 4 + int((noise >> 24) % 5) - 2};
    }
    return pts;
}

size_t LineBytes(const Frame& f) { return size_t(f.width) * sizeof(tagPOINT) + 2 * sizeof(double); }

#ifdef VISION_BENCH_HAVE_OPENCV
Side CvFitLine() {
    return [](const Frame& f) -> Call {
        auto pts = std::make_shared<std::vector<cv::Point>>();
        for (const tagPOINT& p : EdgePoints(f)) pts->emplace_back(p.x, p.y);
        auto line = std::make_shared<cv::Vec4f>();
        return [pts, line] { cv::fitLine(*pts, *line, cv::DIST_L2, 0, 0.01, 0.01); };
    };
}
#else
Side CvFitLine() { return {}; }
#endif

}  // namespace

void RegisterFendralWorkloads() {
    // ours: FDV_LineFittingByLS(points, count, &slope, &intercept) on EdgePoints(f)
    AddWorkload({"FDV_LineFittingByLS", kOursSlot, CvFitLine(), LineBytes});
    // ours: FDV_CircleFitting({0, 0, 200, 200}, gray, 200) on the 200 x 200 frame
    // (its discs lie inside); target: <= 50 us
    AddWorkload({"FDV_CircleFitting", kOursSlot, {}, PlaneBytes(1, 0), {{200, 200}}});
}

}  // namespace vision_bench
