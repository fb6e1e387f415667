// Lumbro loaded and unloaded many times: every load starts with the engine at
// its load-time values, whatever the previous load left in it.
#include <gtest/gtest.h>

#include <cstring>

#include "host_test.h"
#include "load_unload.h"
#include "lumbro.h"

namespace {

// Checks that unloading the library discards its engine state. Each round looks the functions up
// again in the new load and reads the whole state into one record, which must be zero throughout.
// The second callback then sets four parameters, runs both binarize calls and reads the record
// again to confirm that the state really changed; without that, a clean next load would prove
// nothing.
struct Exports {
    decltype(&SetThreshParam) set;
    decltype(&GetThreshParam) get;
    decltype(&GlobalBinarize) global;
    decltype(&ROIBinarize) roi;
    explicit Exports(const vision_host::LoadedLibrary& lib)
        : set(lib.Get<decltype(SetThreshParam)>("SetThreshParam")),
          get(lib.Get<decltype(GetThreshParam)>("GetThreshParam")),
          global(lib.Get<decltype(GlobalBinarize)>("GlobalBinarize")),
          roi(lib.Get<decltype(ROIBinarize)>("ROIBinarize")) {}
};

// Every readable value of the engine, in one record.
struct EngineState {
    // The scalars start at -1, which is no load-time value, so one that the getter leaves
    // unwritten is noticed.
    int threshold = -1, invert = -1, shift = -1, width = -1, height = -1;
    double factor = -1;
    int32_t histogram[256];
    double probability[256];
};

EngineState Read(const Exports& e) {
    EngineState s;
    // All bits set reads as -1 in an int32_t and as NaN in a double. Neither equals zero, so a
    // table left unwritten fails TablesZero.
    std::memset(s.histogram, 0xFF, sizeof s.histogram);
    std::memset(s.probability, 0xFF, sizeof s.probability);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not compile in a
    // function that returns one.
    EXPECT_EQ(e.get(LUMBRO_PARAM_THRESHOLD, &s.threshold, nullptr), 1);
    EXPECT_EQ(e.get(LUMBRO_PARAM_INVERT, &s.invert, nullptr), 1);
    EXPECT_EQ(e.get(LUMBRO_PARAM_IMAGE_SIZE, &s.width, &s.height), 1);
    EXPECT_EQ(e.get(LUMBRO_PARAM_HISTOGRAM, s.histogram, nullptr), 1);
    EXPECT_EQ(e.get(LUMBRO_PARAM_PROBABILITY, s.probability, nullptr), 1);
    EXPECT_EQ(e.get(LUMBRO_PARAM_FACTOR, &s.factor, nullptr), 1);
    EXPECT_EQ(e.get(LUMBRO_PARAM_SHIFT, &s.shift, nullptr), 1);
    return s;
}

bool TablesZero(const EngineState& s) {
    for (int k = 0; k < 256; ++k)
        if (s.histogram[k] != 0 || s.probability[k] != 0.0) return false;
    return true;
}

TEST(LoadUnload, LumbroEngineStartsAfreshOnEveryLoad) {
    vision_test::CycleLoads(
        "Lumbro", 100,
        [](const vision_host::LoadedLibrary& lib) {
            const EngineState s = Read(Exports(lib));
            EXPECT_EQ(s.threshold, 0);
            EXPECT_EQ(s.invert, 0);
            EXPECT_EQ(s.shift, 0);
            EXPECT_EQ(s.factor, 0.0);
            EXPECT_EQ(s.width, 0);
            EXPECT_EQ(s.height, 0);
            EXPECT_TRUE(TablesZero(s));
        },
        [](const vision_host::LoadedLibrary& lib, int round) {
            const Exports e(lib);
            // The threshold runs from 17 to 116 over the rounds, so it is never the load-time 0.
            int invert = 1, shift = 3, threshold = 17 + round;
            double factor = 0.25;
            ASSERT_EQ(e.set(LUMBRO_PARAM_INVERT, &invert), 1);
            ASSERT_EQ(e.set(LUMBRO_PARAM_SHIFT, &shift), 1);
            ASSERT_EQ(e.set(LUMBRO_PARAM_FACTOR, &factor), 1);
            ASSERT_EQ(e.set(LUMBRO_PARAM_THRESHOLD, &threshold), 1);
            const int w = 24 + round % 7, h = 9;
            vision_test::Image img = vision_test::RandomImage(w, h, 1000u + unsigned(round));
            vision_test::Image out(img.size());
            // The bounds follow the image size: in round 0 the image is 24 x 9 and they are 2, 1,
            // 22, 8.
            ASSERT_EQ(e.roi(img.data(), out.data(), w, h, 2, 1, w - 2, h - 1, LUMBRO_METHOD_OTSU), 1);
            ASSERT_EQ(e.global(img.data(), out.data(), w, h, LUMBRO_METHOD_LOG_VARIANCE), 1);
            // The use left its marks, so the next load has something to forget.
            const EngineState s = Read(e);
            // No set call passes a width, so this value comes from the binarize calls.
            EXPECT_EQ(s.width, w);
            EXPECT_EQ(s.invert, 1);
            EXPECT_EQ(s.factor, 0.25);
            EXPECT_FALSE(TablesZero(s));
        });
}

}  // namespace
