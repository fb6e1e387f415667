/*
 * dilate_erode_fast.cpp - row-wise dilation and erosion, equal pixel for pixel
 * to the reference kernels of dilate_erode.cpp: the method, and the anchor
 * area and element grouping that the kernels share. The kernels are in
 * binary_rows.h and gray_rows.h, over the block helpers of fast_blocks.h;
 * each kernel's baseline build is in a file *_fast.cpp and its AVX2 build in
 * a file *_avx2.cpp of its own, so that every file compiles quickly.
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
 * and the library's CPU-dispatch level (cpu_dispatch.h) picks one. The copy of the input
 * into the region is fused into the pass that writes it. Binary erosion by
 * an odd element whose members lie in three adjacent columns (a filled
 * 3 x n rectangle) takes, in the AVX2 build, one pass per row with nothing
 * stored between steps: the member rows are combined for the block of 32
 * columns ahead and the left and right neighbours come from byte shuffles of
 * the blocks around (per pixel: n compares and ANDs, two shuffles, and the
 * blend, each over 32 bytes).
 *
 * The 3 x 3 square and the 5 x 5 disc (binary) and the 3 x 3 square of one
 * value (grayscale) in regions at least 68 columns wide take instead the
 * one-pass separable kernels of small_element_rows.h (extremes of each row's
 * 3 or 5 neighbours from unaligned loads, combined down bands of 16 rows in
 * registers; one store per output byte).
 *
 * Cost per pixel of the region, in byte operations divided by the vector
 * width: seHeight (every element row combines its input row once) plus the
 * member columns (binary) or value columns (grayscale) of every distinct
 * element row. A w x h filled rectangle costs w + h (separable; 3 x 3: 6),
 * the 5 x 5 disc 5 + 3 + 5 = 13; the reference costs up to w * h per pixel.
 * Scratch: one row per distinct element row.
 */
#include "fast_blocks.h"

namespace duvlin {
namespace fast {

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

std::vector<ValueGroup> ValueGroups(const ElementView& se, int32_t lowest, int32_t highest) {
    std::vector<ValueGroup> groups;
    std::vector<int16_t> values(static_cast<size_t>(se.width));
    for (int32_t r = 0; r < se.height; ++r) {
        for (int32_t c = 0; c < se.width; ++c)
            values[size_t(c)] = vision::Int16InRange(std::clamp(se.At(r, c), lowest, highest));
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

void KeepRegion(const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi) {
    for (int32_t y = roi.top; y <= roi.bottom; ++y)
        KeepBase(base + Index(roi.left, y, stride), out + Index(roi.left, y, stride), roi.Width());
}

}  // namespace fast
}  // namespace duvlin
