/*
 * gray_histogram.cpp - the gray-level histogram of a run of bytes, as the
 * histogram equalisation counts it.
 *
 * What bounds a histogram is the load-add-store of a counter per pixel. The
 * table form reads 16 pixels at a time as two 64-bit words and counts each
 * byte of a word into its own one of eight tables of 32-bit counters (8 KiB,
 * in the L1 cache), so that a run of equal pixels does not make each
 * increment wait for the previous one of the same counter; the tables are
 * summed into the 64-bit counts before any could reach 2^32. From
 * kPairHistogramMinimum pixels on, the pair form counts two neighbouring
 * pixels with one increment, of cell g0 + 256 g1 of a 256 x 256 table of
 * 32-bit pair counts (256 KiB from the heap; neighbours in a camera image
 * differ little, so few cells are in use and they stay cached): half an
 * increment per pixel, plus about 65 k vector additions for the row and
 * column sums that give the histogram, and the table's clearing (about 10 us
 * a call together, which smaller images do not repay). Where the table
 * cannot be allocated the tables count. O(pixels) either way.
 * With AVX2, images of kWindowHistogramMinimum pixels and more are counted
 * in column strips into windows of 16 gray values instead
 * (common/histogram_windows.h: vector lookups and additions, no store per
 * pixel, about 0.7 of the pair form's time on a camera frame); what the
 * windows leave (the columns right of the last whole block, one by one, and
 * the rows of an image whose neighbouring pixels differ too much for windows,
 * as a run) is counted as above. The reference
 * form counts pixel by pixel into one table.
 */
#include "gray_histogram.h"

#include <cstring>
#include <memory>
#include <new>

#include "filters_common.h"
#include "histogram_windows.h"

namespace ranoke::filters {
namespace {

constexpr int kTables = 8;
constexpr size_t kPairCells = 256 * 256;

VISION_KERNEL_BODY void CountTablesBody(const uint8_t* src, size_t n, int64_t h[256]) {
    uint32_t part[kTables][256] = {};
    size_t k = 0;
    // A chunk of at most 2^31 pixels puts fewer than 2^32 into any counter.
    while (k < n) {
        const size_t end = n - k > (size_t(1) << 31) ? k + (size_t(1) << 31) : n;
        for (; k + 16 <= end; k += 16) {
            uint64_t a, b;
            std::memcpy(&a, src + k, 8);
            std::memcpy(&b, src + k + 8, 8);
            for (int t = 0; t < kTables; ++t) ++part[t][(a >> (8 * t)) & 0xFF];
            for (int t = 0; t < kTables; ++t) ++part[t][(b >> (8 * t)) & 0xFF];
        }
        for (; k < end; ++k) ++part[0][src[k]];
        for (int g = 0; g < 256; ++g) {
            int64_t sum = 0;
            for (int t = 0; t < kTables; ++t) {
                sum += part[t][g];
                part[t][g] = 0;
            }
            h[g] += sum;
        }
    }
}
VISION_AVX2_OR_PORTABLE(void, CountTables, (const uint8_t* src, size_t n, int64_t h[256]), (src, n, h))

typedef uint32_t Sums8 __attribute__((vector_size(32)));

// Adds the pair table to h, and clears it when `clear`: cell lo + 256 hi
// counts pairs of one pixel lo and one pixel hi, so h[hi] gains the sum of row
// hi and h[lo] that of column lo. No sum exceeds the pairs counted since the
// table was last cleared.
VISION_KERNEL_BODY void SumPairs(uint32_t* pairs, int64_t h[256], bool clear) {
    constexpr int kLanes = 8;
    Sums8 columns[256 / kLanes] = {};
    for (int hi = 0; hi < 256; ++hi) {
        uint32_t* row = pairs + 256 * hi;
        Sums8 across = {};
        for (int j = 0; j < 256 / kLanes; ++j) {
            Sums8 v;
            std::memcpy(&v, row + kLanes * j, sizeof v);
            columns[j] += v;
            across += v;
        }
        if (clear) std::memset(row, 0, 256 * sizeof(uint32_t));
        uint32_t lanes[kLanes];
        std::memcpy(lanes, &across, sizeof lanes);
        int64_t sum = 0;
        for (uint32_t s : lanes) sum += s;
        h[hi] += sum;
    }
    uint32_t sums[256];
    std::memcpy(sums, columns, sizeof sums);
    for (int lo = 0; lo < 256; ++lo) h[lo] += sums[lo];
}

// pairs: a cleared table of kPairCells counters.
VISION_KERNEL_BODY void CountPairsBody(const uint8_t* src, size_t n, uint32_t* pairs, int64_t h[256]) {
    size_t k = 0;
    // A chunk of at most 2^31 pixels puts fewer than 2^31 into any cell or sum.
    while (n - k >= 2) {
        const size_t end = k + ((n - k > (size_t(1) << 31) ? size_t(1) << 31 : n - k) & ~size_t(1));
        for (; k + 16 <= end; k += 16) {
            uint64_t a, b;
            std::memcpy(&a, src + k, 8);
            std::memcpy(&b, src + k + 8, 8);
            // Either byte order of the words gives pairs of neighbours, which the sums treat alike.
            for (int p = 0; p < 4; ++p) ++pairs[(a >> (16 * p)) & 0xFFFF];
            for (int p = 0; p < 4; ++p) ++pairs[(b >> (16 * p)) & 0xFFFF];
        }
        for (; k < end; k += 2) ++pairs[src[k] + 256u * src[k + 1]];
        SumPairs(pairs, h, n - k >= 2);
    }
    if (k < n) ++h[src[k]];
}
VISION_AVX2_OR_PORTABLE(void, CountPairs, (const uint8_t* src, size_t n, uint32_t* pairs, int64_t h[256]),
                        (src, n, pairs, h))

}  // namespace

void CountGrayHistogramReference(const uint8_t* src, size_t n, int64_t h[256]) {
    for (size_t k = 0; k < n; ++k) ++h[src[k]];
}

void CountGrayHistogramTables(const uint8_t* src, size_t n, int64_t h[256]) { CountTables(src, n, h); }

void CountGrayHistogramPairs(const uint8_t* src, size_t n, int64_t h[256]) {
    const std::unique_ptr<uint32_t[]> pairs(new (std::nothrow) uint32_t[kPairCells]());
    if (pairs)
        CountPairs(src, n, pairs.get(), h);
    else
        CountTables(src, n, h);
}

namespace {

// The run's form by its length.
void CountRun(const uint8_t* src, size_t n, int64_t h[256]) {
    if (n >= kPairHistogramMinimum)
        CountGrayHistogramPairs(src, n, h);
    else
        CountGrayHistogramTables(src, n, h);
}

}  // namespace

void CountGrayHistogramWindows(const uint8_t* src, int width, int height, int64_t h[256]) {
    const size_t n = PixelCount(width, height);
    if (n == 0) return;
    const vision::WindowArea area = vision::CountWindowArea(src, width, height, width, h);
    if (area.columns < width) {
        for (int y = 0; y < area.rows; ++y) {
            const uint8_t* row = src + size_t(y) * size_t(width);
            for (int x = area.columns; x < width; ++x) ++h[row[x]];
        }
    }
    const size_t counted = size_t(area.rows) * size_t(width);
    CountRun(src + counted, n - counted, h);
}

void CountGrayHistogram(const uint8_t* src, int width, int height, int64_t h[256]) {
    const size_t n = PixelCount(width, height);
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2) && n >= kWindowHistogramMinimum &&
        width >= vision::WindowStripColumns() / 2)
        CountGrayHistogramWindows(src, width, height, h);
    else
        CountRun(src, n, h);
}

}  // namespace ranoke::filters
