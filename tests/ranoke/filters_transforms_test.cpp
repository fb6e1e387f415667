// Zoom, zoom-out, rotation and block copy through libRanoke's exports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "filters_test_support.h"

namespace {

using ranoke_test::Contents;
using ranoke_test::GuardedBuffer;
using ranoke_test::Image;
using ranoke_test::Ranoke;

TEST(RanokeZoom, FactorTwoByOneKeepsTheOverlappingBlocks) {
    Ranoke r;
    Image src = {0, 90, 180, 0, 90, 180};
    GuardedBuffer dst(12);
    r.RNK_ZoomImageBilinear(src.data(), 3, 2, dst.data(), 2, 1);
    // Each pair of neighbouring source pixels produces 2 * factor samples, both ends included. The
    // first cell writes 0, 30, 60, 90 from column 0, and the second writes 90, 120, 150, 180 from
    // column 2, replacing the 60 and 90.
    EXPECT_EQ(Contents(dst), (Image{0, 30, 90, 120, 150, 180, 0, 30, 90, 120, 150, 180}));
    EXPECT_TRUE(dst.GuardsIntact());
}

TEST(RanokeZoom, VerticalFactorInterpolatesDownwards) {
    Ranoke r;
    Image src = {0, 0, 60, 60, 90, 90};  // 2 x 3, rows 0, 60, 90
    GuardedBuffer dst(2 * 6);
    r.RNK_ZoomImageBilinear(src.data(), 2, 3, dst.data(), 1, 2);
    // gy = 0, 1/3, 2/3, 1; rows 0, 1 from the first cell, rows 2..5 from the last.
    EXPECT_EQ(Contents(dst), (Image{0, 0, 20, 20, 60, 60, 70, 70, 80, 80, 90, 90}));
    EXPECT_TRUE(dst.GuardsIntact());
}

TEST(RanokeZoom, FactorOneCopies) {
    Ranoke r;
    Image src = vision_test::RandomImage(7, 5, 4);
    GuardedBuffer dst(src.size());
    // With factor 1 a cell has only its two end samples, at weights 0 and 1, so nothing is
    // interpolated and the copy is exact.
    r.RNK_ZoomImageBilinear(src.data(), 7, 5, dst.data(), 1, 1);
    EXPECT_EQ(Contents(dst), src);
    EXPECT_TRUE(dst.GuardsIntact());
}

TEST(RanokeZoom, LargerFactorsStayInsideTheOutput) {
    Ranoke r;
    Image src = vision_test::RandomImage(5, 4, 9);
    // The output is 15 x 16. The last cell starts at column 3 * 3 = 9 and row 2 * 4 = 8 and writes
    // 6 x 8 samples, ending exactly at column 14 and row 15.
    GuardedBuffer dst(size_t(5 * 3) * (4 * 4), 1);
    r.RNK_ZoomImageBilinear(src.data(), 5, 4, dst.data(), 3, 4);
    EXPECT_TRUE(dst.GuardsIntact());
    // The last cell's block ends on the last source pixel; the first pixel is the first source pixel.
    EXPECT_EQ(dst[0], src[0]);
    EXPECT_EQ(dst[dst.size() - 1], src.back());
}

TEST(RanokeZoom, DegenerateSizesAndFactorsWriteNothing) {
    Ranoke r;
    Image src = vision_test::RandomImage(4, 4, 2);
    struct Case {
        int w, h, fx, fy;
    };
    // Interpolation needs two source pixels in each direction, so a width or height of 1 leaves no
    // cell to expand. A zero or negative factor also ends with the output untouched.
    for (Case c : {Case{1, 4, 2, 2}, Case{4, 1, 2, 2}, Case{4, 4, 0, 2}, Case{4, 4, 2, -1}}) {
        GuardedBuffer dst(64, 5);
        r.RNK_ZoomImageBilinear(src.data(), c.w, c.h, dst.data(), c.fx, c.fy);
        EXPECT_EQ(Contents(dst), Image(64, 5)) << c.w << "x" << c.h << " by " << c.fx << "," << c.fy;
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(RanokeZoomOut, SubsamplesEveryStep) {
    Ranoke r;
    Image src(16);
    for (int k = 0; k < 16; ++k) src[size_t(k)] = uint8_t(k);
    GuardedBuffer dst(4);
    // Sampling starts at the top left pixel: columns 0 and 2 of rows 0 and 2 hold 0, 2, 8 and 10.
    // Nothing is averaged.
    r.RNK_ZoomOutImage(src.data(), 4, 4, dst.data(), 2, 2);
    EXPECT_EQ(Contents(dst), (Image{0, 2, 8, 10}));
    EXPECT_TRUE(dst.GuardsIntact());

    // Height 5 with step 2 gives ceil(5 / 2) = 3 rows.
    Image tall(4 * 5);
    for (int k = 0; k < 20; ++k) tall[size_t(k)] = uint8_t(k);
    GuardedBuffer rows(6);
    r.RNK_ZoomOutImage(tall.data(), 4, 5, rows.data(), 2, 2);
    EXPECT_EQ(Contents(rows), (Image{0, 2, 8, 10, 16, 18}));
    EXPECT_TRUE(rows.GuardsIntact());
}

TEST(RanokeZoomOut, WidthNotAMultipleOfTheStepStaysInsideTheOutput) {
    Ranoke r;
    Image src(5 * 3);
    for (int k = 0; k < 15; ++k) src[size_t(k)] = uint8_t(k);
    // The two directions round differently: width rounds down, height rounds up. Column 4 would be
    // a valid third sample but is dropped; writing it would need six bytes where the output holds
    // four.
    GuardedBuffer dst(2 * 2);  // (5 / 2) x ceil(3 / 2)
    r.RNK_ZoomOutImage(src.data(), 5, 3, dst.data(), 2, 2);
    EXPECT_EQ(Contents(dst), (Image{0, 2, 10, 12}));
    EXPECT_TRUE(dst.GuardsIntact());

    // 5 / 6 gives zero columns, so even with three rows to visit there is no byte to write.
    GuardedBuffer none(0);  // a step wider than the image: no sample in a row
    r.RNK_ZoomOutImage(src.data(), 5, 3, none.data(), 6, 1);
    EXPECT_TRUE(none.GuardsIntact());
}

TEST(RanokeZoomOut, NullBuffersAndNonPositiveStepsDoNothing) {
    Ranoke r;
    Image src(16, 7);
    r.RNK_ZoomOutImage(nullptr, 4, 4, src.data(), 2, 2);
    r.RNK_ZoomOutImage(src.data(), 4, 4, nullptr, 2, 2);
    // A step of 0 could neither divide the size nor advance the sampling. Each step is tried as
    // zero and as negative while the other one is valid.
    for (auto [sx, sy] : {std::pair<int, int>{0, 1}, {1, 0}, {-1, 2}, {2, -3}}) {
        GuardedBuffer dst(16, 3);
        r.RNK_ZoomOutImage(src.data(), 4, 4, dst.data(), sx, sy);
        EXPECT_EQ(Contents(dst), Image(16, 3)) << sx << "," << sy;
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(RanokeRotate, ZeroDegreesCopies) {
    Ranoke r;
    // Odd, even and single-pixel sizes make sure that the choice of centre cancels out when there
    // is no turn.
    for (auto [w, h] : {std::pair<int, int>{7, 5}, {6, 6}, {1, 1}}) {
        Image src = vision_test::RandomImage(w, h, 31);
        GuardedBuffer dst(src.size());
        r.RNK_Rotate(src.data(), dst.data(), w, h, 0.0);
        EXPECT_EQ(Contents(dst), src) << w << "x" << h;
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(RanokeRotate, HalfTurnAboutTheOffsetCentre) {
    Ranoke r;
    Image src = vision_test::RandomImage(5, 5, 6, 1, 255);
    // The prefill of 9 shows that pixels whose sample falls outside the source are actively
    // written as 0, not skipped.
    Image dst(25, 9);
    r.RNK_Rotate(src.data(), dst.data(), 5, 5, 180.0);
    // The centre is (3, 3): output (x, y) samples (6 - x, 6 - y).
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            // For x below 2 the sample column 6 - x is 5 or more, beyond the last column, and the
            // same holds for rows. Output (2, 2) samples (4, 4), while (0, 0) would need (6, 6).
            const bool inside = x >= 2 && y >= 2;
            const int expected = inside ? src[size_t((6 - y) * 5 + (6 - x))] : 0;
            EXPECT_EQ(dst[size_t(y * 5 + x)], expected) << x << "," << y;
        }
}

TEST(RanokeRotate, QuarterTurnPutsWhatIsBelowTheCentreToItsRight) {
    Ranoke r;
    Image src(5 * 5, 0);
    src[4 * 5 + 3] = 200;  // (3, 4): one below the centre (3, 3)
    Image dst(25, 9);
    // Here output (x, y) samples column 3 - (y - 3) and row 3 + (x - 3), so (4, 3) reads (3, 4).
    r.RNK_Rotate(src.data(), dst.data(), 5, 5, 90.0);
    EXPECT_EQ(dst[3 * 5 + 4], 200);  // (4, 3): one right of it
    EXPECT_EQ(dst[0], 0);            // samples (6, 0): outside
}

TEST(RanokeRotate, NonFiniteAnglesGiveZero) {
    Ranoke r;
    Image src(4 * 3, 50);
    // The sine and cosine of an infinite angle are NaN too, so neither angle gives a usable sample
    // position. The whole output becomes 0, not just part of it.
    for (double deg : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        GuardedBuffer dst(src.size(), 9);
        r.RNK_Rotate(src.data(), dst.data(), 4, 3, deg);
        EXPECT_EQ(Contents(dst), Image(src.size(), 0));
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(RanokeImageBlock, FitTestAndCopy) {
    Ranoke r;
    Image src(6 * 4);
    for (int k = 0; k < 24; ++k) src[size_t(k)] = uint8_t(k);
    GuardedBuffer fits(3 * 2);
    // The block also ends on the bottom edge, y + height = 4, so both limits are inclusive of the
    // image size. Its first byte is 2 * 6 + 3 = 15, and the next row starts one source stride
    // later, at 21.
    EXPECT_EQ(r.RNK_GetImageBlock(src.data(), 6, 4, fits.data(), 3, 2, 3, 2), 1);  // x + width = 6
    EXPECT_EQ(Contents(fits), (Image{15, 16, 17, 21, 22, 23}));
    EXPECT_TRUE(fits.GuardsIntact());

    struct Case {
        int x, y, w, h;
    };
    // Each case breaks one condition: 4 + 3 = 7 exceeds the width, 3 + 2 = 5 exceeds the height,
    // then each argument is negative in turn. The last block is empty, but its x of 7 already lies
    // outside, so it is refused as well.
    for (Case c : {Case{4, 2, 3, 2}, Case{3, 3, 3, 2}, Case{-1, 0, 2, 2}, Case{0, -1, 2, 2}, Case{0, 0, -1, 2},
                   Case{0, 0, 2, -1}, Case{7, 0, 0, 1}}) {
        GuardedBuffer dst(8, 1);
        EXPECT_EQ(r.RNK_GetImageBlock(src.data(), 6, 4, dst.data(), c.x, c.y, c.w, c.h), 0)
            << c.x << "," << c.y << " " << c.w << "x" << c.h;
        EXPECT_EQ(Contents(dst), Image(8, 1));
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(RanokeImageBlock, EmptyBlockCopiesNothing) {
    Ranoke r;
    Image src(6 * 4, 3);
    // An empty block at a valid position counts as fitting and returns 1. The zero-byte
    // destination means that any copied byte would land in the guard area.
    for (auto [w, h] : {std::pair<int, int>{2, 0}, {0, 2}, {0, 0}}) {
        GuardedBuffer dst(0);
        EXPECT_EQ(r.RNK_GetImageBlock(src.data(), 6, 4, dst.data(), 1, 1, w, h), 1);
        EXPECT_TRUE(dst.GuardsIntact()) << w << "x" << h;
    }
}

}  // namespace
