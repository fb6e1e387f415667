// Ranoke from several threads at once: every thread runs all 47 operators on
// one shared read-only image, each call with outputs of its own, round after
// round in a different order, and every result (output buffers and return
// values) must equal the single-threaded one. Run under ThreadSanitizer
// (make tsan) this also shows any hidden shared state. Operators that work in
// place (thinning, drawing, filling, sorting) get a private copy of their
// input made by the test.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "host_test.h"
#include "ranoke.h"
#include "ranoke_jobs.h"

namespace {

using namespace ranoke_jobs;

TEST(RanokeConcurrency, ThreadsOnSharedImageMatchSingleThreaded) {
    vision_host::LoadedLibrary lib(vision_test::LibraryPath("Ranoke"));
    const std::vector<Job> jobs = Jobs(lib);

    Bytes image = SharedImage();
    const Bytes original = image;

    std::vector<Bytes> expected;
    for (const Job& j : jobs) expected.push_back(j.run(image.data()));

    constexpr int kThreads = 6, kRounds = 30;
    std::atomic<bool> go{false};
    std::vector<std::vector<std::string>> mismatches(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load()) std::this_thread::yield();
            for (int r = 0; r < kRounds; ++r)
                for (size_t k = 0; k < jobs.size(); ++k) {
                    const size_t j = (k * size_t(t + 1) + size_t(t) * 7 + size_t(r)) % jobs.size();
                    if (jobs[j].run(image.data()) != expected[j])
                        mismatches[t].push_back(jobs[j].name + " round " + std::to_string(r));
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
