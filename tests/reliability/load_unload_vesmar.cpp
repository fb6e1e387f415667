// Vesmar loaded and unloaded many times: every load starts with an empty
// registry (the first handle is 1, no earlier handle is known), whatever
// objects the previous load left registered; those are freed at unload,
// which the sanitizer and memcheck passes see as no leak.
#include <gtest/gtest.h>

#include <cmath>

#include "host_test.h"
#include "load_unload.h"
#include "vesmar.h"

namespace {

struct Exports {
    decltype(&VesmarAlloc) alloc;
    decltype(&VesmarFree) free;
    decltype(&VesmarSetParam) set;
    decltype(&VesmarGetParam) get;
    decltype(&VesmarInquire) inquire;
    decltype(&VesmarFindMarker) find;
    explicit Exports(const vision_host::LoadedLibrary& lib)
        : alloc(lib.Get<decltype(VesmarAlloc)>("VesmarAlloc")),
          free(lib.Get<decltype(VesmarFree)>("VesmarFree")),
          set(lib.Get<decltype(VesmarSetParam)>("VesmarSetParam")),
          get(lib.Get<decltype(VesmarGetParam)>("VesmarGetParam")),
          inquire(lib.Get<decltype(VesmarInquire)>("VesmarInquire")),
          find(lib.Get<decltype(VesmarFindMarker)>("VesmarFindMarker")) {}
};

// A dark vertical band on a bright background.
vision_test::Image Band(int w, int h, int x0, int x1) {
    vision_test::Image img(size_t(w) * size_t(h), 200);
    for (int y = 0; y < h; ++y)
        for (int x = x0; x <= x1; ++x) img[size_t(y) * w + x] = 30;
    return img;
}

TEST(LoadUnload, VesmarRegistryStartsEmptyOnEveryLoad) {
    constexpr int kW = 120, kH = 90;
    vision_test::CycleLoads(
        "Vesmar", 60,
        [](const vision_host::LoadedLibrary& lib) {
            const Exports e(lib);
            // No handle of an earlier load is known to this one.
            for (int h = 1; h <= 4; ++h) {
                double d = -1;
                EXPECT_EQ(e.inquire(h, VESMAR_INQUIRE_DISTANCE, &d, nullptr), -1) << "handle " << h;
                EXPECT_EQ(e.find(h, nullptr), -1);
            }
            EXPECT_EQ(e.free(1), 0);
        },
        [](const vision_host::LoadedLibrary& lib, int round) {
            const Exports e(lib);
            int handles[3] = {0, 0, 0};
            for (int i = 0; i < 3; ++i) {
                ASSERT_EQ(e.alloc(&handles[i], 2, kW, kH), 1);
                EXPECT_EQ(handles[i], i + 1);
            }
            // A new object starts with its defaults, also after earlier loads.
            int a = -1, b = -1;
            e.get(handles[0], VESMAR_PARAM_ROI_BOTTOM_RIGHT, &a, &b);
            EXPECT_EQ(a, 0);
            EXPECT_EQ(b, 0);
            int left = 10, top = 10, right = kW - 11, bottom = kH - 11, orientation = 0, kind = 2;
            e.set(handles[0], VESMAR_PARAM_ROI_TOP_LEFT, &left, &top);
            e.set(handles[0], VESMAR_PARAM_ROI_BOTTOM_RIGHT, &right, &bottom);
            e.set(handles[0], VESMAR_PARAM_ORIENTATION, &orientation, nullptr);
            e.set(handles[0], VESMAR_PARAM_EDGE_KIND, &kind, nullptr);
            vision_test::Image img = Band(kW, kH, 50 + round % 5, 69 + round % 5);
            ASSERT_EQ(e.find(handles[0], img.data()), 1);
            double distance = 0;
            ASSERT_EQ(e.inquire(handles[0], VESMAR_INQUIRE_DISTANCE, &distance, nullptr), 1);
            EXPECT_GT(distance, 10.0);
            EXPECT_TRUE(std::isfinite(distance));
            // One object freed, two left registered for the unload to release.
            EXPECT_EQ(e.free(handles[1]), 1);
        });
}

}  // namespace
