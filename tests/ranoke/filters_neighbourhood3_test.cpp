// The vector forms of the 3 x 3 byte filters (binomial, median, 9 C - 8
// neighbours sharpening) give the reference forms' bytes at every vector
// level, for every width around the vector sizes (the last block of a row
// moved left, rows of one block, rows too narrow for a vector), on images of
// all levels, of 0 and 255 only (the sums' and the clamp's extremes) and of
// few levels (ties); and the exported filters keep the source's border.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu_dispatch.h"
#include "filters_sharpening.h"
#include "host_test.h"
#include "ranoke.h"
#include "smoothing.h"

namespace {

using vision_test::Image;
using vision_test::RandomImage;

using Kernel = void (*)(const uint8_t*, uint8_t*, int, int);

struct Form {
    const char* name;
    Kernel fast, reference;
};

const Form kForms[] = {
    {"binomial", ranoke::filters::BinomialInterior, ranoke::filters::BinomialInteriorReference},
    {"median", ranoke::filters::MedianInterior, ranoke::filters::MedianInteriorReference},
    {"sharpen1", ranoke::filters::Sharpen1Interior, ranoke::filters::Sharpen1InteriorReference},
};

// Images of exactly width x height bytes (no slack for a read past the end).
std::vector<std::pair<Image, std::string>> Images(int w, int h, uint32_t seed) {
    std::vector<std::pair<Image, std::string>> images;
    images.emplace_back(RandomImage(w, h, seed), "levels 0..255");
    Image extremes = RandomImage(w, h, seed + 1, 0, 1);
    for (auto& p : extremes) p = uint8_t(p * 255);
    images.emplace_back(extremes, "0 and 255");
    images.emplace_back(RandomImage(w, h, seed + 2, 0, 2), "levels 0..2");
    images.emplace_back(Image(size_t(w) * size_t(h), 255), "flat 255");
    return images;
}

TEST(RanokeNeighbourhood3, VectorFormsEqualReferenceAtEveryWidth) {
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        vision::ScopedVectorLevel limit(level);
        for (int w = 1; w <= 72; ++w) {
            for (int h : {1, 2, 3, 4, 7}) {
                for (const auto& [src, what] : Images(w, h, uint32_t(w * 16 + h))) {
                    for (const Form& form : kForms) {
                        Image fast(src.size(), 13), ref(src.size(), 13);
                        form.fast(src.data(), fast.data(), w, h);
                        form.reference(src.data(), ref.data(), w, h);
                        ASSERT_EQ(fast, ref)
                            << form.name << " " << w << "x" << h << " " << what << " level " << int(level);
                    }
                }
            }
        }
    }
}

TEST(RanokeNeighbourhood3, TallImagesReuseTheRowRing) {
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        vision::ScopedVectorLevel limit(level);
        for (int w : {18, 34, 101}) {
            const Image src = RandomImage(w, 50, uint32_t(w));
            for (const Form& form : kForms) {
                Image fast(src.size(), 13), ref(src.size(), 13);
                form.fast(src.data(), fast.data(), w, 50);
                form.reference(src.data(), ref.data(), w, 50);
                ASSERT_EQ(fast, ref) << form.name << " " << w << " level " << int(level);
            }
        }
    }
}

// The sharpening export copies only the source's border before filtering:
// dst must equal src copied whole with the interior then filtered, whatever
// it held before.
TEST(RanokeNeighbourhood3, Sharpen1KeepsTheBorderOfTheSource) {
    for (int w : {1, 2, 3, 5, 40}) {
        for (int h : {1, 2, 3, 6}) {
            const Image src = RandomImage(w, h, uint32_t(100 + w * 8 + h));
            Image copy = src;
            Image out(src.size(), 13);
            RNK_Sharpen1(copy.data(), out.data(), w, h);
            Image ref = src;
            ranoke::filters::Sharpen1InteriorReference(src.data(), ref.data(), w, h);
            ASSERT_EQ(out, ref) << w << "x" << h;
            ASSERT_EQ(copy, src) << "the source changed";
        }
    }
}

}  // namespace
