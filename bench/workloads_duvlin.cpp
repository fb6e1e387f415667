/*
 * workloads_duvlin.cpp - Duvlin's workloads: binary dilation and erosion with
 * a filled 3 x 3 element and a 5 x 5 disc, grayscale 3 x 3 dilation and
 * erosion, each
 * beside its OpenCV equivalent.
 *
 * Our side sets the whole morphology state with DuvlinSet once per setup,
 * outside the timing (image size, element built by the library, foreground
 * 255, background 0, copy switch 1, region the whole image), and times
 * DuvlinDilate / DuvlinErode(src, dst) on BinaryPlanes(f) or GrayPlanes(f).
 * The OpenCV side uses the same elements: the filled square, and the disc the
 * library builds (x^2 + y^2 <= 6.25: the 5 x 5 square without its corners,
 * 21 members), passed to OpenCV as a custom kernel.
 */
#include <algorithm>
#include <string>

#include "bench_registry.h"
#include "duvlin.h"
#include "opencv_side.h"
#include "result_checks.h"

namespace vision_bench {
namespace {

struct Morph {
    bool dilate;
    int shape;  // DUVLIN_SHAPE_RECTANGLE or DUVLIN_SHAPE_DISC
    int size;   // element columns and rows
    bool gray;  // grayscale mode (else binary on the binarized frame)
};

// Member (dx, dy) of the element, offsets from its centre.
bool Member(const Morph& m, int dx, int dy) {
    return m.shape == DUVLIN_SHAPE_RECTANGLE || double(dx * dx + dy * dy) <= m.size * m.size / 4.0;
}

// What the operation gives at (x, y), away from the region's border.
int Expected(const Morph& m, const Bytes& in, int width, int x, int y) {
    const int h = m.size / 2;
    int hi = 0, lo = 255;
    for (int dy = -h; dy <= h; ++dy)
        for (int dx = -h; dx <= h; ++dx)
            if (Member(m, dx, dy)) {
                const int v = in[size_t(y + dy) * size_t(width) + size_t(x + dx)];
                hi = std::max(hi, v);
                lo = std::min(lo, v);
            }
    if (m.gray) return m.dilate ? std::min(255, hi + 1) : std::max(0, lo - 1);  // the filled element: 1 everywhere
    return m.dilate ? hi : lo;                                                  // the elements are symmetric
}

Side OursMorph(const char* key, Morph m) {
    return [key, m](const Frame& f) -> Call {
        const vision_host::LoadedLibrary* lib = Library("Duvlin");
        if (!lib) return {};
        auto* set = lib->GetCxx<decltype(DuvlinSet)>("DuvlinSet");
        auto* op = m.dilate ? lib->GetCxx<decltype(DuvlinDilate)>("DuvlinDilate")
                            : lib->GetCxx<decltype(DuvlinErode)>("DuvlinErode");
        const MORPH_PARAM param{f.width,        f.height, m.size, m.size, m.shape,     255,         0,
                                m.gray ? 1 : 0, 1,        0,      0,      f.width - 1, f.height - 1};
        set(param);
        auto p = m.gray ? GrayPlanes(f) : BinaryPlanes(f);
        CheckOnce(key, f, [&] {
            Require(op(p->src.data(), p->dst.data()) == 1, "result code not 1");
            // Grayscale windows stop one short of the region's last row and
            // column; binary pixels near the border miss the anchors outside.
            const int h = m.size / 2, near = m.gray ? h : 2 * h, far = m.gray ? h + 1 : 2 * h;
            RequirePixels(
                p->dst, f.width, near, near, f.width - 1 - far, f.height - 1 - far,
                [&](int x, int y) { return Expected(m, p->src, f.width, x, y); }, key);
            if (!m.gray) {
                const size_t before = CountValue(p->src, 255), after = CountValue(p->dst, 255);
                Require(m.dilate ? after > before : after < before, "the object area did not change");
            }
        });
        return [p, op] { op(p->src.data(), p->dst.data()); };
    };
}

#ifdef VISION_BENCH_HAVE_OPENCV
Side CvMorph(const Morph& m) {
    cv::Mat element(m.size, m.size, CV_8UC1);
    for (int r = 0; r < m.size; ++r)
        for (int c = 0; c < m.size; ++c) element.at<uint8_t>(r, c) = Member(m, c - m.size / 2, r - m.size / 2);
    const bool dilate = m.dilate;
    auto op = [dilate, element](cv::Mat& s, cv::Mat& d) {
        if (dilate)
            cv::dilate(s, d, element);
        else
            cv::erode(s, d, element);
    };
    return m.gray ? OpenCvGray(op) : OpenCvBinary(op);
}
#else
Side CvMorph(const Morph&) { return {}; }
#endif

void AddMorph(const char* name, Morph m) { AddWorkload({name, OursMorph(name, m), CvMorph(m), PlaneBytes(1, 1)}); }

}  // namespace

void RegisterDuvlinWorkloads() {
    AddMorph("DuvlinDilate_bin3x3", {true, DUVLIN_SHAPE_RECTANGLE, 3, false});
    AddMorph("DuvlinErode_bin3x3", {false, DUVLIN_SHAPE_RECTANGLE, 3, false});
    AddMorph("DuvlinDilate_disc5", {true, DUVLIN_SHAPE_DISC, 5, false});
    AddMorph("DuvlinErode_disc5", {false, DUVLIN_SHAPE_DISC, 5, false});
    AddMorph("DuvlinDilate_gray3x3", {true, DUVLIN_SHAPE_RECTANGLE, 3, true});
    AddMorph("DuvlinErode_gray3x3", {false, DUVLIN_SHAPE_RECTANGLE, 3, true});
}

}  // namespace vision_bench
