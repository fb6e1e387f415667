// Duvlin loaded and unloaded many times: every load starts with the
// morphology state at its load-time values and without an element, whatever
// the previous load set and built; the element is released at unload.
#include <gtest/gtest.h>

#include "duvlin.h"
#include "host_test.h"
#include "load_unload.h"

namespace {

// Looks up the library's functions by name and takes the library through 100 loads to see that no
// state carries over. Both callbacks build their own Exports, because addresses taken from one
// load mean nothing once it is unloaded. Read gathers the readable parameters into one State. The
// first callback compares it with the load-time values; the second moves the state away from them,
// builds elements and runs the operators, so that a leftover would show at the next load.
struct Exports {
    decltype(&DuvlinSetParam) set;
    decltype(&DuvlinGetParam) get;
    decltype(&DuvlinSet) setAll;
    decltype(&DuvlinDilate) dilate;
    decltype(&DuvlinCloseOpt) close;
    decltype(&DuvlinErode) erode;
    decltype(&DuvlinOpenOpt) open;
    decltype(&DuvlinSetOpt) setOp;
    decltype(&DuvlinGetTopHatImage) topHat;
    decltype(&DuvlinGetGradientImage) gradient;
    explicit Exports(const vision_host::LoadedLibrary& lib)
        : set(lib.GetCxx<decltype(DuvlinSetParam)>("DuvlinSetParam")),
          get(lib.GetCxx<decltype(DuvlinGetParam)>("DuvlinGetParam")),
          setAll(lib.GetCxx<decltype(DuvlinSet)>("DuvlinSet")),
          dilate(lib.GetCxx<decltype(DuvlinDilate)>("DuvlinDilate")),
          close(lib.GetCxx<decltype(DuvlinCloseOpt)>("DuvlinCloseOpt")),
          erode(lib.GetCxx<decltype(DuvlinErode)>("DuvlinErode")),
          open(lib.GetCxx<decltype(DuvlinOpenOpt)>("DuvlinOpenOpt")),
          setOp(lib.GetCxx<decltype(DuvlinSetOpt)>("DuvlinSetOpt")),
          topHat(lib.GetCxx<decltype(DuvlinGetTopHatImage)>("DuvlinGetTopHatImage")),
          gradient(lib.GetCxx<decltype(DuvlinGetGradientImage)>("DuvlinGetGradientImage")) {}
};

// Every readable value, in one record: id 0, 1, 3, 4, 5, 6 and the region.
struct State {
    // Slots 0 and 1 hold the image size, 2 and 3 the element size, 4 and 5 the binary values, 6 to
    // 8 the shape, gray mode and copy flag, 9 and 10 the folded region. The initializer of
    // loadTime follows this order.
    int v[11];
    bool operator==(const State& o) const {
        for (int i = 0; i < 11; ++i)
            if (v[i] != o.v[i]) return false;
        return true;
    }
};

State Read(const Exports& e) {
    State s;
    // The checks here are EXPECT because an ASSERT does not compile in a function that returns a
    // value.
    EXPECT_EQ(e.get(DUVLIN_PARAM_IMAGE_SIZE, &s.v[0], &s.v[1], nullptr), 1);
    EXPECT_EQ(e.get(DUVLIN_PARAM_ELEMENT_SIZE, &s.v[2], &s.v[3], nullptr), 1);
    EXPECT_EQ(e.get(DUVLIN_PARAM_BINARY_VALUES, &s.v[4], &s.v[5], nullptr), 1);
    EXPECT_EQ(e.get(DUVLIN_PARAM_SHAPE, &s.v[6], nullptr, nullptr), 1);
    EXPECT_EQ(e.get(DUVLIN_PARAM_GRAY_MODE, &s.v[7], nullptr, nullptr), 1);
    EXPECT_EQ(e.get(DUVLIN_PARAM_COPY_INPUT, &s.v[8], nullptr, nullptr), 1);
    int region[4];
    EXPECT_EQ(e.get(DUVLIN_PARAM_REGION, region, nullptr, nullptr), 1);
    // A bitwise OR is zero only when both numbers are zero, so two slots are enough to tell an
    // all-zero region from a set one: 1 and 1 give 1, 18 and 13 give 31.
    s.v[9] = region[0] | region[1];
    s.v[10] = region[2] | region[3];
    return s;
}

TEST(LoadUnload, DuvlinStateAndElementStartAfreshOnEveryLoad) {
    const State loadTime{{0, 0, 0, 0, 255, 0, 0, 0, 1, 0, 0}};
    vision_test::CycleLoads(
        "Duvlin", 100,
        [&](const vision_host::LoadedLibrary& lib) {
            const Exports e(lib);
            EXPECT_TRUE(Read(e) == loadTime);
            // No element: dilation refuses before it looks at the images.
            EXPECT_EQ(e.dilate(nullptr, nullptr), 0);
        },
        [&](const vision_host::LoadedLibrary& lib, int round) {
            const Exports e(lib);
            const int w = 20 + round % 9, h = 15;
            MORPH_PARAM p{w, h, 5, 5, DUVLIN_SHAPE_DISC, 200, 9, round % 2, 0, 1, 1, w - 2, h - 2};
            ASSERT_EQ(e.setAll(p), 1);
            // These are the load-time values again, so the last comparison has to find its
            // difference in another slot.
            int fg = 255, bg = 0;
            ASSERT_EQ(e.set(DUVLIN_PARAM_BINARY_VALUES, &fg, &bg, nullptr), 1);
            vision_test::Image in = vision_test::RandomImage(w, h, 77u + unsigned(round));
            vision_test::Image out(in.size());
            ASSERT_EQ(e.dilate(in.data(), out.data()), 1);
            ASSERT_EQ(e.close(in.data(), out.data(), 2), 1);
            ASSERT_EQ(e.erode(in.data(), out.data()), 1);
            ASSERT_EQ(e.open(in.data(), out.data(), 1), 1);
            vision_test::Image other = vision_test::RandomImage(w, h, 5u + unsigned(round));
            ASSERT_EQ(e.setOp(0, in.data(), other.data(), out.data()), 1);
            ASSERT_EQ(e.topHat(in.data(), out.data()), 1);
            ASSERT_EQ(e.gradient(round % 3, in.data(), out.data()), 1);
            // A loaded element replaces the built one; both are released at unload.
            int values[6] = {1, 0, 1, 0, 1, 0}, cols = 3, rows = 2;
            ASSERT_EQ(e.set(DUVLIN_PARAM_ELEMENT_VALUES, &cols, &rows, values), 1);
            // If the state had not moved here, the next load's check would pass even with state
            // carried over.
            EXPECT_FALSE(Read(e) == loadTime);
        });
}

}  // namespace
