# The README's commands. Each does its own set-up: missing build tools are
# installed (as root) or named, then CMake configures and builds.
#   make demo      build and run the demo host program
#   make test      build everything in build/ and run every test
#   make sanitize  the same in build-sanitize/ under ASan and UBSan
.DEFAULT_GOAL := all
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all build test sanitize demo deps clean

# Further targets (fuzzing, memory checking, benchmarks) live in mk/*.mk.
-include mk/*.mk

all: build

deps:
	@bash tools/install-deps.sh

build/build.ninja: | deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: deps build/build.ninja
	cmake --build build -j $(JOBS)

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

build-sanitize/build.ninja: | deps
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISION_SANITIZE=ON $(CMAKE_FLAGS)

sanitize: deps build-sanitize/build.ninja
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

demo: build
	./build/bin/visiontool demo --out demo-out

clean:
	rm -rf build build-sanitize build-bench build-fuzz build-memcheck build-tsan demo-out

# Formatting: .clang-format at the root (clang-format 14). `make format`
# rewrites every C and C++ file git tracks; `make format-check` (run by CI)
# fails on the first file that differs.
FORMAT_FILES = $(shell git ls-files '*.c' '*.cpp' '*.h' '*.cc' '*.hpp')
.PHONY: format format-check
format: deps
	clang-format -i $(FORMAT_FILES)

format-check: deps
	clang-format --dry-run --Werror $(FORMAT_FILES)
