/*
 * result_checks.h - the tests a side runs once on its trial call (see
 * CheckOnce): pixels of the output against the operation's own formula on a
 * grid of sample positions, and counts of a value. They show that the call
 * did the work it is timed for; the libraries' own tests hold every pixel.
 */
#ifndef VISION_BENCH_RESULT_CHECKS_H
#define VISION_BENCH_RESULT_CHECKS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_registry.h"

namespace vision_bench {

// out(x, y) == expected(x, y) on a grid of about 48 x 36 positions covering
// columns x0 .. x1 and rows y0 .. y1 (inclusive), the corners included.
template <typename F>
void RequirePixels(const Bytes& out, int width, int x0, int y0, int x1, int y1, F expected, const std::string& what) {
    const int nx = std::min(48, x1 - x0 + 1), ny = std::min(36, y1 - y0 + 1);
    for (int j = 0; j < ny; ++j) {
        const int y = ny == 1 ? y0 : y0 + int(int64_t(y1 - y0) * j / (ny - 1));
        for (int i = 0; i < nx; ++i) {
            const int x = nx == 1 ? x0 : x0 + int(int64_t(x1 - x0) * i / (nx - 1));
            const int want = expected(x, y), got = out[size_t(y) * size_t(width) + size_t(x)];
            Require(got == want, what + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                                     std::to_string(got) + ", expected " + std::to_string(want));
        }
    }
}

inline size_t CountValue(const Bytes& plane, uint8_t value) {
    return size_t(std::count(plane.begin(), plane.end(), value));
}

}  // namespace vision_bench

#endif  // VISION_BENCH_RESULT_CHECKS_H
