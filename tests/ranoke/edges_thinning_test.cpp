// Thinning of two-level images through the exports of libRanoke.so.
#include <string>
#include <vector>

#include "edges_library.h"

namespace {

using edges_test::Frame;
using edges_test::Ranoke;
using edges_test::Rect;

// An image from rows of characters: '#' 255, 'o' 128, anything else 0.
Frame Picture(const std::vector<std::string>& rows) {
    // The first row sets the width for all rows, so the list needs at least one row and every
    // other row must be no shorter than the first, since the loops index rows[y][x] up to that
    // width.
    Frame img(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img(x, y) = rows[y][x] == '#' ? 255 : rows[y][x] == 'o' ? 128 : 0;
    return img;
}

// Thins `picture` (whole image) and checks both buffers against `expected`.
void ExpectThinned(const std::vector<std::string>& picture, int mode, const std::vector<std::string>& expected) {
    Ranoke r;
    Frame src = Picture(picture);
    // Picture never yields 77, so any pixel that thinning fails to write to dst shows up as a
    // mismatch, background included.
    Frame dst(src.width(), src.height(), 77);
    r.thin(src.data(), dst.data(), src.width(), src.height(), mode);
    const Frame want = Picture(expected);
    EXPECT_EQ(dst.Bytes(), want.Bytes()) << "mode " << mode;
    EXPECT_EQ(src.Bytes(), dst.Bytes()) << "src holds the result too";
    EXPECT_TRUE(src.GuardsIntact() && dst.GuardsIntact());
}

TEST(Thinning, IsolatedPixelIsDeleted) {
    const std::vector<std::string> dot = {".....", ".....", "..#..", ".....", "....."};
    const std::vector<std::string> empty = {".....", ".....", ".....", ".....", "....."};
    // A lone pixel does not survive even the first iteration, so an object can vanish completely
    // instead of ending as a dot.
    ExpectThinned(dot, 1, empty);
    ExpectThinned(dot, 0, empty);
}

TEST(Thinning, OnePixelLinesAreLeftUnchanged) {
    const std::vector<std::vector<std::string>> lines = {
        {"........", "........", ".######.", "........", "........"},        // straight
        {".......", ".#.....", "..#....", "...#...", "....#..", "......."},  // diagonal
        {".......", ".#.....", ".#.....", ".#.....", ".#####.", "......."},  // right-angle corner
        {".....", "..#..", "..#..", "..#..", "..#..", "....."},              // vertical
    };
    // Input and expected output are the same picture, so this also requires the untouched pixels
    // to be copied into dst over its fill value.
    for (const auto& line : lines) ExpectThinned(line, 0, line);
}

TEST(Thinning, SolidBlockOneIterationThenToNothing) {
    const std::vector<std::string> block = {".....", ".###.", ".###.", ".###.", "....."};
    // The first iteration strips the eight rim pixels and leaves the centre; modes 0 and 2 go on
    // and delete that remaining isolated pixel as well.
    ExpectThinned(block, 1, {".....", ".....", "..#..", ".....", "....."});
    ExpectThinned(block, 0, {".....", ".....", ".....", ".....", "....."});
    ExpectThinned(block, 2, {".....", ".....", ".....", ".....", "....."});
}

TEST(Thinning, TwoPixelBarBecomesOneRow) {
    // The lower of the two rows survives and loses one pixel at each end: columns 1 to 8 shrink to
    // columns 2 to 7 of row 3.
    ExpectThinned({"..........", "..........", ".########.", ".########.", "..........", ".........."}, 0,
                  {"..........", "..........", "..........", "..######..", "..........", ".........."});
}

TEST(Thinning, OtherValuesAreBackgroundAndKeepTheirValue) {
    Ranoke r;
    Frame src = Picture({".......", ".#####.", ".##o##.", ".#####.", "......."});
    Frame dst(7, 5);
    r.thin(src.data(), dst.data(), 7, 5, 0);
    EXPECT_EQ(dst(3, 2), 128);
    EXPECT_EQ(src.Bytes(), dst.Bytes());
    // Thinning may only turn 255 into 0, so the 128 at (3, 2) is the one other value allowed in
    // the result.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) EXPECT_TRUE(dst(x, y) == 0 || dst(x, y) == 255 || (x == 3 && y == 2));
}

// Random two-level images with some other values in them.
Frame RandomObjects(int w, int h, uint32_t seed) {
    const auto noise = vision_test::RandomImage(w, h, seed);
    Frame img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For example 89 becomes 0, 95 becomes 128 and 100 becomes 255, which mixes object
            // pixels with both kinds of background.
            const int v = noise[size_t(y) * w + x];
            img(x, y) = v < 90 ? 0 : v < 100 ? 128 : 255;
        }
    return img;
}

TEST(Thinning, RectangleFormChangesOnlyItsRectangle) {
    Ranoke r;
    const int w = 24, h = 18;
    for (uint32_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(seed);
        // Kept const because thinning overwrites its source; every call below works on a fresh
        // copy.
        const Frame original = RandomObjects(w, h, seed);
        // The rectangle's scan is right and bottom exclusive.
        const tagRECT rc = Rect(4, 3, 15, 12);
        // The 77 fill occurs nowhere in the original, so the comparison outside the rectangle also
        // proves that those pixels were copied to dst.
        Frame src = original, dst(w, h, 77);
        r.thinInRect(src.data(), dst.data(), w, h, rc, 0);
        EXPECT_EQ(src.Bytes(), dst.Bytes());
        bool changed = false;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // With right 15 and bottom 12 exclusive, the last scanned column is 14 and the
                // last scanned row is 11.
                const bool scanned = x >= 4 && x <= 14 && y >= 3 && y <= 11;
                if (!scanned) {
                    ASSERT_EQ(dst(x, y), original(x, y)) << "(" << x << ", " << y << ")";
                }
                changed = changed || dst(x, y) != original(x, y);
            }
        // Without this check, a call that merely copied src to dst would pass everything above.
        EXPECT_TRUE(changed);
        // Covering the whole interior it is the whole-image thinning.
        for (int mode : {0, 1}) {
            Frame a = original, b = original, da(w, h), db(w, h);
            // The exclusive bounds w - 1 and h - 1 scan columns 1 to 22 and rows 1 to 16, which
            // are exactly the pixels with eight neighbours.
            r.thinInRect(a.data(), da.data(), w, h, Rect(1, 1, w - 1, h - 1), mode);
            r.thin(b.data(), db.data(), w, h, mode);
            EXPECT_EQ(da.Bytes(), db.Bytes()) << "mode " << mode;
        }
    }
}

// A rectangle reaching the image border scans only the pixels that have all
// eight neighbours; the buffers are sized exactly, so the sanitizer build sees
// any access outside them.
TEST(Thinning, RectangleAtTheBorderStaysInsideTheImage) {
    Ranoke r;
    const int w = 13, h = 9;
    const Frame original = RandomObjects(w, h, 42);
    const std::vector<uint8_t> start = original.Bytes();
    std::vector<uint8_t> src = start, dst(start.size());
    // The rectangle overhangs the image by five columns on both sides; the scan has to shrink to
    // columns 1 to 11 and rows 1 to 7 to match the whole-image result below.
    r.thinInRect(src.data(), dst.data(), w, h, Rect(-5, 0, w + 5, h), 0);
    Frame whole = original, wd(w, h);
    r.thin(whole.data(), wd.data(), w, h, 0);
    EXPECT_EQ(dst, wd.Bytes());
    EXPECT_EQ(src, dst);
}

}  // namespace
