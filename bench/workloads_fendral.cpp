/*
 * workloads_fendral.cpp - Fendral's workloads: a least-squares line fit to
 * noisy edge points (beside cv::fitLine on the same points) and the robust
 * circle fit in a 200 x 200 rectangle around a disc (ours only; its target is
 * absolute, <= 50 us).
 *
 * The circle workload's image is a binary disc of radius 66 centred near the
 * middle of the 200 x 200 frame (the camera frame's bright discs are too small
 * for a 200 x 200 rectangle: the fit keeps radii between a quarter and three
 * quarters of the rectangle's width). The fitting parameters are set to their
 * load-time values once per setup, outside the timing.
 *
 * The algebraic least-squares circle fit runs on 10 000 integer points of a
 * circle beside a single pass summing the nine moments of the same points:
 * the pass every such fit must make, which sets its floor.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "bench_registry.h"
#include "fendral.h"
#include "opencv_side.h"
#include "vision_types.h"

namespace vision_bench {
namespace {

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

Side OursLineFit() {
    return [](const Frame& f) -> Call {
        const vision_host::LoadedLibrary* lib = Library("Fendral");
        if (!lib) return {};
        auto* fit = lib->GetCxx<decltype(FDV_LineFittingByLS)>("FDV_LineFittingByLS");
        auto pts = std::make_shared<std::vector<tagPOINT>>(EdgePoints(f));
        auto out = std::make_shared<std::vector<double>>(2);
        CheckOnce("FDV_LineFittingByLS", f, [&] {
            double slope = NAN, intercept = NAN;
            fit(pts->data(), int(pts->size()), &slope, &intercept);
            // x / 4 in integers lowers the points by 0.375 on average.
            Require(std::fabs(slope - 0.25) < 0.01 && std::fabs(intercept - (f.height / 3 - 0.375)) < 1.0,
                    "fitted y = " + std::to_string(slope) + " x + " + std::to_string(intercept));
        });
        return [pts, out, fit] { fit(pts->data(), int(pts->size()), &(*out)[0], &(*out)[1]); };
    };
}

constexpr double kDiscX = 100.4, kDiscY = 99.6, kDiscRadius = 66.0;

Bytes DiscImage(const Frame& f) {
    Bytes img(size_t(f.width) * size_t(f.height), 0);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            const double dx = x - kDiscX, dy = y - kDiscY;
            if (dx * dx + dy * dy <= kDiscRadius * kDiscRadius) img[size_t(y) * size_t(f.width) + size_t(x)] = 255;
        }
    return img;
}

Side OursCircleFit() {
    return [](const Frame& f) -> Call {
        const vision_host::LoadedLibrary* lib = Library("Fendral");
        if (!lib) return {};
        auto* fit = lib->GetCxx<decltype(FDV_CircleFitting)>("FDV_CircleFitting");
        auto* set = lib->GetCxx<decltype(FDV_CircleParmeterSet)>("FDV_CircleParmeterSet");
        auto* get = lib->GetCxx<decltype(FDV_CircleDataGet)>("FDV_CircleDataGet");
        CIRCLE_PARAM_STRUCT param{};
        param.sampleDivisor = 10;
        param.centerMargin = 0.25;
        param.radiusLow = 0.25;
        param.radiusHigh = 0.75;
        param.outlierWeight = -1.0;
        set(&param);
        auto img = std::make_shared<Bytes>(DiscImage(f));
        const tagRECT rect{0, 0, f.width - 1, f.height - 1};
        CheckOnce("FDV_CircleFitting", f, [&] {
            Require(fit(rect, img->data(), f.width) == 1, "the disc was not fitted");
            CIRCLE_DATA_GET_STRUCT c{};
            get(&c);
            Require(std::fabs(c.centerX - kDiscX) < 1 && std::fabs(c.centerY - kDiscY) < 1 &&
                        std::fabs(c.radius - kDiscRadius) < 1,
                    "fitted centre (" + std::to_string(c.centerX) + ", " + std::to_string(c.centerY) + "), radius " +
                        std::to_string(c.radius));
        });
        const int width = f.width;
        return [img, fit, rect, width] { fit(rect, img->data(), width); };
    };
}

// Points of the least-squares circle workload: one per column of the frame
// (10 000 for its 10000 x 1 frame), around a circle of radius 1500 centred at
// (2000.3, 1800.7), rounded to whole pixels with -2 .. 2 of noise.
constexpr double kLsX = 2000.3, kLsY = 1800.7, kLsRadius = 1500.0;
std::vector<tagPOINT> CirclePoints(const Frame& f) {
    std::vector<tagPOINT> pts(size_t(f.width));
    uint32_t noise = 4242u;
    for (int i = 0; i < f.width; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const double t = 6.283185307179586 * i / f.width, r = kLsRadius + int((noise >> 24) % 5) - 2;
        pts[size_t(i)] = {int(std::lround(kLsX + r * std::cos(t))), int(std::lround(kLsY + r * std::sin(t)))};
    }
    return pts;
}
size_t CirclePointBytes(const Frame& f) { return size_t(f.width) * sizeof(tagPOINT); }

Side OursCircleLS() {
    return [](const Frame& f) -> Call {
        const vision_host::LoadedLibrary* lib = Library("Fendral");
        if (!lib) return {};
        auto* fit = lib->GetCxx<decltype(FDV_ComputeCircleByLS)>("FDV_ComputeCircleByLS");
        auto pts = std::make_shared<std::vector<tagPOINT>>(CirclePoints(f));
        auto out = std::make_shared<std::vector<double>>(3);
        auto call = [pts, out, fit] { fit(pts->data(), int(pts->size()), &(*out)[0], &(*out)[1], &(*out)[2]); };
        CheckOnce("FDV_ComputeCircleByLS", f, [&] {
            call();
            const std::vector<double>& c = *out;
            Require(std::fabs(c[0] - kLsX) < 0.5 && std::fabs(c[1] - kLsY) < 0.5 && std::fabs(c[2] - kLsRadius) < 0.5,
                    "fitted centre (" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + "), radius " +
                        std::to_string(c[2]));
        });
        return call;
    };
}

// The floor of the least-squares circle fit: one pass over the same points
// summing its nine moments (x, y, x^2, y^2, xy, x^3, y^3, x^2 y, x y^2) as
// doubles in point order, as the fit's definition reads, without the 3 x 3
// solve that follows.
Side MomentsPass() {
    return [](const Frame& f) -> Call {
        auto pts = std::make_shared<std::vector<tagPOINT>>(CirclePoints(f));
        auto sums = std::make_shared<std::vector<double>>(9);
        return [pts, sums] {
            double s[9] = {};
            for (const tagPOINT& p : *pts) {
                const double x = p.x, y = p.y, xx = x * x, yy = y * y;
                s[0] += x;
                s[1] += y;
                s[2] += xx;
                s[3] += yy;
                s[4] += x * y;
                s[5] += xx * x;
                s[6] += yy * y;
                s[7] += xx * y;
                s[8] += x * yy;
            }
            std::copy(s, s + 9, sums->begin());
            benchmark::DoNotOptimize(sums->data());
        };
    };
}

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
    AddWorkload({"FDV_LineFittingByLS", OursLineFit(), CvFitLine(), LineBytes, CameraSizes(), false});
    AddWorkload({"FDV_CircleFitting", OursCircleFit(), {}, PlaneBytes(1, 0), {{200, 200}}});
    const std::vector<FrameSize> tenThousand = {{10000, 1}};
    AddWorkload({"FDV_ComputeCircleByLS", OursCircleLS(), {}, CirclePointBytes, tenThousand});
    AddSide("FDV_ComputeCircleByLS", "moments", MomentsPass(), tenThousand);
}

}  // namespace vision_bench
