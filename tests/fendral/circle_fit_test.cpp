// Fendral's circle fits and fitting state through the exports, loaded by file
// name as a host does. Each test runs in a fresh process, so the state starts
// at its load-time values.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "fendral_host.h"

namespace {

using fendral_test::BoundaryByDirection;
using fendral_test::Disc;
using fendral_test::Fendral;
using fendral_test::Image;
using fendral_test::RoundHalfUp;

constexpr int kSize = 121;
// A disc of radius 30 around (60, 60) in a 91 x 91 rectangle: radius W / 3.
constexpr tagRECT kDiscRect{15, 15, 105, 105};

void ExpectBoundsFollow(const CIRCLE_DATA_GET_STRUCT& d) {
    EXPECT_EQ(d.left, RoundHalfUp(d.centerX - d.radius));
    EXPECT_EQ(d.top, RoundHalfUp(d.centerY - d.radius));
    EXPECT_EQ(d.right, RoundHalfUp(d.centerX + d.radius));
    EXPECT_EQ(d.bottom, RoundHalfUp(d.centerY + d.radius));
    EXPECT_EQ(d.pixelX, RoundHalfUp(d.centerX));
    EXPECT_EQ(d.pixelY, RoundHalfUp(d.centerY));
}

void ExpectSameData(const CIRCLE_DATA_GET_STRUCT& a, const CIRCLE_DATA_GET_STRUCT& b) {
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t c = v.size();
    return c % 2 ? v[c / 2] : (v[c / 2 - 1] + v[c / 2]) / 2;
}

TEST(FendralState, LoadTimeValues) {
    Fendral f;
    CIRCLE_PARAM_STRUCT p;
    std::memset(&p, 0xAB, sizeof p);
    f.FDV_CircleParmeterGet(&p);
    EXPECT_EQ(p.sampleDivisor, 10);
    EXPECT_EQ(p.centerMargin, 0.25);
    EXPECT_EQ(p.radiusLow, 0.25);
    EXPECT_EQ(p.radiusHigh, 0.75);
    EXPECT_EQ(p.outlierWeight, -1.0);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&p);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(bytes[i], 0xAB) << "padding byte " << i;

    CIRCLE_DATA_GET_STRUCT zero{};
    ExpectSameData(f.Data(), zero);
    double sigma = 0;
    f.FDV_GetDiameterFilterSigma(&sigma);
    EXPECT_EQ(sigma, 3.0);
}

TEST(FendralState, ParametersRoundTripWithoutValidation) {
    Fendral f;
    CIRCLE_PARAM_STRUCT set{};
    set.sampleDivisor = 3;
    set.centerMargin = -0.5;
    set.radiusLow = 0.9;  // above radiusHigh: no radius can be kept
    set.radiusHigh = 0.1;
    set.outlierWeight = 2.5;
    f.FDV_CircleParmeterSet(&set);
    CIRCLE_PARAM_STRUCT got{};
    f.FDV_CircleParmeterGet(&got);
    EXPECT_EQ(got.sampleDivisor, 3);
    EXPECT_EQ(got.centerMargin, -0.5);
    EXPECT_EQ(got.radiusLow, 0.9);
    EXPECT_EQ(got.radiusHigh, 0.1);
    EXPECT_EQ(got.outlierWeight, 2.5);

    f.FDV_SetDiameterFilterSigma(-7.0);
    double sigma = 0;
    f.FDV_GetDiameterFilterSigma(&sigma);
    EXPECT_EQ(sigma, -7.0);

    // The empty radius band makes the fit fail after its centre stage.
    Image img = Disc(kSize, kSize, 60, 60, 30);
    EXPECT_EQ(f.FDV_CircleFitting(kDiscRect, img.data(), kSize), 0);
}

TEST(FendralRobustFit, DiscGivesCentreAndMedianBoundaryDistance) {
    Fendral f;
    Image img = Disc(kSize, kSize, 60, 60, 30);
    ASSERT_EQ(f.FDV_CircleFitting(kDiscRect, img.data(), kSize), 1);
    const CIRCLE_DATA_GET_STRUCT d = f.Data();
    EXPECT_NEAR(d.centerX, 60.0, 0.25);
    EXPECT_NEAR(d.centerY, 60.0, 0.25);

    // The radius is the median distance of all scanned boundary points (in the
    // band 0.25 W .. 0.75 W) to the fitted centre.
    std::vector<double> radii;
    for (const auto& dir : BoundaryByDirection(img, kSize, kDiscRect))
        for (const tagPOINT& p : dir) {
            const double r = std::hypot(p.x - d.centerX, p.y - d.centerY);
            if (r > 91 * 0.25 && r < 91 * 0.75) radii.push_back(r);
        }
    EXPECT_DOUBLE_EQ(d.radius, Median(radii));
    EXPECT_NEAR(d.radius, 30.0, 0.6);
    ExpectBoundsFollow(d);
    EXPECT_EQ(d.pixelX, 60);
    EXPECT_EQ(d.pixelY, 60);
}

TEST(FendralRobustFit, FailuresBeforeTheCentreLeaveTheStateUnchanged) {
    Fendral f;
    Image disc = Disc(kSize, kSize, 60, 60, 30);
    ASSERT_EQ(f.FDV_CircleFitting(kDiscRect, disc.data(), kSize), 1);
    const CIRCLE_DATA_GET_STRUCT before = f.Data();

    Image blank(size_t(kSize) * kSize, 0);
    EXPECT_EQ(f.FDV_CircleFitting(kDiscRect, blank.data(), kSize), 0);
    ExpectSameData(f.Data(), before);

    // Two white pixels: 8 boundary points, fewer than 10.
    Image few(size_t(kSize) * kSize, 0);
    few[size_t(50) * kSize + 50] = few[size_t(51) * kSize + 52] = 255;
    EXPECT_EQ(f.FDV_CircleFitting(kDiscRect, few.data(), kSize), 0);
    ExpectSameData(f.Data(), before);

    // A disc in the outer quarter of the rectangle: no centre passes the margin test.
    Image corner = Disc(kSize, kSize, 27, 27, 10);
    EXPECT_EQ(f.FDV_CircleFitting(kDiscRect, corner.data(), kSize), 0);
    ExpectSameData(f.Data(), before);

    // A sampleDivisor of 0 is refused before anything is computed.
    CIRCLE_PARAM_STRUCT p{};
    f.FDV_CircleParmeterGet(&p);
    p.sampleDivisor = 0;
    f.FDV_CircleParmeterSet(&p);
    EXPECT_EQ(f.FDV_CircleFitting(kDiscRect, disc.data(), kSize), 0);
    p.sampleDivisor = -4;
    f.FDV_CircleParmeterSet(&p);
    EXPECT_EQ(f.FDV_CircleFitting(kDiscRect, disc.data(), kSize), 0);
    ExpectSameData(f.Data(), before);
}

TEST(FendralRobustFit, TallRectangleTakesMarginsFromEachSideAndTheBandFromTheWidth) {
    Fendral f;
    // 60 wide, 120 tall: centres must keep 15 columns and 30 rows from the
    // sides, and radii lie in 15 .. 45 (from the width, not 30 .. 90 from the height).
    const tagRECT tall{10, 10, 69, 129};
    Image centred = Disc(80, 140, 40, 70, 20);
    ASSERT_EQ(f.FDV_CircleFitting(tall, centred.data(), 80), 1);
    const CIRCLE_DATA_GET_STRUCT d = f.Data();
    EXPECT_NEAR(d.centerX, 40.0, 0.25);
    EXPECT_NEAR(d.centerY, 70.0, 0.25);
    EXPECT_NEAR(d.radius, 20.0, 0.6);

    // 22 rows below the top side: inside a margin of 15, outside one of 30.
    Image high = Disc(80, 140, 40, 32, 20);
    EXPECT_EQ(f.FDV_CircleFitting(tall, high.data(), 80), 0);
    ExpectSameData(f.Data(), d);
}

TEST(FendralRobustFit, SmallDiscStoresTheCentreAndKeepsTheOldRadius) {
    Fendral f;
    Image big = Disc(kSize, kSize, 60, 60, 30);
    ASSERT_EQ(f.FDV_CircleFitting(kDiscRect, big.data(), kSize), 1);
    const CIRCLE_DATA_GET_STRUCT before = f.Data();

    // Radius 18 < 0.25 * 91: the centre stage passes, no radius lies in the band.
    Image small = Disc(kSize, kSize, 57, 62, 18);
    EXPECT_EQ(f.FDV_CircleFitting(kDiscRect, small.data(), kSize), 0);
    const CIRCLE_DATA_GET_STRUCT after = f.Data();
    EXPECT_NEAR(after.centerX, 57.0, 0.5);
    EXPECT_NEAR(after.centerY, 62.0, 0.5);
    EXPECT_EQ(after.radius, before.radius);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_EQ(after.pixelX, before.pixelX);
    EXPECT_EQ(after.pixelY, before.pixelY);
}

// The twelve lattice points of the circle of radius 5 around (20, 30), by angle.
std::vector<tagPOINT> LatticeCircle() {
    const int offsets[12][2] = {{5, 0},  {4, 3},   {3, 4},   {0, 5},  {-3, 4}, {-4, 3},
                                {-5, 0}, {-4, -3}, {-3, -4}, {0, -5}, {3, -4}, {4, -3}};
    std::vector<tagPOINT> pts;
    for (const auto& o : offsets) pts.push_back({20 + o[0], 30 + o[1]});
    return pts;
}

TEST(FendralRobustFit, PointListNeedsTenPointsAndStoresOnlyTheCentre) {
    Fendral f;
    Image disc = Disc(kSize, kSize, 60, 60, 30);
    ASSERT_EQ(f.FDV_CircleFitting(kDiscRect, disc.data(), kSize), 1);
    const CIRCLE_DATA_GET_STRUCT before = f.Data();

    std::vector<tagPOINT> pts = LatticeCircle();
    double cx = -1, cy = -1, r = -1;
    // Nine points: the step is 0, every triple is degenerate. The step divides
    // by a fixed 10, whatever sampleDivisor the image fit uses.
    CIRCLE_PARAM_STRUCT p{};
    f.FDV_CircleParmeterGet(&p);
    p.sampleDivisor = 3;
    f.FDV_CircleParmeterSet(&p);
    EXPECT_EQ(f.FDV_CircleFittingPoint(pts.data(), 9, &cx, &cy, &r), 0);
    EXPECT_EQ(f.FDV_CircleFittingPoint(pts.data(), 0, &cx, &cy, &r), 0);
    EXPECT_EQ(f.FDV_CircleFittingPoint(pts.data(), -3, &cx, &cy, &r), 0);
    EXPECT_EQ(cx, -1);
    ExpectSameData(f.Data(), before);

    for (int count : {10, 12}) {
        ASSERT_EQ(f.FDV_CircleFittingPoint(pts.data(), count, &cx, &cy, &r), 1) << count;
        EXPECT_NEAR(cx, 20.0, 1e-3);
        EXPECT_NEAR(cy, 30.0, 1e-3);
        EXPECT_NEAR(r, 5.0, 1e-3);
        const CIRCLE_DATA_GET_STRUCT d = f.Data();
        EXPECT_EQ(d.centerX, cx);
        EXPECT_EQ(d.centerY, cy);
        EXPECT_EQ(d.radius, before.radius);
        EXPECT_EQ(d.left, before.left);
        EXPECT_EQ(d.bottom, before.bottom);
        EXPECT_EQ(d.pixelX, before.pixelX);
        EXPECT_EQ(d.pixelY, before.pixelY);
    }
}

TEST(FendralLeastSquares, ExactCirclePointsAndAPivotingCase) {
    Fendral f;
    const CIRCLE_DATA_GET_STRUCT before = f.Data();
    tagPOINT four[] = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
    double cx = 0, cy = 0, r = 0;
    f.FDV_ComputeCircleByLS(four, 4, &cx, &cy, &r);
    EXPECT_NEAR(cx, 0.0, 1e-9);
    EXPECT_NEAR(cy, 0.0, 1e-9);
    EXPECT_NEAR(r, 10.0, 1e-9);

    std::vector<tagPOINT> lattice = LatticeCircle();
    f.FDV_ComputeCircleByLS(lattice.data(), int(lattice.size()), &cx, &cy, &r);
    EXPECT_NEAR(cx, 20.0, 1e-9);
    EXPECT_NEAR(cy, 30.0, 1e-9);
    EXPECT_NEAR(r, 5.0, 1e-9);

    // Its normal equations meet a zero pivot during elimination.
    tagPOINT three[] = {{0, 0}, {1, 2}, {0, 2}};
    f.FDV_ComputeCircleByLS(three, 3, &cx, &cy, &r);
    EXPECT_NEAR(cx, 0.5, 1e-12);
    EXPECT_NEAR(cy, 1.0, 1e-12);
    EXPECT_NEAR(r, std::sqrt(1.25), 1e-12);

    // Points on one line have no circle: the results are not finite.
    tagPOINT line[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    f.FDV_ComputeCircleByLS(line, 4, &cx, &cy, &r);
    EXPECT_FALSE(std::isfinite(cx) && std::isfinite(cy) && std::isfinite(r));

    ExpectSameData(f.Data(), before);  // no state is touched
}

TEST(FendralLeastSquares, DiscAllPointsStoresTheRoundedCircle) {
    Fendral f;
    Image img = Disc(100, 100, 50, 50, 20);
    const tagRECT rect{0, 0, 99, 99};
    double cx = 0, cy = 0, r = 0;
    ASSERT_EQ(f.FDV_CircleFittingByLS(rect, img.data(), 100, &cx, &cy, &r, 0), 1);
    EXPECT_NEAR(cx, 50.0, 1e-6);
    EXPECT_NEAR(cy, 50.0, 1e-6);
    EXPECT_NEAR(r, 20.0, 0.6);

    // The fit of all four scans' points together, in scan order.
    std::vector<tagPOINT> all;
    for (const auto& dir : BoundaryByDirection(img, 100, rect)) all.insert(all.end(), dir.begin(), dir.end());
    double ex = 0, ey = 0, er = 0;
    f.FDV_ComputeCircleByLS(all.data(), int(all.size()), &ex, &ey, &er);
    EXPECT_EQ(cx, ex);
    EXPECT_EQ(cy, ey);
    EXPECT_EQ(r, er);

    const CIRCLE_DATA_GET_STRUCT d = f.Data();
    EXPECT_EQ(d.centerX, cx);
    EXPECT_EQ(d.centerY, cy);
    EXPECT_EQ(d.radius, r);
    ExpectBoundsFollow(d);
}

// The candidate the per-direction mode must report: |r_k - expected| <= best,
// best starting at 1e6, a later candidate winning a tie; the last one if none.
int ExpectedChoice(const double radii[4], int expected) {
    double best = 1000000.0;
    int chosen = 3;
    for (int k = 0; k < 4; ++k) {
        const double d = std::fabs(radii[k] - expected);
        if (d <= best) {
            best = d;
            chosen = k;
        }
    }
    return chosen;
}

struct DirectionFits {
    double cx[4], cy[4], r[4];
};

DirectionFits FitEachDirection(Fendral& f, const Image& img, int width, tagRECT rect) {
    DirectionFits fits{};
    auto dirs = BoundaryByDirection(img, width, rect);
    for (int k = 0; k < 4; ++k)
        f.FDV_ComputeCircleByLS(dirs[k].data(), int(dirs[k].size()), &fits.cx[k], &fits.cy[k], &fits.r[k]);
    return fits;
}

TEST(FendralLeastSquares, PerDirectionChoosesTheNearestRadius) {
    Fendral f;
    // An ellipse: the columns see its flat top and bottom, the rows its round
    // sides, so the directions fit circles of different radii.
    Image img = fendral_test::Ellipse(100, 100, 50, 50, 30, 20);
    const tagRECT rect{0, 0, 99, 99};
    const DirectionFits fits = FitEachDirection(f, img, 100, rect);
    for (int expected : {1, 10, 20, 30, 45, 200}) {
        const int k = ExpectedChoice(fits.r, expected);
        double cx = 0, cy = 0, r = 0;
        ASSERT_EQ(f.FDV_CircleFittingByLS(rect, img.data(), 100, &cx, &cy, &r, expected), 1);
        EXPECT_EQ(cx, fits.cx[k]) << "expected radius " << expected;
        EXPECT_EQ(cy, fits.cy[k]);
        EXPECT_EQ(r, fits.r[k]);
    }
    // All candidates farther than 1e6 from the expected radius: the last direction.
    double cx = 0, cy = 0, r = 0;
    ASSERT_EQ(f.FDV_CircleFittingByLS(rect, img.data(), 100, &cx, &cy, &r, 2000000000), 1);
    EXPECT_EQ(r, fits.r[3]);
    EXPECT_EQ(cx, fits.cx[3]);
}

TEST(FendralLeastSquares, PerDirectionTieGoesToTheLaterDirection) {
    Fendral f;
    // Symmetric about its middle row: the columns from the top and from the
    // bottom fit mirrored circles whose radii come out bit-identical.
    const char* rows[] = {
        ".....##.", "..#....#", "......#.", "#.#..#.#", "#.#..#.#", "......#.", "..#....#", ".....##.",
    };
    Image img(64, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (rows[y][x] == '#') img[size_t(y * 8 + x)] = 255;
    const tagRECT rect{0, 0, 7, 7};
    const DirectionFits fits = FitEachDirection(f, img, 8, rect);
    ASSERT_EQ(fits.r[0], fits.r[1]);
    ASSERT_NE(fits.cy[0], fits.cy[1]);
    ASSERT_EQ(ExpectedChoice(fits.r, 5), 1);  // directions 0 and 1 are nearest to 5

    double cx = 0, cy = 0, r = 0;
    ASSERT_EQ(f.FDV_CircleFittingByLS(rect, img.data(), 8, &cx, &cy, &r, 5), 1);
    EXPECT_EQ(cy, fits.cy[1]);
    EXPECT_EQ(cx, fits.cx[1]);
    EXPECT_EQ(r, fits.r[1]);
    EXPECT_EQ(f.Data().centerY, fits.cy[1]);
}

TEST(FendralLeastSquares, PerDirectionSkipsADirectionWithoutACircle) {
    Fendral f;
    // A disc cut by the rectangle's top side across the whole rectangle width:
    // the columns from the top all meet the cut row (collinear points, no
    // circle); the columns from the bottom see the lower arc.
    Image img = Disc(100, 100, 50, 50, 20);
    const tagRECT rect{40, 45, 60, 99};
    const DirectionFits fits = FitEachDirection(f, img, 100, rect);
    EXPECT_FALSE(std::isfinite(fits.r[0]));
    for (int expected : {20, 5}) {
        double cx = 0, cy = 0, r = 0;
        ASSERT_EQ(f.FDV_CircleFittingByLS(rect, img.data(), 100, &cx, &cy, &r, expected), 1);
        const int k = ExpectedChoice(fits.r, expected);
        EXPECT_NE(k, 0);
        EXPECT_EQ(r, fits.r[k]);
        EXPECT_EQ(cx, fits.cx[k]);
        EXPECT_TRUE(std::isfinite(r));
        EXPECT_TRUE(std::isfinite(f.Data().centerX));
    }
}

TEST(FendralLeastSquares, NonFiniteFitStoresIntMinBounds) {
    Fendral f;
    Image blank(size_t(40) * 40, 0);
    double cx = 0, cy = 0, r = 0;
    ASSERT_EQ(f.FDV_CircleFittingByLS({5, 5, 30, 30}, blank.data(), 40, &cx, &cy, &r, 0), 1);
    EXPECT_TRUE(std::isnan(cx));
    const CIRCLE_DATA_GET_STRUCT d = f.Data();
    EXPECT_TRUE(std::isnan(d.centerX));
    for (int v : {d.left, d.top, d.right, d.bottom, d.pixelX, d.pixelY}) EXPECT_EQ(v, INT_MIN);
}

TEST(FendralLeastSquares, EdgeVariantWithThresholdZeroTakesTheFirstInnerPositions) {
    Fendral f;
    Image uniform(size_t(30) * 30, 77);
    const tagRECT rect{4, 6, 20, 18};
    // Every position passes: each column gives rows top + 1 and bottom - 1, each
    // row columns left + 1 and right - 1.
    std::vector<tagPOINT> expected;
    for (int x = 5; x <= 19; ++x) expected.push_back({x, 7});
    for (int x = 5; x <= 19; ++x) expected.push_back({x, 17});
    for (int y = 7; y <= 17; ++y) expected.push_back({5, y});
    for (int y = 7; y <= 17; ++y) expected.push_back({19, y});
    double ex = 0, ey = 0, er = 0;
    f.FDV_ComputeCircleByLS(expected.data(), int(expected.size()), &ex, &ey, &er);

    double cx = 0, cy = 0, r = 0;
    ASSERT_EQ(f.FDV_CirleFittingByLs_Edge(rect, uniform.data(), 30, &cx, &cy, &r, 0, 0), 1);
    EXPECT_EQ(cx, ex);
    EXPECT_EQ(cy, ey);
    EXPECT_EQ(r, er);
    EXPECT_NEAR(cx, 12.0, 1e-9);
    EXPECT_NEAR(cy, 12.0, 1e-9);

    // A positive threshold finds nothing on a uniform image.
    ASSERT_EQ(f.FDV_CirleFittingByLs_Edge(rect, uniform.data(), 30, &cx, &cy, &r, 1, 0), 1);
    EXPECT_TRUE(std::isnan(r));
    EXPECT_EQ(f.Data().left, INT_MIN);
}

TEST(FendralLeastSquares, EdgeVariantNeedsTheGradientAtTwoNeighbouringPositions) {
    Fendral f;
    // A white square over columns and rows 10 .. 19. With threshold 765 a
    // position counts where the 3 x 3 gradient sees at least three quarters of
    // a full step: downward the gradient is strong at rows 9 and 10, so the
    // scan from the top stops at row 9; upward it is strong at rows 20 and 19,
    // and row 20 fails because row 21 is flat, so the scan from the bottom stops
    // at row 19. Likewise the rows give columns 9 and 19.
    Image img = fendral_test::Draw(30, 30, [](int x, int y) { return x >= 10 && x <= 19 && y >= 10 && y <= 19; });
    std::vector<tagPOINT> expected;
    for (int x = 10; x <= 19; ++x) expected.push_back({x, 9});
    for (int x = 10; x <= 19; ++x) expected.push_back({x, 19});
    for (int y = 10; y <= 19; ++y) expected.push_back({9, y});
    for (int y = 10; y <= 19; ++y) expected.push_back({19, y});
    double ex = 0, ey = 0, er = 0;
    f.FDV_ComputeCircleByLS(expected.data(), int(expected.size()), &ex, &ey, &er);
    double cx = 0, cy = 0, r = 0;
    ASSERT_EQ(f.FDV_CirleFittingByLs_Edge({1, 1, 28, 28}, img.data(), 30, &cx, &cy, &r, 765, 0), 1);
    EXPECT_EQ(cx, ex);
    EXPECT_EQ(cy, ey);
    EXPECT_EQ(r, er);
    EXPECT_NEAR(cx, 14.0, 0.5);
    EXPECT_NEAR(cy, 14.0, 0.5);

    // Just above a quarter step the same points: columns 9 and 20 beside the
    // square see only a quarter step (one weight of the 1-2-1 kernel).
    ASSERT_EQ(f.FDV_CirleFittingByLs_Edge({1, 1, 28, 28}, img.data(), 30, &cx, &cy, &r, 256, 0), 1);
    EXPECT_EQ(cx, ex);
    EXPECT_EQ(r, er);
}

TEST(FendralLeastSquares, EdgeVariantFitsAGrayDiscInBothModes) {
    Fendral f;
    Image img(size_t(100) * 100, 40);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if ((x - 48) * (x - 48) + (y - 52) * (y - 52) <= 22 * 22) img[size_t(y) * 100 + x] = 200;
    for (int expected : {0, 22}) {
        double cx = 0, cy = 0, r = 0;
        ASSERT_EQ(f.FDV_CirleFittingByLs_Edge({2, 2, 97, 97}, img.data(), 100, &cx, &cy, &r, 300, expected), 1);
        EXPECT_NEAR(cx, 48.0, 1.0) << expected;
        EXPECT_NEAR(cy, 52.0, 1.0);
        EXPECT_NEAR(r, 22.0, 1.5);
        const CIRCLE_DATA_GET_STRUCT d = f.Data();
        EXPECT_EQ(d.radius, r);
        ExpectBoundsFollow(d);
    }
}

}  // namespace
