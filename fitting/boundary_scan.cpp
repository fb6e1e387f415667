/*
 * boundary_scan.cpp - the four-pass boundary scans (see boundary_scan.h).
 *
 * Reference form: each pass walks every column or row of the rectangle and
 * stops at its first hit, so it reads each pixel at most four times, O(W * H)
 * in the worst case and strided down the columns.
 *
 * Fast form (the one the fits use): one memchr and one memrchr per row find the
 * row's first and last white pixel, which are the points of passes 2 and 3 and
 * bound where the row can be white. A column is white only in rows whose span
 * covers it, so the column passes test the span (two compares on small arrays)
 * and read the image only inside it; columns covered by no span are skipped.
 * The row search reads each row from both ends up to its white span (all of a
 * row without one) with the C library's vector search; for a convex part each
 * covered column then reads one pixel. Worst case O(W * H) contiguous reads and
 * small-array compares, against up to 4 W * H reads down strided columns.
 *
 * The gradient scan evaluates a 3 x 3 Sobel response per position.
 */
#include "boundary_scan.h"

#include <cstdlib>
#include <cstring>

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

void ScanWhiteBoundaryFast(const tagRECT& r, const uint8_t* image, int width, Boundary& out) {
    out.points.clear();
    for (size_t& e : out.passEnd) e = 0;
    const int64_t W = RectWidth(r), H = RectHeight(r);
    if (W == 0 || H == 0) return;
    out.points.reserve(size_t(2 * W + 2 * H));

    // first[y], last[y]: offsets from left of row y's first and last white pixel
    // (W and -1 for a row without one); cover[x] > 0: some row's span covers x.
    std::vector<int32_t> work(size_t(2 * H + W + 1), 0);
    int32_t* first = work.data();
    int32_t* last = first + H;
    int32_t* cover = last + H;
    const auto rowAt = [&](int64_t y) {
        return image + (int64_t(r.top) + y) * int64_t(width) + r.left;
    };
    int64_t yFirst = H, yLast = -1;  // the first and last row with a white pixel
    for (int64_t y = 0; y < H; ++y) {
        const uint8_t* row = rowAt(y);
        const void* f = std::memchr(row, kWhite, size_t(W));
        if (f == nullptr) {
            first[y] = int32_t(W);
            last[y] = -1;
            continue;
        }
        const void* l = memrchr(row, kWhite, size_t(W));
        first[y] = int32_t(static_cast<const uint8_t*>(f) - row);
        last[y] = int32_t(static_cast<const uint8_t*>(l) - row);
        ++cover[first[y]];
        --cover[last[y] + 1];
        if (yFirst == H) yFirst = y;
        yLast = y;
    }
    for (int64_t x = 1; x < W; ++x) cover[x] += cover[x - 1];

    std::vector<tagPOINT>& pts = out.points;
    const auto columnHit = [&](int64_t x, int64_t y) {
        if (first[y] > x || x > last[y] || rowAt(y)[x] != kWhite) return false;
        pts.push_back({int32_t(r.left + x), int32_t(r.top + y)});
        return true;
    };
    for (int64_t x = 0; x < W; ++x) {
        if (cover[x] <= 0) continue;
        for (int64_t y = yFirst; y <= yLast; ++y)
            if (columnHit(x, y)) break;
    }
    out.passEnd[kColumnsFromTop] = pts.size();
    for (int64_t x = 0; x < W; ++x) {
        if (cover[x] <= 0) continue;
        for (int64_t y = yLast; y >= yFirst; --y)
            if (columnHit(x, y)) break;
    }
    out.passEnd[kColumnsFromBottom] = pts.size();
    for (int64_t y = yFirst; y <= yLast; ++y)
        if (last[y] >= 0) pts.push_back({int32_t(r.left + first[y]), int32_t(r.top + y)});
    out.passEnd[kRowsFromLeft] = pts.size();
    for (int64_t y = yFirst; y <= yLast; ++y)
        if (last[y] >= 0) pts.push_back({int32_t(r.left + last[y]), int32_t(r.top + y)});
    out.passEnd[kRowsFromRight] = pts.size();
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
