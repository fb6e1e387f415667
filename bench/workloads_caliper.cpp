/*
 * workloads_caliper.cpp - the band measurement beside a caliper built from
 * OpenCV's calls.
 *
 * The caliper does the band measurement's job on the same 121 x 201 ROI of
 * the 640 x 480 camera frame (columns 206 .. 326, rows 260 .. 460; the dark
 * band covers columns 256 .. 275): the horizontal 3 x 3 Sobel response of
 * the ROI (cv::Sobel, 16-bit), per row the strongest falling and rising
 * response (cv::minMaxLoc on the row), a robust line through each of the two
 * point sets (cv::fitLine, Huber distance), the column-mean profile across
 * the band (cv::reduce), its central difference (cv::Sobel, aperture 1) and
 * the difference's two extremes (cv::minMaxLoc), each refined to a sub-pixel
 * position by the parabola through it and its neighbours. Its cost is about
 * four passes over the ROI's 24,321 pixels and 402 points for the two fits.
 * It is registered as the OpenCV side of VesmarFindMarker, and it is checked
 * to find the band's two edges within a pixel of the band measurement's own
 * before it is timed.

 */
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_registry.h"
#include "opencv_side.h"
#include "vesmar.h"

namespace vision_bench {
namespace {

#ifdef VISION_BENCH_HAVE_OPENCV
constexpr int kLeft = 206, kTop = 260, kRight = 326, kBottom = 460;

// The band's two edges as columns at the ROI's middle row (first the left).
struct BandEdges {
    double left = NAN, right = NAN;
};

// A configured type-2 Vesmar object; freed with the last copy.
struct BandObject {
    const vision_host::LoadedLibrary* lib = nullptr;
    std::shared_ptr<int> handle;
    decltype(&VesmarFindMarker) find = nullptr;

    // Edges of the last run, from the start and end points of its edge lines.
    BandEdges Edges() const {
        auto* inquire = lib->Get<decltype(VesmarInquire)>("VesmarInquire");
        double sx[3] = {}, sy[3] = {}, ex[3] = {}, ey[3] = {};
        inquire(*handle, VESMAR_INQUIRE_START_POINTS, sx, sy);
        inquire(*handle, VESMAR_INQUIRE_END_POINTS, ex, ey);
        const double mid = 0.5 * (kTop + kBottom);
        auto at = [&](int i) { return sx[i] + (ex[i] - sx[i]) * (mid - sy[i]) / (ey[i] - sy[i]); };
        return {at(0), at(2)};
    }
};

// Null when libVesmar.so is not built.
std::unique_ptr<BandObject> NewBandObject(const Frame& f, int edgeMethod, int sampleMethod) {
    const vision_host::LoadedLibrary* lib = Library("Vesmar");
    if (!lib) return nullptr;
    auto* alloc = lib->Get<decltype(VesmarAlloc)>("VesmarAlloc");
    auto* release = lib->Get<decltype(VesmarFree)>("VesmarFree");
    auto* set = lib->Get<decltype(VesmarSetParam)>("VesmarSetParam");
    int h = 0;
    Require(alloc(&h, 2, f.width, f.height) == 1, "VesmarAlloc failed");
    auto object = std::make_unique<BandObject>();
    object->lib = lib;
    object->handle.reset(new int(h), [release](int* p) {
        release(*p);
        delete p;
    });
    object->find = lib->Get<decltype(VesmarFindMarker)>("VesmarFindMarker");
    // Near-vertical edges (orientation 0), both steps (edge kind 2).
    int values[][2] = {{kLeft, kTop}, {kRight, kBottom}, {0, 0}, {2, 0}, {edgeMethod, 0}, {sampleMethod, 0}};
    const int ids[] = {VESMAR_PARAM_ROI_TOP_LEFT, VESMAR_PARAM_ROI_BOTTOM_RIGHT, VESMAR_PARAM_ORIENTATION,
                       VESMAR_PARAM_EDGE_KIND,    VESMAR_PARAM_EDGE_METHOD,      VESMAR_PARAM_SAMPLE_METHOD};
    for (size_t i = 0; i < std::size(ids); ++i) set(h, ids[i], &values[i][0], &values[i][1]);
    return object;
}

std::string Text(const BandEdges& e) {
    return "edges at columns " + std::to_string(e.left) + " and " + std::to_string(e.right);
}

// The caliper's work space and results, kept between calls.
struct Caliper {
    cv::Mat gx, profile, slope;
    std::vector<cv::Point2f> falling, rising;
    cv::Vec4f fallingLine, risingLine;
    BandEdges edges;  // from the profile, image columns

    // Sub-pixel position of the extreme at i of a row of doubles.
    static double Parabola(const cv::Mat& d, int i) {
        const double a = d.at<double>(0, i - 1), b = d.at<double>(0, i), c = d.at<double>(0, i + 1);
        const double den = a - 2.0 * b + c;
        return den == 0.0 ? i : i + 0.5 * (a - c) / den;
    }

    void Run(const cv::Mat& gray) {
        const cv::Mat roi = gray(cv::Rect(kLeft, kTop, kRight - kLeft + 1, kBottom - kTop + 1));
        cv::Sobel(roi, gx, CV_16S, 1, 0, 3);
        falling.clear();
        rising.clear();
        // Columns 0 and width - 1 of the response see the reflected border.
        const cv::Range inner(1, roi.cols - 1);
        for (int r = 0; r < roi.rows; ++r) {
            double lo = 0, hi = 0;
            cv::Point at_lo, at_hi;
            cv::minMaxLoc(gx.row(r).colRange(inner), &lo, &hi, &at_lo, &at_hi);
            falling.emplace_back(float(kLeft + 1 + at_lo.x), float(kTop + r));
            rising.emplace_back(float(kLeft + 1 + at_hi.x), float(kTop + r));
        }
        cv::fitLine(falling, fallingLine, cv::DIST_HUBER, 0, 0.01, 0.01);
        cv::fitLine(rising, risingLine, cv::DIST_HUBER, 0, 0.01, 0.01);
        cv::reduce(roi, profile, 0, cv::REDUCE_AVG, CV_64F);
        cv::Sobel(profile, slope, CV_64F, 1, 0, 1);
        const cv::Mat d = slope.colRange(inner);
        double lo = 0, hi = 0;
        cv::Point at_lo, at_hi;
        cv::minMaxLoc(d, &lo, &hi, &at_lo, &at_hi);
        // A dark band: the falling step is its left edge, the rising its right.
        edges.left = kLeft + 1 + (at_lo.x > 0 && at_lo.x < d.cols - 1 ? Parabola(d, at_lo.x) : at_lo.x);
        edges.right = kLeft + 1 + (at_hi.x > 0 && at_hi.x < d.cols - 1 ? Parabola(d, at_hi.x) : at_hi.x);
    }

    // Column of a fitted line at the ROI's middle row.
    static double LineAt(const cv::Vec4f& l) {
        const double mid = 0.5 * (kTop + kBottom);
        return l[2] + (mid - l[3]) * l[0] / l[1];
    }
};

Side CvCaliper() {
    return [](const Frame& f) -> Call {
        auto p = GrayPlanes(f);
        auto caliper = std::make_shared<Caliper>();
        CheckOnce("VesmarCaliper", f, [&] {
            caliper->Run(SrcMat(*p));
            const BandEdges c = caliper->edges;
            const double lines[2] = {Caliper::LineAt(caliper->fallingLine), Caliper::LineAt(caliper->risingLine)};
            Require(std::fabs(lines[0] - c.left) < 1.0 && std::fabs(lines[1] - c.right) < 1.0,
                    "the caliper's lines cross the middle row at " + std::to_string(lines[0]) + " and " +
                        std::to_string(lines[1]) + ", its profile gives " + Text(c));
            std::unique_ptr<BandObject> band = NewBandObject(f, 0, 1);
            if (!band) return;  // nothing to compare with
            Require(band->find(*band->handle, p->src.data()) == 1, "VesmarFindMarker refused the settings");
            const BandEdges v = band->Edges();
            Require(std::fabs(v.left - c.left) <= 1.0 && std::fabs(v.right - c.right) <= 1.0,
                    "the caliper finds " + Text(c) + ", VesmarFindMarker " + Text(v));
        });
        return [p, caliper] { caliper->Run(SrcMat(*p)); };
    };
}
#else
Side CvCaliper() { return {}; }
#endif

}  // namespace

void RegisterCaliperWorkloads() { AddSide("VesmarFindMarker", "opencv", CvCaliper(), {{640, 480}}); }

}  // namespace vision_bench
