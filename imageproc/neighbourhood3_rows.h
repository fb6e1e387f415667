/*
 * neighbourhood3_rows.h - the row loops of the 3 x 3 byte filters, written
 * once over a vector kit and compiled once per vector form:
 * neighbourhood3_fast.cpp includes this file (no include guard) after
 * defining N3_OPS (the kit: a struct of static functions), N3_TARGET (the
 * target attribute of the form) and N3_SUFFIX (appended to each name).
 *
 * Every loop covers the output columns 1 .. width - 2 with blocks of kBytes
 * pixels starting at 1, 1 + kBytes, ..., the last block moved left to end at
 * width - 2 (it overlaps its neighbour and writes the same bytes again), so
 * width >= kBytes + 2 is required; a block reads columns x0 - 1 .. x0 + kBytes.
 * Pixels x0 + 2k and x0 + 2k + 1 of a block go to lane k of an even and an
 * odd vector of 16-bit lanes: loaded from x0 - 1 and x0 + 1, word k holds
 * (x0 + 2k - 1, x0 + 2k) and (x0 + 2k + 1, x0 + 2k + 2), so a row's 1-w-1
 * sums are one multiply-add of byte pairs and one mask or shift each.
 */
#define N3_JOIN2(a, b) a##b
#define N3_JOIN(a, b) N3_JOIN2(a, b)
#define N3_NAME(name) N3_JOIN(name, N3_SUFFIX)

// The 1-w-1 sums of row `row` for the block at x0: even lanes to e, odd to o.
N3_TARGET static inline __attribute__((always_inline)) void N3_NAME(RowSums)(const uint8_t* row, int64_t x0,
                                                                             typename N3_OPS::V weightsEven,
                                                                             typename N3_OPS::V weightsOdd,
                                                                             typename N3_OPS::V* e,
                                                                             typename N3_OPS::V* o) {
    using O = N3_OPS;
    const typename O::V left = O::Load(row + x0 - 1), right = O::Load(row + x0 + 1);
    *e = O::Add16(O::MulAddPairs(left, weightsEven), O::LowBytes(right));
    *o = O::Add16(O::HighBytes(left), O::MulAddPairs(right, weightsOdd));
}

// Binomial mean, or with `sharpen` the 9 C - 8 neighbours kernel, of rows
// 1 .. height - 2. ring: 3 rows of 2 * blocks vectors of 16-bit row sums
// (6 * blocks * kBytes bytes); block b keeps its even lanes at vector 2 b of a
// row and its odd lanes at 2 b + 1.
template <bool sharpen>
N3_TARGET static void N3_NAME(SeparableRows)(const uint8_t* __restrict src, uint8_t* __restrict dst, int64_t width,
                                             int64_t height, uint8_t* __restrict ring) {
    using O = N3_OPS;
    using V = typename O::V;
    constexpr int64_t kBytes = O::kBytes;
    const int64_t blocks = (width - 2 + kBytes - 1) / kBytes;
    const int64_t lastX0 = width - 1 - kBytes;
    // Byte pairs (w0, w1) as multiply-add weights: 1-2-1 for the binomial, 1-1-1 for the box sum.
    const int8_t side = sharpen ? 1 : 2;
    const V weightsEven = O::Pairs(1, side), weightsOdd = O::Pairs(side, 1);
    const V tenLow = O::Pairs(10, 0), tenHigh = O::Pairs(0, 10);
    const int64_t ringRow = 2 * blocks * kBytes;
    for (int64_t y = 0; y < 2; ++y) {
        uint8_t* sums = ring + y * ringRow;
        for (int64_t b = 0; b < blocks; ++b) {
            const int64_t x0 = b + 1 < blocks ? 1 + b * kBytes : lastX0;
            V e, o;
            N3_NAME(RowSums)(src + y * width, x0, weightsEven, weightsOdd, &e, &o);
            O::Store(sums + 2 * b * kBytes, e);
            O::Store(sums + (2 * b + 1) * kBytes, o);
        }
    }
    for (int64_t y = 1; y + 1 < height; ++y) {
        const uint8_t* north = ring + ((y - 1) % 3) * ringRow;
        const uint8_t* centre = ring + (y % 3) * ringRow;
        uint8_t* south = ring + ((y + 1) % 3) * ringRow;
        const uint8_t* below = src + (y + 1) * width;
        const uint8_t* row = src + y * width;
        uint8_t* out = dst + y * width;
        for (int64_t b = 0; b < blocks; ++b) {
            const int64_t x0 = b + 1 < blocks ? 1 + b * kBytes : lastX0;
            V se, so;
            N3_NAME(RowSums)(below, x0, weightsEven, weightsOdd, &se, &so);
            const int64_t e = 2 * b * kBytes, o = e + kBytes;
            O::Store(south + e, se);
            O::Store(south + o, so);
            const V ne = O::Load(north + e), no = O::Load(north + o);
            const V ce = O::Load(centre + e), co = O::Load(centre + o);
            V even, odd;
            if constexpr (sharpen) {
                // 10 C - (box sum) = 9 C - (the eight neighbours), -2295 .. 2550;
                // the saturating pack clamps it to 0 .. 255.
                const V c = O::Load(row + x0);
                even = O::Sub16(O::MulAddPairs(c, tenLow), O::Add16(O::Add16(ne, ce), se));
                odd = O::Sub16(O::MulAddPairs(c, tenHigh), O::Add16(O::Add16(no, co), so));
            } else {
                // (n + 2 c + s + 8) >> 4 of the 1-2-1 row sums, at most 16 * 255.
                even = O::RoundedSixteenth(O::Add16(O::Add16(ne, se), O::Add16(ce, ce)));
                odd = O::RoundedSixteenth(O::Add16(O::Add16(no, so), O::Add16(co, co)));
            }
            O::Store(out + x0, O::PackEvenOdd(even, odd));
        }
    }
}

// The sorted values (lo, mid, hi) of the columns x .. x + kBytes - 1 of rows
// n, c, s: six min/max operations.
struct N3_NAME(Sorted) {
    typename N3_OPS::V lo, mid, hi;
};

N3_TARGET static inline __attribute__((always_inline)) N3_NAME(Sorted)
    N3_NAME(SortColumns)(const uint8_t* n, const uint8_t* c, const uint8_t* s, int64_t x) {
    using O = N3_OPS;
    using V = typename O::V;
    const V a = O::Load(n + x), b = O::Load(c + x), d = O::Load(s + x);
    const V small = O::Min8(a, b), large = O::Max8(a, b);
    const V largeOrD = O::Min8(large, d);
    return {O::Min8(small, largeOrD), O::Max8(small, largeOrD), O::Max8(large, d)};
}

// The median of the 3 x 3 windows whose columns are sorted in left, centre
// and right: the median of the largest column minimum, the median of the
// column medians and the smallest column maximum (twelve min/max operations).
N3_TARGET static inline __attribute__((always_inline)) typename N3_OPS::V N3_NAME(WindowMedian)(
    const N3_NAME(Sorted) & left, const N3_NAME(Sorted) & centre, const N3_NAME(Sorted) & right) {
    using O = N3_OPS;
    using V = typename O::V;
    const V maxLo = O::Max8(O::Max8(left.lo, centre.lo), right.lo);
    const V minHi = O::Min8(O::Min8(left.hi, centre.hi), right.hi);
    const V medMid = O::Max8(O::Min8(left.mid, centre.mid), O::Min8(O::Max8(left.mid, centre.mid), right.mid));
    return O::Max8(O::Min8(maxLo, medMid), O::Min8(O::Max8(maxLo, medMid), minHi));
}

// The 3 x 3 median of rows 1 .. height - 2. Each block's columns are sorted
// once; the columns one to the left and one to the right come from the
// block and its neighbours by byte shifts (Shifted), except at the row's
// ends, where they are sorted from their own loads, as is the last block
// when it is moved left.
N3_TARGET static void N3_NAME(MedianRows)(const uint8_t* __restrict src, uint8_t* __restrict dst, int64_t width,
                                          int64_t height) {
    using O = N3_OPS;
    using S = N3_NAME(Sorted);
    constexpr int64_t kBytes = O::kBytes;
    const int64_t fullBlocks = (width - 2) / kBytes;  // blocks at 1, 1 + kBytes, ... inside the row
    const int64_t lastX0 = width - 1 - kBytes;
    for (int64_t y = 1; y + 1 < height; ++y) {
        const uint8_t* c = src + y * width;
        const uint8_t* n = c - width;
        const uint8_t* s = c + width;
        uint8_t* out = dst + y * width;
        S left = N3_NAME(SortColumns)(n, c, s, 0);
        S centre = N3_NAME(SortColumns)(n, c, s, 1);
        for (int64_t b = 0; b < fullBlocks; ++b) {
            const int64_t x0 = 1 + b * kBytes;
            S right, next, nextLeft;
            if (b + 1 < fullBlocks) {
                next = N3_NAME(SortColumns)(n, c, s, x0 + kBytes);
                O::Shifted(centre.lo, next.lo, &right.lo, &nextLeft.lo);
                O::Shifted(centre.mid, next.mid, &right.mid, &nextLeft.mid);
                O::Shifted(centre.hi, next.hi, &right.hi, &nextLeft.hi);
            } else {
                right = N3_NAME(SortColumns)(n, c, s, x0 + 1);
            }
            O::Store(out + x0, N3_NAME(WindowMedian)(left, centre, right));
            left = nextLeft;
            centre = next;
        }
        if (1 + fullBlocks * kBytes <= width - 2) {
            const S l = N3_NAME(SortColumns)(n, c, s, lastX0 - 1);
            const S m = N3_NAME(SortColumns)(n, c, s, lastX0);
            const S r = N3_NAME(SortColumns)(n, c, s, lastX0 + 1);
            O::Store(out + lastX0, N3_NAME(WindowMedian)(l, m, r));
        }
    }
}

#undef N3_NAME
#undef N3_JOIN
#undef N3_JOIN2
