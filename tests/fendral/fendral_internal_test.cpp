// Fendral's internal value types tested directly: the line record and its
// geometry, the real-to-integer conversion, the quicksort's order of equal
// keys, segment sampling and chord generation.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "axis_measure.h"
#include "line_geometry.h"
#include "quick_sort.h"
#include "robust_circle.h"
#include "real_to_int.h"
#include "white_span.h"

namespace {

using namespace fendral;

// Both conversions share one failure value: INT_MIN stands for NaN, the infinities and results
// that do not fit in 32 bits. It is also a legitimate result at the bottom of the range, so a
// caller cannot tell the two apart by value.
TEST(FendralToInt, TruncatesRoundsAndGivesIntMinOutsideTheRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v;
        int32_t trunc, round;
    };
    // Rounding adds 0.5 and then truncates toward zero, so negative values do not round
    // symmetrically: -1.6 becomes -1.1 and then -1, not -2. At the top, 2147483647.0 becomes
    // 2147483647.5 and still truncates to INT_MAX, while 2147483648.0 no longer fits.
    const Case cases[] = {
        {2.5, 2, 3},
        {-0.7, 0, 0},
        {-1.5, -1, -1},
        {-1.6, -1, -1},
        {0.49, 0, 0},
        {2147483647.0, INT_MAX, INT_MAX},
        {2147483648.0, INT_MIN, INT_MIN},
        {-2147483648.9, INT_MIN, INT_MIN},
        {-2147483649.0, INT_MIN, INT_MIN},
        {inf, INT_MIN, INT_MIN},
        {-inf, INT_MIN, INT_MIN},
        {nan, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vision::TruncOrNoValue(c.v), c.trunc) << c.v;
        EXPECT_EQ(vision::RoundHalfUpOrNoValue(c.v), c.round) << c.v;
    }
}

TEST(FendralLine, NudgesKeepSlopesFiniteAndNonZero) {
    // With equal x the first end point moves by 1e-5, so the slope is 8 / -1e-5 = -8e5 instead of
    // a division by zero. The line then passes within about 1e-5 of x = 3 at both ends, hence the
    // tolerance of 1.1e-5.
    const LINE_STRUCT v = MakeLine(3, 1, 3, 9);
    EXPECT_EQ(v.x1, 3 + 1e-5);
    EXPECT_LT(v.slope, -1e5);
    for (double y : {1.0, 9.0}) EXPECT_NEAR((y - v.intercept) / v.slope, 3.0, 1.1e-5);

    // Equal y moves y1 only. The slope becomes -1e-5 / 10 = -1e-6, small but usable as a divisor
    // when x is computed from y.
    const LINE_STRUCT h = MakeLine(0, 4, 10, 4);
    EXPECT_EQ(h.y1, 4 + 1e-5);
    EXPECT_EQ(h.x1, 0.0);
    EXPECT_NE(h.slope, 0.0);
    EXPECT_NEAR(h.slope * 10 + h.intercept, 4.0, 1e-5);

    // Coinciding points get both nudges, so the slope is -1e-5 / -1e-5, which is 1 up to rounding.
    const LINE_STRUCT p = MakeLine(2, 2, 2, 2);  // nudged twice
    EXPECT_EQ(p.x1, 2 + 1e-5);
    EXPECT_EQ(p.y1, 2 + 1e-5);
    EXPECT_NEAR(p.slope, 1.0, 1e-9);
    EXPECT_EQ(p.intercept, p.midY - p.slope * p.midX);
}

TEST(FendralLine, IntersectionsAndClampedCoordinates) {
    LINE_STRUCT a = MakeLine(0, 0, 4, 4);
    LINE_STRUCT b = MakeLine(0, 0, 4, 4);
    double x = -1, y = -1;
    // Equal slopes give no intersection, even for identical lines, and x and y must keep the
    // caller's values.
    EXPECT_FALSE(IntersectLines(a, b, &x, &y));
    EXPECT_EQ(x, -1);
    const LINE_STRUCT c = MakeLine(0, 4, 4, 0);
    ASSERT_TRUE(IntersectLines(a, c, &x, &y));
    EXPECT_DOUBLE_EQ(x, 2.0);
    EXPECT_DOUBLE_EQ(y, 2.0);

    // y = x + 3: x at y = 0 is -3, y at x = -5 is -2; both become 10.
    LINE_STRUCT l = MakeLine(0, 3, 1, 4);
    EXPECT_EQ(XAtY(l, 0.0), 10.0);
    EXPECT_EQ(YAtX(l, -5.0), 10.0);
    EXPECT_DOUBLE_EQ(XAtY(l, 5.0), 2.0);
    EXPECT_DOUBLE_EQ(YAtX(l, 2.0), 5.0);

    // A zero slope is replaced by 1e-5 before the division, so x = (2 - 1) / 1e-5 = 1e5. Because
    // the line itself is changed, it cannot be const here.
    LINE_STRUCT flat;
    flat.slope = 0;
    flat.intercept = 1;
    EXPECT_DOUBLE_EQ(XAtY(flat, 2.0), 1e5);
    EXPECT_EQ(flat.slope, 1e-5);  // the repair is written back
    LINE_STRUCT flat2;
    const LINE_STRUCT perp = PerpendicularBisector(flat2, 1, 1);
    EXPECT_EQ(flat2.slope, 1e-5);
    EXPECT_EQ(perp.slope, -1 / 1e-5);
}

TEST(FendralLine, CircleThroughThreePoints) {
    double cx = 0, cy = 0;
    // The sides of this right angle are exactly horizontal and vertical, so the nudges shift the
    // centre slightly; the tolerance of 1e-4 allows for that.
    ASSERT_TRUE(CircleCenterFromThreePoints({0, 0}, {10, 0}, {10, 10}, &cx, &cy));
    EXPECT_NEAR(cx, 5.0, 1e-4);
    EXPECT_NEAR(cy, 5.0, 1e-4);
    // Neither three equal points nor three collinear ones define a circle, and neither call may
    // touch the outputs, so one check after both is enough.
    cx = cy = -1;
    EXPECT_FALSE(CircleCenterFromThreePoints({3, 3}, {3, 3}, {3, 3}, &cx, &cy));
    EXPECT_FALSE(CircleCenterFromThreePoints({0, 0}, {2, 2}, {4, 4}, &cx, &cy));
    EXPECT_EQ(cx, -1);
}

// Candidates placed symmetrically about (0, 0), so their mean is exactly the
// origin and their distances are 1 (four), 5 (two) and 1.5 (two): mean 2.125,
// sample standard deviation 1.788, threshold 2.125 - 1.788 / sqrt(8) = 1.4929.
// The population deviation (1.672, threshold 1.5337) would keep the two at 1.5
// as well; dropping the sqrt(8) would keep none.
TEST(FendralOutliers, SampleDeviationAndWeightSetTheThreshold) {
    const std::vector<Centre> cands = {{1, 0}, {5, 0}, {-1, 0}, {1.5, 0}, {0, 1}, {-5, 0}, {0, -1}, {-1.5, 0}};
    // Rejection shrinks the vector in place, so each weight works on a fresh copy. The returned
    // count must match the new size.
    auto kept = [&](double weight) {
        std::vector<Centre> c = cands;
        const int n = RejectOutlierCenters(c, weight);
        EXPECT_EQ(size_t(n), c.size());
        return c;
    };
    const std::vector<Centre> tight = kept(-1.0);
    ASSERT_EQ(tight.size(), 4u);
    const double xs[] = {1, -1, 0, 0}, ys[] = {0, 0, 1, -1};  // in list order
    for (size_t j = 0; j < 4; ++j) {
        EXPECT_EQ(tight[j].x, xs[j]);
        EXPECT_EQ(tight[j].y, ys[j]);
    }
    EXPECT_EQ(kept(1.0).size(), 6u);           // mean + s / sqrt(8) = 2.76 drops only the two at 5
    EXPECT_EQ(kept(std::nan("")).size(), 8u);  // a threshold that is not a number keeps all
    // A single candidate leaves n - 1 = 0 for the sample deviation. The expected result is an
    // empty list and a count of 0, so a caller has to handle having no centre left.
    std::vector<Centre> one = {{3, 4}};
    EXPECT_EQ(RejectOutlierCenters(one, -1.0), 0);
    EXPECT_TRUE(one.empty());
}

// The original index travels in x1 while length is the sort key, so the returned ids reveal how
// records with equal keys were rearranged. Both lo and hi are inclusive.
std::vector<int> SortedIds(std::vector<double> lengths, bool ascending, int lo, int hi) {
    std::vector<DIAMETER_DATA_STRUCT> r;
    for (size_t k = 0; k < lengths.size(); ++k) r.push_back({int32_t(k), 0, 0, 0, lengths[k]});
    QuickSort(r.data(), lo, hi, ascending);
    std::vector<int> ids;
    for (const auto& e : r) ids.push_back(e.x1);
    return ids;
}

// The sort is not stable, and its exact order of ties matters because the median line fit picks a
// point by position after sorting. Swapping equal keys from both ends turns 0 1 2 3 into 3 2 1 0;
// doing the same within each half then gives 2 3 0 1. Direction makes no difference when all keys
// are equal.
TEST(FendralQuickSort, EqualKeysEndInTheOrderThePartitionLeaves) {
    EXPECT_EQ(SortedIds({1, 1, 1, 1}, true, 0, 3), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(SortedIds({1, 1, 1}, true, 0, 2), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(SortedIds({1, 1, 1, 1}, false, 0, 3), (std::vector<int>{2, 3, 0, 1}));
    EXPECT_EQ(SortedIds({2, 1, 2, 1}, true, 0, 3), (std::vector<int>{3, 1, 0, 2}));
    // lo >= hi leaves the range alone.
    EXPECT_EQ(SortedIds({3, 2, 1}, true, 1, 1), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(SortedIds({3, 2, 1}, true, 2, 0), (std::vector<int>{0, 1, 2}));
}

TEST(FendralQuickSort, SortsLargeInputsInBothDirections) {
    std::vector<double> v;
    // 1013 is prime and does not divide 7919, so the keys run through all 1013 residues in
    // scrambled order, and each occurs four or five times.
    for (int k = 0; k < 5000; ++k) v.push_back(double((k * 7919) % 1013));
    std::vector<double> asc = v;
    QuickSort(asc.data(), 0, int(asc.size()) - 1, true);
    std::vector<double> desc = v;
    QuickSort(desc.data(), 0, int(desc.size()) - 1, false);
    for (size_t k = 1; k < v.size(); ++k) {
        EXPECT_LE(asc[k - 1], asc[k]);
        EXPECT_GE(desc[k - 1], desc[k]);
    }
}

TEST(FendralQuickSort, LoopFormMatchesTheRecursiveReference) {
    // The fixed seed repeats the same inputs on every run.
    std::mt19937 gen(7);
    for (int round = 0; round < 200; ++round) {
        const int n = 1 + int(gen() % 300);
        const int distinct = 1 + int(gen() % 8);  // many equal keys
        std::vector<DIAMETER_DATA_STRUCT> a;
        for (int k = 0; k < n; ++k) a.push_back({k, 0, 0, 0, double(gen() % unsigned(distinct))});
        for (bool ascending : {true, false}) {
            std::vector<DIAMETER_DATA_STRUCT> fast = a, ref = a;
            QuickSort(fast.data(), 0, n - 1, ascending);
            QuickSortReference(ref.data(), 0, n - 1, ascending);
            // Comparing the original index rather than the key means that ties must also land in
            // the same places.
            for (int k = 0; k < n; ++k) ASSERT_EQ(fast[size_t(k)].x1, ref[size_t(k)].x1) << n;
        }
    }
}

std::vector<tagPOINT> Samples(double x1, double y1, double x2, double y2, double density) {
    std::vector<tagPOINT> s;
    ForEachSample(x1, y1, x2, y2, density, [&](tagPOINT p) { s.push_back(p); });
    return s;
}

TEST(FendralSampling, CountsAndPositions) {
    // The sample count follows the Euclidean length: 10 pixels at the chord density give 12 steps
    // and 13 samples. The segment to (6, 8) is also 10 long, so its count is the same; the ray
    // density takes one step per pixel, giving 11.
    EXPECT_EQ(Samples(0, 0, 10, 0, kChordDensity).size(), 13u);  // Round(12) + 1
    EXPECT_EQ(Samples(0, 0, 6, 8, kChordDensity).size(), 13u);
    EXPECT_EQ(Samples(0, 0, 6, 8, kRayDensity).size(), 11u);
    const std::vector<tagPOINT> one = Samples(4, 7, 4, 7, kChordDensity);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].x, 4);
    EXPECT_EQ(one[0].y, 7);
    const std::vector<tagPOINT> ray = Samples(0, 0, 0, 5, kRayDensity);  // from the unnudged end points
    ASSERT_EQ(ray.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(ray[size_t(k)].x, 0);
        EXPECT_EQ(ray[size_t(k)].y, k);
    }
    // A NaN length must yield no sample at all, so a non-finite centre never leads to a pixel
    // read.
    EXPECT_TRUE(Samples(0, 0, std::nan(""), 0, kRayDensity).empty());
}

TEST(FendralChords, FamiliesCountsAndRepeatedRecords) {
    const int w = 30;
    std::vector<uint8_t> img(size_t(w) * w, 0);
    img[size_t(5) * w + 20] = 255;     // met only by chords from the top side near x = 20
    const tagRECT rect{5, 5, 24, 24};  // 20 x 20 around (14.5, 14.5)
    int longest = -1;
    // One chord starts at each of the 20 top pixels and each of the 20 right-side pixels, which
    // makes 40. The filtered variant yields two fewer.
    const auto plain = GenerateChords(rect, img.data(), w, 14.5, 14.5, false, &longest);
    ASSERT_EQ(plain.size(), 40u);
    const auto filtered = GenerateChords(rect, img.data(), w, 14.5, 14.5, true, &longest);
    ASSERT_EQ(filtered.size(), 38u);
    // Before the first hit: the centre pixel, length 0; from it on, the hit repeated.
    for (size_t k = 0; k < plain.size(); ++k) {
        const DIAMETER_DATA_STRUCT& r = plain[k];
        // Chord k of the top family starts at x = 5 + k, so the white pixel at x = 20 is met at k
        // = 15. The centre 14.5 rounds up to pixel 15. The right-side chords, from k = 20 on, meet
        // no white and keep repeating the hit.
        if (k < 15) {
            EXPECT_EQ(r.x1, 15) << k;
            EXPECT_EQ(r.y1, 15);
            EXPECT_EQ(r.length, 0.0);
        } else {
            EXPECT_EQ(r.x1, 20) << k;
            EXPECT_EQ(r.y1, 5);
            EXPECT_EQ(r.x2, 20);
            EXPECT_EQ(r.y2, 5);
        }
    }
    EXPECT_EQ(longest, 0);  // all lengths 0: the first counts as the longest
}

}  // namespace
