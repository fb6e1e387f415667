// The fast forms of the filter kernels give the same bytes as their
// straightforward reference forms: on random images of odd sizes (so every
// vector loop has a tail), on images of few gray levels (many ties), on the
// extreme values, and for every parameter value a kernel treats differently.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host_test.h"
#include "smoothing.h"
#include "transforms.h"

namespace {

using vision_test::Image;
using vision_test::RandomImage;

struct Size {
    int w, h;
};

const Size kSizes[] = {{1, 1}, {2, 3}, {3, 3}, {7, 5}, {16, 9}, {33, 40}, {67, 3}, {3, 67}, {131, 7}};

// Random images of each size, with all levels, few levels and a flat 255.
template <typename Check>
void ForImages(uint32_t seed, Check check) {
    for (Size s : kSizes) {
        for (int hi : {255, 3, 1}) check(RandomImage(s.w, s.h, seed++, 0, hi), s, "levels 0.." + std::to_string(hi));
        check(Image(size_t(s.w) * size_t(s.h), 255), s, "flat 255");
    }
}

TEST(RanokeKernels, RoundedMeanIntegerFormEqualsTheDoubleRounding) {
    // Every window sum of each count the vector division serves exactly, and
    // samples of the largest counts.
    std::vector<int64_t> radii;
    for (int r = 0; r <= 20; ++r) radii.push_back(r);
    for (int r : {62, 63, 64}) radii.push_back(r);
    for (int64_t r : radii) {
        const int64_t count = (2 * r + 1) * (2 * r + 1);
        std::vector<int32_t> sums(size_t(255 * count + 1));
        for (size_t k = 0; k < sums.size(); ++k) sums[k] = int32_t(k);
        std::vector<uint8_t> fast(sums.size());
        ranoke::filters::DivideRoundedMeansForTest(sums.data(), fast.data(), int64_t(sums.size()), int32_t(count));
        for (size_t k = 0; k < sums.size(); ++k) {
            const uint8_t ref = ranoke::filters::RoundedMeanReference(int64_t(k), count);
            ASSERT_EQ(ranoke::filters::RoundedMean(int64_t(k), count), ref) << "radius " << r << " sum " << k;
            ASSERT_EQ(fast[k], ref) << "radius " << r << " sum " << k;
        }
    }
    std::mt19937 gen(5);
    for (int64_t r : {100, 1000, 1023}) {
        const int64_t count = (2 * r + 1) * (2 * r + 1);
        std::vector<int32_t> sums;
        for (int64_t q = 0; q <= 255; ++q)  // both sides of each rounding step, and random sums
            for (int64_t d : {-1, 0, 1}) {
                const int64_t s = q * count + (count - 1) / 2 + d;
                if (s >= 0 && s <= 255 * count) sums.push_back(int32_t(s));
            }
        std::uniform_int_distribution<int64_t> any(0, 255 * count);
        for (int k = 0; k < 20000; ++k) sums.push_back(int32_t(any(gen)));
        std::vector<uint8_t> fast(sums.size());
        ranoke::filters::DivideRoundedMeansForTest(sums.data(), fast.data(), int64_t(sums.size()), int32_t(count));
        for (size_t k = 0; k < sums.size(); ++k) {
            const uint8_t ref = ranoke::filters::RoundedMeanReference(sums[k], count);
            ASSERT_EQ(fast[k], ref) << "radius " << r << " sum " << sums[k];
            ASSERT_EQ(ranoke::filters::RoundedMean(sums[k], count), ref) << "radius " << r << " sum " << sums[k];
        }
    }
}

TEST(RanokeKernels, BoxMeanEqualsReference) {
    ForImages(1, [](const Image& src, Size s, const std::string& what) {
        for (int radius : {0, 1, 2, 3, 7, 8, 16, 33}) {
            Image fast(src.size(), 13), ref(src.size(), 13);
            ranoke::filters::BoxMean(src.data(), fast.data(), s.w, s.h, radius);
            ranoke::filters::BoxMeanReference(src.data(), ref.data(), s.w, s.h, radius);
            ASSERT_EQ(fast, ref) << s.w << "x" << s.h << " radius " << radius << " " << what;
        }
    });
}

TEST(RanokeKernels, BoxMeanOfLargeWindowsEqualsReference) {
    // Radius 63 and 64 sit on both sides of the single-product division,
    // 1024 beyond the 32-bit form.
    for (auto [w, h, radius] : {std::tuple<int, int, int>{131, 129, 63}, {131, 130, 64}, {2050, 2049, 1024}}) {
        for (int hi : {255, 1}) {
            Image src = RandomImage(w, h, uint32_t(radius + hi), 0, hi);
            if (hi == 1)
                for (auto& p : src) p = uint8_t(p * 255);
            Image fast(src.size(), 13), ref(src.size(), 13);
            ranoke::filters::BoxMean(src.data(), fast.data(), w, h, radius);
            ranoke::filters::BoxMeanReference(src.data(), ref.data(), w, h, radius);
            ASSERT_EQ(fast, ref) << w << "x" << h << " radius " << radius;
        }
    }
}

TEST(RanokeKernels, BinomialEqualsReference) {
    ForImages(50, [](const Image& src, Size s, const std::string& what) {
        Image fast(src.size(), 13), ref(src.size(), 13);
        ranoke::filters::BinomialInterior(src.data(), fast.data(), s.w, s.h);
        ranoke::filters::BinomialInteriorReference(src.data(), ref.data(), s.w, s.h);
        ASSERT_EQ(fast, ref) << s.w << "x" << s.h << " " << what;
    });
}

TEST(RanokeKernels, MedianEqualsReference) {
    ForImages(100, [](const Image& src, Size s, const std::string& what) {
        Image fast(src.size(), 13), ref(src.size(), 13);
        ranoke::filters::MedianInterior(src.data(), fast.data(), s.w, s.h);
        ranoke::filters::MedianInteriorReference(src.data(), ref.data(), s.w, s.h);
        ASSERT_EQ(fast, ref) << s.w << "x" << s.h << " " << what;
    });
}

TEST(RanokeKernels, MedianOfEveryTwoLevelWindow) {
    // The fast median is built of min and max only, so it is right on all
    // inputs when it is right on all 512 windows of zeros and ones.
    for (int bits = 0; bits < 512; ++bits) {
        Image src(9);
        for (int k = 0; k < 9; ++k) src[size_t(k)] = uint8_t((bits >> k) & 1);
        Image fast(9, 7), ref(9, 7);
        ranoke::filters::MedianInterior(src.data(), fast.data(), 3, 3);
        ranoke::filters::MedianInteriorReference(src.data(), ref.data(), 3, 3);
        ASSERT_EQ(fast[4], ref[4]) << bits;
    }
}

TEST(RanokeKernels, ZoomEqualsReference) {
    uint32_t seed = 200;
    for (Size s : kSizes)
        for (auto [fx, fy] : {std::pair<int, int>{1, 1}, {2, 1}, {1, 3}, {3, 2}, {4, 4}}) {
            const Image src = RandomImage(s.w, s.h, seed++);
            const size_t n = size_t(s.w) * fx * size_t(s.h) * fy;
            Image fast(n, 13), ref(n, 13);
            ranoke::filters::ZoomBilinear(src.data(), s.w, s.h, fast.data(), fx, fy);
            ranoke::filters::ZoomBilinearReference(src.data(), s.w, s.h, ref.data(), fx, fy);
            EXPECT_EQ(fast, ref) << s.w << "x" << s.h << " by " << fx << "," << fy;
        }
}

}  // namespace
