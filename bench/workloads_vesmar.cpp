/*
 * workloads_vesmar.cpp - Vesmar's workload: one band measurement on a
 * 640 x 480 frame (ours only; its target is absolute, <= 50 us).
 *
 * Our side is a slot (kOursSlot, marked "ours:") until the library lands.
 */
#include "bench_registry.h"

namespace vision_bench {
namespace {

const Side kOursSlot{};  // our library's side, not written yet

}  // namespace

void RegisterVesmarWorkloads() {
    // ours: VesmarAlloc type 2, ROI 121 x 201 around the frame's 20-pixel band,
    // refinement on (edge kind 2, sampling method 1), outside the timing;
    // the Call is VesmarFindMarker(handle, gray).
    AddWorkload({"VesmarFindMarker", kOursSlot, {},
                 [](const Frame&) { return size_t(121) * 201; }, {{640, 480}}});
}

}  // namespace vision_bench
