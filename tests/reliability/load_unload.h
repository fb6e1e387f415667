/*
 * load_unload.h - the load/unload cycle shared by every library's test: load
 * the built lib<Name>.so by file name, check that its state is at its
 * load-time values, use it, close it, check that it really left the process,
 * and repeat.
 */
#ifndef VISION_TESTS_LOAD_UNLOAD_H
#define VISION_TESTS_LOAD_UNLOAD_H

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "host_test.h"

namespace vision_test {

// True while the library at `path` is mapped into the process.
inline bool StillLoaded(const std::string& path) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);  // drop the reference RTLD_NOLOAD just took
    return h != nullptr;
}

// `rounds` times: load, expectLoadTime(lib), use(lib), close. The library
// must be unloaded after each close, so the next load starts it afresh.
template <typename ExpectLoadTime, typename Use>
void CycleLoads(const char* name, int rounds, ExpectLoadTime expectLoadTime, Use use) {
    const std::string path = LibraryPath(name);
    ASSERT_FALSE(StillLoaded(path)) << name << " is loaded before the test loads it";
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("load " + std::to_string(round + 1));
        {
            vision_host::LoadedLibrary lib(path);
            expectLoadTime(lib);
            use(lib, round);
            if (::testing::Test::HasFatalFailure()) return;
        }
        ASSERT_FALSE(StillLoaded(path)) << name << " stays in the process after dlclose";
        if (::testing::Test::HasFailure()) return;  // one round's report is enough
    }
}

}  // namespace vision_test

#endif  // VISION_TESTS_LOAD_UNLOAD_H
