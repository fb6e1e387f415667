/*
 * boundary_scan.cpp - the four-pass boundary scans (see boundary_scan.h).
 *
 * Each pass walks every column or row of the rectangle and stops at its first
 * hit, so the white scan reads each pixel at most four times and the cost is
 * O(W * H) in the worst case, O(W + H) for a part that fills the rectangle.
 * The gradient scan evaluates a 3 x 3 Sobel response per position.
 */
#include "boundary_scan.h"

#include <cstdlib>

namespace fendral {

namespace {
constexpr uint8_t kWhite = 255;

inline int P(const uint8_t* image, int width, int x, int y) {
    return image[ptrdiff_t(y) * width + x];
}

inline bool IsWhite(const uint8_t* image, int width, int x, int y) {
    return P(image, width, x, y) == kWhite;
}

// Vertical Sobel response: row below minus row above.
inline int GradY(const uint8_t* im, int w, int x, int y) {
    return (P(im, w, x - 1, y + 1) + 2 * P(im, w, x, y + 1) + P(im, w, x + 1, y + 1)) -
           (P(im, w, x - 1, y - 1) + 2 * P(im, w, x, y - 1) + P(im, w, x + 1, y - 1));
}

// Horizontal Sobel response: right column minus left column.
inline int GradX(const uint8_t* im, int w, int x, int y) {
    return (P(im, w, x + 1, y - 1) + 2 * P(im, w, x + 1, y) + P(im, w, x + 1, y + 1)) -
           (P(im, w, x - 1, y - 1) + 2 * P(im, w, x - 1, y) + P(im, w, x - 1, y + 1));
}
}  // namespace

int64_t RectWidth(const tagRECT& r) {
    const int64_t w = int64_t(r.right) - r.left + 1;
    return w > 0 ? w : 0;
}

int64_t RectHeight(const tagRECT& r) {
    const int64_t h = int64_t(r.bottom) - r.top + 1;
    return h > 0 ? h : 0;
}

size_t BoundaryCapacity(const tagRECT& r) {
    if (RectWidth(r) == 0 || RectHeight(r) == 0) return 0;
    return size_t(2 * RectWidth(r) + 2 * RectHeight(r));
}

void ScanWhitePass(int pass, const tagRECT& r, const uint8_t* image, int width,
                   std::vector<tagPOINT>& out) {
    // 64-bit loop counters: a side at INT32_MAX must not overflow the loop.
    const int64_t left = r.left, right = r.right, top = r.top, bottom = r.bottom;
    auto hit = [&](int64_t x, int64_t y) {
        if (!IsWhite(image, width, int(x), int(y))) return false;
        out.push_back({int32_t(x), int32_t(y)});
        return true;
    };
    switch (pass) {
        case kColumnsFromTop:
            for (int64_t x = left; x <= right; ++x)
                for (int64_t y = top; y <= bottom; ++y)
                    if (hit(x, y)) break;
            break;
        case kColumnsFromBottom:
            for (int64_t x = left; x <= right; ++x)
                for (int64_t y = bottom; y >= top; --y)
                    if (hit(x, y)) break;
            break;
        case kRowsFromLeft:
            for (int64_t y = top; y <= bottom; ++y)
                for (int64_t x = left; x <= right; ++x)
                    if (hit(x, y)) break;
            break;
        case kRowsFromRight:
            for (int64_t y = top; y <= bottom; ++y)
                for (int64_t x = right; x >= left; --x)
                    if (hit(x, y)) break;
            break;
        default:
            break;
    }
}

std::vector<tagPOINT> ScanWhiteBoundary(const tagRECT& rect, const uint8_t* image, int width) {
    std::vector<tagPOINT> points;
    points.reserve(BoundaryCapacity(rect));
    for (int pass = 0; pass < 4; ++pass) ScanWhitePass(pass, rect, image, width, points);
    return points;
}

void ScanEdgePass(int pass, const tagRECT& r, const uint8_t* im, int w, int threshold,
                  std::vector<tagPOINT>& out) {
    // Inner part: x from left + 1 to right - 1, y from top + 1 to bottom - 1.
    const int64_t x0 = int64_t(r.left) + 1, x1 = int64_t(r.right) - 1;
    const int64_t y0 = int64_t(r.top) + 1, y1 = int64_t(r.bottom) - 1;
    if (x0 > x1 || y0 > y1) return;
    const int left = int(x0), right = int(x1), top = int(y0), bottom = int(y1);
    auto strongY = [&](int x, int y) {
        return std::abs(GradY(im, w, x, y)) >= threshold && std::abs(GradY(im, w, x, y + 1)) >= threshold;
    };
    auto strongX = [&](int x, int y) {
        return std::abs(GradX(im, w, x, y)) >= threshold && std::abs(GradX(im, w, x + 1, y)) >= threshold;
    };
    switch (pass) {
        case kColumnsFromTop:
            for (int x = left; x <= right; ++x)
                for (int y = top; y <= bottom; ++y)
                    if (strongY(x, y)) { out.push_back({x, y}); break; }
            break;
        case kColumnsFromBottom:
            for (int x = left; x <= right; ++x)
                for (int y = bottom; y >= top; --y)
                    if (strongY(x, y)) { out.push_back({x, y}); break; }
            break;
        case kRowsFromLeft:
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    if (strongX(x, y)) { out.push_back({x, y}); break; }
            break;
        case kRowsFromRight:
            for (int y = top; y <= bottom; ++y)
                for (int x = right; x >= left; --x)
                    if (strongX(x, y)) { out.push_back({x, y}); break; }
            break;
        default:
            break;
    }
}

}  // namespace fendral
