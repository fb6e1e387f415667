/*
 * fastpaths_ranoke.cpp - Ranoke's fast kernels against their reference
 * forms: the Sobel edge image and the whole-image binarization (both vector
 * paths, in place too), thinning (in a rectangle, the whole image, one
 * buffer for both), the box mean, binomial, median and sharpening filters,
 * histogram equalization and its histogram forms, the gray table, the
 * pixel-wise maximum (cached, streaming, at every alignment, in place),
 * rotation, the bilinear zoom, the rounded division of the box mean, the
 * column and row projections and the block copy.
 *
 * The whole-image kernels take rows `width` bytes apart; the Sobel image
 * takes a stride and a rectangle inside the image. Reference forms cost up
 * to (2r + 1)^2 reads a pixel, so the box mean keeps its window below a
 * fixed number of reads a run.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "block_copy.h"
#include "cpu_dispatch.h"
#include "edges_kernels.h"
#include "fastpaths.h"
#include "filters_sharpening.h"
#include "filters_statistics.h"
#include "gray_histogram.h"
#include "smoothing.h"
#include "thinning.h"
#include "transforms.h"
#include "vision_types.h"

namespace vision_fuzz {
namespace {

namespace edges = ranoke::edges;
namespace filters = ranoke::filters;

constexpr int32_t kMaxSide = 96;
constexpr int64_t kMaxBoxReads = int64_t(1) << 20;

double AnyAngle(FuzzInput& in) {
    const uint8_t t = in.U8();
    switch (t % 5) {
        case 0:
            return in.F64();
        case 1:
            return 90.0 * (int32_t(in.U8()) - 128);  // the quarter turns: samples on the last row or column
        case 2:
            return 90.0 * (int32_t(in.U8() % 9) - 4) + (in.U8() % 2 ? 1e-12 : -1e-7);
        default:
            return (int32_t(in.U32() % 1440001) - 720000) / 1000.0;
    }
}

void Sobel(FuzzInput& in) {
    Frame src;
    MakeFrame(in, src, Side(in, 1, kMaxSide), Side(in, 1, kMaxSide), true);
    tagRECT r{Between(in, 0, src.width - 1), Between(in, 0, src.height - 1), Between(in, 0, src.width - 1),
              Between(in, 0, src.height - 1)};
    if (in.U8() % 4) {
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
    }
    const int32_t threshold = Level(in);
    ExactBuffer prior(src.size());  // what the unvisited pixels keep
    in.Fill(prior.data(), prior.size());
    std::vector<uint8_t> want = Bytes(prior.data(), prior.size());
    edges::SobelImageReference(src.data(), want.data(), r, src.stride, threshold);
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        const vision::ScopedVectorLevel limit(level);
        ExactBuffer got(prior.size());
        if (got.size()) std::memcpy(got.data(), prior.data(), got.size());
        edges::SobelImageFast(src.data(), got.data(), r, src.stride, threshold);
        ExpectSameBytes(got.data(), want.data(), want.size(),
                        level == vision::VectorLevel::kAvx2 ? "SobelImageFast (best)" : "SobelImageFast (baseline)",
                        src.stride);
    }
}

void BinarizeAll(FuzzInput& in) {
    int32_t w = Side(in, 0, kMaxSide), h = Side(in, 0, kMaxSide);
    if (in.U8() % 8 == 0) w = -w;
    const size_t n = w > 0 && h > 0 ? size_t(w) * size_t(h) : 0;
    ExactBuffer src(n);
    in.Fill(src.data(), n);
    const int32_t mode = in.U8() % 4 == 0 ? in.Int(3) : in.U8() % 2;
    const int32_t threshold = Level(in);
    ExactBuffer prior(n);
    in.Fill(prior.data(), n);
    std::vector<uint8_t> want = Bytes(prior.data(), n);
    edges::BinarizeAllReference(src.data(), want.data(), w, h, mode, threshold);
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        const vision::ScopedVectorLevel limit(level);
        ExactBuffer got(n);
        if (n) std::memcpy(got.data(), prior.data(), n);
        edges::BinarizeAllFast(src.data(), got.data(), w, h, mode, threshold);
        ExpectSameBytes(got.data(), want.data(), n, "BinarizeAllFast", w);
        ExactBuffer same(n);
        if (n) std::memcpy(same.data(), src.data(), n);
        edges::BinarizeAllFast(same.data(), same.data(), w, h, mode, threshold);
        ExpectSameBytes(same.data(), want.data(), n, "BinarizeAllFast in place", w);
    }
}

// Widths past two 64-pixel words, so the bit-packed rows have whole words,
// a partial last word and groups of words that reach past the row.
void Thinning(FuzzInput& in) {
    Frame img;
    MakeFrame(in, img, Side(in, 1, 160), Side(in, 1, 72), false);
    const int32_t w = img.width, h = img.height;
    const int32_t mode = in.U8() % 3;
    const uint8_t how = in.U8() % 3;
    const edges::DeutschThinning thin(w, h);
    const size_t n = img.size();
    std::vector<uint8_t> refSrc = Bytes(img.data(), n), refDst(n, 9);
    int32_t l = 1, t = 1, r = w - 1, b = h - 1;
    if (how == 1) {
        l = in.Coordinate(w);
        t = in.Coordinate(h);
        r = in.Coordinate(w);
        b = in.Coordinate(h);
    }
    thin.ThinInRectReference(refSrc.data(), how == 2 ? refSrc.data() : refDst.data(), l, t, r, b, mode);
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        const vision::ScopedVectorLevel limit(level);
        ExactBuffer fastSrc(n), fastDst(n, 13);
        std::memcpy(fastSrc.data(), img.data(), n);
        if (how == 2) {
            // One buffer for both: the fast form must give the reference's result.
            thin.Thin(fastSrc.data(), fastSrc.data(), mode);
            ExpectSameBytes(fastSrc.data(), refSrc.data(), n, "Thin (one buffer)", w);
            continue;
        }
        if (how == 1)
            thin.ThinInRect(fastSrc.data(), fastDst.data(), l, t, r, b, mode);
        else
            thin.Thin(fastSrc.data(), fastDst.data(), mode);
        // The fast form writes all of dst, the reference copies all of it: the
        // prior contents (9 and 13) differ, so any pixel left out shows.
        ExpectSameBytes(fastDst.data(), refDst.data(), n, "ThinInRect (dst)", w);
        ExpectSameBytes(fastSrc.data(), refSrc.data(), n, "ThinInRect (src)", w);
    }
}

// The filters that write the interior (or a window's reach) of a whole image.
void Filter(FuzzInput& in, int which) {
    Frame src;
    MakeFrame(in, src, Side(in, 1, kMaxSide), Side(in, 1, kMaxSide), false);
    const int32_t w = src.width, h = src.height;
    const size_t n = src.size();
    const uint8_t fill = in.U8();
    ExactBuffer fast(n, fill);
    std::vector<uint8_t> ref(n, fill);
    switch (which) {
        case 0: {
            int32_t radius = in.U8() % 4 == 0 ? -int32_t(in.U8() % 3) : int32_t(in.U8()) % (std::min(w, h) / 2 + 2);
            while (radius > 0 && int64_t(w) * h * (2 * radius + 1) * (2 * radius + 1) > kMaxBoxReads) --radius;
            filters::BoxMean(src.data(), fast.data(), w, h, radius);
            filters::BoxMeanReference(src.data(), ref.data(), w, h, radius);
            ExpectSameBytes(fast.data(), ref.data(), n, "BoxMean", w);
            // The 5 x 5 weighted mean on the same image.
            filters::Weighted5x5Interior(src.data(), fast.data(), w, h);
            filters::Weighted5x5InteriorReference(src.data(), ref.data(), w, h);
            ExpectSameBytes(fast.data(), ref.data(), n, "Weighted5x5Interior", w);
            break;
        }
        case 1:
            filters::BinomialInterior(src.data(), fast.data(), w, h);
            filters::BinomialInteriorReference(src.data(), ref.data(), w, h);
            ExpectSameBytes(fast.data(), ref.data(), n, "BinomialInterior", w);
            break;
        case 2:
            filters::MedianInterior(src.data(), fast.data(), w, h);
            filters::MedianInteriorReference(src.data(), ref.data(), w, h);
            ExpectSameBytes(fast.data(), ref.data(), n, "MedianInterior", w);
            break;
        case 3:
            filters::Sharpen1Interior(src.data(), fast.data(), w, h);
            filters::Sharpen1InteriorReference(src.data(), ref.data(), w, h);
            ExpectSameBytes(fast.data(), ref.data(), n, "Sharpen1Interior", w);
            break;
        case 4:
            filters::HistogramEqualize(src.data(), fast.data(), w, h);
            filters::HistogramEqualizeReference(src.data(), ref.data(), w, h);
            ExpectSameBytes(fast.data(), ref.data(), n, "HistogramEqualize", w);
            break;
        default: {
            const double degrees = AnyAngle(in);
            filters::RotateReference(src.data(), ref.data(), w, h, degrees);
            for (vision::VectorLevel level : vision::kEveryVectorLevel) {
                const vision::ScopedVectorLevel limit(level);
                std::memset(fast.data(), fill, n);
                filters::Rotate(src.data(), fast.data(), w, h, degrees);
                ExpectSameBytes(fast.data(), ref.data(), n,
                                level == vision::VectorLevel::kAvx2 ? "Rotate (best)" : "Rotate (baseline)", w);
            }
            break;
        }
    }
}

void GrayTable(FuzzInput& in) {
    const size_t n = size_t(Side(in, 0, 4 * kMaxSide));
    ExactBuffer src(n);
    in.Fill(src.data(), n);
    uint8_t map[256];
    in.Fill(map, sizeof map);
    std::vector<uint8_t> want(n);
    for (size_t k = 0; k < n; ++k) want[k] = map[src[k]];
    ExactBuffer fast(n), portable(n);
    filters::ApplyGrayTable(src.data(), fast.data(), n, map);
    filters::ApplyGrayTablePortable(src.data(), portable.data(), n, map);
    ExpectSameBytes(fast.data(), want.data(), n, "ApplyGrayTable");
    ExpectSameBytes(portable.data(), want.data(), n, "ApplyGrayTablePortable");
}

void Maximum(FuzzInput& in) {
    const size_t n = size_t(Side(in, 0, 4 * kMaxSide)), offset = in.U8() % 32;
    // Each buffer starts `offset` bytes into an allocation that ends with
    // the n bytes the kernel touches.
    ExactBuffer a(offset + n), b(offset + n);
    in.Fill(a.data(), a.size());
    in.Fill(b.data(), b.size());
    std::vector<uint8_t> want(n);
    filters::MaximumReference(a.data() + offset, b.data() + offset, want.data(), n);
    using Kernel = void (*)(const uint8_t*, const uint8_t*, uint8_t*, size_t);
    const struct {
        Kernel kernel;
        const char* name;
    } forms[] = {{filters::Maximum, "Maximum"},
                 {filters::MaximumCached, "MaximumCached"},
                 {filters::MaximumStreaming, "MaximumStreaming"}};
    for (const auto& f : forms) {
        ExactBuffer out(offset + n, 13);
        f.kernel(a.data() + offset, b.data() + offset, out.data() + offset, n);
        ExpectSameBytes(out.data() + offset, want.data(), n, f.name);
        for (size_t k = 0; k < offset; ++k) FUZZ_CHECK(out[k] == 13, "%s wrote before the result", f.name);
        const bool intoA = in.U8() % 2;
        ExactBuffer inPlace(offset + n);
        std::memcpy(inPlace.data(), (intoA ? a : b).data(), inPlace.size());
        f.kernel(intoA ? inPlace.data() + offset : a.data() + offset,
                 intoA ? b.data() + offset : inPlace.data() + offset, inPlace.data() + offset, n);
        ExpectSameBytes(inPlace.data() + offset, want.data(), n, f.name);
    }
}

void Zoom(FuzzInput& in) {
    Frame src;
    MakeFrame(in, src, Side(in, 0, 40), Side(in, 0, 40), false);
    const int32_t fx = int32_t(in.U8() % 6) - 1, fy = int32_t(in.U8() % 6) - 1;
    const size_t n = size_t(src.width) * size_t(std::max(fx, 0)) * size_t(src.height) * size_t(std::max(fy, 0));
    ExactBuffer fast(n, 13);
    std::vector<uint8_t> ref(n, 13);
    filters::ZoomBilinear(src.data(), src.width, src.height, fast.data(), fx, fy);
    filters::ZoomBilinearReference(src.data(), src.width, src.height, ref.data(), fx, fy);
    ExpectSameBytes(fast.data(), ref.data(), n, "ZoomBilinear", src.width * std::max(fx, 1));
}

void RoundedMeans(FuzzInput& in) {
    // Odd window counts (2r + 1)^2 of the radii the vector division serves.
    const int64_t r = in.U8() % 4 == 0 ? int64_t(in.U32() % 1024) : int64_t(in.U8() % 24);
    const int64_t count = (2 * r + 1) * (2 * r + 1);
    const size_t n = size_t(Side(in, 0, 200));
    std::vector<int32_t> sums(n);
    for (auto& s : sums) {
        const uint8_t t = in.U8();
        int64_t v = int64_t(in.U32() % uint64_t(255 * count + 1));
        if (t % 2) v = int64_t(t / 2) * count + (count - 1) / 2 + int64_t(in.U8() % 3) - 1;  // either side of a step
        s = int32_t(std::clamp<int64_t>(v, 0, 255 * count));
    }
    std::vector<uint8_t> fast(n);
    filters::DivideRoundedMeansForTest(sums.data(), fast.data(), int64_t(n), int32_t(count));
    for (size_t k = 0; k < n; ++k) {
        const uint8_t want = filters::RoundedMeanReference(sums[k], count);
        FUZZ_CHECK(fast[k] == want, "DivideRoundedMeans: sum %d of %lld gave %d, reference %d", sums[k],
                   (long long)count, fast[k], want);
        FUZZ_CHECK(filters::RoundedMean(sums[k], count) == want, "RoundedMean: sum %d of %lld", sums[k],
                   (long long)count);
    }
}

// Column and row counts of a rectangle inside a strided frame up to 320
// wide (whole strips of the column form) or 640 tall (past a band of 255
// rows), added to counters that already hold values.
void Projections(FuzzInput& in) {
    Frame src;
    const int32_t w = Side(in, 1, 320), h = Side(in, 1, std::min(640, 64000 / w));
    MakeFrame(in, src, w, h, true);
    vision::PixelRect r{Between(in, 0, w - 1), Between(in, 0, h - 1), Between(in, 0, w - 1), Between(in, 0, h - 1)};
    if (in.U8() % 4) {
        if (r.left > r.right) std::swap(r.left, r.right);
        if (r.top > r.bottom) std::swap(r.top, r.bottom);
    }
    const bool columns = in.U8() % 2;
    const size_t n = size_t(columns ? w : h);
    std::vector<int> prior(n);
    for (auto& c : prior) c = int32_t(in.U32() % 100000) - 50000;
    std::vector<int> want = prior;
    (columns ? filters::VertProjectionReference : filters::HorizProjectionReference)(src.data(), want.data(), r,
                                                                                     src.stride);
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        const vision::ScopedVectorLevel limit(level);
        std::vector<int> got = prior;
        (columns ? filters::VertProjection : filters::HorizProjection)(src.data(), got.data(), r, src.stride);
        for (size_t k = 0; k < n; ++k)
            FUZZ_CHECK(got[k] == want[k], "%s: counter %zu is %d, reference %d (rect %d,%d..%d,%d)",
                       columns ? "VertProjection" : "HorizProjection", k, got[k], want[k], r.left, r.top, r.right,
                       r.bottom);
    }
}

// A block inside a strided frame up to 320 wide into a buffer of exactly its size.
void BlockCopy(FuzzInput& in) {
    Frame src;
    MakeFrame(in, src, Side(in, 1, 320), Side(in, 1, 48), true);
    const int32_t x = Between(in, 0, src.width - 1), y = Between(in, 0, src.height - 1);
    const int32_t bw = Between(in, 1, src.width - x), bh = Between(in, 1, src.height - y);
    const size_t n = size_t(bw) * size_t(bh);
    std::vector<uint8_t> want(n);
    filters::CopyImageBlockReference(src.data(), src.stride, want.data(), x, y, bw, bh);
    // The first row's destination this many bytes past its source in the page offset.
    const size_t lead = in.U8() % 2 ? in.U8() : size_t(in.U32() % 4096);
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        const vision::ScopedVectorLevel limit(level);
        ExactBuffer got(n);
        filters::CopyImageBlock(src.data(), src.stride, got.data(), x, y, bw, bh);
        ExpectSameBytes(got.data(), want.data(), n, "CopyImageBlock", bw);
        ExactBuffer placed(4096 + n, 13);
        const uintptr_t first = reinterpret_cast<uintptr_t>(src.data() + size_t(y) * size_t(src.stride) + size_t(x));
        const size_t offset = (first + lead - reinterpret_cast<uintptr_t>(placed.data())) % 4096;
        filters::CopyImageBlock(src.data(), src.stride, placed.data() + offset, x, y, bw, bh);
        ExpectSameBytes(placed.data() + offset, want.data(), n, "CopyImageBlock (placed)", bw);
        for (size_t k = 0; k < placed.size(); ++k)
            FUZZ_CHECK(k - offset < n || placed[k] == 13, "CopyImageBlock wrote outside the block at %zu", k);
    }
}

// The equalisation's histogram forms (the pair and window forms below the
// size at which the equalisation picks them; the windows on the bytes as rows
// of a fuzzed width, whole rows only) and its gray table, on fuzzed bytes or
// on a walk of small steps (runs of 32 that fit the table's window of 32
// levels or miss it by a little), at either end of the gray range when the
// walk clamps.
void EqualizationParts(FuzzInput& in) {
    const size_t n = size_t(Side(in, 0, 8 * kMaxSide));
    ExactBuffer src(n);
    in.Fill(src.data(), n);
    if (in.U8() % 2) {
        const int32_t spread = 1 + in.U8() % 24;
        int32_t level = in.U8();
        for (size_t k = 0; k < n; ++k) {
            level = std::clamp(level + int32_t(src[k] % (2 * spread + 1)) - spread, 0, 255);
            src[k] = uint8_t(level);
        }
    }
    int64_t want[256] = {}, tables[256] = {}, pairs[256] = {}, wantRows[256] = {}, windows[256] = {};
    filters::CountGrayHistogramReference(src.data(), n, want);
    uint8_t map[256];
    in.Fill(map, sizeof map);
    const int32_t width = n ? 1 + int32_t(in.U32() % uint32_t(n)) : 0, height = width ? int32_t(n) / width : 0;
    filters::CountGrayHistogramReference(src.data(), size_t(width) * size_t(height), wantRows);
    std::vector<uint8_t> mapped(n);
    for (size_t k = 0; k < n; ++k) mapped[k] = map[src[k]];
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        const vision::ScopedVectorLevel limit(level);
        std::fill(tables, tables + 256, 0);
        std::fill(pairs, pairs + 256, 0);
        std::fill(windows, windows + 256, 0);
        filters::CountGrayHistogramTables(src.data(), n, tables);
        filters::CountGrayHistogramPairs(src.data(), n, pairs);
        filters::CountGrayHistogramWindows(src.data(), width, height, windows);
        for (int g = 0; g < 256; ++g) {
            FUZZ_CHECK(tables[g] == want[g], "CountGrayHistogramTables: level %d counted %lld, reference %lld", g,
                       (long long)tables[g], (long long)want[g]);
            FUZZ_CHECK(pairs[g] == want[g], "CountGrayHistogramPairs: level %d counted %lld, reference %lld", g,
                       (long long)pairs[g], (long long)want[g]);
            FUZZ_CHECK(windows[g] == wantRows[g],
                       "CountGrayHistogramWindows (%d x %d): level %d counted %lld, reference %lld", width, height, g,
                       (long long)windows[g], (long long)wantRows[g]);
        }
        ExactBuffer out(n);
        filters::ApplyGrayTable(src.data(), out.data(), n, map);
        ExpectSameBytes(out.data(), mapped.data(), n, "ApplyGrayTable");
        // In place, and with the result a page and a few bytes past the source in one buffer.
        ExactBuffer same(n);
        if (n) std::memcpy(same.data(), src.data(), n);
        filters::ApplyGrayTable(same.data(), same.data(), n, map);
        ExpectSameBytes(same.data(), mapped.data(), n, "ApplyGrayTable in place");
        const size_t lead = 4096 + in.U8();
        ExactBuffer both(lead + n);
        if (n) std::memcpy(both.data(), src.data(), n);
        filters::ApplyGrayTable(both.data(), both.data() + lead, n, map);
        ExpectSameBytes(both.data() + lead, mapped.data(), n, "ApplyGrayTable (result past the source)");
    }
}

}  // namespace

void FastPathsRanoke(FuzzInput& in) {
    const uint8_t kernel = in.U8() % 16;
    switch (kernel) {
        case 0:
            Sobel(in);
            break;
        case 1:
            BinarizeAll(in);
            break;
        case 2:
            Thinning(in);
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            Filter(in, kernel - 3);
            break;
        case 9:
            GrayTable(in);
            break;
        case 10:
            Maximum(in);
            break;
        case 11:
            Zoom(in);
            break;
        case 12:
            RoundedMeans(in);
            break;
        case 13:
            Projections(in);
            break;
        case 14:
            EqualizationParts(in);
            break;
        default:
            BlockCopy(in);
            break;
    }
}

}  // namespace vision_fuzz
