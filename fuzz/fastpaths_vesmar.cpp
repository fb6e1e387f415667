/*
 * fastpaths_vesmar.cpp - Vesmar's fast forms against their reference forms:
 * the descending pair sort of the line fit against the exchange procedure,
 * the first-edge-point scan against the plain scan (every direction, ROIs
 * inside, across and outside the image, inverted), the integer edge test
 * and its sixteen-pixel vector mask against the real test, and the summed
 * probe samples (direct, through a pixel table of the whole image or of a
 * part) against Sample followed by the sum.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fastpaths.h"
#include "meas_line.h"
#include "meas_point.h"
#include "meas_rect.h"

namespace vision_fuzz {
namespace {

// Each input runs one of four comparisons, picked by its first byte. The fast form and its
// reference get the same data, and counts, output arrays and sums must match exactly. The sort
// builds its own arrays, while the other three share one frame built from the rest of the input.
// All working objects are locals, so nothing in this code carries over to the next input.
constexpr int32_t kMaxSide = 96;

void Sort(FuzzInput& in) {
    // A quarter of the inputs allow up to 255 pairs, the rest at most 15, so short arrays dominate
    // but long ones still occur.
    const int n = in.U8() % 4 == 0 ? int(in.U8()) : int(in.U8() % 16);
    const int32_t spread = in.U8() % 4 == 0 ? 1000 : 1 + in.U8() % 4;  // few keys: many ties
    // One element more than is sorted: the -5 and -6 at index n are compared too, so a write just
    // past the count shows up.
    std::vector<int32_t> keys(size_t(n) + 1, -5), others(size_t(n) + 1, -6);
    for (int i = 0; i < n; ++i) {
        keys[size_t(i)] = in.U8() % 8 == 0 ? in.Int() : int32_t(in.U32() % uint32_t(spread + 1));
        // Distinct companions make the order of equal keys visible: with keys 1, 1 the companions
        // 0, 1 must end up in the order the exchange procedure gives them.
        others[size_t(i)] = i;
    }
    std::vector<int32_t> k2 = keys, o2 = others;
    vesmar::SortDescending(keys.data(), others.data(), n);
    vesmar::SortDescendingFast(k2.data(), o2.data(), n);
    ExpectSameBytes(k2.data(), keys.data(), keys.size() * sizeof(int32_t), "SortDescendingFast keys");
    ExpectSameBytes(o2.data(), others.data(), others.size() * sizeof(int32_t), "SortDescendingFast others");
}

void EdgeScan(FuzzInput& in, const Frame& img) {
    vesmar::MeasRect e;
    e.SetImage(img.data(), img.width, img.height);
    const int w = img.width, h = img.height;
    const int left = Between(in, -3, w), top = Between(in, -3, h), right = Between(in, -3, w + 2),
              bottom = Between(in, -3, h + 2);
    // Room for the longer side of the region, never negative. Columns 2 to 10 and inverted rows 5
    // to 3 give max(9, -1, 0) = 9.
    const int cap = std::max({right - left + 1, bottom - top + 1, 0});
    const int capacity = in.U8() % 4 == 0 ? Between(in, 0, cap) : cap;
    for (int dir = 0; dir < 4; ++dir) {
        // Sized by cap, not capacity, so when capacity is smaller the untouched -1 tail is
        // compared as well.
        std::vector<int32_t> xs(size_t(cap), -1), ys(size_t(cap), -1), rx(size_t(cap), -1), ry(size_t(cap), -1);
        const int n = e.CollectEdgePoints(left, top, right, bottom, dir, xs.data(), ys.data(), capacity);
        const int r = e.CollectEdgePointsReference(left, top, right, bottom, dir, rx.data(), ry.data(), capacity);
        FUZZ_CHECK(n == r, "CollectEdgePoints direction %d: %d points, reference %d", dir, n, r);
        ExpectSameBytes(xs.data(), rx.data(), xs.size() * sizeof(int32_t), "CollectEdgePoints x");
        ExpectSameBytes(ys.data(), ry.data(), ys.size() * sizeof(int32_t), "CollectEdgePoints y");
    }
}

void EdgeTest(FuzzInput& in, const Frame& img) {
    vesmar::MeasRect e;
    e.SetImage(img.data(), img.width, img.height);
    const int w = img.width, h = img.height;
    // Starts at -1 and ends at w and h, so the ring just outside the image is tested too.
    for (int y = -1; y <= h; ++y)
        for (int x = -1; x <= w; ++x)
            FUZZ_CHECK(e.IsEdgePointFast(x, y) == e.IsEdgePoint(x, y), "IsEdgePointFast at (%d, %d): %d, reference %d",
                       x, y, e.IsEdgePointFast(x, y), e.IsEdgePoint(x, y));
    (void)in;
    // The 16 pixels end at x + 15 <= w - 2, leaving the border column out. With w = 18 only x = 1
    // fits, covering columns 1 to 16; narrower frames skip this check.
    for (int y = 1; y <= h - 2; ++y)
        for (int x = 1; x + 16 <= w - 1; ++x) {
            const unsigned mask = e.EdgeMask16At(x, y);
            for (int k = 0; k < 16; ++k)
                FUZZ_CHECK(((mask >> k) & 1u) == unsigned(e.IsEdgePoint(x + k, y)),
                           "EdgeMask16At (%d, %d) bit %d: %u, reference %d", x, y, k, (mask >> k) & 1u,
                           e.IsEdgePoint(x + k, y));
        }
}

double Position(FuzzInput& in, int extent) {
    switch (in.U8() % 5) {
        case 0:
            return 1 - (in.U8() % 3) * 1e-6;  // on or just off the sampling bound
        case 1:
            return extent - 2 + (in.U8() % 3) * 1e-6;
        case 2:
            // Whole coordinates from -2 to extent + 1, so exact pixel positions occur on both
            // sides of each border.
            return int32_t(in.U8() % (extent + 4)) - 2;
        default:
            return -2 + (extent + 3) * (in.U32() / 4294967295.0);
    }
}

void ProbeSum(FuzzInput& in, const Frame& img) {
    const int w = img.width, h = img.height;
    const double x1 = Position(in, w), y1 = Position(in, h);
    double x2 = Position(in, w), y2 = Position(in, h);
    if (in.U8() % 4 == 0) x2 = x1;  // vertical
    // Both ends on the same point give no direction, so such a probe is skipped.
    if (x1 == x2 && y1 == y2) return;
    vesmar::MeasLine l;
    l.SetPoints(x1, y1, x2, y2);
    l.AttachImage(img.data(), w, h);
    const int n = l.SampleCount();
    if (n > 4 * kMaxSide) return;
    std::vector<vesmar::MeasPoint> out(size_t(n) + 1);
    // Steps and table are reused across all methods, so contents left from an earlier call must
    // not affect a later sum.
    vesmar::SampleSteps steps;
    vesmar::PixelTable table;
    for (int method = -1; method <= 4; ++method) {
        const int k = n > 0 ? l.Sample(out.data(), method) : 0;
        int64_t expected = 0;
        for (int i = 0; i < k; ++i) expected += out[size_t(i)].value;
        // Starts at -1 so that an empty probe, whose expected sum is 0, passes only if SampleSum
        // writes the result.
        int64_t sum = -1;
        const int got = l.SampleSum(method, steps, &sum);
        FUZZ_CHECK(got == k && sum == expected, "SampleSum method %d: %d samples sum %lld, reference %d sum %lld",
                   method, got, (long long)sum, k, (long long)expected);
        // The whole-image table comes first, then one whose corners may lie outside the image or
        // be inverted. Both must give the reference sum, even where the table does not cover the
        // probe.
        for (int whole = 1; whole >= 0; --whole) {
            if (whole)
                table.Build(img.data(), w, h, 0, 0, w - 1, h - 1);
            else
                table.Build(img.data(), w, h, Between(in, -3, w), Between(in, -3, h), Between(in, 0, w + 3),
                            Between(in, 0, h + 3));
            int64_t tableSum = -1;
            const int tableGot = l.SampleSum(method, steps, &tableSum, &table);
            FUZZ_CHECK(tableGot == k && tableSum == expected,
                       "SampleSum with a table (whole %d) method %d: %d samples sum %lld, reference %d sum %lld", whole,
                       method, tableGot, (long long)tableSum, k, (long long)expected);
        }
    }
}

}  // namespace

void FastPathsVesmar(FuzzInput& in) {
    const uint8_t kernel = in.U8() % 4;
    if (kernel == 0) {
        Sort(in);
        return;
    }
    Frame img;
    // Sides start at 3, the smallest size that still has an interior pixel for the edge tests.
    MakeFrame(in, img, Side(in, 3, kMaxSide), Side(in, 3, kMaxSide), false);
    if (kernel == 1)
        EdgeScan(in, img);
    else if (kernel == 2)
        EdgeTest(in, img);
    else
        ProbeSum(in, img);
}

}  // namespace vision_fuzz
