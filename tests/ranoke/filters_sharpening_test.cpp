// Sharpening and histogram equalisation through libRanoke's exports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "filters_test_support.h"

namespace {

using ranoke_test::Contents;
using ranoke_test::GuardedBuffer;
using ranoke_test::Image;
using ranoke_test::Ranoke;

using Sharpen = void (*)(unsigned char*, unsigned char*, int, int);

// The weights of each fixed kernel add up to 1, so a flat image comes back unchanged at 0, 93 and
// 255 alike. A 2 x 2 image has no pixel with all eight neighbours, so the whole of it counts as
// border and is copied.
TEST(RanokeSharpen, FixedKernelsKeepFlatImagesAndSmallImagesAreCopied) {
    Ranoke r;
    for (Sharpen s : {r.RNK_Sharpen1, r.RNK_Sharpen2, r.RNK_Sharpen3}) {
        for (int value : {0, 93, 255}) {
            Image flat(6 * 5, uint8_t(value));
            GuardedBuffer out(flat.size());
            s(flat.data(), out.data(), 6, 5);
            EXPECT_EQ(Contents(out), flat);
            EXPECT_TRUE(out.GuardsIntact());
        }
        Image tiny = {1, 200, 3, 90};
        Image out(4, 0);
        s(tiny.data(), out.data(), 2, 2);
        EXPECT_EQ(out, tiny);
    }
    Image tiny = {1, 200, 3, 90};
    Image out(4, 0);
    r.RNK_Sharpen4(tiny.data(), out.data(), 2, 2, 3.0);
    EXPECT_EQ(out, tiny);
}

TEST(RanokeSharpen, FixedKernelValues) {
    Ranoke r;
    // Corners sum 16, edge neighbours 20, centre 20.
    Image src = {5, 2, 3, 4, 20, 6, 7, 8, 1};
    struct Case {
        Sharpen s;
        int centre;
    };
    // With C the centre, the expected values are 9 C minus all eight neighbours = 144, 5 C minus
    // the edge neighbours = 80, and 5 C plus the corners minus twice the edge neighbours = 76.
    // Corners and edges have different sums, so a kernel that swaps them fails.
    for (Case c :
         {Case{r.RNK_Sharpen1, 180 - 36}, Case{r.RNK_Sharpen2, 100 - 20}, Case{r.RNK_Sharpen3, 100 + 16 - 40}}) {
        Image out(9, 0);
        c.s(src.data(), out.data(), 3, 3);
        Image expected = src;
        expected[4] = uint8_t(c.centre);
        EXPECT_EQ(out, expected);
    }
}

TEST(RanokeSharpen, BrightPixelClampsBothWays) {
    Ranoke r;
    Image src(5 * 5, 10);
    src[12] = 100;
    Image out(25, 0);
    r.RNK_Sharpen1(src.data(), out.data(), 5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool interior = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            // The centre gives 9 * 100 - 8 * 10 = 820. Each other interior pixel has the bright
            // one among its neighbours: 9 * 10 - (7 * 10 + 100) = -80.
            const int expected = !interior ? 10 : (x == 2 && y == 2 ? 255 : 0);  // 820 and -80 clamped
            EXPECT_EQ(out[size_t(y * 5 + x)], expected) << x << "," << y;
        }
}

// The expected value is (1 + amount) * C - amount * M, where M is the mean of all nine pixels,
// centre included, rounded to a whole level before use. In the second case the unrounded mean
// would give 114.5 instead of 115.
TEST(RanokeSharpen, UnsharpMaskUsesTheRoundedBoxMean) {
    Ranoke r;
    struct Case {
        int centre;
        std::vector<int> neighbours;  // eight values
        double amount;
        int expected;
    };
    for (const Case& c : {
             Case{100, {89, 89, 89, 89, 89, 89, 88, 88}, 1.5, 115},       // M = 90: 250 - 135
             Case{100, {89, 89, 89, 89, 89, 89, 89, 90}, 1.5, 115},       // mean 90.33 stored as 90
             Case{10, {100, 100, 100, 100, 100, 100, 100, 100}, 1.5, 0},  // 25 - 135 clamped
             Case{100, {89, 89, 89, 89, 89, 89, 88, 88}, 1e300, 255},     // saturates, then clamps
             Case{80, {89, 89, 89, 89, 89, 89, 88, 88}, 1e300, 0},
             Case{80, {89, 89, 89, 89, 89, 89, 88, 88}, std::numeric_limits<double>::quiet_NaN(), 0},
             Case{80, {89, 89, 89, 89, 89, 89, 88, 88}, 0.0, 80},
         }) {
        Image src(9);
        // n advances only off the centre, so the eight neighbours fill the positions around index
        // 4 in order.
        for (int k = 0, n = 0; k < 9; ++k) src[size_t(k)] = uint8_t(k == 4 ? c.centre : c.neighbours[size_t(n++)]);
        Image out(9, 0);
        r.RNK_Sharpen4(src.data(), out.data(), 3, 3, c.amount);
        EXPECT_EQ(out[4], c.expected) << "centre " << c.centre << " amount " << c.amount;
        EXPECT_EQ(out[0], src[0]);
    }
}

TEST(RanokeSharpen, UnsharpMaskWithAmountZeroReproducesTheImage) {
    Ranoke r;
    Image src = vision_test::RandomImage(13, 9, 21);
    GuardedBuffer out(src.size());
    r.RNK_Sharpen4(src.data(), out.data(), 13, 9, 0.0);
    EXPECT_EQ(Contents(out), src);
    EXPECT_TRUE(out.GuardsIntact());
}

// Each level maps to (255 * pixels at or below it - pixels of the lowest level present) / n,
// truncated. A flat image therefore gives 254 whatever its level, and 255 is never reached because
// the subtracted count is at least 1.
TEST(RanokeEqualize, FlatAndTwoLevelImages) {
    Ranoke r;
    for (int value : {0, 37, 255}) {
        Image flat(7 * 3, uint8_t(value));
        GuardedBuffer out(flat.size());
        r.RNK_HistogramEqualize(flat.data(), out.data(), 7, 3);
        EXPECT_EQ(Contents(out), Image(flat.size(), 254));
        EXPECT_TRUE(out.GuardsIntact());
    }
    Image halves(100, 100);
    std::fill(halves.begin() + 50, halves.end(), 200);
    Image out(100, 0);
    r.RNK_HistogramEqualize(halves.data(), out.data(), 10, 10);
    EXPECT_EQ(out[0], 127);   // (255 * 50 - 50) / 100
    EXPECT_EQ(out[99], 254);  // (255 * 100 - 50) / 100
}

TEST(RanokeEqualize, ThreeLevels) {
    Ranoke r;
    // h[10] = 1, h[20] = 2, h[30] = 1, n = 4, lo = 10.
    Image src = {20, 10, 30, 20};
    Image out(4, 0);
    r.RNK_HistogramEqualize(src.data(), out.data(), 2, 2);
    // The divisions truncate to 63, 191 and 254.
    const int v10 = (255 * 1 - 1) / 4, v20 = (255 * 3 - 1) / 4, v30 = (255 * 4 - 1) / 4;
    EXPECT_EQ(out, (Image{uint8_t(v20), uint8_t(v10), uint8_t(v30), uint8_t(v20)}));
}

TEST(RanokeEqualize, LargeImagesDoNotOverflow) {
    Ranoke r;
    // 255 * 8847360 = 2256076800, past the largest signed 32-bit value, 2147483647.
    const int w = 4096, h = 2160;  // 255 * pixel count exceeds 32 bits
    Image flat(size_t(w) * h, 128);
    Image out(flat.size(), 0);
    r.RNK_HistogramEqualize(flat.data(), out.data(), w, h);
    EXPECT_EQ(out.front(), 254);
    EXPECT_EQ(out.back(), 254);
    // One dark pixel becomes the lowest level with count 1: it maps to 254 / 8847360 = 0, and the
    // rest stay at 254.
    flat[0] = 0;
    r.RNK_HistogramEqualize(flat.data(), out.data(), w, h);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 254);
}

// A width of 0 makes the pixel count, which is the divisor of the mapping, zero; the output must
// keep its fill of 3.
TEST(RanokeEqualize, EmptyImageWritesNothing) {
    Ranoke r;
    Image src(4, 9);
    GuardedBuffer out(4, 3);
    r.RNK_HistogramEqualize(src.data(), out.data(), 0, 4);
    EXPECT_EQ(Contents(out), Image(4, 3));
}

}  // namespace
