#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_fastpaths into fuzz/corpus/fastpaths/.

An input is a list of kernel runs: a library byte (0 Ranoke, 1 Duvlin,
2 Lumbro, 3 Fendral, 4 Vesmar), a kernel byte, then the image and the
parameters, read by fuzz_input.h. Every byte string is a valid input, so a
seed is one run of each kernel followed by fixed pseudo-random bytes; the
fuzzer grows the rest.
"""
import os
import random

KERNELS = {"ranoke": (0, 13), "duvlin": (1, 1), "lumbro": (2, 4), "fendral": (3, 4), "vesmar": (4, 4)}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fastpaths")
    os.makedirs(out, exist_ok=True)
    rng = random.Random(20270101)
    for name, (library, count) in KERNELS.items():
        for kernel in range(count):
            tail = bytes(rng.randrange(256) for _ in range(rng.randrange(200, 600)))
            with open(os.path.join(out, "%s_%02d" % (name, kernel)), "wb") as f:
                f.write(bytes([library, kernel]) + tail)


if __name__ == "__main__":
    main()
