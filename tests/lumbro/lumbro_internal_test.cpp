// The table-driven binarization against its pixel-by-pixel reference form.
#include <gtest/gtest.h>

#include "binarize.h"
#include "host_test.h"
#include "thresh_engine.h"

namespace {

TEST(LumbroKernels, TableBinarizationEqualsReference) {
    const int thresholds[] = {-5, 0, 1, 127, 128, 254, 255, 256, 300};
    const int sizes[][2] = {{1, 1}, {7, 3}, {33, 17}, {64, 5}};
    for (auto [w, h] : sizes) {
        vision_test::Image src = vision_test::RandomImage(w, h, uint32_t(w * 31 + h));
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

}  // namespace
