/*
 * load_unload.h - the load/unload cycle shared by every library's test: load
 * the built lib<Name>.so by file name, check that its state is at its
 * load-time values, use it, close it, check that it really left the process,
 * and repeat.
 *
 * Over the whole run, the process must not keep what the cycles used: the
 * open file descriptors (/proc/self/fd) are the same set after the last
 * unload as before the first load, and the resident memory
 * (/proc/self/statm) after the last unload is at most 1 MiB above its value
 * after the first one (which pays for what the loader and the C++ runtime
 * set up once). VISION_LOAD_CYCLES=<n> replaces each test's own number of
 * cycles (make load-cycles runs 10 000). The memory bound is left out under
 * the sanitizers and valgrind, whose allocators keep freed memory in
 * quarantine; their leak checks cover the same ground.
 */
#ifndef VISION_TESTS_LOAD_UNLOAD_H
#define VISION_TESTS_LOAD_UNLOAD_H

#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

#include "host_test.h"

namespace vision_test {

// True while the library at `path` is mapped into the process.
inline bool StillLoaded(const std::string& path) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (h) dlclose(h);  // drop the reference RTLD_NOLOAD just took
    return h != nullptr;
}

// The open file descriptors, each with what it refers to (the descriptor
// that reads the folder itself left out).
inline std::set<std::string> OpenDescriptors() {
    std::set<std::string> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return fds;
    const int own = dirfd(dir);
    while (const dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.' || std::atoi(e->d_name) == own) continue;
        char target[512] = {0};
        const std::string link = std::string("/proc/self/fd/") + e->d_name;
        const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
        fds.insert(std::string(e->d_name) + " -> " + (n > 0 ? std::string(target, size_t(n)) : "?"));
    }
    closedir(dir);
    return fds;
}

// Resident memory in bytes (the second field of /proc/self/statm, in pages).
inline long long ResidentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long long size = 0, resident = -1;
    if (std::fscanf(f, "%lld %lld", &size, &resident) != 2) resident = -1;
    std::fclose(f);
    return resident < 0 ? -1 : resident * sysconf(_SC_PAGESIZE);
}

// Whether freed memory returns to the process's allocator as a plain run
// would (not under ASan, TSan or valgrind).
inline bool PlainAllocator() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return false;
#endif
#endif
    FILE* maps = std::fopen("/proc/self/maps", "r");
    if (!maps) return true;
    char line[1024];
    bool valgrind = false;
    while (!valgrind && std::fgets(line, sizeof line, maps)) valgrind = std::strstr(line, "vgpreload") != nullptr;
    std::fclose(maps);
    return !valgrind;
}

// The number of cycles: VISION_LOAD_CYCLES when set, else the test's own.
inline int CycleCount(int rounds) {
    const char* env = std::getenv("VISION_LOAD_CYCLES");
    const int n = env ? std::atoi(env) : 0;
    return n > 0 ? n : rounds;
}

constexpr long long kMaxResidentGrowth = 1 << 20;

// `rounds` times: load, expectLoadTime(lib), use(lib), close. The library
// must be unloaded after each close, so the next load starts it afresh; at
// the end no descriptor is left open and resident memory has not grown.
template <typename ExpectLoadTime, typename Use>
void CycleLoads(const char* name, int rounds, ExpectLoadTime expectLoadTime, Use use) {
    const std::string path = LibraryPath(name);
    rounds = CycleCount(rounds);
    ASSERT_FALSE(StillLoaded(path)) << name << " is loaded before the test loads it";
    const std::set<std::string> fdsBefore = OpenDescriptors();
    long long residentAfterFirst = -1;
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
        if (round == 0) residentAfterFirst = ResidentBytes();
    }
    const std::set<std::string> fdsAfter = OpenDescriptors();
    for (const std::string& fd : fdsAfter)
        EXPECT_TRUE(fdsBefore.count(fd)) << name << ": descriptor " << fd << " left open by " << rounds << " cycles";
    const long long residentAfterLast = ResidentBytes();
    const long long growth = residentAfterLast - residentAfterFirst;
    ::testing::Test::RecordProperty(std::string(name) + "_cycles", rounds);
    ::testing::Test::RecordProperty(std::string(name) + "_resident_growth_bytes", std::to_string(growth));
    std::printf("%s: %d load/use/unload cycles, resident %lld KiB after the first, %lld KiB after the last\n", name,
                rounds, residentAfterFirst / 1024, residentAfterLast / 1024);
    if (PlainAllocator() && residentAfterFirst > 0) {
        EXPECT_LE(growth, kMaxResidentGrowth)
            << name << ": resident memory grew by " << growth << " bytes over " << rounds << " cycles";
    }
}

}  // namespace vision_test

#endif  // VISION_TESTS_LOAD_UNLOAD_H
