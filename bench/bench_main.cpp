/*
 * bench_main.cpp - the benchmark program: OpenCV pinned to one thread, every
 * library's workloads registered in a fixed order, then Google Benchmark's
 * runner (all its command-line flags apply).
 */
#include <benchmark/benchmark.h>

#include "bench_registry.h"

#ifdef VISION_BENCH_HAVE_OPENCV
#include <opencv2/core.hpp>
#endif

int main(int argc, char** argv) {
#ifdef VISION_BENCH_HAVE_OPENCV
    cv::setNumThreads(1);
    benchmark::AddCustomContext("opencv", CV_VERSION);
#else
    benchmark::AddCustomContext("opencv", "not found");
#endif
    vision_bench::RegisterLumbroWorkloads();
    vision_bench::RegisterRanokeWorkloads();
    vision_bench::RegisterDuvlinWorkloads();
    vision_bench::RegisterFendralWorkloads();
    vision_bench::RegisterVesmarWorkloads();
    vision_bench::RegisterCaliperWorkloads();
    vision_bench::RegisterVesmarStages();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
