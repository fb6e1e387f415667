/*
 * fuzz_ranoke.cpp - libFuzzer target for Ranoke, the stateless image
 * operators (all 47 exports).
 *
 * The operators on a rectangle, a segment or points take a stride and no
 * height and trust the host to keep every read inside the image. So each call
 * is built the way a careful host builds it: the image is exactly as large as
 * the call may read (AddressSanitizer reports any byte beyond), rectangles,
 * segments, points and search lengths are chosen by the fuzzer inside the
 * limits each operator states, and the fuzzer picks everything else freely:
 * image contents and sizes (0, 1, 2 included), inverted and empty rectangles,
 * thresholds (negative, huge), direction codes and modes in and out of range,
 * circle centres and radii (NaN and infinities included), zoom factors and
 * steps (0 and negative), rotation angles, block positions and sizes, point
 * lists, chain-code limits and sort ranges. Where an operator tests its own
 * bounds (the guards of the centroid searches at the top row and the row
 * ends, the chain-code trace area, the block fit test, the zoom-out step
 * test) the harness leaves those bounds to the library.
 *
 * After every call the target checks what holds for every input:
 *   - nothing outside what the operator writes changes (outputs start with a
 *     marker value, the source is compared after every call);
 *   - two-level outputs hold only 0 and 255, and the write-only-255 operators
 *     write nothing else;
 *   - counts lie in their range; RNK_Robert's count is the number of pixels it
 *     set; projections and RNK_GetImageSum count what the image holds;
 *   - edge points and chain-code points lie inside the image, chain codes are
 *     0..7 and each point is one step from the previous one;
 *   - RNK_Sort output is sorted and a permutation, with the rest untouched;
 *   - thinning leaves src equal to dst and changes only 255 pixels, to 0;
 *   - smoothing and median results lie between the window's extremes;
 *   - RNK_GetImageBlock and RNK_UnionImage results equal their definition.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "ranoke.h"

namespace {

using vision_fuzz::ExactBuffer;
using vision_fuzz::FuzzInput;

// Bounds a side drawn by Side. CenterLine and Masks add their margins on top, so a centre-line
// image can reach 80 + 2 * 28 = 136 columns.
constexpr int kMaxSide = 80;
constexpr int kMaxCalls = 24;

// The n == 0 test comes first because an empty vector may hand out a null pointer, which memcmp
// must not receive even for a length of 0.
bool Same(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

// When hi <= lo no input bytes are consumed. The span is computed in 64 bits, so hi - lo cannot
// overflow: lo = -3 and hi = 24 give a modulus of 28 and results -3 .. 24. The span must stay
// below 2^32, or the modulus would become 0; the callers here pass a few hundred at most.
int32_t Between(FuzzInput& in, int32_t lo, int32_t hi) {  // lo .. hi inclusive (lo when hi < lo)
    if (hi <= lo) return lo;
    return lo + int32_t(in.U32() % uint32_t(int64_t(hi) - lo + 1));
}

// A size 0 .. kMaxSide, small ones often.
int32_t Side(FuzzInput& in, int32_t min = 0) {
    // One byte value in four takes the short path, which yields min .. min + 3: t = 12 gives 12 /
    // 4 % 4 = 3, so min + 3. The rest draw evenly from min .. kMaxSide. With min = 0 the result
    // can be 0, so callers must cope with an image without pixels.
    const uint8_t t = in.U8();
    if (t % 4 == 0) return min + t / 4 % 4;
    return Between(in, min, kMaxSide);
}

// The scale affects only case 1, which spreads 32 random bits over -scale .. scale; dividing by
// 2^32 - 1 makes both ends reachable. Case 3 takes the sign from bit 3: t = 3 gives minus
// infinity, t = 9 plus infinity. The default gives quarter steps from -32 to 31.75. Results can be
// NaN, so callers must not compare them as if they were ordered.
double AnyDouble(FuzzInput& in, double scale) {
    const uint8_t t = in.U8();
    switch (t % 6) {
        case 0:
            return in.F64();
        case 1:
            return -scale + 2 * scale * (in.U32() / 4294967295.0);
        case 2:
            return double(in.Int(100));
        case 3:
            return (t & 8) ? INFINITY : -INFINITY;
        case 4:
            return NAN;
        default:
            return double(int8_t(in.U8())) / 4.0;
    }
}

// Rows lie back to back with no padding, so the stride handed to the operators is w itself. In
// at(), x and y are converted to size_t and must therefore not be negative.
struct Image {
    int32_t w = 0, h = 0;
    ExactBuffer buf{0};
    uint8_t* data() { return buf.data(); }
    uint8_t& at(int32_t x, int32_t y) { return buf[size_t(y) * size_t(w) + size_t(x)]; }
};

// Replaces whatever img held, so pointers taken from it earlier are stale. w and h must be 0 or
// more because they are multiplied as size_t. One style in three gives a two-level image, the
// others keep the raw fuzzer bytes as grey values.
void MakeImage(FuzzInput& in, Image& img, int32_t w, int32_t h) {
    img.w = w;
    img.h = h;
    img.buf = ExactBuffer(size_t(w) * size_t(h));
    const uint8_t style = in.U8();
    if (style % 3 == 0) {
        // Two-level blobs: what the thinning, chain-code and projection
        // operators are for.
        in.Fill(img.data(), img.buf.size());
        // The lowest bit decides, so about half of random bytes become 255: 7 turns into 255 and 8
        // into 0.
        for (size_t i = 0; i < img.buf.size(); ++i) img.buf[i] = img.buf[i] & 1 ? 255 : 0;
        // Overwrites the noise made just above with one solid shape: style 9 gets here, style 3
        // keeps the noise.
        if (style & 8) {  // a filled rectangle
            // x1 and y1 are drawn from x0 and y0 upwards, so the bounds are ordered. The right and
            // bottom bounds are exclusive: x0 == x1 leaves the whole image 0, while 0 and w cover
            // the full width.
            const int32_t x0 = Between(in, 0, w), y0 = Between(in, 0, h), x1 = Between(in, x0, w),
                          y1 = Between(in, y0, h);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x) img.at(x, y) = (x >= x0 && x < x1 && y >= y0 && y < y1) ? 255 : 0;
        }
    } else {
        in.Fill(img.data(), img.buf.size());
    }
}

// An independent snapshot: it stays valid when an operator writes to the buffer, which is what
// makes the before and after comparisons possible.
std::vector<uint8_t> Copy(const ExactBuffer& b) { return std::vector<uint8_t>(b.data(), b.data() + b.size()); }

// Both levels count as correct here; which of the two a pixel should have is checked separately
// where the rule is known.
bool TwoLevel(uint8_t v) { return v == 0 || v == 255; }

// A rectangle with every bound in lo .. hi of its axis, in any order.
tagRECT RectIn(FuzzInput& in, int32_t loX, int32_t hiX, int32_t loY, int32_t hiY) {
    // Opposite bounds are drawn independently and may come out reversed. If an axis has hi < lo,
    // both of its bounds become lo, so callers with tiny images still get a defined rectangle.
    tagRECT r;
    r.left = Between(in, loX, hiX);
    r.top = Between(in, loY, hiY);
    r.right = Between(in, loX, hiX);
    r.bottom = Between(in, loY, hiY);
    // Three values in four put the bounds in order. The fourth leaves them as drawn, which is how
    // inverted rectangles reach the operators.
    if (in.U8() % 4 != 0) {  // mostly the right way round
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
    }
    return r;
}

// Pixels (x, y) with the visited bounds left <= x <= right, top <= y <= bottom.
bool In(int64_t x, int64_t y, int64_t l, int64_t t, int64_t r, int64_t b) {
    // Both ends are inclusive, so callers with an exclusive right or bottom pass that bound minus
    // 1. An inverted range contains no pixel.
    return x >= l && x <= r && y >= t && y <= b;
}

// ---- edge points along a segment ----
void CenterLine(FuzzInput& in, int variant) {
    // B may be 0 or negative. The margin below is computed from at least 1, so it never shrinks
    // under 5 pixels, and B = 24 gives 28.
    const int32_t B = Between(in, -3, 24);
    const int32_t direction = in.U8() % 6;  // 4 and 5 find nothing
    // Seven draws in eight stay in 0 .. 63, where edges are likely to be found; the eighth takes
    // any value, negative ones included, and those skip the position check at the end.
    const int32_t threshold = in.U8() % 8 == 0 ? in.Int() : int32_t(in.U8() % 64);
    const bool guarded = variant == 1 || variant == 2;
    // Margins that keep every read inside: the centroid variants test the top
    // row and the row ends themselves, so only the rows below are kept free.
    const int32_t reach = std::max(B, 1) + 4;
    // For the unguarded variants the margin is added on both sides. With B = 24 and a drawn side
    // of 5, w is 61 and the end points may use columns 28 .. 32, exactly the 5 drawn ones.
    const int32_t w = Side(in, 1) + (guarded ? 0 : 2 * reach), h0 = Side(in, 1);
    // The guarded variants get spare rows at the bottom alone: end points stay in rows 0 .. h0 - 1
    // and the reach rows below them exist just to be read.
    const int32_t h = h0 + (guarded ? reach : 2 * reach);
    const int32_t loX = guarded ? 0 : reach, hiX = guarded ? w - 1 : w - 1 - reach;
    const int32_t loY = guarded ? 0 : reach, hiY = guarded ? h0 - 1 : h - 1 - reach;
    // Braces evaluate their elements left to right, so x is drawn before y with every compiler and
    // a saved input keeps its meaning. Plain function arguments would not promise that order.
    tagPOINT p1{Between(in, loX, hiX), Between(in, loY, hiY)};
    tagPOINT p2{Between(in, loX, hiX), Between(in, loY, hiY)};
    Image img;
    MakeImage(in, img, w, h);
    const std::vector<uint8_t> before = Copy(img.buf);
    const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
    // Truncation sets the record limit: an offset of (3, 4) gives 5 samples, (1, 1) gives 1, and
    // two equal end points give 0, so the search must then return 0 and write nothing.
    const size_t samples = size_t(std::sqrt(dx * dx + dy * dy));  // trunc(L) records at most
    // Variant 2 stores usrPOINT records instead of tagPOINT, so both the buffer size and the
    // decoding further down depend on the variant.
    const size_t recordSize = variant == 2 ? sizeof(usrPOINT) : sizeof(tagPOINT);
    ExactBuffer out(samples * recordSize, 0xA5);
    int n = 0;
    switch (variant) {
        case 0:
            n = RNK_GetCenterLineGradientEdgePoints(img.data(), p1, p2, w, B, threshold,
                                                    reinterpret_cast<tagPOINT*>(out.data()), direction);
            break;
        case 1:
            n = RNK_GetCenterLineGradientEdgePointsWithWeight(img.data(), p1, p2, w, B, threshold,
                                                              reinterpret_cast<tagPOINT*>(out.data()), direction);
            break;
        case 2:
            n = RNK_GetCenterLineGradientEdgePointsWithWeightD(img.data(), p1, p2, w, B, threshold,
                                                               reinterpret_cast<usrPOINT*>(out.data()), direction);
            break;
        default:
            n = RNK_GetCenterLineBinaryEdgePoints(img.data(), p1, p2, w, B, threshold,
                                                  reinterpret_cast<tagPOINT*>(out.data()), direction);
            break;
    }
    // n >= 0 is tested before the cast; a negative count would otherwise turn into a huge size_t.
    FUZZ_CHECK(n >= 0 && size_t(n) <= samples, "centre-line variant %d: %d points of %zu samples", variant, n, samples);
    if (direction > 3) FUZZ_CHECK(n == 0, "direction %d found %d points", direction, n);
    FUZZ_CHECK(Same(img.data(), before.data(), before.size()), "centre-line search wrote the image");
    // Starts at the first byte after the reported records. With 5 samples and n = 3, records 3 and
    // 4 must still hold the marker in every byte.
    for (size_t i = size_t(n) * recordSize; i < out.size(); ++i) FUZZ_CHECK(out[i] == 0xA5, "record beyond the count");
    // With a threshold of 0 or more every edge lies on pixels the scan read.
    if (threshold >= 0)
        for (int i = 0; i < n; ++i) {
            // Both record types are widened to double so that one bounds check serves them all.
            double x, y;
            if (variant == 2) {
                usrPOINT p;
                // Copied out instead of read through a cast pointer, so the byte buffer needs no
                // particular alignment for the record type.
                std::memcpy(&p, out.data() + size_t(i) * sizeof p, sizeof p);
                x = p.x;
                y = p.y;
            } else {
                tagPOINT p;
                std::memcpy(&p, out.data() + size_t(i) * sizeof p, sizeof p);
                x = p.x;
                y = p.y;
            }
            // Written as a conjunction of positive tests, so a NaN coordinate fails it too.
            FUZZ_CHECK(x >= 0 && x <= w - 1 && y >= 0 && y <= h - 1, "edge point (%g, %g) outside %d x %d", x, y, w, h);
        }
}

// ---- edge points in a rectangle ----
void RectEdges(FuzzInput& in, int variant) {
    // The sides are at least 1 and the rectangle's bounds are inclusive, so 0 .. w - 1 and 0 .. h
    // - 1 are all valid pixel positions and no margin is needed.
    const int32_t w = Side(in, 1), h = Side(in, 1);
    const tagRECT r = RectIn(in, 0, w - 1, 0, h - 1);
    const int32_t direction = in.U8() % 6;
    const int32_t threshold = in.U8() % 8 == 0 ? in.Int() : int32_t(in.U8());
    Image img;
    MakeImage(in, img, w, h);
    const std::vector<uint8_t> before = Copy(img.buf);
    // At most one point is expected per scan line: columns for directions 0 and 1, rows for 2 and
    // 3, none for 4 and 5. left = 2 and right = 6 allow 5 points; left = 6 and right = 2 give -3,
    // which is clamped to 0 before it becomes a size.
    const int64_t lines = direction <= 1   ? int64_t(r.right) - r.left + 1
                          : direction <= 3 ? int64_t(r.bottom) - r.top + 1
                                           : 0;
    ExactBuffer out(size_t(std::max<int64_t>(lines, 0)) * sizeof(tagPOINT), 0xA5);
    auto* pts = reinterpret_cast<tagPOINT*>(out.data());
    const int n = variant == 0   ? RNK_GetGradientEdgePoints(img.data(), r, w, pts, threshold, direction)
                  : variant == 1 ? RNK_GetSobelEdgePoints(img.data(), r, w, pts, threshold, direction)
                                 : RNK_GetBinaryEdgePoints(img.data(), r, w, pts, threshold, direction);
    // The limit equals the buffer's capacity in records, so passing this check also keeps the
    // reads in the loop below inside the buffer.
    FUZZ_CHECK(n >= 0 && n <= std::max<int64_t>(lines, 0), "rect edges %d: %d points for %lld lines", variant, n,
               (long long)lines);
    FUZZ_CHECK(Same(img.data(), before.data(), before.size()), "rect edge search wrote the image");
    for (int i = 0; i < n; ++i) {
        tagPOINT p;
        std::memcpy(&p, out.data() + size_t(i) * sizeof p, sizeof p);
        // The gradient and Sobel searches are held to the rectangle for thresholds of 0 or more,
        // the binary search for every threshold.
        if (threshold >= 0 || variant == 2)
            FUZZ_CHECK(In(p.x, p.y, r.left, r.top, r.right, r.bottom), "edge point (%d, %d) outside the rectangle", p.x,
                       p.y);
    }
}

// ---- column profiles ----
void ColumnProfiles(FuzzInput& in, int variant) {
    // Both searches report one result per column of the rectangle, so the count is checked for
    // equality and not just against a limit. An inverted left and right give 0 columns and empty
    // outputs.
    const int32_t w = Side(in, 1), h = Side(in, 1);
    const tagRECT r = RectIn(in, 0, w - 1, 0, h - 1);
    Image img;
    MakeImage(in, img, w, h);
    const std::vector<uint8_t> before = Copy(img.buf);
    const size_t cols = size_t(std::max<int64_t>(int64_t(r.right) - r.left + 1, 0));
    if (variant == 0) {
        ExactBuffer xs(cols * 8), ys(cols * 8);
        const int n = RNK_GetHorizEdgePoints(img.data(), r, w, reinterpret_cast<double*>(xs.data()),
                                             reinterpret_cast<double*>(ys.data()));
        // The moment search needs three rows: top = 4 and bottom = 5 must return 0, top = 4 and
        // bottom = 6 must return every column. A vertically inverted rectangle falls under the
        // same rule.
        const bool rows3 = int64_t(r.bottom) - r.top + 1 >= 3;
        FUZZ_CHECK(n == (rows3 ? int(cols) : 0), "moment edges: %d of %zu columns", n, cols);
        for (int i = 0; i < n; ++i) {
            double x, y;
            std::memcpy(&x, xs.data() + 8 * size_t(i), 8);
            std::memcpy(&y, ys.data() + 8 * size_t(i), 8);
            FUZZ_CHECK(x == r.left + i, "xs[%d] = %g", i, x);
            // NaN is an accepted result for a column. Otherwise the position lies between the top
            // of the first row and the lower end of the last one, hence bottom + 1, with 1e-9
            // allowed for rounding.
            FUZZ_CHECK(std::isnan(y) || (y >= r.top - 1e-9 && y <= r.bottom + 1 + 1e-9), "ys[%d] = %g", i, y);
        }
    } else {
        ExactBuffer out(cols * sizeof(tagPOINT));
        const int n = RNK_GetHorizMaxGradientEdgePoints(img.data(), r, w, reinterpret_cast<tagPOINT*>(out.data()));
        // Unlike the moment search this one has no minimum number of rows: the full column count
        // is expected even when top lies below bottom.
        FUZZ_CHECK(n == int(cols), "max-gradient edges: %d of %zu columns", n, cols);
        for (int i = 0; i < n; ++i) {
            tagPOINT p;
            std::memcpy(&p, out.data() + size_t(i) * sizeof p, sizeof p);
            FUZZ_CHECK(p.x == r.left + i, "column %d", p.x);
        }
    }
    FUZZ_CHECK(Same(img.data(), before.data(), before.size()), "column profiles wrote the image");
}

// ---- circle and ring masks ----
void Masks(FuzzInput& in, bool donut) {
    // Modes 0 .. 3. Mode 0 decides the margin and modes 2 and 3 change what a ring may write, so
    // the mode is drawn before the image size.
    const int32_t mode = in.U8() % 4;
    const int32_t margin = mode == 0 ? 1 : 0;  // mode 0 reads the eight neighbours
    // The margin is added outside the drawn side: in mode 0 a drawn 5 gives w = 7 and rectangle
    // columns 1 .. 5, so each of them has a neighbour on both sides.
    const int32_t w = Side(in, 1) + 2 * margin, h = Side(in, 1) + 2 * margin;
    const tagRECT r = RectIn(in, margin, w - 1 - margin, margin, h - 1 - margin);
    // r2 is drawn for the circle as well, although only the ring uses it, so the bytes that follow
    // are decoded alike for both operators.
    const double cx = AnyDouble(in, 100), cy = AnyDouble(in, 100), r1 = AnyDouble(in, 60), r2 = AnyDouble(in, 60);
    const int32_t threshold = in.U8() % 8 == 0 ? in.Int() : int32_t(in.U8());
    Image src, dst;
    MakeImage(in, src, w, h);
    // The marker is chosen by the fuzzer and may itself be 0 or 255; in that case an unwanted
    // write of the same value cannot be told apart, but other markers expose it.
    const uint8_t prefill = in.U8();
    dst.w = w;
    dst.h = h;
    dst.buf = ExactBuffer(size_t(w) * h, prefill);
    const std::vector<uint8_t> before = Copy(src.buf);
    if (donut)
        RNK_ProcessDonut(src.data(), dst.data(), r, w, cx, cy, r1, r2, threshold, mode);
    else
        RNK_ProcessInnerCircle(src.data(), dst.data(), r, w, cx, cy, r1, threshold, mode);
    FUZZ_CHECK(Same(src.data(), before.data(), before.size()), "mask wrote the source");
    // Runs over the whole image, since pixels outside the rectangle must be shown to keep the
    // marker.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t v = dst.at(x, y);
            if (!In(x, y, r.left, r.top, r.right, r.bottom)) {
                FUZZ_CHECK(v == prefill, "mask wrote (%d, %d) outside the rectangle", x, y);
                continue;
            }
            const bool keeps = donut && mode >= 2;  // writes only 255
            // && binds tighter than ||, and keeps implies donut. So a ring may leave pixels at the
            // marker in any mode, while the circle must give each pixel of the rectangle 0 or 255.
            FUZZ_CHECK(TwoLevel(v) || (keeps || donut) && v == prefill, "mask value %d at (%d, %d)", v, x, y);
            if (keeps) FUZZ_CHECK(v == 255 || v == prefill, "donut mode %d wrote %d", mode, v);
        }
}

// ---- edge and threshold images ----
void EdgeImages(FuzzInput& in, int variant) {
    // The first four variants work on a rectangle, variants 4 and 5 on the whole image; the
    // rectangle is drawn for all of them so that the input is decoded the same way.
    const int32_t w = Side(in, 1), h = Side(in, 1);
    // The rectangle operators read columns left .. right - 1 and rows top .. bottom - 1.
    const tagRECT r = RectIn(in, 0, w, 0, h);
    const int32_t threshold = in.U8() % 8 == 0 ? in.Int() : int32_t(in.U8() % 128);
    const int32_t mode = in.Int(2);
    Image src;
    MakeImage(in, src, w, h);
    // Neither marker is 255, so every 255 found later was written by the operator. The value 7
    // also reveals a pixel that a two-level operator should have written but skipped.
    const uint8_t prefill = in.U8() % 2 ? 7 : 0;
    ExactBuffer dst(src.buf.size(), prefill);
    const std::vector<uint8_t> before = Copy(src.buf);
    // Only binarization is tried in place. The && stops early for the other variants, which
    // therefore do not consume this byte.
    const bool inPlace = variant == 5 && (in.U8() & 1);
    uint8_t* d = inPlace ? src.data() : dst.data();
    int count = 0;
    switch (variant) {
        case 0:
            RNK_Sobel(src.data(), d, r, w, threshold);
            break;
        case 1:
            RNK_HorizEdge(src.data(), d, r, w, threshold);
            break;
        case 2:
            RNK_VertEdge(src.data(), d, r, w, threshold);
            break;
        case 3:
            count = RNK_Robert(src.data(), d, r, w, threshold);
            break;
        case 4:
            RNK_GetHorizGradientEdge(src.data(), d, w, h, threshold);
            break;
        default:
            RNK_BinarizeAll(src.data(), d, w, h, mode, threshold);
            break;
    }
    if (!inPlace) FUZZ_CHECK(Same(src.data(), before.data(), before.size()), "edge image %d wrote the source", variant);
    int set = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t v = d[size_t(y) * w + x];
            // The rectangle operators leave a one-pixel frame inside their range: left = 0 and
            // right = 10 visit columns 1 .. 8, and fewer than three columns or rows visit nothing.
            // Variant 4 skips the first and last row but covers every column.
            bool visited;
            if (variant <= 3)
                visited = In(x, y, r.left + 1, r.top + 1, r.right - 2, r.bottom - 2);
            else if (variant == 4)
                visited = y >= 1 && y <= h - 2;
            else
                visited = true;
            if (!visited) {
                FUZZ_CHECK(v == prefill, "edge image %d wrote unvisited (%d, %d)", variant, x, y);
                continue;
            }
            // Variants 0, 4 and 5 write both levels to every visited pixel. Variants 1 to 3 write
            // 255 or leave the pixel alone, so the marker may remain.
            if (variant == 0 || variant >= 4)
                FUZZ_CHECK(TwoLevel(v), "edge image %d value %d", variant, v);
            else
                FUZZ_CHECK(v == 255 || v == prefill, "edge image %d wrote %d", variant, v);
            if (v == 255 && prefill != 255) ++set;
            if (variant == 5) {
                const uint8_t s = before[size_t(y) * w + x];
                // Taken from the snapshot because in place the source is already overwritten. A
                // pixel equal to the threshold is set in both directions: with threshold 100, mode
                // 0 sets 0 .. 100 and any other mode sets 100 .. 255.
                const bool on = mode != 0 ? s >= threshold : s <= threshold;
                FUZZ_CHECK(v == (on ? 255 : 0), "binarize %d -> %d (mode %d, threshold %d)", s, v, mode, threshold);
            }
        }
    if (variant == 3) FUZZ_CHECK(count == set, "Robert counted %d, set %d", count, set);
}

// ---- thinning ----
void Thinning(FuzzInput& in, bool rect) {
    // The rectangle variant needs sides of at least 2 so that 1 .. w - 1 is not an empty range. At
    // w = 2 both bounds are 1 and nothing is scanned.
    const int32_t w = Side(in, rect ? 2 : 0), h = Side(in, rect ? 2 : 0);
    // The rectangle keeps one pixel of image on every side (the tests read the
    // neighbours); it scans rows top .. bottom - 1 and columns left .. right - 1.
    const tagRECT r = rect ? RectIn(in, 1, w - 1, 1, h - 1) : tagRECT{0, 0, 0, 0};
    const int32_t mode = in.Int(2);
    Image src;
    MakeImage(in, src, w, h);
    ExactBuffer dst(src.buf.size(), 0x33);
    // The operator changes src as well as dst, so this copy is the one record of the input that
    // the final comparison can use.
    const std::vector<uint8_t> before = Copy(src.buf);
    if (rect)
        RNK_ThinningWithDeutschAlgorithmInRect(src.data(), dst.data(), w, h, r, mode);
    else
        RNK_ThinningWithDeutschAlgorithm(src.data(), dst.data(), w, h, mode);
    FUZZ_CHECK(Same(src.data(), dst.data(), dst.size()), "thinning left src and dst different");
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const size_t k = size_t(y) * w + x;
            // Right and bottom are exclusive in the rectangle variant, hence the - 1. The
            // whole-image variant leaves the outermost ring of pixels as it was.
            const bool scanned =
                rect ? In(x, y, r.left, r.top, r.right - 1, r.bottom - 1) : In(x, y, 1, 1, w - 2, h - 2);
            if (dst[k] != before[k])
                FUZZ_CHECK(scanned && before[k] == 255 && dst[k] == 0, "thinning changed (%d, %d) %d -> %d", x, y,
                           before[k], dst[k]);
        }
}

// ---- chain code and measures ----
void Chain(FuzzInput& in) {
    // Traces one outline, checks codes and points against each other, then feeds the stored codes
    // and a second, arbitrary list to the three measures.
    const int32_t w = Side(in, 1), h = Side(in, 1);
    const tagRECT r = RectIn(in, 0, w - 1, 0, h - 1);
    const int32_t maxCount = Between(in, 0, 200);
    Image img;
    MakeImage(in, img, w, h);
    const std::vector<uint8_t> before = Copy(img.buf);
    // Both buffers have room for one entry more than maxCount, and never have size 0. The reported
    // count is held to maxCount, not to this larger size.
    ExactBuffer codes(size_t(maxCount + 1) * 4, 0xA5), points(size_t(maxCount + 1) * sizeof(tagPOINT), 0xA5);
    // A value no trace can report: if the operator returned without storing a count, the range
    // check below would fail.
    int count = -12345;
    RNK_ChainCode(img.data(), w, h, r, reinterpret_cast<int*>(codes.data()), reinterpret_cast<tagPOINT*>(points.data()),
                  &count, maxCount);
    FUZZ_CHECK(Same(img.data(), before.data(), before.size()), "chain code wrote the image");
    FUZZ_CHECK(count >= 0 && count <= maxCount, "chain count %d of %d", count, maxCount);
    // Indexed by chain code, with y growing downwards: 0 is right, 2 up, 4 left, 6 down, and the
    // odd codes are the diagonals. Code 3 leads from (5, 5) to (4, 4).
    static constexpr int kDx[8] = {1, 1, 0, -1, -1, -1, 0, 1}, kDy[8] = {0, -1, -1, -1, 0, 1, 1, 1};
    std::vector<int> c(static_cast<size_t>(count));
    if (count) std::memcpy(c.data(), codes.data(), size_t(count) * 4);
    tagPOINT prev{};
    for (int i = 0; i < count; ++i) {
        tagPOINT p;
        std::memcpy(&p, points.data() + size_t(i) * sizeof p, sizeof p);
        FUZZ_CHECK(c[size_t(i)] >= 0 && c[size_t(i)] <= 7, "chain code %d", c[size_t(i)]);
        FUZZ_CHECK(p.x >= 0 && p.x < w && p.y >= 0 && p.y < h, "chain point (%d, %d) outside", p.x, p.y);
        // Code i describes the step from point i - 1 into point i, so the first code has no
        // earlier point to be compared with.
        if (i > 0)
            FUZZ_CHECK(p.x == prev.x + kDx[c[size_t(i)]] && p.y == prev.y + kDy[c[size_t(i)]], "chain step %d", i);
        prev = p;
    }
    // The measures on the stored codes and on any codes at all.
    double perimeter = 0;
    // Even codes are straight steps of length 1, odd ones diagonals of length sqrt(2): 0, 1, 2, 3
    // add up to about 4.83. The result is compared exactly, so the terms must be added one by one
    // in list order.
    for (int v : c) perimeter += (v % 2 == 0) ? 1.0 : std::sqrt(2.0);
    FUZZ_CHECK(RNK_GetPerimeter(c.data(), count) == perimeter, "perimeter");
    (void)RNK_GetArea(c.data(), count);
    (void)RNK_GetCompactness(c.data(), count);
    const int32_t n = Between(in, 0, 64);
    std::vector<int> any(static_cast<size_t>(n));
    // These results have no known value to compare with; the calls just have to return without
    // touching memory beyond the n codes.
    for (auto& v : any) v = in.Int(9);
    (void)RNK_GetPerimeter(any.data(), n);
    (void)RNK_GetArea(any.data(), n);
    (void)RNK_GetCompactness(any.data(), n);
}

// ---- smoothing, median, sort ----
void Smoothing(FuzzInput& in, int variant) {
    const int32_t w = Side(in), h = Side(in);
    // Keeps the window of 2 * radius + 1 pixels within the shorter side: a side of 7 allows radius
    // 3, whose window is 7. A side of 0 gives radius 0.
    const int32_t maxRadius = std::max(0, (std::min(w, h) - 1) / 2);
    const int32_t radius = Between(in, 0, std::min(maxRadius, 6));
    Image src;
    MakeImage(in, src, w, h);
    const uint8_t prefill = in.U8();
    ExactBuffer dst(src.buf.size(), prefill);
    const std::vector<uint8_t> before = Copy(src.buf);
    switch (variant) {
        case 0:
            RNK_Smoothing(src.data(), dst.data(), w, h, radius);
            break;
        case 1:
            RNK_SmoothingII(src.data(), dst.data(), w, h);
            break;
        case 2:
            RNK_Smoothing5x5(src.data(), dst.data(), w, h);
            break;
        case 3:
            RNK_MedianFilter(src.data(), w, h, dst.data());
            break;
        default:
            RNK_SmoothingFilter(src.data(), w, h, dst.data());
            break;
    }
    FUZZ_CHECK(Same(src.data(), before.data(), before.size()), "smoothing wrote the source");
    // Half the window width for the bounds check; variant 2 has its own border of 2 pixels and
    // never uses k past the interior test.
    const int32_t k = variant == 0 ? radius : 1;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t v = dst[size_t(y) * w + x];
            const bool interior =
                variant == 2 ? (w > 4 && h > 4 && In(x, y, 2, 2, w - 3, h - 3)) : In(x, y, k, k, w - 1 - k, h - 1 - k);
            if (!interior) {
                // RNK_Smoothing leaves its border untouched, so the marker must still be there.
                // The other filters copy the border from the source.
                const uint8_t want = variant == 0 ? prefill : before[size_t(y) * w + x];
                FUZZ_CHECK(v == want, "filter %d border (%d, %d) is %d, expected %d", variant, x, y, v, want);
                continue;
            }
            if (variant == 2) continue;  // weights sum to 216 / 255: no bound from the window
            // Starting from the opposite extremes works because an interior window holds at least
            // one pixel. With radius 0 it holds exactly one, so lo == hi and the output must equal
            // the source.
            uint8_t lo = 255, hi = 0;
            for (int32_t j = -k; j <= k; ++j)
                for (int32_t i = -k; i <= k; ++i) {
                    const uint8_t s = before[size_t(y + j) * w + x + i];
                    lo = std::min(lo, s);
                    hi = std::max(hi, s);
                }
            FUZZ_CHECK(v >= lo && v <= hi, "filter %d at (%d, %d): %d outside %d .. %d", variant, x, y, v, lo, hi);
        }
}

void Sort(FuzzInput& in) {
    const int32_t n = Between(in, 0, 64);
    std::vector<int> v(static_cast<size_t>(n));
    const uint8_t spread = in.U8();
    // One spread in four gives full-range integers. The others limit the values to 2 .. 16
    // different ones, which produces many duplicates: spread = 17 leaves 0 and 1.
    for (auto& x : v) x = spread % 4 == 0 ? in.Int() : int(in.U8() % (spread % 16 + 1));
    int32_t first, last;
    if (in.U8() % 8 == 0) {  // an empty range anywhere: nothing may be read
        first = in.Int();
        // Computed in 64 bits and clamped, so a first near INT32_MIN cannot wrap round to a large
        // last. At INT32_MIN itself both ends are equal, which still asks for no sorting.
        last = int32_t(std::max<int64_t>(int64_t(first) - 1 - in.U8(), INT32_MIN));
    } else {
        // The bounds are drawn separately and may be inverted. With n = 0 both become 0, and the n
        // == 0 test below ends the call.
        first = Between(in, 0, n - 1);
        last = Between(in, 0, n - 1);
    }
    const int ascending = in.Int(1);
    const std::vector<int> before = v;
    ExactBuffer buf(size_t(n) * sizeof(int));
    if (n) std::memcpy(buf.data(), v.data(), buf.size());
    RNK_Sort(reinterpret_cast<int*>(buf.data()), first, last, ascending);
    if (n) std::memcpy(v.data(), buf.data(), buf.size());
    // Covers inverted and single-element ranges as well. Past this point 0 <= first < last <= n -
    // 1 holds, and the indexing and iterators below rely on it.
    if (first >= last || n == 0) {
        FUZZ_CHECK(v == before, "an empty range was changed");
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        if (i < first || i > last) FUZZ_CHECK(v[size_t(i)] == before[size_t(i)], "sort wrote outside its range");
    for (int32_t i = first; i < last; ++i)
        FUZZ_CHECK(ascending ? v[size_t(i)] <= v[size_t(i) + 1] : v[size_t(i)] >= v[size_t(i) + 1], "not sorted at %d",
                   i);
    // last is inclusive, hence the + 1. Comparing sorted copies catches lost or repeated values
    // that the order check accepts, such as 3, 1, 2 turned into 1, 1, 1.
    std::vector<int> a(before.begin() + first, before.begin() + last + 1), b(v.begin() + first, v.begin() + last + 1);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    FUZZ_CHECK(a == b, "sort output is not a permutation of its input");
}

// ---- sharpening and equalisation ----
void Sharpen(FuzzInput& in, int variant) {
    const int32_t w = Side(in), h = Side(in);
    // Used by RNK_Sharpen4 alone but drawn for every variant, and it may be NaN or infinite.
    const double amount = AnyDouble(in, 10);
    Image src;
    MakeImage(in, src, w, h);
    ExactBuffer dst(src.buf.size(), in.U8());
    const std::vector<uint8_t> before = Copy(src.buf);
    switch (variant) {
        case 0:
            RNK_Sharpen1(src.data(), dst.data(), w, h);
            break;
        case 1:
            RNK_Sharpen2(src.data(), dst.data(), w, h);
            break;
        case 2:
            RNK_Sharpen3(src.data(), dst.data(), w, h);
            break;
        case 3:
            RNK_Sharpen4(src.data(), dst.data(), w, h, amount);
            break;
        default:
            RNK_HistogramEqualize(src.data(), dst.data(), w, h);
            break;
    }
    FUZZ_CHECK(Same(src.data(), before.data(), before.size()), "sharpening wrote the source");
    // Equalisation may change every pixel, so the border rule applies to the four sharpening
    // operators only.
    if (variant == 4) return;
    // The outermost ring must be a copy of the source. In an image with fewer than three rows or
    // columns every pixel belongs to that ring.
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (!In(x, y, 1, 1, w - 2, h - 2))
                FUZZ_CHECK(dst[size_t(y) * w + x] == before[size_t(y) * w + x], "sharpen %d border (%d, %d)", variant,
                           x, y);
}

// ---- geometric transforms ----
void Transforms(FuzzInput& in, int variant) {
    const int32_t w = Side(in), h = Side(in);
    Image src;
    if (variant == 0) {
        const int32_t fx = Between(in, -1, 4), fy = Between(in, -1, 4);
        MakeImage(in, src, w, h);
        // A factor below 1 means no output, so the buffer is empty and any write is an error. A 5
        // x 3 image with factors 2 and 3 needs 10 * 9 = 90 bytes.
        const int64_t n = fx >= 1 && fy >= 1 ? int64_t(w) * fx * h * fy : 0;
        ExactBuffer dst(size_t(n), 0x3C);
        RNK_ZoomImageBilinear(src.data(), w, h, dst.data(), fx, fy);
        if (w >= 2 && h >= 2 && n > 0) {
            // Every output pixel is written, with a value between its cell's extremes.
            for (int64_t Y = 0; Y < int64_t(h) * fy; ++Y)
                for (int64_t X = 0; X < int64_t(w) * fx; ++X) {
                    // Picks the 2 x 2 source cell around the output pixel. The clamp keeps the
                    // right neighbour inside: with w = 5 and fx = 2, X = 9 gives column 4, which
                    // is lowered to 3 so that columns 3 and 4 are used.
                    const int32_t cx = int32_t(std::min<int64_t>(X / fx, w - 2)),
                                  cy = int32_t(std::min<int64_t>(Y / fy, h - 2));
                    const uint8_t a = src.at(cx, cy), b = src.at(cx + 1, cy), c = src.at(cx, cy + 1),
                                  d = src.at(cx + 1, cy + 1);
                    const uint8_t v = dst[size_t(Y * w * fx + X)];
                    FUZZ_CHECK(v >= std::min({a, b, c, d}) && v <= std::max({a, b, c, d}), "zoom (%lld, %lld)",
                               (long long)X, (long long)Y);
                }
        }
    } else if (variant == 1) {
        const int32_t sx = Between(in, -1, 9), sy = Between(in, -1, 9);
        MakeImage(in, src, w, h);
        // The width is rounded down and the height up: 10 x 10 with steps of 3 gives 3 columns and
        // 4 rows.
        const int64_t n = sx >= 1 && sy >= 1 ? int64_t(w / sx) * ((h + sy - 1) / sy) : 0;
        ExactBuffer dst(size_t(n), 0x3C);
        const bool nulls = in.U8() % 8 == 0;
        RNK_ZoomOutImage(nulls ? nullptr : src.data(), w, h, dst.data(), sx, sy);
        // Samples are compared when the step divides the width, because then the loop over m
        // yields exactly w / sx samples a row. With w = 10 and sx = 3 it would yield 4 for a row
        // of 3.
        if (!nulls && n > 0 && w % sx == 0)
            for (int64_t k = 0; k * sy < h; ++k)
                for (int64_t m = 0; m * sx < w; ++m)
                    FUZZ_CHECK(dst[size_t(k * (w / sx) + m)] == src.at(int32_t(m * sx), int32_t(k * sy)),
                               "zoom-out sample");
    } else if (variant == 2) {
        const double degrees = AnyDouble(in, 720);
        MakeImage(in, src, w, h);
        ExactBuffer dst(src.buf.size(), 0x3C);
        RNK_Rotate(src.data(), dst.data(), w, h, degrees);
        // Other angles are run for their memory accesses alone; 0 is the one angle whose exact
        // result is known here.
        if (degrees == 0.0) FUZZ_CHECK(Same(dst.data(), src.data(), dst.size()), "rotation by 0 changed the image");
    } else {
        const int32_t x = in.U8() % 8 == 0 ? in.Int() : Between(in, -2, w + 2);
        const int32_t y = in.U8() % 8 == 0 ? in.Int() : Between(in, -2, h + 2);
        const int32_t bw = in.U8() % 8 == 0 ? in.Int() : Between(in, -2, w + 2);
        const int32_t bh = in.U8() % 8 == 0 ? in.Int() : Between(in, -2, h + 2);
        MakeImage(in, src, w, h);
        // The sums are done in 64 bits, so offsets near INT32_MAX cannot overflow. With w = 10 and
        // x = 7 a width of 3 fits and 4 does not. A block of size 0 fits as well and must return
        // 1.
        const bool fits =
            x >= 0 && y >= 0 && bw >= 0 && bh >= 0 && int64_t(w) - x - bw >= 0 && int64_t(h) - y - bh >= 0;
        // A refused block gets an empty destination, so writing before the test would be caught.
        ExactBuffer dst(fits ? size_t(bw) * size_t(bh) : 0, 0x3C);
        const int r = RNK_GetImageBlock(src.data(), w, h, dst.data(), x, y, bw, bh);
        FUZZ_CHECK(r == (fits ? 1 : 0), "image block (%d, %d) %d x %d of %d x %d returned %d", x, y, bw, bh, w, h, r);
        if (fits)
            for (int32_t j = 0; j < bh; ++j)
                FUZZ_CHECK(Same(dst.data() + size_t(j) * bw, &src.at(x, y + j), size_t(bw)), "block row %d", j);
    }
}

// ---- statistics and combination ----
void Statistics(FuzzInput& in, int variant) {
    // Variants 0 to 2 count pixels in one image, variants 3 and 4 combine two images of the same
    // size.
    const int32_t w = Side(in, 1), h = Side(in, 1);
    Image img;
    if (variant <= 2) {
        const tagRECT r = RectIn(in, 0, w - 1, 0, h - 1);
        const int32_t value = in.U8() % 8 == 0 ? in.Int() : int32_t(in.U8());
        MakeImage(in, img, w, h);
        const std::vector<uint8_t> before = Copy(img.buf);
        // Counted here pixel by pixel, independently of the library. Projections count 255, the
        // image sum counts the drawn value, and a value outside 0 .. 255 matches nothing.
        int64_t matches = 0;
        const bool any = r.left <= r.right && r.top <= r.bottom;
        if (any)
            for (int32_t y = r.top; y <= r.bottom; ++y)
                for (int32_t x = r.left; x <= r.right; ++x) matches += img.at(x, y) == (variant == 2 ? value : 255);
        if (variant == 2) {
            const int n = RNK_GetImageSum(img.data(), w, r, value);
            FUZZ_CHECK(n == (any ? matches : 0), "image sum %d, expected %lld", n, (long long)matches);
        } else {
            const int64_t len = variant == 0 ? int64_t(r.right) - r.left + 1 : int64_t(r.bottom) - r.top + 1;
            const size_t entries = size_t(std::max<int64_t>(len, 0));
            std::vector<int> start(entries);
            // The projections add to the counters they are given and do not clear them, so the
            // counters start at random values: one going from 12 to 15 contributes 3.
            for (auto& c : start) c = int(in.U8());
            ExactBuffer counts(entries * 4);
            if (entries) std::memcpy(counts.data(), start.data(), counts.size());
            if (variant == 0)
                RNK_VertProjection(img.data(), reinterpret_cast<int*>(counts.data()), r, w);
            else
                RNK_HorizProjection(img.data(), reinterpret_cast<int*>(counts.data()), r, w);
            int64_t added = 0;
            for (size_t i = 0; i < entries; ++i) {
                int c;
                std::memcpy(&c, counts.data() + 4 * i, 4);
                FUZZ_CHECK(c >= start[i], "projection counter decreased");
                added += c - start[i];
            }
            // The total over all counters is compared, so every matching pixel must have been
            // counted once.
            FUZZ_CHECK(added == (any ? matches : 0), "projection added %lld, expected %lld", (long long)added,
                       (long long)matches);
        }
        FUZZ_CHECK(Same(img.data(), before.data(), before.size()), "statistics wrote the image");
        return;
    }
    Image other;
    MakeImage(in, img, w, h);
    MakeImage(in, other, w, h);
    const size_t n = img.buf.size();
    const uint8_t flags = in.U8();
    ExactBuffer result(n, 0x3C);
    // Taken before the call because the output may be one of the inputs, which is then
    // overwritten.
    const std::vector<uint8_t> a = Copy(img.buf), b = Copy(other.buf);
    int r;
    if (variant == 3) {
        uint8_t* p1 = (flags & 1) ? nullptr : img.data();
        uint8_t* p2 = (flags & 2) ? nullptr : other.data();
        // Null takes precedence over writing into the first input; without either flag the result
        // goes to a buffer of its own.
        uint8_t* out = (flags & 4) ? nullptr : (flags & 8) ? img.data() : result.data();
        r = RNK_UnionImage(p1, p2, w, h, out);
        // The pointers are tested in a fixed order, so with several nulls the first one decides: a
        // null p1 returns 0 even when the output is null too.
        const int want = !p1 ? 0 : !p2 ? -1 : !out ? -2 : 1;
        FUZZ_CHECK(r == want, "union returned %d, expected %d", r, want);
        if (r == 1)
            for (size_t k = 0; k < n; ++k) FUZZ_CHECK(out[k] == std::max(a[k], b[k]), "union pixel %zu", k);
    } else {
        // The accumulator is second input and output in one. The image pointer is made null only
        // together with it, so -2 is the expected answer in that case.
        uint8_t* acc = (flags & 4) ? nullptr : other.data();
        r = RNK_UnionImageSequence((flags & 4) && (flags & 1) ? nullptr : img.data(), w, h, acc);
        FUZZ_CHECK(r == (acc ? 1 : -2), "sequence union returned %d", r);
        if (acc)
            for (size_t k = 0; k < n; ++k) FUZZ_CHECK(acc[k] == std::max(a[k], b[k]), "accumulated pixel %zu", k);
    }
}

// ---- drawing and filling ----
void Drawing(FuzzInput& in, int variant) {
    const int32_t w = Side(in, 1), h = Side(in, 1);
    // May lie outside 0 .. 255. The comparisons below use its low byte: 300 is expected to be
    // drawn as 44.
    const int32_t value = in.U8() % 4 == 0 ? in.Int() : int32_t(in.U8());
    Image img;
    if (variant == 0) {
        // Zero and negative counts come with an empty list, and n is passed on unchanged, so the
        // operator must not read a point for them.
        const int32_t n = in.U8() % 8 == 0 ? -int32_t(in.U8()) : Between(in, 0, 64);
        std::vector<tagPOINT> pts(size_t(std::max(n, 0)));
        for (auto& p : pts) p = tagPOINT{Between(in, 0, w - 1), Between(in, 0, h - 1)};
        MakeImage(in, img, w, h);
        std::vector<uint8_t> want = Copy(img.buf);
        // The expected image is built with the same points. Repeated points are harmless because
        // they all carry one value.
        for (const auto& p : pts) want[size_t(p.y) * w + p.x] = uint8_t(value);
        ExactBuffer list(pts.size() * sizeof(tagPOINT));
        if (!pts.empty()) std::memcpy(list.data(), pts.data(), list.size());
        RNK_MakeImageFromPoints(reinterpret_cast<tagPOINT*>(list.data()), img.data(), n, w, value);
        FUZZ_CHECK(Same(img.data(), want.data(), want.size()), "points drawn wrong");
    } else if (variant <= 2) {
        const tagPOINT p1{Between(in, 0, w - 1), Between(in, 0, h - 1)},
            p2{Between(in, 0, w - 1), Between(in, 0, h - 1)};
        MakeImage(in, img, w, h);
        const std::vector<uint8_t> before = Copy(img.buf);
        if (variant == 1)
            RNK_DisplayStraightLineOnImage(img.data(), w, p1, p2, value);
        else
            RNK_DisplayDotLineOnImage(img.data(), w, p1, p2, value);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const size_t k = size_t(y) * w + x;
                // An unchanged pixel tells nothing, as the segment may have crossed a pixel that
                // already held the value.
                if (img.buf[k] == before[k]) continue;
                FUZZ_CHECK(img.buf[k] == uint8_t(value), "segment wrote %d", img.buf[k]);
                // Whatever was drawn must lie in the box spanned by the two end points, both
                // included, whichever way round they were given.
                FUZZ_CHECK(
                    In(x, y, std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y)),
                    "segment (%d, %d)-(%d, %d) wrote (%d, %d)", p1.x, p1.y, p2.x, p2.y, x, y);
            }
    } else {
        // Favours 0, the background of two-level images. A value outside 0 .. 255 matches no
        // pixel, so the image must then stay as it was.
        const int32_t from = in.U8() % 8 == 0 ? in.Int() : int32_t(in.U8() % 4 == 0 ? 0 : in.U8());
        MakeImage(in, img, w, h);
        const std::vector<uint8_t> before = Copy(img.buf);
        RNK_FillImageBoundary(img.data(), w, h, from, value);
        for (size_t k = 0; k < before.size(); ++k)
            if (img.buf[k] != before[k])
                FUZZ_CHECK(int32_t(before[k]) == from && img.buf[k] == uint8_t(value), "fill changed %d to %d",
                           before[k], img.buf[k]);
    }
}

}  // namespace

// Reads the input as a list of operations. The operators are stateless, so no model is carried
// from one call to the next, and each call builds its own images. The end of the input is tested
// between calls, not inside one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    for (int call = 0; call < kMaxCalls && !in.Empty(); ++call) {
        // Each branch below covers a run of values and passes the offset in it as the variant: 12
        // becomes EdgeImages variant 1, RNK_HorizEdge. Chain exercises four exports, so it gets
        // four values, 19 and 44 .. 46. A new operator shifts the later runs and changes what
        // saved inputs mean.
        const uint8_t op = in.U8() % 47;
        if (op < 4)
            CenterLine(in, op);
        else if (op < 7)
            RectEdges(in, op - 4);
        else if (op < 9)
            ColumnProfiles(in, op - 7);
        else if (op < 11)
            Masks(in, op == 10);
        else if (op < 17)
            EdgeImages(in, op - 11);
        else if (op < 19)
            Thinning(in, op == 18);
        else if (op < 20)
            Chain(in);  // also the three measures (4 exports)
        else if (op < 25)
            Smoothing(in, op - 20);
        else if (op < 26)
            Sort(in);
        else if (op < 31)
            Sharpen(in, op - 26);
        else if (op < 35)
            Transforms(in, op - 31);
        else if (op < 40)
            Statistics(in, op - 35);
        else if (op < 44)
            Drawing(in, op - 40);
        else
            Chain(in);
    }
    // libFuzzer expects 0 from a target that ran normally; failures are reported by FUZZ_CHECK and
    // the sanitizer, not by this value.
    return 0;
}
