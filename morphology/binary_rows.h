/*
 * binary_rows.h - the row-wise binary dilation and erosion, as inlined
 * functions that binary_*_fast.cpp build for baseline x86-64 (SSE2) and
 * binary_*_avx2.cpp for AVX2.
 *
 * Dilation, per output row: each group of equal element rows ORs "anchor is
 * foreground" over the anchor rows that reach it, then the member columns of
 * the groups are ORed along the row and blended into the base. Erosion, per
 * anchor row: each group ANDs "pixel is foreground" over its rows, then the
 * member columns are ANDed along the row and a foreground anchor that does
 * not fit gets the background. Cost per pixel: seHeight plus the member
 * columns of the distinct rows, over 32 bytes. The three-column erosion
 * (AVX2 only): n compares and ANDs, two shuffles and the blend.
 */
#ifndef DUVLIN_BINARY_ROWS_H
#define DUVLIN_BINARY_ROWS_H

#include "fast_blocks.h"

namespace duvlin {
namespace fast {
inline namespace DUVLIN_BLOCKS_BUILD {

// The member groups of the element, or false after keeping the base in the
// whole region when no anchor can change a pixel (no anchor area, a
// foreground outside the byte range, or no member).
inline bool BinaryWork(const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se,
                       const BinaryFrame& f, int32_t foreground, std::vector<MemberGroup>& groups) {
    if (!f.Empty() && foreground >= 0 && foreground <= 255) groups = MemberGroups(se);
    if (!groups.empty()) return true;
    KeepRegion(base, out, stride, roi);
    return false;
}

__attribute__((always_inline)) inline void BinaryDilateRows(const uint8_t* in, const uint8_t* base, uint8_t* out,
                                                            int32_t stride, const Region& roi, const ElementView& se,
                                                            int32_t foreground) {
    const BinaryFrame f = FrameOf(roi, se);
    std::vector<MemberGroup> groups;
    if (!BinaryWork(base, out, stride, roi, se, f, foreground, groups)) return;
    const int32_t W = roi.Width();
    const uint8_t fg = vision::GrayInRange(foreground);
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
    std::vector<MemberGroup> groups;
    if (!BinaryWork(base, out, stride, roi, se, f, foreground, groups)) return;
    const int32_t W = roi.Width();
    const uint8_t fg = vision::GrayInRange(foreground), bg = vision::LowByte(background);
    const Bytes fgv = Splat(fg), bgv = Splat(bg);
    const size_t rowLength = size_t(W) + size_t(kLanes);
    std::vector<uint8_t> memberRows(groups.size() * rowLength, 0);
    std::vector<const uint8_t*> sources, taps;
    ForRegionRows(
        base, out, stride, roi, 0, f.ilo,
        f.ihi, [&](int32_t y, int32_t, const uint8_t* b, uint8_t* o) __attribute__((always_inline)) {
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
        });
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
    const uint8_t fg = vision::GrayInRange(foreground), bg = vision::LowByte(background);
    const Bytes fgv = Splat(fg), bgv = Splat(bg);
    const uint8_t* rowPtr[64];
    ForRegionRows(
        base, out, stride, roi, 0, f.ilo,
        f.ihi, [&](int32_t y, int32_t, const uint8_t* b, uint8_t* o) __attribute__((always_inline)) {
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
        });
    return true;
}

}  // namespace DUVLIN_BLOCKS_BUILD
}  // namespace fast
}  // namespace duvlin

#endif  // DUVLIN_BINARY_ROWS_H
