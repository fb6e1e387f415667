// Point, segment and border-fill drawing through libRanoke's exports.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "filters_test_support.h"

namespace {

using ranoke_test::Image;
using ranoke_test::Picture;
using ranoke_test::Ranoke;

using Pixels = std::set<std::pair<int, int>>;
using DrawSegment = void (*)(unsigned char*, int, tagPOINT, tagPOINT, int);

// The segment exports get a stride but no row count, so the end points used below have to lie on
// this canvas.
constexpr int kStride = 16, kRows = 12;

// The pixels a segment export sets on an empty 16 x 12 canvas.
Pixels Drawn(DrawSegment draw, tagPOINT p1, tagPOINT p2) {
    Image canvas(size_t(kStride) * kRows, 0);
    draw(canvas.data(), kStride, p1, p2, 200);
    Pixels set;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kStride; ++x) {
            const uint8_t v = canvas[size_t(y * kStride + x)];
            if (v != 0) {
                EXPECT_EQ(v, 200);
                // A set drops the drawing order and repeated points: two points rounded to one
                // pixel count once.
                set.insert({x, y});
            }
        }
    return set;
}

Pixels Row(int y, std::initializer_list<int> xs) {
    Pixels p;
    for (int x : xs) p.insert({x, y});
    return p;
}

TEST(RanokeDrawPoints, SetsTheLowByteOfTheValue) {
    Ranoke r;
    std::vector<tagPOINT> points{{0, 0}, {3, 1}, {1, 2}};
    Image img(5 * 3, 9);  // stride 5
    r.RNK_MakeImageFromPoints(points.data(), img.data(), 3, 5, 300);
    // 300 is 256 + 44, so 44 is stored. With stride 5 the points land at offsets 0, 1 * 5 + 3 = 8
    // and 2 * 5 + 1 = 11.
    EXPECT_EQ(img, (Image{44, 9, 9, 9, 9, 9, 9, 9, 44, 9, 9, 44, 9, 9, 9}));
    // A count of 0 must draw nothing; a stray write of the value 1 at the first point would
    // replace the 44.
    r.RNK_MakeImageFromPoints(points.data(), img.data(), 0, 5, 1);
    EXPECT_EQ(img[0], 44);
}

TEST(RanokeDrawLine, SolidSegments) {
    Ranoke r;
    struct Case {
        tagPOINT p1, p2;
        Pixels expected;
    };
    Pixels twelve;  // twelve points at t = k / L (two fall on one pixel)
    for (int k = 0; k < 12; ++k) {
        const double t = k / std::sqrt(136.0);
        // L is sqrt(136), about 11.66, so k runs from 0 to 11. k = 3 gives (2.57, 1.54) and k = 4
        // gives (3.43, 2.06), which both round to (3, 2).
        twelve.insert({int(10 * t + 0.5), int(6 * t + 0.5)});
    }
    for (const Case& c : {
             // Points lie one unit apart from p1 while k is below the length, so a segment of
             // length 0 has none and one of whole length leaves out p2. From (5, 5) to (0, 0) the
             // length is 7.07, and k = 7 still falls within 0.06 of the end, which rounds to (0,
             // 0).
             Case{{4, 4}, {4, 4}, {}},
             Case{{0, 0}, {10, 0}, Row(0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})},
             Case{{0, 0}, {3, 4}, {{0, 0}, {1, 1}, {1, 2}, {2, 2}, {2, 3}}},
             Case{{5, 5}, {0, 0}, {{5, 5}, {4, 4}, {3, 3}, {2, 2}, {1, 1}, {0, 0}}},
             Case{{10, 0}, {0, 0}, Row(0, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1})},
             Case{{2, 9}, {2, 6}, {{2, 9}, {2, 8}, {2, 7}}},
             Case{{0, 0}, {10, 6}, twelve},
         }) {
        EXPECT_EQ(Drawn(r.RNK_DisplayStraightLineOnImage, c.p1, c.p2), c.expected)
            << "(" << c.p1.x << "," << c.p1.y << ") to (" << c.p2.x << "," << c.p2.y << ")";
    }
    EXPECT_EQ(twelve.count({9, 6}), 1u);
    // The last point, k = 11, is (9.43, 5.66) and rounds to (9, 6), so the end point itself stays
    // unset.
    EXPECT_EQ(twelve.count({10, 6}), 0u);
}

TEST(RanokeDrawLine, DottedSegmentsLeaveOutEveryFourthPoint) {
    Ranoke r;
    // The length is 10, so x equals the point index, and the indices 0, 4 and 8 are the ones left
    // out.
    EXPECT_EQ(Drawn(r.RNK_DisplayDotLineOnImage, {0, 0}, {10, 0}), Row(0, {1, 2, 3, 5, 6, 7, 9}));
    // Points (5,5) (4,4) (4,4) (3,3) (2,2) (1,1) (1,1) (0,0): indices 0 and 4 are left out.
    EXPECT_EQ(Drawn(r.RNK_DisplayDotLineOnImage, {5, 5}, {0, 0}), (Pixels{{4, 4}, {3, 3}, {1, 1}, {0, 0}}));
    EXPECT_EQ(Drawn(r.RNK_DisplayDotLineOnImage, {3, 3}, {3, 3}), Pixels{});
}

TEST(RanokeFillBoundary, ClosedRingKeepsItsInside) {
    Ranoke r;
    Image img = Picture({
        ".........",
        "..#####..",
        "..#...#..",
        "..#...#..",
        "..#...#..",
        "..#####..",
        ".........",
    });
    Image expected = img;
    // First mark everything but the ring as filled, then put the enclosed 3 x 3 pixels back to 0.
    for (auto& p : expected) p = p == 255 ? 255 : 128;
    for (int y = 2; y <= 4; ++y)
        for (int x = 3; x <= 5; ++x) expected[size_t(y * 9 + x)] = 0;
    r.RNK_FillImageBoundary(img.data(), 9, 7, 0, 128);
    EXPECT_EQ(img, expected);
}

TEST(RanokeFillBoundary, BracketOpenToTheRightIsStoppedByTheColumnPasses) {
    Ranoke r;
    Image img = Picture({
        ".........",
        "..#####..",
        "..#......",
        "..#......",
        "..#......",
        "..#####..",
        ".........",
    });
    Image expected = img;
    for (auto& p : expected) p = p == 255 ? 255 : 128;
    // Columns 3 to 6 are shut off above and below by rows 1 and 5. Columns 7 and 8 are already 128
    // when the row passes start from the right edge, so those meet no 0 there and stop at once.
    // With the row passes first, this area would be filled.
    for (int y = 2; y <= 4; ++y)
        for (int x = 3; x <= 6; ++x) expected[size_t(y * 9 + x)] = 0;
    r.RNK_FillImageBoundary(img.data(), 9, 7, 0, 128);
    EXPECT_EQ(img, expected);
}

TEST(RanokeFillBoundary, RowPassesReachWhatTheColumnPassesMiss) {
    Ranoke r;
    Image img = Picture({
        "#####",
        "...##",
        "#####",
    });
    r.RNK_FillImageBoundary(img.data(), 5, 3, 0, 7);
    // The full top and bottom rows stop the column passes at once; only the row pass from the left
    // reaches the three zeros.
    EXPECT_EQ(img, (Image{255, 255, 255, 255, 255, 7, 7, 7, 255, 255, 255, 255, 255, 255, 255}));
}

TEST(RanokeFillBoundary, UnchangedWhenFromEqualsToOrIsNoGrayValue) {
    Ranoke r;
    const Image start = Picture({"#..", "...", ".#."});
    // 256 and -256 both have the low byte 0, so a from value cut down to a byte would wrongly
    // match the background and leave 9s.
    for (auto [from, to] : {std::pair<int, int>{0, 0}, {256, 9}, {-256, 9}}) {
        Image img = start;
        r.RNK_FillImageBoundary(img.data(), 3, 3, from, to);
        EXPECT_EQ(img, start) << from << " -> " << to;
    }
    Image img = start;
    r.RNK_FillImageBoundary(img.data(), 3, 3, 255, 256 + 17);  // stored as its low byte
    EXPECT_EQ(img[0], 17);
    EXPECT_EQ(img[7], 17);
}

}  // namespace
