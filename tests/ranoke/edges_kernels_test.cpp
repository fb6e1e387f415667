// The fast kernels of the edge images and of thinning held equal to their
// reference forms: random images of odd sizes, rectangles touching the
// borders, every threshold and mode the kernels tell apart, every vector level.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <vector>

#include "cpu_dispatch.h"
#include "edges_kernels.h"
#include "host_test.h"
#include "thinning.h"

namespace {

using ranoke::edges::DeutschThinning;
using Bytes = std::vector<uint8_t>;

// Random images of 0 and 255 only make the extreme magnitudes (1020 = 4 * 255)
// appear; full-range ones everything in between.
Bytes Image(int w, int h, uint32_t seed, bool twoLevel) {
    Bytes img = vision_test::RandomImage(w, h, seed);
    if (twoLevel)
        for (auto& v : img) v = v < 128 ? 0 : 255;
    return img;
}

TEST(EdgesKernels, SobelFastEqualsReference) {
    const int thresholds[] = {INT_MIN, -1000, -2, -1, 0, 1, 2, 50, 127, 200, 253, 254, 255, 256, 1000, INT_MAX};
    // The last two span several bands of rows, strips of 32 and of 16 columns.
    const int sizes[][2] = {{1, 1}, {3, 3}, {4, 4}, {5, 7}, {17, 9}, {37, 21}, {67, 5}, {129, 33}, {45, 140}, {20, 70}};
    std::mt19937 gen(11);
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        for (bool twoLevel : {false, true}) {
            const Bytes src = Image(w, h, uint32_t(w * 131 + h + twoLevel), twoLevel);
            // The whole image, rectangles on each border and random ones
            // (some too small to visit anything).
            std::vector<tagRECT> rects = {{0, 0, w - 1, h - 1},
                                          {0, 0, w / 2, h - 1},
                                          {w / 3, 0, w - 1, h / 2},
                                          {0, h / 2, w - 1, h - 1},
                                          {1, 1, w - 2, h - 2}};
            for (int i = 0; i < 6; ++i) {
                std::uniform_int_distribution<int> dx(0, w - 1), dy(0, h - 1);
                int l = dx(gen), r = dx(gen), t = dy(gen), b = dy(gen);
                if (l > r) std::swap(l, r);
                if (t > b) std::swap(t, b);
                rects.push_back({l, t, r, b});
            }
            for (const tagRECT& rc : rects)
                for (int threshold : thresholds)
                    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
                        const vision::ScopedVectorLevel limit(level);
                        Bytes want = vision_test::RandomImage(w, h, 5), got = want;  // unvisited pixels keep these
                        ranoke::edges::SobelImageReference(src.data(), want.data(), rc, w, threshold);
                        ranoke::edges::SobelImageFast(src.data(), got.data(), rc, w, threshold);
                        ASSERT_EQ(got, want)
                            << w << "x" << h << " rect " << rc.left << "," << rc.top << "," << rc.right << ","
                            << rc.bottom << " threshold " << threshold << " level " << int(level);
                    }
        }
    }
}

TEST(EdgesKernels, BinarizeAllFastEqualsReferenceAlsoInPlace) {
    std::vector<int> thresholds = {INT_MIN, -1000, INT_MAX, 1000};
    for (int t = -2; t <= 258; ++t) thresholds.push_back(t);
    const int sizes[][2] = {{0, 5}, {5, 0}, {-3, 4}, {1, 1}, {63, 1}, {65, 1}, {13, 11}, {129, 7}};
    for (const auto& size : sizes) {
        const int w = size[0], h = size[1];
        const size_t n = w > 0 && h > 0 ? size_t(w) * size_t(h) : 0;
        const Bytes src = vision_test::RandomImage(int(n), 1, uint32_t(n + 3));
        for (int mode : {0, 1, -1, 7})
            for (int threshold : thresholds)
                for (vision::VectorLevel level : vision::kEveryVectorLevel) {
                    const vision::ScopedVectorLevel limit(level);
                    Bytes want(n + 1, 77), got(n + 1, 77);  // one byte past the image stays
                    ranoke::edges::BinarizeAllReference(src.data(), want.data(), w, h, mode, threshold);
                    ranoke::edges::BinarizeAllFast(src.data(), got.data(), w, h, mode, threshold);
                    ASSERT_EQ(got, want) << w << "x" << h << " mode " << mode << " threshold " << threshold << " level "
                                         << int(level);
                    Bytes inPlace = src;
                    inPlace.push_back(77);
                    ranoke::edges::BinarizeAllFast(inPlace.data(), inPlace.data(), w, h, mode, threshold);
                    ASSERT_EQ(inPlace, want)
                        << "in place, " << w << "x" << h << " mode " << mode << " threshold " << threshold;
                }
    }
}

// Two-level noise of a given density with a few pixels of other values.
Bytes RandomObjects(int w, int h, uint32_t seed, int density) {
    const Bytes noise = vision_test::RandomImage(w, h, seed, 0, 99);
    Bytes img(noise.size());
    // With density 45, noise 0 to 44 becomes 255, 99 becomes 128 and the rest 0. The density test
    // comes first, so a density of 100 would leave no 128 pixels.
    for (size_t i = 0; i < img.size(); ++i) img[i] = noise[i] < density ? 255 : noise[i] == 99 ? 128 : 0;
    return img;
}

// Discs, a ring, thick bars and a diagonal band: objects many pixels wide
// that take many iterations, touching the image border in places.
Bytes Blobs(int w, int h, uint32_t seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Bytes img(size_t(w) * size_t(h), 0);
    struct Disc {
        double cx, cy, r0, r1;
    };
    std::vector<Disc> discs;
    for (int i = 0; i < 4; ++i) discs.push_back({u(gen) * w, u(gen) * h, 0.0, 2 + u(gen) * 0.3 * w});
    discs.push_back({0.5 * w, 0.5 * h, 0.1 * w, 0.25 * w});  // a ring
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool on = false;
            for (const Disc& d : discs) {
                const double d2 = (x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy);
                on = on || (d2 >= d.r0 * d.r0 && d2 <= d.r1 * d.r1);
            }
            on = on || (y >= h / 3 && y < h / 3 + 6) || (x >= w / 5 && x < w / 5 + 4) || std::abs((x - y) - w / 4) < 5;
            if (on && u(gen) < 0.02) on = false;  // holes
            img[size_t(y) * w + x] = on ? 255 : 0;
        }
    return img;
}

// The fast form at every vector level against the reference form, both
// buffers compared (the prior contents of dst differ, so a pixel the fast
// form leaves out shows).
void ExpectThinningEqual(const Bytes& image, int w, int h, const tagRECT* rect, int mode) {
    Bytes refSrc = image, refDst(image.size(), 9);
    const DeutschThinning thin(w, h);
    if (rect)
        thin.ThinInRectReference(refSrc.data(), refDst.data(), rect->left, rect->top, rect->right, rect->bottom, mode);
    else
        thin.ThinInRectReference(refSrc.data(), refDst.data(), 1, 1, w - 1, h - 1, mode);
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        const vision::ScopedVectorLevel limit(level);
        Bytes fastSrc = image, fastDst(image.size(), 13);
        if (rect)
            thin.ThinInRect(fastSrc.data(), fastDst.data(), rect->left, rect->top, rect->right, rect->bottom, mode);
        else
            thin.Thin(fastSrc.data(), fastDst.data(), mode);
        ASSERT_EQ(fastDst, refDst) << w << "x" << h << " mode " << mode << " level " << int(level);
        ASSERT_EQ(fastSrc, refSrc) << w << "x" << h << " mode " << mode << " level " << int(level);
    }
}

TEST(EdgesKernels, ThinningFastEqualsReferenceOnRandomTwoLevelImages) {
    const int sizes[][2] = {{1, 1}, {2, 5}, {3, 3}, {5, 4}, {17, 13}, {41, 29}, {64, 3}, {65, 6}, {130, 9}, {257, 7}};
    for (const auto& size : sizes)
        for (int density : {10, 45, 70, 95})
            for (int mode : {0, 1, 2}) {
                const int w = size[0], h = size[1];
                SCOPED_TRACE(::testing::Message() << w << "x" << h << " density " << density);
                const Bytes img = RandomObjects(w, h, uint32_t(w * h + density), density);
                ExpectThinningEqual(img, w, h, nullptr, mode);
                const tagRECT rects[] = {{0, 0, w, h},
                                         {-4, -4, w + 4, h + 4},
                                         {1, 1, w / 2, h - 1},
                                         {w / 3, h / 4, w - 1, h - 1},
                                         {3, 2, 2, 9}};
                for (const tagRECT& rc : rects) ExpectThinningEqual(img, w, h, &rc, mode);
            }
}

TEST(EdgesKernels, ThinningFastEqualsReferenceOnBlobs) {
    // Widths at and around whole words, and past 64 words a row (the maps of
    // a row's words then take two bitmap words); heights past 64 rows.
    const int sizes[][2] = {{61, 47}, {97, 83}, {160, 41}, {128, 70}, {193, 130}, {4234, 21}};
    for (const auto& size : sizes)
        for (uint32_t seed : {1u, 2u, 3u})
            for (int mode : {0, 1}) {
                const int w = size[0], h = size[1];
                SCOPED_TRACE(::testing::Message() << w << "x" << h << " seed " << seed);
                const Bytes img = Blobs(w, h, seed);
                ExpectThinningEqual(img, w, h, nullptr, mode);
                const tagRECT rc{w / 4, 0, w - 3, h * 2 / 3};
                ExpectThinningEqual(img, w, h, &rc, mode);
            }
}

// Overlapping discs with holes around column 64 and row 64, where the words
// of a row and the bitmap words over the rows meet.
Bytes DiscsAtWordEdges(int w, int h, uint32_t seed) {
    std::mt19937 gen(seed);
    auto u = [&gen] { return gen() * (1.0 / 4294967296.0); };
    struct Disc {
        double cx, cy, r;
    };
    std::vector<Disc> discs;
    for (int i = 0; i < 3; ++i) discs.push_back({56 + u() * 16, 56 + u() * 16, 3 + u() * 20});
    Bytes img(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool on = false;
            for (const Disc& d : discs) on = on || (x - d.cx) * (x - d.cx) + (y - d.cy) * (y - d.cy) <= d.r * d.r;
            if (on && u() < 0.03) on = false;
            img[size_t(y) * w + x] = on ? 255 : 0;
        }
    return img;
}

// In these the only deletion next to a pixel that goes in a later pass lies
// across a word edge (bit 0 of the word to its right: seed 105; bit 63 of the
// word to its left: 177) or across a bitmap word over the rows (row 64 after
// a deletion in row 63: 807; row 63 after one in row 64: 2021), so the rows
// and words the fast form revisits must reach across those edges.
TEST(EdgesKernels, ThinningFastRevisitsAcrossWordEdges) {
    for (uint32_t seed : {105u, 177u, 807u, 2021u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        ExpectThinningEqual(DiscsAtWordEdges(130, 130, seed), 130, 130, nullptr, 0);
    }
}

// One buffer passed as both src and dst: the deletions of a sub-iteration
// then land in the image its tests read, which only the reference form
// reproduces; the operation must give that result.
TEST(EdgesKernels, ThinningWithOneBufferForBothGivesTheReferenceResult) {
    const int w = 61, h = 47;
    const Bytes img = Blobs(w, h, 7);
    for (int mode : {0, 1}) {
        // Fresh copies for each mode, since both calls overwrite their only buffer.
        Bytes ref = img, fast = img;
        const DeutschThinning thin(w, h);
        thin.ThinInRectReference(ref.data(), ref.data(), 1, 1, w - 1, h - 1, mode);
        thin.Thin(fast.data(), fast.data(), mode);
        EXPECT_EQ(fast, ref) << "mode " << mode;
    }
}

}  // namespace
