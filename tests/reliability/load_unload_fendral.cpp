// Fendral loaded and unloaded many times: every load starts with the fitting
// state at its load-time values (parameters, sigma, no fitted circle),
// whatever the previous load set and fitted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "fendral.h"
#include "host_test.h"
#include "load_unload.h"

namespace {

// Resolves the fitting library's functions for one load and cycles that library 100 times. The
// first callback reads parameters, sigma and the stored circle through the getters and expects the
// load-time values. The second sets different ones, draws a disc with Disc, fits it and then calls
// the point, line, span, ring and utility functions. The order inside the second matters: the
// centre found by the least-squares fit is handed to the axis measurement, and the stored circle
// is read only after the fits have run.
struct Exports {
    decltype(&FDV_CircleParmeterSet) setParams;
    decltype(&FDV_CircleParmeterGet) getParams;
    decltype(&FDV_CircleDataGet) data;
    decltype(&FDV_SetDiameterFilterSigma) setSigma;
    decltype(&FDV_GetDiameterFilterSigma) getSigma;
    decltype(&FDV_CircleFittingByLS) fitLS;
    decltype(&FDV_CircleFitting) fitRobust;
    decltype(&FDV_GetCircleMinMaxAxisWithFilter) axes;
    decltype(&FDV_CircleFittingPoint) fitPoints;
    decltype(&FDV_LineFittingByLS) fitLine;
    decltype(&FDV_LineFittingByMED) fitLineMedian;
    decltype(&FDV_GetStartEndPoint) span;
    decltype(&FDV_ComputeInnerRadius) innerRadius;
    decltype(&FDV_MatrixInverse) inverse;
    decltype(&FDV_DataSort) sort;
    explicit Exports(const vision_host::LoadedLibrary& lib)
        : setParams(lib.GetCxx<decltype(FDV_CircleParmeterSet)>("FDV_CircleParmeterSet")),
          getParams(lib.GetCxx<decltype(FDV_CircleParmeterGet)>("FDV_CircleParmeterGet")),
          data(lib.GetCxx<decltype(FDV_CircleDataGet)>("FDV_CircleDataGet")),
          setSigma(lib.GetCxx<decltype(FDV_SetDiameterFilterSigma)>("FDV_SetDiameterFilterSigma")),
          getSigma(lib.GetCxx<decltype(FDV_GetDiameterFilterSigma)>("FDV_GetDiameterFilterSigma")),
          fitLS(lib.GetCxx<decltype(FDV_CircleFittingByLS)>("FDV_CircleFittingByLS")),
          fitRobust(lib.GetCxx<decltype(FDV_CircleFitting)>("FDV_CircleFitting")),
          axes(lib.GetCxx<decltype(FDV_GetCircleMinMaxAxisWithFilter)>("FDV_GetCircleMinMaxAxisWithFilter")),
          fitPoints(lib.GetCxx<decltype(FDV_CircleFittingPoint)>("FDV_CircleFittingPoint")),
          fitLine(lib.GetCxx<decltype(FDV_LineFittingByLS)>("FDV_LineFittingByLS")),
          fitLineMedian(lib.GetCxx<decltype(FDV_LineFittingByMED)>("FDV_LineFittingByMED")),
          span(lib.GetCxx<decltype(FDV_GetStartEndPoint)>("FDV_GetStartEndPoint")),
          innerRadius(lib.GetCxx<decltype(FDV_ComputeInnerRadius)>("FDV_ComputeInnerRadius")),
          inverse(lib.GetCxx<decltype(FDV_MatrixInverse)>("FDV_MatrixInverse")),
          sort(lib.GetCxx<decltype(FDV_DataSort)>("FDV_DataSort")) {}
};

// A white disc of radius r centred in an n x n image.
vision_test::Image Disc(int n, double r) {
    // The cast to size_t comes before the product, so the pixel count is not computed in int.
    vision_test::Image img(size_t(n) * size_t(n), 0);
    // The centre lies between pixels when n is even. With n = 61 it is exactly 30, and for r = 20
    // the pixel at x = 50, y = 30 is still white (400 <= 400) while x = 51 is not (441).
    const double c = (n - 1) / 2.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if ((x - c) * (x - c) + (y - c) * (y - c) <= r * r) img[size_t(y) * n + x] = 255;
    return img;
}

TEST(LoadUnload, FendralFittingStateStartsAfreshOnEveryLoad) {
    vision_test::CycleLoads(
        "Fendral", 100,
        [](const vision_host::LoadedLibrary& lib) {
            const Exports e(lib);
            CIRCLE_PARAM_STRUCT p;
            // The expected values below are all non-zero, so a getter that writes nothing fails
            // the checks.
            std::memset(&p, 0, sizeof p);
            e.getParams(&p);
            EXPECT_EQ(p.sampleDivisor, 10);
            EXPECT_EQ(p.centerMargin, 0.25);
            EXPECT_EQ(p.radiusLow, 0.25);
            EXPECT_EQ(p.radiusHigh, 0.75);
            EXPECT_EQ(p.outlierWeight, -1.0);
            double sigma = 0;
            e.getSigma(&sigma);
            EXPECT_EQ(sigma, 3.0);
            CIRCLE_DATA_GET_STRUCT d;
            // Filling with 0xFF makes the comparison with a zero record pass only if the getter
            // itself has written the zeros.
            std::memset(&d, 0xFF, sizeof d);
            e.data(&d);
            const CIRCLE_DATA_GET_STRUCT zero{};
            EXPECT_EQ(std::memcmp(&d, &zero, sizeof d), 0) << "a circle is stored before any fit";
        },
        [](const vision_host::LoadedLibrary& lib, int round) {
            const Exports e(lib);
            CIRCLE_PARAM_STRUCT p{};
            // Gives 4, 5 or 6, never the load-time 10; the other four parameters differ from their
            // load-time values as well.
            p.sampleDivisor = 4 + round % 3;
            p.centerMargin = 0.2;
            p.radiusLow = 0.1;
            p.radiusHigh = 0.9;
            p.outlierWeight = 0.5;
            e.setParams(&p);
            // Runs through 1.5, 2.5, 3.5 and so on, which steps over the load-time 3.0 in every
            // round.
            e.setSigma(1.5 + round);
            const int n = 61;
            vision_test::Image img = Disc(n, 20 + round % 4);
            const tagRECT rect{0, 0, n - 1, n - 1};
            double cx = 0, cy = 0, r = 0;
            ASSERT_EQ(e.fitLS(rect, img.data(), n, &cx, &cy, &r, 0), 1);
            EXPECT_NEAR(cx, 30.0, 1.0);
            EXPECT_NEAR(r, 20.0 + round % 4, 1.5);
            (void)e.fitRobust(rect, img.data(), n);
            DIAMETER_DATA_STRUCT mn, mx;
            e.axes(rect, img.data(), n, cx, cy, &mn, &mx);
            CIRCLE_DATA_GET_STRUCT d{};
            e.data(&d);
            // A stored circle must exist at this point, or the zero check after the next load
            // would prove nothing.
            EXPECT_NE(d.radius, 0.0);
            // One call of each remaining family: point fits, line fits, the
            // span of a segment, the ring measures and the utilities.
            std::vector<tagPOINT> ring, line;
            for (int k = 0; k < 24; ++k) {
                // 24 steps of 0.2618 radians make one full turn of radius 15 round (30, 30). The
                // casts cut off fractions: k = 1 gives 44.49 and 33.88, stored as (44, 33).
                ring.push_back({int(30 + 15 * std::cos(k * 0.2618)), int(30 + 15 * std::sin(k * 0.2618))});
                // The points lie exactly on a line of slope 2, and the round only shifts its
                // intercept, hence the tight tolerance on the slope.
                line.push_back({k, 2 * k + round % 3});
            }
            EXPECT_EQ(e.fitPoints(ring.data(), int(ring.size()), &cx, &cy, &r), 1);
            double slope = 0, intercept = 0;
            e.fitLine(line.data(), int(line.size()), &slope, &intercept);
            EXPECT_NEAR(slope, 2.0, 1e-9);
            e.fitLineMedian(line.data(), int(line.size()), &slope, &intercept);
            tagPOINT first{}, last{};
            (void)e.span(tagPOINT{0, 30}, tagPOINT{60, 30}, img.data(), n, &first, &last);
            // Rays of a small rectangle round the centre (2W + 2H records),
            // which stay inside the image.
            const tagRECT inside{25, 25, 35, 35};
            // Both edges count: 25 to 35 is 11 pixels each way, so 2 * 11 + 2 * 11 = 44 records.
            std::vector<DIAMETER_DATA_STRUCT> rays(44);
            EXPECT_EQ(e.innerRadius(inside, 30.0, 30.0, img.data(), n, rays.data()), 44);
            // The inverse replaces the matrix in place, and 1 / 2 has an exact binary form, so the
            // result can be compared without a tolerance.
            double m[4] = {2, 0, 0, 4};
            e.inverse(2, 2, m);
            EXPECT_EQ(m[0], 0.5);
            double values[5] = {3, 1, 4, 1, 5};
            e.sort(values, 5, 1);
            EXPECT_EQ(values[0], 1.0);
        });
}

}  // namespace
