/*
 * thinning_fast.cpp - the fast form of Deutsch's parallel thinning, with the
 * same result as the reference form in thinning.cpp.
 *
 * Method:
 *   - Deletion tables: the test of each sub-iteration depends only on which
 *     of the eight neighbours are 255, so both tests are tabulated over the
 *     8-bit neighbour code (bit i - 1 for neighbour i of E, NE, N, NW, W,
 *     SW, S, SE), built at compile time from the reference test itself.
 *   - Only pixels whose neighbourhood changed are tested again: a pixel that
 *     survived a test of one kind keeps surviving it until a neighbour is
 *     deleted, since deletions are the only changes. The first iteration
 *     tests every object pixel of the scan; afterwards each deletion queues
 *     its object neighbours for the next sub-iteration of either kind (a
 *     flag per pixel keeps each queued once).
 *   - No whole-image copies between the sub-iterations: the buffers are
 *     equal at the start of each one (one copy at the start of the call), so
 *     the deletions of a sub-iteration, collected first and applied after
 *     its tests, are written into both.
 * Cost: one pass over the scan (8 reads and a table look-up per object
 * pixel) plus, per later sub-iteration, O(pixels deleted in the previous
 * two); scratch one byte per pixel and the queues (8 bytes per queued
 * pixel). The reference form costs O(width * height) per sub-iteration.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "real_to_int.h"
#include "thinning.h"

namespace ranoke::edges {
namespace {

struct DeletionTables {
    bool deletable[2][256];  // [sub-iteration - 1][neighbour code]
};

constexpr DeletionTables MakeDeletionTables() {
    DeletionTables t{};
    for (int32_t which = 1; which <= 2; ++which)
        for (int32_t code = 0; code < 256; ++code) {
            int32_t f[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
            for (int32_t i = kE; i <= kSE; ++i) f[i] = (code >> (i - kE)) & 1;
            t.deletable[which - 1][code] = Deletable(which, f, CrossingOf(f));
        }
    return t;
}

constexpr DeletionTables kTables = MakeDeletionTables();

// Bits of the per-pixel state.
constexpr uint8_t kQueued[2] = {1, 2};  // waits for a test of sub-iteration 1 / 2
constexpr uint8_t kScanned = 4;         // inside the scan

inline uint32_t NeighbourCode(const uint8_t* p, ptrdiff_t w) {
    return uint32_t(p[1] == 255) | uint32_t(p[1 - w] == 255) << 1 | uint32_t(p[-w] == 255) << 2 |
           uint32_t(p[-1 - w] == 255) << 3 | uint32_t(p[-1] == 255) << 4 | uint32_t(p[-1 + w] == 255) << 5 |
           uint32_t(p[w] == 255) << 6 | uint32_t(p[1 + w] == 255) << 7;
}

}  // namespace

void ThinFast(uint8_t* src, uint8_t* dst, int64_t width, int64_t height, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
              int32_t mode) {
    const size_t bytes = size_t(width) * size_t(height);
    std::memcpy(dst, src, bytes);
    if (x0 > x1 || y0 > y1) return;  // nothing can be deleted
    const ptrdiff_t w = ptrdiff_t(width);
    const ptrdiff_t offsets[8] = {1, 1 - w, -w, -1 - w, -1, -1 + w, w, 1 + w};

    std::vector<uint8_t> state(bytes, 0);
    for (int64_t y = y0; y <= y1; ++y) std::memset(&state[size_t(y * w + x0)], kScanned, size_t(x1 - x0 + 1));
    std::vector<size_t> queue[2], deleted;

    for (bool first = true;; first = false) {
        int64_t count = 0;
        for (int k = 0; k < 2; ++k) {
            const bool* table = kTables.deletable[k];
            deleted.clear();
            for (size_t i : queue[k]) state[i] &= vision::LowByte(~kQueued[k]);
            if (first) {  // every object pixel of the scan
                for (int64_t y = y0; y <= y1; ++y) {
                    const size_t row = size_t(y * w);
                    for (int64_t x = x0; x <= x1; ++x) {
                        const size_t i = row + size_t(x);
                        if (src[i] == 255 && table[NeighbourCode(src + i, w)]) deleted.push_back(i);
                    }
                }
            } else {
                for (size_t i : queue[k])
                    if (src[i] == 255 && table[NeighbourCode(src + i, w)]) deleted.push_back(i);
            }
            queue[k].clear();
            for (size_t i : deleted) src[i] = dst[i] = 0;
            count += int64_t(deleted.size());
            for (size_t i : deleted)
                for (ptrdiff_t off : offsets) {
                    const size_t j = size_t(ptrdiff_t(i) + off);
                    if (!(state[j] & kScanned) || src[j] != 255) continue;
                    for (int t = 0; t < 2; ++t)
                        if (!(state[j] & kQueued[t])) {
                            state[j] |= kQueued[t];
                            queue[t].push_back(j);
                        }
                }
        }
        if (mode == 1 || count == 0) return;
    }
}

}  // namespace ranoke::edges
