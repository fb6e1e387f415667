// Projections, value counts and image unions through libRanoke's exports.
#include <gtest/gtest.h>

#include <vector>

#include "filters_test_support.h"

namespace {

using ranoke_test::Image;
using ranoke_test::Picture;
using ranoke_test::Ranoke;

// 7 x 4, stride 7; one 254 pixel at (3, 1) that the projections do not count.
Image Scene() {
    Image img = Picture({
        "#..#...",
        "##.....",
        ".#.##.#",
        "...#..#",
    });
    // 254 separates an exact test for 255 from a test for nonzero or for a bright threshold. It
    // also gives the value count below a single pixel to find.
    img[1 * 7 + 3] = 254;
    return img;
}

TEST(RanokeProjection, CountsWhitePixelsPerColumnAndRowInsideTheRectangle) {
    Ranoke r;
    Image img = Scene();
    // The right and bottom edges are inclusive, so the counters need right - left + 1 and bottom -
    // top + 1 entries. They are indexed from the rectangle's corner: cols[0] belongs to image
    // column 1.
    const tagRECT rect{1, 0, 4, 3};  // columns 1..4, rows 0..3
    std::vector<int> cols(4, 0), rows(4, 0);
    r.RNK_VertProjection(img.data(), cols.data(), rect, 7);
    r.RNK_HorizProjection(img.data(), rows.data(), rect, 7);
    EXPECT_EQ(cols, (std::vector<int>{2, 0, 3, 1}));
    EXPECT_EQ(rows, (std::vector<int>{1, 1, 3, 1}));
}

TEST(RanokeProjection, CallsAccumulateIntoTheCounters) {
    Ranoke r;
    Image img = Scene();
    const tagRECT rect{0, 2, 6, 3};
    std::vector<int> cols(7, 10), rows(2, 0);
    r.RNK_VertProjection(img.data(), cols.data(), rect, 7);
    r.RNK_VertProjection(img.data(), cols.data(), rect, 7);
    // One pass over rows 2 and 3 adds {0, 1, 0, 2, 1, 0, 2}. Two passes on top of the initial 10
    // give these totals, so a caller wanting plain counts must zero the array first.
    EXPECT_EQ(cols, (std::vector<int>{10, 12, 10, 14, 12, 10, 14}));
    r.RNK_HorizProjection(img.data(), rows.data(), rect, 7);
    r.RNK_HorizProjection(img.data(), rows.data(), rect, 7);
    EXPECT_EQ(rows, (std::vector<int>{8, 4}));
}

TEST(RanokeProjection, InvertedRectanglesTouchNoCounter) {
    Ranoke r;
    Image img(16, 255);
    std::vector<int> cols(1, 5), rows(1, 5);
    // With inclusive edges the width is 1 - 2 + 1 = 0, an empty rectangle rather than one to be
    // swapped round.
    r.RNK_VertProjection(img.data(), cols.data(), tagRECT{2, 0, 1, 3}, 4);   // right < left
    r.RNK_HorizProjection(img.data(), rows.data(), tagRECT{0, 2, 3, 1}, 4);  // bottom < top
    EXPECT_EQ(cols[0], 5);
    EXPECT_EQ(rows[0], 5);
}

TEST(RanokeImageSum, CountsPixelsOfOneValue) {
    Ranoke r;
    Image zeros(12 * 11, 0);
    const tagRECT tenByTen{1, 1, 10, 10};
    EXPECT_EQ(r.RNK_GetImageSum(zeros.data(), 12, tenByTen, 0), 100);
    // The value is compared as an int. Cut down to a byte, 256 and -256 would both become 0 and
    // match all 100 pixels.
    EXPECT_EQ(r.RNK_GetImageSum(zeros.data(), 12, tenByTen, 256), 0);
    EXPECT_EQ(r.RNK_GetImageSum(zeros.data(), 12, tenByTen, -256), 0);
    Image img = Scene();
    EXPECT_EQ(r.RNK_GetImageSum(img.data(), 7, tagRECT{0, 0, 6, 3}, 255), 10);
    EXPECT_EQ(r.RNK_GetImageSum(img.data(), 7, tagRECT{3, 1, 3, 1}, 254), 1);
    EXPECT_EQ(r.RNK_GetImageSum(img.data(), 7, tagRECT{3, 1, 2, 1}, 254), 0);
}

TEST(RanokeUnion, ResultCodesCheckPointersInOrder) {
    Ranoke r;
    Image a(4, 1), b(4, 2), out(4, 0);
    struct Case {
        unsigned char *a, *b, *out;
        int code;
    };
    // The first null pointer decides the code: 0 for a, then -1 for b, then -2 for out. Success is
    // 1, so 0 is a failure here.
    for (Case c : {Case{nullptr, nullptr, nullptr, 0}, Case{nullptr, b.data(), out.data(), 0},
                   Case{a.data(), nullptr, nullptr, -1}, Case{a.data(), b.data(), nullptr, -2}}) {
        EXPECT_EQ(r.RNK_UnionImage(c.a, c.b, 2, 2, c.out), c.code);
    }
    EXPECT_EQ(out, Image(4, 0));
    EXPECT_EQ(r.RNK_UnionImageSequence(a.data(), 2, 2, nullptr), -2);
}

TEST(RanokeUnion, PixelwiseMaximumAlsoInPlace) {
    Ranoke r;
    Image a = {0, 200, 7, 255, 30, 1}, b = {9, 100, 7, 0, 31, 0};
    Image out(6, 0);
    EXPECT_EQ(r.RNK_UnionImage(a.data(), b.data(), 3, 2, out.data()), 1);
    EXPECT_EQ(out, (Image{9, 200, 7, 255, 31, 1}));
    // Writing over the first input works because each output pixel depends only on the two inputs
    // at the same index.
    EXPECT_EQ(r.RNK_UnionImage(a.data(), b.data(), 3, 2, a.data()), 1);
    EXPECT_EQ(a, out);
}

TEST(RanokeUnion, SequenceBuildsTheMaximumImage) {
    Ranoke r;
    // Zero is the neutral start for a maximum. The accumulator goes through {5, 0, 0, 9} and {5,
    // 8, 0, 9} to {5, 8, 4, 9}.
    Image acc(4, 0);
    for (Image frame : {Image{5, 0, 0, 9}, Image{1, 8, 0, 2}, Image{3, 3, 4, 3}})
        EXPECT_EQ(r.RNK_UnionImageSequence(frame.data(), 2, 2, acc.data()), 1);
    EXPECT_EQ(acc, (Image{5, 8, 4, 9}));
}

}  // namespace
