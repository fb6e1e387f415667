/*
 * histogram_windows.h - gray-level counting in windows of 16 gray values,
 * down column strips: the vector form of a histogram for images whose
 * neighbouring pixels differ little, shared by the libraries that count
 * histograms. Header-only (inline and template functions, compiled into each
 * library that includes it; the lookup tables are constexpr).
 *
 * A camera image changes little from pixel to pixel, and less still from row
 * to row: a block of 32 (AVX2) or 16 (SSE4.1) neighbouring pixels of a row
 * nearly always spans fewer than 16 gray values, and the blocks below it
 * mostly span the same ones. The area is counted in strips two blocks wide
 * (one block wide for a while after a strip whose rows often spanned 16 values:
 * a steep slope), each from its top row to its bottom row, with the row eight
 * below fetched ahead; an area whose rows span more than 6 MiB (more than
 * the last-level cache keeps) in bands of about 192 KiB of rows, strip by
 * strip, the next band fetched in order meanwhile. Every block goes into one
 * window base .. base + 15:
 * d = g - base is looked up (pshufb) in eight 16-entry tables, table j giving
 * 1 for d = 2j and 16 for d = 2j + 1, and the results are added to eight
 * vectors of per-lane counters, two gray values to a byte. Before a nibble
 * could pass 15 the counters are spilled: low and high nibbles summed across
 * lanes (psadbw) into 64-bit sums per gray value. A row of a strip that
 * leaves the window but spans fewer than 16 values spills the counters and
 * moves the window there (as far as it reaches in the direction the values
 * moved); a block spanning 16 values or more is counted pixel by pixel.
 * Cost per block: one load, a subtraction and test, eight lookups and adds,
 * against one load-add-store per pixel pair for a pair table (stores are
 * what bounds that count); plus 16 vector additions a spill, every 7 rows of
 * a strip and at each move of the window, and one store per pixel of a block
 * that fits no window. O(pixels + 256), 18 KiB of sums on the stack. When,
 * after a band, more than a quarter of the pixels counted so far were counted
 * one by one, the method stops and leaves the remaining rows to the caller
 * (with the columns right of the last whole block in any case).
 */
#ifndef VISION_COMMON_HISTOGRAM_WINDOWS_H
#define VISION_COMMON_HISTOGRAM_WINDOWS_H

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cpu_dispatch.h"

#if VISION_X86_VECTOR_FORMS
#include <immintrin.h>
#endif

namespace vision {

// The part of an area the windows counted: its first `rows` rows, and of
// them the first `columns` columns.
struct WindowArea {
    int32_t rows = 0, columns = 0;
};

namespace histogram_windows_detail {

#if VISION_X86_VECTOR_FORMS

// The counting's state across strips.
struct WindowState {
    alignas(32) uint64_t sums[256][4];    // per gray value: spilled counts, one partial sum per 64-bit lane
    alignas(32) uint8_t counters[8][32];  // the per-lane counters between strips
    int64_t direct[4][256];               // pixels counted one by one, in four tables
    int64_t outside = 0;                  // pixels counted one by one
    int32_t base = 0;                     // the window's first gray value, 0 .. 240
    int32_t load = 0;                     // the most any nibble of the counters holds
};

// The eight lookup tables (twice each, for both 128-bit halves of AVX2).
struct PairTables {
    alignas(32) uint8_t t[8][32];
    constexpr PairTables() : t{} {
        for (int j = 0; j < 8; ++j)
            for (int x = 0; x < 32; ++x) {
                const int d = x & 15;
                t[j][x] = d == 2 * j ? 1 : d == 2 * j + 1 ? 16 : 0;
            }
    }
};
inline constexpr PairTables kTables;

inline constexpr int32_t kLastBase = 240;
// A region whose rows span more than kOneBand bytes is counted in bands of
// about kBandBytes: while one band is counted strip by strip, the next is
// fetched in order, a cache line a row. Otherwise (and in the last band) the
// strips fetch the row kRowsAhead below the one counted.
inline constexpr int64_t kOneBand = int64_t(6) << 20;
inline constexpr int64_t kBandBytes = int64_t(192) << 10;
inline constexpr int32_t kRowsAhead = 8;

struct Ahead {
    const uint8_t* base;
    int64_t next, end;  // offsets from base of the bytes still to fetch
};

// The window a row with gray values lo .. hi (hi - lo < 16) moves to: it
// starts at lo when the values rose past the old window and ends at hi when
// they fell below it.
inline int32_t NextBase(int32_t base, int32_t lo, int32_t hi) {
    return hi >= base + 16 ? std::min(lo, kLastBase) : std::max(hi - 15, 0);
}

// Counts the n pixels at p one by one.
// (n is a multiple of 4), neighbours into different tables so that runs of
// equal values do not wait on one counter.
inline void CountDirect(WindowState& s, const uint8_t* p, int n) {
    for (int k = 0; k < n; k += 4) {
        ++s.direct[0][p[k]];
        ++s.direct[1][p[k + 1]];
        ++s.direct[2][p[k + 2]];
        ++s.direct[3][p[k + 3]];
    }
    s.outside += n;
}

// --- AVX2: blocks of 32 pixels ---

__attribute__((target("avx2"), always_inline)) inline void SpillAvx2(__m256i c, uint64_t* low, uint64_t* high) {
    const __m256i nibble = _mm256_set1_epi8(0x0F), zero = _mm256_setzero_si256();
    const __m256i lo = _mm256_sad_epu8(_mm256_and_si256(c, nibble), zero);
    const __m256i hi = _mm256_sad_epu8(_mm256_and_si256(_mm256_srli_epi16(c, 4), nibble), zero);
    __m256i* l = reinterpret_cast<__m256i*>(low);
    __m256i* h = reinterpret_cast<__m256i*>(high);
    _mm256_store_si256(l, _mm256_add_epi64(_mm256_load_si256(l), lo));
    _mm256_store_si256(h, _mm256_add_epi64(_mm256_load_si256(h), hi));
}

// *lo := the smallest byte of a, *hi := the largest of b.
__attribute__((target("avx2"), always_inline)) inline void RangeAvx2(__m256i a, __m256i b, int32_t* lo, int32_t* hi) {
    const __m128i byteMask = _mm_set1_epi16(0x00FF), ones = _mm_set1_epi8(char(0xFF));
    __m128i mn = _mm_min_epu8(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    __m128i mx = _mm_xor_si128(_mm_max_epu8(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1)), ones);
    mn = _mm_and_si128(_mm_min_epu8(mn, _mm_srli_epi16(mn, 8)), byteMask);
    mx = _mm_and_si128(_mm_min_epu8(mx, _mm_srli_epi16(mx, 8)), byteMask);  // 255 - max
    *lo = _mm_cvtsi128_si32(_mm_minpos_epu16(mn)) & 0xFF;
    *hi = 255 - (_mm_cvtsi128_si32(_mm_minpos_epu16(mx)) & 0xFF);
}

// Adds the blocks of indices d0 and, with kBlocks 2, d1 to the counters. The
// tables are read from memory through a pointer the compiler cannot follow,
// so that it keeps the eight counters, not the tables, in registers.
template <int kBlocks>
__attribute__((target("avx2"), always_inline)) inline void AddBlocksAvx2(__m256i (&c)[8], __m256i d0, __m256i d1) {
    const uint8_t* tables = kTables.t[0];
    __asm__("" : "+r"(tables));
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
        const __m256i t = _mm256_load_si256(reinterpret_cast<const __m256i*>(tables + 32 * j));
        c[j] = _mm256_add_epi8(c[j], _mm256_shuffle_epi8(t, d0));
        if (kBlocks == 2) c[j] = _mm256_add_epi8(c[j], _mm256_shuffle_epi8(t, d1));
    }
}

__attribute__((target("avx2"), always_inline)) inline void SpillAllAvx2(WindowState& s, __m256i (&c)[8], int32_t base) {
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
        SpillAvx2(c[j], s.sums[base + 2 * j], s.sums[base + 2 * j + 1]);
        c[j] = _mm256_setzero_si256();
    }
}

// Counts the strip of kBlocks blocks whose top-left pixel is at first.
template <int kBlocks, bool kAhead>
__attribute__((target("avx2"))) void StripAvx2(WindowState& s, const uint8_t* first, int64_t stride, int32_t rows,
                                               Ahead& ahead) {
    const __m256i outside = _mm256_set1_epi8(char(0xF0));
    __m256i c[8];
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) c[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.counters[j]));
    int32_t base = s.base, load = s.load;
    const uint8_t* const aheadBase = ahead.base;
    int64_t next = ahead.next;
    const int64_t end = ahead.end;
    __m256i vb = _mm256_set1_epi8(char(base));
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* row = first + y * stride;
        if (kAhead) {
            if (next < end) {
                _mm_prefetch(reinterpret_cast<const char*>(aheadBase + next), _MM_HINT_T0);
                next += 64;
            }
        } else {
            _mm_prefetch(reinterpret_cast<const char*>(first + std::min(y + kRowsAhead, rows - 1) * stride),
                         _MM_HINT_T0);
        }
        const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row));
        const __m256i v1 = kBlocks == 2 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 32)) : v0;
        __m256i d0 = _mm256_sub_epi8(v0, vb), d1 = _mm256_sub_epi8(v1, vb);
        if (!_mm256_testz_si256(_mm256_or_si256(d0, d1), outside)) {
            int32_t lo, hi;
            RangeAvx2(_mm256_min_epu8(v0, v1), _mm256_max_epu8(v0, v1), &lo, &hi);
            if (hi - lo < 16) {
                if (load > 0) SpillAllAvx2(s, c, base);
                load = 0;
                base = NextBase(base, lo, hi);
                vb = _mm256_set1_epi8(char(base));
                d0 = _mm256_sub_epi8(v0, vb);
                d1 = _mm256_sub_epi8(v1, vb);
            } else {
                // The blocks one at a time: in the window, or pixel by pixel.
                if (_mm256_testz_si256(d0, outside))
                    AddBlocksAvx2<1>(c, d0, d0);
                else
                    CountDirect(s, row, 32);
                if (kBlocks == 2) {
                    if (_mm256_testz_si256(d1, outside))
                        AddBlocksAvx2<1>(c, d1, d1);
                    else
                        CountDirect(s, row + 32, 32);
                }
                load += kBlocks;
                if (load > 15 - kBlocks) {
                    SpillAllAvx2(s, c, base);
                    load = 0;
                }
                continue;
            }
        }
        AddBlocksAvx2<kBlocks>(c, d0, d1);
        load += kBlocks;
        if (load > 15 - kBlocks) {
            SpillAllAvx2(s, c, base);
            load = 0;
        }
    }
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) _mm256_store_si256(reinterpret_cast<__m256i*>(s.counters[j]), c[j]);
    s.base = base;
    s.load = load;
    ahead.next = next;
}

inline __attribute__((target("avx2"))) void FinishAvx2(WindowState& s) {
    __m256i c[8];
    for (int j = 0; j < 8; ++j) c[j] = _mm256_load_si256(reinterpret_cast<const __m256i*>(s.counters[j]));
    SpillAllAvx2(s, c, s.base);
}

// --- SSE4.1: blocks of 16 pixels (the first 16 bytes of each counter vector) ---

__attribute__((target("sse4.1"), always_inline)) inline void SpillSse41(__m128i c, uint64_t* low, uint64_t* high) {
    const __m128i nibble = _mm_set1_epi8(0x0F), zero = _mm_setzero_si128();
    const __m128i lo = _mm_sad_epu8(_mm_and_si128(c, nibble), zero);
    const __m128i hi = _mm_sad_epu8(_mm_and_si128(_mm_srli_epi16(c, 4), nibble), zero);
    __m128i* l = reinterpret_cast<__m128i*>(low);
    __m128i* h = reinterpret_cast<__m128i*>(high);
    _mm_store_si128(l, _mm_add_epi64(_mm_load_si128(l), lo));
    _mm_store_si128(h, _mm_add_epi64(_mm_load_si128(h), hi));
}

__attribute__((target("sse4.1"), always_inline)) inline void RangeSse41(__m128i a, __m128i b, int32_t* lo,
                                                                        int32_t* hi) {
    const __m128i byteMask = _mm_set1_epi16(0x00FF), ones = _mm_set1_epi8(char(0xFF));
    __m128i mn = a;
    __m128i mx = _mm_xor_si128(b, ones);
    mn = _mm_and_si128(_mm_min_epu8(mn, _mm_srli_epi16(mn, 8)), byteMask);
    mx = _mm_and_si128(_mm_min_epu8(mx, _mm_srli_epi16(mx, 8)), byteMask);  // 255 - max
    *lo = _mm_cvtsi128_si32(_mm_minpos_epu16(mn)) & 0xFF;
    *hi = 255 - (_mm_cvtsi128_si32(_mm_minpos_epu16(mx)) & 0xFF);
}

template <int kBlocks>
__attribute__((target("sse4.1"), always_inline)) inline void AddBlocksSse41(__m128i (&c)[8], __m128i d0, __m128i d1) {
    const uint8_t* tables = kTables.t[0];
    __asm__("" : "+r"(tables));
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
        const __m128i t = _mm_load_si128(reinterpret_cast<const __m128i*>(tables + 32 * j));
        c[j] = _mm_add_epi8(c[j], _mm_shuffle_epi8(t, d0));
        if (kBlocks == 2) c[j] = _mm_add_epi8(c[j], _mm_shuffle_epi8(t, d1));
    }
}

__attribute__((target("sse4.1"), always_inline)) inline void SpillAllSse41(WindowState& s, __m128i (&c)[8],
                                                                           int32_t base) {
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) {
        SpillSse41(c[j], s.sums[base + 2 * j], s.sums[base + 2 * j + 1]);
        c[j] = _mm_setzero_si128();
    }
}

template <int kBlocks, bool kAhead>
__attribute__((target("sse4.1"))) void StripSse41(WindowState& s, const uint8_t* first, int64_t stride, int32_t rows,
                                                  Ahead& ahead) {
    const __m128i outside = _mm_set1_epi8(char(0xF0));
    __m128i c[8];
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) c[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(s.counters[j]));
    int32_t base = s.base, load = s.load;
    const uint8_t* const aheadBase = ahead.base;
    int64_t next = ahead.next;
    const int64_t end = ahead.end;
    __m128i vb = _mm_set1_epi8(char(base));
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* row = first + y * stride;
        if (kAhead) {
            if (next < end) {
                _mm_prefetch(reinterpret_cast<const char*>(aheadBase + next), _MM_HINT_T0);
                next += 64;
            }
        } else {
            _mm_prefetch(reinterpret_cast<const char*>(first + std::min(y + kRowsAhead, rows - 1) * stride),
                         _MM_HINT_T0);
        }
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
        const __m128i v1 = kBlocks == 2 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16)) : v0;
        __m128i d0 = _mm_sub_epi8(v0, vb), d1 = _mm_sub_epi8(v1, vb);
        if (!_mm_testz_si128(_mm_or_si128(d0, d1), outside)) {
            int32_t lo, hi;
            RangeSse41(_mm_min_epu8(v0, v1), _mm_max_epu8(v0, v1), &lo, &hi);
            if (hi - lo < 16) {
                if (load > 0) SpillAllSse41(s, c, base);
                load = 0;
                base = NextBase(base, lo, hi);
                vb = _mm_set1_epi8(char(base));
                d0 = _mm_sub_epi8(v0, vb);
                d1 = _mm_sub_epi8(v1, vb);
            } else {
                if (_mm_testz_si128(d0, outside))
                    AddBlocksSse41<1>(c, d0, d0);
                else
                    CountDirect(s, row, 16);
                if (kBlocks == 2) {
                    if (_mm_testz_si128(d1, outside))
                        AddBlocksSse41<1>(c, d1, d1);
                    else
                        CountDirect(s, row + 16, 16);
                }
                load += kBlocks;
                if (load > 15 - kBlocks) {
                    SpillAllSse41(s, c, base);
                    load = 0;
                }
                continue;
            }
        }
        AddBlocksSse41<kBlocks>(c, d0, d1);
        load += kBlocks;
        if (load > 15 - kBlocks) {
            SpillAllSse41(s, c, base);
            load = 0;
        }
    }
#pragma GCC unroll 8
    for (int j = 0; j < 8; ++j) _mm_store_si128(reinterpret_cast<__m128i*>(s.counters[j]), c[j]);
    s.base = base;
    s.load = load;
    ahead.next = next;
}

inline __attribute__((target("sse4.1"))) void FinishSse41(WindowState& s) {
    __m128i c[8];
    for (int j = 0; j < 8; ++j) c[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(s.counters[j]));
    SpillAllSse41(s, c, s.base);
}

#endif  // VISION_X86_VECTOR_FORMS

}  // namespace histogram_windows_detail

// True when the processor's vector level has a window form (SSE4.1 or AVX2).
inline bool WindowCountingAvailable() {
#if VISION_X86_VECTOR_FORMS
    return VectorLevelIs(VectorLevel::kSse41);
#else
    return false;
#endif
}

// Columns a strip of the window counting spans at the current vector level
// (64 with AVX2, 32 with SSE4.1); 0 without a window form.
inline int32_t WindowStripColumns() {
#if VISION_X86_VECTOR_FORMS
    if (VectorLevelIs(VectorLevel::kAvx2)) return 64;
    if (VectorLevelIs(VectorLevel::kSse41)) return 32;
#endif
    return 0;
}

// Adds to counts the pixels of the area of `rows` rows of `width` pixels at
// top, rows `stride` bytes apart: of its first rows (all of them, or fewer
// when the first bands had too many blocks that fit no window: an image
// without the small steps the method needs) the columns of whole blocks
// (WindowStripColumns() / 2 columns each), and returns that part, leaving
// the rest to the caller. AVX2 when the CPU-dispatch level allows it, else
// SSE4.1; counts nothing unless WindowCountingAvailable().
inline WindowArea CountWindowArea(const uint8_t* top, int32_t width, int32_t rows, int64_t stride,
                                  int64_t counts[256]) {
    const int32_t strip = WindowStripColumns();
    WindowArea area;
    if (strip == 0 || width <= 0 || rows <= 0) return area;
#if VISION_X86_VECTOR_FORMS
    using namespace histogram_windows_detail;
    const bool avx2 = strip == 64;
    const int32_t block = strip / 2;
    area.columns = width / block * block;
    if (area.columns == 0) return area;
    const int32_t band =
        int64_t(rows) * stride <= kOneBand ? rows : int32_t(std::clamp<int64_t>(kBandBytes / stride, 8, rows));
    WindowState s;
    std::memset(s.sums, 0, sizeof s.sums);
    std::memset(s.counters, 0, sizeof s.counters);
    std::memset(s.direct, 0, sizeof s.direct);
    int32_t narrowStrips = 0;
    for (int32_t y = 0; y < rows; y += band) {
        const int32_t n = std::min(band, rows - y);
        // The next band's rows, in order while this band is counted.
        Ahead ahead{top, 0, 0};
        if (y + n < rows) {
            const int32_t last = std::min(y + n + band, rows) - 1;
            ahead.next = int64_t(y + n) * stride;
            ahead.end = int64_t(last) * stride + width;
        }
        for (int32_t done = 0; done < area.columns;) {
            const int64_t outsideBefore = s.outside;
            const int32_t columns = narrowStrips == 0 && done + strip <= area.columns ? strip : block;
            const uint8_t* first = top + int64_t(y) * stride + done;
            const bool fetch = ahead.next < ahead.end;
            if (avx2) {
                if (columns == strip)
                    fetch ? StripAvx2<2, true>(s, first, stride, n, ahead)
                          : StripAvx2<2, false>(s, first, stride, n, ahead);
                else
                    fetch ? StripAvx2<1, true>(s, first, stride, n, ahead)
                          : StripAvx2<1, false>(s, first, stride, n, ahead);
            } else {
                if (columns == strip)
                    fetch ? StripSse41<2, true>(s, first, stride, n, ahead)
                          : StripSse41<2, false>(s, first, stride, n, ahead);
                else
                    fetch ? StripSse41<1, true>(s, first, stride, n, ahead)
                          : StripSse41<1, false>(s, first, stride, n, ahead);
            }
            // A steep slope makes the two blocks of a row span 16 values more
            // often than one: the next strips are then one block wide.
            if (columns == strip && (s.outside - outsideBefore) * 32 > int64_t(columns) * n) narrowStrips = 9;
            if (narrowStrips > 0) --narrowStrips;
            done += columns;
        }
        area.rows = y + n;
        // Too many pixels one by one: not an image of small steps.
        if (s.outside * 4 > int64_t(area.columns) * area.rows) break;
    }
    if (avx2)
        FinishAvx2(s);
    else
        FinishSse41(s);
    for (int k = 0; k < 256; ++k) {
        const uint64_t* sum = s.sums[k];
        const int64_t direct = s.direct[0][k] + s.direct[1][k] + s.direct[2][k] + s.direct[3][k];
        counts[k] += direct + int64_t(sum[0] + sum[1] + sum[2] + sum[3]);
    }
#else
    (void)top;
    (void)stride;
    (void)counts;
#endif
    return area;
}

}  // namespace vision

#endif  // VISION_COMMON_HISTOGRAM_WINDOWS_H
