// Smoothing filters and the exported quicksort through libRanoke's exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "filters_test_support.h"

namespace {

using ranoke_test::Contents;
using ranoke_test::GuardedBuffer;
using ranoke_test::Image;
using ranoke_test::Ranoke;

// Reads row-major with no row padding, so width must be the width the buffer was filled with;
// neither coordinate is range-checked.
uint8_t At(const GuardedBuffer& b, int width, int x, int y) { return b.data()[y * width + x]; }

// The destination starts at 7, so a border pixel that the filter leaves alone still reads 7. With
// radius 1 on 5 x 5, the full window fits only for x and y in 1..3.
TEST(RanokeSmoothing, BoxMeanWritesOnlyTheInnerRegion) {
    Ranoke r;
    Image src = vision_test::RandomImage(5, 5, 11);
    GuardedBuffer dst(25, 7);
    r.RNK_Smoothing(src.data(), dst.data(), 5, 5, 1);
    EXPECT_TRUE(dst.GuardsIntact());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            const bool inner = x >= 1 && x <= 3 && y >= 1 && y <= 3;
            if (!inner) {
                EXPECT_EQ(At(dst, 5, x, y), 7) << x << "," << y;
                continue;
            }
            int sum = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) sum += src[size_t((y + j) * 5 + x + i)];
            // Adding 0.5 before the cast truncates rounds to nearest: a sum of 1000 gives 111.11 +
            // 0.5, so 111.
            EXPECT_EQ(At(dst, 5, x, y), int(sum / 9.0 + 0.5)) << x << "," << y;
        }
}

TEST(RanokeSmoothing, BoxMeanRoundsHalfUp) {
    Ranoke r;
    // Window sums 113 (mean 12.56) and 112 (mean 12.44).
    for (auto [centre, expected] : {std::pair<int, int>{17, 13}, {16, 12}}) {
        // Eight neighbours of 12 add 96 to the centre, which puts the two window sums on either
        // side of the rounding step: 113 / 9 + 0.5 = 13.06 gives 13, 112 / 9 + 0.5 = 12.94 gives
        // 12.
        Image src(9, 12);
        src[4] = uint8_t(centre);
        Image dst(9, 0);
        r.RNK_Smoothing(src.data(), dst.data(), 3, 3, 1);
        EXPECT_EQ(dst[4], expected) << "centre " << centre;
        EXPECT_EQ(dst[0], 0);
    }
}

TEST(RanokeSmoothing, BoxMeanRadiusZeroCopiesAndOversizedOrNegativeRadiusWritesNothing) {
    Ranoke r;
    Image src = vision_test::RandomImage(6, 4, 3);
    GuardedBuffer copy(src.size(), 1);
    // Radius 0 makes the window a single pixel, so there is no border and every pixel is its own
    // mean.
    r.RNK_Smoothing(src.data(), copy.data(), 6, 4, 0);
    EXPECT_EQ(Contents(copy), src);

    for (int radius : {2, 3, -1}) {  // a 5 x 5 or 7 x 7 window does not fit 4 rows; no window at all
        // Radius 2 would fit the 6 columns but not the 4 rows, so one dimension that is too small
        // is enough to leave the fill value 1 everywhere.
        GuardedBuffer untouched(src.size(), 1);
        r.RNK_Smoothing(src.data(), untouched.data(), 6, 4, radius);
        EXPECT_EQ(Contents(untouched), Image(src.size(), 1)) << radius;
        EXPECT_TRUE(untouched.GuardsIntact()) << radius;
    }
}

TEST(RanokeSmoothing, BinomialKeepsFlatAreasRoundsAndCopiesTheBorder) {
    Ranoke r;
    Image flat(6 * 5, 77);
    GuardedBuffer out(flat.size());
    r.RNK_SmoothingII(flat.data(), out.data(), 6, 5);
    EXPECT_EQ(Contents(out), flat);
    EXPECT_TRUE(out.GuardsIntact());

    // Centre weight 4: 2 * 4 / 16 = 0.5 rounds up to 1; 1 * 4 / 16 = 0.25 rounds down.
    Image impulse = {3, 0, 0, 0, 2, 0, 0, 0, 0};
    // The fill of 50 differs from every expected pixel, so a border pixel that was not copied
    // would show.
    Image dst(9, 50);
    r.RNK_SmoothingII(impulse.data(), dst.data(), 3, 3);
    EXPECT_EQ(dst, (Image{3, 0, 0, 0, 1, 0, 0, 0, 0}));  // (3 + 2 * 4) / 16 = 0.6875 -> 1
    impulse[0] = 0;
    r.RNK_SmoothingII(impulse.data(), dst.data(), 3, 3);
    EXPECT_EQ(dst[4], 1);  // 8 / 16 = 0.5 rounds up
    impulse[4] = 1;
    r.RNK_SmoothingII(impulse.data(), dst.data(), 3, 3);
    EXPECT_EQ(dst[4], 0);
}

// The 25 weights sum to 216 (rows of 16, 44, 96, 44 and 16) but the divisor is 255, so a flat
// interior gets darker: 100 * 216 / 255 + 0.5 = 85.2 gives 85. The copied border keeps the source
// value.
TEST(RanokeSmoothing, FiveByFiveWeightsScaleFlatAreas) {
    Ranoke r;
    for (auto [value, expected] : {std::pair<int, int>{255, 216}, {100, 85}, {0, 0}}) {
        Image src(7 * 6, uint8_t(value));
        GuardedBuffer out(src.size());
        r.RNK_Smoothing5x5(src.data(), out.data(), 7, 6);
        EXPECT_TRUE(out.GuardsIntact());
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 7; ++x) {
                // The window reaches two pixels each way, which on 7 x 6 leaves columns 2..4 and
                // rows 2..3.
                const bool inner = x >= 2 && x <= 4 && y >= 2 && y <= 3;
                EXPECT_EQ(At(out, 7, x, y), inner ? expected : value) << value << " at " << x << "," << y;
            }
    }
}

TEST(RanokeSmoothing, FiveByFiveWeightsOfSinglePixels) {
    Ranoke r;
    // A single 255 at each offset of the window shows its weight: trunc(w * 255 / 255 + 0.5) = w.
    const int weights[5][5] = {
        {1, 4, 6, 4, 1}, {4, 6, 24, 6, 4}, {6, 24, 36, 24, 6}, {4, 6, 24, 6, 4}, {1, 4, 6, 4, 1}};
    Image src(5 * 5, 0);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) {
            std::fill(src.begin(), src.end(), 0);
            src[size_t(j * 5 + i)] = 255;
            Image dst(25, 0);
            r.RNK_Smoothing5x5(src.data(), dst.data(), 5, 5);
            // Index 12 is the centre, the only pixel of a 5 x 5 image whose whole window fits.
            EXPECT_EQ(dst[12], weights[j][i]) << i << "," << j;
        }
}

TEST(RanokeSmoothing, FiveByFiveOnNarrowImagesOnlyCopies) {
    Ranoke r;
    // One side of 4 in either direction is enough to leave no interior.
    for (auto [w, h] : {std::pair<int, int>{4, 9}, {9, 4}}) {
        Image src = vision_test::RandomImage(w, h, 5);
        GuardedBuffer out(src.size());
        r.RNK_Smoothing5x5(src.data(), out.data(), w, h);
        EXPECT_EQ(Contents(out), src);
        EXPECT_TRUE(out.GuardsIntact());
    }
}

TEST(RanokeSmoothing, MedianTakesTheMiddleOfNineUnderBothNames) {
    Ranoke r;
    // These two exports take the destination last, after width and height, unlike the other
    // smoothing calls.
    for (auto median : {r.RNK_MedianFilter, r.RNK_SmoothingFilter}) {
        // Four 0s and five 255s put the fifth smallest value at 255, one pixel away from the other
        // outcome.
        Image four = {0, 0, 0, 0, 255, 255, 255, 255, 255};
        Image dst(9, 1);
        median(four.data(), 3, 3, dst.data());
        EXPECT_EQ(dst, (Image{0, 0, 0, 0, 255, 255, 255, 255, 255}));

        // Each interior window holds the lone 255 at most once among 20s, so the median drops it
        // completely.
        Image spot(5 * 5, 20);
        spot[12] = 255;
        GuardedBuffer out(spot.size());
        median(spot.data(), 5, 5, out.data());
        EXPECT_EQ(Contents(out), Image(25, 20));
        EXPECT_TRUE(out.GuardsIntact());
    }
    // The border is copied, the two names agree.
    Image src = vision_test::RandomImage(9, 7, 17);
    Image a(src.size()), b(src.size());
    r.RNK_MedianFilter(src.data(), 9, 7, a.data());
    r.RNK_SmoothingFilter(src.data(), 9, 7, b.data());
    EXPECT_EQ(a, b);
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(a[size_t(x)], src[size_t(x)]);
        EXPECT_EQ(a[size_t(6 * 9 + x)], src[size_t(6 * 9 + x)]);
    }
}

TEST(RanokeSmoothing, FiltersOnImagesWithoutInteriorOnlyCopy) {
    Ranoke r;
    Image src = {1, 2, 3, 4};
    Image a(4, 0), b(4, 0);
    r.RNK_SmoothingII(src.data(), a.data(), 2, 2);
    r.RNK_MedianFilter(src.data(), 2, 2, b.data());
    EXPECT_EQ(a, src);
    EXPECT_EQ(b, src);
}

// Both first and last are inclusive: 1..3 sorts the middle three of five values, and 1..1 is a
// single element that stays put.
TEST(RanokeSort, OrdersBothWaysAndSubranges) {
    Ranoke r;
    struct Case {
        std::vector<int> in;
        int first, last, ascending;
        std::vector<int> out;
    };
    for (const Case& c : {
             Case{{3, 1, 2}, 0, 2, 1, {1, 2, 3}},
             Case{{3, 1, 2}, 0, 2, 0, {3, 2, 1}},
             Case{{3, 1, 2}, 1, 1, 1, {3, 1, 2}},
             Case{{9, 5, 4, 3, 0}, 1, 3, 7, {9, 3, 4, 5, 0}},  // any nonzero is ascending
             Case{{2, 2, 1, 2, 1}, 0, 4, 1, {1, 1, 2, 2, 2}},
             Case{{-5, 7, -2147483647 - 1, 2147483647, 0}, 0, 4, 0, {2147483647, 7, 0, -5, -2147483647 - 1}},
         }) {
        // The sort works in place, so each case runs on a copy of its input.
        std::vector<int> v = c.in;
        r.RNK_Sort(v.data(), c.first, c.last, c.ascending);
        EXPECT_EQ(v, c.out);
    }
}

TEST(RanokeSort, EmptyRangeTouchesNothing) {
    Ranoke r;
    std::vector<int> v{4, 3};
    r.RNK_Sort(v.data(), 0, -1, 1);  // the sanitizer sees any read before the array
    // Here the element before the range is v[0], inside the array, so a stray write there would
    // show in the comparison below.
    r.RNK_Sort(v.data() + 1, 0, -1, 0);
    EXPECT_EQ(v, (std::vector<int>{4, 3}));
}

TEST(RanokeSort, LargeArraysSortLikeTheStandardSort) {
    Ranoke r;
    std::mt19937 gen(8);
    // A range of 3 leaves seven distinct values among 20000, so duplicates dominate; at 2000000000
    // the difference of two elements can overflow an int.
    for (int range : {3, 1000, 2000000000}) {
        std::uniform_int_distribution<int> d(-range, range);
        std::vector<int> v(20000);
        for (int& x : v) x = d(gen);
        std::vector<int> expected = v;
        std::sort(expected.begin(), expected.end());
        r.RNK_Sort(v.data(), 0, int(v.size()) - 1, 1);
        EXPECT_EQ(v, expected) << range;
    }
    // Many equal values and an organ-pipe order, both deep for a plain quicksort.
    std::vector<int> pipe(200000);
    // Values climb from 0 to 100000 at the middle and fall back to 1, so 1..99999 each occur
    // twice.
    for (size_t k = 0; k < pipe.size(); ++k) pipe[k] = int(std::min(k, pipe.size() - k));
    std::vector<int> expected = pipe;
    std::sort(expected.begin(), expected.end(), std::greater<int>());
    r.RNK_Sort(pipe.data(), 0, int(pipe.size()) - 1, 0);
    EXPECT_EQ(pipe, expected);
}

}  // namespace
