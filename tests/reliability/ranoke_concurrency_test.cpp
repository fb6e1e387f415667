// Ranoke from several threads at once: every thread runs the operators on one
// shared read-only image into outputs of its own, round after round in a
// different order, and every output must equal the single-threaded one. Run
// under ThreadSanitizer (make tsan) this also shows any hidden shared state.
//
// Each operator joins the table when ranoke.h declares it (RANOKE_HAS_<name>,
// set by the build from the header, with RANOKE_STRESS_OPERATORS when there
// is any); with none declared the test is skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host_test.h"
#include "ranoke.h"

namespace {

using vision_test::Image;

constexpr int kWidth = 96, kHeight = 72;
constexpr uint8_t kUnwritten = 0x5A;  // outputs start so: untouched pixels compare too

// One operator call: reads the shared image, writes `out` (kWidth * kHeight bytes).
struct Job {
    std::string name;
    std::function<void(unsigned char* src, unsigned char* out)> run;
};

#if defined(RANOKE_STRESS_OPERATORS)
std::vector<Job> Jobs(const vision_host::LoadedLibrary& lib) {
    std::vector<Job> jobs;
    [[maybe_unused]] const tagRECT rect{3, 2, kWidth - 4, kHeight - 3};
#if defined(RANOKE_HAS_RNK_Sobel)
    {
        auto* f = lib.GetCxx<decltype(RNK_Sobel)>("RNK_Sobel");
        jobs.push_back({"RNK_Sobel", [=](unsigned char* s, unsigned char* d) { f(s, d, rect, kWidth, 20); }});
    }
#endif
#if defined(RANOKE_HAS_RNK_HorizEdge)
    {
        auto* f = lib.GetCxx<decltype(RNK_HorizEdge)>("RNK_HorizEdge");
        jobs.push_back({"RNK_HorizEdge", [=](unsigned char* s, unsigned char* d) { f(s, d, rect, kWidth, 30); }});
    }
#endif
#if defined(RANOKE_HAS_RNK_VertEdge)
    {
        auto* f = lib.GetCxx<decltype(RNK_VertEdge)>("RNK_VertEdge");
        jobs.push_back({"RNK_VertEdge", [=](unsigned char* s, unsigned char* d) { f(s, d, rect, kWidth, 30); }});
    }
#endif
#if defined(RANOKE_HAS_RNK_Robert)
    {
        auto* f = lib.GetCxx<decltype(RNK_Robert)>("RNK_Robert");
        jobs.push_back({"RNK_Robert", [=](unsigned char* s, unsigned char* d) { (void)f(s, d, rect, kWidth, 40); }});
    }
#endif
#if defined(RANOKE_HAS_RNK_GetHorizGradientEdge)
    {
        auto* f = lib.GetCxx<decltype(RNK_GetHorizGradientEdge)>("RNK_GetHorizGradientEdge");
        jobs.push_back({"RNK_GetHorizGradientEdge",
                        [=](unsigned char* s, unsigned char* d) { f(s, d, kWidth, kHeight, 25); }});
    }
#endif
#if defined(RANOKE_HAS_RNK_BinarizeAll)
    {
        auto* f = lib.GetCxx<decltype(RNK_BinarizeAll)>("RNK_BinarizeAll");
        jobs.push_back({"RNK_BinarizeAll", [=](unsigned char* s, unsigned char* d) { f(s, d, kWidth, kHeight, 1, 128); }});
    }
#endif
#if defined(RANOKE_HAS_RNK_Smoothing)
    {
        auto* f = lib.GetCxx<decltype(RNK_Smoothing)>("RNK_Smoothing");
        jobs.push_back({"RNK_Smoothing", [=](unsigned char* s, unsigned char* d) { f(s, d, kWidth, kHeight, 2); }});
    }
#endif
#if defined(RANOKE_HAS_RNK_SmoothingII)
    {
        auto* f = lib.GetCxx<decltype(RNK_SmoothingII)>("RNK_SmoothingII");
        jobs.push_back({"RNK_SmoothingII", [=](unsigned char* s, unsigned char* d) { f(s, d, kWidth, kHeight); }});
    }
#endif
#if defined(RANOKE_HAS_RNK_Smoothing5x5)
    {
        auto* f = lib.GetCxx<decltype(RNK_Smoothing5x5)>("RNK_Smoothing5x5");
        jobs.push_back({"RNK_Smoothing5x5", [=](unsigned char* s, unsigned char* d) { f(s, d, kWidth, kHeight); }});
    }
#endif
#if defined(RANOKE_HAS_RNK_MedianFilter)
    {
        auto* f = lib.GetCxx<decltype(RNK_MedianFilter)>("RNK_MedianFilter");
        jobs.push_back({"RNK_MedianFilter", [=](unsigned char* s, unsigned char* d) { f(s, kWidth, kHeight, d); }});
    }
#endif
#if defined(RANOKE_HAS_RNK_SmoothingFilter)
    {
        auto* f = lib.GetCxx<decltype(RNK_SmoothingFilter)>("RNK_SmoothingFilter");
        jobs.push_back({"RNK_SmoothingFilter", [=](unsigned char* s, unsigned char* d) { f(s, kWidth, kHeight, d); }});
    }
#endif
    return jobs;
}
#endif

TEST(RanokeConcurrency, ThreadsOnSharedImageMatchSingleThreaded) {
    std::vector<Job> jobs;
#if defined(RANOKE_STRESS_OPERATORS)
    vision_host::LoadedLibrary lib(vision_test::LibraryPath("Ranoke"));
    jobs = Jobs(lib);
#endif
    if (jobs.empty()) GTEST_SKIP() << "ranoke.h declares none of the operators this test calls yet";

    Image image = vision_test::RandomImage(kWidth, kHeight, 4242u);
    // Smooth structure as well as noise, so the edge operators find edges.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((x / 12 + y / 9) % 2 == 0) image[size_t(y) * kWidth + x] = uint8_t(image[size_t(y) * kWidth + x] / 4);
    const Image original = image;
    const size_t n = image.size();

    std::vector<Image> expected(jobs.size(), Image(n, kUnwritten));
    for (size_t j = 0; j < jobs.size(); ++j) jobs[j].run(image.data(), expected[j].data());

    constexpr int kThreads = 4, kRounds = 40;
    std::atomic<bool> go{false};
    std::vector<std::vector<std::string>> mismatches(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::vector<Image> out(jobs.size(), Image(n));
            while (!go.load()) std::this_thread::yield();
            for (int r = 0; r < kRounds; ++r) {
                for (size_t k = 0; k < jobs.size(); ++k) {
                    const size_t j = (k + size_t(t) * 3 + size_t(r)) % jobs.size();
                    std::memset(out[j].data(), kUnwritten, n);
                    jobs[j].run(image.data(), out[j].data());
                    if (out[j] != expected[j]) mismatches[t].push_back(jobs[j].name + " round " + std::to_string(r));
                }
            }
        });
    }
    go = true;
    for (auto& th : threads) th.join();

    for (int t = 0; t < kThreads; ++t)
        for (const auto& m : mismatches[t]) ADD_FAILURE() << "thread " << t << ": " << m << " differs from one thread";
    EXPECT_EQ(image, original) << "an operator wrote into the shared source image";
}

}  // namespace
