// The row-wise dilation and erosion held equal to the reference kernels on
// random images of odd sizes, regions touching the borders, random and
// structured elements of odd and even sizes, both modes, and every
// foreground, background and copy-switch value the kernels distinguish.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "cpu_dispatch.h"
#include "dilate_erode.h"
#include "host_test.h"
#include "structuring_element.h"

namespace {

using duvlin::ElementView;
using duvlin::MorphSettings;
using duvlin::Region;
using vision_test::Image;

struct Element {
    std::string name;
    int32_t width, height;
    std::vector<int32_t> values;
};

Element Built(int32_t shape, int32_t w, int32_t h) {
    Element e{(shape == duvlin::kShapeDisc ? "disc " : "rect ") + std::to_string(w) + "x" + std::to_string(h), w, h,
              std::vector<int32_t>(size_t(w) * size_t(h))};
    duvlin::FillElement(e.values.data(), w, h, shape);
    return e;
}

// Random members (1), non-members (0) and values that are neither.
Element RandomBinaryElement(int32_t w, int32_t h, uint32_t seed) {
    std::mt19937 gen(seed);
    Element e{"random binary " + std::to_string(w) + "x" + std::to_string(h), w, h, {}};
    const int32_t pool[] = {1, 1, 1, 0, 0, 2, -1};
    for (int32_t k = 0; k < w * h; ++k) e.values.push_back(pool[gen() % 7]);
    return e;
}

// Random gray values, including the clamp limits and far beyond them.
Element RandomGrayElement(int32_t w, int32_t h, uint32_t seed) {
    std::mt19937 gen(seed);
    Element e{"random gray " + std::to_string(w) + "x" + std::to_string(h), w, h, {}};
    const int32_t pool[] = {0, 1, 2, 5, -3, 40, -40, 254, 255, 256, -255, -256, -257, 300, INT_MAX, INT_MIN};
    for (int32_t k = 0; k < w * h; ++k)
        e.values.push_back(gen() % 3 == 0 ? pool[gen() % 16] : int32_t(gen() % 61) - 30);
    return e;
}

Element Uniform(int32_t w, int32_t h, int32_t value) {
    return Element{"uniform " + std::to_string(value) + " " + std::to_string(w) + "x" + std::to_string(h), w, h,
                   std::vector<int32_t>(size_t(w) * size_t(h), value)};
}

std::vector<Element> Elements(bool gray) {
    std::vector<Element> list;
    for (auto [w, h] : {std::pair{1, 1}, {3, 3}, {5, 5}, {3, 1}, {1, 5}, {2, 2}, {3, 2}, {4, 5}, {7, 3}, {6, 6}})
        list.push_back(Built(duvlin::kShapeRectangle, w, h));
    for (auto [w, h] : {std::pair{5, 5}, {7, 7}, {3, 5}, {4, 4}, {9, 9}})
        list.push_back(Built(duvlin::kShapeDisc, w, h));
    list.push_back(Element{"no members 3x3", 3, 3, std::vector<int32_t>(9, 0)});
    list.push_back(Element{"cross 3x3", 3, 3, {0, 1, 0, 1, 1, 1, 0, 1, 0}});
    uint32_t seed = 1;
    for (auto [w, h] : {std::pair{3, 3}, {5, 3}, {2, 3}, {4, 4}, {5, 7}, {1, 4}}) {
        list.push_back(RandomBinaryElement(w, h, seed++));
        if (gray) list.push_back(RandomGrayElement(w, h, seed++));
    }
    if (gray)
        for (int32_t v : {0, -1, 7, 255, 256, -255, -256, INT_MAX, INT_MIN}) list.push_back(Uniform(3, 3, v));
    return list;
}

struct Geometry {
    int32_t width, height;
    Region roi;
};

std::vector<Geometry> Geometries() {
    return {
        {37, 23, {0, 0, 36, 22}},                           // the whole image
        {37, 23, {0, 5, 20, 22}},                           // left and bottom borders
        {37, 23, {9, 0, 36, 14}},                           // top and right borders
        {37, 23, {4, 3, 30, 18}},                           // inside
        {61, 45, {1, 2, 59, 44}}, {29, 17, {0, 8, 28, 8}},  // one row
        {29, 17, {5, 0, 5, 16}},                            // one column
        {5, 3, {0, 0, 4, 2}},                               // smaller than most elements
        {70, 9, {0, 0, 69, 8}},                             // rows longer than a vector
    };
}

// A two-level image with a sprinkling of the foreground under test and of
// other values, so passing-through pixels show.
Image BinaryImage(int32_t w, int32_t h, uint32_t seed, int32_t foreground) {
    std::mt19937 gen(seed);
    Image img(size_t(w) * size_t(h));
    for (auto& p : img) {
        const uint32_t k = gen() % 16;
        p = k < 9 ? 255 : k < 14 ? 0 : k == 14 ? uint8_t(foreground) : uint8_t(gen());
    }
    return img;
}

MorphSettings Settings(const Geometry& g, const Element& e, int32_t grayMode, int32_t fg, int32_t bg) {
    MorphSettings s;
    s.image.stride = g.width;
    s.image.bytes = size_t(g.width) * size_t(g.height);
    s.image.region = g.roi;
    s.element = ElementView{e.values.data(), e.width, e.height};
    s.grayMode = grayMode;
    s.foreground = fg;
    s.background = bg;
    return s;
}

// Runs the reference form and the fast form (its AVX2 and its baseline build)
// of one operation on the same input and the same prior output and reports
// the first differing pixel.
void ExpectSame(bool dilate, const MorphSettings& s, const Image& in, int32_t copyInput, uint32_t seed,
                const std::string& what) {
    const Image prior = vision_test::RandomImage(s.image.stride, int(s.image.bytes / size_t(s.image.stride)), seed);
    Image ref = prior;
    const int want = dilate ? duvlin::DilateReference(s, in.data(), ref.data(), copyInput)
                            : duvlin::ErodeReference(s, in.data(), ref.data(), copyInput);
    for (vision::VectorLevel level : {vision::VectorLevel::kAvx2, vision::VectorLevel::kPortable}) {
        const vision::VectorLevel before = vision::LimitVectorLevel(level);
        Image fast = prior;
        const int got = dilate ? duvlin::DilateFast(s, in.data(), fast.data(), copyInput)
                               : duvlin::ErodeFast(s, in.data(), fast.data(), copyInput);
        vision::LimitVectorLevel(before);
        ASSERT_EQ(got, want) << what;
        for (size_t i = 0; i < ref.size(); ++i)
            ASSERT_EQ(int(fast[i]), int(ref[i]))
                << what << (dilate ? " dilate" : " erode") << " copy " << copyInput
                << (level == vision::VectorLevel::kAvx2 ? " best" : " baseline") << " build at "
                << i % size_t(s.image.stride) << "," << i / size_t(s.image.stride);
    }
}

TEST(DuvlinKernels, BinaryFastEqualsReference) {
    struct Values {
        int32_t fg, bg;
    };
    // foreground inside and outside 0 .. 255, backgrounds written by their low 8 bits
    const Values values[] = {{255, 0}, {0, 255}, {100, 256 + 70}, {300, 0}, {-1, 9}};
    uint32_t seed = 100;
    for (const Geometry& g : Geometries())
        for (const Element& e : Elements(false))
            for (const Values& v : values) {
                const Image in = BinaryImage(g.width, g.height, seed++, v.fg);
                const MorphSettings s = Settings(g, e, 0, v.fg, v.bg);
                const std::string what = e.name + " image " + std::to_string(g.width) + "x" + std::to_string(g.height) +
                                         " region " + std::to_string(g.roi.left) + "," + std::to_string(g.roi.top) +
                                         "," + std::to_string(g.roi.right) + "," + std::to_string(g.roi.bottom) +
                                         " fg " + std::to_string(v.fg);
                for (int32_t copyInput : {1, 0, 2})
                    for (bool dilate : {true, false}) ExpectSame(dilate, s, in, copyInput, seed++, what);
            }
}

TEST(DuvlinKernels, GrayFastEqualsReference) {
    uint32_t seed = 7000;
    for (const Geometry& g : Geometries())
        for (const Element& e : Elements(true)) {
            // full range, and values near both ends so the clamps are reached
            for (auto [lo, hi] : {std::pair{0, 255}, {0, 3}, {250, 255}}) {
                const Image in = vision_test::RandomImage(g.width, g.height, seed++, lo, hi);
                for (int32_t grayMode : {1, -4}) {
                    const MorphSettings s = Settings(g, e, grayMode, 255, 0);
                    const std::string what = e.name + " image " + std::to_string(g.width) + "x" +
                                             std::to_string(g.height) + " region " + std::to_string(g.roi.left) + "," +
                                             std::to_string(g.roi.top) + "," + std::to_string(g.roi.right) + "," +
                                             std::to_string(g.roi.bottom) + " values " + std::to_string(lo) + ".." +
                                             std::to_string(hi);
                    for (int32_t copyInput : {1, 0})
                        for (bool dilate : {true, false}) ExpectSame(dilate, s, in, copyInput, seed++, what);
                }
            }
        }
}

// Camera-sized rows: the vector loops and their tails over many columns.
TEST(DuvlinKernels, LargeImagesEqualReference) {
    const Geometry g{643, 97, {0, 0, 642, 96}};
    const Geometry inside{643, 97, {3, 2, 640, 95}};
    for (const Geometry& geo : {g, inside}) {
        for (const Element& e : {Built(duvlin::kShapeRectangle, 3, 3), Built(duvlin::kShapeDisc, 5, 5),
                                 Built(duvlin::kShapeRectangle, 2, 2), RandomGrayElement(5, 3, 3)}) {
            const Image binary = BinaryImage(geo.width, geo.height, 5, 255);
            const Image gray = vision_test::RandomImage(geo.width, geo.height, 6);
            for (int32_t copyInput : {1, 0})
                for (bool dilate : {true, false}) {
                    ExpectSame(dilate, Settings(geo, e, 0, 255, 0), binary, copyInput, 8, e.name + " binary");
                    ExpectSame(dilate, Settings(geo, e, 1, 255, 0), gray, copyInput, 9, e.name + " gray");
                }
        }
    }
}

// Erosion by elements whose members lie in three adjacent columns runs in
// one pass that shifts whole blocks: rows just wide enough for it and one
// column less, block ends at every offset, and elements that only look alike.
TEST(DuvlinKernels, ThreeColumnErosionEqualsReference) {
    const std::vector<Element> elements = {
        Built(duvlin::kShapeRectangle, 3, 3),
        Built(duvlin::kShapeRectangle, 3, 1),
        Built(duvlin::kShapeRectangle, 3, 7),
        Element{"inner three of 5x3", 5, 3, {0, 1, 1, 1, 0, 2, 1, 1, 1, -1, 0, 1, 1, 1, 0}},
        Element{"empty first row 3x3", 3, 3, {0, 0, 0, 1, 1, 1, 1, 1, 1}},
        Element{"hole 3x3", 3, 3, {1, 1, 1, 1, 0, 1, 1, 1, 1}},
        Element{"two columns 3x3", 3, 3, {1, 1, 0, 1, 1, 0, 1, 1, 0}},
    };
    uint32_t seed = 9000;
    for (int32_t width : {97, 98, 99, 100, 129, 130, 131, 163, 200})
        for (const Region& roi : {Region{0, 0, width - 1, 12}, Region{3, 2, width - 2, 10}})
            for (const Element& e : elements)
                for (auto [fg, bg] : {std::pair{255, 0}, {0, 255}, {77, 300}}) {
                    const Geometry g{width, 13, roi};
                    // mostly foreground, so that fits and erosions both occur
                    Image in = BinaryImage(width, 13, seed++, fg);
                    for (size_t k = 0; k < in.size(); k += 3) in[k] = uint8_t(fg);
                    const std::string what = e.name + " width " + std::to_string(width) + " left " +
                                             std::to_string(roi.left) + " fg " + std::to_string(fg);
                    for (int32_t copyInput : {1, 0})
                        ExpectSame(false, Settings(g, e, 0, fg, bg), in, copyInput, seed++, what);
                }
}

// One buffer as input and output: both forms read a private copy.
TEST(DuvlinKernels, SameBufferEqualsReference) {
    const Geometry g{37, 23, {2, 1, 35, 21}};
    const Element e = Built(duvlin::kShapeDisc, 5, 5);
    for (int32_t grayMode : {0, 1})
        for (int32_t copyInput : {1, 0})
            for (bool dilate : {true, false}) {
                const MorphSettings s = Settings(g, e, grayMode, 255, 0);
                const Image src = grayMode ? vision_test::RandomImage(37, 23, 4) : BinaryImage(37, 23, 4, 255);
                Image ref = src, fast = src;
                (dilate ? duvlin::DilateReference : duvlin::ErodeReference)(s, ref.data(), ref.data(), copyInput);
                (dilate ? duvlin::Dilate : duvlin::Erode)(s, fast.data(), fast.data(), copyInput);
                EXPECT_EQ(fast, ref) << "gray " << grayMode << " copy " << copyInput << " dilate " << dilate;
            }
}

}  // namespace

namespace {

// The square and the disc (and the uniform gray square) take one pass of
// separable extremes in regions at least 66 (68) columns wide: the widths
// where that starts, block ends at every offset, regions with image pixels
// on both sides, foregrounds other than 255 and backgrounds other than 0.
TEST(DuvlinKernels, SmallElementsEqualReference) {
    std::vector<Element> binary = {Built(duvlin::kShapeRectangle, 3, 3), Built(duvlin::kShapeDisc, 5, 5)};
    std::vector<Element> gray = {Uniform(3, 3, 1), Uniform(3, 3, -3), Uniform(3, 3, 255), Uniform(3, 3, INT_MIN)};
    uint32_t seed = 12000;
    for (int32_t width : {65, 66, 67, 68, 69, 97, 131})
        for (const Region& roi :
             {Region{0, 0, width - 1, 14}, Region{2, 3, width - 1, 11}, Region{0, 1, width - 4, 14}})
            for (int32_t copyInput : {1, 0})
                for (bool dilate : {true, false}) {
                    const Geometry g{width + (roi.left == 2 ? 3 : 0), 15, roi};
                    for (const Element& e : binary)
                        for (auto [fg, bg] : {std::pair{255, 0}, {0, 255}, {77, 300}}) {
                            Image in = BinaryImage(g.width, 15, seed++, fg);
                            for (size_t k = 0; k < in.size(); k += 2) in[k] = uint8_t(fg);
                            ExpectSame(dilate, Settings(g, e, 0, fg, bg), in, copyInput, seed++,
                                       e.name + " width " + std::to_string(width) + " fg " + std::to_string(fg));
                        }
                    for (const Element& e : gray) {
                        const Image in = vision_test::RandomImage(g.width, 15, seed++);
                        ExpectSame(dilate, Settings(g, e, 1, 255, 0), in, copyInput, seed++,
                                   e.name + " width " + std::to_string(width));
                    }
                }
}

}  // namespace
