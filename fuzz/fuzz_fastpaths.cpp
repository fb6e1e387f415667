/*
 * fuzz_fastpaths.cpp - libFuzzer target that holds every optimized kernel of
 * the five libraries to its reference form, byte for byte.
 *
 * Each input is a list of up to 8 kernel runs. A run names a library and one
 * of its kernels, then a fuzzed image (size, stride, contents) and the
 * kernel's parameters; the fast form runs once for each vector path the
 * library can be made to take (the widest the processor has and the
 * baseline one) and the reference form once, on the same input and the same
 * prior output. Any output byte that differs, a different result code or
 * count, or a different bit of a real result is a finding: the target prints
 * the kernel, the offset and both values and aborts. The buffers are exact,
 * so AddressSanitizer also reports any read or write beyond what a kernel
 * may touch.
 *
 * The calls of each library live in fastpaths_<lib>.cpp; the cost of a run
 * is bounded there (images of at most about 100 x 100 pixels, windows and
 * elements capped by the pixels they would visit).
 */
#include <cstddef>
#include <cstdint>

#include "fastpaths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vision_fuzz;
    FuzzInput in(data, size);
    for (int run = 0; run < 8 && !in.Empty(); ++run) {
        switch (in.U8() % 5) {
            case 0:
                FastPathsRanoke(in);
                break;
            case 1:
                FastPathsDuvlin(in);
                break;
            case 2:
                FastPathsLumbro(in);
                break;
            case 3:
                FastPathsFendral(in);
                break;
            default:
                FastPathsVesmar(in);
                break;
        }
    }
    return 0;
}
