/*
 * small_element_rows.h - dilation and erosion by the two elements of everyday
 * use, the filled 3 x 3 square and the 5 x 5 disc (the square without its
 * corners), as inlined templates that small_element_*.cpp build for AVX2 and
 * for baseline x86-64.
 *
 * Method. Each of the three operations is an extreme over the element: a
 * binary dilation by a foreground f stamps a pixel when some anchor of the
 * mirrored element is f, an erosion keeps an anchor when every member is f,
 * and the grayscale forms take the max (min) of the window before adding
 * (subtracting) the element's one value. With f = 255 "some member is f" is
 * "the max is 255" and "every member is f" is "the min is 255"; for any other
 * f the pixels are first XORed with f, and the tests become "the min is 0" and
 * "the max is 0". The extreme is separable along the element's rows: each
 * input row takes the max (min) of its 3 (and 5) neighbouring columns from
 * three (five) unaligned loads, the 5-wide one reusing the 3-wide one, and
 * the rows are combined down the element (the disc: the 3-wide extremes of
 * rows -2 and +2 and the 5-wide ones of rows -1 .. 1). The image is walked in
 * bands of 8 output rows; for each block of 32 columns the band's rows are
 * visited top to bottom with the last rows' extremes kept in registers, and
 * two output rows share the extreme of their common middle rows. Nothing is
 * stored but the output: one store per output byte.
 *
 * Borders follow the reference kernels. The binary dilation counts only the
 * anchors of the anchor area: the first and the last block of each row
 * replace the columns outside it by the extreme's neutral value (lane masks
 * made once per call), and the output rows whose element reaches outside the
 * anchor rows combine only the rows inside. Erosion and the grayscale forms
 * write only where the whole element lies in the region, reading nothing
 * outside it; every other pixel of the region keeps the base.
 *
 * Cost per output pixel, over 32 bytes: the square 3 loads and about 5
 * max/min, the disc 5 loads and about 8, plus the final test (1 to 4
 * operations) and the store; an f other than 255 adds one XOR per load.
 */
#ifndef DUVLIN_SMALL_ELEMENT_ROWS_H
#define DUVLIN_SMALL_ELEMENT_ROWS_H

#include "fast_blocks.h"

namespace duvlin {
namespace fast {

// The elements with a kernel of their own.
enum class SmallShape { kNone, kSquare3, kDisc5 };

inline namespace DUVLIN_BLOCKS_BUILD {

// What is done with the extreme m of a block (c: the input there, b: the base).
enum class Finish {
    kStampOr,     // dilation, foreground 255: b | (m == k)
    kStampBlend,  // dilation: foreground where m == k, else b
    kErodeClear,  // erosion, background 0: b without the foreground anchors that do not fit
    kErodeBlend,  // erosion: background at the foreground anchors that do not fit, else b
    kGray,        // grayscale: min(max(m, lo), hi) + add (mod 256)
};

struct SmallConstants {
    Bytes k;                   // the value the extreme is tested against
    Bytes flip;                // XORed into every pixel read (kXor)
    Bytes fg, bg;              // binary values
    Bytes lo, hi, add;         // grayscale clamp and offset
    Bytes neutral;             // the extreme of nothing
    Bytes keepL[5], fillL[5];  // first block of a row: lanes kept, and what replaces the others, per offset -2 .. 2
    Bytes keepR[5], fillR[5];  // last block of a row
};

template <SmallShape kShape, bool kMax, bool kXor, Finish kFinish, bool kBaseIsIn>
struct SmallKernel {
    // A copy in the caller's frame: stores through the byte pointers cannot
    // change it, so the constants stay in registers.
    const SmallConstants c;
    const uint8_t* in;
    const uint8_t* base;
    uint8_t* out;
    size_t stride;

    __attribute__((always_inline)) static Bytes R(Bytes a, Bytes b) { return kMax ? Max(a, b) : Min(a, b); }
    __attribute__((always_inline)) Bytes T(Bytes v) const { return kXor ? (v ^ c.flip) : v; }

    // The pixel at p + d as the extreme sees it, with the lanes outside the
    // anchor area neutral in the masked blocks (side 1 first, 2 last).
    template <int kSide>
    __attribute__((always_inline)) Bytes At(const uint8_t* p, int d) const {
        const Bytes v = T(Load(p + d));
        if constexpr (kSide == 1) return (v & c.keepL[d + 2]) | c.fillL[d + 2];
        if constexpr (kSide == 2) return (v & c.keepR[d + 2]) | c.fillR[d + 2];
        return v;
    }
    // The 3-wide extreme of the row at p (centre pixels cv already loaded).
    template <int kSide>
    __attribute__((always_inline)) Bytes H3(const uint8_t* p, Bytes cv) const {
        Bytes centre = T(cv);
        if constexpr (kSide == 1) centre = (centre & c.keepL[2]) | c.fillL[2];
        if constexpr (kSide == 2) centre = (centre & c.keepR[2]) | c.fillR[2];
        return R(R(At<kSide>(p, -1), centre), At<kSide>(p, 1));
    }
    template <int kSide>
    __attribute__((always_inline)) Bytes H5(const uint8_t* p, Bytes h3) const {
        return R(h3, R(At<kSide>(p, -2), At<kSide>(p, 2)));
    }

    __attribute__((always_inline)) void Emit(size_t at, Bytes m, Bytes cv) const {
        const Bytes b = kBaseIsIn ? cv : Load(base + at);
        Bytes o;
        if constexpr (kFinish == Finish::kStampOr) {
            o = b | Equal(m, c.k);
        } else if constexpr (kFinish == Finish::kStampBlend) {
            o = Blend(Equal(m, c.k), c.fg, b);
        } else if constexpr (kFinish == Finish::kErodeClear) {
            o = b & ~(Equal(cv, c.fg) & ~Equal(m, c.k));
        } else if constexpr (kFinish == Finish::kErodeBlend) {
            o = Blend(Equal(cv, c.fg) & ~Equal(m, c.k), c.bg, b);
        } else {
            o = Min(Max(m, c.lo), c.hi) + c.add;
        }
        Store(out + at, o);
    }

    // Output rows y .. y + n - 1 at column x (absolute), every element row
    // taking part.
    template <int kSide>
    __attribute__((always_inline)) void Band(int32_t x, int32_t y, int32_t n) const {
        const uint8_t* p;
        if constexpr (kShape == SmallShape::kSquare3) {
            p = in + Index(x, y - 1, stride);
            const Bytes h0i = H3<kSide>(p, Load(p));
            p += stride;
            Bytes c1 = Load(p);
            Bytes h0 = h0i, h1 = H3<kSide>(p, c1);
            p += stride;
            size_t at = Index(x, y, stride);
            int32_t k = 0;
            for (; k + 2 <= n; k += 2) {
                const Bytes c2 = Load(p);
                const Bytes h2 = H3<kSide>(p, c2);
                p += stride;
                const Bytes c3 = Load(p);
                const Bytes h3 = H3<kSide>(p, c3);
                p += stride;
                const Bytes pair = R(h1, h2);
                Emit(at, R(h0, pair), c1);
                Emit(at + stride, R(pair, h3), c2);
                at += 2 * stride;
                h0 = h2;
                h1 = h3;
                c1 = c3;
            }
            if (k < n) {
                const Bytes c2 = Load(p);
                Emit(at, R(R(h0, h1), H3<kSide>(p, c2)), c1);
            }
        } else {
            // rows a .. f = y - 2 .. y + 3: the 3-wide extreme of the outer
            // rows, the 5-wide one of the inner rows
            p = in + Index(x, y - 2, stride);
            Bytes a3 = H3<kSide>(p, Load(p));
            p += stride;
            Bytes b3 = H3<kSide>(p, Load(p)), b5 = H5<kSide>(p, b3);
            p += stride;
            Bytes c3 = H3<kSide>(p, Load(p)), c5 = H5<kSide>(p, c3);
            p += stride;
            Bytes d3 = H3<kSide>(p, Load(p)), d5 = H5<kSide>(p, d3);
            p += stride;
            size_t at = Index(x, y, stride);
            int32_t k = 0;
            for (; k + 2 <= n; k += 2) {
                const Bytes e3 = H3<kSide>(p, Load(p)), e5 = H5<kSide>(p, e3);
                p += stride;
                const Bytes f3 = H3<kSide>(p, Load(p)), f5 = H5<kSide>(p, f3);
                p += stride;
                const Bytes pair = R(c5, d5);
                Emit(at, R(R(a3, e3), R(b5, pair)), Load(in + at));
                Emit(at + stride, R(R(b3, f3), R(pair, e5)), Load(in + at + stride));
                at += 2 * stride;
                a3 = c3;
                b3 = d3;
                b5 = d5;
                c3 = e3;
                c5 = e5;
                d3 = f3;
                d5 = f5;
            }
            if (k < n) {
                const Bytes e3 = H3<kSide>(p, Load(p));
                Emit(at, R(R(a3, e3), R(b5, R(c5, d5))), Load(in + at));
            }
        }
    }

    // Output row y at column x with only the element rows whose input row
    // lies in [rowLo, rowHi] (the anchor rows of a dilation).
    template <int kSide>
    __attribute__((always_inline)) void PartialRow(int32_t x, int32_t y, int32_t rowLo, int32_t rowHi) const {
        constexpr int32_t hh = kShape == SmallShape::kSquare3 ? 1 : 2;
        Bytes m = c.neutral;
        for (int32_t dy = -hh; dy <= hh; ++dy) {
            if (y + dy < rowLo || y + dy > rowHi) continue;
            const uint8_t* p = in + Index(x, y + dy, stride);
            const Bytes h3 = H3<kSide>(p, Load(p));
            m = R(m, (kShape == SmallShape::kDisc5 && dy != -2 && dy != 2) ? H5<kSide>(p, h3) : h3);
        }
        const size_t at = Index(x, y, stride);
        Emit(at, m, Load(in + at));
    }
};

constexpr int32_t kSmallBand = 16;

// Binary dilation over the whole region: every region pixel written.
template <class K>
__attribute__((always_inline)) inline void SmallDilateRegion(const K& k, const Region& roi, int32_t half) {
    const int32_t W = roi.Width();
    const int32_t rowLo = roi.top + half, rowHi = roi.bottom - half;  // anchor rows
    const int32_t fullLo = roi.top + 2 * half, fullHi = roi.bottom - 2 * half;
    const int32_t xl = roi.left, xr = roi.left + W - kLanes;
    const auto blocks = [&](auto&& run) __attribute__((always_inline)) {
        run(std::integral_constant<int, 1>{}, xl);
        for (int32_t j = kLanes; j < W - kLanes; j += kLanes)
            run(std::integral_constant<int, 0>{}, roi.left + std::min(j, W - 2 * kLanes));
        run(std::integral_constant<int, 2>{}, xr);
    };
    for (int32_t y = roi.top; y <= roi.bottom; ++y) {
        if (y >= fullLo && y <= fullHi) {
            const int32_t n = std::min(kSmallBand, fullHi + 1 - y);
            blocks([&](auto side, int32_t x)
                       __attribute__((always_inline)) { k.template Band<decltype(side)::value>(x, y, n); });
            y += n - 1;
            continue;
        }
        blocks([&](auto side, int32_t x) __attribute__((always_inline)) {
            k.template PartialRow<decltype(side)::value>(x, y, rowLo, rowHi);
        });
    }
}

// Erosion or a grayscale form: output columns [x0, x0 + nx) of rows
// [y0, y0 + ny) (absolute, nx >= 32, the element inside the region there);
// the rest of the region keeps the base.
template <class K>
__attribute__((always_inline)) inline void SmallInsideRegion(const K& k, const uint8_t* base, uint8_t* out,
                                                             size_t stride, const Region& roi, int32_t x0, int32_t nx,
                                                             int32_t y0, int32_t ny) {
    const int32_t W = roi.Width();
    for (int32_t y = roi.top; y <= roi.bottom; ++y) {
        const uint8_t* b = base + Index(roi.left, y, stride);
        uint8_t* o = out + Index(roi.left, y, stride);
        if (y < y0 || y >= y0 + ny) {
            KeepBase(b, o, W);
            continue;
        }
        const int32_t n = std::min(kSmallBand, y0 + ny - y);
        for (int32_t r = 0; r < n; ++r) {
            KeepBase(b + r * stride, o + r * stride, x0 - roi.left);
            KeepBase(b + r * stride + (x0 + nx - roi.left), o + r * stride + (x0 + nx - roi.left),
                     roi.right + 1 - (x0 + nx));
        }
        // the first block at x0, the others on the region's 32-column grid
        // (aligned stores where the rows are), the last one ending at x0 + nx
        const int32_t lo = x0 - roi.left, hi = lo + nx;
        k.template Band<0>(x0, y, n);
        for (int32_t j = (lo / kLanes + 1) * kLanes; j < hi; j += kLanes)
            k.template Band<0>(roi.left + std::min(j, hi - kLanes), y, n);
        y += n - 1;
    }
}

// Builds the constants and runs the kernel for the settings; false (nothing
// written) when the element is not one of the two, the foreground lies
// outside 0 .. 255 or the region is too small for the blocks.
template <bool kDilate>
__attribute__((always_inline)) inline bool SmallElementWork(const uint8_t* in, const uint8_t* base, uint8_t* out,
                                                            int32_t stride, const Region& roi, SmallShape shape,
                                                            int32_t value, bool gray, int32_t foreground,
                                                            int32_t background) {
    constexpr bool dilate = kDilate;
    if (shape == SmallShape::kNone) return false;
    const int32_t half = shape == SmallShape::kSquare3 ? 1 : 2;
    const int32_t W = roi.Width(), H = roi.Height();
    if (!gray && (foreground < 0 || foreground > 255)) return false;
    // dilation: every column of the region is written, through blocks that
    // need W >= 64 + 2 * half; the other forms need one block inside
    if (W < 64 + 2 * half || H < 4 * half + 2) return false;
    const size_t s = size_t(stride);
    const bool baseIsIn = base == in;
    SmallConstants c;
    const uint8_t fg = vision::GrayInRange(gray ? 255 : foreground);
    const bool fg255 = fg == 255;
    // f = 255: max (dilation) or min (erosion) tested against 255; else the
    // pixels XORed with f, min (dilation) or max (erosion) tested against 0
    const bool isMax = gray ? dilate : (dilate == fg255);
    c.k = Splat(fg255 ? 255 : 0);
    c.flip = Splat(fg);
    c.fg = Splat(fg);
    c.bg = Splat(vision::LowByte(background));
    c.neutral = Splat(isMax ? 0 : 255);
    if (gray) {
        const int32_t add = dilate ? std::clamp(value, -255, 255) : -std::clamp(value, -255, 255);
        c.lo = Splat(vision::GrayInRange(std::max(0, -add)));
        c.hi = Splat(vision::GrayInRange(std::min(255, 255 - add)));
        c.add = Splat(vision::LowByte(add));
    }
    for (int32_t d = -2; d <= 2; ++d)
        for (int32_t l = 0; l < kLanes; ++l) {
            // region column of lane l at offset d in the first and the last block
            const int32_t left = l + d, right = W - kLanes + l + d;
            const bool keepL = left >= half && left < W - half, keepR = right >= half && right < W - half;
            c.keepL[d + 2][l] = keepL ? 0xFF : 0;
            c.fillL[d + 2][l] = keepL ? 0 : c.neutral[0];
            c.keepR[d + 2][l] = keepR ? 0xFF : 0;
            c.fillR[d + 2][l] = keepR ? 0 : c.neutral[0];
        }
    const auto run = [&](auto shapeTag, auto maxTag, auto xorTag, auto finishTag, auto baseTag)
        __attribute__((always_inline)) {
        const SmallKernel<decltype(shapeTag)::value, decltype(maxTag)::value, decltype(xorTag)::value,
                          decltype(finishTag)::value, decltype(baseTag)::value>
            k{c, in, base, out, s};
        if (dilate && !gray) {
            SmallDilateRegion(k, roi, half);
        } else if (gray) {
            // windows whose top-left corner lies W - 3 (H - 3) short of the far sides
            const int32_t side = 2 * half + 1;
            SmallInsideRegion(k, base, out, s, roi, roi.left + half, W - side, roi.top + half, H - side);
        } else {
            SmallInsideRegion(k, base, out, s, roi, roi.left + half, W - 2 * half, roi.top + half, H - 2 * half);
        }
    };
    using std::integral_constant;
    const auto withBase = [&](auto shapeTag, auto maxTag, auto xorTag, auto finishTag) __attribute__((always_inline)) {
        if (baseIsIn)
            run(shapeTag, maxTag, xorTag, finishTag, std::true_type{});
        else
            run(shapeTag, maxTag, xorTag, finishTag, std::false_type{});
    };
    const auto withShape = [&](auto shapeTag) __attribute__((always_inline)) {
        if (gray) {
            if (dilate)
                withBase(shapeTag, std::true_type{}, std::false_type{}, integral_constant<Finish, Finish::kGray>{});
            else
                withBase(shapeTag, std::false_type{}, std::false_type{}, integral_constant<Finish, Finish::kGray>{});
        } else if (dilate) {
            if (fg255)
                withBase(shapeTag, std::true_type{}, std::false_type{}, integral_constant<Finish, Finish::kStampOr>{});
            else
                withBase(shapeTag, std::false_type{}, std::true_type{},
                         integral_constant<Finish, Finish::kStampBlend>{});
        } else {
            const bool clear = vision::LowByte(background) == 0;
            if (fg255) {
                if (clear)
                    withBase(shapeTag, std::false_type{}, std::false_type{},
                             integral_constant<Finish, Finish::kErodeClear>{});
                else
                    withBase(shapeTag, std::false_type{}, std::false_type{},
                             integral_constant<Finish, Finish::kErodeBlend>{});
            } else {
                if (clear)
                    withBase(shapeTag, std::true_type{}, std::true_type{},
                             integral_constant<Finish, Finish::kErodeClear>{});
                else
                    withBase(shapeTag, std::true_type{}, std::true_type{},
                             integral_constant<Finish, Finish::kErodeBlend>{});
            }
        }
    };
    if (shape == SmallShape::kSquare3)
        withShape(integral_constant<SmallShape, SmallShape::kSquare3>{});
    else if (!gray)
        withShape(integral_constant<SmallShape, SmallShape::kDisc5>{});
    else
        return false;
    return true;
}

}  // namespace DUVLIN_BLOCKS_BUILD

// The element's shape when it is one of the two, for the binary members
// (value 1; a dilation reads the element mirrored, which leaves these
// symmetric shapes as they are) or, in grayscale, a 3 x 3 square of one value
// (then in `value`).
SmallShape SmallShapeOf(const ElementView& se, bool gray, int32_t& value);

// The baseline build of SmallElementWork<false> (small_element_erode_fast.cpp;
// the dilation's is in small_element_fast.cpp), in a file of its own so that
// each file compiles quickly.
bool SmallErodeBaseline(const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride, const Region& roi,
                        SmallShape shape, int32_t value, bool gray, int32_t foreground, int32_t background);

// The AVX2 build of SmallElementWork (small_element_avx2.cpp).
bool SmallElementAvx2(bool dilate, const uint8_t* in, const uint8_t* base, uint8_t* out, int32_t stride,
                      const Region& roi, SmallShape shape, int32_t value, bool gray, int32_t foreground,
                      int32_t background);

}  // namespace fast
}  // namespace duvlin

#endif  // DUVLIN_SMALL_ELEMENT_ROWS_H
