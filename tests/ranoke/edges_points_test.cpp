// Edge points along a guide segment, in a rectangle and per column, through
// the exports of libRanoke.so as a host calls them.
#include <cmath>
#include <functional>
#include <vector>

#include "edges_library.h"

namespace {

using edges_test::Frame;
using edges_test::Points;
using edges_test::Pt;
using edges_test::Ranoke;
using edges_test::RealPoints;
using edges_test::Rect;

// ---- guide-segment sampling ----

// With searchLength 1 and threshold -1 the binary search records every
// sample pixel itself, so the output is the list of samples.
TEST(CenterLineSampling, YieldsTruncatedLengthSamplesStartingAtP1) {
    Ranoke r;
    struct Case {
        tagPOINT p1, p2;
        int count;
    };
    const Case cases[] = {
        {Pt(0, 0), Pt(10, 0), 10},  // t after ten steps stays just below 1
        {Pt(10, 0), Pt(0, 0), 10},  // reversed: x = 10 .. 1, p2 never a sample
        {Pt(0, 0), Pt(10, 6), 11},  // L = 11.66 rounds up, the twelfth is dropped
        {Pt(0, 0), Pt(9, 0), 9},    // whole lengths whose accumulated t passes 1
        {Pt(0, 0), Pt(0, 11), 11}, {Pt(0, 0), Pt(20, 0), 20}, {Pt(0, 0), Pt(21, 0), 21},
        {Pt(3, 4), Pt(0, 0), 5},   {Pt(7, 7), Pt(7, 7), 0},  // p1 = p2: no samples
    };
    Frame img(32, 32, 0);
    for (const Case& c : cases) {
        auto pts = Points(32);
        const int n = r.centerBinary(img.data(), c.p1, c.p2, 32, 1, -1, pts.data(), 0);
        ASSERT_EQ(n, c.count) << c.p1.x << "," << c.p1.y << " -> " << c.p2.x << "," << c.p2.y;
        EXPECT_TRUE(pts.UntouchedFrom(n));
        const double len = std::hypot(c.p2.x - c.p1.x, c.p2.y - c.p1.y);
        for (int i = 0; i < n; ++i) {
            const double t = i / len;  // one pixel of length per sample
            EXPECT_NEAR(pts[i].x, c.p1.x + (c.p2.x - c.p1.x) * t, 0.5 + 1e-9) << "sample " << i;
            EXPECT_NEAR(pts[i].y, c.p1.y + (c.p2.y - c.p1.y) * t, 0.5 + 1e-9) << "sample " << i;
        }
        if (n > 0) {
            EXPECT_EQ(pts[0].x, c.p1.x);
            EXPECT_EQ(pts[0].y, c.p1.y);
        }
    }
    EXPECT_TRUE(img.GuardsIntact());
}

TEST(CenterLineSampling, DirectionOutsideZeroToThreeFindsNothingWithoutReading) {
    Ranoke r;
    for (int direction : {-1, 4, 100}) {
        auto pts = Points(16);
        auto dpts = RealPoints(16);
        // A null image shows that nothing is read.
        EXPECT_EQ(r.centerGradient(nullptr, Pt(0, 0), Pt(10, 0), 32, 5, 0, pts.data(), direction), 0);
        EXPECT_EQ(r.centerWeight(nullptr, Pt(0, 0), Pt(10, 0), 32, 5, 0, pts.data(), direction), 0);
        EXPECT_EQ(r.centerBinary(nullptr, Pt(0, 0), Pt(10, 0), 32, 5, 0, pts.data(), direction), 0);
        EXPECT_EQ(r.centerWeightD(nullptr, Pt(0, 0), Pt(10, 0), 32, 5, 0, dpts.data(), direction), 0);
        EXPECT_TRUE(pts.UntouchedFrom(0));
        EXPECT_TRUE(dpts.UntouchedFrom(0));
    }
}

// ---- gradient searches from the guide segment ----

// A 40 x 40 image with a step from 0 to 100 between row (or column) 20 and 21.
Frame StepImage(bool rows) {
    Frame img(40, 40, 0);
    if (rows)
        img.Fill(0, 21, 39, 39, 100);
    else
        img.Fill(21, 0, 39, 39, 100);
    return img;
}

TEST(CenterLineGradient, StepEdgeInEveryDirection) {
    Ranoke r;
    struct Case {
        int direction;
        tagPOINT p1, p2;  // four samples
        int plain;        // coordinate along the scan of each variant
        int weighted;
        double weightedD;
    };
    const Case cases[] = {
        {0, Pt(2, 10), Pt(6, 10), 21, 21, 20.5},  // centroid of 0 0 100 100 0 around row 20
        {1, Pt(2, 30), Pt(6, 30), 20, 21, 20.5},
        {2, Pt(10, 2), Pt(10, 6), 21, 21, 20.5},
        {3, Pt(30, 2), Pt(30, 6), 20, 21, 20.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        const bool column = c.direction < 2;
        Frame img = StepImage(column);
        auto plain = Points(4), weighted = Points(4);
        auto real = RealPoints(4);
        ASSERT_EQ(r.centerGradient(img.data(), c.p1, c.p2, 40, 20, 50, plain.data(), c.direction), 4);
        ASSERT_EQ(r.centerWeight(img.data(), c.p1, c.p2, 40, 20, 50, weighted.data(), c.direction), 4);
        ASSERT_EQ(r.centerWeightD(img.data(), c.p1, c.p2, 40, 20, 50, real.data(), c.direction), 4);
        for (int i = 0; i < 4; ++i) {
            const int across = 2 + i;  // the sample's coordinate across the scan
            if (column) {
                EXPECT_EQ(plain[i].x, across);
                EXPECT_EQ(plain[i].y, c.plain);
                EXPECT_EQ(weighted[i].x, across);
                EXPECT_EQ(weighted[i].y, c.weighted);
                EXPECT_EQ(real[i].x, across);
                EXPECT_EQ(real[i].y, c.weightedD);
            } else {
                EXPECT_EQ(plain[i].y, across);
                EXPECT_EQ(plain[i].x, c.plain);
                EXPECT_EQ(weighted[i].y, across);
                EXPECT_EQ(weighted[i].x, c.weighted);
                EXPECT_EQ(real[i].y, across);
                EXPECT_EQ(real[i].x, c.weightedD);
            }
        }
        EXPECT_TRUE(plain.UntouchedFrom(4) && weighted.UntouchedFrom(4) && real.UntouchedFrom(4));
        // The test is strict: a difference of 100 does not exceed 100.
        EXPECT_EQ(r.centerGradient(img.data(), c.p1, c.p2, 40, 20, 100, plain.data(), c.direction), 0);
        EXPECT_EQ(r.centerWeight(img.data(), c.p1, c.p2, 40, 20, 100, weighted.data(), c.direction), 0);
        EXPECT_EQ(r.centerWeightD(img.data(), c.p1, c.p2, 40, 20, 100, real.data(), c.direction), 0);
        // searchLength 1 examines no position.
        EXPECT_EQ(r.centerGradient(img.data(), c.p1, c.p2, 40, 1, 0, plain.data(), c.direction), 0);
        EXPECT_EQ(r.centerWeight(img.data(), c.p1, c.p2, 40, 1, 0, weighted.data(), c.direction), 0);
        EXPECT_TRUE(img.GuardsIntact());
    }
}

TEST(CenterLineGradient, SampleWithoutEdgeLeavesNoGap) {
    Ranoke r;
    Frame img = StepImage(true);
    img.Fill(3, 0, 3, 39, 0);  // no edge under the second sample
    auto pts = Points(4);
    ASSERT_EQ(r.centerGradient(img.data(), Pt(2, 10), Pt(6, 10), 40, 20, 50, pts.data(), 0), 3);
    EXPECT_EQ(pts[0].x, 2);
    EXPECT_EQ(pts[1].x, 4);
    EXPECT_EQ(pts[2].x, 5);
    EXPECT_TRUE(pts.UntouchedFrom(3));
}

// Threshold -1 on a uniform image: every examined position qualifies and
// every centroid window is flat (the centroid is the difference centre), so
// the counts show which samples the guards and the window bounds keep.
TEST(CenterLineGradient, CentroidVariantsPassOverSamplesNearTheBorders) {
    Ranoke r;
    struct Case {
        int direction;
        tagPOINT p1, p2;
        int weighted, weightedD;
        tagPOINT firstWeighted;
    };
    const Case cases[] = {
        // Row 0 fails the guard; a half-width-2 window from row 1 would reach row -1.
        {0, Pt(5, 0), Pt(5, 10), 8, 8, Pt(5, 3)},
        {1, Pt(5, 0), Pt(5, 30), 24, 24, Pt(5, 5)},  // guard y >= B + 1
        {2, Pt(0, 5), Pt(40, 5), 33, 32, Pt(2, 5)},  // x >= 1, x + B + 1 < stride
        {3, Pt(0, 5), Pt(40, 5), 33, 32, Pt(5, 5)},  // x >= B + 1, x + 1 < stride
    };
    Frame img(40, 40, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        auto pts = Points(40);
        auto real = RealPoints(40);
        const int n = r.centerWeight(img.data(), c.p1, c.p2, 40, 5, -1, pts.data(), c.direction);
        EXPECT_EQ(n, c.weighted);
        EXPECT_EQ(pts[0].x, c.firstWeighted.x);
        EXPECT_EQ(pts[0].y, c.firstWeighted.y);
        EXPECT_TRUE(pts.UntouchedFrom(n));
        const int nd = r.centerWeightD(img.data(), c.p1, c.p2, 40, 5, -1, real.data(), c.direction);
        EXPECT_EQ(nd, c.weightedD);
        EXPECT_TRUE(real.UntouchedFrom(nd));
    }
    EXPECT_TRUE(img.GuardsIntact());
}

TEST(CenterLineGradient, CentroidWindowAboveRowZeroRecordsNoPoint) {
    Ranoke r;
    // Rows 0 .. 2 dark, rows 3 .. bright: from a sample in row 1 the first
    // qualifying difference is centred on row 2, whose half-width-2 window
    // starts at row -1.
    Frame img(8, 12, 0);
    img.Fill(0, 3, 7, 11, 200);
    auto pts = Points(2);
    auto real = RealPoints(2);
    EXPECT_EQ(r.centerWeight(img.data(), Pt(4, 1), Pt(4, 2), 8, 5, 50, pts.data(), 0), 0);
    EXPECT_EQ(r.centerWeightD(img.data(), Pt(4, 1), Pt(4, 2), 8, 5, 50, real.data(), 0), 0);
    // The plain variant needs no window and reports the pixel past the centre.
    ASSERT_EQ(r.centerGradient(img.data(), Pt(4, 1), Pt(4, 2), 8, 5, 50, pts.data(), 0), 1);
    EXPECT_EQ(pts[0].y, 3);
    // One row lower the window fits: the differences around row 3 are
    // 0 0 200 200 0, centroid 3.5.
    img.Fill(0, 0, 7, 11, 0);
    img.Fill(0, 4, 7, 11, 200);
    ASSERT_EQ(r.centerWeightD(img.data(), Pt(4, 2), Pt(4, 3), 8, 5, 50, real.data(), 0), 1);
    EXPECT_EQ(real[0].y, 3.5);
    EXPECT_TRUE(img.GuardsIntact());
}

// ---- binary search from the guide segment ----

TEST(CenterLineBinary, FirstPixelAboveThresholdInCentredWindow) {
    Ranoke r;
    Frame img(20, 20, 10);
    img(5, 8) = 200;  // column 5: bright at rows 8 and 12
    img(5, 12) = 200;
    img(8, 15) = 200;  // row 15: bright at columns 8 and 12
    img(12, 15) = 200;
    struct Case {
        int direction;
        tagPOINT sample;
        int searchLength, threshold, count;
        tagPOINT found;
    };
    const Case cases[] = {
        {0, Pt(5, 10), 3, 199, 1, Pt(5, 8)},   // window rows 8 .. 12 downwards
        {1, Pt(5, 10), 3, 199, 1, Pt(5, 12)},  // the same window upwards
        {2, Pt(10, 15), 3, 199, 1, Pt(8, 15)}, {3, Pt(10, 15), 3, 199, 1, Pt(12, 15)},
        {0, Pt(5, 10), 2, 199, 0, Pt(0, 0)},  // rows 9 .. 11: none
        {0, Pt(5, 10), 3, 200, 0, Pt(0, 0)},  // strictly above the threshold
        {0, Pt(5, 8), 0, -1, 0, Pt(0, 0)},    // searchLength 0 examines nothing
    };
    for (const Case& c : cases) {
        auto pts = Points(1);
        const tagPOINT p2 = Pt(c.sample.x + 1, c.sample.y);  // one sample
        const int n =
            r.centerBinary(img.data(), c.sample, p2, 20, c.searchLength, c.threshold, pts.data(), c.direction);
        ASSERT_EQ(n, c.count) << "direction " << c.direction;
        if (n == 1) {
            EXPECT_EQ(pts[0].x, c.found.x);
            EXPECT_EQ(pts[0].y, c.found.y);
        }
        EXPECT_TRUE(pts.UntouchedFrom(n));
    }
    EXPECT_TRUE(img.GuardsIntact());
}

// ---- edge points in a rectangle ----

// 20 x 10 with columns <= 9 at 0 and columns >= 10 at 200, or its transpose.
Frame VerticalStep() {
    Frame img(20, 10, 0);
    img.Fill(10, 0, 19, 9, 200);
    return img;
}
Frame HorizontalStep() {
    Frame img(10, 20, 0);
    img.Fill(0, 10, 9, 19, 200);
    return img;
}

using RectEdges = int (*)(unsigned char*, tagRECT, int, tagPOINT*, int, int);

TEST(RectEdgePoints, StepEdgeEveryVariantAndDirection) {
    Ranoke r;
    struct Case {
        const char* name;
        RectEdges op;
        int direction, threshold;
        int count;
        int firstLine;  // first scan line with a point; lines follow one by one
        int at;         // coordinate along the scan
    };
    const Case cases[] = {
        {"gradient", r.gradientPoints, 2, 50, 10, 0, 10},  // centroid of 0 200 200 around 9
        {"gradient", r.gradientPoints, 3, 50, 10, 0, 10},  // centroid of 200 200 0 around 10
        {"gradient", r.gradientPoints, 0, 50, 10, 0, 10},
        {"gradient", r.gradientPoints, 1, 50, 10, 0, 10},
        {"gradient", r.gradientPoints, 2, 200, 0, 0, 0},  // strict test
        {"sobel", r.sobelPoints, 2, 100, 6, 2, 10},       // 800 / 4 > 100; rows 2 .. 7 only
        {"sobel", r.sobelPoints, 3, 100, 6, 2, 10},
        {"sobel", r.sobelPoints, 0, 100, 6, 2, 10},
        {"sobel", r.sobelPoints, 1, 100, 6, 2, 10},
        {"sobel", r.sobelPoints, 2, 200, 0, 0, 0},      // 200 is not above 200
        {"binary", r.binaryPoints, 2, 200, 10, 0, 10},  // at or above the level
        {"binary", r.binaryPoints, 3, 200, 10, 0, 18},  // the first scanned pixel from the right
        {"binary", r.binaryPoints, 0, 200, 10, 0, 10},
        {"binary", r.binaryPoints, 1, 200, 10, 0, 18},
        {"binary", r.binaryPoints, 2, 201, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " direction " + std::to_string(c.direction) + " threshold " +
                     std::to_string(c.threshold));
        const bool columns = c.direction < 2;
        Frame img = columns ? HorizontalStep() : VerticalStep();
        const tagRECT rect = columns ? Rect(0, 0, 9, 19) : Rect(0, 0, 19, 9);
        auto pts = Points(10);
        const int n = c.op(img.data(), rect, img.width(), pts.data(), c.threshold, c.direction);
        ASSERT_EQ(n, c.count);
        for (int i = 0; i < n; ++i) {
            const tagPOINT want = columns ? Pt(c.firstLine + i, c.at) : Pt(c.at, c.firstLine + i);
            EXPECT_EQ(pts[i].x, want.x) << i;
            EXPECT_EQ(pts[i].y, want.y) << i;
        }
        EXPECT_TRUE(pts.UntouchedFrom(n));
        EXPECT_TRUE(img.GuardsIntact());
    }
}

TEST(RectEdgePoints, UniformImage) {
    Ranoke r;
    Frame img(16, 12, 50);
    const tagRECT rect = Rect(2, 3, 12, 9);
    for (int direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE(direction);
        const bool columns = direction < 2;
        const int lines = columns ? 11 : 7;
        auto pts = Points(11);
        EXPECT_EQ(r.gradientPoints(img.data(), rect, 16, pts.data(), 0, direction), 0);
        EXPECT_EQ(r.sobelPoints(img.data(), rect, 16, pts.data(), 0, direction), 0);
        EXPECT_EQ(r.binaryPoints(img.data(), rect, 16, pts.data(), 51, direction), 0);
        EXPECT_TRUE(pts.UntouchedFrom(0));
        // Every scan line records its first scanned pixel.
        ASSERT_EQ(r.binaryPoints(img.data(), rect, 16, pts.data(), 50, direction), lines);
        const int first[4] = {3 + 1, 9 - 1, 2 + 1, 12 - 1};
        for (int i = 0; i < lines; ++i) {
            EXPECT_EQ(columns ? pts[i].y : pts[i].x, first[direction]);
            EXPECT_EQ(columns ? pts[i].x : pts[i].y, (columns ? 2 : 3) + i);
        }
        EXPECT_TRUE(pts.UntouchedFrom(lines));
        // A negative threshold passes a flat spot: the centroid of three zero
        // measures is the position itself.
        auto g = Points(11);
        ASSERT_EQ(r.gradientPoints(img.data(), rect, 16, g.data(), -1, direction), lines);
        const int start[4] = {3 + 2, 9 - 2, 2 + 2, 12 - 2};
        EXPECT_EQ(columns ? g[0].y : g[0].x, start[direction]);
        auto s = Points(11);
        ASSERT_EQ(r.sobelPoints(img.data(), rect, 16, s.data(), -1, direction), lines - 4);
        EXPECT_EQ(columns ? s[0].y : s[0].x, start[direction]);
        EXPECT_EQ(columns ? s[0].x : s[0].y, (columns ? 2 : 3) + 2);
    }
}

TEST(RectEdgePoints, TooSmallRectangleOrUnknownDirectionGivesNothing) {
    Ranoke r;
    Frame img(10, 10, 0);
    img.Fill(0, 2, 9, 9, 255);
    for (RectEdges op : {r.gradientPoints, r.sobelPoints}) {
        auto pts = Points(10);
        EXPECT_EQ(op(img.data(), Rect(0, 0, 9, 3), 10, pts.data(), 10, 0), 0);  // four rows
        EXPECT_TRUE(pts.UntouchedFrom(0));
    }
    auto pts = Points(10);
    EXPECT_EQ(r.binaryPoints(img.data(), Rect(0, 0, 9, 1), 10, pts.data(), 10, 0), 0);  // two rows
    for (RectEdges op : {r.gradientPoints, r.sobelPoints, r.binaryPoints})
        for (int direction : {-1, 4}) EXPECT_EQ(op(nullptr, Rect(0, 0, 9, 9), 10, pts.data(), 10, direction), 0);
    EXPECT_TRUE(pts.UntouchedFrom(0));
}

// Pixels outside the rectangle must not matter: two images that differ only
// there give the same points.
TEST(RectEdgePoints, ReadOnlyInsideTheRectangle) {
    Ranoke r;
    const tagRECT rect = Rect(5, 6, 22, 20);
    Frame a(30, 30), b(30, 30);
    const auto inside = vision_test::RandomImage(30, 30, 7);
    const auto outsideA = vision_test::RandomImage(30, 30, 8);
    const auto outsideB = vision_test::RandomImage(30, 30, 9);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool in = x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
            a(x, y) = in ? inside[y * 30 + x] : outsideA[y * 30 + x];
            b(x, y) = in ? inside[y * 30 + x] : outsideB[y * 30 + x];
        }
    for (RectEdges op : {r.gradientPoints, r.sobelPoints, r.binaryPoints})
        for (int direction = 0; direction < 4; ++direction)
            for (int threshold : {20, 60, 130}) {
                auto pa = Points(18), pb = Points(18);
                const int na = op(a.data(), rect, 30, pa.data(), threshold, direction);
                const int nb = op(b.data(), rect, 30, pb.data(), threshold, direction);
                ASSERT_EQ(na, nb);
                for (int i = 0; i < na; ++i) {
                    EXPECT_EQ(pa[i].x, pb[i].x);
                    EXPECT_EQ(pa[i].y, pb[i].y);
                    EXPECT_TRUE(pa[i].x >= rect.left && pa[i].x <= rect.right);
                    EXPECT_TRUE(pa[i].y >= rect.top && pa[i].y <= rect.bottom);
                }
                EXPECT_TRUE(pa.UntouchedFrom(na));
            }
}

// ---- column profiles ----

TEST(ColumnProfiles, MomentPreservingPositionCountsDarkSamples) {
    Ranoke r;
    // Columns 1 .. 3 of rows 2 .. 6: 0 0 0 255 255, 255 255 0 0 0, flat 80.
    // Rows outside the rectangle hold other values that must not count.
    Frame img(5, 9, 33);
    const int profiles[3][5] = {{0, 0, 0, 255, 255}, {255, 255, 0, 0, 0}, {80, 80, 80, 80, 80}};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 5; ++k) img(1 + c, 2 + k) = uint8_t(profiles[c][k]);
    std::vector<double> xs(4, -1.0), ys(4, -1.0);
    ASSERT_EQ(r.horizEdgePoints(img.data(), Rect(1, 2, 3, 6), 5, xs.data(), ys.data()), 3);
    EXPECT_EQ(xs[0], 1.0);
    EXPECT_EQ(xs[1], 2.0);
    EXPECT_EQ(xs[2], 3.0);
    EXPECT_NEAR(ys[0], 2.0 + 3.0, 1e-9);
    EXPECT_NEAR(ys[1], 2.0 + 3.0, 1e-9);  // the order of the samples does not enter
    EXPECT_TRUE(std::isnan(ys[2]));       // a flat column is reported as NaN
    EXPECT_EQ(xs[3], -1.0);
    EXPECT_EQ(ys[3], -1.0);
    EXPECT_TRUE(img.GuardsIntact());
}

TEST(ColumnProfiles, FewerThanThreeRowsOrNoColumnsReportNothing) {
    Ranoke r;
    Frame img(5, 5, 0);
    img.Fill(0, 1, 4, 4, 200);
    std::vector<double> xs(5, -1.0), ys(5, -1.0);
    EXPECT_EQ(r.horizEdgePoints(img.data(), Rect(0, 0, 4, 1), 5, xs.data(), ys.data()), 0);
    EXPECT_EQ(r.horizEdgePoints(img.data(), Rect(0, 3, 4, 2), 5, xs.data(), ys.data()), 0);
    EXPECT_EQ(r.horizEdgePoints(img.data(), Rect(3, 0, 2, 4), 5, xs.data(), ys.data()), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(xs[i], -1.0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ys[i], -1.0);
    auto pts = Points(5);
    EXPECT_EQ(r.horizMaxGradient(img.data(), Rect(3, 0, 2, 4), 5, pts.data()), 0);
    EXPECT_TRUE(pts.UntouchedFrom(0));
}

TEST(ColumnProfiles, MaxGradientRowPerColumn) {
    Ranoke r;
    // Rectangle rows 2 .. 9 of a 4 x 12 image; rows 0, 1, 10, 11 are bright
    // and must not be read.
    Frame img(4, 12, 255);
    img.Fill(0, 2, 3, 9, 0);
    img.Fill(1, 6, 1, 9, 90);  // column 1: equal maxima at rows 5 and 6
    const int col3[8] = {0, 0, 10, 10, 10, 10, 100, 100};
    for (int k = 0; k < 8; ++k) img(3, 2 + k) = uint8_t(col3[k]);
    auto pts = Points(4);
    ASSERT_EQ(r.horizMaxGradient(img.data(), Rect(0, 2, 3, 9), 4, pts.data()), 4);
    const int rows[4] = {
        3,  // flat first column: top + 1
        5,  // the upper of two equal maxima
        5,  // flat column: the previous column's row
        7,  // 90 at rows 7 and 8 beats the earlier 10
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pts[i].x, i);
        EXPECT_EQ(pts[i].y, rows[i]) << "column " << i;
    }
    EXPECT_TRUE(pts.UntouchedFrom(4));
    EXPECT_TRUE(img.GuardsIntact());
}

}  // namespace
