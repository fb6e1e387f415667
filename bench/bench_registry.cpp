/*
 * bench_registry.cpp - registers each workload's sides with Google Benchmark
 * and times them: the Side prepares its buffers outside the timing, the loop
 * times only the Call; medians over repetitions are taken by the runner.
 */
#include "bench_registry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>

namespace vision_bench {
namespace {

// Messages of failed sides, kept for the run (the runner keeps the pointer).
std::deque<std::string>& Messages() {
    static std::deque<std::string> messages;
    return messages;
}

void RunSide(benchmark::State& state, const Side& side, FrameSize size) {
    const Frame& frame = CameraFrame(size.width, size.height);
    Call call;
    try {
        call = side(frame);
    } catch (const std::exception& e) {
        Messages().push_back(e.what());
        state.SkipWithError(Messages().back().c_str());
        return;
    }
    if (!call) {
        state.SkipWithError("side not available in this build");
        return;
    }
    for (auto _ : state) {
        call();
        benchmark::ClobberMemory();
    }
}

// The memcpy baseline moves bytes / 2 bytes: memcpy reads and writes each of
// them once, so it moves as many bytes as the operation must. The destination
// sits 64 bytes past the source's offset within a 4 KiB page: glibc's memcpy
// copies mid-sized blocks with `rep movsb`, which on some processors runs ten
// times slower when the destination's page offset is a few bytes past the
// source's, and the baseline is meant to show the memory's speed, not that
// case.
Side MemcpySide(ByteCount bytes) {
    return [bytes](const Frame& f) -> Call {
        const size_t n = std::max<size_t>(1, bytes(f) / 2);
        auto from = std::make_shared<std::vector<uint8_t>>(n, uint8_t(7));
        auto to = std::make_shared<std::vector<uint8_t>>(n + 4096, uint8_t(0));
        const uintptr_t src = uintptr_t(from->data()), dst = uintptr_t(to->data());
        const size_t shift = ((src & 4095u) + 64u - (dst & 4095u)) & 4095u;
        uint8_t* target = to->data() + shift;
        return [from, to, target] {
            std::memcpy(target, from->data(), from->size());
            benchmark::DoNotOptimize(target);
        };
    };
}

}  // namespace

void Require(bool ok, const std::string& what) {
    if (!ok) throw SideError(what);
}

void CheckOnce(const std::string& key, const Frame& f, const std::function<void()>& check) {
    static std::map<std::string, std::string> outcome;  // "" passed, else the failure
    const std::string k = key + "/" + std::to_string(f.width) + "x" + std::to_string(f.height);
    auto it = outcome.find(k);
    if (it == outcome.end()) {
        std::string failure;
        try {
            check();
        } catch (const SideError& e) {
            failure = e.what();
        }
        it = outcome.emplace(k, failure).first;
    }
    if (!it->second.empty()) throw SideError(it->second);
}

const std::vector<FrameSize>& CameraSizes() {
    static const std::vector<FrameSize> sizes = {{640, 480}, {2592, 1944}};
    return sizes;
}

const std::vector<FrameSize>& ScalingSizes() {
    static const std::vector<FrameSize> sizes = {{640, 480}, {1280, 1024}, {2592, 1944}, {5120, 5120}};
    return sizes;
}

void AddSide(const std::string& name, const std::string& label, Side side, const std::vector<FrameSize>& sizes) {
    if (!side) return;  // a blank column
    for (const FrameSize& size : sizes) {
        const std::string full =
            name + "/" + label + "/" + std::to_string(size.width) + "x" + std::to_string(size.height);
        benchmark::RegisterBenchmark(full.c_str(), [side, size](benchmark::State& st) { RunSide(st, side, size); })
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
}

void AddWorkload(Workload w) {
    auto same = [](const std::vector<FrameSize>& a, const std::vector<FrameSize>& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](FrameSize x, FrameSize y) {
                   return x.width == y.width && x.height == y.height;
               });
    };
    // Camera sizes first, in registration order, then the scaling sizes the
    // camera formats do not cover.
    AddSide(w.name, "ours", w.ours, w.sizes);
    AddSide(w.name, "opencv", w.opencv, w.sizes);
    AddSide(w.name, "memcpy", MemcpySide(w.bytes), w.sizes);
    if (w.scales && same(w.sizes, CameraSizes())) {
        std::vector<FrameSize> extra;
        for (const FrameSize& s : ScalingSizes())
            if (std::none_of(w.sizes.begin(), w.sizes.end(),
                             [s](FrameSize c) { return c.width == s.width && c.height == s.height; }))
                extra.push_back(s);
        AddSide(w.name, "ours", w.ours, extra);
        AddSide(w.name, "memcpy", MemcpySide(w.bytes), extra);
    }
}

ByteCount PlaneBytes(int read, int written) {
    return [read, written](const Frame& f) { return size_t(read + written) * size_t(f.width) * size_t(f.height); };
}

const vision_host::LoadedLibrary* Library(const char* name) {
    static std::map<std::string, std::unique_ptr<vision_host::LoadedLibrary>> loaded;
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        std::unique_ptr<vision_host::LoadedLibrary> lib;
        const std::string path = std::string(VISION_LIB_DIR) + "/lib" + name + ".so";
        try {
            lib = std::make_unique<vision_host::LoadedLibrary>(path);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "bench: %s\n", e.what());
        }
        it = loaded.emplace(name, std::move(lib)).first;
    }
    return it->second.get();
}

std::shared_ptr<Planes> GrayPlanes(const Frame& f) {
    auto p = std::make_shared<Planes>();
    p->src = f.gray;
    p->dst.assign(f.gray.size(), 0);
    p->width = f.width;
    p->height = f.height;
    return p;
}

std::shared_ptr<Planes> BinaryPlanes(const Frame& f) {
    auto p = GrayPlanes(f);
    p->src = f.binary;
    return p;
}

}  // namespace vision_bench
