// Chain codes and shape measures through libRanoke's exports.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "filters_test_support.h"

namespace {

using ranoke_test::Block;
using ranoke_test::Image;
using ranoke_test::Picture;
using ranoke_test::Ranoke;

constexpr double kFourPi = 12.566370614359172;

struct Trace {
    int count = -7;
    std::vector<int> codes;
    std::vector<tagPOINT> points;
};

// Traces with output arrays of exactly maxCount + 1 entries (pre-filled with
// markers), so the sanitizer sees any write beyond them.
Trace ChainCode(Ranoke& r, Image img, int width, int height, tagRECT rect, int maxCount = 64) {
    Trace t;
    t.codes.assign(size_t(maxCount) + 1, 99);
    t.points.assign(size_t(maxCount) + 1, tagPOINT{-9, -9});
    r.RNK_ChainCode(img.data(), width, height, rect, t.codes.data(), t.points.data(), &t.count, maxCount);
    return t;
}

std::vector<int> Stored(const Trace& t) { return std::vector<int>(t.codes.begin(), t.codes.begin() + t.count); }

std::vector<std::pair<int, int>> StoredPoints(const Trace& t) {
    std::vector<std::pair<int, int>> p;
    for (int i = 0; i < t.count; ++i) p.emplace_back(t.points[size_t(i)].x, t.points[size_t(i)].y);
    return p;
}

const tagRECT kWhole8{0, 0, 7, 7};

TEST(RanokeChainCode, SquareObjectCodesPointsAndMeasures) {
    Ranoke r;
    Trace t = ChainCode(r, Block(8, 8, 2, 2, 4, 4), 8, 8, kWhole8);
    ASSERT_EQ(t.count, 8);
    EXPECT_EQ(Stored(t), (std::vector<int>{6, 6, 0, 0, 2, 2, 4, 4}));
    EXPECT_EQ(StoredPoints(t),
              (std::vector<std::pair<int, int>>{{2, 3}, {2, 4}, {3, 4}, {4, 4}, {4, 3}, {4, 2}, {3, 2}, {2, 2}}));
    EXPECT_EQ(r.RNK_GetPerimeter(t.codes.data(), t.count), 8.0);
    EXPECT_EQ(r.RNK_GetArea(t.codes.data(), t.count), 4.0);
    EXPECT_DOUBLE_EQ(r.RNK_GetCompactness(t.codes.data(), t.count), 64.0 / (16.0 * M_PI));
}

TEST(RanokeChainCode, RectangleAndLineObjects) {
    Ranoke r;
    Trace rect = ChainCode(r, Block(8, 8, 1, 2, 5, 5), 8, 8, kWhole8);
    EXPECT_EQ(rect.count, 14);
    EXPECT_EQ(r.RNK_GetPerimeter(rect.codes.data(), rect.count), 14.0);
    EXPECT_EQ(r.RNK_GetArea(rect.codes.data(), rect.count), 12.0);

    Trace line = ChainCode(r, Block(8, 8, 1, 3, 5, 3), 8, 8, kWhole8);
    EXPECT_EQ(Stored(line), (std::vector<int>{0, 0, 0, 0, 4, 4, 4, 4}));
    EXPECT_EQ(r.RNK_GetPerimeter(line.codes.data(), line.count), 8.0);
    EXPECT_EQ(r.RNK_GetArea(line.codes.data(), line.count), 0.0);
    EXPECT_EQ(r.RNK_GetCompactness(line.codes.data(), line.count), 0.0);
}

TEST(RanokeChainCode, IsolatedPixelGivesNoCodeAndTheNextStartIsTried) {
    Ranoke r;
    Trace alone = ChainCode(r, Block(8, 8, 3, 3, 3, 3), 8, 8, kWhole8);
    EXPECT_EQ(alone.count, 0);
    EXPECT_EQ(alone.codes[0], -1);

    // A lone pixel in row 1, then a 3 x 3 object: the second start traces the object.
    Image img = Block(8, 8, 2, 3, 4, 5);
    img[1 * 8 + 6] = 255;
    Trace t = ChainCode(r, img, 8, 8, kWhole8);
    EXPECT_EQ(Stored(t), (std::vector<int>{6, 6, 0, 0, 2, 2, 4, 4}));
    EXPECT_EQ(t.points[7].x, 2);
    EXPECT_EQ(t.points[7].y, 3);
}

TEST(RanokeChainCode, EmptyRectangleWritesOnlyTheCount) {
    Ranoke r;
    Image img = Block(8, 8, 5, 5, 6, 6);
    Trace t = ChainCode(r, img, 8, 8, tagRECT{0, 0, 3, 3});
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.codes[0], 99);
    EXPECT_EQ(t.points[0].x, -9);
}

TEST(RanokeChainCode, MaxCountBelowFiveTracesEveryStartAndKeepsTheLast) {
    Ranoke r;
    Trace t = ChainCode(r, Block(8, 8, 2, 2, 4, 4), 8, 8, kWhole8, 3);
    // The three starts (2, 2), (2, 3), (2, 4) each store 3 codes; the last one stands.
    ASSERT_EQ(t.count, 3);
    EXPECT_EQ(Stored(t), (std::vector<int>{0, 0, 2}));
    EXPECT_EQ(StoredPoints(t), (std::vector<std::pair<int, int>>{{3, 4}, {4, 4}, {4, 3}}));
    EXPECT_EQ(t.codes[3], -1);
    EXPECT_EQ(t.points[3].x, 2);  // the last pixel reached: that trace's start
    EXPECT_EQ(t.points[3].y, 4);
}

TEST(RanokeChainCode, ObjectsTouchingTheImageBorderAreTracedCompletely) {
    Ranoke r;
    const std::vector<int> square{6, 6, 0, 0, 2, 2, 4, 4};
    struct Case {
        const char* name;
        int x0, y0;
    };
    // Left, top, right and bottom edges, and the corners of the image.
    for (Case c : {Case{"left", 0, 3}, Case{"top", 3, 0}, Case{"right", 5, 3}, Case{"bottom", 3, 5},
                   Case{"top-left", 0, 0}, Case{"bottom-right", 5, 5}}) {
        Trace t = ChainCode(r, Block(8, 8, c.x0, c.y0, c.x0 + 2, c.y0 + 2), 8, 8, kWhole8);
        EXPECT_EQ(Stored(t), square) << c.name;
        EXPECT_EQ(r.RNK_GetArea(t.codes.data(), t.count), 4.0) << c.name;
    }
}

TEST(RanokeChainCode, ObjectFillingTheImageIsTracedAlongTheBorder) {
    Ranoke r;
    Image full(6 * 4, 255);
    Trace t = ChainCode(r, full, 6, 4, tagRECT{0, 0, 5, 3});
    EXPECT_EQ(t.count, 16);
    EXPECT_EQ(r.RNK_GetArea(t.codes.data(), t.count), 15.0);
}

TEST(RanokeChainCode, TraceCaughtInACycleStopsWithWhatItStored) {
    Ranoke r;
    // From the start (3, 2) the trace circles (3, 3) -> (2, 4) -> (1, 3) ->
    // (2, 2) -> (3, 3) around the hole at (2, 3) and never comes back to the
    // start; it stops when it reaches (2, 4) with the same search direction again.
    Image img = Picture({
        "#####.",
        "######",
        "#####.",
        "##.###",
        "####.#",
    });
    Trace t = ChainCode(r, img, 6, 5, tagRECT{3, 2, 4, 3}, 400);
    EXPECT_EQ(Stored(t), (std::vector<int>{6, 5, 3, 1, 7, 5}));
    EXPECT_EQ(StoredPoints(t), (std::vector<std::pair<int, int>>{{3, 3}, {2, 4}, {1, 3}, {2, 2}, {3, 3}, {2, 4}}));
    // The trace stops after its sixth step: no entry beyond is written.
    for (size_t k = 6; k < t.codes.size(); ++k) {
        ASSERT_EQ(t.codes[k], 99) << k;
        ASSERT_EQ(t.points[k].x, -9) << k;
    }
    // With room for fewer codes the trace goes on without storing and still stops.
    Trace shortTrace = ChainCode(r, img, 6, 5, tagRECT{3, 2, 4, 3}, 2);
    EXPECT_EQ(shortTrace.count, 2);
    // Room for five: the sixth step only overwrites the last entry.
    Trace five = ChainCode(r, img, 6, 5, tagRECT{3, 2, 4, 3}, 5);
    EXPECT_EQ(Stored(five), (std::vector<int>{6, 5, 3, 1, 7}));
    EXPECT_EQ(five.codes[5], -1);
    EXPECT_EQ(five.points[5].x, 2);  // the last pixel reached, (2, 4)
    EXPECT_EQ(five.points[5].y, 4);
}

TEST(RanokeChainCode, LongBoundaryOfASerpentineIsTracedBackToItsStart) {
    Ranoke r;
    // Two-pixel-wide vertical bars joined alternately at the top and bottom:
    // a boundary of several thousand steps in a 64 x 200 image.
    const int w = 64, h = 200;
    Image img(size_t(w) * h, 0);
    for (int bar = 0; bar * 4 + 1 < w; ++bar) {
        for (int y = 1; y < h - 1; ++y) img[size_t(y * w + bar * 4)] = img[size_t(y * w + bar * 4 + 1)] = 255;
        const int joinRow = bar % 2 == 0 ? h - 2 : 1;
        if (bar * 4 + 5 < w)
            for (int x = bar * 4; x <= bar * 4 + 5; ++x) img[size_t(joinRow * w + x)] = 255;
    }
    const int maxCount = 20000;
    Trace t = ChainCode(r, img, w, h, tagRECT{0, 0, w - 1, h - 1}, maxCount);
    ASSERT_GT(t.count, 4000);
    ASSERT_LT(t.count, maxCount);
    EXPECT_EQ(t.points[size_t(t.count - 1)].x, 0);  // back at the start (0, 1)
    EXPECT_EQ(t.points[size_t(t.count - 1)].y, 1);
    int x = 0, y = 1;
    const int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, dy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    for (int i = 0; i < t.count; ++i) {
        x += dx[t.codes[size_t(i)]];
        y += dy[t.codes[size_t(i)]];
        ASSERT_EQ(img[size_t(y * w + x)], 255) << "step " << i;
        ASSERT_EQ(t.points[size_t(i)].x, x);
        ASSERT_EQ(t.points[size_t(i)].y, y);
    }
}

TEST(RanokeChainCode, StartOnlyInTheRectangleTraceMayLeaveIt) {
    Ranoke r;
    // The rectangle holds only the object's top row; the trace follows it
    // inside the two-pixel margin.
    Trace t = ChainCode(r, Block(10, 10, 3, 3, 5, 5), 10, 10, tagRECT{2, 2, 6, 3});
    EXPECT_EQ(Stored(t), (std::vector<int>{6, 6, 0, 0, 2, 2, 4, 4}));
}

TEST(RanokeShapeMeasures, CodeSequences) {
    Ranoke r;
    struct Case {
        std::vector<int> codes;
        double perimeter, area;
    };
    const double s2 = std::sqrt(2.0);
    for (const Case& c : {
             Case{{}, 0.0, 0.0}, Case{{1, 3, 5, 7}, 4 * s2, 2.0},  // a diamond
             Case{{3, 1, 7, 5}, 4 * s2, -2.0},                     // the same diamond traversed in reverse
             Case{{0, 0, 6, 6, 4, 4, 2, 2}, 8.0, -4.0},            // the square in reverse
             Case{{-1, 8, 9}, 2 * s2 + 1, 0.0},                    // -1 counts odd; unknown codes add no area
         }) {
        std::vector<int> codes = c.codes;
        const int n = int(codes.size());
        EXPECT_DOUBLE_EQ(r.RNK_GetPerimeter(codes.data(), n), c.perimeter);
        EXPECT_DOUBLE_EQ(r.RNK_GetArea(codes.data(), n), c.area);
        const double expected = c.area == 0 ? 0.0 : c.perimeter * c.perimeter / (c.area * kFourPi);
        EXPECT_DOUBLE_EQ(r.RNK_GetCompactness(codes.data(), n), expected);
    }
}

}  // namespace
