/*
 * edge_scan.cpp - first edge points of the band: the 3 x 3 Sobel gradient,
 * the brightness-dependent threshold ramp and the four scans of a ROI.
 *
 * Each scan line (a row for directions 0 and 1, a column for 2 and 3) is
 * walked from one side of the ROI until the first pixel whose gradient
 * magnitude / 4 exceeds the ramp of its 3 x 3 mean; that pixel is kept and
 * the scan moves to the next line. The forward scans run from left + 1 to
 * right - 2 (top + 1 to bottom - 2), the backward ones from right - 1 down to
 * left + 2 (bottom - 1 to top + 2). Cost: at most one gradient per ROI pixel.
 *
 * The fast form (CollectEdgePoints, beside the straightforward
 * CollectEdgePointsReference) runs the edge test in an exact integer form
 * (squared gradient against a table over the 3 x 3 mean; no root, no
 * division). Along rows it takes 16 pixels at a time with AVX2 (run-time
 * check), the whole test in vector lanes, ramp included; with SSE2 it
 * screens eight at a time by the necessary condition gx^2 + gy^2 >= 993 and
 * tests the pixels that pass one by one. About one tenth of the reference's
 * time on a noisy background, or less.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The AVX2 screen is left out with VESMAR_PORTABLE_KERNELS (see probe_sum.cpp).
#if defined(__x86_64__) && !defined(VESMAR_PORTABLE_KERNELS)
#define VESMAR_SCAN_AVX2 1
#else
#define VESMAR_SCAN_AVX2 0
#endif
#if VESMAR_SCAN_AVX2
#include <immintrin.h>
#endif

#include "diagnostics.h"
#include "meas_rect.h"
#include "real_to_int.h"

namespace vesmar {

namespace {

// Necessary condition of the edge test, in integers: an edge needs
// magnitude / 4 > Ramp(...) >= 7, so a magnitude of at least 32, that is
// sqrt(gx^2 + gy^2) + 0.5 >= 32 or gx^2 + gy^2 >= 993.
constexpr int kLeastEdgeSquare = 993;

// The edge test in integers. With m = trunc(sqrt(g2) + 0.5) for the squared
// gradient g2, m(m - 1) < g2 <= m(m + 1) (a root never lies within 1e-4 of a
// half), so m >= M exactly when g2 > M(M - 1). The mean trunc(sum / 9.0 +
// 0.5) is (2 sum + 9) / 18 (that fraction is never a whole number). And
// m / 4 > Ramp(mean) holds exactly when m >= 4 q with q the least integer
// above the ramp value. So a pixel is an edge when g2 > kEdgeSquare[mean].
struct EdgeSquareTable {
    int32_t least[256];
};

constexpr EdgeSquareTable MakeEdgeSquareTable() {
    EdgeSquareTable table{};
    for (int mean = 0; mean < 256; ++mean) {
        const double r = Ramp(mean, kRampLowMean, kRampHighMean, kRampLowThreshold, kRampHighThreshold);
        const int q = int(r) + 1;  // r >= 7 > 0: the least integer above r
        table.least[mean] = 4 * q * (4 * q - 1);
    }
    return table;
}

constexpr EdgeSquareTable kEdgeSquare = MakeEdgeSquareTable();

inline bool MayBeEdge(const uint8_t* image, int width, int x, int y) {
    const uint8_t* up = image + std::size_t(y - 1) * std::size_t(width) + std::size_t(x);
    const uint8_t* row = up + width;
    const uint8_t* down = row + width;
    const int gy = (down[-1] + 2 * down[0] + down[1]) - (up[-1] + 2 * up[0] + up[1]);
    const int gx = (up[1] + 2 * row[1] + down[1]) - (up[-1] + 2 * row[-1] + down[-1]);
    return gx * gx + gy * gy >= kLeastEdgeSquare;
}

#if defined(__SSE2__)
// Bit k set when pixel (x + k, y) may be an edge, for k = 0 .. 7. The row
// pointers point at column x of the rows y - 1, y, y + 1; reads columns
// x - 1 .. x + 8.
inline unsigned MayBeEdge8(const uint8_t* up, const uint8_t* row, const uint8_t* down) {
    const __m128i z = _mm_setzero_si128();
    auto at = [&](const uint8_t* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), z);
    };
    const __m128i ul = at(up - 1), uc = at(up), ur = at(up + 1);
    const __m128i rl = at(row - 1), rr = at(row + 1);
    const __m128i dl = at(down - 1), dc = at(down), dr = at(down + 1);
    const __m128i gx = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(ur, dr), _mm_add_epi16(rr, rr)),
                                     _mm_add_epi16(_mm_add_epi16(ul, dl), _mm_add_epi16(rl, rl)));
    const __m128i gy = _mm_sub_epi16(_mm_add_epi16(_mm_add_epi16(dl, dr), _mm_add_epi16(dc, dc)),
                                     _mm_add_epi16(_mm_add_epi16(ul, ur), _mm_add_epi16(uc, uc)));
    const __m128i lo = _mm_unpacklo_epi16(gx, gy), hi = _mm_unpackhi_epi16(gx, gy);
    const __m128i limit = _mm_set1_epi32(kLeastEdgeSquare - 1);
    const __m128i c =
        _mm_packs_epi32(_mm_cmpgt_epi32(_mm_madd_epi16(lo, lo), limit), _mm_cmpgt_epi32(_mm_madd_epi16(hi, hi), limit));
    return unsigned(_mm_movemask_epi8(_mm_packs_epi16(c, z))) & 0xffu;
}
#endif

#if VESMAR_SCAN_AVX2
// Sixteen pixels from p on, widened to 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i Widen16(const uint8_t* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// The whole edge test of IsEdgePointFast for 16 pixels (x + k, k = 0 ..
// 15): bit k set when pixel x + k is an edge. In 16-bit lanes: the mean
// (2 sum + 9) / 18 as (2 sum + 9) * 3641 >> 16 (exact for sums up to
// 9 * 255), the truncated ramp 7 + floor(18 (m - 45) / 155) for the mean
// clamped to 45 .. 200 (the ramp value is a whole number only where this
// fraction is, so its truncation is this floor), the floor as
// 16 y * 54121 >> 27 (exact for y up to 18 * 155), and with q one above the
// truncated ramp the least square 4q (4q - 1) of kEdgeSquare; the squared
// gradient is compared in 32 bits. Reads columns x - 1 .. x + 16.
__attribute__((target("avx2"))) unsigned EdgeMask16(const uint8_t* up, const uint8_t* row, const uint8_t* down) {
    const auto at = Widen16;
    const __m256i ul = at(up - 1), uc = at(up), ur = at(up + 1);
    const __m256i rl = at(row - 1), rc = at(row), rr = at(row + 1);
    const __m256i dl = at(down - 1), dc = at(down), dr = at(down + 1);
    const __m256i gx = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(ur, dr), _mm256_add_epi16(rr, rr)),
                                        _mm256_add_epi16(_mm256_add_epi16(ul, dl), _mm256_add_epi16(rl, rl)));
    const __m256i gy = _mm256_sub_epi16(_mm256_add_epi16(_mm256_add_epi16(dl, dr), _mm256_add_epi16(dc, dc)),
                                        _mm256_add_epi16(_mm256_add_epi16(ul, ur), _mm256_add_epi16(uc, uc)));
    const __m256i sum =
        _mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(_mm256_add_epi16(ul, uc), _mm256_add_epi16(ur, rl)),
                                          _mm256_add_epi16(_mm256_add_epi16(rc, rr), _mm256_add_epi16(dl, dc))),
                         dr);
    const __m256i twice = _mm256_add_epi16(_mm256_add_epi16(sum, sum), _mm256_set1_epi16(9));
    const __m256i mean = _mm256_mulhi_epu16(twice, _mm256_set1_epi16(3641));
    const __m256i clamped = _mm256_min_epi16(_mm256_max_epi16(mean, _mm256_set1_epi16(45)), _mm256_set1_epi16(200));
    const __m256i y16 =
        _mm256_mullo_epi16(_mm256_sub_epi16(clamped, _mm256_set1_epi16(45)), _mm256_set1_epi16(18 * 16));
    const __m256i k = _mm256_srli_epi16(_mm256_mulhi_epu16(y16, _mm256_set1_epi16(int16_t(54121))), 11);
    const __m256i f = _mm256_slli_epi16(_mm256_add_epi16(k, _mm256_set1_epi16(8)), 2);  // 4q, q = 8 + k
    const __m256i least = _mm256_mullo_epi16(f, _mm256_sub_epi16(f, _mm256_set1_epi16(1)));
    // Pairs (gx, gy) within each 128-bit half: lanes 0-3 and 8-11, then 4-7
    // and 12-15; the least squares widened in the same order.
    const __m256i lo = _mm256_unpacklo_epi16(gx, gy), hi = _mm256_unpackhi_epi16(gx, gy);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c =
        _mm256_packs_epi32(_mm256_cmpgt_epi32(_mm256_madd_epi16(lo, lo), _mm256_unpacklo_epi16(least, zero)),
                           _mm256_cmpgt_epi32(_mm256_madd_epi16(hi, hi), _mm256_unpackhi_epi16(least, zero)));
    const __m128i bytes = _mm_packs_epi16(_mm256_castsi256_si128(c), _mm256_extracti128_si256(c, 1));
    return unsigned(_mm_movemask_epi8(bytes)) & 0xffffu;
}

bool HaveAvx2() { return __builtin_cpu_supports("avx2"); }
#endif

}  // namespace

unsigned MeasRect::EdgeMask16At(int x, int y) const {
#if VESMAR_SCAN_AVX2
    if (HaveAvx2()) {
        const uint8_t* row = image + std::size_t(y) * std::size_t(width) + std::size_t(x);
        return EdgeMask16(row - width, row, row + width);
    }
#endif
    unsigned mask = 0;
    for (int k = 0; k < 16; ++k)
        if (IsEdgePointFast(x + k, y)) mask |= 1u << k;
    return mask;
}

void MeasRect::Gradient3x3(int x, int y, int* magnitude, int* mean) const {
    const uint8_t* up = image + std::size_t(y - 1) * std::size_t(width) + std::size_t(x);
    const uint8_t* row = up + width;
    const uint8_t* down = row + width;
    const int gy = (down[-1] + 2 * down[0] + down[1]) - (up[-1] + 2 * up[0] + up[1]);
    const int gx = (up[1] + 2 * row[1] + down[1]) - (up[-1] + 2 * row[-1] + down[-1]);
    const int sum = up[-1] + up[0] + up[1] + row[-1] + row[0] + row[1] + down[-1] + down[0] + down[1];
    *magnitude = vision::RoundHalfUpToInt(std::sqrt(double(gx) * gx + double(gy) * gy));
    *mean = vision::RoundHalfUpToInt(sum / 9.0);
}

bool MeasRect::IsEdgePointFast(int x, int y) const {
    if (x < 1 || y < 1 || x > width - 2 || y > height - 2) return false;
    const uint8_t* up = image + std::size_t(y - 1) * std::size_t(width) + std::size_t(x);
    const uint8_t* row = up + width;
    const uint8_t* down = row + width;
    const int gy = (down[-1] + 2 * down[0] + down[1]) - (up[-1] + 2 * up[0] + up[1]);
    const int gx = (up[1] + 2 * row[1] + down[1]) - (up[-1] + 2 * row[-1] + down[-1]);
    const int sum = up[-1] + up[0] + up[1] + row[-1] + row[0] + row[1] + down[-1] + down[0] + down[1];
    return gx * gx + gy * gy > kEdgeSquare.least[(2 * sum + 9) / 18];
}

bool MeasRect::IsEdgePoint(int x, int y) const {
    // Only positions with their whole 3 x 3 neighbourhood inside the image.
    if (x < 1 || y < 1 || x > width - 2 || y > height - 2) return false;
    int magnitude = 0, mean = 0;
    Gradient3x3(x, y, &magnitude, &mean);
    return (magnitude >> 2) > Ramp(mean, rampLowMean, rampHighMean, rampLowThreshold, rampHighThreshold);
}

int MeasRect::CollectEdgePointsReference(int left, int top, int right, int bottom, int direction, int32_t* xs,
                                         int32_t* ys, int capacity) const {
    int count = 0;
    auto keep = [&](int x, int y) {
        if (count < capacity) {
            xs[count] = x;
            ys[count] = y;
            ++count;
        }
    };
    switch (direction) {
        case 0:
            for (int y = top + 1; y <= bottom - 2; ++y)
                for (int x = left + 1; x <= right - 2; ++x)
                    if (IsEdgePoint(x, y)) {
                        keep(x, y);
                        break;
                    }
            break;
        case 1:
            for (int y = top + 1; y <= bottom - 2; ++y)
                for (int x = right - 1; x >= left + 2; --x)
                    if (IsEdgePoint(x, y)) {
                        keep(x, y);
                        break;
                    }
            break;
        case 2:
            for (int x = left + 1; x <= right - 2; ++x)
                for (int y = top + 1; y <= bottom - 2; ++y)
                    if (IsEdgePoint(x, y)) {
                        keep(x, y);
                        break;
                    }
            break;
        case 3:
            for (int x = left + 1; x <= right - 2; ++x)
                for (int y = bottom - 1; y >= top + 2; --y)
                    if (IsEdgePoint(x, y)) {
                        keep(x, y);
                        break;
                    }
            break;
        default:
            break;
    }
    return count;
}

// The same points by the integer test: along rows 16 pixels at a time in
// vector lanes with AVX2, else eight at a time screened by the least square an
// edge needs; down columns pixel by pixel, screened the same way.
int MeasRect::CollectEdgePoints(int left, int top, int right, int bottom, int direction, int32_t* xs, int32_t* ys,
                                int capacity) const {
    int count = 0;
    auto keep = [&](int x, int y) {
        if (count < capacity) {
            xs[count] = x;
            ys[count] = y;
            ++count;
        }
    };
    // Whole 3 x 3 neighbourhood inside the image (IsEdgePoint is false elsewhere).
    auto inside = [&](int x, int y) { return x >= 1 && y >= 1 && x <= width - 2 && y <= height - 2; };
    auto test = [&](int x, int y) { return inside(x, y) && MayBeEdge(image, width, x, y) && IsEdgePointFast(x, y); };
#if VESMAR_SCAN_AVX2
    const bool wide = HaveAvx2();  // 16 pixels at a time
#endif
    switch (direction) {
        case 0:
            for (int y = top + 1; y <= bottom - 2; ++y) {
                int x = left + 1;
                const int xEnd = right - 2;
                bool found = false;
#if defined(__SSE2__)
                if (y >= 1 && y <= height - 2) {
                    const uint8_t* row = image + std::size_t(y) * std::size_t(width);
#if VESMAR_SCAN_AVX2
                    for (; wide && !found && x >= 1 && x + 15 <= xEnd && x + 15 <= width - 2; x += 16) {
                        const unsigned mask = EdgeMask16(row - width + x, row + x, row + width + x);
                        if (mask != 0) {
                            keep(x + __builtin_ctz(mask), y);
                            found = true;
                        }
                    }
#endif
                    for (; !found && x >= 1 && x + 7 <= xEnd && x + 7 <= width - 2; x += 8) {
                        unsigned mask = MayBeEdge8(row - width + x, row + x, row + width + x);
                        while (mask != 0) {
                            const int k = __builtin_ctz(mask);
                            if (IsEdgePointFast(x + k, y)) {
                                keep(x + k, y);
                                found = true;
                                break;
                            }
                            mask &= mask - 1;
                        }
                    }
                }
#endif
                for (; !found && x <= xEnd; ++x)
                    if (test(x, y)) {
                        keep(x, y);
                        found = true;
                    }
            }
            break;
        case 1:
            for (int y = top + 1; y <= bottom - 2; ++y) {
                int x = right - 1;
                const int xEnd = left + 2;
                bool found = false;
#if defined(__SSE2__)
                if (y >= 1 && y <= height - 2) {
                    const uint8_t* row = image + std::size_t(y) * std::size_t(width);
#if VESMAR_SCAN_AVX2
                    for (; wide && !found && x <= width - 2 && x - 15 >= xEnd && x - 15 >= 1; x -= 16) {
                        const int x0 = x - 15;
                        const unsigned mask = EdgeMask16(row - width + x0, row + x0, row + width + x0);
                        if (mask != 0) {
                            keep(x0 + 31 - __builtin_clz(mask), y);
                            found = true;
                        }
                    }
#endif
                    for (; !found && x <= width - 2 && x - 7 >= xEnd && x - 7 >= 1; x -= 8) {
                        const int x0 = x - 7;
                        unsigned mask = MayBeEdge8(row - width + x0, row + x0, row + width + x0);
                        while (mask != 0) {
                            const int k = 31 - __builtin_clz(mask);
                            if (IsEdgePointFast(x0 + k, y)) {
                                keep(x0 + k, y);
                                found = true;
                                break;
                            }
                            mask &= ~(1u << k);
                        }
                    }
                }
#endif
                for (; !found && x >= xEnd; --x)
                    if (test(x, y)) {
                        keep(x, y);
                        found = true;
                    }
            }
            break;
        case 2:
            for (int x = left + 1; x <= right - 2; ++x)
                for (int y = top + 1; y <= bottom - 2; ++y)
                    if (test(x, y)) {
                        keep(x, y);
                        break;
                    }
            break;
        case 3:
            for (int x = left + 1; x <= right - 2; ++x)
                for (int y = bottom - 1; y >= top + 2; --y)
                    if (test(x, y)) {
                        keep(x, y);
                        break;
                    }
            break;
        default:
            break;
    }
    return count;
}

int MeasRect::ScanEdgeLine(int left, int top, int right, int bottom, int direction) {
    VESMAR_ASSERT(image != nullptr);
    if (image == nullptr || direction < 0 || direction > 3) return 0;
    const int64_t w = int64_t(right) - left + 1;
    const int64_t h = int64_t(bottom) - top + 1;
    const int64_t capacity = std::max<int64_t>(std::max(w, h), 0);
    std::vector<int32_t> xs(static_cast<std::size_t>(capacity)), ys(static_cast<std::size_t>(capacity));
    const int count = CollectEdgePoints(left, top, right, bottom, direction, xs.data(), ys.data(), int(capacity));
    const int orientation = direction / 2;
    const int line = direction % 2;
    return FitEdgeLine(left, top, right, bottom, xs.data(), ys.data(), count, orientation, line);
}

}  // namespace vesmar
