// The fast forms of Vesmar's kernels held equal to their straightforward
// reference forms on random inputs: the edge-point scan and its integer edge
// test, the sort of the line fit and the summed probe samples. Every test
// runs twice in this one program: at the processor's vector level (the AVX2
// forms where it has them) and limited to the portable forms, the ones a
// processor without AVX2 runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "band_image.h"
#include "cpu_dispatch.h"
#include "meas_line.h"
#include "meas_point.h"
#include "meas_rect.h"
#include "real_to_int.h"

namespace {

using vesmar::MeasLine;
using vesmar::MeasPoint;
using vesmar::MeasRect;

MeasLine Line(double x1, double y1, double x2, double y2) {
    MeasLine l;
    l.SetPoints(x1, y1, x2, y2);
    return l;
}

}  // namespace

namespace {

// Each test at one vector level; the level in force before is restored.
class VesmarFastForms : public testing::TestWithParam<vision::VectorLevel> {
  protected:
    void SetUp() override { before_ = vision::LimitVectorLevel(GetParam()); }
    void TearDown() override { vision::LimitVectorLevel(before_); }

  private:
    vision::VectorLevel before_ = vision::VectorLevel::kPortable;
};

INSTANTIATE_TEST_SUITE_P(Levels, VesmarFastForms,
                         testing::Values(vision::VectorLevel::kAvx2, vision::VectorLevel::kPortable),
                         [](const testing::TestParamInfo<vision::VectorLevel>& info) {
                             return info.param == vision::VectorLevel::kAvx2 ? "Avx2" : "Portable";
                         });

// Random images, odd sizes, for the fast-versus-reference checks.
std::vector<uint8_t> Noise(int w, int h, std::mt19937& gen, int lo = 0, int hi = 255) {
    std::uniform_int_distribution<int> v(lo, hi);
    std::vector<uint8_t> img(size_t(w) * h);
    for (uint8_t& p : img) p = uint8_t(v(gen));
    return img;
}

}  // namespace

TEST_P(VesmarFastForms, SortMatchesTheExchangeProcedure) {
    // Few distinct keys make many ties, whose others values show the order.
    std::mt19937 gen(11);
    for (int round = 0; round < 3000; ++round) {
        const int n = std::uniform_int_distribution<int>(0, round < 2000 ? 12 : 160)(gen);
        const int spread = std::uniform_int_distribution<int>(0, 5)(gen) == 0 ? 1000 : 1 + round % 4;
        std::vector<int32_t> keys(size_t(n) + 1), others(size_t(n) + 1);
        for (int i = 0; i < n; ++i) {
            keys[size_t(i)] = std::uniform_int_distribution<int>(0, spread)(gen);
            others[size_t(i)] = i;
        }
        std::vector<int32_t> k2 = keys, o2 = others;
        vesmar::SortDescending(keys.data(), others.data(), n);
        vesmar::SortDescendingFast(k2.data(), o2.data(), n);
        ASSERT_EQ(keys, k2) << "n " << n;
        ASSERT_EQ(others, o2) << "n " << n;
    }
}

TEST_P(VesmarFastForms, EdgePointScanMatchesTheReference) {
    // Random and band images, ROIs inside, touching and leaving the image,
    // inverted ROIs, every direction.
    std::mt19937 gen(5);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    for (int round = 0; round < 400; ++round) {
        const int w = pick(3, 90), h = pick(3, 70);
        std::vector<uint8_t> img;
        if (round % 3 == 0) {
            img = Noise(w, h, gen);
        } else {
            vesmar_test::Band b;
            b.cx = pick(0, w);
            b.cy = pick(0, h);
            b.angle = pick(-30, 30) / 10.0;
            b.width = pick(2, 20);
            b.band = pick(0, 255);
            b.background = pick(0, 255);
            b.noise = pick(0, 12);
            b.seed = uint32_t(round);
            img = vesmar_test::BandImage(w, h, b);
        }
        MeasRect e;
        e.SetImage(img.data(), w, h);
        const int left = pick(-3, w), top = pick(-3, h), right = pick(-3, w + 2), bottom = pick(-3, h + 2);
        const int cap = std::max({right - left + 1, bottom - top + 1, 0});
        for (int dir = 0; dir < 4; ++dir) {
            const size_t room = size_t(cap);
            std::vector<int32_t> xs(room), ys(room), rx(room), ry(room);
            const int n = e.CollectEdgePoints(left, top, right, bottom, dir, xs.data(), ys.data(), cap);
            const int r = e.CollectEdgePointsReference(left, top, right, bottom, dir, rx.data(), ry.data(), cap);
            ASSERT_EQ(n, r) << round << " dir " << dir;
            ASSERT_EQ(xs, rx) << round << " dir " << dir;
            ASSERT_EQ(ys, ry) << round << " dir " << dir;
        }
    }
}

TEST_P(VesmarFastForms, ProbeSumMatchesSampleAndMean) {
    // Lines inside, across and near the sampling bounds (within the 1e-6 that
    // counts as on them), short and long, every method and two unknown ones.
    std::mt19937 gen(3);
    auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
    vesmar::SampleSteps steps;
    vesmar::PixelTable table;
    for (int round = 0; round < 3000; ++round) {
        const int w = std::uniform_int_distribution<int>(3, 67)(gen),
                  h = std::uniform_int_distribution<int>(3, 53)(gen);
        // Exact size: the address checker sees any read outside.
        const std::vector<uint8_t> pixels = Noise(w, h, gen);
        double x1 = real(-2, w + 1), y1 = real(-2, h + 1), x2 = real(-2, w + 1), y2 = real(-2, h + 1);
        switch (round % 5) {
            case 0:
                x1 = 1 - real(0, 2e-6);
                break;  // start on or just off the left bound
            case 1:
                y2 = h - 2 + real(0, 2e-6);
                x2 = x1;
                break;  // vertical towards the bottom bound
            case 2:
                x1 = real(1, w - 2);
                y1 = real(1, h - 2);
                x2 = real(1, w - 2);
                y2 = real(1, h - 2);
                break;
            case 3: {
                // Ends within 5e-9 of pixel borders, as the refinement's
                // probes run: weights a hair from 1/2, values a hair from
                // a rounding half.
                auto border = [&](int extent) { return std::floor(real(1, extent - 2)) + real(-5e-9, 5e-9); };
                x1 = border(w);
                y1 = border(h);
                x2 = round % 2 == 0 ? x1 + real(-1e-8, 1e-8) : border(w);
                y2 = border(h);
                break;
            }
            default:
                break;
        }
        if (x1 == x2 && y1 == y2) continue;
        MeasLine l = Line(x1, y1, x2, y2);
        l.AttachImage(pixels.data(), w, h);
        const int n = l.SampleCount();
        std::vector<MeasPoint> out(size_t(n) + 1), none(size_t(n) + 1);
        // Positions and count do not depend on the method (the refinement
        // takes its side samples without reading pixels).
        const int kNone = n > 0 ? l.Sample(none.data(), vesmar::kSampleNone) : 0;
        for (int method = -1; method <= 4; ++method) {
            const int k = n > 0 ? l.Sample(out.data(), method) : 0;
            ASSERT_EQ(k, kNone);
            for (int i = 0; i <= k && i < n; ++i) {
                ASSERT_EQ(out[size_t(i)].x, none[size_t(i)].x);
                ASSERT_EQ(out[size_t(i)].y, none[size_t(i)].y);
            }
            int64_t sum = -1;
            ASSERT_EQ(l.SampleSum(method, steps, &sum), k) << round << " method " << method;
            int64_t expected = 0;
            for (int i = 0; i < k; ++i) expected += out[size_t(i)].value;
            ASSERT_EQ(sum, expected) << round << " method " << method;
            if (k > 0) {
                EXPECT_EQ(double(sum) / k, MeasLine::MeanValue(out.data(), k));
            }
            // The same through pixel tables: the whole image, and a random
            // rectangle of it that may or may not hold the line's pixels
            // (one table rebuilt each time, as a measurement object keeps it).
            for (int whole = 1; whole >= 0; --whole) {
                if (whole == 1)
                    table.Build(pixels.data(), w, h, 0, 0, w - 1, h - 1);
                else
                    table.Build(pixels.data(), w, h, int(real(-3, w)), int(real(-3, h)), int(real(0, w + 3)),
                                int(real(0, h + 3)));
                int64_t tableSum = -1;
                ASSERT_EQ(l.SampleSum(method, steps, &tableSum, &table), k) << round << " method " << method;
                ASSERT_EQ(tableSum, expected) << round << " method " << method << " whole table " << whole;
            }
        }
    }
}

TEST_P(VesmarFastForms, IntegerEdgeTestMatchesRootAndRamp) {
    // The facts the integer form rests on, over their whole ranges: the
    // rounded root of a squared gradient and the rounded 3 x 3 mean.
    for (int g2 = 0; g2 <= 2 * 1020 * 1020; ++g2) {
        const int64_t m = vision::RoundHalfUpToInt(std::sqrt(double(g2)));
        ASSERT_TRUE(m * (m - 1) < g2 || g2 == 0) << g2;
        ASSERT_LE(g2, m * (m + 1)) << g2;
    }
    for (int sum = 0; sum <= 9 * 255; ++sum) ASSERT_EQ((2 * sum + 9) / 18, vision::RoundHalfUpToInt(sum / 9.0));
    // Every pixel of images of every contrast: dark, bright, flat and wild.
    std::mt19937 gen(9);
    const int ranges[][2] = {{0, 255}, {0, 60}, {30, 70}, {100, 140}, {180, 255}, {120, 135}, {0, 20}, {230, 255}};
    for (auto [lo, hi] : ranges)
        for (int round = 0; round < 4; ++round) {
            const int w = 61, h = 47;
            const std::vector<uint8_t> img = Noise(w, h, gen, lo, hi);
            MeasRect e;
            e.SetImage(img.data(), w, h);
            for (int y = -1; y <= h; ++y)
                for (int x = -1; x <= w; ++x) ASSERT_EQ(e.IsEdgePointFast(x, y), e.IsEdgePoint(x, y)) << x << "," << y;
        }
}

TEST_P(VesmarFastForms, SixteenPixelEdgeMaskMatchesTheTest) {
    // The integer facts of the vector form over their whole ranges: the
    // mean by a multiply-high, and the truncated ramp by a floor.
    for (int sum = 0; sum <= 9 * 255; ++sum) ASSERT_EQ(((2 * sum + 9) * 3641) >> 16, (2 * sum + 9) / 18) << sum;
    for (int mean = 0; mean <= 255; ++mean) {
        const int y = 18 * (std::clamp(mean, 45, 200) - 45);
        const int floor155 = int(((int64_t(16 * y) * 54121) >> 16) >> 11);
        ASSERT_EQ(floor155, y / 155) << mean;
        const double ramp = vesmar::Ramp(mean, vesmar::kRampLowMean, vesmar::kRampHighMean, vesmar::kRampLowThreshold,
                                         vesmar::kRampHighThreshold);
        ASSERT_EQ(7 + floor155, int(ramp)) << mean;
    }
    // Every 3 x 3 mean from 0 to 255 and gradients on both sides of each
    // mean's least square: noise of every amplitude on every base level.
    std::mt19937 gen(11);
    const int w = 40, h = 9;
    for (int base = 0; base <= 255; base += 3)
        for (int amplitude : {1, 6, 20, 60, 255}) {
            const std::vector<uint8_t> img =
                Noise(w, h, gen, std::max(0, base - amplitude), std::min(255, base + amplitude));
            MeasRect e;
            e.SetImage(img.data(), w, h);
            for (int y = 1; y <= h - 2; ++y)
                for (int x = 1; x + 16 <= w - 1; ++x) {
                    const unsigned mask = e.EdgeMask16At(x, y);
                    for (int k = 0; k < 16; ++k)
                        ASSERT_EQ((mask >> k) & 1u, unsigned(e.IsEdgePointFast(x + k, y))) << base << " " << x + k;
                }
        }
}
