/*
 * workloads_vesmar.cpp - Vesmar's workload: one band measurement on the
 * 640 x 480 camera frame (ours only; its target is absolute, <= 50 us).
 *
 * The frame's dark band covers columns 256 .. 275 (20 pixels). The object is
 * allocated (type 2) and configured once per setup, outside the timing: ROI
 * columns 206 .. 326 and rows 260 .. 460 (121 x 201, clear of the frame's
 * discs, crossed by its printed stripes), orientation 0 (near-vertical
 * edges), edge kind 2 (both steps: the edges are refined on the profile),
 * bilinear sampling (1), and profile edge method 0 (strongest steps) or 4
 * (sub-pixel steps by moments; the same run plus the moments of two windows
 * of the profile, redrawn centre line). The timed call is
 * VesmarFindMarker(handle, gray); the first one is checked to find the band.
 */
#include <cmath>
#include <memory>
#include <string>

#include "bench_registry.h"
#include "vesmar.h"

namespace vision_bench {
namespace {

constexpr int kLeft = 206, kTop = 260, kRight = 326, kBottom = 460;

Side OursFindMarker(int edgeMethod) {
    return [edgeMethod](const Frame& f) -> Call {
        const vision_host::LoadedLibrary* lib = Library("Vesmar");
        if (!lib) return {};
        auto* alloc = lib->Get<decltype(VesmarAlloc)>("VesmarAlloc");
        auto* release = lib->Get<decltype(VesmarFree)>("VesmarFree");
        auto* set = lib->Get<decltype(VesmarSetParam)>("VesmarSetParam");
        auto* inquire = lib->Get<decltype(VesmarInquire)>("VesmarInquire");
        auto* find = lib->Get<decltype(VesmarFindMarker)>("VesmarFindMarker");
        int h = 0;
        Require(alloc(&h, 2, f.width, f.height) == 1, "VesmarAlloc failed");
        std::shared_ptr<int> handle(new int(h), [release](int* p) {
            release(*p);
            delete p;
        });
        int left = kLeft, top = kTop, right = kRight, bottom = kBottom;
        int orientation = 0, kind = 2, method = edgeMethod, sampling = 1;
        set(h, VESMAR_PARAM_ROI_TOP_LEFT, &left, &top);
        set(h, VESMAR_PARAM_ROI_BOTTOM_RIGHT, &right, &bottom);
        set(h, VESMAR_PARAM_ORIENTATION, &orientation, nullptr);
        set(h, VESMAR_PARAM_EDGE_KIND, &kind, nullptr);
        set(h, VESMAR_PARAM_EDGE_METHOD, &method, nullptr);
        set(h, VESMAR_PARAM_SAMPLE_METHOD, &sampling, nullptr);
        auto p = GrayPlanes(f);
        CheckOnce("VesmarFindMarker", f, [&] {
            Require(find(h, p->src.data()) == 1, "VesmarFindMarker refused the settings");
            double distance = 0, slopes[3] = {}, intercepts[3] = {};
            inquire(h, VESMAR_INQUIRE_DISTANCE, &distance, nullptr);
            inquire(h, VESMAR_INQUIRE_LINES, slopes, intercepts);
            Require(std::fabs(distance - 20.0) < 2.0, "band width " + std::to_string(distance) + ", not about 20");
        });
        return [handle, p, find] { find(*handle, p->src.data()); };
    };
}

}  // namespace

void RegisterVesmarWorkloads() {
    auto roiPixels = [](const Frame&) { return size_t(121) * 201; };
    AddWorkload({"VesmarFindMarker", OursFindMarker(0), {}, roiPixels, {{640, 480}}});
    AddWorkload({"VesmarFindMarkerSubPixel", OursFindMarker(4), {}, roiPixels, {{640, 480}}});
}

}  // namespace vision_bench
