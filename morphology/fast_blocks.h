/*
 * fast_blocks.h - the pieces the row-wise dilation and erosion kernels share:
 * 32-byte blocks and their lane operations, the loops that run a step over
 * the blocks of a row, the anchor area of the binary methods and the element
 * rows grouped by content.
 *
 * Everything that touches a block is inlined (always_inline) into the
 * kernels, which are built for baseline x86-64 (SSE2) in
 * binary_dilate_fast.cpp, binary_erode_fast.cpp, gray_dilate_fast.cpp and
 * gray_erode_fast.cpp and for AVX2 in the *_avx2.cpp file of each (one
 * build of one kernel per file, so that each compiles quickly): the same
 * helpers become SSE2 or AVX2 code there. The
 * grouping and the region copy (dilate_erode_fast.cpp) run once per call or
 * row and are plain functions.
 */
#ifndef DUVLIN_FAST_BLOCKS_H
#define DUVLIN_FAST_BLOCKS_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "cpu_dispatch.h"
#include "real_to_int.h"
#include "dilate_erode_fast.h"
#include "morph_types.h"

// The block helpers become AVX2 code in the files that build the AVX2 forms
// (each defines DUVLIN_BLOCKS_AVX2 to 1 before including this header) and
// SSE2 code elsewhere; each build keeps its inline functions in a namespace of
// its own, so the two never stand for one another at link time.
#ifndef DUVLIN_BLOCKS_AVX2
#define DUVLIN_BLOCKS_AVX2 0
#endif
#if DUVLIN_BLOCKS_AVX2
#define DUVLIN_BLOCKS_BUILD avx2_blocks
#else
#define DUVLIN_BLOCKS_BUILD sse2_blocks
#endif

// The vector helpers below are inlined; no vector crosses a call, so the
// ABI note about 32-byte vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// Lane k of the result is lane k - 1 (LeftNeighbours) or k + 1 (RightNeighbours)
// of the 64 bytes a:b, i.e. each column's left or right neighbour column.
// GCC and clang spell a constant two-vector shuffle differently.
#if defined(__clang__)
#define DUVLIN_LANES_FROM(a, b, o)                                                                                  \
    __builtin_shufflevector(a, b, o + 0, o + 1, o + 2, o + 3, o + 4, o + 5, o + 6, o + 7, o + 8, o + 9, o + 10,     \
                            o + 11, o + 12, o + 13, o + 14, o + 15, o + 16, o + 17, o + 18, o + 19, o + 20, o + 21, \
                            o + 22, o + 23, o + 24, o + 25, o + 26, o + 27, o + 28, o + 29, o + 30, o + 31)
#else
#define DUVLIN_LANES_FROM(a, b, o)                                                                                  \
    __builtin_shuffle(a, b,                                                                                         \
                      Bytes{o + 0,  o + 1,  o + 2,  o + 3,  o + 4,  o + 5,  o + 6,  o + 7,  o + 8,  o + 9,  o + 10, \
                            o + 11, o + 12, o + 13, o + 14, o + 15, o + 16, o + 17, o + 18, o + 19, o + 20, o + 21, \
                            o + 22, o + 23, o + 24, o + 25, o + 26, o + 27, o + 28, o + 29, o + 30, o + 31})
#endif

namespace duvlin {
namespace fast {

inline namespace DUVLIN_BLOCKS_BUILD {

// 32 bytes handled as one value (one AVX2 register, two SSE2 ones in the
// baseline clone).
typedef uint8_t Bytes __attribute__((vector_size(32)));
constexpr int32_t kLanes = 32;

__attribute__((always_inline)) inline Bytes Load(const uint8_t* p) {
    Bytes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
__attribute__((always_inline)) inline void Store(uint8_t* p, Bytes v) { std::memcpy(p, &v, sizeof v); }
__attribute__((always_inline)) inline Bytes Splat(uint8_t x) {
    Bytes v;
    for (int32_t k = 0; k < kLanes; ++k) v[k] = x;  // one broadcast
    return v;
}
// op(a, b) lane by lane for the compares: on the whole block where the build
// has 32-byte registers; in the baseline build on its two 16-byte halves,
// since a 32-byte compare there would be lowered to one byte at a time (slow
// code, and slow to compile).
template <typename Op>
__attribute__((always_inline)) inline Bytes Lanewise(Bytes a, Bytes b, Op op) {
#if DUVLIN_BLOCKS_AVX2
    return op(a, b);
#else
    typedef uint8_t Half __attribute__((vector_size(16)));
    Half a0, a1, b0, b1;
    std::memcpy(&a0, &a, sizeof a0);
    std::memcpy(&a1, reinterpret_cast<const uint8_t*>(&a) + sizeof a0, sizeof a1);
    std::memcpy(&b0, &b, sizeof b0);
    std::memcpy(&b1, reinterpret_cast<const uint8_t*>(&b) + sizeof b0, sizeof b1);
    const Half r0 = op(a0, b0), r1 = op(a1, b1);
    Bytes r;
    std::memcpy(&r, &r0, sizeof r0);
    std::memcpy(reinterpret_cast<uint8_t*>(&r) + sizeof r0, &r1, sizeof r1);
    return r;
#endif
}
// 0xFF where a equals x, else 0.
__attribute__((always_inline)) inline Bytes Equal(Bytes a, Bytes x) {
    return Lanewise(
        a, x, [](auto p, auto q) __attribute__((always_inline)) { return decltype(p)(p == q); });
}
// a where mask is 0xFF, b where it is 0.
__attribute__((always_inline)) inline Bytes Blend(Bytes mask, Bytes a, Bytes b) { return (a & mask) | (b & ~mask); }
// Each column's left neighbour (lane k - 1 of prev:cur) and right neighbour
// (lane k + 1 of cur:next).
__attribute__((always_inline)) inline Bytes LeftNeighbours(Bytes prev, Bytes cur) {
    return DUVLIN_LANES_FROM(prev, cur, 31);
}
__attribute__((always_inline)) inline Bytes RightNeighbours(Bytes cur, Bytes next) {
    return DUVLIN_LANES_FROM(cur, next, 1);
}
__attribute__((always_inline)) inline Bytes Max(Bytes a, Bytes b) {
    return Lanewise(
        a, b, [](auto p, auto q) __attribute__((always_inline)) { return p > q ? p : q; });
}
__attribute__((always_inline)) inline Bytes Min(Bytes a, Bytes b) {
    return Lanewise(
        a, b, [](auto p, auto q) __attribute__((always_inline)) { return p < q ? p : q; });
}
// clamp(h + e, 0, 255) lane by lane, for -256 <= e <= 256, with the
// constants made once.
struct AddClamped {
    explicit AddClamped(int32_t e)
        : kind(e >= 255    ? kAll
               : e <= -255 ? kNone
               : e >= 0    ? kUp
                           : kDown),
          k(Splat(vision::GrayInRange(e >= 0 ? std::min(e, 255) : std::min(-e, 255)))),
          full(Splat(255)) {}
    __attribute__((always_inline)) Bytes operator()(Bytes h) const {
        switch (kind) {
            case kAll:
                return full;
            case kNone:
                return full ^ full;
            case kUp:  // h + k, 255 where it wraps
                return Lanewise(
                    h, k, [](auto p, auto q) __attribute__((always_inline)) {
                        const auto t = p + q;
                        return t < p ? (t | ~t) : t;
                    });
            default:  // h - k, 0 where it wraps
                return Lanewise(
                    h, k, [](auto p, auto q) __attribute__((always_inline)) { return p < q ? (p ^ p) : p - q; });
        }
    }
    enum Kind { kAll, kNone, kUp, kDown } kind;
    Bytes k, full;
};

}  // namespace DUVLIN_BLOCKS_BUILD

// The anchor area and member offsets of the binary methods: an odd element is
// centred (anchors half the element inside the region), an even one hangs
// from its top-left corner (anchors seWidth and seHeight inside the far sides).
struct BinaryFrame {
    int32_t ox = 0, oy = 0;    // anchor position inside the element
    int32_t jlo = 0, jhi = 0;  // anchor column offsets [jlo, jhi) in the region
    int32_t ilo = 0, ihi = 0;  // anchor row offsets [ilo, ihi)
    bool Empty() const { return jlo >= jhi || ilo >= ihi; }
};

BinaryFrame FrameOf(const Region& roi, const ElementView& se);

// Element rows with the same member columns (binary).
struct MemberGroup {
    std::vector<int32_t> rows;
    std::vector<int32_t> columns;
};

std::vector<MemberGroup> MemberGroups(const ElementView& se);

// Element rows with the same (clamped) values (grayscale).
struct ValueGroup {
    std::vector<int32_t> rows;
    std::vector<int16_t> values;
    bool uniform = false;  // every value of the row equal to values[0]
};

// The rows of the element with every value clamped to lowest .. highest,
// grouped by their values.
std::vector<ValueGroup> ValueGroups(const ElementView& se, int32_t lowest, int32_t highest);

inline namespace DUVLIN_BLOCKS_BUILD {

// Calls f(std::integral_constant<int, N>) with N = n for the small counts the
// elements of everyday use give (so the loops below unroll and keep their
// row pointers in registers), and N = 0 (count read at run time) otherwise.
template <typename F>
__attribute__((always_inline)) inline void ByCount(size_t n, F f) {
    switch (n) {
        case 1:
            f(std::integral_constant<int, 1>{});
            break;
        case 2:
            f(std::integral_constant<int, 2>{});
            break;
        case 3:
            f(std::integral_constant<int, 3>{});
            break;
        case 4:
            f(std::integral_constant<int, 4>{});
            break;
        case 5:
            f(std::integral_constant<int, 5>{});
            break;
        case 6:
            f(std::integral_constant<int, 6>{});
            break;
        case 7:
            f(std::integral_constant<int, 7>{});
            break;
        case 8:
            f(std::integral_constant<int, 8>{});
            break;
        case 9:
            f(std::integral_constant<int, 9>{});
            break;
        default:
            f(std::integral_constant<int, 0>{});
            break;
    }
}

// Row pointers copied into a local array: stores through byte pointers cannot
// change them, so they stay in registers.
template <int N>
struct Pointers {
    const uint8_t* p[N > 0 ? N : 1];
    const uint8_t* const* all;
    size_t n;
    Pointers(const uint8_t* const* from, size_t count) : all(from), n(count) {
        if constexpr (N > 0)
            for (int k = 0; k < N; ++k) p[k] = from[k];
    }
    __attribute__((always_inline)) size_t Count() const { return N > 0 ? size_t(N) : n; }
    __attribute__((always_inline)) const uint8_t* operator[](size_t k) const { return N > 0 ? p[k] : all[k]; }
};

// Runs block(j) over 32-lane blocks covering [lo, hi), the last one
// overlapping the one before (the blocks below write the same values again
// there), or one(j) for each j when the range is shorter than a block.
template <typename Block, typename One>
__attribute__((always_inline)) inline void ForBlocks(int32_t lo, int32_t hi, Block block, One one) {
    if (hi - lo < kLanes) {
        for (int32_t j = lo; j < hi; ++j) one(j);
        return;
    }
    int32_t j = lo;
    for (; j + 2 * kLanes <= hi; j += 2 * kLanes) {  // two blocks per step: more work in flight
        block(j);
        block(j + kLanes);
    }
    for (; j + kLanes <= hi; j += kLanes) block(j);
    if (j < hi) block(hi - kLanes);
}

// dst[j] = 0xFF where rows[k][j] == fg for some k (kAll: for every k), else 0.
template <int N, bool kAll>
__attribute__((always_inline)) inline void MatchRows(const uint8_t* const* rows, size_t n, uint8_t* dst, int32_t lo,
                                                     int32_t hi, uint8_t fg, const Bytes& fgv) {
    const Pointers<N> r(rows, n);
    ForBlocks(
        lo, hi,
        [&](int32_t j) __attribute__((always_inline)) {
            Bytes acc = Equal(Load(r[0] + j), fgv);
            for (size_t k = 1; k < r.Count(); ++k) {
                const Bytes e = Equal(Load(r[k] + j), fgv);
                acc = kAll ? (acc & e) : (acc | e);
            }
            Store(dst + j, acc);
        },
        [&](int32_t j) __attribute__((always_inline)) {
            uint8_t acc = kAll ? 0xFF : 0;
            for (size_t k = 0; k < r.Count(); ++k) {
                const uint8_t e = r[k][j] == fg ? 0xFF : 0;
                acc = kAll ? vision::LowByte(acc & e) : vision::LowByte(acc | e);
            }
            dst[j] = acc;
        });
}

}  // namespace DUVLIN_BLOCKS_BUILD

// out[0 .. n) = base[0 .. n) (nothing to do when they are the same bytes).
inline void KeepBase(const uint8_t* base, uint8_t* out, int32_t n) {
    if (n <= 0 || base == out) return;
    if (n <= 3) {  // a row's first or last columns beside an element: no loop set-up
        out[0] = base[0];
        if (n > 1) out[1] = base[1];
        if (n > 2) out[2] = base[2];
    } else if (n < 64) {
        for (int32_t k = 0; k < n; ++k) out[k] = base[k];  // a few bytes at a row's ends: no call
    } else {
        std::memcpy(out, base, size_t(n));
    }
}
// KeepBase over every row of the region.
void KeepRegion(const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi);

inline namespace DUVLIN_BLOCKS_BUILD {

// row(y, i, b, o) for every row y of the region whose offset
// i = y - roi.top - shift lies in [lo, hi), b and o being the region's part of
// row y in base and out; every other row of the region keeps the base.
template <typename Row>
__attribute__((always_inline)) inline void ForRegionRows(const uint8_t* base, uint8_t* out, int32_t stride,
                                                         const Region& roi, int32_t shift, int32_t lo, int32_t hi,
                                                         Row row) {
    for (int32_t y = roi.top; y <= roi.bottom; ++y) {
        const int32_t i = y - roi.top - shift;
        const uint8_t* b = base + Index(roi.left, y, stride);
        uint8_t* o = out + Index(roi.left, y, stride);
        if (i < lo || i >= hi) {
            KeepBase(b, o, roi.Width());
            continue;
        }
        row(y, i, b, o);
    }
}

}  // namespace DUVLIN_BLOCKS_BUILD

enum class Extreme { kMax, kMin };

// The AVX2 builds of the kernels, each in a file of its own
// (binary_dilate_avx2.cpp, ...); the callers in binary_dilate_fast.cpp, ...
// run them when the CPU-dispatch level allows AVX2, else their baseline build.
void BinaryDilateAvx2(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                      const ElementView& se, int32_t foreground);
void BinaryErodeAvx2(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                     const ElementView& se, int32_t foreground, int32_t background);
void GrayDilateAvx2(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                    const ElementView& se);
void GrayErodeAvx2(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                   const ElementView& se);

}  // namespace fast
}  // namespace duvlin

#endif  // DUVLIN_FAST_BLOCKS_H
