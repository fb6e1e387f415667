# Reliability passes (docs/RELIABILITY.md):
#   make fuzz-build   configure build-fuzz/ with clang and build every libFuzzer target
#   make fuzz         run every target for FUZZ_SECONDS (default 60), all at once
#                     (FUZZ_PARALLEL=0: one after another); FUZZ_TARGETS picks some
#   make fuzz-long    the long campaign: every target with parallel jobs until it has
#                     made 10^7 executions over all runs (fuzz/campaign.tsv), then the
#                     corpus minimized into fuzz/corpus/ (fuzz/fuzz-long.sh)
#   make load-cycles  every library loaded, used and unloaded LOAD_CYCLES (10 000) times
#                     in one process: no descriptor left open, resident memory +1 MiB at most
#   make python-asan  the Python package's tests (tests/python) against an ASan + UBSan
#                     build of the extension and the libraries (build-pyasan/)
#   make memcheck     the C++ test suite under valgrind memcheck (build-memcheck/)
#   make tsan         the concurrency tests under ThreadSanitizer (build-tsan/)
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_PARALLEL ?= 1
FUZZ_CC ?= clang
FUZZ_CXX ?= clang++
# Every error, and definite, indirect and possible leaks, fail a test; -q keeps
# clean runs silent, so tests that read a program's standard error see only its own.
# Programs a test starts are traced too, except script(1), which a tool test
# uses for a terminal and which leaks memory of its own.
VALGRIND_FLAGS ?= -q --error-exitcode=97 --leak-check=full --show-leak-kinds=definite,indirect,possible \
  --errors-for-leak-kinds=definite,indirect,possible --trace-children=yes \
  --trace-children-skip=*/script --num-callers=30
# The install and package tests compile and run programs of their own outside
# valgrind and load nothing into the test process: left out here. So are the
# tests of the units (CTest label "internal": fast forms against reference
# forms on the same buffers), which run under ASan and UBSan in make sanitize;
# the host-style tests run the same kernels through the exports.
MEMCHECK_EXCLUDE ?= ^(install|package)\.consumer$$
MEMCHECK_EXCLUDE_LABELS ?= ^internal$$
# The programs make tsan runs, and the GoogleTest filter it runs them with.
TSAN_PROGRAMS ?= reliability_ranoke_concurrency reliability_load_unload
TSAN_TESTS ?= *Concurrency*:*LoadUnload*
reliability_empty :=
reliability_space := $(reliability_empty) $(reliability_empty)

.PHONY: fuzz-build fuzz fuzz-long load-cycles python-asan memcheck tsan reliability-deps
LOAD_CYCLES ?= 10000

reliability-deps:
	@bash tools/install-deps.sh clang libclang-rt-14-dev valgrind

build-fuzz/build.ninja: | reliability-deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=$(FUZZ_CC) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DVISION_FUZZ=ON \
	  -DVISION_BUILD_TESTS=OFF -DVISION_BUILD_TOOLS=OFF $(CMAKE_FLAGS)

fuzz-build: reliability-deps build-fuzz/build.ninja
	cmake --build build-fuzz --target fuzz_targets -j $(JOBS)

fuzz: fuzz-build
	FUZZ_PARALLEL=$(FUZZ_PARALLEL) bash fuzz/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# FUZZ_LONG_GOAL, FUZZ_LONG_JOBS, FUZZ_LONG_UNTIL and FUZZ_LONG_SLICE are read
# by the script from the environment; FUZZ_TARGETS picks targets and their order.
fuzz-long: fuzz-build
	bash fuzz/fuzz-long.sh build-fuzz $(FUZZ_TARGETS)

load-cycles: build
	VISION_LOAD_CYCLES=$(LOAD_CYCLES) build/bin/reliability_load_unload --gtest_filter='LoadUnload.*'

# The extension and the five libraries instrumented by plain compiler flags
# (VISION_SANITIZE leaves the package out, as a sanitized extension cannot load
# into the uninstrumented interpreter by itself). The interpreter gets the ASan
# runtime by LD_PRELOAD, ahead of every other library, and libstdc++ with it:
# the interpreter does not link libstdc++, and ASan's interceptor of C++
# throws must find the real one when it starts (else the first exception an
# extension throws aborts). UBSan's runtime comes in as a dependency of the
# instrumented libraries. Leak checking is off: the
# interpreter keeps its own objects alive until exit. Any ASan or UBSan report
# aborts the run.
PYASAN_FLAGS ?= -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -g
PYASAN_TESTS ?= tests/python
PYASAN_PYTEST ?= -q -p no:cacheprovider
build-pyasan/build.ninja: | deps
	cmake -S . -B build-pyasan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISION_BUILD_TESTS=OFF \
	  "-DCMAKE_C_FLAGS=$(PYASAN_FLAGS)" "-DCMAKE_CXX_FLAGS=$(PYASAN_FLAGS)" \
	  "-DCMAKE_SHARED_LINKER_FLAGS=$(PYASAN_FLAGS)" "-DCMAKE_MODULE_LINKER_FLAGS=$(PYASAN_FLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$(PYASAN_FLAGS)" $(CMAKE_FLAGS)

python-asan: deps build-pyasan/build.ninja
	cmake --build build-pyasan -j $(JOBS)
	LD_PRELOAD="$$(gcc -print-file-name=libasan.so) $$(gcc -print-file-name=libstdc++.so)" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 PYTHONPATH=build-pyasan/python VISION_BIN_DIR=build-pyasan/bin \
	  VISION_LIB_DIR=$(CURDIR)/build-pyasan/lib \
	  /usr/bin/python3 -m pytest $(PYASAN_PYTEST) $(PYASAN_TESTS)

# The Release code (-O3) with debug information, every test program run under valgrind
# (CTest prefixes the emulator to each test's command and to the GoogleTest
# discovery), programs a test starts included; tests that are CMake scripts
# (the export lists) run as they are. Configured on every run, so a change of
# VALGRIND_FLAGS takes effect.
memcheck: reliability-deps
	cmake -S . -B build-memcheck -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS=-g -DCMAKE_CXX_FLAGS=-g \
	  "-DCMAKE_CROSSCOMPILING_EMULATOR=valgrind;$(subst $(reliability_space),;,$(strip $(VALGRIND_FLAGS)))" \
	  $(CXX_ONLY_FLAGS) $(CMAKE_FLAGS)
	cmake --build build-memcheck -j $(JOBS)
	ctest --test-dir build-memcheck --output-on-failure -j $(JOBS) --timeout 1200 -E '$(MEMCHECK_EXCLUDE)' \
	  -LE '$(MEMCHECK_EXCLUDE_LABELS)'

# Only the libraries and the concurrency and load/unload programs are built,
# and those programs are run directly, so the pass stays short. (The whole
# suite runs under TSan with: cmake --build build-tsan && ctest --test-dir
# build-tsan.)
build-tsan/build.ninja: | deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISION_TSAN=ON \
	  $(CXX_ONLY_FLAGS) $(CMAKE_FLAGS)

tsan: deps build-tsan/build.ninja
	cmake --build build-tsan -j $(JOBS) --target $(TSAN_PROGRAMS)
	@set -e; for p in $(TSAN_PROGRAMS); do \
	  echo "== $$p under ThreadSanitizer"; \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 build-tsan/bin/$$p --gtest_filter='$(TSAN_TESTS)'; \
	done
