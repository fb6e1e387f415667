/*
 * gray_rows.h - the row-wise grayscale dilation (kMax, max-plus) and erosion
 * (kMin, min-minus), as inlined templates that gray_dilate_fast.cpp and
 * gray_erode_fast.cpp build for AVX2 and for baseline x86-64.
 *
 * Per evaluated row: each group of equal element rows takes the max (min) of
 * its window rows column by column, then its columns are combined along the
 * row in 16 bits with their values; a filled element of one value is
 * separable and runs on 32-byte blocks (UniformRows). Cost per pixel
 * seHeight plus the value columns of the distinct rows.
 */
#ifndef DUVLIN_GRAY_ROWS_H
#define DUVLIN_GRAY_ROWS_H

#include "fast_blocks.h"

namespace duvlin {
namespace fast {
inline namespace DUVLIN_BLOCKS_BUILD {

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
    ForRegionRows(
        base, out, stride, roi, hh, 0,
        nI, [&](int32_t, int32_t i, const uint8_t* b, uint8_t* o) __attribute__((always_inline)) {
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
                            for (size_t c = 1; c < count; ++c)
                                h = isMax ? std::max(h, v[j + c]) : std::min(h, v[j + c]);
                            oc[j] = vision::GrayInRange(std::clamp(int32_t(h) + add, 0, 255));
                        });
                });
            KeepBase(b + hw + nJ, o + hw + nJ, W - hw - nJ);
        });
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
    ForRegionRows(
        base, out, stride, roi, hh, 0,
        nI, [&](int32_t, int32_t i, const uint8_t* b, uint8_t* o) __attribute__((always_inline)) {
            int16_t* __restrict acc = accRow.data();
            std::fill(acc, acc + nJ, vision::Int16InRange(isMax ? 0 : 255));
            for (const ValueGroup& g : groups) {
                uint8_t* __restrict v = columnRow.data();
                std::memcpy(v, in + Index(roi.left, roi.top + i + g.rows[0], stride), size_t(columns));
                for (size_t k = 1; k < g.rows.size(); ++k) {
                    const uint8_t* __restrict src = in + Index(roi.left, roi.top + i + g.rows[k], stride);
                    for (int32_t x = 0; x < columns; ++x)
                        v[x] = isMax ? std::max(v[x], src[x]) : std::min(v[x], src[x]);
                }
                if (g.uniform) {
                    uint8_t* __restrict h = windowRow.data();
                    std::memcpy(h, v, size_t(nJ));
                    for (int32_t c = 1; c < se.width; ++c)
                        for (int32_t j = 0; j < nJ; ++j)
                            h[j] = isMax ? std::max(h[j], v[j + c]) : std::min(h[j], v[j + c]);
                    const int16_t e = g.values[0];
                    for (int32_t j = 0; j < nJ; ++j) {
                        const int16_t s = vision::Int16InRange(isMax ? h[j] + e : h[j] - e);
                        acc[j] = isMax ? std::max(acc[j], s) : std::min(acc[j], s);
                    }
                } else {
                    for (int32_t c = 0; c < se.width; ++c) {
                        const int16_t e = g.values[size_t(c)];
                        const uint8_t* __restrict s0 = v + c;
                        for (int32_t j = 0; j < nJ; ++j) {
                            const int16_t s = vision::Int16InRange(isMax ? s0[j] + e : s0[j] - e);
                            acc[j] = isMax ? std::max(acc[j], s) : std::min(acc[j], s);
                        }
                    }
                }
            }
            KeepBase(b, o, hw);
            uint8_t* __restrict oc = o + hw;
            for (int32_t j = 0; j < nJ; ++j)
                oc[j] = vision::GrayInRange(isMax ? std::min<int16_t>(acc[j], 255) : std::max<int16_t>(acc[j], 0));
            KeepBase(b + hw + nJ, o + hw + nJ, W - hw - nJ);
        });
}

}  // namespace DUVLIN_BLOCKS_BUILD
}  // namespace fast
}  // namespace duvlin

#endif  // DUVLIN_GRAY_ROWS_H
