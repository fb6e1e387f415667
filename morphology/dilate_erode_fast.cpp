/*
 * dilate_erode_fast.cpp - row-wise dilation and erosion, equal pixel for pixel
 * to the reference kernels of dilate_erode.cpp.
 *
 * Method. The element rows are grouped by their content (binary: the set of
 * member columns; grayscale: the row of values). For one output row, each
 * group first combines the input rows it covers column by column (binary: OR
 * of "anchor is foreground" for dilation, AND of "pixel is foreground" for
 * erosion; grayscale: max or min of the pixels), then the columns of the
 * group are combined along the row with their offsets (grayscale: plus or
 * minus the column's value in 16 bits, or once for a row of equal values).
 * This is the reference's max-plus / min-minus and stamp / fit test taken in
 * another order: max(a + e, b + e) = max(a, b) + e, and the union of stamps
 * at the anchors equals the OR of the anchors seen through the mirrored
 * element. Element values are clamped to -256 .. 255 (dilation) or
 * -255 .. 256 (erosion) first; beyond those bounds a sum is already at or past
 * a clamp limit or below the start value, so the result is the same.
 * The binary and the equal-value grayscale loops work on 32 bytes at a time
 * (GCC vector extensions; counts of rows and taps up to 9 unrolled); the
 * grayscale path for mixed values runs plain 16-bit loops that the compiler
 * vectorises. Each kernel is built for AVX2 and for baseline x86-64 (SSE2)
 * and the processor's features pick one at run time. The copy of the input
 * into the region is fused into the pass that writes it. Binary erosion by
 * an odd element whose members lie in three adjacent columns (a filled
 * 3 x n rectangle) takes, in the AVX2 build, one pass per row with nothing
 * stored between steps: the member rows are combined for the block of 32
 * columns ahead and the left and right neighbours come from byte shuffles of
 * the blocks around (per pixel: n compares and ANDs, two shuffles, and the
 * blend, each over 32 bytes).
 *
 * Cost per pixel of the region, in byte operations divided by the vector
 * width: seHeight (every element row combines its input row once) plus the
 * member columns (binary) or value columns (grayscale) of every distinct
 * element row. A w x h filled rectangle costs w + h (separable; 3 x 3: 6),
 * the 5 x 5 disc 5 + 3 + 5 = 13; the reference costs up to w * h per pixel.
 * Scratch: one row per distinct element row.
 */
#include "dilate_erode_fast.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

// The vector helpers below are inlined; no vector crosses a call, so the
// ABI note about 32-byte vectors does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace duvlin {

namespace {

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

#if defined(__x86_64__) && defined(__GNUC__)
#define DUVLIN_HAVE_AVX2_PATH 1
#endif

inline size_t Index(int32_t x, int32_t y, int32_t stride) { return size_t(y) * size_t(stride) + size_t(x); }

inline uint8_t LowByte(int32_t v) { return uint8_t(uint32_t(v) & 0xFFu); }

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
// 0xFF where a equals x, else 0.
__attribute__((always_inline)) inline Bytes Equal(Bytes a, Bytes x) { return (Bytes)(a == x); }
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
__attribute__((always_inline)) inline Bytes Max(Bytes a, Bytes b) { return a > b ? a : b; }
__attribute__((always_inline)) inline Bytes Min(Bytes a, Bytes b) { return a < b ? a : b; }
// clamp(h + e, 0, 255) lane by lane, for -256 <= e <= 256, with the
// constants made once.
struct AddClamped {
    explicit AddClamped(int32_t e)
        : kind(e >= 255    ? kAll
               : e <= -255 ? kNone
               : e >= 0    ? kUp
                           : kDown),
          k(Splat(uint8_t(e >= 0 ? std::min(e, 255) : std::min(-e, 255)))),
          full(Splat(255)) {}
    __attribute__((always_inline)) Bytes operator()(Bytes h) const {
        switch (kind) {
            case kAll:
                return full;
            case kNone:
                return full ^ full;
            case kUp: {
                const Bytes t = h + k;
                return t < h ? full : t;
            }
            default:
                return h < k ? (full ^ full) : h - k;
        }
    }
    enum Kind { kAll, kNone, kUp, kDown } kind;
    Bytes k, full;
};

// The anchor area and member offsets of the binary methods: an odd element is
// centred (anchors half the element inside the region), an even one hangs
// from its top-left corner (anchors seWidth and seHeight inside the far sides).
struct BinaryFrame {
    int32_t ox = 0, oy = 0;    // anchor position inside the element
    int32_t jlo = 0, jhi = 0;  // anchor column offsets [jlo, jhi) in the region
    int32_t ilo = 0, ihi = 0;  // anchor row offsets [ilo, ihi)
    bool Empty() const { return jlo >= jhi || ilo >= ihi; }
};

BinaryFrame FrameOf(const Region& roi, const ElementView& se) {
    const int32_t W = roi.Width(), H = roi.Height();
    BinaryFrame f;
    if ((se.width & 1) != 0 && (se.height & 1) != 0) {
        f.ox = se.width / 2;
        f.oy = se.height / 2;
        f.jlo = f.ox;
        f.jhi = W - f.ox;
        f.ilo = f.oy;
        f.ihi = H - f.oy;
    } else {
        f.jhi = W - se.width;
        f.ihi = H - se.height;
    }
    return f;
}

// Element rows with the same member columns (binary).
struct MemberGroup {
    std::vector<int32_t> rows;
    std::vector<int32_t> columns;
};

std::vector<MemberGroup> MemberGroups(const ElementView& se) {
    std::vector<MemberGroup> groups;
    std::vector<int32_t> columns;
    for (int32_t r = 0; r < se.height; ++r) {
        columns.clear();
        for (int32_t c = 0; c < se.width; ++c)
            if (se.At(r, c) == 1) columns.push_back(c);
        if (columns.empty()) continue;
        auto same =
            std::find_if(groups.begin(), groups.end(), [&](const MemberGroup& g) { return g.columns == columns; });
        if (same == groups.end()) {
            groups.push_back(MemberGroup{{r}, columns});
        } else {
            same->rows.push_back(r);
        }
    }
    return groups;
}

// Element rows with the same (clamped) values (grayscale).
struct ValueGroup {
    std::vector<int32_t> rows;
    std::vector<int16_t> values;
    bool uniform = false;  // every value of the row equal to values[0]
};

std::vector<ValueGroup> ValueGroups(const ElementView& se, int32_t lowest, int32_t highest) {
    std::vector<ValueGroup> groups;
    std::vector<int16_t> values(static_cast<size_t>(se.width));
    for (int32_t r = 0; r < se.height; ++r) {
        for (int32_t c = 0; c < se.width; ++c) values[size_t(c)] = int16_t(std::clamp(se.At(r, c), lowest, highest));
        auto same = std::find_if(groups.begin(), groups.end(), [&](const ValueGroup& g) { return g.values == values; });
        if (same != groups.end()) {
            same->rows.push_back(r);
            continue;
        }
        ValueGroup g;
        g.rows.push_back(r);
        g.values = values;
        g.uniform = std::all_of(values.begin(), values.end(), [&](int16_t v) { return v == values[0]; });
        groups.push_back(std::move(g));
    }
    return groups;
}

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
                acc = kAll ? uint8_t(acc & e) : uint8_t(acc | e);
            }
            dst[j] = acc;
        });
}

// out[0 .. n) = base[0 .. n) (nothing to do when they are the same bytes).
inline void KeepBase(const uint8_t* base, uint8_t* out, int32_t n) {
    if (n <= 0 || base == out) return;
    if (n < 64) {
        for (int32_t k = 0; k < n; ++k) out[k] = base[k];  // a few bytes at a row's ends: no call
    } else {
        std::memcpy(out, base, size_t(n));
    }
}
void KeepRegion(const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi) {
    for (int32_t y = roi.top; y <= roi.bottom; ++y)
        KeepBase(base + Index(roi.left, y, stride), out + Index(roi.left, y, stride), roi.Width());
}

}  // namespace

namespace {

__attribute__((always_inline)) inline void BinaryDilateRows(const uint8_t* in, const uint8_t* base, uint8_t* out,
                                                            int32_t stride, const Region& roi, const ElementView& se,
                                                            int32_t foreground) {
    const BinaryFrame f = FrameOf(roi, se);
    if (f.Empty() || foreground < 0 || foreground > 255) {
        KeepRegion(base, out, stride, roi);
        return;
    }
    const std::vector<MemberGroup> groups = MemberGroups(se);
    if (groups.empty()) {
        KeepRegion(base, out, stride, roi);
        return;
    }
    const int32_t W = roi.Width();
    const uint8_t fg = uint8_t(foreground);
    const Bytes fgv = Splat(fg);
    // Anchor rows per group, padded by seWidth zeros on both sides; columns
    // outside the anchor area stay 0.
    const size_t pad = size_t(se.width), rowLength = size_t(W) + 2 * pad;
    std::vector<uint8_t> anchorRows(groups.size() * rowLength, 0);
    std::vector<const uint8_t*> sources, taps;
    for (int32_t y = roi.top; y <= roi.bottom; ++y) {
        const int32_t i = y - roi.top;
        taps.clear();
        for (size_t g = 0; g < groups.size(); ++g) {
            // a[j] = 0xFF where an anchor row of the group that reaches row y
            // holds the foreground at anchor column j
            sources.clear();
            for (int32_t r : groups[g].rows) {
                const int32_t ai = i - r + f.oy;
                if (ai >= f.ilo && ai < f.ihi) sources.push_back(in + Index(roi.left, roi.top + ai, stride));
            }
            if (sources.empty()) continue;
            uint8_t* a = anchorRows.data() + g * rowLength + pad;
            ByCount(
                sources.size(), [&](auto n) __attribute__((always_inline)) {
                    MatchRows<decltype(n)::value, false>(sources.data(), sources.size(), a, f.jlo, f.jhi, fg, fgv);
                });
            for (int32_t c : groups[g].columns) taps.push_back(a + f.ox - c);
        }
        const uint8_t* b = base + Index(roi.left, y, stride);
        uint8_t* o = out + Index(roi.left, y, stride);
        if (taps.empty()) {
            KeepBase(b, o, W);
            continue;
        }
        // pixel j is stamped when an anchor sits at j - c + ox for a member column c
        ByCount(
            taps.size(), [&](auto n) __attribute__((always_inline)) {
                const Pointers<decltype(n)::value> t(taps.data(), taps.size());
                ForBlocks(
                    0, W,
                    [&](int32_t j) __attribute__((always_inline)) {
                        Bytes m = Load(t[0] + j);
                        for (size_t k = 1; k < t.Count(); ++k) m |= Load(t[k] + j);
                        // with the foreground 255 the blend is an OR
                        Store(o + j, fg == 255 ? (m | Load(b + j)) : Blend(m, fgv, Load(b + j)));
                    },
                    [&](int32_t j) __attribute__((always_inline)) {
                        uint8_t m = 0;
                        for (size_t k = 0; k < t.Count(); ++k) m |= t[k][j];
                        o[j] = m ? fg : b[j];
                    });
            });
    }
}

__attribute__((always_inline)) inline void BinaryErodeRows(const uint8_t* in, const uint8_t* base, uint8_t* out,
                                                           int32_t stride, const Region& roi, const ElementView& se,
                                                           int32_t foreground, int32_t background) {
    const BinaryFrame f = FrameOf(roi, se);
    if (f.Empty() || foreground < 0 || foreground > 255) {
        KeepRegion(base, out, stride, roi);
        return;
    }
    const std::vector<MemberGroup> groups = MemberGroups(se);
    if (groups.empty()) {
        KeepRegion(base, out, stride, roi);
        return;
    }
    const int32_t W = roi.Width();
    const uint8_t fg = uint8_t(foreground), bg = LowByte(background);
    const Bytes fgv = Splat(fg), bgv = Splat(bg);
    const size_t rowLength = size_t(W) + size_t(kLanes);
    std::vector<uint8_t> memberRows(groups.size() * rowLength, 0);
    std::vector<const uint8_t*> sources, taps;
    for (int32_t y = roi.top; y <= roi.bottom; ++y) {
        const int32_t i = y - roi.top;
        const uint8_t* b = base + Index(roi.left, y, stride);
        uint8_t* o = out + Index(roi.left, y, stride);
        if (i < f.ilo || i >= f.ihi) {
            KeepBase(b, o, W);
            continue;
        }
        taps.clear();
        for (size_t g = 0; g < groups.size(); ++g) {
            // u[x] = 0xFF where every row of the group is foreground at column x
            sources.clear();
            for (int32_t r : groups[g].rows) sources.push_back(in + Index(roi.left, y + r - f.oy, stride));
            uint8_t* u = memberRows.data() + g * rowLength;
            ByCount(
                sources.size(), [&](auto n) __attribute__((always_inline)) {
                    MatchRows<decltype(n)::value, true>(sources.data(), sources.size(), u, 0, W, fg, fgv);
                });
            for (int32_t c : groups[g].columns) taps.push_back(u + c - f.ox);
        }
        // an anchor at j is removed when it is foreground and some member
        // position j + c - ox (in its row) is not
        const uint8_t* src = in + Index(roi.left, y, stride);
        KeepBase(b, o, f.jlo);
        ByCount(
            taps.size(), [&](auto n) __attribute__((always_inline)) {
                const Pointers<decltype(n)::value> t(taps.data(), taps.size());
                ForBlocks(
                    f.jlo, f.jhi,
                    [&](int32_t j) __attribute__((always_inline)) {
                        Bytes fit = Load(t[0] + j);
                        for (size_t k = 1; k < t.Count(); ++k) fit &= Load(t[k] + j);
                        const Bytes erodes = Equal(Load(src + j), fgv) & ~fit;
                        // with the background 0 the blend clears the eroded lanes
                        Store(o + j, bg == 0 ? (Load(b + j) & ~erodes) : Blend(erodes, bgv, Load(b + j)));
                    },
                    [&](int32_t j) __attribute__((always_inline)) {
                        uint8_t fit = 0xFF;
                        for (size_t k = 0; k < t.Count(); ++k) fit &= t[k][j];
                        o[j] = (src[j] == fg && !fit) ? bg : b[j];
                    });
            });
        KeepBase(b + f.jhi, o + f.jhi, W - f.jhi);
    }
}

// Erosion by an odd element whose members all lie in the columns ox - 1, ox
// and ox + 1 of the rows they occupy (a filled 3 x n rectangle, a 3 x 1
// line), in one pass per anchor row with nothing stored between steps: the
// member rows are combined column by column for one block of 32 columns
// ahead, and the neighbours left and right of each column are taken from the
// blocks before and after by two byte shuffles. Blocks at the row's ends,
// where a neighbouring block would leave the row, combine the three shifted
// columns from their own loads. Returns false (nothing written) for any other
// element or a region too narrow for it.
__attribute__((always_inline)) inline bool ErodeThreeColumns(const uint8_t* in, const uint8_t* base, uint8_t* out,
                                                             int32_t stride, const Region& roi, const ElementView& se,
                                                             int32_t foreground, int32_t background) {
    if ((se.width & 1) == 0 || (se.height & 1) == 0 || foreground < 0 || foreground > 255) return false;
    const BinaryFrame f = FrameOf(roi, se);
    if (f.ox < 1 || f.jhi - f.jlo < 3 * kLanes || f.Empty()) return false;
    int32_t memberRows[64];
    int32_t nRows = 0;
    for (int32_t r = 0; r < se.height; ++r) {
        // the row must hold exactly the three inner columns, or no member
        int32_t count = 0;
        bool three = true;
        for (int32_t c = 0; c < se.width; ++c) {
            const bool member = se.At(r, c) == 1;
            count += member ? 1 : 0;
            if (member != (c >= f.ox - 1 && c <= f.ox + 1)) three = false;
        }
        if (count == 0) continue;
        if (!three || nRows == 64) return false;
        memberRows[nRows++] = r;
    }
    if (nRows == 0) return false;
    const int32_t W = roi.Width();
    const uint8_t fg = uint8_t(foreground), bg = LowByte(background);
    const Bytes fgv = Splat(fg), bgv = Splat(bg);
    const uint8_t* rowPtr[64];
    for (int32_t y = roi.top; y <= roi.bottom; ++y) {
        const int32_t i = y - roi.top;
        const uint8_t* b = base + Index(roi.left, y, stride);
        uint8_t* o = out + Index(roi.left, y, stride);
        if (i < f.ilo || i >= f.ihi) {
            KeepBase(b, o, W);
            continue;
        }
        for (int32_t k = 0; k < nRows; ++k) rowPtr[k] = in + Index(roi.left, y + memberRows[k] - f.oy, stride);
        const uint8_t* src = in + Index(roi.left, y, stride);
        KeepBase(b, o, f.jlo);
        ByCount(
            size_t(nRows), [&](auto n) __attribute__((always_inline)) {
                const Pointers<decltype(n)::value> r(rowPtr, size_t(nRows));
                // 0xFF where every member row is foreground at columns x .. x + 31
                const auto column = [&](int32_t x) __attribute__((always_inline)) {
                    Bytes acc = Equal(Load(r[0] + x), fgv);
                    for (size_t k = 1; k < r.Count(); ++k) acc &= Equal(Load(r[k] + x), fgv);
                    return acc;
                };
                const auto emit = [&](int32_t j, Bytes fit) __attribute__((always_inline)) {
                    const Bytes erodes = Equal(Load(src + j), fgv) & ~fit;
                    Store(o + j, bg == 0 ? (Load(b + j) & ~erodes) : Blend(erodes, bgv, Load(b + j)));
                };
                const int32_t lo = f.jlo, hi = f.jhi;  // hi <= W - 1: the block after j ends at j + 64 <= hi + 1
                emit(lo, column(lo - 1) & column(lo) & column(lo + 1));
                int32_t j = lo + kLanes;
                Bytes prev = column(lo), cur = column(j);
                for (; j + 2 * kLanes <= hi + 1; j += kLanes) {
                    const Bytes next = column(j + kLanes);
                    emit(j, LeftNeighbours(prev, cur) & cur & RightNeighbours(cur, next));
                    prev = cur;
                    cur = next;
                }
                for (; j < hi; j += kLanes) {
                    const int32_t x = std::min(j, hi - kLanes);
                    emit(x, column(x - 1) & column(x) & column(x + 1));
                }
            });
        KeepBase(b + f.jhi, o + f.jhi, W - f.jhi);
    }
    return true;
}

enum class Extreme { kMax, kMin };

// Every element value equal to e (a filled rectangle): separable. Per
// evaluated row the window rows are combined column by column, then each
// window takes the max (min) of its seWidth columns and adds (subtracts) e
// with the clamps of the reference.
template <Extreme kind>
__attribute__((always_inline)) inline void UniformRows(const uint8_t* in, const uint8_t* base, uint8_t* out,
                                                       int32_t stride, const Region& roi, const ElementView& se,
                                                       int32_t e) {
    const bool isMax = kind == Extreme::kMax;
    const int32_t W = roi.Width();
    const int32_t nJ = W - se.width, nI = roi.Height() - se.height;
    const int32_t hw = se.width / 2, hh = se.height / 2;
    const int32_t columns = nJ + se.width - 1;
    const int32_t add = isMax ? e : -e;  // -256 .. 256
    const AddClamped adjust(add);
    std::vector<uint8_t> columnRow(static_cast<size_t>(columns) + size_t(kLanes));
    std::vector<const uint8_t*> rows(static_cast<size_t>(se.height));
    for (int32_t y = roi.top; y <= roi.bottom; ++y) {
        const int32_t i = y - roi.top - hh;
        const uint8_t* b = base + Index(roi.left, y, stride);
        uint8_t* o = out + Index(roi.left, y, stride);
        if (i < 0 || i >= nI) {
            KeepBase(b, o, W);
            continue;
        }
        // v[x] = max (min) of the window rows at column x
        const uint8_t* first = in + Index(roi.left, roi.top + i, stride);
        uint8_t* v = columnRow.data();
        for (int32_t r = 0; r < se.height; ++r) rows[size_t(r)] = first + size_t(r) * size_t(stride);
        ByCount(
            rows.size(), [&](auto n) __attribute__((always_inline)) {
                const Pointers<decltype(n)::value> p(rows.data(), rows.size());
                ForBlocks(
                    0, columns,
                    [&](int32_t x) __attribute__((always_inline)) {
                        Bytes acc = Load(p[0] + x);
                        for (size_t k = 1; k < p.Count(); ++k)
                            acc = isMax ? Max(acc, Load(p[k] + x)) : Min(acc, Load(p[k] + x));
                        Store(v + x, acc);
                    },
                    [&](int32_t x) __attribute__((always_inline)) {
                        uint8_t acc = p[0][x];
                        for (size_t k = 1; k < p.Count(); ++k)
                            acc = isMax ? std::max(acc, p[k][x]) : std::min(acc, p[k][x]);
                        v[x] = acc;
                    });
            });
        // each window: max (min) of its columns of v, then the value
        KeepBase(b, o, hw);
        uint8_t* oc = o + hw;
        ByCount(
            size_t(se.width), [&](auto n) __attribute__((always_inline)) {
                constexpr int kN = decltype(n)::value;
                const size_t count = kN > 0 ? size_t(kN) : size_t(se.width);
                ForBlocks(
                    0, nJ,
                    [&](int32_t j) __attribute__((always_inline)) {
                        Bytes h = Load(v + j);
                        for (size_t c = 1; c < count; ++c)
                            h = isMax ? Max(h, Load(v + j + c)) : Min(h, Load(v + j + c));
                        Store(oc + j, adjust(h));
                    },
                    [&](int32_t j) __attribute__((always_inline)) {
                        uint8_t h = v[j];
                        for (size_t c = 1; c < count; ++c) h = isMax ? std::max(h, v[j + c]) : std::min(h, v[j + c]);
                        oc[j] = uint8_t(std::clamp(int32_t(h) + add, 0, 255));
                    });
            });
        KeepBase(b + hw + nJ, o + hw + nJ, W - hw - nJ);
    }
}

template <Extreme kind>
__attribute__((always_inline)) inline void GrayRows(const uint8_t* in, const uint8_t* base, uint8_t* out,
                                                    int32_t stride, const Region& roi, const ElementView& se) {
    const int32_t W = roi.Width(), H = roi.Height();
    const int32_t nJ = W - se.width, nI = H - se.height;  // evaluated windows per row and column
    if (nJ <= 0 || nI <= 0) {
        KeepRegion(base, out, stride, roi);
        return;
    }
    const bool isMax = kind == Extreme::kMax;
    const std::vector<ValueGroup> groups = isMax ? ValueGroups(se, -256, 255) : ValueGroups(se, -255, 256);
    const int32_t hw = se.width / 2, hh = se.height / 2;
    const int32_t columns = nJ + se.width - 1;  // window columns read per row
    if (groups.size() == 1 && groups[0].uniform) {
        UniformRows<kind>(in, base, out, stride, roi, se, groups[0].values[0]);
        return;
    }
    std::vector<uint8_t> columnRow(static_cast<size_t>(columns)), windowRow(static_cast<size_t>(nJ));
    std::vector<int16_t> accRow(static_cast<size_t>(nJ));
    for (int32_t y = roi.top; y <= roi.bottom; ++y) {
        const int32_t i = y - roi.top - hh;  // window row whose centre is row y
        const uint8_t* b = base + Index(roi.left, y, stride);
        uint8_t* o = out + Index(roi.left, y, stride);
        if (i < 0 || i >= nI) {
            KeepBase(b, o, W);
            continue;
        }
        int16_t* __restrict acc = accRow.data();
        std::fill(acc, acc + nJ, int16_t(isMax ? 0 : 255));
        for (const ValueGroup& g : groups) {
            uint8_t* __restrict v = columnRow.data();
            std::memcpy(v, in + Index(roi.left, roi.top + i + g.rows[0], stride), size_t(columns));
            for (size_t k = 1; k < g.rows.size(); ++k) {
                const uint8_t* __restrict src = in + Index(roi.left, roi.top + i + g.rows[k], stride);
                for (int32_t x = 0; x < columns; ++x) v[x] = isMax ? std::max(v[x], src[x]) : std::min(v[x], src[x]);
            }
            if (g.uniform) {
                uint8_t* __restrict h = windowRow.data();
                std::memcpy(h, v, size_t(nJ));
                for (int32_t c = 1; c < se.width; ++c)
                    for (int32_t j = 0; j < nJ; ++j) h[j] = isMax ? std::max(h[j], v[j + c]) : std::min(h[j], v[j + c]);
                const int16_t e = g.values[0];
                for (int32_t j = 0; j < nJ; ++j) {
                    const int16_t s = isMax ? int16_t(h[j] + e) : int16_t(h[j] - e);
                    acc[j] = isMax ? std::max(acc[j], s) : std::min(acc[j], s);
                }
            } else {
                for (int32_t c = 0; c < se.width; ++c) {
                    const int16_t e = g.values[size_t(c)];
                    const uint8_t* __restrict s0 = v + c;
                    for (int32_t j = 0; j < nJ; ++j) {
                        const int16_t s = isMax ? int16_t(s0[j] + e) : int16_t(s0[j] - e);
                        acc[j] = isMax ? std::max(acc[j], s) : std::min(acc[j], s);
                    }
                }
            }
        }
        KeepBase(b, o, hw);
        uint8_t* __restrict oc = o + hw;
        for (int32_t j = 0; j < nJ; ++j)
            oc[j] = isMax ? uint8_t(std::min<int16_t>(acc[j], 255)) : uint8_t(std::max<int16_t>(acc[j], 0));
        KeepBase(b + hw + nJ, o + hw + nJ, W - hw - nJ);
    }
}

// Each kernel built twice: for AVX2 and for baseline x86-64 (SSE2).
#define DUVLIN_KERNEL_PAIR(Name, Params, Call)                       \
    __attribute__((target("avx2"))) void Name##Avx2 Params { Call; } \
    void Name##Baseline Params { Call; }

DUVLIN_KERNEL_PAIR(BinaryDilate,
                   (const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                    const ElementView& se, int32_t foreground),
                   BinaryDilateRows(in, base, out, stride, roi, se, foreground))
// The AVX2 erosion takes the in-register form for three member columns.
__attribute__((target("avx2"))) void BinaryErodeAvx2(const uint8_t* in, const uint8_t* base, uint8_t* out,
                                                     int32_t stride, const Region& roi, const ElementView& se,
                                                     int32_t foreground, int32_t background) {
    if (!ErodeThreeColumns(in, base, out, stride, roi, se, foreground, background))
        BinaryErodeRows(in, base, out, stride, roi, se, foreground, background);
}
void BinaryErodeBaseline(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                         const ElementView& se, int32_t foreground, int32_t background) {
    BinaryErodeRows(in, base, out, stride, roi, se, foreground, background);
}
DUVLIN_KERNEL_PAIR(GrayDilate,
                   (const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                    const ElementView& se),
                   GrayRows<Extreme::kMax>(in, base, out, stride, roi, se))
DUVLIN_KERNEL_PAIR(GrayErode,
                   (const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                    const ElementView& se),
                   GrayRows<Extreme::kMin>(in, base, out, stride, roi, se))
#undef DUVLIN_KERNEL_PAIR

bool UseAvx2(VectorPath path) {
#if defined(DUVLIN_HAVE_AVX2_PATH)
    return path == VectorPath::kBest && __builtin_cpu_supports("avx2");
#else
    (void)path;
    return false;
#endif
}

}  // namespace

void FastBinaryDilate(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                      const ElementView& se, int32_t foreground, VectorPath path) {
    if (UseAvx2(path))
        BinaryDilateAvx2(in, base, out, stride, roi, se, foreground);
    else
        BinaryDilateBaseline(in, base, out, stride, roi, se, foreground);
}

void FastBinaryErode(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                     const ElementView& se, int32_t foreground, int32_t background, VectorPath path) {
    if (UseAvx2(path))
        BinaryErodeAvx2(in, base, out, stride, roi, se, foreground, background);
    else
        BinaryErodeBaseline(in, base, out, stride, roi, se, foreground, background);
}

void FastGrayDilate(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                    const ElementView& se, VectorPath path) {
    if (UseAvx2(path))
        GrayDilateAvx2(in, base, out, stride, roi, se);
    else
        GrayDilateBaseline(in, base, out, stride, roi, se);
}

void FastGrayErode(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                   const ElementView& se, VectorPath path) {
    if (UseAvx2(path))
        GrayErodeAvx2(in, base, out, stride, roi, se);
    else
        GrayErodeBaseline(in, base, out, stride, roi, se);
}

}  // namespace duvlin
