// The fast forms of the filter kernels give the same bytes as their
// straightforward reference forms, at every vector level (the AVX2 forms and
// the portable ones, in the same program): on random images of odd sizes (so every
// vector loop has a tail), on images of few gray levels (many ties), on the
// extreme values, and for every parameter value a kernel treats differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "cpu_dispatch.h"
#include "filters_sharpening.h"
#include "filters_statistics.h"
#include "host_test.h"
#include "ranoke.h"
#include "smoothing.h"
#include "transforms.h"

namespace {

// Every test runs once per vector level, the kernels limited to it.
class RanokeKernels : public ::testing::TestWithParam<vision::VectorLevel> {
  protected:
    void SetUp() override { before_ = vision::LimitVectorLevel(GetParam()); }
    void TearDown() override { vision::LimitVectorLevel(before_); }

  private:
    vision::VectorLevel before_ = vision::VectorLevel::kPortable;
};

INSTANTIATE_TEST_SUITE_P(Levels, RanokeKernels, ::testing::ValuesIn(vision::kEveryVectorLevel),
                         [](const ::testing::TestParamInfo<vision::VectorLevel>& info) {
                             return info.param == vision::VectorLevel::kAvx2    ? std::string("avx2")
                                    : info.param == vision::VectorLevel::kSse41 ? std::string("sse41")
                                                                                : std::string("portable");
                         });

using vision_test::Image;
using vision_test::RandomImage;

struct Size {
    int w, h;
};

// The smallest sizes have no pixel with a full 3 x 3 neighbourhood, and 67 x 3 and 3 x 67 have
// just one inner row or column. This covers kernels whose inner loop runs zero times or once.
const Size kSizes[] = {{1, 1}, {2, 3}, {3, 3}, {7, 5}, {16, 9}, {33, 40}, {67, 3}, {3, 67}, {131, 7}};

// Random images of each size, with all levels, few levels and a flat 255.
template <typename Check>
void ForImages(uint32_t seed, Check check) {
    for (Size s : kSizes) {
        // The seed advances with each random image, so no two images of one call share a seed. A
        // failing ASSERT inside check returns from the callback only, and the remaining images are
        // still tested.
        for (int hi : {255, 3, 1}) check(RandomImage(s.w, s.h, seed++, 0, hi), s, "levels 0.." + std::to_string(hi));
        check(Image(size_t(s.w) * size_t(s.h), 255), s, "flat 255");
    }
}

TEST_P(RanokeKernels, RoundedMeanIntegerFormEqualsTheDoubleRounding) {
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

TEST_P(RanokeKernels, SixteenBitDivisionOfEveryNarrowWindow) {
    // Windows up to 15 x 15 divide in 16 bits: every sum of each count; the
    // larger windows (and the single pixel) must decline it.
    for (int64_t r = 0; r <= 9; ++r) {
        const int32_t count = int32_t((2 * r + 1) * (2 * r + 1));
        ranoke::filters::MeanDivisor16 d{};
        const bool found = ranoke::filters::FindMeanDivisor16(count, &d);
        ASSERT_EQ(found, r >= 1 && r <= 7) << "radius " << r;
        if (!found) continue;
        for (int32_t sum = 0; sum <= 255 * count; ++sum)
            ASSERT_EQ(ranoke::filters::DivideMean16(uint32_t(sum), d),
                      ranoke::filters::RoundedMeanReference(sum, count))
                << "radius " << r << " sum " << sum;
    }
}

TEST_P(RanokeKernels, PrefixDifferenceDivisionOfEveryWindowSum) {
    // The row division of the larger windows takes each sum as a difference
    // of 32-bit prefix sums (one column apart here, starting near 2^32 so
    // the prefix wraps): every sum of each count, radius 31 and 32 on both
    // sides of the limit of its exact integer product.
    for (int64_t r : {0, 1, 2, 7, 8, 15, 16, 20, 31, 32}) {
        const int32_t count = int32_t((2 * r + 1) * (2 * r + 1));
        const int64_t n = 255 * int64_t(count) + 1;
        std::vector<uint32_t> prefix(size_t(n) + 1);
        prefix[0] = 0xFFFFFF00u;
        for (int64_t k = 0; k < n; ++k) prefix[size_t(k) + 1] = prefix[size_t(k)] + uint32_t(k);
        std::vector<uint8_t> out(static_cast<size_t>(n));
        ranoke::filters::DividePrefixDifferences(prefix.data(), out.data(), n, 1, count);
        for (int64_t k = 0; k < n; ++k)
            ASSERT_EQ(out[size_t(k)], ranoke::filters::RoundedMeanReference(k, count))
                << "radius " << r << " sum " << k;
    }
}

TEST_P(RanokeKernels, BoxMeanEqualsReference) {
    ForImages(1, [](const Image& src, Size s, const std::string& what) {
        for (int radius : {0, 1, 2, 3, 4, 5, 6, 7, 8, 16, 33}) {
            Image fast(src.size(), 13), ref(src.size(), 13);
            ranoke::filters::BoxMean(src.data(), fast.data(), s.w, s.h, radius);
            ranoke::filters::BoxMeanReference(src.data(), ref.data(), s.w, s.h, radius);
            ASSERT_EQ(fast, ref) << s.w << "x" << s.h << " radius " << radius << " " << what;
        }
    });
}

TEST_P(RanokeKernels, BoxMeanOfLargeWindowsEqualsReference) {
    // Rows long enough for the 32-bit sums of eight outputs at a time (radius
    // 8 to 31; 75 columns leave a few steps of eight and single outputs),
    // radius 32 for the prefix sums; radius 63 and 64 sit on both sides of
    // the single-product division and of the 16-bit column sums, 1024 beyond
    // the 32-bit form.
    for (auto [w, h, radius] : {std::tuple<int, int, int>{75, 20, 8},
                                {131, 40, 8},
                                {131, 40, 16},
                                {160, 64, 31},
                                {160, 66, 32},
                                {131, 129, 63},
                                {131, 130, 64},
                                {2050, 2049, 1024}}) {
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

TEST_P(RanokeKernels, BinomialEqualsReference) {
    ForImages(50, [](const Image& src, Size s, const std::string& what) {
        Image fast(src.size(), 13), ref(src.size(), 13);
        ranoke::filters::BinomialInterior(src.data(), fast.data(), s.w, s.h);
        ranoke::filters::BinomialInteriorReference(src.data(), ref.data(), s.w, s.h);
        ASSERT_EQ(fast, ref) << s.w << "x" << s.h << " " << what;
    });
}

TEST_P(RanokeKernels, Weighted5x5EqualsReference) {
    ForImages(60, [](const Image& src, Size s, const std::string& what) {
        Image fast(src.size(), 13), ref(src.size(), 13);
        ranoke::filters::Weighted5x5Interior(src.data(), fast.data(), s.w, s.h);
        ranoke::filters::Weighted5x5InteriorReference(src.data(), ref.data(), s.w, s.h);
        ASSERT_EQ(fast, ref) << s.w << "x" << s.h << " " << what;
    });
    // Every weighted sum the window can give, against the double rounding.
    for (int v = 0; v <= 216 * 255; ++v)
        ASSERT_EQ(ranoke::filters::Weighted5x5Mean(v), int(v * 0.00392156862745098 + 0.5)) << v;
}

// The filters that keep the source's border: dst is src copied whole, with
// the inside then filtered, whatever dst held before.
TEST_P(RanokeKernels, BorderKeepingFiltersEqualCopyThenReference) {
    ForImages(70, [](const Image& src, Size s, const std::string& what) {
        Image copy = src;
        unsigned char* in = copy.data();
        Image binomial(src.size(), 13), median(src.size(), 13), weighted(src.size(), 13);
        RNK_SmoothingII(in, binomial.data(), s.w, s.h);
        RNK_MedianFilter(in, s.w, s.h, median.data());
        RNK_Smoothing5x5(in, weighted.data(), s.w, s.h);
        Image refBinomial = src, refMedian = src, refWeighted = src;
        ranoke::filters::BinomialInteriorReference(src.data(), refBinomial.data(), s.w, s.h);
        ranoke::filters::MedianInteriorReference(src.data(), refMedian.data(), s.w, s.h);
        static const int kWeights[5][5] = {
            {1, 4, 6, 4, 1}, {4, 6, 24, 6, 4}, {6, 24, 36, 24, 6}, {4, 6, 24, 6, 4}, {1, 4, 6, 4, 1}};
        for (int y = 2; y < s.h - 2; ++y)
            for (int x = 2; x < s.w - 2; ++x) {
                int v = 0;
                for (int j = -2; j <= 2; ++j)
                    for (int i = -2; i <= 2; ++i) v += kWeights[j + 2][i + 2] * src[size_t(y + j) * s.w + x + i];
                refWeighted[size_t(y) * s.w + x] = uint8_t(int(v * 0.00392156862745098 + 0.5));
            }
        ASSERT_EQ(binomial, refBinomial) << s.w << "x" << s.h << " " << what;
        ASSERT_EQ(median, refMedian) << s.w << "x" << s.h << " " << what;
        ASSERT_EQ(weighted, refWeighted) << s.w << "x" << s.h << " " << what;
        ASSERT_EQ(copy, src) << "the source changed";
    });
}

TEST_P(RanokeKernels, MedianEqualsReference) {
    ForImages(100, [](const Image& src, Size s, const std::string& what) {
        Image fast(src.size(), 13), ref(src.size(), 13);
        ranoke::filters::MedianInterior(src.data(), fast.data(), s.w, s.h);
        ranoke::filters::MedianInteriorReference(src.data(), ref.data(), s.w, s.h);
        ASSERT_EQ(fast, ref) << s.w << "x" << s.h << " " << what;
    });
}

TEST_P(RanokeKernels, MedianOfEveryTwoLevelWindow) {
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

TEST_P(RanokeKernels, SharpenEqualsReference) {
    ForImages(300, [](const Image& src, Size s, const std::string& what) {
        Image fast(src.size(), 13), ref(src.size(), 13);
        ranoke::filters::Sharpen1Interior(src.data(), fast.data(), s.w, s.h);
        ranoke::filters::Sharpen1InteriorReference(src.data(), ref.data(), s.w, s.h);
        ASSERT_EQ(fast, ref) << s.w << "x" << s.h << " " << what;
    });
    // Both clamps at their extremes: 9 * 255 against a ring of 0, 0 against a ring of 255.
    for (uint8_t centre : {uint8_t(0), uint8_t(255)}) {
        Image src(9 * 3, uint8_t(255 - centre));
        src[9 + 4] = centre;
        Image fast(src.size(), 13), ref(src.size(), 13);
        ranoke::filters::Sharpen1Interior(src.data(), fast.data(), 9, 3);
        ranoke::filters::Sharpen1InteriorReference(src.data(), ref.data(), 9, 3);
        ASSERT_EQ(fast, ref) << int(centre);
    }
}

TEST_P(RanokeKernels, EqualizationEqualsReference) {
    ForImages(400, [](const Image& src, Size s, const std::string& what) {
        Image fast(src.size(), 13), ref(src.size(), 13);
        ranoke::filters::HistogramEqualize(src.data(), fast.data(), s.w, s.h);
        ranoke::filters::HistogramEqualizeReference(src.data(), ref.data(), s.w, s.h);
        ASSERT_EQ(fast, ref) << s.w << "x" << s.h << " " << what;
    });
    // Levels in a narrow band away from 0 and 255, and an empty image.
    Image band = RandomImage(101, 37, 9, 100, 110);
    Image fast(band.size(), 13), ref(band.size(), 13);
    ranoke::filters::HistogramEqualize(band.data(), fast.data(), 101, 37);
    ranoke::filters::HistogramEqualizeReference(band.data(), ref.data(), 101, 37);
    EXPECT_EQ(fast, ref);
    Image none(4, 13), noneRef(4, 13);
    ranoke::filters::HistogramEqualize(band.data(), none.data(), 0, 4);
    ranoke::filters::HistogramEqualizeReference(band.data(), noneRef.data(), 0, 4);
    EXPECT_EQ(none, noneRef);
}

TEST_P(RanokeKernels, GrayTableBothFormsLookUpEveryLevel) {
    // Every level at every position of a 32-byte block, and lengths with tails.
    std::mt19937 gen(7);
    uint8_t map[256];
    for (auto& m : map) m = uint8_t(gen());
    for (size_t n : {size_t(0), size_t(5), size_t(31), size_t(32), size_t(33), size_t(256 * 33 + 7)}) {
        Image src(n);
        for (size_t k = 0; k < n; ++k) src[k] = uint8_t(k * 7 + k / 256);
        Image expected(n), fast(n, 13), portable(n, 13);
        for (size_t k = 0; k < n; ++k) expected[k] = map[src[k]];
        ranoke::filters::ApplyGrayTable(src.data(), fast.data(), n, map);
        ranoke::filters::ApplyGrayTablePortable(src.data(), portable.data(), n, map);
        ASSERT_EQ(fast, expected) << n;
        ASSERT_EQ(portable, expected) << n;
    }
}

TEST_P(RanokeKernels, MaximumEqualsReferenceAlsoInPlace) {
    uint32_t seed = 500;
    for (size_t n : {size_t(0), size_t(1), size_t(31), size_t(64), size_t(65), size_t(1000), size_t(4099)}) {
        const Image a = RandomImage(int(n), 1, seed++), b = RandomImage(int(n), 1, seed++);
        Image fast(n, 13), ref(n, 13);
        ranoke::filters::Maximum(a.data(), b.data(), fast.data(), n);
        ranoke::filters::MaximumReference(a.data(), b.data(), ref.data(), n);
        ASSERT_EQ(fast, ref) << n;
        Image inPlaceA = a, inPlaceB = b;
        ranoke::filters::Maximum(inPlaceA.data(), b.data(), inPlaceA.data(), n);
        ranoke::filters::Maximum(a.data(), inPlaceB.data(), inPlaceB.data(), n);
        ASSERT_EQ(inPlaceA, ref) << n;
        ASSERT_EQ(inPlaceB, ref) << n;
    }
}

TEST_P(RanokeKernels, StreamingMaximumEqualsReferenceAtEveryAlignment) {
    // The streaming form aligns its stores on the result: every offset of
    // the result within 32 bytes, short and long tails, and in place.
    uint32_t seed = 900;
    for (size_t n : {size_t(0), size_t(15), size_t(64), size_t(79), size_t(95), size_t(4099)}) {
        for (size_t offset = 0; offset < 32; offset += 5) {
            const Image a = RandomImage(int(n + offset), 1, seed++), b = RandomImage(int(n + offset), 1, seed++);
            Image ref(n + offset, 13), fast(n + offset + 1, 13);
            ranoke::filters::MaximumReference(a.data() + offset, b.data() + offset, ref.data() + offset, n);
            ranoke::filters::MaximumStreaming(a.data() + offset, b.data() + offset, fast.data() + offset, n);
            ASSERT_TRUE(std::equal(ref.begin(), ref.end(), fast.begin())) << n << " at " << offset;
            ASSERT_EQ(fast.back(), 13) << n << " at " << offset;
            Image inPlace = a;
            ranoke::filters::MaximumStreaming(inPlace.data() + offset, b.data() + offset, inPlace.data() + offset, n);
            ASSERT_TRUE(std::equal(ref.begin() + offset, ref.end(), inPlace.begin() + offset)) << n << " at " << offset;
        }
    }
    // Maximum itself on an image large enough to take the streaming form.
    const size_t n = ranoke::filters::kStreamingMinimum + 37;
    const Image a = RandomImage(int(n), 1, 1), b = RandomImage(int(n), 1, 2);
    Image fast(n, 13), ref(n, 13);
    ranoke::filters::Maximum(a.data(), b.data(), fast.data(), n);
    ranoke::filters::MaximumReference(a.data(), b.data(), ref.data(), n);
    ASSERT_EQ(fast, ref);
}

TEST_P(RanokeKernels, RotationEqualsReference) {
    // Angles that put samples exactly on the last column or row (0, 90, 180,
    // 270 and their multiples), arbitrary ones, and non-finite ones.
    const double angles[] = {0,
                             90,
                             180,
                             270,
                             -90,
                             360,
                             450,
                             17,
                             -33.3,
                             45,
                             1e-9,
                             123.456,
                             1e6,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
    uint32_t seed = 600;
    for (Size s : kSizes)
        for (double degrees : angles) {
            const Image src = RandomImage(s.w, s.h, seed++);
            Image fast(src.size(), 13), ref(src.size(), 13);
            ranoke::filters::Rotate(src.data(), fast.data(), s.w, s.h, degrees);
            ranoke::filters::RotateReference(src.data(), ref.data(), s.w, s.h, degrees);
            ASSERT_EQ(fast, ref) << s.w << "x" << s.h << " by " << degrees;
        }
    // Random angles and angles on or a hair off the quarter turns, where the
    // run of columns sampling inside the image starts or ends on a border;
    // the widest image spans several tiles of the output and chunks of a row.
    std::mt19937 gen(11);
    std::uniform_real_distribution<double> any(-720.0, 720.0);
    std::vector<double> more;
    for (int k = 0; k < 150; ++k) more.push_back(any(gen));
    for (double quarter : {0.0, 90.0, 180.0, 270.0})
        for (double d : {0.0, -1e-12, 1e-12, -1e-7, 1e-7}) more.push_back(quarter + d);
    for (Size s : {Size{37, 23}, Size{23, 37}, Size{2, 9}, Size{64, 64}, Size{1100, 40}})
        for (double degrees : more) {
            const Image src = RandomImage(s.w, s.h, seed++);
            Image fast(src.size(), 13), ref(src.size(), 13);
            ranoke::filters::Rotate(src.data(), fast.data(), s.w, s.h, degrees);
            ranoke::filters::RotateReference(src.data(), ref.data(), s.w, s.h, degrees);
            ASSERT_EQ(fast, ref) << s.w << "x" << s.h << " by " << degrees;
        }
    // A flat 255 image: every inside sample keeps 255, the rest 0.
    for (double degrees : {0.0, 30.0, 180.0}) {
        const Image src(size_t(41) * 23, 255);
        Image fast(src.size(), 13), ref(src.size(), 13);
        ranoke::filters::Rotate(src.data(), fast.data(), 41, 23, degrees);
        ranoke::filters::RotateReference(src.data(), ref.data(), 41, 23, degrees);
        ASSERT_EQ(fast, ref) << degrees;
    }
}

TEST_P(RanokeKernels, ZoomEqualsReference) {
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
