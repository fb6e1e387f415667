// Circle and ring masks, edge images and the whole-image threshold, through
// the exports of libRanoke.so as a host calls them.
#include <functional>
#include <string>
#include <vector>

#include "edges_library.h"

namespace {

using edges_test::Frame;
using edges_test::Ranoke;
using edges_test::Rect;

// Compares `img` with rows of characters: '#' 255, '.' 0, 'o' 128, '7' 7.
void ExpectPicture(Frame& img, const std::vector<std::string>& rows) {
    // The row count is asserted first because rows[y] is indexed below; the length of a row is not
    // checked, so each string needs one character per column. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(int(rows.size()), img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const char c = rows[y][x];
            // A character outside the legend also counts as 0, so a typing slip in a picture reads
            // as a black pixel.
            const int want = c == '#' ? 255 : c == 'o' ? 128 : c == '7' ? 7 : 0;
            EXPECT_EQ(img(x, y), want) << "(" << x << ", " << y << ")";
        }
    EXPECT_TRUE(img.GuardsIntact());
}

// ---- circle and ring masks ----

TEST(CircleMask, PixelsAtExactlyTheRadiusAreInside) {
    Ranoke r;
    Frame src(7, 7, 10), dst(7, 7, 128);
    // Mode 2 passes values above the threshold and 10 > 5 holds everywhere, so the picture shows
    // the shape alone. (3, 1) lies exactly 2 from the centre and is set; (5, 2) lies at sqrt(5) =
    // 2.24 and gets 0 in place of the 128 it held.
    r.innerCircle(src.data(), dst.data(), Rect(0, 0, 6, 6), 7, 3.0, 3.0, 2.0, 5, 2);
    ExpectPicture(dst, {".......", "...#...", "..###..", ".#####.", "..###..", "...#...", "......."});
}

TEST(CircleMask, RadiusZeroKeepsTheCentreAndOnlyTheRectangleIsWritten) {
    Ranoke r;
    Frame src(7, 7, 10), dst(7, 7, 128);
    // The rectangle's bounds are inclusive: columns and rows 1 to 5 are written, and the frame
    // around them keeps 128. With radius 0 only the pixel at distance 0, (3, 3), is inside.
    r.innerCircle(src.data(), dst.data(), Rect(1, 1, 5, 5), 7, 3.0, 3.0, 0.0, 5, 2);
    ExpectPicture(dst, {"ooooooo", "o.....o", "o.....o", "o..#..o", "o.....o", "o.....o", "ooooooo"});
}

TEST(CircleMask, ModeTestsAndUnchangedPixelsOfTheRing) {
    Ranoke r;
    struct Case {
        int mode, value, circle, donut;
    };
    // The threshold is 100 throughout, and a value equal to it fails in both directions. A failing
    // pixel becomes 0 in the circle for all these modes, but in the ring only for mode 1. Mode -3
    // stands for values other than 0, 1 and 2, and is expected to act as mode 2 does.
    const Case cases[] = {
        {1, 99, 255, 255},   {1, 100, 0, 0},    // below the threshold
        {2, 101, 255, 255},  {2, 100, 0, 128},  // above it; the ring leaves others alone
        {-3, 101, 255, 255}, {-3, 100, 0, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " value " + std::to_string(c.value));
        Frame src(3, 3, uint8_t(c.value)), a(3, 3, 128), b(3, 3, 128);
        // The radius of 5 covers the whole 3x3 image, so it is the one-pixel rectangle, not the
        // shape, that must keep the corners at 128. The ring below has inner radius 0, so its
        // centre pixel is tested too instead of being left out.
        r.innerCircle(src.data(), a.data(), Rect(1, 1, 1, 1), 3, 1.0, 1.0, 5.0, 100, c.mode);
        r.donut(src.data(), b.data(), Rect(1, 1, 1, 1), 3, 1.0, 1.0, 5.0, 0.0, 100, c.mode);
        EXPECT_EQ(a(1, 1), c.circle);
        EXPECT_EQ(b(1, 1), c.donut);
        EXPECT_EQ(a(0, 0), 128);
        EXPECT_EQ(b(2, 2), 128);
    }
}

TEST(CircleMask, SobelModeMarksStrongEdgesOnly) {
    Ranoke r;
    Frame flat(9, 9, 90), step(9, 9, 0), dst(9, 9, 128);
    step.Fill(5, 0, 8, 8, 200);  // columns 4 and 5 have magnitude 800, 800 / 4 = 200
    // The rectangle stays one pixel inside the image because mode 0 reads the neighbours of each
    // pixel. A radius of 20 takes in all of it, the farthest corner being 5.7 or less from the
    // centre. On a flat image the magnitude is 0, which is not above threshold 0.
    r.innerCircle(flat.data(), dst.data(), Rect(1, 1, 7, 7), 9, 4.0, 4.0, 20.0, 0, 0);
    r.donut(flat.data(), dst.data(), Rect(1, 1, 7, 7), 9, 4.0, 4.0, 20.0, 0.0, 0, 0);
    for (int y = 1; y <= 7; ++y)
        for (int x = 1; x <= 7; ++x) EXPECT_EQ(dst(x, y), 0);
    r.innerCircle(step.data(), dst.data(), Rect(1, 1, 7, 7), 9, 4.0, 4.0, 20.0, 199, 0);
    ExpectPicture(dst, {"ooooooooo", "o...##..o", "o...##..o", "o...##..o", "o...##..o", "o...##..o", "o...##..o",
                        "o...##..o", "ooooooooo"});
    // The scaled magnitude at the step is exactly 200, so raising the threshold from 199 to 200
    // clears both columns: the comparison is strict.
    r.innerCircle(step.data(), dst.data(), Rect(1, 1, 7, 7), 9, 4.0, 4.0, 20.0, 200, 0);
    EXPECT_EQ(dst(4, 4), 0);
    EXPECT_EQ(dst(5, 4), 0);
}

// Ring of radii 10 and 30 around (50, 50): the left-out square is 43 .. 57
// (h = 7), so 44 .. 56 in both axes is never visited.
TEST(RingMask, LeavesOutTheInnerSquareAndIncludesBothRadii) {
    Ranoke r;
    Frame src(101, 101, 10), dst(101, 101, 128);
    // Each byte is below 256, so in mode 1 every visited pixel passes and the result depends on
    // geometry alone: 255 in the ring, 0 elsewhere, and 128 where the operator never goes.
    r.donut(src.data(), dst.data(), Rect(0, 0, 100, 100), 101, 50.0, 50.0, 30.0, 10.0, 256, 1);
    for (int y = 0; y <= 100; ++y)
        for (int x = 0; x <= 100; ++x) {
            // Integer squared distances keep the expectation exact at both radii: 10 * 10 = 100
            // and 30 * 30 = 900.
            const int d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
            const bool square = x >= 44 && x <= 56 && y >= 44 && y <= 56;
            const int want = square ? 128 : (d2 >= 100 && d2 <= 900) ? 255 : 0;
            ASSERT_EQ(dst(x, y), want) << "(" << x << ", " << y << ")";
        }
    EXPECT_EQ(dst(60, 50), 255);  // exactly the inner radius
    EXPECT_EQ(dst(80, 50), 255);  // exactly the outer radius
    EXPECT_EQ(dst(81, 50), 0);
    EXPECT_EQ(dst(43, 43), 0);  // a corner of the square is visited: d = 9.9 < 10
    EXPECT_TRUE(dst.GuardsIntact());

    // In the "above" mode only 255 is written.
    Frame keep(101, 101, 128);
    // Threshold -1 lets every byte pass in mode 2. Visited pixels off the ring now keep 128 where
    // mode 1 gave them 0, so they look the same as the left-out square.
    r.donut(src.data(), keep.data(), Rect(0, 0, 100, 100), 101, 50.0, 50.0, 30.0, 10.0, -1, 2);
    for (int y = 0; y <= 100; ++y)
        for (int x = 0; x <= 100; ++x) {
            const int d2 = (x - 50) * (x - 50) + (y - 50) * (y - 50);
            const bool square = x >= 44 && x <= 56 && y >= 44 && y <= 56;
            ASSERT_EQ(keep(x, y), !square && d2 >= 100 && d2 <= 900 ? 255 : 128) << x << "," << y;
        }
}

// The left-out square may overhang the rectangle's top or bottom edge; the
// bands beside the square still stop at the rectangle.
TEST(RingMask, WritesOnlyInsideTheRectangleWhenTheSquareOverhangsIt) {
    Ranoke r;
    Frame src(101, 101, 10);
    // In turn the square overhangs the top edge, the bottom edge, all four sides (this rectangle
    // lies wholly within the unvisited area), and both top and bottom of a band three rows high.
    const tagRECT rects[] = {Rect(0, 45, 100, 100), Rect(0, 0, 100, 52), Rect(46, 46, 54, 54), Rect(30, 48, 70, 50)};
    for (const tagRECT& rc : rects) {
        SCOPED_TRACE(std::to_string(rc.top) + ".." + std::to_string(rc.bottom));
        Frame dst(101, 101, 128);
        r.donut(src.data(), dst.data(), rc, 101, 50.0, 50.0, 30.0, 10.0, 256, 1);
        for (int y = 0; y <= 100; ++y)
            for (int x = 0; x <= 100; ++x) {
                const bool inRect = x >= rc.left && x <= rc.right && y >= rc.top && y <= rc.bottom;
                // Pixels inside the rectangle are not compared here; this test is only about
                // writes that stray out of it.
                if (!inRect) {
                    ASSERT_EQ(dst(x, y), 128) << "(" << x << ", " << y << ")";
                }
            }
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

// ---- edge images ----

using RectOp = void (*)(unsigned char*, unsigned char*, tagRECT, int, int);

TEST(EdgeImages, RectangleOperatorsVisitTheInteriorOnly) {
    Ranoke r;
    // Drops the count that robert returns so that it fits the table with the others; the count is
    // checked separately after the loop.
    auto robert = [&r](unsigned char* s, unsigned char* d, tagRECT rc, int stride, int t) {
        r.robert(s, d, rc, stride, t);
    };
    const std::pair<const char*, std::function<void(unsigned char*, unsigned char*, tagRECT, int, int)>> ops[] = {
        {"sobel", r.sobel}, {"horiz", r.horizEdge}, {"vert", r.vertEdge}, {"robert", robert}};
    for (const auto& [name, op] : ops) {
        SCOPED_TRACE(name);
        // Threshold -1: every visited pixel becomes 255.
        Frame src(4, 4, 0), small(4, 4, 7);
        // The visited range is left + 1 to right - 2, and likewise for rows, one short of
        // symmetric. Here that leaves only (1, 1); the rectangle (2, 1, 8, 7) below gives columns
        // 3 to 6 and rows 2 to 5.
        op(src.data(), small.data(), Rect(0, 0, 3, 3), 4, -1);
        ExpectPicture(small, {"7777", "7#77", "7777", "7777"});
        Frame big(10, 9, 7), src2(10, 9, 0);
        op(src2.data(), big.data(), Rect(2, 1, 8, 7), 10, -1);
        ExpectPicture(big, {"7777777777", "7777777777", "777####777", "777####777", "777####777", "777####777",
                            "7777777777", "7777777777", "7777777777"});
        Frame none(4, 4, 7);
        op(src.data(), none.data(), Rect(0, 0, 2, 3), 4, -1);  // right - left < 3
        op(src.data(), none.data(), Rect(0, 0, 3, 2), 4, -1);  // bottom - top < 3
        ExpectPicture(none, {"7777", "7777", "7777", "7777"});
    }
    Frame src(10, 9, 0), dst(10, 9, 0);
    // Every visited pixel passes threshold -1, so the count equals the visited area, 4 * 4 = 16.
    // The second rectangle is only 2 wide between its edges, has no interior and returns 0.
    EXPECT_EQ(r.robert(src.data(), dst.data(), Rect(2, 1, 8, 7), 10, -1), 16);
    EXPECT_EQ(r.robert(src.data(), dst.data(), Rect(0, 0, 2, 8), 10, -1), 0);
}

TEST(EdgeImages, SobelAndDifferencesOnAStep) {
    Ranoke r;
    Frame step(10, 6, 0);
    step.Fill(5, 0, 9, 5, 200);  // 0 | 200 between columns 4 and 5
    const tagRECT all = Rect(0, 0, 9, 5);
    Frame dst(10, 6, 7);
    // Sobel writes 0 at visited pixels that fail, so the 7s mark what it never visits: column 0,
    // columns 8 and 9, row 0 and rows 4 and 5. The two difference operators further down write
    // only 255 and leave failing pixels at 7.
    r.sobel(step.data(), dst.data(), all, 10, 199);
    ExpectPicture(dst, {"7777777777", "7...##..77", "7...##..77", "7...##..77", "7777777777", "7777777777"});
    r.sobel(step.data(), dst.data(), all, 10, 200);
    EXPECT_EQ(dst(4, 2), 0);
    EXPECT_EQ(dst(5, 2), 0);

    Frame flat(10, 6, 90), zero(10, 6, 7);
    r.sobel(flat.data(), zero.data(), all, 10, 0);  // 0 / 4 is not above 0
    EXPECT_EQ(zero(3, 2), 0);

    Frame h(10, 6, 7);
    r.horizEdge(step.data(), h.data(), all, 10, 199);  // |I(x-1) - I(x+1)| = 200 at 4, 5
    ExpectPicture(h, {"7777777777", "7777##7777", "7777##7777", "7777##7777", "7777777777", "7777777777"});
    Frame v(10, 6, 7);
    r.vertEdge(step.data(), v.data(), all, 10, 0);  // no vertical difference
    ExpectPicture(v, {"7777777777", "7777777777", "7777777777", "7777777777", "7777777777", "7777777777"});
    Frame rows(6, 10, 0), vr(6, 10, 7);
    rows.Fill(0, 5, 5, 9, 200);
    // Rows 5 to 9 are bright, so |I(y-1) - I(y+1)| is 200 at row 4 (rows 3 and 5) and at row 5
    // (rows 4 and 6), and 0 elsewhere.
    r.vertEdge(rows.data(), vr.data(), Rect(0, 0, 5, 9), 6, 199);
    for (int y = 1; y <= 7; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(vr(x, y), y == 4 || y == 5 ? 255 : 7) << x << "," << y;
}

TEST(EdgeImages, RobertTruncatesTheLength) {
    Ranoke r;
    struct Case {
        int nw, ne, w, p, threshold, count;
    };
    // d1 is the difference of p and nw, d2 that of ne and w. In the last case the untruncated
    // 29.83 would exceed 29 and be marked; cut to 29 it does not. The rectangle used below visits
    // only (1, 1), so the count is 0 or 1.
    const Case cases[] = {
        {0, 10, 10, 30, 29, 1},  // d1 = 30, d2 = 0
        {0, 10, 10, 30, 30, 0},
        {0, 10, 17, 29, 28, 1},  // d1 = 29, d2 = 7: sqrt(890) = 29.83 -> 29
        {0, 10, 17, 29, 29, 0},
    };
    for (const Case& c : cases) {
        Frame src(4, 4, 0), dst(4, 4, 7);
        src(0, 0) = uint8_t(c.nw);
        src(1, 0) = uint8_t(c.ne);
        src(0, 1) = uint8_t(c.w);
        src(1, 1) = uint8_t(c.p);
        EXPECT_EQ(r.robert(src.data(), dst.data(), Rect(0, 0, 3, 3), 4, c.threshold), c.count);
        EXPECT_EQ(dst(1, 1), c.count ? 255 : 7);
    }
}

TEST(EdgeImages, HorizGradientEdgeLeavesFirstAndLastRow) {
    Ranoke r;
    Frame src(3, 5, 0);
    src.Fill(0, 3, 2, 4, 100);
    src(1, 0) = 100;  // column 1: rows 0, 3, 4 bright
    Frame dst(3, 5, 7);
    // Each row from 1 to 3 compares the rows above and below it, in all columns including the
    // outermost. Rows 0 and 4 lack one of those neighbours and keep 7. A failing pixel is set to
    // 0, as at both ends of row 1.
    r.horizGradientEdge(src.data(), dst.data(), 3, 5, 99);
    ExpectPicture(dst, {"777",
                        ".#.",  // column 1: |I(1, 0) - I(1, 2)| = 100 > 99
                        "###", "###", "777"});
}

TEST(EdgeImages, HorizGradientEdgeWithTwoRowsWritesNothing) {
    Ranoke r;
    Frame src(3, 2, 0), dst(3, 2, 7);
    // The step of 255 is far above threshold 0, so any row that was processed would show; with a
    // height of 2 no row has both neighbours.
    src.Fill(0, 1, 2, 1, 255);
    r.horizGradientEdge(src.data(), dst.data(), 3, 2, 0);
    ExpectPicture(dst, {"777", "777"});
}

TEST(EdgeImages, BinarizeAllIncludesTheThresholdInBothModes) {
    Ranoke r;
    Frame src(16, 16);
    // Each byte value appears exactly once, v at column v % 16 and row v / 16, so one call covers
    // the whole input range.
    for (int v = 0; v < 256; ++v) src(v % 16, v / 16) = uint8_t(v);
    // Any mode other than 0 selects the "at or above" test, which 5 and -1 check besides 1.
    for (int mode : {0, 1, 5, -1}) {
        Frame dst(16, 16, 7);
        r.binarizeAll(src.data(), dst.data(), 16, 16, mode, 128);
        for (int v = 0; v < 256; ++v) {
            const bool set = mode != 0 ? v >= 128 : v <= 128;
            EXPECT_EQ(dst(v % 16, v / 16), set ? 255 : 0) << "mode " << mode << " value " << v;
        }
        EXPECT_TRUE(dst.GuardsIntact());
    }
    Frame inPlace = src;
    r.binarizeAll(inPlace.data(), inPlace.data(), 16, 16, 1, 128);
    EXPECT_EQ(inPlace(15, 7), 0);   // 127
    EXPECT_EQ(inPlace(0, 8), 255);  // 128
    EXPECT_TRUE(inPlace.GuardsIntact());
}

// Every image operator on random images: source buffers sized exactly (the
// sanitizer build sees any read past them), destinations with guard bytes.
TEST(EdgeImages, StayInsideTheBuffers) {
    Ranoke r;
    const int w = 23, h = 17;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        std::vector<uint8_t> src = vision_test::RandomImage(w, h, seed);
        const tagRECT all = Rect(0, 0, w - 1, h - 1);
        const tagRECT inset = Rect(1, 1, w - 2, h - 2);  // mode 0 reads one pixel around
        for (int threshold : {-1, 30, 120}) {
            // The operators share one destination and overwrite each other's results: only the
            // guard bytes matter here, not the pixels.
            Frame d(w, h, 7);
            r.sobel(src.data(), d.data(), all, w, threshold);
            r.horizEdge(src.data(), d.data(), all, w, threshold);
            r.vertEdge(src.data(), d.data(), all, w, threshold);
            r.robert(src.data(), d.data(), all, w, threshold);
            r.horizGradientEdge(src.data(), d.data(), w, h, threshold);
            r.binarizeAll(src.data(), d.data(), w, h, 1, threshold);
            for (int mode : {0, 1, 2}) {
                // The shapes deliberately reach past the inset rectangle: this circle spans rows
                // -0.4 to 17.6 against 1 to 15, the first ring overhangs all four sides, and the
                // second is centred near the bottom left corner.
                r.innerCircle(src.data(), d.data(), inset, w, 11.3, 8.6, 9.0, threshold, mode);
                r.donut(src.data(), d.data(), inset, w, 11.3, 8.6, 12.0, 4.5, threshold, mode);
                r.donut(src.data(), d.data(), inset, w, 2.0, 15.0, 8.0, 6.0, threshold, mode);
            }
            EXPECT_TRUE(d.GuardsIntact());
        }
    }
}

}  // namespace
