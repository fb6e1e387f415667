/*
 * probe_sum.cpp - the fast form of sampling a probe and summing its values,
 * used by the profile refinement for every probe across the band.
 *
 * Same samples, same values and same count as MeasLine::Sample (line_
 * sampling.cpp, the reference form) bit for bit, without writing the sample
 * array:
 *   - the sample parameters t (accumulated by adding 1 / n) and 1 - t are
 *     computed once per sample count and shared by all probes of that count;
 *   - a position strictly inside the sampling bounds is read without the
 *     pixel clamping (methods 0 to 2 read at most one pixel beyond the
 *     position, which the bounds keep inside the image); a position on or
 *     near a bound and every other method go through MeasureAt;
 *   - bilinear samples (method 1) are taken four at a time with AVX2 where
 *     the processor has it (the vector level of cpu_dispatch.h, chosen at
 *     run time; tests may limit it): the same double operations
 *     in the same order per lane; the two pixels of each row are read as
 *     one 16-bit word at the smaller of the two columns;
 *   - given a PixelTable (the gray values of a rectangle as doubles, built
 *     once per refinement) that holds every pixel a probe reads, its
 *     bilinear samples are taken in two passes over blocks of up to 256:
 *     positions, the four weights and one table index (the 2 x 2 block's
 *     upper left pixel), then the reads of two neighbouring doubles in
 *     each of the block's rows and the sums. The weights are swapped to
 *     follow the block's pixels rather than the pixels selected to follow
 *     the weights (sums and products do not depend on operand order). The
 *     truncations are roundings toward zero of positive doubles, the
 *     pixels need no conversion, and neither pass waits on the other's
 *     latencies.
 * Cost: O(length) per probe, one sample per pixel of it; bilinear sampling
 * takes about a sixth of the reference's time, and with the table about
 * half that (plus one conversion per pixel of the table): some 80 vector
 * instructions per four samples, about 4.5 cycles a sample.
 */
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

// The AVX2 forms are compiled on x86 and chosen at run time (cpu_dispatch.h).
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VESMAR_HAVE_X86 1
#else
#define VESMAR_HAVE_X86 0
#endif

#include "cpu_dispatch.h"
#include "meas_line.h"
#include "real_to_int.h"

namespace vesmar {

namespace {

// Method 1 at a position strictly inside the bounds: the neighbour column and
// row exist, so no clamping. The exact-centre case of MeasureAt gives the
// same value through the general formula (weights 0 and 1).
inline int BilinearInside(const uint8_t* image, int width, double x, double y) {
    const int ix = vision::TruncToInt(x), iy = vision::TruncToInt(y);
    const double fx = ix + 0.5 - x;
    const double fy = iy + 0.5 - y;
    const int nc = fx <= 0.0 ? ix + 1 : ix - 1;
    const int nr = fy >= 0.0 ? iy - 1 : iy + 1;
    const double ax = std::fabs(fx), ay = std::fabs(fy);
    const uint8_t* own = image + std::size_t(iy) * std::size_t(width);
    const uint8_t* next = image + std::size_t(nr) * std::size_t(width);
    const double v = ay * ((1.0 - ax) * next[ix] + ax * next[nc]) + (1.0 - ay) * ((1.0 - ax) * own[ix] + ax * own[nc]);
    return vision::RoundHalfUpToInt(v);  // v in [0, 255]
}

// Method 2 strictly inside the bounds (the 3 x 3 pixels exist).
inline int InverseDistanceInside(const uint8_t* image, int width, double x, double y) {
    const int ix = vision::TruncToInt(x), iy = vision::TruncToInt(y);
    double w[9];
    double total = 0.0;
    int k = 0;
    for (int r = iy - 1; r <= iy + 1; ++r)
        for (int c = ix - 1; c <= ix + 1; ++c, ++k) {
            const double d = std::sqrt((x - c) * (x - c) + (y - r) * (y - r));
            w[k] = d == 0.0 ? 1e50 : 1.0 / d;
            total += w[k];
        }
    double v = 0.0;
    k = 0;
    for (int r = iy - 1; r <= iy + 1; ++r) {
        const uint8_t* row = image + std::size_t(r) * std::size_t(width);
        for (int c = ix - 1; c <= ix + 1; ++c, ++k) v += row[c] * (w[k] / total);
    }
    int g = vision::RoundHalfUpToInt(v);
    return g < 0 ? 0 : (g > 255 ? 255 : g);
}

#if VESMAR_HAVE_X86
// The low halves of four 64-bit lanes (lane masks) as four 32-bit lanes.
__attribute__((target("avx2"))) inline __m128i Narrow(__m256i v) {
    return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(v, _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6)));
}

// Bilinear samples four at a time while all four lie strictly inside the
// bounds (tested per block when kChecked, else known for the whole line);
// returns how many samples it took (a multiple of four) and adds their
// values to *sum. Per lane the operations of BilinearInside.
template <bool kChecked>
__attribute__((target("avx2"))) int BilinearBlocksAvx2(const uint8_t* image, int width, double sx, double sy, double ex,
                                                       double ey, double xMax, double yMax, const double* t,
                                                       const double* u, int n, int64_t* sum) {
    const __m256d vsx = _mm256_set1_pd(sx), vsy = _mm256_set1_pd(sy);
    const __m256d vex = _mm256_set1_pd(ex), vey = _mm256_set1_pd(ey);
    const __m256d one = _mm256_set1_pd(1.0), half = _mm256_set1_pd(0.5), zero = _mm256_setzero_pd();
    const __m128i oneInt = _mm_set1_epi32(1);
    const __m256d vxMax = _mm256_set1_pd(xMax), vyMax = _mm256_set1_pd(yMax);
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    const __m128i vw = _mm_set1_epi32(width);
    const __m256i low = _mm256_set1_epi32(0xff);
    __m128i acc = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d T = _mm256_loadu_pd(t + i), U = _mm256_loadu_pd(u + i);
        const __m256d px = _mm256_add_pd(_mm256_mul_pd(vsx, U), _mm256_mul_pd(vex, T));
        const __m256d py = _mm256_add_pd(_mm256_mul_pd(vsy, U), _mm256_mul_pd(vey, T));
        if (kChecked) {
            const __m256d inside =
                _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(px, one, _CMP_GE_OQ), _mm256_cmp_pd(px, vxMax, _CMP_LE_OQ)),
                              _mm256_and_pd(_mm256_cmp_pd(py, one, _CMP_GE_OQ), _mm256_cmp_pd(py, vyMax, _CMP_LE_OQ)));
            if (_mm256_movemask_pd(inside) != 0xf) break;
        }
        const __m128i ix = _mm256_cvttpd_epi32(px), iy = _mm256_cvttpd_epi32(py);
        const __m256d fx = _mm256_sub_pd(_mm256_add_pd(_mm256_cvtepi32_pd(ix), half), px);
        const __m256d fy = _mm256_sub_pd(_mm256_add_pd(_mm256_cvtepi32_pd(iy), half), py);
        // Neighbour column ix + 1 where fx <= 0, else ix - 1; row iy - 1 where fy >= 0, else iy + 1.
        // Masks of 64-bit lanes narrowed to 32 bits: all ones (-1) or 0;
        // mask | 1 is then -1 or +1.
        const __m128i rightMask = Narrow(_mm256_castpd_si256(_mm256_cmp_pd(fx, zero, _CMP_LE_OQ)));
        const __m128i upMask = Narrow(_mm256_castpd_si256(_mm256_cmp_pd(fy, zero, _CMP_GE_OQ)));
        const __m128i dc = _mm_sub_epi32(_mm_setzero_si128(), _mm_or_si128(rightMask, oneInt));  // +1 right, else -1
        const __m128i dr = _mm_or_si128(upMask, oneInt);                                         // -1 up, else +1
        // The two pixels of a row are neighbours: one 16-bit read at the
        // smaller column gives both; the own column is its low byte where
        // the neighbour lies to the right (dc = +1), else its high byte.
        const __m128i first = _mm_add_epi32(ix, _mm_srai_epi32(dc, 1));  // min(ix, nc)
        const __m128i own = _mm_add_epi32(_mm_mullo_epi32(iy, vw), first);
        const __m128i next = _mm_add_epi32(_mm_mullo_epi32(_mm_add_epi32(iy, dr), vw), first);
        alignas(16) uint32_t o[8];  // offsets are non-negative: unsigned, no sign extension
        _mm_store_si128(reinterpret_cast<__m128i*>(o), next);
        _mm_store_si128(reinterpret_cast<__m128i*>(o + 4), own);
        auto word = [image](uint32_t at) {
            uint16_t v;
            std::memcpy(&v, image + at, 2);
            return int(v);
        };
        const __m256i words = _mm256_setr_epi32(word(o[0]), word(o[1]), word(o[2]), word(o[3]), word(o[4]), word(o[5]),
                                                word(o[6]), word(o[7]));
        const __m256i lowByte = _mm256_and_si256(words, low), highByte = _mm256_srli_epi32(words, 8);
        const __m256i right2 = _mm256_set_m128i(rightMask, rightMask);
        const __m256i ownColumn = _mm256_blendv_epi8(highByte, lowByte, right2);
        const __m256i nbColumn = _mm256_blendv_epi8(lowByte, highByte, right2);
        const __m256d pA = _mm256_cvtepi32_pd(_mm256_castsi256_si128(ownColumn));       // P(ix, nr)
        const __m256d pB = _mm256_cvtepi32_pd(_mm256_castsi256_si128(nbColumn));        // P(nc, nr)
        const __m256d pC = _mm256_cvtepi32_pd(_mm256_extracti128_si256(ownColumn, 1));  // P(ix, iy)
        const __m256d pD = _mm256_cvtepi32_pd(_mm256_extracti128_si256(nbColumn, 1));   // P(nc, iy)
        const __m256d ax = _mm256_and_pd(fx, absMask), ay = _mm256_and_pd(fy, absMask);
        const __m256d rx = _mm256_sub_pd(one, ax), ry = _mm256_sub_pd(one, ay);
        const __m256d top = _mm256_add_pd(_mm256_mul_pd(rx, pA), _mm256_mul_pd(ax, pB));
        const __m256d bottom = _mm256_add_pd(_mm256_mul_pd(rx, pC), _mm256_mul_pd(ax, pD));
        const __m256d v = _mm256_add_pd(_mm256_mul_pd(ay, top), _mm256_mul_pd(ry, bottom));
        acc = _mm_add_epi32(acc, _mm256_cvttpd_epi32(_mm256_add_pd(v, half)));
    }
    alignas(16) int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), acc);
    *sum += int64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    return i;
}

// The pairs (left, right) of table values at four indices: lanes 0 and 2
// loaded together, 1 and 3 likewise, then split into the left and the
// right values of the four lanes.
__attribute__((target("avx2"))) inline void LoadPairs(const double* values, const int32_t* at, __m256d* left,
                                                      __m256d* right) {
    const __m256d p02 =
        _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(values + at[0])), _mm_loadu_pd(values + at[2]), 1);
    const __m256d p13 =
        _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(values + at[1])), _mm_loadu_pd(values + at[3]), 1);
    *left = _mm256_unpacklo_pd(p02, p13);
    *right = _mm256_unpackhi_pd(p02, p13);
}

// Bilinear samples from a pixel table, all of them inside the sampling
// bounds and their pixels in the table: per lane the value of
// BilinearInside, with the pixel values read as doubles (no conversions)
// and the truncations done by rounding toward zero (the positions and
// v + 0.5 are positive). The 2 x 2 pixels of a sample are taken as the
// block whose upper left corner is (min(ix, nc), min(iy, nr)), one table
// index per sample; the weights follow the pixels instead: the column
// weights (1 - ax, ax) are swapped where the neighbour column lies to the
// left, the row weights (ay, 1 - ay) where the neighbour row lies below.
// Sums and products do not depend on the order of their operands, so
//   ay * ((1 - ax) P(ix, nr) + ax P(nc, nr)) + (1 - ay) * (...)
// is computed bit for bit with no selection of pixels. Two passes over
// blocks of up to 256 samples: the positions, the four weights and the
// index first, then the reads and sums, so neither pass waits long on the
// other's latency. Returns the samples taken (a multiple of four) and adds
// their values to *sum.
__attribute__((target("avx2"))) int BilinearTableAvx2(const PixelTable& table, double sx, double sy, double ex,
                                                      double ey, const double* t, const double* u, int n,
                                                      int64_t* sum) {
    constexpr int kBlock = 256;
    const __m256d vsx = _mm256_set1_pd(sx), vsy = _mm256_set1_pd(sy);
    const __m256d vex = _mm256_set1_pd(ex), vey = _mm256_set1_pd(ey);
    const __m256d one = _mm256_set1_pd(1.0), half = _mm256_set1_pd(0.5);
    const __m256d absMask = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7fffffffffffffffLL));
    const __m256d stride = _mm256_set1_pd(double(table.columns));
    // Table index of (column c, row r): (r - top) * columns + (c - left),
    // whole numbers far below 2^53 in any order of the sums.
    const double offset = -double(table.top) * table.columns - double(table.left);
    const __m256d base = _mm256_set1_pd(offset), baseLeft = _mm256_set1_pd(offset - 1.0);
    const double* upper = table.values.get();
    const double* lower = upper + table.columns;
    alignas(32) double wLeft[kBlock], wRight[kBlock], wUp[kBlock], wDown[kBlock];
    alignas(32) int32_t at[kBlock];
    __m256d acc = _mm256_setzero_pd();
    const int whole = n - n % 4;
    for (int b = 0; b < whole; b += kBlock) {
        const int m = whole - b < kBlock ? whole - b : kBlock;
        for (int j = 0; j < m; j += 4) {
            const __m256d T = _mm256_loadu_pd(t + b + j), U = _mm256_loadu_pd(u + b + j);
            const __m256d px = _mm256_add_pd(_mm256_mul_pd(vsx, U), _mm256_mul_pd(vex, T));
            const __m256d py = _mm256_add_pd(_mm256_mul_pd(vsy, U), _mm256_mul_pd(vey, T));
            const __m256d tx = _mm256_round_pd(px, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            const __m256d ty = _mm256_round_pd(py, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
            const __m256d fx = _mm256_sub_pd(_mm256_add_pd(tx, half), px);
            const __m256d fy = _mm256_sub_pd(_mm256_add_pd(ty, half), py);
            const __m256d ax = _mm256_and_pd(fx, absMask), ay = _mm256_and_pd(fy, absMask);
            const __m256d rx = _mm256_sub_pd(one, ax), ry = _mm256_sub_pd(one, ay);
            // Neighbour column ix + 1 where fx <= 0, else ix - 1; row iy - 1
            // where fy >= 0, else iy + 1. The selections go by the sign
            // bits of fx and fy: fy is never -0, and where fx is +0 (the
            // neighbour to the right, ax = 0) the block to the left gives
            // the same value, 0 P(ix - 1) + 1 P(ix) = 1 P(ix) + 0 P(ix + 1).
            _mm256_store_pd(wLeft + j, _mm256_blendv_pd(ax, rx, fx));
            _mm256_store_pd(wRight + j, _mm256_blendv_pd(rx, ax, fx));
            _mm256_store_pd(wUp + j, _mm256_blendv_pd(ay, ry, fy));
            _mm256_store_pd(wDown + j, _mm256_blendv_pd(ry, ay, fy));
            const __m256d column = _mm256_blendv_pd(_mm256_add_pd(tx, baseLeft), _mm256_add_pd(tx, base), fx);
            const __m256d row = _mm256_blendv_pd(_mm256_sub_pd(ty, one), ty, fy);
            const __m256d index = _mm256_add_pd(_mm256_mul_pd(row, stride), column);
            _mm_store_si128(reinterpret_cast<__m128i*>(at + j), _mm256_cvttpd_epi32(index));
        }
        for (int j = 0; j < m; j += 4) {
            __m256d upLeft, upRight, downLeft, downRight;
            LoadPairs(upper, at + j, &upLeft, &upRight);
            LoadPairs(lower, at + j, &downLeft, &downRight);
            const __m256d wl = _mm256_load_pd(wLeft + j), wr = _mm256_load_pd(wRight + j);
            const __m256d top = _mm256_add_pd(_mm256_mul_pd(wl, upLeft), _mm256_mul_pd(wr, upRight));
            const __m256d bottom = _mm256_add_pd(_mm256_mul_pd(wl, downLeft), _mm256_mul_pd(wr, downRight));
            const __m256d v = _mm256_add_pd(_mm256_mul_pd(_mm256_load_pd(wUp + j), top),
                                            _mm256_mul_pd(_mm256_load_pd(wDown + j), bottom));
            acc = _mm256_add_pd(acc, _mm256_round_pd(_mm256_add_pd(v, half), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
        }
    }
    alignas(32) double lanes[4];
    _mm256_store_pd(lanes, acc);
    // Each lane holds a whole number below 2^31 (fewer than 2^23 samples of at most 255).
    for (double lane : lanes) *sum += vision::TruncToInt(lane);
    return whole;
}

#endif

}  // namespace

void SampleSteps::Prepare(int count) {
    if (count == n) return;
    n = count;
    t.resize(std::size_t(count));
    u.resize(std::size_t(count));
    const double step = 1.0 / count;
    double tt = 0.0;
    for (int i = 0; i < count; ++i) {
        t[std::size_t(i)] = tt;
        u[std::size_t(i)] = 1.0 - tt;
        tt += step;
    }
}

namespace {

// The conversion loop of PixelTable::Build, compiled for the processors
// that use the table.
#if VESMAR_HAVE_X86
__attribute__((target("avx2")))
#endif
void ConvertRows(const uint8_t* image, int width, int left, int top, int columns, int rows, double* out) {
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = image + std::size_t(top + r) * std::size_t(width) + std::size_t(left);
        for (int c = 0; c < columns; ++c) *out++ = row[c];
    }
}

}  // namespace

bool PixelTable::Serves(int method) {
#if VESMAR_HAVE_X86
    return method == kSampleBilinear && vision::VectorLevelIs(vision::VectorLevel::kAvx2);
#else
    (void)method;
    return false;
#endif
}

bool PixelTable::Build(const uint8_t* image, int width, int height, int x0, int y0, int x1, int y1) {
    left = x0 < 0 ? 0 : x0;
    top = y0 < 0 ? 0 : y0;
    const int right = x1 > width - 1 ? width - 1 : x1;
    const int bottom = y1 > height - 1 ? height - 1 : y1;
    columns = right >= left ? right - left + 1 : 0;
    rows = bottom >= top ? bottom - top + 1 : 0;
    const std::size_t need = std::size_t(columns) * std::size_t(rows);
    if (image != nullptr && need > capacity) {
        values.reset(new (std::nothrow) double[need]);
        capacity = values != nullptr ? need : 0;
    }
    if (image == nullptr || need == 0 || need > capacity) {
        columns = rows = 0;
        return false;
    }
    ConvertRows(image, width, left, top, columns, rows, values.get());
    return true;
}

bool PixelTable::Covers(double xMin, double xMax, double yMin, double yMax) const {
    // A sample at x reads columns trunc(x) - 1 .. trunc(x) + 1, rows alike.
    return columns > 0 && xMin >= left + 2 && xMax < left + columns - 1 && yMin >= top + 2 && yMax < top + rows - 1;
}

int MeasLine::SampleSum(int method, SampleSteps& steps, int64_t* sum, const PixelTable* table) const {
    (void)table;  // read by the AVX2 form only
    *sum = 0;
    const int n = SampleCount();
    if (n <= 0) return 0;
    steps.Prepare(n);
    const double* t = steps.t.data();
    const double* u = steps.u.data();
    const double xMax = double(width) - 2.0;
    const double yMax = double(height) - 2.0;
    const bool direct = image != nullptr && width > 0 && height > 0 && (method >= 0 && method <= 2);
    int64_t s = 0;
    int i = 0;
#if VESMAR_HAVE_X86
    // Sample counts of a probe stay far below 2^23, so a lane's sum of
    // values fits in 32 bits.
    if (direct && method == kSampleBilinear && n < (1 << 23) && vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        // Every computed position lies between the end points up to a few
        // units in the last place of the largest coordinate, so a line whose
        // end points are inside by this margin has every sample inside.
        const double big =
            std::fmax(std::fmax(std::fabs(start.x), std::fabs(end.x)), std::fmax(std::fabs(start.y), std::fabs(end.y)));
        const double margin = 1e-9 + 1e-12 * big;
        const bool allInside = std::fmin(start.x, end.x) >= 1.0 + margin &&
                               std::fmax(start.x, end.x) <= xMax - margin &&
                               std::fmin(start.y, end.y) >= 1.0 + margin && std::fmax(start.y, end.y) <= yMax - margin;
        if (allInside && table != nullptr &&
            table->Covers(std::fmin(start.x, end.x) - margin, std::fmax(start.x, end.x) + margin,
                          std::fmin(start.y, end.y) - margin, std::fmax(start.y, end.y) + margin)) {
            i = BilinearTableAvx2(*table, start.x, start.y, end.x, end.y, t, u, n, &s);
        } else {
            i = allInside
                    ? BilinearBlocksAvx2<false>(image, width, start.x, start.y, end.x, end.y, xMax, yMax, t, u, n, &s)
                    : BilinearBlocksAvx2<true>(image, width, start.x, start.y, end.x, end.y, xMax, yMax, t, u, n, &s);
        }
    }
#endif
    for (; i < n; ++i) {
        double x = start.x * u[i] + end.x * t[i];
        double y = start.y * u[i] + end.y * t[i];
        if (direct && x >= 1.0 && x <= xMax && y >= 1.0 && y <= yMax) {
            switch (method) {
                case kSampleDirect:
                    s += image[std::size_t(vision::TruncToInt(y)) * std::size_t(width) +
                               std::size_t(vision::TruncToInt(x))];
                    break;
                case kSampleBilinear:
                    s += BilinearInside(image, width, x, y);
                    break;
                default:
                    s += InverseDistanceInside(image, width, x, y);
                    break;
            }
            continue;
        }
        if (!(SnapInside(x, 1.0, xMax) && SnapInside(y, 1.0, yMax))) break;
        s += MeasureAt(MeasPoint(x, y, 0), method);
    }
    *sum = s;
    return i;
}

}  // namespace vesmar
