/*
 * camera_frame.cpp - the camera-like test frame (see camera_frame.h). The
 * same size gives the same bytes on every run and machine.
 */
#include "camera_frame.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace vision_bench {
namespace {

Frame Build(int w, int h) {
    Frame f;
    f.width = w;
    f.height = h;
    f.gray.resize(size_t(w) * size_t(h));
    f.binary.resize(f.gray.size());
    struct Disc {
        double cx, cy, r;
        int delta;
    };
    // Large dark parts and small bright ones: the binarization (gray >= 128)
    // holds the bright discs and the bright stripes, objects whose width grows
    // with the frame as a camera's view of the same scene does.
    const double s = std::min(w, h);
    const Disc discs[] = {{0.25 * w, 0.30 * h, 0.12 * s, -30},   {0.70 * w, 0.60 * h, 0.15 * s, -25},
                          {0.55 * w, 0.25 * h, 0.035 * s, +100}, {0.15 * w, 0.75 * h, 0.030 * s, +110},
                          {0.85 * w, 0.80 * h, 0.025 * s, +105}, {0.70 * w, 0.60 * h, 0.030 * s, +130}};
    const double bandX0 = 0.40 * w, bandX1 = 0.40 * w + std::max(2.0, 0.03 * w);
    const int stripePeriod = std::max(8, h / 8), stripeHeight = std::max(2, h / 80);
    uint32_t noise = 12345u;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double v = 40.0 + 50.0 * x / w + 30.0 * y / h;  // uneven illumination, 40 .. 120
            for (const Disc& d : discs) {
                const double dx = x - d.cx, dy = y - d.cy;
                if (dx * dx + dy * dy <= d.r * d.r) v += d.delta;
            }
            if (x >= bandX0 && x < bandX1) v -= 30.0;  // a dark marker band
            if (y % stripePeriod >= stripePeriod / 2 && y % stripePeriod < stripePeriod / 2 + stripeHeight)
                v += 60.0;  // printed stripes
            noise = noise * 1664525u + 1013904223u;
            v += int((noise >> 24) % 13) - 6;  // sensor noise, -6 .. 6
            const int g = std::clamp(int(std::lround(v)), 0, 255);
            f.gray[size_t(y) * w + x] = uint8_t(g);
            f.binary[size_t(y) * w + x] = g >= 128 ? 255 : 0;
        }
    }
    return f;
}

// Frames of the run, built on first use (the benchmark is single-threaded).
std::map<std::pair<int, int>, std::unique_ptr<Frame>>& Cache() {
    static std::map<std::pair<int, int>, std::unique_ptr<Frame>> cache;
    return cache;
}

}  // namespace

const Frame& CameraFrame(int width, int height) {
    auto& slot = Cache()[{width, height}];
    if (!slot) slot = std::make_unique<Frame>(Build(width, height));
    return *slot;
}

}  // namespace vision_bench
