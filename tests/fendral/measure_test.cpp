// Fendral's line fits, white spans, axes, radial profiles and numeric
// utilities through the exports, loaded by file name as a host does.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "fendral_host.h"

namespace {

using fendral_test::Disc;
using fendral_test::Ellipse;
using fendral_test::Fendral;
using fendral_test::Image;
using fendral_test::Ring;

constexpr double kUnset = -12345.0;

// ---- line fits ----

TEST(FendralLineFit, ExactLineFromAllThreeFits) {
    Fendral f;
    std::vector<tagPOINT> pts;
    for (int x = -3; x <= 6; ++x) pts.push_back({x, 2 * x + 3});
    std::vector<usrPOINT> real;
    for (const tagPOINT& p : pts) real.push_back({double(p.x), double(p.y)});
    double s = kUnset, b = kUnset;
    f.FDV_LineFittingByLS(pts.data(), int(pts.size()), &s, &b);
    EXPECT_DOUBLE_EQ(s, 2.0);
    EXPECT_DOUBLE_EQ(b, 3.0);
    s = b = kUnset;
    f.FDV_LineFittingByLSD(real.data(), int(real.size()), &s, &b);
    EXPECT_DOUBLE_EQ(s, 2.0);
    EXPECT_DOUBLE_EQ(b, 3.0);
    s = b = kUnset;
    f.FDV_LineFittingByMED(pts.data(), int(pts.size()), &s, &b);
    EXPECT_EQ(s, 2.0);
    EXPECT_EQ(b, 3.0);
}

TEST(FendralLineFit, RealPointsAreNotRounded) {
    Fendral f;
    usrPOINT pts[] = {{0.1, 0.35}, {0.6, 0.6}, {1.7, 1.15}, {2.25, 1.425}, {3.3, 1.95}};  // y = 0.5 x + 0.3
    double s = kUnset, b = kUnset;
    f.FDV_LineFittingByLSD(pts, 5, &s, &b);
    EXPECT_NEAR(s, 0.5, 1e-12);
    EXPECT_NEAR(b, 0.3, 1e-12);
}

TEST(FendralLineFit, TooFewPointsWriteNothing) {
    Fendral f;
    tagPOINT pts[] = {{5, 0}, {1, 1}, {9, 2}, {3, 3}};
    usrPOINT real[] = {{5, 0}, {1, 1}, {9, 2}, {3, 3}};
    double s = kUnset, b = kUnset;
    f.FDV_LineFittingByLS(pts, 4, &s, &b);
    f.FDV_LineFittingByLSD(real, 4, &s, &b);
    EXPECT_EQ(s, kUnset);
    EXPECT_EQ(b, kUnset);
    f.FDV_LineFittingByMED(pts, 3, &s, &b);  // halves of one point
    EXPECT_EQ(s, kUnset);

    // Four points: two per half, the second of each half sorted by x: (5, 0), (9, 2).
    f.FDV_LineFittingByMED(pts, 4, &s, &b);
    EXPECT_EQ(s, 0.5);
    EXPECT_EQ(b, -2.5);
}

TEST(FendralLineFit, MedianFitDependsOnListOrderAndOnTheSortOfEqualX) {
    Fendral f;
    // The halves are the list's halves: the same points in another order give
    // another line. The odd last point takes no part.
    tagPOINT a[] = {{0, 0}, {1, 1}, {2, 2}, {10, 0}, {11, 1}, {12, 2}, {99, 99}};
    tagPOINT b[] = {{0, 0}, {10, 0}, {2, 2}, {1, 1}, {11, 1}, {12, 2}, {-50, 7}};
    double s1 = kUnset, i1 = kUnset, s2 = kUnset, i2 = kUnset;
    f.FDV_LineFittingByMED(a, 7, &s1, &i1);  // (1, 1) and (11, 1): a horizontal line, nudged
    f.FDV_LineFittingByMED(b, 7, &s2, &i2);  // (2, 2) and (11, 1)
    EXPECT_NEAR(s1, 0.0, 1e-5);
    EXPECT_NEAR(i1, 1.0, 1e-4);
    EXPECT_DOUBLE_EQ(s2, -1.0 / 9.0);

    // Four points of equal x in the first half: the quicksort leaves them as
    // (2, 30), (2, 40), (2, 10), (2, 20), so element 2 is (2, 10).
    tagPOINT c[] = {{2, 10}, {2, 20}, {2, 30}, {2, 40}, {15, 3}, {12, 0}, {14, 2}, {13, 1}};
    double s = kUnset, i = kUnset;
    f.FDV_LineFittingByMED(c, 8, &s, &i);
    const double slope = (2.0 - 10.0) / (14.0 - 2.0);
    EXPECT_DOUBLE_EQ(s, slope);
    EXPECT_DOUBLE_EQ(i, (10.0 + 2.0) * 0.5 - slope * (2.0 + 14.0) * 0.5);

    // Two chosen points with the same x: a very steep line through both.
    tagPOINT v[] = {{3, 1}, {3, 1}, {3, 9}, {3, 9}};
    f.FDV_LineFittingByMED(v, 4, &s, &i);
    EXPECT_LT(s, -1e5);
    EXPECT_NEAR((1 - i) / s, 3.0, 1e-4);
    EXPECT_NEAR((9 - i) / s, 3.0, 1e-4);
}

// ---- white spans ----

TEST(FendralWhiteSpan, SinglePixelAndEmptySegments) {
    Fendral f;
    Image img(size_t(20) * 20, 0);
    img[size_t(7) * 20 + 4] = 255;
    tagPOINT start{-1, -1}, end{-1, -1};
    EXPECT_EQ(f.FDV_GetStartEndPoint({4, 7}, {4, 7}, img.data(), 20, &start, &end), 1);
    EXPECT_EQ(start.x, 4);
    EXPECT_EQ(start.y, 7);
    EXPECT_EQ(end.x, 4);
    EXPECT_EQ(end.y, 7);

    tagPOINT s2{-1, -1}, e2{-1, -1};
    EXPECT_EQ(f.FDV_GetStartEndPoint({5, 7}, {5, 7}, img.data(), 20, &s2, &e2), 0);
    EXPECT_EQ(f.FDV_GetStartEndPoint({0, 0}, {19, 0}, img.data(), 20, &s2, &e2), 0);
    EXPECT_EQ(s2.x, -1);
    EXPECT_EQ(e2.y, -1);
}

TEST(FendralWhiteSpan, OutermostWhitePixelsFromEachEnd) {
    Fendral f;
    Image img(size_t(20) * 20, 0);
    for (int x : {3, 6, 11}) img[size_t(5) * 20 + x] = 255;
    tagPOINT start{}, end{};
    ASSERT_EQ(f.FDV_GetStartEndPoint({0, 5}, {15, 5}, img.data(), 20, &start, &end), 1);
    EXPECT_EQ(start.x, 3);
    EXPECT_EQ(end.x, 11);
    ASSERT_EQ(f.FDV_GetStartEndPoint({15, 5}, {0, 5}, img.data(), 20, &start, &end), 1);
    EXPECT_EQ(start.x, 11);
    EXPECT_EQ(end.x, 3);
    EXPECT_EQ(end.y, 5);
}

// ---- axes ----

constexpr int kSize = 121;
constexpr tagRECT kAxisRect{10, 10, 110, 110};  // 101 x 101 around (60, 60)

void ExpectRecordOnWhite(const DIAMETER_DATA_STRUCT& r, const Image& img) {
    EXPECT_EQ(img[size_t(r.y1) * kSize + size_t(r.x1)], 255);
    EXPECT_EQ(img[size_t(r.y2) * kSize + size_t(r.x2)], 255);
    EXPECT_DOUBLE_EQ(r.length, std::hypot(double(r.x2 - r.x1), double(r.y2 - r.y1)));
}

TEST(FendralAxes, DiscGivesItsDiameterInBothVariants) {
    Fendral f;
    Image img = Disc(kSize, kSize, 60, 60, 30);
    DIAMETER_DATA_STRUCT mn{}, mx{};
    f.FDV_GetCircleMinMaxAxis(kAxisRect, img.data(), kSize, 60, 60, &mn, &mx);
    EXPECT_NEAR(mn.length, 60.0, 2.0);
    EXPECT_NEAR(mx.length, 60.0, 2.0);
    EXPECT_LE(mn.length, mx.length);
    ExpectRecordOnWhite(mn, img);
    ExpectRecordOnWhite(mx, img);

    f.FDV_GetCircleMinMaxAxisWithFilter(kAxisRect, img.data(), kSize, 60, 60, &mn, &mx);
    EXPECT_NEAR(mn.length, 60.0, 2.0);
    EXPECT_NEAR(mx.length, 60.0, 2.0);
    ExpectRecordOnWhite(mn, img);
    ExpectRecordOnWhite(mx, img);
}

TEST(FendralAxes, EllipseMinimumFirstMaximumSecond) {
    Fendral f;
    Image img = Ellipse(kSize, kSize, 60, 60, 40, 20);  // diameters 80 and 40
    DIAMETER_DATA_STRUCT mn{}, mx{};
    f.FDV_GetCircleMinMaxAxis(kAxisRect, img.data(), kSize, 60, 60, &mn, &mx);
    // The chords from the top side lie within 45 degrees of the vertical, those
    // from the right side within 45 degrees of the horizontal, each family evenly
    // spread in the tangent of its angle. So the 25th percentile is the steep
    // chord at tangent 0.5 from the vertical and the 75th the flat chord at
    // tangent 0.5 from the horizontal: 2 / sqrt(c^2 / 40^2 + s^2 / 20^2) = 43.4
    // and 63.2 (not the diameters 40 and 80), less a little for the pixel grid.
    EXPECT_NEAR(mn.length, 43.4, 1.0);
    EXPECT_NEAR(mx.length, 63.2, 1.0);
    EXPECT_GT(std::abs(mn.y2 - mn.y1), std::abs(mn.x2 - mn.x1));  // a steep chord
    EXPECT_LT(std::abs(mx.y2 - mx.y1), std::abs(mx.x2 - mx.x1));  // a flat one
    ExpectRecordOnWhite(mn, img);
    ExpectRecordOnWhite(mx, img);

    // A large band factor keeps every chord of each sector: the axes are the
    // longest and the shortest chords.
    f.FDV_SetDiameterFilterSigma(1e9);
    DIAMETER_DATA_STRUCT fmn{}, fmx{};
    f.FDV_GetCircleMinMaxAxisWithFilter(kAxisRect, img.data(), kSize, 60, 60, &fmn, &fmx);
    EXPECT_NEAR(fmx.length, 80.0, 1.5);
    EXPECT_NEAR(fmn.length, 40.0, 2.5);
    EXPECT_EQ(fmx.y1, fmx.y2);       // along the long axis
    EXPECT_NEAR(fmn.x1, fmn.x2, 2);  // along the short one
    ExpectRecordOnWhite(fmn, img);
    ExpectRecordOnWhite(fmx, img);

    // The default factor keeps only chords near each sector's mean length;
    // factor 0 reports the chord nearest to it.
    for (double sigma : {3.0, 0.0}) {
        f.FDV_SetDiameterFilterSigma(sigma);
        DIAMETER_DATA_STRUCT smn{}, smx{};
        f.FDV_GetCircleMinMaxAxisWithFilter(kAxisRect, img.data(), kSize, 60, 60, &smn, &smx);
        EXPECT_LT(smx.length, fmx.length) << sigma;
        EXPECT_GT(smn.length, fmn.length) << sigma;
        EXPECT_LE(smn.length, smx.length) << sigma;
        ExpectRecordOnWhite(smn, img);
        ExpectRecordOnWhite(smx, img);
    }
}

TEST(FendralAxes, ChordsWithoutWhiteGiveZeroLengthRecords) {
    Fendral f;
    Image blank(size_t(kSize) * kSize, 0);
    DIAMETER_DATA_STRUCT mn{1, 1, 1, 1, 9}, mx{1, 1, 1, 1, 9};
    f.FDV_GetCircleMinMaxAxis(kAxisRect, blank.data(), kSize, 60.4, 59.6, &mn, &mx);
    for (const DIAMETER_DATA_STRUCT& r : {mn, mx}) {
        EXPECT_EQ(r.x1, 60);
        EXPECT_EQ(r.y1, 60);
        EXPECT_EQ(r.x2, 60);
        EXPECT_EQ(r.y2, 60);
        EXPECT_EQ(r.length, 0.0);
    }
}

TEST(FendralAxes, TinyRectangleLeavesUnevaluatedSectorsAlone) {
    Fendral f;
    Image img = Disc(kSize, kSize, 60, 60, 30);
    DIAMETER_DATA_STRUCT mn{}, mx{};
    f.FDV_GetCircleMinMaxAxis(kAxisRect, img.data(), kSize, 60, 60, &mn, &mx);
    // A 2 x 2 rectangle gives 2 filtered chords: sectors of 1 chord are not
    // evaluated, and the previous axes come back.
    DIAMETER_DATA_STRUCT fmn{}, fmx{};
    f.FDV_GetCircleMinMaxAxisWithFilter({59, 59, 60, 60}, img.data(), kSize, 59.5, 59.5, &fmn, &fmx);
    EXPECT_EQ(std::memcmp(&fmn, &mn, sizeof mn), 0);
    EXPECT_EQ(std::memcmp(&fmx, &mx, sizeof mx), 0);
}

// ---- radial profiles ----

constexpr int kRing = 101;
constexpr tagRECT kRingRect{0, 0, 100, 100};

TEST(FendralRadial, RingInnerRadiusAscending) {
    Fendral f;
    Image img = Ring(kRing, kRing, 50, 50, 20, 30);
    std::vector<DIAMETER_DATA_STRUCT> out(404);
    ASSERT_EQ(f.FDV_ComputeInnerRadius(kRingRect, 50, 50, img.data(), kRing, out.data()), 404);
    for (size_t k = 0; k < out.size(); ++k) {
        EXPECT_NEAR(out[k].length, 20.0, 1.5) << k;
        EXPECT_EQ(out[k].x1, 50);
        EXPECT_EQ(out[k].y1, 50);
        EXPECT_EQ(img[size_t(out[k].y2) * kRing + size_t(out[k].x2)], 255);
        if (k > 0) {
            EXPECT_LE(out[k - 1].length, out[k].length);
        }
    }
    // Going outward along a ray of one sample per pixel, the first white pixel
    // lies up to a sample beyond radius 20: on the diagonals (35, 35) and its
    // mirror images at 15 sqrt(2) = 21.2 (the next sample, (36, 36), is at 19.8).
    EXPECT_EQ(out.front().length, 20.0);
    const auto diagonal =
        std::find_if(out.begin(), out.end(), [](const DIAMETER_DATA_STRUCT& r) { return r.x2 == 35 && r.y2 == 35; });
    ASSERT_NE(diagonal, out.end());
    EXPECT_DOUBLE_EQ(diagonal->length, 15 * std::sqrt(2.0));
    EXPECT_LT(out.back().length, 21.3);
}

TEST(FendralRadial, RingWidthInRayOrderWithTheBottomFamilyReversed) {
    Fendral f;
    Image img = Ring(kRing, kRing, 50, 50, 20, 30);
    std::vector<DIAMETER_DATA_STRUCT> out(404);
    ASSERT_EQ(f.FDV_ComputeDonutWidth(kRingRect, 50, 50, img.data(), kRing, out.data()), 404);
    for (size_t k = 0; k < out.size(); ++k) {
        const DIAMETER_DATA_STRUCT& r = out[k];
        EXPECT_NEAR(r.length, 10.0, 2.5) << k;  // one sample per pixel: coarse on diagonals
        const double d1 = std::hypot(r.x1 - 50.0, r.y1 - 50.0);
        const double d2 = std::hypot(r.x2 - 50.0, r.y2 - 50.0);
        const bool bottom = k >= 202 && k < 303;  // rays from the centre to the bottom side
        if (bottom) {
            EXPECT_LT(d1, d2) << k;
        } else {
            EXPECT_GT(d1, d2) << k;
        }
    }
    // The diagonal from the top-left corner samples the pixels (k, k): its white
    // ones run from (29, 29) to (35, 35), so the width there is 6 sqrt(2), not
    // 10; the vertical ray from (50, 0) meets rows 20 to 30.
    EXPECT_EQ(out[0].x1, 29);
    EXPECT_EQ(out[0].y1, 29);
    EXPECT_EQ(out[0].x2, 35);
    EXPECT_EQ(out[0].y2, 35);
    EXPECT_DOUBLE_EQ(out[0].length, 6 * std::sqrt(2.0));
    EXPECT_EQ(out[50].y1, 20);
    EXPECT_EQ(out[50].y2, 30);
    EXPECT_EQ(out[50].length, 10.0);
    // Ray order: the first ray starts at the top-left corner, the top family
    // runs left to right, and the bottom family right to left.
    EXPECT_LT(out[0].x1, 50);
    EXPECT_LT(out[0].y1, 50);
    EXPECT_GT(out[100].x1, 50);  // top-right corner
    EXPECT_GT(out[202].x2, 50);  // bottom family starts at the bottom-right corner
    EXPECT_LT(out[302].x2, 50);
}

TEST(FendralRadial, SmallRectangleCountsAndAWhiteCentre) {
    Fendral f;
    Image img = Disc(20, 20, 10, 10, 6);
    std::vector<DIAMETER_DATA_STRUCT> out(10);
    // W = 3, H = 2: 2W + 2H records.
    EXPECT_EQ(f.FDV_ComputeInnerRadius({9, 9, 11, 10}, 10, 10, img.data(), 20, out.data()), 10);
    EXPECT_EQ(f.FDV_ComputeDonutWidth({9, 9, 11, 10}, 10, 10, img.data(), 20, out.data()), 10);

    // Rays whose centre end is white report the centre pixel.
    std::vector<DIAMETER_DATA_STRUCT> inner(2 * 15 + 2 * 15);
    ASSERT_EQ(f.FDV_ComputeInnerRadius({3, 3, 17, 17}, 10, 10, img.data(), 20, inner.data()), 60);
    for (const DIAMETER_DATA_STRUCT& r : inner) {
        EXPECT_EQ(r.x2, 10);
        EXPECT_EQ(r.y2, 10);
        EXPECT_EQ(r.length, 0.0);
    }
}

TEST(FendralRadial, RaysWithoutWhiteRepeatThePreviousRecord) {
    Fendral f;
    Image img(size_t(40) * 40, 0);
    img[size_t(2) * 40 + 20] = 255;  // on the ray from (20, 0) to the centre (20, 20) only
    const tagRECT rect{0, 0, 39, 39};
    std::vector<DIAMETER_DATA_STRUCT> out(160);
    ASSERT_EQ(f.FDV_ComputeDonutWidth(rect, 20, 20, img.data(), 40, out.data()), 160);
    for (int k = 0; k < 20; ++k) {  // rays before the hit: the centre pixel, length 0
        EXPECT_EQ(out[size_t(k)].x1, 20) << k;
        EXPECT_EQ(out[size_t(k)].y1, 20);
        EXPECT_EQ(out[size_t(k)].length, 0.0);
    }
    for (int k = 20; k < 160; ++k) {  // the hit, then repeated
        EXPECT_EQ(out[size_t(k)].x1, 20) << k;
        EXPECT_EQ(out[size_t(k)].y1, 2);
        EXPECT_EQ(out[size_t(k)].x2, 20);
        EXPECT_EQ(out[size_t(k)].y2, 2);
    }
}

TEST(FendralRadial, NonFiniteCentreReadsNothingAndGivesIntMinPixels) {
    // A host that passes on the centre of a failed least-squares fit.
    Fendral f;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    vision_test::GuardedBuffer img(size_t(kRing) * kRing, 255);
    std::vector<DIAMETER_DATA_STRUCT> out(404);
    ASSERT_EQ(f.FDV_ComputeInnerRadius(kRingRect, nan, nan, img.data(), kRing, out.data()), 404);
    for (const DIAMETER_DATA_STRUCT& r : out) {
        EXPECT_EQ(r.x1, INT_MIN);
        EXPECT_EQ(r.x2, INT_MIN);
        EXPECT_TRUE(std::isnan(r.length));
    }
    ASSERT_EQ(f.FDV_ComputeDonutWidth(kRingRect, nan, 50, img.data(), kRing, out.data()), 404);
    EXPECT_EQ(out[0].x1, INT_MIN);
    DIAMETER_DATA_STRUCT mn{}, mx{};
    f.FDV_GetCircleMinMaxAxis(kRingRect, img.data(), kRing, nan, nan, &mn, &mx);
    EXPECT_EQ(mn.x1, INT_MIN);
    EXPECT_EQ(mx.length, 0.0);
    f.FDV_GetCircleMinMaxAxisWithFilter(kRingRect, img.data(), kRing, nan, nan, &mn, &mx);
    EXPECT_EQ(mx.y2, INT_MIN);
    EXPECT_TRUE(img.GuardsIntact());
}

// ---- numeric utilities ----

std::vector<double> Multiply(const std::vector<double>& a, const std::vector<double>& b, int n) {
    std::vector<double> c(size_t(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) c[size_t(i * n + j)] += a[size_t(i * n + k)] * b[size_t(k * n + j)];
    return c;
}

TEST(FendralMatrix, InvertsIncludingMatricesThatNeedPivoting) {
    Fendral f;
    struct Case {
        int n;
        std::vector<double> a;
    };
    const Case cases[] = {
        {3, {2, 0, 0, 0, 4, 0, 0, 0, 8}},
        {2, {0, 1, 1, 0}},
        {3, {1, 2, 3, 2, 4, 7, 1, 0, 1}},  // zero pivot met during elimination
        {4, {4, -2, 1, 3, 0.5, 7, -1, 2, 1, 1, 6, -3, 2, -1, 0.25, 5}},
        {2, {1e-20, 1, 1, 1}},  // without the rows ordered first its tiny pivot ruins the inverse
        {1, {-4}},
    };
    for (const Case& c : cases) {
        std::vector<double> inv = c.a;
        f.FDV_MatrixInverse(c.n, c.n, inv.data());
        const std::vector<double> id = Multiply(c.a, inv, c.n);
        for (int i = 0; i < c.n; ++i)
            for (int j = 0; j < c.n; ++j)
                EXPECT_NEAR(id[size_t(i * c.n + j)], i == j ? 1.0 : 0.0, 1e-12) << "n " << c.n;
    }
    double diag[] = {2, 0, 0, 0, 4, 0, 0, 0, 8};
    f.FDV_MatrixInverse(3, 3, diag);
    EXPECT_EQ(diag[0], 0.5);
    EXPECT_EQ(diag[4], 0.25);
    EXPECT_EQ(diag[8], 0.125);
    EXPECT_EQ(diag[1], 0.0);
}

TEST(FendralMatrix, SingularGivesNonFiniteValuesAndBadSizesAreIgnored) {
    Fendral f;
    double m[] = {1, 2, 2, 4};
    f.FDV_MatrixInverse(2, 2, m);
    bool allFinite = true;
    for (double v : m) allFinite = allFinite && std::isfinite(v);
    EXPECT_FALSE(allFinite);

    double keep[] = {1, 2, 3, 4, 5, 6};
    f.FDV_MatrixInverse(3, 2, keep);
    f.FDV_MatrixInverse(0, 0, keep);
    EXPECT_EQ(keep[0], 1);
    EXPECT_EQ(keep[5], 6);
}

TEST(FendralDataSort, BothDirectionsAndEqualValues) {
    Fendral f;
    struct Case {
        std::vector<double> in;
        int ascending;
        std::vector<double> out;
    };
    const Case cases[] = {
        {{3, 1, 2}, 1, {1, 2, 3}},
        {{3, 1, 2}, 0, {3, 2, 1}},
        {{2, 5, 2, -1, 5, 0}, 7, {-1, 0, 2, 2, 5, 5}},
        {{2, 5, 2, -1, 5, 0}, 0, {5, 5, 2, 2, 0, -1}},
        {{4}, 1, {4}},
    };
    for (const Case& c : cases) {
        std::vector<double> v = c.in;
        f.FDV_DataSort(v.data(), int(v.size()), c.ascending);
        EXPECT_EQ(v, c.out);
    }
    double untouched[] = {3, 1};
    f.FDV_DataSort(untouched, 0, 1);
    f.FDV_DataSort(untouched, -2, 1);
    EXPECT_EQ(untouched[0], 3);
}

TEST(FendralExports, NullPointersAreRefused) {
    Fendral f;
    Image img = Disc(kSize, kSize, 60, 60, 30);
    double v = 0;
    tagPOINT p{};
    EXPECT_EQ(f.FDV_CircleFitting(kAxisRect, nullptr, kSize), 0);
    EXPECT_EQ(f.FDV_CircleFittingPoint(nullptr, 12, &v, &v, &v), 0);
    EXPECT_EQ(f.FDV_CircleFittingByLS(kAxisRect, img.data(), kSize, nullptr, &v, &v, 0), 0);
    EXPECT_EQ(f.FDV_CirleFittingByLs_Edge(kAxisRect, nullptr, kSize, &v, &v, &v, 10, 0), 0);
    EXPECT_EQ(f.FDV_GetStartEndPoint(p, p, img.data(), kSize, nullptr, &p), 0);
    EXPECT_EQ(f.FDV_ComputeInnerRadius(kAxisRect, 60, 60, img.data(), kSize, nullptr), 0);
    EXPECT_EQ(f.FDV_ComputeDonutWidth(kAxisRect, 60, 60, nullptr, kSize, nullptr), 0);
    f.FDV_CircleParmeterSet(nullptr);
    f.FDV_CircleParmeterGet(nullptr);
    f.FDV_CircleDataGet(nullptr);
    f.FDV_ComputeCircleByLS(nullptr, 4, &v, &v, &v);
    f.FDV_LineFittingByLS(nullptr, 9, &v, &v);
    f.FDV_LineFittingByLSD(nullptr, 9, &v, &v);
    f.FDV_LineFittingByMED(nullptr, 9, &v, &v);
    f.FDV_GetCircleMinMaxAxis(kAxisRect, img.data(), kSize, 60, 60, nullptr, nullptr);
    f.FDV_GetCircleMinMaxAxisWithFilter(kAxisRect, nullptr, kSize, 60, 60, nullptr, nullptr);
    f.FDV_GetDiameterFilterSigma(nullptr);
    f.FDV_MatrixInverse(2, 2, nullptr);
    f.FDV_DataSort(nullptr, 3, 1);
    EXPECT_EQ(v, 0.0);
}

}  // namespace
