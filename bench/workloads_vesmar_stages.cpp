/*
 * workloads_vesmar_stages.cpp - the two stages of the band measurement timed
 * on their own, as further sides of VesmarFindMarker (same frame, ROI and
 * settings as its workload: orientation 0, edge kind 2, edge method 0,
 * bilinear sampling).
 *
 * These sides call the marker library's engine from its object library
 * (Vesmar_objects) rather than through libVesmar.so: a host cannot reach a
 * stage on its own. "coarse" is a fresh engine given the image and the
 * coarse search (edge scans across the ROI's rows and columns, the two
 * half-median line fits, the measurement frame); "refine" is the profile
 * refinement alone on an engine whose coarse search ran once outside the
 * timing: one probe of the frame's height per pixel of its width, one
 * bilinear sample per pixel of each probe, about 24,000 samples, then the
 * profile's step search. The refinement only reads the frame and rewrites
 * the two edge lines, so repeating it repeats the same work.
 */
#include <memory>
#include <vector>

#include "bench_registry.h"
#include "meas_line.h"
#include "meas_rect.h"

namespace vision_bench {
namespace {

constexpr int kLeft = 206, kTop = 260, kRight = 326, kBottom = 460;
constexpr int kOrientation = 0, kEdgeKind = 2, kSampleMethod = 1, kEdgeMethod = 0;

// An engine on the frame with the storage the measurement object lends it.
struct Engine {
    vesmar::MeasRect rect;
    vesmar::PixelTable table;
    vesmar::RefineRecord record;
    void Attach(const Frame& f) {
        rect.SetImage(f.gray.data(), f.width, f.height);
        rect.pixelTable = &table;
        rect.refineRecord = &record;
    }
};

Side CoarseStage() {
    return [](const Frame& f) -> Call {
        auto table = std::make_shared<vesmar::PixelTable>();
        const Frame* frame = &f;
        auto once = [frame, table] {
            vesmar::MeasRect rect;
            rect.SetImage(frame->gray.data(), frame->width, frame->height);
            rect.pixelTable = table.get();
            return rect.LocateFrame(kLeft, kTop, kRight, kBottom, kOrientation);
        };
        CheckOnce("VesmarFindMarker/coarse", f, [&] { Require(once() == 1, "the coarse search found no band"); });
        return [once] { once(); };
    };
}

Side RefineStage() {
    return [](const Frame& f) -> Call {
        auto engine = std::make_shared<Engine>();
        engine->Attach(f);
        Require(engine->rect.LocateFrame(kLeft, kTop, kRight, kBottom, kOrientation) == 1,
                "the coarse search found no band");
        CheckOnce("VesmarFindMarker/refine", f, [&] {
            engine->rect.RefineEdges(kOrientation, kEdgeKind, kSampleMethod, kEdgeMethod);
            Require(engine->record.usedRise >= 0 && engine->record.usedFall >= 0,
                    "the refinement found no pair of steps");
        });
        return [engine] { engine->rect.RefineEdges(kOrientation, kEdgeKind, kSampleMethod, kEdgeMethod); };
    };
}

}  // namespace

void RegisterVesmarStages() {
    const std::vector<FrameSize> camera = {{640, 480}};
    AddSide("VesmarFindMarker", "coarse", CoarseStage(), camera);
    AddSide("VesmarFindMarker", "refine", RefineStage(), camera);
}

}  // namespace vision_bench
