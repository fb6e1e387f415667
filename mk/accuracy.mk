# make accuracy: how closely Vesmar measures synthetic bands of known
# geometry (bench/accuracy, outside `make test` and CI). Builds the
# libraries in build/, the benchmark in build-accuracy/, prints the tables
# that docs/ACCURACY.md shows and draws docs/accuracy-width-error.png.
#   make accuracy ACCURACY_BANDS=15    bands per combination of orientation,
#                                      sampling, blur and noise (72 of them)
ACCURACY_BANDS ?= 15

.PHONY: accuracy

build-accuracy/build.ninja: | deps
	cmake -S bench/accuracy -B build-accuracy -G Ninja -DCMAKE_BUILD_TYPE=Release

accuracy: build build-accuracy/build.ninja
	cmake --build build-accuracy -j $(JOBS)
	./build-accuracy/vesmar-accuracy build/lib/libVesmar.so $(ACCURACY_BANDS) build-accuracy/accuracy.csv \
	  | tee build-accuracy/accuracy.md
	/usr/bin/python3 bench/accuracy/plot_width_error.py build-accuracy/accuracy.csv docs/accuracy-width-error.png
