/*
 * edge_scan.cpp - first edge points of the band: the 3 x 3 Sobel gradient,
 * the brightness-dependent threshold ramp and the four scans of a ROI.
 *
 * Each scan line (a row for the scans from the left and from the right, a
 * column for those from the top and from the bottom) is walked from one side
 * of the ROI until the first pixel whose gradient magnitude / 4 exceeds the
 * ramp of its 3 x 3 mean; that pixel is kept and the scan moves to the next
 * line. The forward scans run from left + 1 to right - 2 (top + 1 to
 * bottom - 2), the backward ones from right - 1 down to left + 2 (bottom - 1
 * to top + 2); one plan per direction holds these ranges for both forms of
 * the scan. Cost: at most one gradient per ROI pixel.
 *
 * The fast form (CollectEdgePoints, beside the straightforward
 * CollectEdgePointsReference) runs the edge test in an exact integer form
 * (squared gradient against a table over the 3 x 3 mean; no root, no
 * division). Along rows it takes 16 pixels at a time with AVX2 (where the
 * vector level of cpu_dispatch.h allows it), the whole test in vector lanes,
 * ramp included; otherwise it screens eight at a time (SSE2) by the
 * necessary condition gx^2 + gy^2 >= 993 and tests the pixels that pass one
 * by one. About one tenth of the reference's time on a noisy background, or
 * less.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#define VESMAR_SCAN_AVX2 1
#include <immintrin.h>
#else
#define VESMAR_SCAN_AVX2 0
#endif

#include "cpu_dispatch.h"
#include "diagnostics.h"
#include "meas_rect.h"
#include "real_to_int.h"

namespace vesmar {

namespace {

// The engine's ramp in whole numbers: its knees and levels are integers.
constexpr int kLowMean = 45, kHighMean = 200, kLowLevel = 7, kHighLevel = 25;
static_assert(kLowMean == kRampLowMean && kHighMean == kRampHighMean && kLowLevel == kRampLowThreshold &&
                  kHighLevel == kRampHighThreshold,
              "the integer ramp is the engine's ramp");
constexpr int kRampRise = kHighLevel - kLowLevel;  // 18
constexpr int kRampRun = kHighMean - kLowMean;     // 155

// trunc(Ramp(mean)) for a whole mean, in integers: the level plus the
// floor of the rise over the clamped mean.
constexpr int TruncatedRamp(int mean) {
    const int m = mean < kLowMean ? kLowMean : (mean > kHighMean ? kHighMean : mean);
    return kLowLevel + kRampRise * (m - kLowMean) / kRampRun;
}

constexpr bool TruncatedRampHolds() {
    for (int mean = 0; mean < 256; ++mean) {
        const double r = Ramp(mean, kRampLowMean, kRampHighMean, kRampLowThreshold, kRampHighThreshold);
        const int t = TruncatedRamp(mean);
        if (!(t <= r && r < t + 1)) return false;
    }
    return true;
}
static_assert(TruncatedRampHolds(), "TruncatedRamp is the truncation of Ramp at every mean");

// Necessary condition of the edge test, in integers: an edge needs
// magnitude / 4 > Ramp(...) >= 7, so a magnitude of at least 32, that is
// sqrt(gx^2 + gy^2) + 0.5 >= 32 or gx^2 + gy^2 >= 993.
constexpr int kLeastEdgeSquare = 993;

// The edge test in integers. With m = trunc(sqrt(g2) + 0.5) for the squared
// gradient g2, m(m - 1) < g2 <= m(m + 1) (a root never lies within 1e-4 of a
// half), so m >= M exactly when g2 > M(M - 1). The mean trunc(sum / 9.0 +
// 0.5) is (2 sum + 9) / 18 (that fraction is never a whole number). And
// m / 4 > Ramp(mean) holds exactly when m >= 4 q with q the least integer
// above the ramp value, trunc(Ramp) + 1. So a pixel is an edge when
// g2 > kEdgeSquare[mean].
struct EdgeSquareTable {
    int32_t least[256];
};

constexpr EdgeSquareTable MakeEdgeSquareTable() {
    EdgeSquareTable table{};
    for (int mean = 0; mean < 256; ++mean) {
        const int q = TruncatedRamp(mean) + 1;
        table.least[mean] = 4 * q * (4 * q - 1);
    }
    return table;
}

constexpr EdgeSquareTable kEdgeSquare = MakeEdgeSquareTable();
// The least square grows with the mean: every edge passes the screen.
static_assert(kEdgeSquare.least[0] + 1 >= kLeastEdgeSquare, "the screen passes every edge");

// The 16-bit lane arithmetic of EdgeMask16: the mean (2 sum + 9) / 18 as a
// multiply-high by kMeanMultiplier, and floor(y / 155) for y = 18 (mean -
// 45) as (16 y) * kFloorMultiplier >> 16 >> kFloorShift.
constexpr int kMeanMultiplier = 3641;
constexpr int kFloorMultiplier = 54121;
constexpr int kFloorShift = 11;
constexpr int kRiseLanes = kRampRise * 16;  // 16 y = (mean - 45) * kRiseLanes

constexpr int LaneMean(int sum) { return ((2 * sum + 9) * kMeanMultiplier) >> 16; }
constexpr int64_t LaneLeastSquare(int mean) {
    const int m = mean < kLowMean ? kLowMean : (mean > kHighMean ? kHighMean : mean);
    const int64_t k = ((int64_t(m - kLowMean) * kRiseLanes * kFloorMultiplier) >> 16) >> kFloorShift;
    const int64_t f = (k + kLowLevel + 1) * 4;  // 4q
    return f * (f - 1);
}

constexpr bool LaneFormHolds() {
    for (int sum = 0; sum <= 9 * 255; ++sum)
        if (LaneMean(sum) != (2 * sum + 9) / 18) return false;
    for (int mean = 0; mean < 256; ++mean)
        if (LaneLeastSquare(mean) != kEdgeSquare.least[mean]) return false;
    return true;
}
static_assert(LaneFormHolds(), "the vector lanes compute the 3 x 3 mean and kEdgeSquare exactly");
static_assert(2 * 9 * 255 + 9 < 65536 && kRampRun * kRiseLanes < 65536 && kEdgeSquare.least[255] < 32768,
              "every lane value fits in 16 bits");

// The 3 x 3 neighbourhood of (x, y): Sobel gx (right column minus left) and
// gy (lower row minus upper) and the sum of the nine pixels. Reads rows
// y - 1 .. y + 1 and columns x - 1 .. x + 1.
struct Sobel3x3 {
    int gx, gy, sum;
};

inline Sobel3x3 SobelAt(const uint8_t* image, int width, int x, int y) {
    const uint8_t* up = image + std::size_t(y - 1) * std::size_t(width) + std::size_t(x);
    const uint8_t* row = up + width;
    const uint8_t* down = row + width;
    return {(up[1] + 2 * row[1] + down[1]) - (up[-1] + 2 * row[-1] + down[-1]),
            (down[-1] + 2 * down[0] + down[1]) - (up[-1] + 2 * up[0] + up[1]),
            up[-1] + up[0] + up[1] + row[-1] + row[0] + row[1] + down[-1] + down[0] + down[1]};
}

inline bool MayBeEdge(const uint8_t* image, int width, int x, int y) {
    const Sobel3x3 g = SobelAt(image, width, x, y);
    return g.gx * g.gx + g.gy * g.gy >= kLeastEdgeSquare;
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
// 15): bit k set when pixel x + k is an edge. In 16-bit lanes, as
// LaneMean and LaneLeastSquare compute them (held to kEdgeSquare above):
// the mean, the truncated ramp 7 + floor(18 (m - 45) / 155) for the mean
// clamped to 45 .. 200, and with q one above it the least square
// 4q (4q - 1); the squared gradient is compared in 32 bits. Reads columns
// x - 1 .. x + 16.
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
    const __m256i mean = _mm256_mulhi_epu16(twice, _mm256_set1_epi16(kMeanMultiplier));
    const __m256i clamped =
        _mm256_min_epi16(_mm256_max_epi16(mean, _mm256_set1_epi16(kLowMean)), _mm256_set1_epi16(kHighMean));
    const __m256i y16 =
        _mm256_mullo_epi16(_mm256_sub_epi16(clamped, _mm256_set1_epi16(kLowMean)), _mm256_set1_epi16(kRiseLanes));
    // The multiplier as the 16-bit pattern of an unsigned lane.
    const __m256i k = _mm256_srli_epi16(
        _mm256_mulhi_epu16(y16, _mm256_set1_epi16(static_cast<short>(kFloorMultiplier - 65536))), kFloorShift);
    const __m256i f = _mm256_slli_epi16(_mm256_add_epi16(k, _mm256_set1_epi16(kLowLevel + 1)), 2);  // 4q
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
#endif

bool UseAvx2() { return VESMAR_SCAN_AVX2 && vision::VectorLevelIs(vision::VectorLevel::kAvx2); }

// One direction's scan: the scan lines (rows when `rows`, else columns)
// first .. last in ascending order, and on each line the pixels from `from`
// to `to` by `step` (+1 or -1). An unknown direction scans nothing.
struct ScanPlan {
    bool rows;
    int first, last;
    int from, to, step;

    bool Within(int p) const { return step > 0 ? p <= to : p >= to; }
};

ScanPlan PlanScan(int left, int top, int right, int bottom, int direction) {
    switch (direction) {
        case kScanFromLeft:
            return {true, top + 1, bottom - 2, left + 1, right - 2, 1};
        case kScanFromRight:
            return {true, top + 1, bottom - 2, right - 1, left + 2, -1};
        case kScanFromTop:
            return {false, left + 1, right - 2, top + 1, bottom - 2, 1};
        case kScanFromBottom:
            return {false, left + 1, right - 2, bottom - 1, top + 2, -1};
        default:
            return {true, 0, -1, 0, 0, 1};
    }
}

// Appends (x, y) while there is room.
struct PointSink {
    int32_t* xs;
    int32_t* ys;
    int capacity;
    int count = 0;
    void Keep(int x, int y) {
        if (count >= capacity) return;
        xs[count] = x;
        ys[count] = y;
        ++count;
    }
};

// The first pixel of `line` that passes the integer edge test, walking the
// plan's pixels: along a row 16 at a time in vector lanes (AVX2) and eight
// at a time screened by the least square an edge needs (SSE2) while whole
// blocks fit inside the image and the range, then one by one.
bool FirstEdgeOnLine(const MeasRect& e, const ScanPlan& plan, int line, int* at) {
    auto test = [&](int x, int y) {
        return x >= 1 && y >= 1 && x <= e.width - 2 && y <= e.height - 2 && MayBeEdge(e.image, e.width, x, y) &&
               e.IsEdgePointFast(x, y);
    };
    int p = plan.from;
    if (!plan.rows) {
        for (; plan.Within(p); p += plan.step)
            if (test(line, p)) return *at = p, true;
        return false;
    }
#if defined(__SSE2__)
    const int y = line;
    if (y >= 1 && y <= e.height - 2) {
        const uint8_t* row = e.image + std::size_t(y) * std::size_t(e.width);
        const int w = e.width;
        // Whole blocks of n columns: the lowest column of the block the scan
        // enters at p, and whether all of it is inside the image and the range.
        auto low = [&](int n) { return plan.step > 0 ? p : p - (n - 1); };
        auto fits = [&](int n) {
            const int lo = low(n), hi = lo + n - 1;
            return lo >= 1 && hi <= w - 2 && (plan.step > 0 ? hi <= plan.to : lo >= plan.to);
        };
        // The first set bit in scan order.
        auto first = [&](unsigned mask) { return plan.step > 0 ? __builtin_ctz(mask) : 31 - __builtin_clz(mask); };
#if VESMAR_SCAN_AVX2
        if (UseAvx2())
            for (; fits(16); p += 16 * plan.step) {
                const int x0 = low(16);
                const unsigned mask = EdgeMask16(row - w + x0, row + x0, row + w + x0);
                if (mask != 0) return *at = x0 + first(mask), true;
            }
#endif
        for (; fits(8); p += 8 * plan.step) {
            const int x0 = low(8);
            for (unsigned mask = MayBeEdge8(row - w + x0, row + x0, row + w + x0); mask != 0;) {
                const int k = first(mask);
                if (e.IsEdgePointFast(x0 + k, y)) return *at = x0 + k, true;
                mask &= ~(1u << k);
            }
        }
    }
#endif
    for (; plan.Within(p); p += plan.step)
        if (test(p, line)) return *at = p, true;
    return false;
}

}  // namespace

unsigned MeasRect::EdgeMask16At(int x, int y) const {
#if VESMAR_SCAN_AVX2
    if (UseAvx2()) {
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
    const Sobel3x3 g = SobelAt(image, width, x, y);
    *magnitude = vision::RoundHalfUpToInt(std::sqrt(double(g.gx) * g.gx + double(g.gy) * g.gy));
    *mean = vision::RoundHalfUpToInt(g.sum / 9.0);
}

bool MeasRect::IsEdgePointFast(int x, int y) const {
    if (x < 1 || y < 1 || x > width - 2 || y > height - 2) return false;
    const Sobel3x3 g = SobelAt(image, width, x, y);
    return g.gx * g.gx + g.gy * g.gy > kEdgeSquare.least[(2 * g.sum + 9) / 18];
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
    const ScanPlan plan = PlanScan(left, top, right, bottom, direction);
    PointSink points{xs, ys, capacity};
    for (int line = plan.first; line <= plan.last; ++line)
        for (int p = plan.from; plan.Within(p); p += plan.step) {
            const int x = plan.rows ? p : line, y = plan.rows ? line : p;
            if (IsEdgePoint(x, y)) {
                points.Keep(x, y);
                break;
            }
        }
    return points.count;
}

int MeasRect::CollectEdgePoints(int left, int top, int right, int bottom, int direction, int32_t* xs, int32_t* ys,
                                int capacity) const {
    const ScanPlan plan = PlanScan(left, top, right, bottom, direction);
    PointSink points{xs, ys, capacity};
    for (int line = plan.first; line <= plan.last; ++line) {
        int at = 0;
        if (FirstEdgeOnLine(*this, plan, line, &at)) points.Keep(plan.rows ? at : line, plan.rows ? line : at);
    }
    return points.count;
}

int MeasRect::ScanEdgeLine(int left, int top, int right, int bottom, int direction) {
    VESMAR_ASSERT(image != nullptr);
    if (image == nullptr || direction < kScanFromLeft || direction > kScanFromBottom) return kStageFailed;
    const int64_t w = int64_t(right) - left + 1;
    const int64_t h = int64_t(bottom) - top + 1;
    const int capacity = vision::SaturateToInt(std::max<int64_t>(std::max(w, h), 0));
    std::vector<int32_t> xs(static_cast<std::size_t>(capacity)), ys(static_cast<std::size_t>(capacity));
    const int count = CollectEdgePoints(left, top, right, bottom, direction, xs.data(), ys.data(), capacity);
    // Rows give near-vertical edges (orientation 0), columns near-horizontal
    // ones; the first scan of each pair sets edge line 0, the second line 1.
    const bool rows = direction == kScanFromLeft || direction == kScanFromRight;
    const int line = direction == kScanFromLeft || direction == kScanFromTop ? 0 : 1;
    return FitEdgeLine(left, top, right, bottom, xs.data(), ys.data(), count, rows ? 0 : 1, line);
}

}  // namespace vesmar
