# make compile-times: a fresh Release build of everything in build-times/,
# every compile timed by cmake/time-compile.sh (wall time, and CPU time, which
# depends less on what else the machine runs); prints the slowest
# COMPILE_TIMES_TOP translation units by CPU time. The table stays in
# build-times/compile-times.txt.
COMPILE_TIMES_TOP ?= 10

.PHONY: compile-times
compile-times: deps
	rm -rf build-times
	cmake -S . -B build-times -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_C_COMPILER_LAUNCHER=$(CURDIR)/cmake/time-compile.sh \
	  -DCMAKE_CXX_COMPILER_LAUNCHER=$(CURDIR)/cmake/time-compile.sh $(CMAKE_FLAGS)
	VISION_COMPILE_TIMES=$(CURDIR)/build-times/compile-times.txt cmake --build build-times -j $(JOBS)
	@echo "wall s   cpu s   object (slowest $(COMPILE_TIMES_TOP) by CPU time, -j $(JOBS))"
	@sort -k2 -rn build-times/compile-times.txt | head -n $(COMPILE_TIMES_TOP)
