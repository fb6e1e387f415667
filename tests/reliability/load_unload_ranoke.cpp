// Ranoke loaded and unloaded many times, every load running all 47
// operators once: each load gives the results of the first, and the cycles
// leave no descriptor open and no resident memory behind.
#include <gtest/gtest.h>

#include <vector>

#include "host_test.h"
#include "load_unload.h"
#include "ranoke_jobs.h"

namespace {

using namespace ranoke_jobs;

TEST(LoadUnload, RanokeOperatorsGiveTheFirstLoadsResultsOnEveryLoad) {
    const Bytes image = SharedImage();
    std::vector<Bytes> first;
    vision_test::CycleLoads(
        "Ranoke", 100, [](const vision_host::LoadedLibrary&) {},
        [&](const vision_host::LoadedLibrary& lib, int round) {
            const std::vector<Job> jobs = Jobs(lib);
            for (size_t j = 0; j < jobs.size(); ++j) {
                Bytes got = jobs[j].run(image.data());
                if (round == 0)
                    first.push_back(std::move(got));
                else
                    ASSERT_EQ(got, first[j]) << jobs[j].name;
            }
        });
}

}  // namespace
