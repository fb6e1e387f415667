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
 * The reference form counts pixel by pixel into one table; both give the same
 * counts.
 */
#include "histogram.h"

#include <algorithm>
#include <cstring>

namespace lumbro {
namespace {

constexpr int kTables = 8;
constexpr uint64_t kFlushEvery = uint64_t(1) << 31;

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

class Counter {
public:
    explicit Counter(int64_t counts[256]) : counts_(counts) {
        std::fill(counts_, counts_ + 256, int64_t(0));
        std::memset(&tables_, 0, sizeof tables_);
    }
    void Add(const uint8_t* p, size_t n) {
        while (n > 0) {
            const size_t m = size_t(std::min<uint64_t>(n, kFlushEvery - pending_));
            CountRun(tables_, p, m);
            pending_ += m;
            p += m;
            n -= m;
            if (pending_ == kFlushEvery) Flush();
        }
    }
    void Flush() {
        for (int k = 0; k < 256; ++k) {
            int64_t sum = 0;
            for (int j = 0; j < kTables; ++j) sum += tables_.t[j][k];
            counts_[k] += sum;
        }
        std::memset(&tables_, 0, sizeof tables_);
        pending_ = 0;
    }

private:
    int64_t* counts_;
    Tables tables_;
    uint64_t pending_ = 0;
};

}  // namespace

void CountHistogramReference(const uint8_t* source, const PixelRegion& region, int64_t counts[256]) {
    for (int k = 0; k < 256; ++k) counts[k] = 0;
    for (int32_t y = region.y0; y < region.y1; ++y) {
        const uint8_t* row = source + int64_t(y) * region.stride;
        for (int32_t x = region.x0; x < region.x1; ++x) counts[row[x]] += 1;
    }
}

void CountHistogram(const uint8_t* source, const PixelRegion& region, int64_t counts[256]) {
    Counter counter(counts);
    if (region.Empty()) return;
    const size_t n = size_t(region.x1 - region.x0);
    if (region.x0 == 0 && region.x1 == region.stride) {
        counter.Add(source + int64_t(region.y0) * region.stride, n * size_t(region.y1 - region.y0));
    } else {
        for (int32_t y = region.y0; y < region.y1; ++y)
            counter.Add(source + int64_t(y) * region.stride + region.x0, n);
    }
    counter.Flush();
}

}  // namespace lumbro
