/*
 * fastpaths_fendral.cpp - Fendral's fast kernels against their reference
 * forms: the row-by-row white-boundary scan against the four plain passes
 * (points and where each pass ends), the batched triple centres (widest
 * vectors and baseline) against the centre of each triple in turn, the
 * median by selection against the median after a sort, and the integer
 * line sums against the double sums. Real results are compared bit for bit.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "boundary_scan.h"
#include "cpu_dispatch.h"
#include "fastpaths.h"
#include "line_fit.h"
#include "numeric_utils.h"
#include "robust_circle.h"
#include "vision_types.h"

namespace vision_fuzz {
namespace {

// Points on a line, on a circle, clustered in a few pixels, or anywhere up
// to the 32-bit limits.
std::vector<tagPOINT> Points(FuzzInput& in, int n) {
    std::vector<tagPOINT> pts(size_t(n > 0 ? n : 0));
    const uint8_t style = in.U8() % 4;
    const int32_t range = style == 2 ? 1 + in.U8() % 8 : 1 + int32_t(in.U32() % (1u << (in.U8() % 31)));
    const double slope = (int32_t(in.U8()) - 128) / 37.0, cx = in.Int(), cy = in.Int(), r = 1 + in.U8();
    for (size_t i = 0; i < pts.size(); ++i) {
        switch (style) {
            case 0: {
                const int32_t x = int32_t(in.U32() % uint32_t(range)) - range / 2;
                const double y = slope * x + int32_t(in.U8() % 9) - 4;
                pts[i] = {x, int32_t(std::fmax(std::fmin(y, 2147483647.0), -2147483648.0))};
                break;
            }
            case 1: {
                const double a = in.U8() * 0.0246;
                const double x = std::fmax(std::fmin(cx + r * std::cos(a), 2147483647.0), -2147483648.0);
                const double y = std::fmax(std::fmin(cy + r * std::sin(a), 2147483647.0), -2147483648.0);
                pts[i] = {int32_t(x), int32_t(y)};
                break;
            }
            case 2:
                pts[i] = {int32_t(in.U8() % range), int32_t(in.U8() % range)};
                break;
            default:
                pts[i] = {in.Int(), in.Int()};
                break;
        }
    }
    return pts;
}

void BoundaryScan(FuzzInput& in) {
    Frame img;
    MakeFrame(in, img, Side(in, 1, 160), Side(in, 1, 64), false);
    const int32_t w = img.width, h = img.height;
    tagRECT r{Between(in, 0, w - 1), Between(in, 0, h - 1), Between(in, 0, w - 1), Between(in, 0, h - 1)};
    if (in.U8() % 4 == 0) r = {0, 0, w - 1, h - 1};
    const std::vector<tagPOINT> ref = fendral::ScanWhiteBoundary(r, img.data(), w);
    std::vector<tagPOINT> perPass;
    size_t refEnd[4];
    for (int k = 0; k < 4; ++k) {
        fendral::ScanWhitePass(k, r, img.data(), w, perPass);
        refEnd[k] = perPass.size();
    }
    fendral::Boundary fast;
    fast.points.push_back({-9, -9});  // the scan starts from an empty list
    fendral::ScanWhiteBoundaryFast(r, img.data(), w, fast);
    FUZZ_CHECK(fast.points.size() == ref.size(), "ScanWhiteBoundaryFast: %zu points, reference %zu", fast.points.size(),
               ref.size());
    for (size_t i = 0; i < ref.size(); ++i)
        FUZZ_CHECK(fast.points[i].x == ref[i].x && fast.points[i].y == ref[i].y,
                   "ScanWhiteBoundaryFast: point %zu is (%d, %d), reference (%d, %d)", i, fast.points[i].x,
                   fast.points[i].y, ref[i].x, ref[i].y);
    for (int k = 0; k < 4; ++k)
        FUZZ_CHECK(fast.passEnd[k] == refEnd[k], "ScanWhiteBoundaryFast: pass %d ends at %zu, reference %zu", k,
                   fast.passEnd[k], refEnd[k]);
}

void Triples(FuzzInput& in) {
    const int n = 1 + in.U8() % 96;
    const std::vector<tagPOINT> pts = Points(in, n);
    const int step = in.U8() % 4 == 0 ? n / 10 : int(in.U8() % (n + 1));
    fendral::TripleCentreList ref;
    fendral::TripleCentresReference(pts.data(), n, step, ref);
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        const vision::ScopedVectorLevel limit(level);
        fendral::TripleCentreList fast;
        fendral::TripleCentres(pts.data(), n, step, fast);
        FUZZ_CHECK(fast.ok.size() == size_t(n), "TripleCentres: %zu flags for %d triples", fast.ok.size(), n);
        for (size_t i = 0; i < size_t(n); ++i) {
            FUZZ_CHECK(fast.ok[i] == ref.ok[i], "TripleCentres: triple %zu flag %d, reference %d", i, fast.ok[i],
                       ref.ok[i]);
            if (!ref.ok[i]) continue;
            ExpectSameValue(fast.x[i], ref.x[i], "TripleCentres x");
            ExpectSameValue(fast.y[i], ref.y[i], "TripleCentres y");
        }
    }
}

void Median(FuzzInput& in) {
    const size_t n = 1 + in.U8() % 80;
    const unsigned distinct = 1 + in.U8() % 16;
    std::vector<double> v(n);
    for (double& e : v) {
        const uint8_t t = in.U8();
        e = t % 16 == 0 ? (t & 16 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity())
            : t % 16 == 1 ? in.F64()
                          : double(in.U8() % distinct) * 0.37 + 10;
    }
    // NaN has no place in a sorted order; the medians are taken of radii
    // and distances, which are never NaN.
    for (double& e : v)
        if (std::isnan(e)) e = 0;
    std::vector<double> a = v, b = v;
    const double fast = fendral::MedianBySelection(a), ref = fendral::MedianOf(b);
    ExpectSameValue(fast, ref, "MedianBySelection");
}

void LineFit(FuzzInput& in) {
    const int count = in.U8() % 8 == 0 ? int(in.U32() % 3000) : int(in.U8() % 64);
    std::vector<tagPOINT> pts = Points(in, count);
    if (count > 0 && in.U8() % 8 == 0) pts[0] = {INT32_MIN, INT32_MAX};
    if (in.U8() % 16 == 0)
        for (auto& p : pts) p.x = 17;  // vertical
    const fendral::LineFit fast = fendral::FitLineLS(pts.data(), count);
    const fendral::LineFit ref = fendral::FitLineLSReference(pts.data(), count);
    FUZZ_CHECK(fast.fitted == ref.fitted, "FitLineLS: fitted %d, reference %d", fast.fitted, ref.fitted);
    ExpectSameValue(fast.slope, ref.slope, "FitLineLS slope");
    ExpectSameValue(fast.intercept, ref.intercept, "FitLineLS intercept");
}

}  // namespace

void FastPathsFendral(FuzzInput& in) {
    switch (in.U8() % 4) {
        case 0:
            BoundaryScan(in);
            break;
        case 1:
            Triples(in);
            break;
        case 2:
            Median(in);
            break;
        default:
            LineFit(in);
            break;
    }
}

}  // namespace vision_fuzz
