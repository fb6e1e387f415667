/*
 * rotate_fast.cpp - the fast form of the rotation about the centre, with
 * results identical to RotateReference (transforms.cpp).
 *
 * Method: the products (x - cx) cos and (x - cx) sin come from per-column
 * tables and (y - cy) sin, (y - cy) cos once per row, so each sample
 * position costs the reference's two additions per coordinate, in the same
 * double operations and order. Along a row both coordinates are monotonic in
 * x, so the columns whose samples fall inside the image are one run, found
 * by a search that starts from the previous row's answer; the rest of the row
 * is 0. The output is walked in tiles of kTileRows rows by kTileColumns
 * columns, so the source rows that a slanted line of samples crosses stay
 * cached from one output row of a tile to the next (without tiles a
 * 2592 x 1944 frame at 17 degrees runs about 1.7 times slower); rows up to
 * twice the tile width are not split.
 *
 * Each run goes in chunks of 64 pixels through three passes over small
 * scratch arrays: the positions, weights and pair offsets in double lanes
 * (four with AVX2, two with SSE4.1); the four neighbours, two 16-bit loads a
 * pixel (scalar: the processor's gathers are slower); the bilinear values in
 * double lanes. The AVX2 form loads the neighbours of the next chunk while it
 * computes the values of the current one, so the scalar loads run beside the
 * vector work. About 34 vector operations per four pixels and 5 scalar
 * loads and stores per pixel, independent of the angle; cost O(pixels).
 *
 * The vector passes take the samples strictly inside the last column and row
 * (sx < width - 1, sy < height - 1), whose integer parts are at most
 * width - 2 and height - 2, so the four neighbours are always a pair in each
 * of two rows of the image. The few samples exactly on the last column or
 * row go one at a time with their integer parts clamped to the last pair: at
 * sx = width - 1 the reference reads column width - 1 with weight
 * 1 - fx = 1 and nothing to its right; here it is the right member of the
 * pair, with weight fx = 1, and the left one has weight 0, which gives the
 * same double (A * 1 + 0 = 0 + A * 1 = A, every term finite and
 * non-negative). Likewise for the last row with fy. Images of width or
 * height 1 (and beyond 32-bit offsets) run one pixel at a time with
 * neighbours beyond the last column or row read at the last one.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cpu_dispatch.h"
#include "real_to_int.h"
#include "transforms.h"

#if VISION_X86_VECTOR_FORMS
#include <immintrin.h>
#endif

namespace ranoke::filters {
namespace {

// Rows and columns of an output tile (the source rows a tile's samples cross
// stay cached between its rows).
constexpr int kTileRows = 16;
constexpr int kTileColumns = 512;

// The constants of one row's run of inside samples.
struct RotationRun {
    const uint8_t* src;
    const double* colCos;  // (x - cx) cos of the run's first column on
    const double* colSin;
    double rowSin, rowCos, cx, cy;
    int32_t width, height;
    uint8_t* out;  // the run's first output pixel
    int32_t n;     // pixels in the run
};

// One inside sample (width, height >= 2), the same double operations as the
// reference with the integer parts clamped to the last pair.
inline uint8_t SampleInside(const RotationRun& r, int32_t x) {
    const double sx = r.colCos[x] - r.rowSin + r.cx;
    const double sy = r.colSin[x] + r.rowCos + r.cy;
    int32_t ix = vision::TruncInRange(sx), iy = vision::TruncInRange(sy);
    ix = std::min(ix, r.width - 2);
    iy = std::min(iy, r.height - 2);
    const double fx = sx - ix, fy = sy - iy;
    const uint8_t* top = r.src + int64_t(iy) * r.width + ix;
    const uint8_t* below = top + r.width;
    const int p00 = top[0], p10 = top[1], p01 = below[0], p11 = below[1];
    const double v = ((1 - fy) * p00 + fy * p01) * (1 - fx) + ((1 - fy) * p10 + fy * p11) * fx + 0.5;
    return vision::GrayInRange(vision::TruncInRange(v));
}

// A run goes in chunks of kChunk pixels, each in three passes through small
// scratch arrays: positions, weights and pair offsets; the four neighbours of
// each pixel as four bytes p00, p10, p01, p11, its pairs copied from the two
// rows as they lie; the bilinear values.
constexpr int32_t kChunk = 64;

struct alignas(32) ChunkScratch {
    double fx[kChunk], fy[kChunk];
    int32_t at[kChunk];
    uint32_t quads[kChunk];
};

// The neighbours of pixels i .. i + 15 of a chunk, copied as they lie: the
// pair of the upper row as the low half of the pixel's word, the pair of the
// lower row as its high half.
inline void Quads16(const RotationRun& r, ChunkScratch& s, int32_t i) {
    // Everything read into locals first: the byte stores may alias it.
    uint8_t* words = reinterpret_cast<uint8_t*>(s.quads);
    const uint8_t* top = r.src;
    const uint8_t* below = r.src + r.width;
#pragma GCC unroll 16
    for (int32_t j = i; j < i + 16; ++j) {
        const int32_t at = s.at[j];
        std::memcpy(words + 4 * j, top + at, 2);
        std::memcpy(words + 4 * j + 2, below + at, 2);
    }
}

// The chunk passes in plain C++ (loops the compiler vectorizes for the
// SSE4.1 and the portable forms): positions and weights, values.
VISION_KERNEL_BODY void ChunkPositionsBody(const RotationRun& r, ChunkScratch& s, int32_t x, int32_t m) {
    const double* __restrict colCos = r.colCos + x;
    const double* __restrict colSin = r.colSin + x;
    double* __restrict fxs = s.fx;
    double* __restrict fys = s.fy;
    int32_t* __restrict at = s.at;
    const double rowSin = r.rowSin, rowCos = r.rowCos, cx = r.cx, cy = r.cy;
    const int32_t width = r.width;
    for (int32_t i = 0; i < m; ++i) {
        const double sx = colCos[i] - rowSin + cx;
        const double sy = colSin[i] + rowCos + cy;
        const int32_t ix = vision::TruncInRange(sx), iy = vision::TruncInRange(sy);
        fxs[i] = sx - ix;
        fys[i] = sy - iy;
        at[i] = iy * width + ix;
    }
}

VISION_KERNEL_BODY void ChunkValuesBody(const ChunkScratch& s, uint8_t* __restrict out, int32_t m) {
    const double* __restrict fxs = s.fx;
    const double* __restrict fys = s.fy;
    const uint8_t* __restrict quads = reinterpret_cast<const uint8_t*>(s.quads);
    for (int32_t i = 0; i < m; ++i) {
        const uint8_t* q = quads + 4 * i;
        const int p00 = q[0], p10 = q[1], p01 = q[2], p11 = q[3];
        const double fx = fxs[i], fy = fys[i];
        const double v = ((1 - fy) * p00 + fy * p01) * (1 - fx) + ((1 - fy) * p10 + fy * p11) * fx + 0.5;
        out[i] = vision::GrayInRange(vision::TruncInRange(v));
    }
}

// A run in chunks, each pass over a chunk in turn.
template <typename Positions, typename Values>
VISION_KERNEL_BODY void RunChunked(const RotationRun& r, Positions positions, Values values) {
    ChunkScratch s;
    for (int32_t x = 0; x < r.n; x += kChunk) {
        const int32_t m = std::min(kChunk, r.n - x);
        positions(r, s, x, m);
        uint8_t* words = reinterpret_cast<uint8_t*>(s.quads);
        const uint8_t* top = r.src;
        const uint8_t* below = r.src + r.width;
        for (int32_t i = 0; i < m; ++i) {
            const int32_t at = s.at[i];
            std::memcpy(words + 4 * i, top + at, 2);
            std::memcpy(words + 4 * i + 2, below + at, 2);
        }
        values(s, r.out + x, m);
    }
}

void ChunkPositionsPortable(const RotationRun& r, ChunkScratch& s, int32_t x, int32_t m) {
    ChunkPositionsBody(r, s, x, m);
}
void ChunkValuesPortable(const ChunkScratch& s, uint8_t* out, int32_t m) { ChunkValuesBody(s, out, m); }
void RunPortable(const RotationRun& r) { RunChunked(r, ChunkPositionsPortable, ChunkValuesPortable); }

#if VISION_X86_VECTOR_FORMS

// Positions of four samples: weights to fx, fy, offsets of their top pairs
// to at.
__attribute__((target("avx2"))) inline void Positions4Avx2(const double* colCos, const double* colSin, __m256d rowSin,
                                                           __m256d rowCos, __m256d cx, __m256d cy, __m256d width,
                                                           double* fx, double* fy, int32_t* at) {
    const __m256d sx = _mm256_add_pd(_mm256_sub_pd(_mm256_loadu_pd(colCos), rowSin), cx);
    const __m256d sy = _mm256_add_pd(_mm256_add_pd(_mm256_loadu_pd(colSin), rowCos), cy);
    const __m256d ix = _mm256_round_pd(sx, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    const __m256d iy = _mm256_round_pd(sy, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    _mm256_store_pd(fx, _mm256_sub_pd(sx, ix));
    _mm256_store_pd(fy, _mm256_sub_pd(sy, iy));
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(iy, width), ix)));
}

// The bilinear values of four samples from their words of neighbours (p00,
// p10, p01, p11 from the low byte up), as 32-bit lanes.
__attribute__((target("avx2"))) inline __m128i Values4Avx2(const double* fxs, const double* fys, const uint32_t* quads,
                                                           __m128i byte0, __m128i byte1, __m128i byte2, __m128i byte3,
                                                           __m256d one, __m256d half) {
    const __m128i q = _mm_load_si128(reinterpret_cast<const __m128i*>(quads));
    const __m256d p00 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(q, byte0));
    const __m256d p10 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(q, byte1));
    const __m256d p01 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(q, byte2));
    const __m256d p11 = _mm256_cvtepi32_pd(_mm_shuffle_epi8(q, byte3));
    const __m256d fx = _mm256_load_pd(fxs), fy = _mm256_load_pd(fys);
    const __m256d gx = _mm256_sub_pd(one, fx), gy = _mm256_sub_pd(one, fy);
    const __m256d left = _mm256_add_pd(_mm256_mul_pd(gy, p00), _mm256_mul_pd(fy, p01));
    const __m256d right = _mm256_add_pd(_mm256_mul_pd(gy, p10), _mm256_mul_pd(fy, p11));
    const __m256d v = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(left, gx), _mm256_mul_pd(right, fx)), half);
    return _mm256_cvttpd_epi32(v);
}

struct Avx2Run {
    __m256d rowSin, rowCos, cx, cy, width, one, half;
    __m128i byte0, byte1, byte2, byte3;
};

// Positions of pixels x .. x + m - 1 of a run (m a multiple of 16, at most
// kChunk).
__attribute__((target("avx2"))) inline void ChunkPositionsAvx2(const RotationRun& r, const Avx2Run& k, ChunkScratch& s,
                                                               int32_t x, int32_t m) {
    // The pointers in locals: the vector stores may alias anything.
    const double* colCos = r.colCos + x;
    const double* colSin = r.colSin + x;
    const __m256d rowSin = k.rowSin, rowCos = k.rowCos, cx = k.cx, cy = k.cy, width = k.width;
    for (int32_t i = 0; i < m; i += 4)
        Positions4Avx2(colCos + i, colSin + i, rowSin, rowCos, cx, cy, width, s.fx + i, s.fy + i, s.at + i);
}

__attribute__((target("avx2"))) inline void Values16Avx2(const RotationRun& r, const Avx2Run& k, const ChunkScratch& s,
                                                         int32_t x, int32_t i) {
    const __m128i v0 = Values4Avx2(s.fx + i, s.fy + i, s.quads + i, k.byte0, k.byte1, k.byte2, k.byte3, k.one, k.half);
    const __m128i v1 =
        Values4Avx2(s.fx + i + 4, s.fy + i + 4, s.quads + i + 4, k.byte0, k.byte1, k.byte2, k.byte3, k.one, k.half);
    const __m128i v2 =
        Values4Avx2(s.fx + i + 8, s.fy + i + 8, s.quads + i + 8, k.byte0, k.byte1, k.byte2, k.byte3, k.one, k.half);
    const __m128i v3 =
        Values4Avx2(s.fx + i + 12, s.fy + i + 12, s.quads + i + 12, k.byte0, k.byte1, k.byte2, k.byte3, k.one, k.half);
    const __m128i bytes = _mm_packus_epi16(_mm_packus_epi32(v0, v1), _mm_packus_epi32(v2, v3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(r.out + x + i), bytes);
}

__attribute__((target("avx2"))) void RunAvx2(const RotationRun& r) {
    Avx2Run k;
    k.rowSin = _mm256_set1_pd(r.rowSin);
    k.rowCos = _mm256_set1_pd(r.rowCos);
    k.cx = _mm256_set1_pd(r.cx);
    k.cy = _mm256_set1_pd(r.cy);
    k.width = _mm256_set1_pd(r.width);
    k.one = _mm256_set1_pd(1.0);
    k.half = _mm256_set1_pd(0.5);
    // Byte j of each word, zero-extended to 32 bits.
    const int8_t z = -128;
    k.byte0 = _mm_setr_epi8(0, z, z, z, 4, z, z, z, 8, z, z, z, 12, z, z, z);
    k.byte1 = _mm_setr_epi8(1, z, z, z, 5, z, z, z, 9, z, z, z, 13, z, z, z);
    k.byte2 = _mm_setr_epi8(2, z, z, z, 6, z, z, z, 10, z, z, z, 14, z, z, z);
    k.byte3 = _mm_setr_epi8(3, z, z, z, 7, z, z, z, 11, z, z, z, 15, z, z, z);
    // Chunks of kChunk pixels, the last one (a multiple of 16 pixels) ending
    // at the run's end and overlapping the one before (the same values
    // written again); fewer than 16 pixels one at a time. The neighbours of
    // chunk c + 1 are loaded while the values of chunk c are computed, so the
    // scalar loads run beside the vector work.
    const int32_t chunks = r.n / kChunk + (r.n % kChunk >= 16 || (r.n > kChunk && r.n % kChunk) ? 1 : 0);
    auto start = [&](int32_t c) {
        return c < r.n / kChunk ? c * kChunk : std::max(0, r.n - ((r.n % kChunk + 15) & ~15));
    };
    auto size = [&](int32_t c) {
        if (c < r.n / kChunk) return kChunk;
        return r.n >= kChunk ? (r.n % kChunk + 15) & ~15 : r.n & ~15;
    };
    ChunkScratch s[2];
    if (chunks > 0) {
        ChunkPositionsAvx2(r, k, s[0], start(0), size(0));
        for (int32_t i = 0; i < size(0); i += 16) Quads16(r, s[0], i);
    }
    for (int32_t c = 0; c < chunks; ++c) {
        ChunkScratch& now = s[c & 1];
        ChunkScratch& next = s[(c + 1) & 1];
        const int32_t x = start(c), m = size(c);
        const int32_t nextM = c + 1 < chunks ? size(c + 1) : 0;
        if (nextM) ChunkPositionsAvx2(r, k, next, start(c + 1), nextM);
        for (int32_t i = 0; i < m; i += 16) {
            if (i < nextM) Quads16(r, next, i);
            Values16Avx2(r, k, now, x, i);
        }
        for (int32_t i = m; i < nextM; i += 16) Quads16(r, next, i);
    }
    const int32_t done = r.n >= kChunk ? r.n : r.n & ~15;
    for (int32_t x = done; x < r.n; ++x) r.out[x] = SampleInside(r, x);
}

__attribute__((target("sse4.1"))) void ChunkPositionsSse41(const RotationRun& r, ChunkScratch& s, int32_t x,
                                                           int32_t m) {
    ChunkPositionsBody(r, s, x, m);
}
__attribute__((target("sse4.1"))) void ChunkValuesSse41(const ChunkScratch& s, uint8_t* out, int32_t m) {
    ChunkValuesBody(s, out, m);
}
void RunSse41(const RotationRun& r) { RunChunked(r, ChunkPositionsSse41, ChunkValuesSse41); }

#endif  // VISION_X86_VECTOR_FORMS

// Samples strictly inside the last column and row (sx < width - 1, sy <
// height - 1): their integer parts are at most width - 2 and height - 2.
void RunStrictlyInside(const RotationRun& r) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) return RunAvx2(r);
    if (vision::VectorLevelIs(vision::VectorLevel::kSse41)) return RunSse41(r);
#endif
    RunPortable(r);
}

// Width or height 1, or images beyond 32-bit offsets: one pixel at a time,
// with the neighbours beyond the last column or row read at the last one.
void RotateRowScalar(const uint8_t* src, int width, int height, const double* colCos, const double* colSin,
                     double rowSin, double rowCos, double cx, double cy, uint8_t* out) {
    const double maxX = width - 1, maxY = height - 1;
    const int64_t lastX = width - 1, lastY = height - 1;
    for (int64_t x = 0; x < width; ++x) {
        const double sx = colCos[x] - rowSin + cx;
        const double sy = colSin[x] + rowCos + cy;
        const bool inside = sx >= 0 && sx <= maxX && sy >= 0 && sy <= maxY;
        const double px = inside ? sx : 0.0, py = inside ? sy : 0.0;
        const int64_t ix = vision::TruncInRange(px), iy = vision::TruncInRange(py);
        const double fx = px - double(ix), fy = py - double(iy);
        const int64_t ix1 = ix < lastX ? ix + 1 : lastX, iy1 = iy < lastY ? iy + 1 : lastY;
        const uint8_t* r0 = src + iy * width;
        const uint8_t* r1 = src + iy1 * width;
        const int p00 = r0[ix], p01 = r1[ix], p10 = r0[ix1], p11 = r1[ix1];
        const double v = ((1 - fy) * p00 + fy * p01) * (1 - fx) + ((1 - fy) * p10 + fy * p11) * fx + 0.5;
        out[x] = inside ? vision::GrayInRange(vision::TruncInRange(v)) : uint8_t(0);
    }
}

// The run [first, last] of columns of a row whose samples satisfy four
// bounds (first > last when there is none). Each coordinate is the rounded
// product of x - cx (exact) and a constant, then rounded sums with
// constants, and rounding keeps order: both are monotonic in x, so each bound
// holds on a prefix or a suffix of the row (or on all or none of it), and a
// search finds where it changes. A NaN coordinate fails every bound. The
// search starts from where the bound changed in the previous row (`hints`,
// one per bound, updated) and widens its steps from there, so it costs a few
// evaluations a row instead of a full binary search.
class RunFinder {
  public:
    explicit RunFinder(int width) : width_(width) {
        for (int& h : hints_) h = width / 2;
    }

    // holdsK(x) for the four bounds.
    template <typename B0, typename B1, typename B2, typename B3>
    void Find(B0 b0, B1 b1, B2 b2, B3 b3, int& first, int& last) {
        first = 0;
        last = width_ - 1;
        Narrow(b0, hints_[0], first, last);
        Narrow(b1, hints_[1], first, last);
        Narrow(b2, hints_[2], first, last);
        Narrow(b3, hints_[3], first, last);
    }

  private:
    // Narrows [first, last] to the columns where `holds` is true.
    template <typename Holds>
    void Narrow(Holds holds, int& hint, int& first, int& last) const {
        if (first > last) return;
        const bool atStart = holds(0), atEnd = holds(width_ - 1);
        if (atStart && atEnd) return;
        if (!atStart && !atEnd) {
            first = width_;
            return;
        }
        // The change: the least t in 1 .. width - 1 with holds(t) != atStart.
        auto changed = [&](int x) { return holds(x) != atStart; };
        int lo = 0, hi = width_ - 1;  // !changed(lo), changed(hi)
        const int h = std::clamp(hint, 1, width_ - 1);
        if (changed(h)) {
            hi = h;
            for (int step = 1; hi - lo > 1; step *= 2) {
                const int probe = std::max(lo, hi - step);
                if (probe == lo) break;
                if (changed(probe))
                    hi = probe;
                else {
                    lo = probe;
                    break;
                }
            }
        } else {
            lo = h;
            for (int step = 1; hi - lo > 1; step *= 2) {
                const int probe = std::min(hi, lo + step);
                if (probe == hi) break;
                if (changed(probe)) {
                    hi = probe;
                    break;
                }
                lo = probe;
            }
        }
        while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            (changed(mid) ? hi : lo) = mid;
        }
        hint = hi;
        if (atStart)
            last = std::min(last, lo);
        else
            first = std::max(first, hi);
    }

    int width_;
    int hints_[4];
};

struct RowRuns {
    int first, last;              // samples inside the image
    int strictFirst, strictLast;  // samples strictly inside the last column and row
};

}  // namespace

void Rotate(const uint8_t* src, uint8_t* dst, int width, int height, double degrees) {
    if (width <= 0 || height <= 0) return;
    const double theta = degrees * 0.017453292519943295;
    const double cosT = std::cos(theta), sinT = std::sin(theta);
    const double cx = (width + 1) * 0.5, cy = (height + 1) * 0.5;
    // (x - cx) cos and (x - cx) sin, the same products the reference forms per pixel.
    std::vector<double> colCos(static_cast<size_t>(width)), colSin(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        colCos[size_t(x)] = (x - cx) * cosT;
        colSin[size_t(x)] = (x - cx) * sinT;
    }
    if (width < 2 || height < 2 || int64_t(width) * height > INT32_MAX) {
        for (int y = 0; y < height; ++y)
            RotateRowScalar(src, width, height, colCos.data(), colSin.data(), (y - cy) * sinT, (y - cy) * cosT, cx, cy,
                            dst + int64_t(y) * width);
        return;
    }
    // Each row's runs; the columns outside the image are 0. The samples
    // strictly inside are those of the inside run unless an end of it lies on
    // the last column or row (the coordinates are monotonic), which only a
    // few angles give: then a search of their own.
    std::vector<RowRuns> runs(static_cast<size_t>(height));
    const double maxX = width - 1, maxY = height - 1;
    RunFinder inside(width), strictly(width);
    for (int y = 0; y < height; ++y) {
        const double rowSin = (y - cy) * sinT, rowCos = (y - cy) * cosT;
        auto sx = [&](int x) { return colCos[size_t(x)] - rowSin + cx; };
        auto sy = [&](int x) { return colSin[size_t(x)] + rowCos + cy; };
        RowRuns& run = runs[size_t(y)];
        inside.Find([&](int x) { return sx(x) >= 0; }, [&](int x) { return sx(x) <= maxX; },
                    [&](int x) { return sy(x) >= 0; }, [&](int x) { return sy(x) <= maxY; }, run.first, run.last);
        uint8_t* out = dst + int64_t(y) * width;
        if (run.first > run.last) {
            std::memset(out, 0, size_t(width));
            continue;
        }
        std::memset(out, 0, size_t(run.first));
        std::memset(out + run.last + 1, 0, size_t(width - 1 - run.last));
        if (sx(run.first) < maxX && sx(run.last) < maxX && sy(run.first) < maxY && sy(run.last) < maxY) {
            run.strictFirst = run.first;
            run.strictLast = run.last;
        } else {
            strictly.Find([&](int x) { return sx(x) >= 0; }, [&](int x) { return sx(x) < maxX; },
                          [&](int x) { return sy(x) >= 0; }, [&](int x) { return sy(x) < maxY; }, run.strictFirst,
                          run.strictLast);
            if (run.strictFirst > run.strictLast) {  // all on the last column or row
                run.strictFirst = run.last + 1;
                run.strictLast = run.last;
            }
        }
    }
    // Rows up to twice the tile width stay whole (their slanted reads fit
    // the caches; splitting them costs more than it saves).
    const int tileColumns = width <= 2 * kTileColumns ? width : kTileColumns;
    for (int y0 = 0; y0 < height; y0 += kTileRows) {
        const int y1 = std::min(height, y0 + kTileRows);
        for (int x0 = 0; x0 < width; x0 += tileColumns) {
            const int x1 = std::min(width, x0 + tileColumns) - 1;
            for (int y = y0; y < y1; ++y) {
                const RowRuns& run = runs[size_t(y)];
                const int first = std::max(run.first, x0), last = std::min(run.last, x1);
                if (first > last) continue;
                RotationRun r;
                r.src = src;
                r.colCos = colCos.data() + first;
                r.colSin = colSin.data() + first;
                r.rowSin = (y - cy) * sinT;
                r.rowCos = (y - cy) * cosT;
                r.cx = cx;
                r.cy = cy;
                r.width = width;
                r.height = height;
                r.out = dst + int64_t(y) * width + first;
                r.n = last - first + 1;
                // The strictly inside part in vector lanes, the samples on
                // the last column or row before and after it one at a time.
                const int strictFirst = std::clamp(run.strictFirst, first, last + 1);
                const int strictLast = std::clamp(run.strictLast, strictFirst - 1, last);
                for (int x = first; x < strictFirst; ++x) r.out[x - first] = SampleInside(r, x - first);
                for (int x = strictLast + 1; x <= last; ++x) r.out[x - first] = SampleInside(r, x - first);
                if (strictFirst > strictLast) continue;
                r.colCos += strictFirst - first;
                r.colSin += strictFirst - first;
                r.out += strictFirst - first;
                r.n = strictLast - strictFirst + 1;
                RunStrictlyInside(r);
            }
        }
    }
}

}  // namespace ranoke::filters
