/*
 * boundary_scan.cpp - the four-pass boundary scans (see boundary_scan.h).
 *
 * Reference form: each pass walks every column or row of the rectangle and
 * stops at its first hit, so it reads each pixel at most four times, O(W * H)
 * in the worst case and strided down the columns.
 *
 * Fast form (the one the fits use): one memchr and one memrchr per row find the
 * row's first and last white pixel, which are the points of passes 2 and 3 and
 * bound where the row can be white. The column passes then sweep the rows
 * (down for pass 0, up for pass 1) keeping a bit per column not yet hit: each
 * row compares its bytes with 255 sixteen at a time (SSE2) only in the 64-column
 * words of its span that still have pending columns, and the sweep stops once
 * every column is hit; the hits are listed in column order. Cost: the row
 * searches read each row from both ends up to its white span; the sweeps read
 * at most W * H bytes, contiguously and 16 per instruction, and much less when
 * columns are hit early. The reference reads up to 4 W * H bytes one at a time,
 * down strided columns.
 *
 * The gradient scan evaluates a 3 x 3 Sobel response per position.
 */
#include "boundary_scan.h"

#include <cstdlib>
#include <cstring>

#include "image_view.h"
#include "real_to_int.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fendral {

namespace {
constexpr uint8_t kWhite = 255;

inline int P(const uint8_t* image, int width, int x, int y) { return vision::GrayView{image, width}.At(x, y); }

inline bool IsWhite(const uint8_t* image, int width, int x, int y) { return P(image, width, x, y) == kWhite; }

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

size_t BoundaryCapacity(const tagRECT& r) {
    const vision::PixelRect p = AsPixelRect(r);
    if (p.Columns() == 0 || p.Rows() == 0) return 0;
    return size_t(2 * p.Columns() + 2 * p.Rows());
}

void ScanWhitePass(int pass, const tagRECT& r, const uint8_t* image, int width, std::vector<tagPOINT>& out) {
    // 64-bit loop counters: a side at INT32_MAX must not overflow the loop.
    const int64_t left = r.left, right = r.right, top = r.top, bottom = r.bottom;
    auto hit = [&](int64_t x, int64_t y) {
        if (!IsWhite(image, width, vision::SaturateToInt(x), vision::SaturateToInt(y))) return false;
        out.push_back({vision::SaturateToInt(x), vision::SaturateToInt(y)});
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
constexpr int32_t kNoRow = -1;

// Bit i set where row[i] is white, for i < len <= 64 (16 bytes per SSE2
// compare, which every x86-64 has; byte by byte elsewhere and for the tail).
inline uint64_t WhiteBits(const uint8_t* row, int64_t len) {
    uint64_t bits = 0;
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i white = _mm_set1_epi8(char(kWhite));
    for (; i + 16 <= len; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        bits |= uint64_t(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, white)))) << i;
    }
#endif
    for (; i < len; ++i) bits |= uint64_t(row[i] == kWhite) << i;
    return bits;
}

// hit[x] = the first row, in the order rows are given, with a white pixel in
// column x (kNoRow if none): each row tests, 64 columns a word, only the
// columns inside its white span that no earlier row hit, and the sweep ends
// once every column is hit.
template <typename RowAt, typename Rows>
void FirstWhiteRowPerColumn(RowAt rowAt, int64_t W, const int32_t* first, const int32_t* last, Rows rows,
                            uint64_t* pending, int32_t* hit) {
    const int64_t words = (W + 63) / 64;
    for (int64_t w = 0; w < words; ++w) pending[w] = ~uint64_t(0);
    if (W % 64 != 0) pending[words - 1] = (uint64_t(1) << (W % 64)) - 1;
    for (int64_t x = 0; x < W; ++x) hit[x] = kNoRow;
    int64_t remaining = W;
    rows([&](int64_t y) {
        if (last[y] < 0) return true;
        const uint8_t* row = rowAt(y);
        for (int64_t w = first[y] / 64; w <= last[y] / 64; ++w) {
            if (pending[w] == 0) continue;
            const int64_t from = w * 64;
            uint64_t hits = WhiteBits(row + from, W - from < 64 ? W - from : 64) & pending[w];
            pending[w] &= ~hits;
            for (; hits != 0; hits &= hits - 1) {
                hit[from + __builtin_ctzll(hits)] = vision::SaturateToInt(y);
                --remaining;
            }
        }
        return remaining > 0;
    });
}
}  // namespace

void ScanWhiteBoundaryFast(const tagRECT& r, const uint8_t* image, int width, Boundary& out) {
    out.points.clear();
    for (size_t& e : out.passEnd) e = 0;
    const int64_t W = AsPixelRect(r).Columns(), H = AsPixelRect(r).Rows();
    if (W == 0 || H == 0) return;
    // Points are written through a cursor into the full-size list, which is cut
    // to length at the end (a push_back of the two halves stalls on the store).
    out.points.resize(size_t(2 * W + 2 * H));
    tagPOINT* const begin = out.points.data();
    tagPOINT* cur = begin;

    // first[y], last[y]: offsets from left of row y's first and last white pixel
    // (W and -1 for a row without one); fromTop[x], fromBottom[x]: the first row
    // from the top and from the bottom with a white pixel in column x.
    const int64_t words = (W + 63) / 64;
    std::vector<int32_t> work(size_t(2 * H + 2 * W));
    std::vector<uint64_t> pending(static_cast<size_t>(words));
    int32_t* first = work.data();
    int32_t* last = first + H;
    int32_t* fromTop = last + H;
    int32_t* fromBottom = fromTop + W;
    const auto rowAt = [&](int64_t y) { return image + (int64_t(r.top) + y) * int64_t(width) + r.left; };
    int64_t yFirst = H, yLast = -1;  // the first and last row with a white pixel
    for (int64_t y = 0; y < H; ++y) {
        const uint8_t* row = rowAt(y);
        const void* f = std::memchr(row, kWhite, size_t(W));
        if (f == nullptr) {
            first[y] = vision::SaturateToInt(W);
            last[y] = -1;
            continue;
        }
        const void* l = memrchr(row, kWhite, size_t(W));
        first[y] = vision::SaturateToInt(static_cast<const uint8_t*>(f) - row);
        last[y] = vision::SaturateToInt(static_cast<const uint8_t*>(l) - row);
        if (yFirst == H) yFirst = y;
        yLast = y;
    }
    FirstWhiteRowPerColumn(
        rowAt, W, first, last,
        [&](auto visit) {
            for (int64_t y = yFirst; y <= yLast; ++y)
                if (!visit(y)) break;
        },
        pending.data(), fromTop);
    FirstWhiteRowPerColumn(
        rowAt, W, first, last,
        [&](auto visit) {
            for (int64_t y = yLast; y >= yFirst; --y)
                if (!visit(y)) break;
        },
        pending.data(), fromBottom);

    const auto emit = [&](int64_t x, int64_t y) {
        cur->x = vision::SaturateToInt(r.left + x);
        cur->y = vision::SaturateToInt(r.top + y);
        ++cur;
    };
    for (int64_t x = 0; x < W; ++x)
        if (fromTop[x] != kNoRow) emit(x, fromTop[x]);
    out.passEnd[kColumnsFromTop] = size_t(cur - begin);
    for (int64_t x = 0; x < W; ++x)
        if (fromBottom[x] != kNoRow) emit(x, fromBottom[x]);
    out.passEnd[kColumnsFromBottom] = size_t(cur - begin);
    for (int64_t y = yFirst; y <= yLast; ++y)
        if (last[y] >= 0) emit(first[y], y);
    out.passEnd[kRowsFromLeft] = size_t(cur - begin);
    for (int64_t y = yFirst; y <= yLast; ++y)
        if (last[y] >= 0) emit(last[y], y);
    out.passEnd[kRowsFromRight] = size_t(cur - begin);
    out.points.resize(size_t(cur - begin));
}

void ScanEdgePass(int pass, const tagRECT& r, const uint8_t* im, int w, int threshold, std::vector<tagPOINT>& out) {
    // Inner part: x from left + 1 to right - 1, y from top + 1 to bottom - 1.
    const int64_t x0 = int64_t(r.left) + 1, x1 = int64_t(r.right) - 1;
    const int64_t y0 = int64_t(r.top) + 1, y1 = int64_t(r.bottom) - 1;
    if (x0 > x1 || y0 > y1) return;
    const int left = vision::SaturateToInt(x0), right = vision::SaturateToInt(x1), top = vision::SaturateToInt(y0),
              bottom = vision::SaturateToInt(y1);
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
                    if (strongY(x, y)) {
                        out.push_back({x, y});
                        break;
                    }
            break;
        case kColumnsFromBottom:
            for (int x = left; x <= right; ++x)
                for (int y = bottom; y >= top; --y)
                    if (strongY(x, y)) {
                        out.push_back({x, y});
                        break;
                    }
            break;
        case kRowsFromLeft:
            for (int y = top; y <= bottom; ++y)
                for (int x = left; x <= right; ++x)
                    if (strongX(x, y)) {
                        out.push_back({x, y});
                        break;
                    }
            break;
        case kRowsFromRight:
            for (int y = top; y <= bottom; ++y)
                for (int x = right; x >= left; --x)
                    if (strongX(x, y)) {
                        out.push_back({x, y});
                        break;
                    }
            break;
        default:
            break;
    }
}

}  // namespace fendral
