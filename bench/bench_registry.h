/*
 * bench_registry.h - the workloads of the benchmark and how they are run.
 *
 * A workload is one operation measured three ways on the same camera-like
 * frame: ours (the suite's library, loaded by file name as a host does),
 * OpenCV's equivalent (single-threaded), and a memcpy that moves as many bytes
 * as the operation must read and write. Each side is a Side: called once per
 * frame size, outside the timing, to allocate its buffers, it returns the Call
 * that the benchmark times. An empty Side is a column left blank (no OpenCV
 * equivalent, or our library has not landed yet).
 *
 * A Side also checks, once per frame size, that its call really does the
 * work the workload stands for (the library accepted the settings, found the
 * objects, wrote the expected pixels): it runs the call once and throws
 * SideError when the result is wrong, and the benchmark is then reported as
 * failed with that reason instead of timing a call that does nothing.
 *
 * Benchmarks are named "<workload>/<side>/<width>x<height>"; bench/report.py
 * turns Google Benchmark's JSON output into the table of `make bench`.
 *
 * A workload that scales (an image operation at the two camera sizes) also
 * runs our side and the memcpy at 1280 x 1024 and 5120 x 5120, so that the
 * report can show how its time per pixel grows with the frame; OpenCV runs
 * at the camera sizes only. A workload may carry further sides of its own
 * (AddSide), such as a hand-written pass that sets the floor of a fit.
 *
 * Adding a workload is one AddWorkload call in the library's workloads_*.cpp:
 *
 *   AddWorkload({"union", OursUnion, OpenCvUnion, PlaneBytes(2, 1)});
 */
#ifndef VISION_BENCH_REGISTRY_H
#define VISION_BENCH_REGISTRY_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "camera_frame.h"
#include "loaded_library.h"

namespace vision_bench {

using Call = std::function<void()>;
using Side = std::function<Call(const Frame&)>;
using ByteCount = std::function<size_t(const Frame&)>;

struct FrameSize {
    int width, height;
};

// The two camera formats every image workload runs at.
const std::vector<FrameSize>& CameraSizes();
// The frames of the scaling table: 640 x 480, 1280 x 1024, 2592 x 1944 and
// 5120 x 5120 (26 MB a plane, far beyond the last-level cache).
const std::vector<FrameSize>& ScalingSizes();

struct Workload {
    std::string name;  // no '/' (it separates the parts of a benchmark name)
    Side ours;         // empty: our library's side is not written yet
    Side opencv;       // empty: no OpenCV equivalent (or OpenCV not found)
    ByteCount bytes;   // bytes the operation must read plus those it must write
    std::vector<FrameSize> sizes = CameraSizes();
    bool scales = true;  // with the camera sizes: ours and memcpy at ScalingSizes() too
};

// Registers the workload's three sides at each of its sizes, in call order.
void AddWorkload(Workload workload);

// Registers one more side, labelled `label` (no '/'), of the workload `name`
// at the given sizes; the report shows it beside the workload's own sides.
void AddSide(const std::string& name, const std::string& label, Side side, const std::vector<FrameSize>& sizes);

// Bytes of `read` input planes plus `written` output planes of the frame.
ByteCount PlaneBytes(int read, int written);

// The library lib<name>.so of this build, loaded once; null (with a note on
// standard error) when it is not built or does not load.
const vision_host::LoadedLibrary* Library(const char* name);

// A copy of the frame's gray (or binary) plane and an output plane of the
// same size, owned by the Call that captures it.
struct Planes {
    Bytes src, dst;
    int width = 0, height = 0;
};
std::shared_ptr<Planes> GrayPlanes(const Frame& f);
std::shared_ptr<Planes> BinaryPlanes(const Frame& f);

// A side whose trial call did not do the work of its workload.
struct SideError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Throws SideError(what) unless ok.
void Require(bool ok, const std::string& what);

// Runs check (a trial call and the tests of its result, which Require) the
// first time a side asks for this key and frame size; later setups of the same
// benchmark skip the work but fail again the same way when it failed.
void CheckOnce(const std::string& key, const Frame& f, const std::function<void()>& check);

// Each library's workloads, registered by main in this order.
void RegisterLumbroWorkloads();
void RegisterRanokeWorkloads();
void RegisterDuvlinWorkloads();
void RegisterFendralWorkloads();
void RegisterVesmarWorkloads();
void RegisterCaliperWorkloads();
void RegisterVesmarStages();

}  // namespace vision_bench

#endif  // VISION_BENCH_REGISTRY_H
