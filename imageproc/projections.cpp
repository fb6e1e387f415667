/*
 * projections.cpp - the column and row counts of the 255 pixels of an
 * inclusive rectangle, added to the caller's counters (never cleared).
 *
 * Both forms compare 32 pixels at a time with 255 and subtract the all-ones
 * result from byte counters, flushed into the caller's counters before any
 * could pass 255. The column counts walk strips of 256 columns (128 on the
 * portable form) down bands of 255 rows, one byte counter per column kept in
 * registers: a load, a compare and a subtraction per 32 pixels, plus one
 * widening add per column and band. Each strip row asks for the same columns
 * 16 rows further down to be fetched, which the processor's prefetch does not
 * foresee across the stride (with it the strips run as fast as reading the
 * rows in order; byte counters in memory with rows read in order are about a
 * tenth slower). The row counts run along each row with two byte counters of
 * 32 lanes, summed (bytes to 64-bit lanes) after at most 255 steps and at the
 * row's end. Columns past the last whole vector are counted one by one. O(1)
 * a pixel, bounded by memory speed on large rectangles; the reference form
 * tests one pixel at a time.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filters_common.h"
#include "filters_statistics.h"

namespace ranoke::filters {
namespace {

typedef uint8_t Bytes32 __attribute__((vector_size(32)));
typedef uint64_t Words4 __attribute__((vector_size(32)));

constexpr int64_t kVectorBytes = 32;
// Rows (columns) a byte counter may see before it is flushed.
constexpr int64_t kFlushSteps = 255;

// Subtracts the comparison with 255 (all ones, -1, where equal) from each
// byte counter: 1 is added for every 255 pixel of the 32 at p.
VISION_KERNEL_BODY void CountWhite(Bytes32& counter, const uint8_t* p) {
    Bytes32 v;
    std::memcpy(&v, p, sizeof v);
    counter -= reinterpret_cast<Bytes32>(v == uint8_t(255));
}

// The sum of the 32 bytes.
VISION_KERNEL_BODY uint32_t ByteSum(const Bytes32& v) {
    Words4 w = reinterpret_cast<Words4>(v);
    w = (w & 0x00FF00FF00FF00FFull) + ((w >> 8) & 0x00FF00FF00FF00FFull);
    w = (w & 0x0000FFFF0000FFFFull) + ((w >> 16) & 0x0000FFFF0000FFFFull);
    w = (w & 0x00000000FFFFFFFFull) + (w >> 32);
    return uint32_t(w[0] + w[1] + w[2] + w[3]);
}

// Rows ahead of the one counted whose strip is asked for from memory.
constexpr int64_t kPrefetchRows = 16;

// counts[c] += the 255 pixels of column c of kVectors x 32 columns over
// `rows` (at most kFlushSteps) rows from `first`, the byte counters in registers.
template <int kVectors>
VISION_KERNEL_BODY void ColumnStrip(const uint8_t* first, int64_t stride, int64_t rows, int* counts) {
    Bytes32 counter[kVectors] = {};
    for (int64_t r = 0; r < rows; ++r) {
        const uint8_t* p = first + r * stride;
        if (r + kPrefetchRows < rows)
            for (int i = 0; i < kVectors; i += 2) __builtin_prefetch(p + kPrefetchRows * stride + i * kVectorBytes);
        for (int i = 0; i < kVectors; ++i) CountWhite(counter[i], p + i * kVectorBytes);
    }
    uint8_t bytes[kVectors * kVectorBytes];
    std::memcpy(bytes, counter, sizeof bytes);
    for (int c = 0; c < kVectors * kVectorBytes; ++c) counts[c] += bytes[c];
}

template <int kVectors>
VISION_KERNEL_BODY void ColumnCountsBody(const uint8_t* image, int64_t stride, const vision::PixelRect& rect,
                                         int* counts) {
    const int64_t columns = rect.Columns(), wide = kVectors * kVectorBytes;
    for (int64_t top = rect.top; top <= rect.bottom; top += kFlushSteps) {
        const int64_t rows = std::min<int64_t>(kFlushSteps, int64_t(rect.bottom) - top + 1);
        const uint8_t* first = image + top * stride + rect.left;
        int64_t c = 0;
        for (; c + wide <= columns; c += wide) ColumnStrip<kVectors>(first + c, stride, rows, counts + c);
        for (; c + kVectorBytes <= columns; c += kVectorBytes) ColumnStrip<1>(first + c, stride, rows, counts + c);
        for (int64_t r = 0; r < rows; ++r) {
            const uint8_t* p = first + r * stride;
            for (int64_t x = c; x < columns; ++x) counts[x] += p[x] == 255;
        }
    }
}

#if VISION_X86_VECTOR_FORMS
__attribute__((target("avx2"))) void ColumnCountsAvx2(const uint8_t* image, int64_t stride,
                                                      const vision::PixelRect& rect, int* counts) {
    ColumnCountsBody<8>(image, stride, rect, counts);
}
#endif

void ColumnCountsPortable(const uint8_t* image, int64_t stride, const vision::PixelRect& rect, int* counts) {
    ColumnCountsBody<4>(image, stride, rect, counts);
}

VISION_KERNEL_BODY void RowCountsBody(const uint8_t* image, int64_t stride, const vision::PixelRect& rect,
                                      int* counts) {
    const int64_t columns = rect.Columns();
    for (int64_t y = rect.top; y <= rect.bottom; ++y) {
        const uint8_t* p = image + y * stride + rect.left;
        int& count = counts[y - rect.top];
        int64_t x = 0;
        while (x + 2 * kVectorBytes <= columns) {
            const int64_t steps = std::min<int64_t>((columns - x) / (2 * kVectorBytes), kFlushSteps);
            Bytes32 a = {}, b = {};
            for (int64_t s = 0; s < steps; ++s, x += 2 * kVectorBytes) {
                CountWhite(a, p + x);
                CountWhite(b, p + x + kVectorBytes);
            }
            count += int(ByteSum(a) + ByteSum(b));
        }
        if (x + kVectorBytes <= columns) {
            Bytes32 a = {};
            CountWhite(a, p + x);
            count += int(ByteSum(a));
            x += kVectorBytes;
        }
        for (; x < columns; ++x) count += p[x] == 255;
    }
}
VISION_AVX2_OR_PORTABLE(void, RowCounts,
                        (const uint8_t* image, int64_t stride, const vision::PixelRect& rect, int* counts),
                        (image, stride, rect, counts))

void Project(const uint8_t* image, int* counts, const vision::PixelRect& rect, int64_t stride, bool columns) {
    const GrayView g{image, stride};
    for (int64_t y = rect.top; y <= rect.bottom; ++y) {
        const uint8_t* row = g.Row(y);
        for (int64_t x = rect.left; x <= rect.right; ++x)
            if (row[x] == 255) ++counts[columns ? x - rect.left : y - rect.top];
    }
}

}  // namespace

void VertProjectionReference(const uint8_t* image, int* counts, const vision::PixelRect& rect, int64_t stride) {
    Project(image, counts, rect, stride, true);
}

void HorizProjectionReference(const uint8_t* image, int* counts, const vision::PixelRect& rect, int64_t stride) {
    Project(image, counts, rect, stride, false);
}

void VertProjection(const uint8_t* image, int* counts, const vision::PixelRect& rect, int64_t stride) {
    if (rect.Empty()) return;
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        ColumnCountsAvx2(image, stride, rect, counts);
        return;
    }
#endif
    ColumnCountsPortable(image, stride, rect, counts);
}

void HorizProjection(const uint8_t* image, int* counts, const vision::PixelRect& rect, int64_t stride) {
    if (rect.Empty()) return;
    RowCounts(image, stride, rect, counts);
}

}  // namespace ranoke::filters
