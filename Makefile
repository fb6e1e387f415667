# The README's commands. Each does its own set-up: missing build tools are
# installed (as root) or named, then CMake configures and builds.
#   make demo         build the libraries and visiontool (no tests) and run
#                     the demo
#   make test         build everything in build/ and run every test
#   make sanitize     the C++ tests in build-sanitize/ under ASan and UBSan
#   make package      a .deb and a .tar.gz in build/packages/
#   make diagnostics  Vesmar's diagnostic configuration (assertions and trace
#                     lines) in build-diagnostics/, with its tests
.DEFAULT_GOAL := all
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
empty :=
space := $(empty) $(empty)

.PHONY: all build test sanitize diagnostics demo package deps clean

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

# The sanitizer, memcheck and TSan configurations build the C++ tests only:
# the tool and the Python package have their tests in the plain pass.
CXX_ONLY_FLAGS = -DVISION_BUILD_TOOLS=OFF -DVISION_BUILD_PYTHON=OFF

build-sanitize/build.ninja: | deps
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVISION_SANITIZE=ON \
	  $(CXX_ONLY_FLAGS) $(CMAKE_FLAGS)

sanitize: deps build-sanitize/build.ninja
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

# Vesmar built with VESMAR_DIAGNOSTICS on is a configuration of its own: its
# units are compiled once there, and only Vesmar and its tests are built.
DIAGNOSTICS_TESTS = vesmar_test vesmar_diagnostic_test
build-diagnostics/build.ninja: | deps
	cmake -S . -B build-diagnostics -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESMAR_DIAGNOSTICS=ON \
	  $(CXX_ONLY_FLAGS) $(CMAKE_FLAGS)

diagnostics: deps build-diagnostics/build.ninja
	cmake --build build-diagnostics -j $(JOBS) --target $(DIAGNOSTICS_TESTS)
	ctest --test-dir build-diagnostics --output-on-failure -j $(JOBS) \
	  -R '^($(subst $(space),|,$(DIAGNOSTICS_TESTS))\.|exports\.Vesmar$$)'

# The demo needs the libraries and visiontool only (the tool's target depends
# on the libraries it loads), not the tests.
demo: deps build/build.ninja
	cmake --build build -j $(JOBS) --target visiontool
	./build/bin/visiontool demo --out demo-out

# A .deb and a .tar.gz of the install tree, in build/packages/.
package: build
	cd build && cpack -G "DEB;TGZ" -B packages

clean:
	rm -rf build build-sanitize build-diagnostics build-bench build-fuzz build-memcheck build-tsan build-times demo-out

# Formatting: .clang-format at the root (clang-format 14). `make format`
# rewrites every C and C++ file git tracks; `make format-check` (run by CI)
# fails on the first file that differs.
FORMAT_FILES = $(shell git ls-files '*.c' '*.cpp' '*.h' '*.cc' '*.hpp')
.PHONY: format format-check
format: deps
	clang-format -i $(FORMAT_FILES)

format-check: deps
	clang-format --dry-run --Werror $(FORMAT_FILES)
