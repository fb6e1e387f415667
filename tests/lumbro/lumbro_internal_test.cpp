// The table-driven binarization against its pixel-by-pixel reference form.
#include <gtest/gtest.h>

#include "binarize.h"
#include "cpu_dispatch.h"
#include "host_test.h"
#include "thresh_engine.h"

namespace {

// Compares each fast Lumbro kernel with a slow reference form of the same operation and demands
// identical results, for binarization, quantized binarization, histograms and the intermeans
// threshold. The tests cross image sizes, clipped regions and parameters, and run the fast side
// once for each code path it can be told to take. Output buffers start with the same fill on both
// sides and are compared whole, so a write outside the region fails as surely as a wrong pixel
// inside it. Seeds are fixed or derived from the image size, so a failing combination can be run
// again.
TEST(LumbroKernels, TableBinarizationEqualsReference) {
    // Thresholds below 0 and above 255 are valid input, so a table or kernel must not cut them
    // down to a byte: 256 would turn into 0 and 300 into 44.
    const int thresholds[] = {-5, 0, 1, 127, 128, 254, 255, 256, 300};
    const int sizes[][2] = {{1, 1}, {7, 3}, {33, 17}, {64, 5}};
    for (auto [w, h] : sizes) {
        vision_test::Image src = vision_test::RandomImage(w, h, uint32_t(w * 31 + h));
        // The end coordinates are exclusive. The third region starts outside the image and is
        // clipped to it; for the 1 x 1 image the second one is empty.
        const lumbro::PixelRegion regions[] = {
            lumbro::PixelRegion::Clip(w, h, 0, 0, w, h),
            lumbro::PixelRegion::Clip(w, h, 1, 1, w - 1, h),
            lumbro::PixelRegion::Clip(w, h, -2, -2, w / 2 + 1, h / 2 + 1),
        };
        for (const auto& r : regions)
            for (int t : thresholds)
                for (int inv : {0, 1, -3}) {
                    vision_test::Image a(src.size(), 3), b(src.size(), 3);
                    lumbro::BinarizeRegion(src.data(), a.data(), r, t, inv);
                    lumbro::BinarizeRegionReference(src.data(), b.data(), r, t, inv);
                    ASSERT_EQ(a, b) << w << "x" << h << " t " << t << " invert " << inv;
                }
    }
}

// The region is the requested one (right and bottom exclusive) inside the
// image, bounds at the ends of the 32-bit range included; anything empty is
// the empty rectangle.
TEST(LumbroRegion, ClipKeepsThePartInsideTheImage) {
    const vision::PixelRect none;
    struct Case {
        int32_t w, h, left, top, right, bottom;
        vision::PixelRect want;
    };
    const Case cases[] = {
        {10, 8, 0, 0, 10, 8, {0, 0, 9, 7}},
        {10, 8, -5, -5, 3, 4, {0, 0, 2, 3}},
        {10, 8, 2, 3, 100, 100, {2, 3, 9, 7}},
        {10, 8, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, {0, 0, 9, 7}},
        {10, 8, 0, 0, INT32_MIN, 8, none},
        {10, 8, 0, 0, 10, INT32_MIN, none},
        {10, 8, INT32_MAX, 0, INT32_MAX, 8, none},
        {10, 8, 4, 4, 4, 6, none},
        {10, 8, 12, 0, 20, 8, none},
        {0, 8, 0, 0, 10, 8, none},
        {10, -1, 0, 0, 10, 8, none},
    };
    for (const Case& c : cases) {
        const lumbro::PixelRegion r = lumbro::PixelRegion::Clip(c.w, c.h, c.left, c.top, c.right, c.bottom);
        EXPECT_TRUE(r.rect == c.want) << c.left << "," << c.top << "," << c.right << "," << c.bottom << " gives "
                                      << r.rect.left << "," << r.rect.top << "," << r.rect.right << ","
                                      << r.rect.bottom;
        EXPECT_EQ(r.stride, c.w);
    }
}

}  // namespace

// The fast kernels against their pixel-by-pixel reference forms: random images
// of odd sizes (rows shorter and longer than one vector block), regions that
// touch each border, in place, and every threshold, polarity and shift class
// the kernels tell apart.
#include <algorithm>
#include <climits>
#include <iterator>
#include <numeric>

#include "histogram.h"
#include "histogram_windows.h"
#include "threshold_selection.h"

namespace {

struct Case {
    int w, h;
};
// Widths are chosen for what is left after whole 16-byte SSE2 registers: 31 leaves 15 pixels, 130
// leaves 2, and 33, 97 and 257 leave 1. The narrowest rows don't fill a register at all.
const Case kSizes[] = {{1, 1}, {3, 5}, {31, 3}, {33, 7}, {97, 13}, {130, 9}, {257, 4}};

// Regions other than the whole image leave gaps between their rows, so these rows can't be merged
// into one run. In a 33 x 7 image the third region covers columns 11 to 32 and rows 3 to 6, which
// makes its rows start at an odd offset. In tiny images the interior is empty as well.
std::vector<lumbro::PixelRegion> RegionsOf(int w, int h) {
    using lumbro::PixelRegion;
    return {PixelRegion::Clip(w, h, 0, 0, w, h),                  // whole image, rows merged
            PixelRegion::Clip(w, h, 1, 1, w - 1, h - 1),          // interior
            PixelRegion::Clip(w, h, w / 3, h / 2, w, h),          // touching right and bottom
            PixelRegion::Clip(w, h, 0, 0, w / 2 + 1, h / 2 + 1),  // touching left and top
            PixelRegion::Clip(w, h, w - 1, 0, w, h),              // last column
            PixelRegion::Clip(w, h, 0, h - 1, w, h),              // last row
            PixelRegion::Clip(w, h, 2, 2, 2, 2)};                 // empty
}

const int kThresholds[] = {INT_MIN, -1000, -1, 0, 1, 2, 100, 127, 128, 254, 255, 256, 1000, INT_MAX};
const int kInverts[] = {0, 1, -7};

TEST(LumbroKernels, FastBinarizationEqualsReferenceOnOddSizesAndRegions) {
    for (const Case& c : kSizes) {
        const vision_test::Image src = vision_test::RandomImage(c.w, c.h, uint32_t(c.w * 131 + c.h));
        for (const auto& r : RegionsOf(c.w, c.h))
            for (int t : kThresholds)
                for (int inv : kInverts)
                    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
                        const vision::ScopedVectorLevel limit(level);
                        vision_test::Image fast(src.size(), 9), ref(src.size(), 9), inPlace = src;
                        lumbro::BinarizeRegion(src.data(), fast.data(), r, t, inv);
                        lumbro::BinarizeRegionReference(src.data(), ref.data(), r, t, inv);
                        ASSERT_EQ(fast, ref)
                            << c.w << "x" << c.h << " t " << t << " invert " << inv << " level " << int(level);
                        vision_test::Image refInPlace = src;
                        lumbro::BinarizeRegion(inPlace.data(), inPlace.data(), r, t, inv);
                        lumbro::BinarizeRegionReference(refInPlace.data(), refInPlace.data(), r, t, inv);
                        ASSERT_EQ(inPlace, refInPlace) << "in place " << c.w << "x" << c.h << " t " << t;
                    }
    }
}

TEST(LumbroKernels, FastQuantizedBinarizationEqualsReferenceForEveryShift) {
    const int shifts[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 31, 32, 33, 36, -1, -28, INT_MIN};
    const int thresholds[] = {-1, 0, 1, 16, 112, 128, 129, 240, 255, 256};
    for (const Case& c : {Case{37, 5}, Case{70, 3}}) {
        const vision_test::Image src = vision_test::RandomImage(c.w, c.h, uint32_t(c.w + 7 * c.h));
        for (const auto& r : RegionsOf(c.w, c.h))
            for (int s : shifts)
                for (int t : thresholds)
                    for (int inv : kInverts)
                        for (vision::VectorLevel level : vision::kEveryVectorLevel) {
                            const vision::ScopedVectorLevel limit(level);
                            vision_test::Image fast(src.size(), 5), ref(src.size(), 5);
                            lumbro::QuantizeBinarizeRegion(src.data(), fast.data(), r, t, inv, s);
                            lumbro::QuantizeBinarizeRegionReference(src.data(), ref.data(), r, t, inv, s);
                            ASSERT_EQ(fast, ref)
                                << "shift " << s << " t " << t << " invert " << inv << " level " << int(level);
                            vision_test::Image inPlace = src, refInPlace = src;
                            lumbro::QuantizeBinarizeRegion(inPlace.data(), inPlace.data(), r, t, inv, s);
                            lumbro::QuantizeBinarizeRegionReference(refInPlace.data(), refInPlace.data(), r, t, inv, s);
                            ASSERT_EQ(inPlace, refInPlace) << "in place, shift " << s;
                        }
    }
}

TEST(LumbroKernels, FastHistogramEqualsReference) {
    // Random gray values, a narrow gray range, and one value throughout (every
    // pixel into the same bin of each interleaved table, the same pair cell);
    // each counting path, with the final sums only and with intermediate sums
    // after every few pixels (odd intervals split pairs across them).
    using lumbro::CountingPath;
    const CountingPath paths[] = {CountingPath::kAuto, CountingPath::kTables, CountingPath::kPairs,
                                  CountingPath::kWindows};
    const uint64_t intervals[] = {lumbro::kCountFlushInterval, 17, 64};
    for (const Case& c : kSizes) {
        const vision_test::Image images[] = {vision_test::RandomImage(c.w, c.h, uint32_t(c.w * 17 + c.h)),
                                             vision_test::RandomImage(c.w, c.h, uint32_t(c.h), 120, 123),
                                             vision_test::Image(size_t(c.w) * c.h, 255)};
        for (const auto& img : images)
            for (const auto& r : RegionsOf(c.w, c.h))
                for (CountingPath path : paths)
                    for (uint64_t every : intervals)
                        for (vision::VectorLevel level : vision::kEveryVectorLevel) {
                            const vision::ScopedVectorLevel limit(level);
                            int64_t fast[256], ref[256];
                            std::fill(fast, fast + 256, -1);
                            lumbro::CountHistogram(img.data(), r, fast, path, every);
                            lumbro::CountHistogramReference(img.data(), r, ref);
                            ASSERT_TRUE(std::equal(fast, fast + 256, ref))
                                << c.w << "x" << c.h << " path " << int(path) << " every " << every << " level "
                                << int(level);
                        }
    }
}

TEST(LumbroKernels, HistogramOfLargeRegionsEqualsReference) {
    // Regions from 2^17 pixels on take the pair table by default: whole rows
    // merged into one run, an odd-width region of partial rows, one odd row.
    const int w = 641, h = 409;
    const vision_test::Image noise = vision_test::RandomImage(w, h, 99);
    vision_test::Image smooth(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) smooth[size_t(y) * w + x] = uint8_t((x / 3 + y / 2 + (x * y) % 5) & 0xFF);
    using lumbro::PixelRegion;
    const PixelRegion regions[] = {PixelRegion::Clip(w, h, 0, 0, w, h), PixelRegion::Clip(w, h, 1, 3, w, h - 1),
                                   PixelRegion::Clip(w, h, 0, 7, w, 8)};
    const vision_test::Image* images[] = {&noise, &smooth};
    for (const vision_test::Image* img : images)
        for (const auto& r : regions) {
            int64_t fast[256], ref[256];
            lumbro::CountHistogram(img->data(), r, fast);
            lumbro::CountHistogramReference(img->data(), r, ref);
            ASSERT_TRUE(std::equal(fast, fast + 256, ref))
                << r.rect.left << "," << r.rect.top << " .. " << r.rect.right << "," << r.rect.bottom;
        }
}

TEST(LumbroKernels, WindowCountingEqualsReferenceOnSmoothImages) {
    // Images of small steps, each with what moves or breaks the window: a
    // gentle slope with noise (a camera frame), a slope too steep for two
    // blocks in a window (narrow strips), bands 60 levels up every 40 rows
    // and a vertical edge (window moves both ways, blocks counted pixel by
    // pixel), a ramp over the whole gray range (the first and last window)
    // and noise over all of it (the windows give up). Whole images and a
    // region of partial rows, at each vector level.
    const int w = 301, h = 150;
    using Gray = int (*)(int x, int y, uint32_t noise);
    const Gray grays[] = {
        [](int x, int y, uint32_t n) { return 40 + x / 6 + y / 10 + int(n % 13) - 6; },
        [](int x, int y, uint32_t n) { return (x * 3 + y) % 200 + int(n % 5); },
        [](int x, int y, uint32_t n) { return 70 + (y % 80 >= 40 ? 60 : 0) - (x > 150 ? 30 : 0) + int(n % 9); },
        [](int x, int y, uint32_t n) { return y * 255 / (h - 1) + int(n % 3) - 1 + x % 2; },
        [](int, int, uint32_t n) { return int(n >> 24); },
    };
    using lumbro::PixelRegion;
    const PixelRegion regions[] = {PixelRegion::Clip(w, h, 0, 0, w, h), PixelRegion::Clip(w, h, 5, 3, w - 7, h - 2)};
    for (size_t g = 0; g < std::size(grays); ++g) {
        vision_test::Image img(size_t(w) * h);
        uint32_t noise = 7u + uint32_t(g);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                noise = noise * 1664525u + 1013904223u;
                img[size_t(y) * w + x] = uint8_t(std::clamp(grays[g](x, y, noise), 0, 255));
            }
        for (const auto& r : regions)
            for (lumbro::CountingPath path : {lumbro::CountingPath::kAuto, lumbro::CountingPath::kWindows})
                for (vision::VectorLevel level : vision::kEveryVectorLevel) {
                    const vision::ScopedVectorLevel limit(level);
                    int64_t fast[256], ref[256];
                    lumbro::CountHistogram(img.data(), r, fast, path);
                    lumbro::CountHistogramReference(img.data(), r, ref);
                    ASSERT_TRUE(std::equal(fast, fast + 256, ref)) << "image " << g << " region " << r.rect.left
                                                                   << " path " << int(path) << " level " << int(level);
                }
    }
}

TEST(LumbroKernels, WindowCountingInBandsEqualsReference) {
    // Rows spanning more than 6 MiB are counted in bands, each fetched while
    // the one above is counted: a smooth frame (every band in windows) and
    // one whose first band is noise (the windows stop after it and the rest
    // is counted by rows), both with a width that leaves columns over; the
    // windows forced at each vector level that has them.
    const int w = 4099, h = 1700;
    vision_test::Image img(size_t(w) * h);
    uint32_t noise = 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            img[size_t(y) * w + x] = uint8_t(30 + x / 40 + y / 20 + int((noise >> 24) % 11));
        }
    vision_test::Image noisyTop = img;
    for (size_t i = 0; i < size_t(w) * 60; ++i) noisyTop[i] = uint8_t(i * 2654435761u >> 24);
    const lumbro::PixelRegion r = lumbro::PixelRegion::Clip(w, h, 0, 0, w, h);
    for (const vision_test::Image* image : {&img, &noisyTop}) {
        int64_t ref[256];
        lumbro::CountHistogramReference(image->data(), r, ref);
        for (vision::VectorLevel level : vision::kEveryVectorLevel) {
            const vision::ScopedVectorLevel limit(level);
            int64_t fast[256];
            lumbro::CountHistogram(image->data(), r, fast, lumbro::CountingPath::kWindows);
            ASSERT_TRUE(std::equal(fast, fast + 256, ref))
                << (image == &img ? "smooth" : "noisy top") << " level " << int(level);
        }
    }
}

TEST(LumbroKernels, WindowCountingTakesAllOfACameraLikeImage) {
    // Only the noise of a sensor: every row, and every column of whole
    // blocks, in windows.
    const int w = 200, h = 64;
    vision_test::Image img(size_t(w) * h);
    uint32_t noise = 1;
    for (size_t i = 0; i < img.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        img[i] = uint8_t(100 + int((noise >> 24) % 13));
    }
    const lumbro::PixelRegion r = lumbro::PixelRegion::Clip(w, h, 0, 0, w, h);
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        const vision::ScopedVectorLevel limit(level);
        if (!vision::WindowCountingAvailable()) continue;
        const int32_t block = vision::WindowStripColumns() / 2;
        int64_t counts[256] = {};
        const vision::WindowArea area = vision::CountWindowArea(img.data(), w, h, r.stride, counts);
        EXPECT_EQ(area.rows, h) << int(level);
        EXPECT_EQ(area.columns, w / block * block) << int(level);
        EXPECT_EQ(std::accumulate(counts, counts + 256, int64_t(0)), int64_t(w / block * block) * h);
    }
}

TEST(LumbroKernels, IntermeansCountEqualsCountingInFloats) {
    // Exact below 2^24; 2^24 + 1.0f rounds back to 2^24, so the float count stays.
    const int64_t checks[] = {0, 1, 2, 1000, (1 << 24) - 1, 1 << 24, (1 << 24) + 1, (1 << 24) + 3};
    float counted = 0.0f;
    int64_t n = 0;
    for (int64_t want : checks) {
        for (; n < want; ++n) counted += 1.0f;
        EXPECT_EQ(lumbro::IntermeansCount(want), counted) << want;
    }
    // Counting 2^40 steps would take far too long, so the ceiling of 2^24 is checked directly.
    EXPECT_EQ(lumbro::IntermeansCount(int64_t(1) << 40), float(1 << 24));
}

TEST(LumbroKernels, IntermeansSelectionEqualsFloatCountingReference) {
    for (const Case& c : kSizes) {
        const vision_test::Image images[] = {
            vision_test::RandomImage(c.w, c.h, uint32_t(c.w * 3 + c.h)),
            vision_test::RandomImage(c.w, c.h, uint32_t(c.w), 0, 1),  // thresholds alternate
            vision_test::RandomImage(c.w, c.h, uint32_t(c.h), 200, 255)};
        for (const auto& img : images)
            for (const auto& r : RegionsOf(c.w, c.h)) {
                // Both start at the same odd value, so if a selection fails without writing they
                // still match, and a form that writes when the other doesn't is noticed.
                int32_t fast = -99, ref = -99;
                const bool a = lumbro::SelectIntermeans(img.data(), r, &fast);
                const bool b = lumbro::SelectIntermeansReference(img.data(), r, &ref);
                // The empty regions are passed in too, so both forms must also agree on whether
                // there is a threshold at all.
                ASSERT_EQ(a, b);
                ASSERT_EQ(fast, ref) << c.w << "x" << c.h;
            }
    }
}

}  // namespace
