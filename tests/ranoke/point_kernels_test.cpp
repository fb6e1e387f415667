// The vector forms of the projections, the block copy and the equalisation
// give the reference forms' results at every vector level. Projections:
// rectangles that cover each loop (whole 256-column strips, single vectors,
// the column tail), bands of 255 rows and the rows past them, rectangles
// inside a wider image ending on its last byte, counters that already hold
// values. Block copy: widths around each step of the row copy, blocks that
// end on the image's last byte, into buffers of exactly the block's size,
// rows copied forwards and from their end.
// Equalisation: the histogram forms on odd lengths, on images with columns
// right of the windows' blocks and on one value, the windows in bands (all
// of an image, and giving up after the first), the
// gray table on runs of 16 that fit a window of 32 levels (at both ends of
// the range) and runs that miss it by one level, filled forwards, backwards
// and in place, and a whole image large enough for the pair form.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cpu_dispatch.h"
#include "block_copy.h"
#include "filters_sharpening.h"
#include "filters_statistics.h"
#include "gray_histogram.h"
#include "host_test.h"

namespace {

using vision_test::Image;
using vision_test::RandomImage;

class RanokePointKernels : public ::testing::TestWithParam<vision::VectorLevel> {
  protected:
    void SetUp() override { before_ = vision::LimitVectorLevel(GetParam()); }
    void TearDown() override { vision::LimitVectorLevel(before_); }

  private:
    vision::VectorLevel before_ = vision::VectorLevel::kPortable;
};

INSTANTIATE_TEST_SUITE_P(Levels, RanokePointKernels, ::testing::ValuesIn(vision::kEveryVectorLevel),
                         [](const ::testing::TestParamInfo<vision::VectorLevel>& info) {
                             return info.param == vision::VectorLevel::kAvx2    ? std::string("avx2")
                                    : info.param == vision::VectorLevel::kSse41 ? std::string("sse41")
                                                                                : std::string("portable");
                         });

// Mostly 255 and 254 (counted and not), some 0: every byte counter fills.
Image NearWhite(int width, int height, uint32_t seed) {
    Image img = RandomImage(width, height, seed, 0, 9);
    for (auto& p : img) p = p == 0 ? 0 : p < 7 ? 255 : 254;
    return img;
}

struct Case {
    int width, height;             // the image
    int left, top, right, bottom;  // the rectangle, inclusive
};

TEST_P(RanokePointKernels, CountsEqualReferenceAndOnlyTouchTheirCounters) {
    const Case cases[] = {
        {1, 1, 0, 0, 0, 0},         {5, 3, 1, 0, 3, 2},       {31, 2, 0, 0, 30, 1},
        {33, 4, 0, 0, 32, 3},       {64, 3, 0, 0, 63, 2},     {300, 5, 3, 1, 298, 4},    // strip, vector, tail
        {600, 2, 0, 0, 599, 1},     {40, 255, 0, 0, 39, 254}, {40, 600, 2, 0, 37, 599},  // past one band
        {289, 520, 0, 7, 288, 519}, {70, 9, 69, 0, 69, 8},    {70, 9, 0, 8, 69, 8},
        {20, 6, 5, 2, 4, 5},        {20, 6, 2, 3, 9, 2},  // empty
    };
    uint32_t seed = 40;
    for (const Case& c : cases) {
        // Exactly the image's bytes, so a read past the last row shows under ASan.
        const Image img = NearWhite(c.width, c.height, seed++);
        const vision::PixelRect rect{c.left, c.top, c.right, c.bottom};
        const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height) + " rect " +
                                 std::to_string(c.left) + "," + std::to_string(c.top) + ".." + std::to_string(c.right) +
                                 "," + std::to_string(c.bottom);
        for (bool columns : {true, false}) {
            const size_t n = size_t(columns ? c.width : c.height) + 2;  // a guard counter each side
            std::vector<int> fast(n), ref(n);
            for (size_t k = 0; k < n; ++k) fast[k] = ref[k] = int(k * 1000003 % 977) - 300;
            auto* kernel = columns ? ranoke::filters::VertProjection : ranoke::filters::HorizProjection;
            auto* reference =
                columns ? ranoke::filters::VertProjectionReference : ranoke::filters::HorizProjectionReference;
            kernel(img.data(), fast.data() + 1, rect, c.width);
            reference(img.data(), ref.data() + 1, rect, c.width);
            ASSERT_EQ(fast, ref) << what << (columns ? " columns" : " rows");
        }
    }
}

TEST_P(RanokePointKernels, LongLinesOfWhiteFlushBeforeTheByteCountersWrap) {
    // 255 everywhere: 1000 rows per column, 70000 pixels per row.
    const Image tall(96 * 1000, 255), wide(70000 * 2, 255);
    std::vector<int> columns(96, 5), rows(2, 5);
    ranoke::filters::VertProjection(tall.data(), columns.data(), vision::PixelRect{0, 0, 95, 999}, 96);
    ranoke::filters::HorizProjection(wide.data(), rows.data(), vision::PixelRect{0, 0, 69999, 1}, 70000);
    EXPECT_EQ(columns, std::vector<int>(96, 1005));
    EXPECT_EQ(rows, std::vector<int>(2, 70005));
}

TEST_P(RanokePointKernels, BlockCopyEqualsReference) {
    uint32_t seed = 70;
    for (int bw : {1, 2, 31, 32, 33, 100, 127, 128, 129, 160, 300}) {
        for (int bh : {1, 2, 5}) {
            const int width = bw + 7, height = bh + 3;
            const Image src = RandomImage(width, height, seed++);
            // At the top left, and at the bottom right, ending on the image's last byte.
            for (int corner : {0, 1}) {
                const int x = corner * 7, y = corner * 3;
                Image fast(size_t(bw) * size_t(bh), 13), ref(fast.size(), 13);
                ranoke::filters::CopyImageBlock(src.data(), width, fast.data(), x, y, bw, bh);
                ranoke::filters::CopyImageBlockReference(src.data(), width, ref.data(), x, y, bw, bh);
                ASSERT_EQ(fast, ref) << bw << "x" << bh << " at " << x << "," << y;
            }
        }
    }
    // Rows whose destination lies 16, 9 and 2 bytes past the source in the
    // page (copied from their end), then 5 before it (forwards).
    const int bw = 300, width = bw + 7, bh = 6;
    Image buffer(6 * 4096 + size_t(width) * bh);
    uint8_t* src = buffer.data() + (4096 - reinterpret_cast<uintptr_t>(buffer.data()) % 4096);
    const Image pixels = RandomImage(width, bh, 77);
    std::copy(pixels.begin(), pixels.end(), src);
    uint8_t* dst = src + 3 * 4096 + 16;
    ranoke::filters::CopyImageBlock(src, width, dst, 0, 0, bw, bh);
    Image ref(size_t(bw) * bh);
    ranoke::filters::CopyImageBlockReference(pixels.data(), width, ref.data(), 0, 0, bw, bh);
    EXPECT_EQ(Image(dst, dst + ref.size()), ref);
}

TEST_P(RanokePointKernels, HistogramFormsEqualReference) {
    // Odd lengths as one row, and images whose widths leave columns right of
    // the windows' blocks of 16 or 32 (or have none), of random values, few
    // values and one value; the chosen form takes the windows from 4096
    // pixels on.
    using Counts = std::array<int64_t, 256>;
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{0, 1},  {1, 1},  {2, 1},  {3, 1},  {15, 1}, {16, 1}, {17, 1},   {1001, 1},
                          {31, 3}, {32, 2}, {33, 5}, {48, 7}, {64, 4}, {95, 9}, {128, 40}, {203, 41}};
    uint32_t seed = 90;
    for (const Size& s : sizes) {
        const size_t n = size_t(s.w) * size_t(s.h);
        for (int hi : {255, 2, 0}) {
            const Image src = RandomImage(s.w, s.h, seed++, 0, hi);
            Counts ref{}, tables{}, pairs{}, windows{}, chosen{};
            for (auto* c : {&ref, &tables, &pairs, &windows, &chosen}) (*c)[7] = 5;  // counts are added to
            ranoke::filters::CountGrayHistogramReference(src.data(), n, ref.data());
            ranoke::filters::CountGrayHistogramTables(src.data(), n, tables.data());
            ranoke::filters::CountGrayHistogramPairs(src.data(), n, pairs.data());
            ranoke::filters::CountGrayHistogramWindows(src.data(), s.w, s.h, windows.data());
            ranoke::filters::CountGrayHistogram(src.data(), s.w, s.h, chosen.data());
            const std::string what =
                std::to_string(s.w) + "x" + std::to_string(s.h) + " levels 0.." + std::to_string(hi);
            ASSERT_EQ(tables, ref) << what;
            ASSERT_EQ(pairs, ref) << what;
            ASSERT_EQ(windows, ref) << what;
            ASSERT_EQ(chosen, ref) << what;
        }
    }
}

TEST_P(RanokePointKernels, WindowHistogramOfLargeImagesEqualsReference) {
    // Past 6 MiB the windows count in bands: a smooth frame (all in windows
    // but the three columns right of the last block) and the same with noise
    // in its first rows (the windows stop after the first band and the rows
    // below are counted as one run, in pairs).
    const int w = 2051, h = 3100;
    Image smooth(size_t(w) * h);
    uint32_t noise = 3;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            smooth[size_t(y) * w + x] = uint8_t(20 + x / 20 + y / 40 + int((noise >> 24) % 11));
        }
    Image noisyTop = smooth;
    for (size_t i = 0; i < size_t(w) * 200; ++i) noisyTop[i] = uint8_t(i * 2654435761u >> 24);
    for (const Image* src : {&smooth, &noisyTop}) {
        std::array<int64_t, 256> ref{}, windows{}, chosen{};
        ranoke::filters::CountGrayHistogramReference(src->data(), src->size(), ref.data());
        ranoke::filters::CountGrayHistogramWindows(src->data(), w, h, windows.data());
        ranoke::filters::CountGrayHistogram(src->data(), w, h, chosen.data());
        ASSERT_EQ(windows, ref) << (src == &smooth ? "smooth" : "noisy top");
        ASSERT_EQ(chosen, ref) << (src == &smooth ? "smooth" : "noisy top");
    }
}

TEST_P(RanokePointKernels, GrayTableWindowsEqualTheTable) {
    uint8_t map[256];
    for (int g = 0; g < 256; ++g) map[g] = uint8_t(g * 37 + g / 5);
    // Runs of 16 (first pixel, then the others, the lowest and the highest
    // among them): inside the window first - 15 .. first + 16 (kept in 0 ..
    // 255), and one level past either end of it.
    struct Run {
        int first, lo, hi;
    };
    const Run runs[] = {{100, 85, 116},  {100, 84, 116},  {100, 85, 117},  {0, 0, 31},  {3, 0, 32},
                        {255, 224, 255}, {250, 223, 255}, {240, 225, 255}, {16, 1, 32}, {128, 0, 255}};
    std::mt19937 gen(11);
    for (const Run& run : runs) {
        Image src(32 * 3 + 5);
        for (size_t k = 0; k < src.size(); ++k) {
            const int other = k % 16 == 5    ? run.lo
                              : k % 16 == 11 ? run.hi
                                             : std::uniform_int_distribution<int>(run.lo, run.hi)(gen);
            src[k] = uint8_t(k % 16 == 0 ? run.first : other);
        }
        Image want(src.size());
        for (size_t k = 0; k < src.size(); ++k) want[k] = map[src[k]];
        // The result 4096 + lead bytes past the source (the lead picks the
        // direction of the pass), and in place.
        Image buffer(3 * 4096 + src.size());
        uint8_t* from = buffer.data() + (4096 - reinterpret_cast<uintptr_t>(buffer.data()) % 4096);
        std::copy(src.begin(), src.end(), from);
        for (size_t lead : {size_t(0), size_t(16), size_t(255), size_t(256), size_t(4080)}) {
            uint8_t* to = from + 4096 + lead;
            std::fill(to, to + src.size(), uint8_t(13));
            ranoke::filters::ApplyGrayTable(from, to, src.size(), map);
            ASSERT_EQ(Image(to, to + src.size()), want)
                << "first " << run.first << " levels " << run.lo << ".." << run.hi << " lead " << lead;
        }
        ranoke::filters::ApplyGrayTable(from, from, src.size(), map);
        ASSERT_EQ(Image(from, from + src.size()), want) << "in place, first " << run.first;
    }
}

TEST_P(RanokePointKernels, EqualizationOfAnImageCountedInPairsEqualsReference) {
    // 1023 x 131 pixels (past the pair form's minimum, odd): a smooth ramp with noise.
    const int w = 1023, h = 131;
    Image src = RandomImage(w, h, 12, 0, 6);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src[size_t(y) * w + x] = uint8_t(30 + x / 8 + y / 4 + src[size_t(y) * w + x]);
    ASSERT_GE(src.size(), ranoke::filters::kPairHistogramMinimum);
    Image fast(src.size(), 13), ref(src.size(), 13);
    ranoke::filters::HistogramEqualize(src.data(), fast.data(), w, h);
    ranoke::filters::HistogramEqualizeReference(src.data(), ref.data(), w, h);
    EXPECT_EQ(fast, ref);
}

}  // namespace
