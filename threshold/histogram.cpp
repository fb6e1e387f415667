/*
 * histogram.cpp - gray-level histogram of a region.
 *
 * The fast form reads 16 pixels at a time as two 64-bit words and counts them
 * into kTables interleaved tables of 32-bit counters, neighbouring pixels into
 * different tables: camera images hold long runs of equal values, and with a
 * single table every pixel of such a run would wait for the previous
 * increment of the same counter to leave the store buffer. The tables (8 KiB)
 * stay in the first-level cache and are summed into 64-bit counts at the end,
 * and whenever 2^31 pixels have been counted so no counter can overflow. A
 * region that spans whole rows is counted as one run. Cost: one load-add-store
 * per pixel, O(pixels + 256 * kTables); no dependence on the gray values.
 * That increment is what bounds the count, so regions of 2^17 pixels and more
 * are counted a pair of neighbouring pixels at a time instead: one increment
 * per two pixels of a 256 x 256 table of 32-bit pair counts (256 KiB, taken
 * from the heap; neighbouring pixels of a camera image differ little, so the
 * cells in use stay few and cached), whose row and column sums are the
 * histogram. Cost: half a load-add-store per pixel plus about 65 k additions
 * and a 256 KiB clear per call, O(pixels + 65536). Where the table cannot be
 * allocated the tables count.
 * With AVX2, regions of 2^12 pixels and more are first counted in
 * column strips into windows of 16 gray values (common/histogram_windows.h: vector
 * lookups and additions, no store per pixel, about 0.6 of the pair table's
 * time on a camera frame); what the strips leave (the columns right of the
 * last whole block, and the rows of an image whose neighbouring pixels differ
 * too much for windows) is counted as above.
 * The reference form counts pixel by pixel into one table; all give the same
 * counts.
 */
#include "histogram.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "cpu_dispatch.h"
#include "histogram_windows.h"

namespace lumbro {
namespace {

constexpr int kTables = 8;
constexpr size_t kPairCells = 256 * 256;
// From this many pixels on the pair table pays for clearing and summing its
// 256 KiB (about 8 us); smaller regions are counted into the tables.
constexpr int64_t kPairsFrom = int64_t(1) << 17;
// From this many pixels on the windows count, with AVX2 (their SSE4.1 form,
// 16 pixels a block, is slower than the pair table on large frames).
constexpr int64_t kWindowsFrom = int64_t(1) << 12;

struct Tables {
    uint32_t t[kTables][256];
};

// Counts n pixels at p into the tables.
void CountRun(Tables& tables, const uint8_t* p, size_t n) {
    auto& t = tables.t;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        uint64_t a, b;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        ++t[0][a & 0xFF];
        ++t[1][(a >> 8) & 0xFF];
        ++t[2][(a >> 16) & 0xFF];
        ++t[3][(a >> 24) & 0xFF];
        ++t[4][(a >> 32) & 0xFF];
        ++t[5][(a >> 40) & 0xFF];
        ++t[6][(a >> 48) & 0xFF];
        ++t[7][a >> 56];
        ++t[0][b & 0xFF];
        ++t[1][(b >> 8) & 0xFF];
        ++t[2][(b >> 16) & 0xFF];
        ++t[3][(b >> 24) & 0xFF];
        ++t[4][(b >> 32) & 0xFF];
        ++t[5][(b >> 40) & 0xFF];
        ++t[6][(b >> 48) & 0xFF];
        ++t[7][b >> 56];
    }
    for (; i < n; ++i) ++t[i & (kTables - 1)][p[i]];
}

// Counts n pixels at p as n / 2 pairs of neighbours into the pair table, cell
// g0 + 256 g1 (or g1 + 256 g0: the sums below treat both bytes alike, so the
// byte order of the word loads does not matter); an odd last pixel goes into
// single.
void CountPairRun(uint32_t* pairs, uint32_t single[256], const uint8_t* p, size_t n) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        uint64_t a, b;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        ++pairs[a & 0xFFFF];
        ++pairs[(a >> 16) & 0xFFFF];
        ++pairs[(a >> 32) & 0xFFFF];
        ++pairs[a >> 48];
        ++pairs[b & 0xFFFF];
        ++pairs[(b >> 16) & 0xFFFF];
        ++pairs[(b >> 32) & 0xFFFF];
        ++pairs[b >> 48];
    }
    for (; i + 2 <= n; i += 2) ++pairs[p[i] + 256u * p[i + 1]];
    if (i < n) ++single[p[i]];
}

// Adds the pair table to counts: cell lo + 256 hi holds one pixel of value lo
// and one of value hi per pair, so counts[hi] gains the sum of row hi and
// counts[lo] the sum of column lo. No sum exceeds the number of pairs counted
// since the last flush, below 2^31. A vector V of 32-bit sums at a time;
// inlined into each dispatch target so that it is compiled for it.
typedef uint32_t Sums4 __attribute__((vector_size(16)));
typedef uint32_t Sums8 __attribute__((vector_size(32)));

template <typename V>
__attribute__((always_inline)) inline void SumPairsBody(const uint32_t* pairs, int64_t counts[256]) {
    constexpr int kLanes = int(sizeof(V) / sizeof(uint32_t));
    V columns[256 / kLanes] = {};
    for (int hi = 0; hi < 256; ++hi) {
        const uint32_t* row = pairs + 256 * hi;
        V even = {}, odd = {};
        for (int j = 0; j < 256 / kLanes; j += 2) {
            V a, b;
            std::memcpy(&a, row + kLanes * j, sizeof a);
            std::memcpy(&b, row + kLanes * (j + 1), sizeof b);
            columns[j] += a;
            columns[j + 1] += b;
            even += a;
            odd += b;
        }
        even += odd;
        uint32_t sum = 0;
        for (int k = 0; k < kLanes; ++k) sum += even[k];
        counts[hi] += sum;
    }
    for (int j = 0; j < 256 / kLanes; ++j)
        for (int k = 0; k < kLanes; ++k) counts[kLanes * j + k] += columns[j][k];
}

void SumPairsSse2(const uint32_t* pairs, int64_t counts[256]) { SumPairsBody<Sums4>(pairs, counts); }

#if VISION_X86_VECTOR_FORMS
__attribute__((target("avx2"))) void SumPairsAvx2(const uint32_t* pairs, int64_t counts[256]) {
    SumPairsBody<Sums8>(pairs, counts);
}
#endif

// Sums with AVX2 when the CPU-dispatch level allows it, else with SSE2.
void SumPairs(const uint32_t* pairs, int64_t counts[256]) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        SumPairsAvx2(pairs, counts);
        return;
    }
#endif
    SumPairsSse2(pairs, counts);
}

// Counts runs of pixels into the interleaved tables, or, when given a
// cleared pair table, into it (and tables_.t[0] for odd run ends), and adds
// them to counts.
class Counter {
  public:
    Counter(int64_t counts[256], uint32_t* pairs, uint64_t flushEvery)
        : counts_(counts), pairs_(pairs), flushEvery_(std::max<uint64_t>(flushEvery, 1)) {
        std::memset(&tables_, 0, sizeof tables_);
    }
    void Add(const uint8_t* p, size_t n) {
        while (n > 0) {
            const size_t m = size_t(std::min<uint64_t>(n, flushEvery_ - pending_));
            if (pairs_)
                CountPairRun(pairs_, tables_.t[0], p, m);
            else
                CountRun(tables_, p, m);
            pending_ += m;
            p += m;
            n -= m;
            if (pending_ == flushEvery_) FlushAndClear();
        }
    }
    void Flush() {
        for (int k = 0; k < 256; ++k) {
            int64_t sum = 0;
            for (int j = 0; j < kTables; ++j) sum += tables_.t[j][k];
            counts_[k] += sum;
        }
        std::memset(&tables_, 0, sizeof tables_);
        if (pairs_ && pending_ > 0) SumPairs(pairs_, counts_);
        pending_ = 0;
    }
    // Flush, and clear the pair table for more counting.
    void FlushAndClear() {
        Flush();
        if (pairs_) std::memset(pairs_, 0, kPairCells * sizeof *pairs_);
    }

  private:
    int64_t* counts_;
    uint32_t* pairs_;
    uint64_t flushEvery_;
    Tables tables_;
    uint64_t pending_ = 0;
};

}  // namespace

void CountHistogramReference(const uint8_t* source, const PixelRegion& region, int64_t counts[256]) {
    for (int k = 0; k < 256; ++k) counts[k] = 0;
    for (int32_t y = region.rect.top; y <= region.rect.bottom; ++y) {
        const uint8_t* row = source + int64_t(y) * region.stride;
        for (int32_t x = region.rect.left; x <= region.rect.right; ++x) counts[row[x]] += 1;
    }
}

void CountHistogram(const uint8_t* source, const PixelRegion& region, int64_t counts[256], CountingPath path,
                    uint64_t flushEvery) {
    std::fill(counts, counts + 256, int64_t(0));
    if (region.Empty()) return;
    // The windows first; then what they left, by rows.
    const bool windows =
        path == CountingPath::kWindows ||
        (path == CountingPath::kAuto && vision::VectorLevelIs(vision::VectorLevel::kAvx2) &&
         region.PixelCount() >= kWindowsFrom && region.rect.Width() >= vision::WindowStripColumns() / 2);
    vision::WindowArea area;
    if (windows && vision::WindowCountingAvailable())
        area = vision::CountWindowArea(source + int64_t(region.rect.top) * region.stride + region.rect.left,
                                       region.rect.Width(), region.rect.Height(), region.stride, counts);
    if (path == CountingPath::kWindows) path = CountingPath::kAuto;
    // Right of the area in its rows, and every column below it.
    PixelRegion right = region, below = region;
    right.rect.left += area.columns;
    right.rect.bottom = region.rect.top + area.rows - 1;
    below.rect.top += area.rows;
    if (area.rows == 0) right.rect = vision::PixelRect{};
    const int64_t restPixels = right.PixelCount() + below.PixelCount();
    if (restPixels == 0) return;
    // The pair table, when used and when it can be had; else the tables.
    std::unique_ptr<uint32_t[]> pairs;
    if (path == CountingPath::kPairs || (path == CountingPath::kAuto && restPixels >= kPairsFrom))
        pairs.reset(new (std::nothrow) uint32_t[kPairCells]());
    Counter counter(counts, pairs.get(), std::min(flushEvery, kCountFlushInterval));
    for (const PixelRegion* rest : {&right, &below}) {
        if (rest->Empty()) continue;
        const size_t n = size_t(rest->rect.Width());
        if (rest->WholeRows()) {
            counter.Add(source + int64_t(rest->rect.top) * rest->stride, n * size_t(rest->rect.Height()));
        } else {
            for (int32_t y = rest->rect.top; y <= rest->rect.bottom; ++y)
                counter.Add(source + int64_t(y) * rest->stride + rest->rect.left, n);
        }
    }
    counter.Flush();
}

}  // namespace lumbro
