# Soak runs (docs/RELIABILITY.md):
#   make soak   visiontool's batch over SOAK_FRAMES (10 000) generated band frames
#               with SOAK_JOBS (4) workers, and visionsuite.batch over
#               SOAK_PY_FRAMES (2 000) on a Dask LocalCluster of as many workers:
#               one record per frame in order, no error record, resident memory
#               of every process at the end within 5 % of its value after the
#               first 1 000 frames. Frames and the report go to build-soak/.
SOAK_FRAMES ?= 10000
SOAK_PY_FRAMES ?= 2000
SOAK_JOBS ?= 4

.PHONY: soak
soak: build
	/usr/bin/python3 tests/reliability/soak.py --build build --work build-soak --frames $(SOAK_FRAMES) \
	  --py-frames $(SOAK_PY_FRAMES) --jobs $(SOAK_JOBS)
