/*
 * chain_code.cpp - 8-direction chain code of an object's outer boundary and
 * the shape measures computed from a code sequence.
 *
 * The trace starts at the left-most object pixel of the first rows of the
 * rectangle that hold one, and follows the boundary with the object on the
 * search's left: after a step in direction k the next search starts at
 * k + 6 and ends with the reverse step k + 4 (seven directions). It runs in
 * a trace area two pixels larger than the rectangle on every side, clamped to
 * the image; neighbours outside it count as background. A trace that falls
 * into a cycle which never returns to its start stops at the first
 * (pixel, search start) state it meets again. Each trace is first followed
 * without writing anything, for at most a few times the trace area's
 * perimeter; one that ends within that is followed again, writing; one that
 * does not is followed again with its states remembered in a byte per
 * trace-area pixel. Either way the outputs receive exactly the writes of the
 * trace itself, never those of a step beyond where it stops.
 * Cost: O(rectangle) for the start search, O(boundary length) for the trace;
 * O(trace area) more only for a trace that runs past a few times the trace
 * area's perimeter.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "filters_common.h"
#include "ranoke.h"

namespace ranoke::filters {
namespace {

constexpr int kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};
constexpr int kMinimumCodes = 5;  // a shorter trace is retried from the next start
constexpr int kMaxCandidates = 3;

struct TraceArea {
    int left, top, right, bottom;
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Traces from start; returns the number of codes stored (at most maxCount),
// or -1 when stepLimit steps were taken before the trace ended. With `seen`
// (one byte per trace-area pixel, all zero) the trace remembers each
// (pixel, search direction) state and stops on the first one it meets again;
// without it the trace can only end at a dead end or back at its start.
// With Write false nothing is stored (codes and points are not used).
template <bool Write>
int TraceBoundary(const uint8_t* image, int width, const TraceArea& area, tagPOINT start, int* codes, tagPOINT* points,
                  int maxCount, int64_t stepLimit, std::vector<uint8_t>* seen) {
    const GrayView g{image, width};
    const uint8_t v = g.At(start.x, start.y);
    const int64_t areaWidth = int64_t(area.right) - area.left + 1;
    // Sets bit d of the state byte of (x, y); true when it was set already.
    auto markSeen = [&](int x, int y, int d) {
        uint8_t& s = (*seen)[static_cast<size_t>((int64_t(y) - area.top) * areaWidth + (x - area.left))];
        const uint8_t bit = vision::LowByte(1u << d);
        const bool before = (s & bit) != 0;
        s = vision::LowByte(s | bit);
        return before;
    };

    int i = 0;
    int d = 4;
    int cx = start.x, cy = start.y;
    if (seen) markSeen(cx, cy, d);
    for (int64_t steps = 0;; ++steps) {
        if (steps == stepLimit) return -1;
        if (Write) codes[i] = -1;
        int k = -1;
        int qx = 0, qy = 0;
        for (int j = d + 1; j <= d + 7; ++j) {
            const int kk = j % 8;
            const int x = cx + kStepX[kk], y = cy + kStepY[kk];
            if (!area.Contains(x, y)) continue;  // outside the trace area: background
            if (g.At(x, y) == v) {
                k = kk;
                qx = x;
                qy = y;
                break;
            }
        }
        if (k < 0) break;
        if (Write) {
            points[i].x = qx;
            points[i].y = qy;
        }
        if (i < maxCount) {
            if (Write) codes[i] = k;
            ++i;
        }
        d = (k + 5) % 8;
        cx = qx;
        cy = qy;
        if (cx == start.x && cy == start.y) break;
        if (seen && markSeen(cx, cy, d)) break;  // a cycle that never reaches the start
    }
    return i;
}

// Without the state set a trace ends only at a dead end or back at its start.
// A trace that repeats a state never reaches its start, so one that ends on
// its own within the trial's step limit repeats no state and is traced again
// without the set; one still running is traced with the set, which stops it
// at the first repeated state. The trial writes nothing, so no step beyond
// that stop ever reaches the caller's arrays.
int TraceFromStart(const uint8_t* image, int width, const TraceArea& area, tagPOINT start, int* codes, tagPOINT* points,
                   int maxCount) {
    const int64_t areaWidth = int64_t(area.right) - area.left + 1;
    const int64_t areaHeight = int64_t(area.bottom) - area.top + 1;
    const int64_t trialLimit = 8 * (areaWidth + areaHeight) + 1024;
    if (TraceBoundary<false>(image, width, area, start, nullptr, nullptr, maxCount, trialLimit, nullptr) >= 0)
        return TraceBoundary<true>(image, width, area, start, codes, points, maxCount, -1, nullptr);
    std::vector<uint8_t> seen(static_cast<size_t>(areaWidth * areaHeight), 0);
    return TraceBoundary<true>(image, width, area, start, codes, points, maxCount, -1, &seen);
}

void ChainCode(const uint8_t* image, int width, int height, const tagRECT& rect, int* codes, tagPOINT* points,
               int* count, int maxCount) {
    tagPOINT candidates[kMaxCandidates];
    const GrayView g{image, width, width, height};
    int found = 0;
    for (int64_t y = rect.top; y <= rect.bottom && found < kMaxCandidates; ++y) {
        const uint8_t* row = g.Row(y);
        for (int64_t x = rect.left; x <= rect.right; ++x) {
            if (row[x] == 255) {
                candidates[found].x = vision::SaturateToInt(x);
                candidates[found].y = vision::SaturateToInt(y);
                ++found;
                break;
            }
        }
    }
    if (found == 0) {
        *count = 0;
        return;
    }

    TraceArea area;
    area.left = vision::SaturateToInt(std::min<int64_t>(std::max<int64_t>(int64_t(rect.left) - 2, 0), width - 1));
    area.right = vision::SaturateToInt(std::min<int64_t>(int64_t(rect.right) + 2, width - 1));
    area.top = vision::SaturateToInt(std::max<int64_t>(int64_t(rect.top) - 2, 0));
    area.bottom = vision::SaturateToInt(std::min<int64_t>(int64_t(rect.bottom) + 2, height - 1));

    int result = 0;
    for (int c = 0; c < found; ++c) {
        result = TraceFromStart(image, width, area, candidates[c], codes, points, maxCount);
        if (result >= kMinimumCodes) break;
    }
    *count = result;
}

double Perimeter(const int* codes, int n) {
    double p = 0.0;
    for (int i = 0; i < n; ++i) p += (codes[i] % 2 == 0) ? 1.0 : std::sqrt(2.0);
    return p;
}

double Area(const int* codes, int n) {
    double y = n;
    double s = 0.0;
    for (int i = 0; i < n; ++i) {
        switch (codes[i]) {
            case 0:
                s -= y;
                break;
            case 1:
                s -= y + 0.5;
                y += 1;
                break;
            case 2:
                y += 1;
                break;
            case 3:
                s += y + 0.5;
                y += 1;
                break;
            case 4:
                s += y;
                break;
            case 5:
                s += y - 0.5;
                y -= 1;
                break;
            case 6:
                y -= 1;
                break;
            case 7:
                s -= y - 0.5;
                y -= 1;
                break;
            default:
                break;
        }
    }
    return s;
}

}  // namespace
}  // namespace ranoke::filters

using namespace ranoke::filters;

void RNK_ChainCode(unsigned char* image, int width, int height, tagRECT rect, int* codes, tagPOINT* points, int* count,
                   int maxCount) {
    ChainCode(image, width, height, rect, codes, points, count, maxCount);
}

double RNK_GetPerimeter(int* codes, int n) { return Perimeter(codes, n); }

double RNK_GetArea(int* codes, int n) { return Area(codes, n); }

double RNK_GetCompactness(int* codes, int n) {
    const double p = Perimeter(codes, n);
    const double a = Area(codes, n);
    if (a == 0.0) return 0.0;
    return p * p / (a * 12.566370614359172);
}
