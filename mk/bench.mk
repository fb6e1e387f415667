# make bench: build the benchmarks in build-bench/ (Release) and print the
# tables: each workload at each size, ours beside OpenCV and a memcpy of its
# bytes (median of BENCH_REPETITIONS runs), the further sides (the band
# measurement's stages, the circle fit's moments pass), our time per pixel
# from 640 x 480 to 5120 x 5120, and one line per performance target. As
# root, OpenCV and Google Benchmark are installed when missing; otherwise
# OpenCV is optional and its column stays empty.
#   make bench BENCH_FILTER='GlobalBinarize'   only matching workloads
#   make bench BENCH_REPETITIONS=9             more repetitions
#   make bench BENCH_CPU=7                     pinned to core 7 (taskset)
# The repetitions of all benchmarks run in random interleaved order, so a
# burst of load from other work on the machine falls on ours, OpenCV and the
# memcpy alike rather than on whichever side happened to run at that moment.
BENCH_REPETITIONS ?= 3
BENCH_MIN_TIME ?= 0.2
BENCH_FILTER ?= .
BENCH_JSON ?= build-bench/bench.json
BENCH_CPU ?=

.PHONY: bench bench-deps

bench-deps:
	@if [ "$$(id -u)" -eq 0 ]; then \
	  bash tools/install-deps.sh libbenchmark-dev libopencv-dev libopencv-contrib-dev; \
	else \
	  bash tools/install-deps.sh libbenchmark-dev; \
	fi

build-bench/build.ninja: | bench-deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVISION_BUILD_BENCH=ON \
	  -DVISION_BUILD_TESTS=OFF -DVISION_BUILD_TOOLS=OFF $(CMAKE_FLAGS)

bench: bench-deps build-bench/build.ninja
	cmake --build build-bench -j $(JOBS)
	$(if $(BENCH_CPU),taskset -c $(BENCH_CPU)) ./build-bench/bin/vision-bench --benchmark_filter='$(BENCH_FILTER)' \
	  --benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_report_aggregates_only=true \
	  --benchmark_enable_random_interleaving=true \
	  --benchmark_min_time=$(BENCH_MIN_TIME) \
	  --benchmark_out=$(BENCH_JSON) --benchmark_out_format=json \
	  >build-bench/bench.log 2>&1 || { cat build-bench/bench.log; exit 1; }
	@/usr/bin/python3 bench/report.py $(BENCH_JSON)
