// The fast forms of the box mean, the median and the bilinear zoom give the
// same bytes as their straightforward reference forms on random images.
#include <gtest/gtest.h>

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

const Size kSizes[] = {{1, 1}, {2, 3}, {3, 3}, {7, 5}, {16, 9}, {33, 40}};

TEST(RanokeKernels, BoxMeanEqualsReference) {
    uint32_t seed = 1;
    for (Size s : kSizes)
        for (int radius : {0, 1, 2, 3, 7}) {
            const Image src = RandomImage(s.w, s.h, seed++);
            Image fast(src.size(), 13), ref(src.size(), 13);
            ranoke::filters::BoxMean(src.data(), fast.data(), s.w, s.h, radius);
            ranoke::filters::BoxMeanReference(src.data(), ref.data(), s.w, s.h, radius);
            EXPECT_EQ(fast, ref) << s.w << "x" << s.h << " radius " << radius;
        }
}

TEST(RanokeKernels, MedianEqualsReference) {
    uint32_t seed = 100;
    for (Size s : kSizes)
        for (int hi : {1, 3, 255}) {  // few levels give many ties
            const Image src = RandomImage(s.w, s.h, seed++, 0, hi);
            Image fast(src.size(), 13), ref(src.size(), 13);
            ranoke::filters::MedianInterior(src.data(), fast.data(), s.w, s.h);
            ranoke::filters::MedianInteriorReference(src.data(), ref.data(), s.w, s.h);
            EXPECT_EQ(fast, ref) << s.w << "x" << s.h << " levels " << hi;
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
