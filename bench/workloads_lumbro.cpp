/*
 * workloads_lumbro.cpp - Lumbro's workloads: fixed threshold and Otsu (with
 * their OpenCV equivalents), the region form, and the other selection methods
 * (ours only: OpenCV has no equivalent). The first call of each is checked:
 * the fixed threshold gives the frame's binarization, every other method a
 * two-level image that some threshold separates (each dark pixel darker than
 * every bright one) with both levels present.
 */
#include <algorithm>
#include <string>

#include "bench_registry.h"
#include "lumbro.h"
#include "opencv_side.h"

namespace vision_bench {
namespace {

// Prepares the library's thresholding calls and their OpenCV counterparts as benchmark sides. Each
// side is a closure in two stages: the outer one takes a frame, resolves the exports, sets
// parameters, prepares planes and runs a checked trial call, and the inner one it returns holds
// only the work to be timed. Parameters reach the library through a setter that takes no object,
// so the global and region calls share one state. For that reason the threshold is written again
// inside each of the library's timed calls, while the other parameters are written only at setup.
struct LumbroApi {
    decltype(&SetThreshParam) set;
    decltype(&GlobalBinarize) global;
    decltype(&ROIBinarize) roi;
};

const LumbroApi* Lumbro() {
    // The pointers are looked up once and kept for later setups. The flag is raised before the
    // lookup, so a missing library is not searched for again.
    static LumbroApi api{};
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (const auto* lib = Library("Lumbro"))
            api = {lib->Get<decltype(SetThreshParam)>("SetThreshParam"),
                   lib->Get<decltype(GlobalBinarize)>("GlobalBinarize"),
                   lib->Get<decltype(ROIBinarize)>("ROIBinarize")};
    }
    // Without the library api keeps its null pointers; the null returned here becomes an empty
    // Call in the sides.
    return api.global ? &api : nullptr;
}

// The central region of the ROI workload: an eighth of each side left out.
struct Roi {
    int left, top, right, bottom;
};
// Right and bottom are exclusive: a 640 x 480 frame gives columns 80 .. 559 and rows 60 .. 419, a
// region of 480 x 360.
Roi CentralRoi(const Frame& f) { return {f.width / 8, f.height / 8, f.width - f.width / 8, f.height - f.height / 8}; }

// out is 0 / 255 with both levels, 255 exactly where gray >= some threshold.
void RequireThresholded(const Bytes& gray, const Bytes& out) {
    // Both start values lie outside 0 .. 255, so a level that never occurs leaves its start value
    // behind and is caught after the loop.
    int darkest255 = 256, brightest0 = -1;
    for (size_t k = 0; k < out.size(); ++k) {
        Require(out[k] == 0 || out[k] == 255, "an output pixel is neither 0 nor 255");
        if (out[k] == 255)
            darkest255 = std::min(darkest255, int(gray[k]));
        else
            brightest0 = std::max(brightest0, int(gray[k]));
    }
    Require(darkest255 < 256 && brightest0 >= 0, "the output has one level only");
    // Equality fails too: if gray 130 gave 0 at one pixel and 255 at another, no single threshold
    // could explain both.
    Require(brightest0 < darkest255, "no threshold gives the output: a 0 pixel of gray " + std::to_string(brightest0) +
                                         " is brighter than a 255 pixel of gray " + std::to_string(darkest255));
}

// GlobalBinarize by `method` with threshold (for methods 2, 3), invert 0,
// factor 0 and the given shift.
Side OursGlobal(int method, int threshold, int shift = 0) {
    return [=](const Frame& f) -> Call {
        const LumbroApi* api = Lumbro();
        if (!api) return {};
        int invert = 0;
        double factor = 0.0;
        api->set(LUMBRO_PARAM_INVERT, &invert);
        api->set(LUMBRO_PARAM_FACTOR, &factor);
        int s = shift;
        api->set(LUMBRO_PARAM_SHIFT, &s);
        auto p = GrayPlanes(f);
        auto call = [=] {
            int t = threshold;
            api->set(LUMBRO_PARAM_THRESHOLD, &t);
            api->global(p->src.data(), p->dst.data(), p->width, p->height, method);
        };
        CheckOnce("GlobalBinarize_" + std::to_string(method), f, [&] {
            call();
            // The exact comparison holds only for threshold 128, the value the fixed workload is
            // registered with.
            if (method == LUMBRO_METHOD_FIXED)
                Require(p->dst == f.binary, "the result differs from gray >= 128");
            else
                RequireThresholded(f.gray, p->dst);
        });
        return call;
    };
}

Side OursRoiFixed() {
    return [](const Frame& f) -> Call {
        const LumbroApi* api = Lumbro();
        if (!api) return {};
        int invert = 0;
        api->set(LUMBRO_PARAM_INVERT, &invert);
        auto p = GrayPlanes(f);
        const Roi r = CentralRoi(f);
        auto call = [=] {
            int t = 128;
            api->set(LUMBRO_PARAM_THRESHOLD, &t);
            api->roi(p->src.data(), p->dst.data(), p->width, p->height, r.left, r.top, r.right, r.bottom, 2);
        };
        CheckOnce("ROIBinarize_fixed", f, [&] {
            // 7 is neither output level, so a write outside the region shows up, and so does a
            // pixel inside it that was never written.
            std::fill(p->dst.begin(), p->dst.end(), uint8_t(7));
            call();
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x) {
                    const size_t k = size_t(y) * size_t(f.width) + size_t(x);
                    const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                    Require(p->dst[k] == (inside ? f.binary[k] : 7),
                            "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is wrong");
                }
        });
        return call;
    };
}

#ifdef VISION_BENCH_HAVE_OPENCV
// g >= 128 is OpenCV's g > 127.
Side OpenCvFixed() {
    return OpenCvGray([](cv::Mat& s, cv::Mat& d) { cv::threshold(s, d, 127, 255, cv::THRESH_BINARY); });
}
Side OpenCvOtsu() {
    // With the Otsu flag OpenCV computes the threshold itself and ignores the 0 given here.
    return OpenCvGray([](cv::Mat& s, cv::Mat& d) { cv::threshold(s, d, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU); });
}
Side OpenCvRoiFixed() {
    return [](const Frame& f) -> Call {
        auto p = GrayPlanes(f);
        const Roi r = CentralRoi(f);
        const cv::Rect rect(r.left, r.top, r.right - r.left, r.bottom - r.top);
        return [p, rect] {
            // Both are views into the planes. The destination already has the right size and type,
            // so OpenCV writes into it without allocating.
            cv::Mat s = SrcMat(*p)(rect), d = DstMat(*p)(rect);
            cv::threshold(s, d, 127, 255, cv::THRESH_BINARY);
        };
    };
}
#else
Side OpenCvFixed() { return {}; }
Side OpenCvOtsu() { return {}; }
Side OpenCvRoiFixed() { return {}; }
#endif

}  // namespace

void RegisterLumbroWorkloads() {
    AddWorkload({"GlobalBinarize_fixed", OursGlobal(LUMBRO_METHOD_FIXED, 128), OpenCvFixed(), PlaneBytes(1, 1)});
    AddWorkload({"GlobalBinarize_otsu", OursGlobal(LUMBRO_METHOD_OTSU, 0), OpenCvOtsu(), PlaneBytes(1, 1)});
    AddWorkload({"ROIBinarize_fixed", OursRoiFixed(), OpenCvRoiFixed(), [](const Frame& f) {
                     // Only the region counts, once read and once written: 2 x 480 x 360 = 345,600
                     // bytes at 640 x 480.
                     const Roi r = CentralRoi(f);
                     return size_t(2) * size_t(r.right - r.left) * size_t(r.bottom - r.top);
                 }});
    AddWorkload({"GlobalBinarize_logvar", OursGlobal(LUMBRO_METHOD_LOG_VARIANCE, 0), {}, PlaneBytes(1, 1)});
    AddWorkload({"GlobalBinarize_quantized", OursGlobal(LUMBRO_METHOD_QUANTIZED, 128, 4), {}, PlaneBytes(1, 1)});
    AddWorkload({"GlobalBinarize_intermeans", OursGlobal(LUMBRO_METHOD_INTERMEANS, 0), {}, PlaneBytes(1, 1)});
}

}  // namespace vision_bench
