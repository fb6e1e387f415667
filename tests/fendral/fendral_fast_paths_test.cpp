// Fendral's fast kernels held equal to their reference forms on random inputs:
// the row-by-row boundary scan against the four plain passes, the batched
// triple centres against the centre of each triple in turn, the median by
// selection against the median after the quicksort, and the integer line sums
// against the double sums, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "boundary_scan.h"
#include "cpu_dispatch.h"
#include "line_fit.h"
#include "numeric_utils.h"
#include "robust_circle.h"

namespace {

using namespace fendral;

uint64_t Bits(double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// An image of random content: white with probability density, else a gray
// value that is never white (254 included, so only 255 counts), plus an
// optional white disc.
std::vector<uint8_t> Scene(std::mt19937& gen, int w, int h, double density, bool disc) {
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<uint8_t> img(size_t(w) * size_t(h));
    for (auto& p : img) p = u(gen) < density ? 255 : uint8_t(gen() % 2 ? 254 : gen() % 255);
    if (disc) {
        const double cx = u(gen) * w, cy = u(gen) * h, r = 1 + u(gen) * w / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) img[size_t(y) * w + x] = 255;
    }
    return img;
}

TEST(FendralFastScan, RowByRowScanGivesThePassesPoints) {
    std::mt19937 gen(11);
    const double densities[] = {0.0, 0.0005, 0.01, 0.2, 0.9, 1.0};
    for (int round = 0; round < 600; ++round) {
        // Odd and even sizes, up to several 64-column words and 16-byte blocks.
        const int w = 1 + int(gen() % 211), h = 1 + int(gen() % 47);
        const double density = densities[gen() % 6];
        const std::vector<uint8_t> img = Scene(gen, w, h, density, gen() % 2 == 0);
        // Rectangles anywhere inside, often touching the borders; some empty.
        auto pick = [&](int n) { return gen() % 4 == 0 ? (gen() % 2 ? 0 : n - 1) : int(gen() % unsigned(n)); };
        tagRECT r{pick(w), pick(h), pick(w), pick(h)};
        if (gen() % 3 == 0) r = {0, 0, w - 1, h - 1};

        const std::vector<tagPOINT> ref = ScanWhiteBoundary(r, img.data(), w);
        size_t refEnd[4];
        std::vector<tagPOINT> perPass;
        for (int k = 0; k < 4; ++k) {
            ScanWhitePass(k, r, img.data(), w, perPass);
            refEnd[k] = perPass.size();
        }
        Boundary fast;
        fast.points.push_back({-9, -9});  // the scan starts from an empty list
        ScanWhiteBoundaryFast(r, img.data(), w, fast);
        ASSERT_EQ(fast.points.size(), ref.size()) << round;
        for (size_t i = 0; i < ref.size(); ++i) {
            ASSERT_EQ(fast.points[i].x, ref[i].x) << round << " point " << i;
            ASSERT_EQ(fast.points[i].y, ref[i].y) << round << " point " << i;
        }
        for (int k = 0; k < 4; ++k) ASSERT_EQ(fast.passEnd[k], refEnd[k]) << round << " pass " << k;
    }
}

// The room for the four passes, 2W + 2H, in 64 bits: an empty side gives
// none, and a rectangle spanning every 32-bit column does not overflow.
TEST(FendralFastScan, BoundaryCapacityCountsBothSides) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    const struct {
        tagRECT rect;
        size_t capacity;
    } cases[] = {
        {{3, 4, 3, 4}, 4},                                // one pixel
        {{0, 0, 9, 4}, 2 * 10 + 2 * 5},                   // 10 x 5
        {{5, 0, 4, 9}, 0},                                // no columns
        {{0, 5, 9, 4}, 0},                                // no rows
        {{kMax, kMax, kMin, kMin}, 0},                    // both sides reversed as far as they go
        {{kMin, 0, kMax, 0}, 2 * (size_t(1) << 32) + 2},  // every column of one row
    };
    for (const auto& c : cases)
        EXPECT_EQ(BoundaryCapacity(c.rect), c.capacity)
            << c.rect.left << "," << c.rect.top << " .. " << c.rect.right << "," << c.rect.bottom;
}

TEST(FendralFastTriples, BatchedCentresGiveTheBitsOfEachTriple) {
    std::mt19937 gen(9);
    // Small ranges give repeated points, shared x or y (the nudges) and
    // collinear triples; large ones far-off centres.
    const int ranges[] = {2, 3, 8, 200, 5000, 1 << 24};
    for (int round = 0; round < 3000; ++round) {
        const int n = 1 + int(gen() % 90);
        const int range = ranges[gen() % 6];
        std::vector<tagPOINT> pts(static_cast<size_t>(n));
        for (auto& p : pts) p = {int32_t(gen() % unsigned(range)) - range / 3, int32_t(gen() % unsigned(range))};
        const int step = gen() % 4 == 0 ? n / 10 : int(gen() % unsigned(n + 1));
        TripleCentreList ref;
        TripleCentresReference(pts.data(), n, step, ref);
        for (vision::VectorLevel level : vision::kEveryVectorLevel) {
            const vision::ScopedVectorLevel limit(level);
            TripleCentreList fast;
            TripleCentres(pts.data(), n, step, fast);
            ASSERT_EQ(fast.ok.size(), size_t(n));
            for (size_t i = 0; i < size_t(n); ++i) {
                ASSERT_EQ(fast.ok[i], ref.ok[i]) << round << " triple " << i << " level " << int(level);
                if (!ref.ok[i]) continue;
                ASSERT_EQ(Bits(fast.x[i]), Bits(ref.x[i])) << round << " triple " << i << " level " << int(level);
                ASSERT_EQ(Bits(fast.y[i]), Bits(ref.y[i])) << round << " triple " << i << " level " << int(level);
            }
        }
    }
}

TEST(FendralFastMedian, SelectionGivesTheSortedMedian) {
    // Odd counts give the middle value, even counts the mean of the two middle ones.
    const std::vector<std::vector<double>> lists[] = {
        {{3, 1, 2}, {2}}, {{4, 1, 3, 2}, {2.5}}, {{7}, {7}}, {{5, 5, 1, 9}, {5}}};
    for (const auto& c : lists) {
        std::vector<double> a = c[0], b = c[0];
        EXPECT_EQ(MedianOf(a), c[1][0]);
        EXPECT_EQ(MedianBySelection(b), c[1][0]);
    }
    std::mt19937 gen(5);
    const double inf = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 2000; ++round) {
        const size_t n = 1 + gen() % 60;
        const unsigned distinct = 1 + gen() % 12;  // many equal values
        std::vector<double> v(n);
        for (double& e : v) e = gen() % 50 == 0 ? inf : double(gen() % distinct) * 0.37 + 10;
        std::vector<double> a = v, b = v;
        ASSERT_EQ(Bits(MedianBySelection(a)), Bits(MedianOf(b))) << n;
    }
}

void ExpectSameFit(const LineFit& a, const LineFit& b, int round) {
    ASSERT_EQ(a.fitted, b.fitted) << round;
    ASSERT_EQ(Bits(a.slope), Bits(b.slope)) << round;
    ASSERT_EQ(Bits(a.intercept), Bits(b.intercept)) << round;
}

TEST(FendralFastLineFit, IntegerSumsGiveTheBitsOfTheDoubleSums) {
    std::mt19937 gen(3);
    // Coordinate ranges from camera-sized to the full int32 range, where the
    // integer sums would not be exact and the double sums are used.
    const int64_t ranges[] = {1, 7, 640, 5000, 1 << 20, 1 << 26, int64_t(1) << 31};
    for (int round = 0; round < 3000; ++round) {
        const int count = int(gen() % 3000);
        const int64_t range = ranges[gen() % 7];
        std::vector<tagPOINT> pts(static_cast<size_t>(count));
        const double slope = double(int(gen() % 200) - 100) / 37;
        for (int i = 0; i < count; ++i) {
            const int64_t x = int64_t(gen() % uint64_t(range)) - (gen() % 2 ? range / 2 : 0);
            const double y = slope * double(x) + double(int(gen() % 9) - 4);
            const int64_t yi = y > 2147483647.0 ? INT32_MAX : y < -2147483648.0 ? INT32_MIN : int64_t(y);
            pts[size_t(i)] = {int32_t(x), int32_t(yi)};
        }
        if (count > 0 && gen() % 10 == 0) pts[0] = {INT32_MIN, INT32_MAX};
        if (gen() % 20 == 0)
            for (auto& p : pts) p.x = 17;  // vertical: not finite either way
        ExpectSameFit(FitLineLS(pts.data(), count), FitLineLSReference(pts.data(), count), round);
    }
}

}  // namespace
