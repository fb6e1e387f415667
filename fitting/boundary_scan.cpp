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
 * covers it, so a sweep over the spans (union-find over the columns, about
 * O(W + H)) gives each column its first covering row from the top and from the
 * bottom; the column passes start there, test the span (two compares on small
 * arrays) and read the image only inside it; uncovered columns are skipped.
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

namespace {
// For each column the first row, in the order rows are given, whose white span
// covers it (none: kNoRow). Each row's span assigns the columns it covers that
// no earlier row did; "next unassigned column" links with path halving let it
// skip the assigned ones, so the whole sweep is about O(W + H).
constexpr int32_t kNoRow = -1;

template <typename Rows>
void FirstCoveringRow(const int32_t* first, const int32_t* last, int64_t W, Rows rows,
                      int32_t* row, int32_t* next) {
    for (int64_t x = 0; x < W; ++x) {
        row[x] = kNoRow;
        next[x] = int32_t(x);
    }
    next[W] = int32_t(W);
    const auto find = [&](int32_t x) {
        while (next[x] != x) {
            next[x] = next[next[x]];
            x = next[x];
        }
        return x;
    };
    rows([&](int64_t y) {
        for (int32_t x = find(first[y]); x <= last[y]; x = find(x + 1)) {
            row[x] = int32_t(y);
            next[x] = x + 1;
        }
    });
}
}  // namespace

void ScanWhiteBoundaryFast(const tagRECT& r, const uint8_t* image, int width, Boundary& out) {
    out.points.clear();
    for (size_t& e : out.passEnd) e = 0;
    const int64_t W = RectWidth(r), H = RectHeight(r);
    if (W == 0 || H == 0) return;
    // Points are written through a cursor into the full-size list, which is cut
    // to length at the end (a push_back of the two halves stalls on the store).
    out.points.resize(size_t(2 * W + 2 * H));
    tagPOINT* const begin = out.points.data();
    tagPOINT* cur = begin;

    // first[y], last[y]: offsets from left of row y's first and last white pixel
    // (W and -1 for a row without one); fromTop[x], fromBottom[x]: the first row
    // from the top and from the bottom whose span covers column x.
    std::vector<int32_t> work(size_t(2 * H + 3 * W + 1));
    int32_t* first = work.data();
    int32_t* last = first + H;
    int32_t* fromTop = last + H;
    int32_t* fromBottom = fromTop + W;
    int32_t* next = fromBottom + W;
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
        if (yFirst == H) yFirst = y;
        yLast = y;
    }
    FirstCoveringRow(first, last, W, [&](auto visit) {
        for (int64_t y = yFirst; y <= yLast; ++y) visit(y);
    }, fromTop, next);
    FirstCoveringRow(first, last, W, [&](auto visit) {
        for (int64_t y = yLast; y >= yFirst; --y) visit(y);
    }, fromBottom, next);

    // A column is white only in rows whose span covers it, so its search starts
    // at the first covering row (for a convex part that pixel is white).
    const auto columnHit = [&](int64_t x, int64_t y) {
        if (first[y] > x || x > last[y] || rowAt(y)[x] != kWhite) return false;
        cur->x = int32_t(r.left + x);
        cur->y = int32_t(r.top + y);
        ++cur;
        return true;
    };
    for (int64_t x = 0; x < W; ++x) {
        if (fromTop[x] == kNoRow) continue;
        for (int64_t y = fromTop[x]; y <= yLast; ++y)
            if (columnHit(x, y)) break;
    }
    out.passEnd[kColumnsFromTop] = size_t(cur - begin);
    for (int64_t x = 0; x < W; ++x) {
        if (fromBottom[x] == kNoRow) continue;
        for (int64_t y = fromBottom[x]; y >= yFirst; --y)
            if (columnHit(x, y)) break;
    }
    out.passEnd[kColumnsFromBottom] = size_t(cur - begin);
    for (int64_t y = yFirst; y <= yLast; ++y) {
        if (last[y] < 0) continue;
        cur->x = int32_t(r.left + first[y]);
        cur->y = int32_t(r.top + y);
        ++cur;
    }
    out.passEnd[kRowsFromLeft] = size_t(cur - begin);
    for (int64_t y = yFirst; y <= yLast; ++y) {
        if (last[y] < 0) continue;
        cur->x = int32_t(r.left + last[y]);
        cur->y = int32_t(r.top + y);
        ++cur;
    }
    out.passEnd[kRowsFromRight] = size_t(cur - begin);
    out.points.resize(size_t(cur - begin));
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
