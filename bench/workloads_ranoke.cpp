/*
 * workloads_ranoke.cpp - Ranoke's workloads: filters, edges, equalisation,
 * rotation, thinning and image combination, each beside its OpenCV
 * equivalent.
 *
 * Our side loads each export through Library("Ranoke")->GetCxx and calls it
 * on GrayPlanes(f) (BinaryPlanes(f) for thinning). Its first call at each
 * size is checked against the operator's formula on sample pixels (or on
 * every pixel where that is cheap), so the table never times a call that was
 * given the wrong arguments. Thinning works in place on its source, so both
 * sides copy the binary frame into their source before every call (the same
 * memcpy on both sides, a few microseconds against milliseconds).
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench_registry.h"
#include "opencv_side.h"
#include "ranoke.h"
#include "result_checks.h"

#ifdef VISION_BENCH_HAVE_XIMGPROC
#include <opencv2/ximgproc.hpp>
#endif

namespace vision_bench {
namespace {

using PlaneOp = std::function<void(Planes&)>;
using PlaneCheck = std::function<void(const Planes&, const Frame&)>;

// The export `name` of Ranoke with the type of its declaration.
template <typename F>
F* Export(const vision_host::LoadedLibrary& lib, const char* name) {
    return lib.GetCxx<F>(name);
}

// Our side on the gray plane: bind looks the export up and returns the
// operation on the planes; check tests the result of its first call.
Side Ours(std::string key, std::function<PlaneOp(const vision_host::LoadedLibrary&)> bind, PlaneCheck check) {
    // The outer closure runs once per setup: it binds the export, makes the planes and has the
    // first result checked. The closure it returns runs the bound operation alone, so neither
    // lookup nor check is timed.
    return [key, bind, check](const Frame& f) -> Call {
        const vision_host::LoadedLibrary* lib = Library("Ranoke");
        // bind takes a reference, so it must not be reached without a library; the empty Call
        // returned here leaves the side without work.
        if (!lib) return {};
        PlaneOp op = bind(*lib);
        auto p = GrayPlanes(f);
        CheckOnce(key, f, [&] {
            op(*p);
            check(*p, f);
        });
        // Holding p by shared pointer keeps the planes alive as long as the returned call exists.
        return [p, op] { op(*p); };
    };
}

// There is no range check here. Callers must keep x and y inside the frame, which is why the
// checks below leave a margin as wide as the filter's reach.
int Px(const Frame& f, int x, int y) { return f.gray[size_t(y) * size_t(f.width) + size_t(x)]; }

// The formulas the checks hold our results to, at one pixel of the frame.
int MedianAt(const Frame& f, int x, int y) {
    int v[9], n = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) v[n++] = Px(f, x + dx, y + dy);
    // Index 4 of nine values is the median. nth_element puts the right value there without sorting
    // the rest.
    std::nth_element(v, v + 4, v + 9);
    return v[4];
}
int BoxAt(const Frame& f, int x, int y, int r) {
    int sum = 0;
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) sum += Px(f, x + dx, y + dy);
    // Rounds to nearest with halves upward: at radius 1 a sum of 1156 gives 128.44 and so 128,
    // while 1157 gives 128.56 and so 129.
    return int(sum / double((2 * r + 1) * (2 * r + 1)) + 0.5);
}
int BinomialAt(const Frame& f, int x, int y) {
    const int v = Px(f, x - 1, y - 1) + Px(f, x + 1, y - 1) + Px(f, x - 1, y + 1) + Px(f, x + 1, y + 1) +
                  2 * (Px(f, x, y - 1) + Px(f, x - 1, y) + Px(f, x + 1, y) + Px(f, x, y + 1)) + 4 * Px(f, x, y);
    // The weights total 16 and 0.0625 is 1/16. A weighted sum of 2056 is 128.5, which becomes 129.
    return int(v * 0.0625 + 0.5);
}
// Smooth5x5At and CvSmooth5x5 both read this table and both divide by 255, so a change here alters
// the check and the OpenCV side together.
constexpr int kWeights5x5[5][5] = {
    {1, 4, 6, 4, 1}, {4, 6, 24, 6, 4}, {6, 24, 36, 24, 6}, {4, 6, 24, 6, 4}, {1, 4, 6, 4, 1}};
int Smooth5x5At(const Frame& f, int x, int y) {
    int v = 0;
    for (int j = -2; j <= 2; ++j)
        for (int i = -2; i <= 2; ++i) v += kWeights5x5[j + 2][i + 2] * Px(f, x + i, y + j);
    return int(v * 0.00392156862745098 + 0.5);
}
int SobelAt(const Frame& f, int x, int y, int threshold) {
    const int gx = 2 * (Px(f, x + 1, y) - Px(f, x - 1, y)) + Px(f, x + 1, y + 1) + Px(f, x + 1, y - 1) -
                   Px(f, x - 1, y + 1) - Px(f, x - 1, y - 1);
    const int gy = 2 * (Px(f, x, y + 1) - Px(f, x, y - 1)) + Px(f, x + 1, y + 1) + Px(f, x - 1, y + 1) -
                   Px(f, x + 1, y - 1) - Px(f, x - 1, y - 1);
    // A response reaches at most 4 x 255 = 1020, so the shift by two brings it into 0 .. 255. The
    // comparison is strict: at threshold 50 a response of 203 shifts to 50 and gives 0, while 204
    // shifts to 51 and gives 255.
    return (std::max(std::abs(gx), std::abs(gy)) >> 2) > threshold ? 255 : 0;
}
int Sharpen1At(const Frame& f, int x, int y) {
    int v = 9 * Px(f, x, y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (dx || dy) v -= Px(f, x + dx, y + dy);
    // The weights total 1, so flat areas keep their gray. A pixel of 110 among neighbours of 100
    // becomes 990 - 800 = 190; stronger contrast leaves 0 .. 255 in either direction and is
    // clamped.
    return std::clamp(v, 0, 255);
}
// Works backwards: the output pixel is turned about the centre to find its source position, which
// is then interpolated from four neighbours. For 640 x 480 the centre is (320.5, 240.5).
int RotateAt(const Frame& f, int x, int y, double degrees) {
    const double t = degrees * 0.017453292519943295, c = std::cos(t), s = std::sin(t);
    const double cx = (f.width + 1) * 0.5, cy = (f.height + 1) * 0.5;
    const double sx = (x - cx) * c - (y - cy) * s + cx, sy = (x - cx) * s + (y - cy) * c + cy;
    // Positions outside the frame give 0. Testing before the conversion to int also ensures that
    // the truncation below rounds down, since negative positions are already gone.
    if (sx < 0 || sx > f.width - 1 || sy < 0 || sy > f.height - 1) return 0;
    const int ix = int(sx), iy = int(sy);
    const double fx = sx - ix, fy = sy - iy;
    // On the last column or row the right or lower neighbour lies outside the frame. It is read as
    // 0, and its weight is 0 there as well, so the result does not change.
    auto at = [&](int xx, int yy) { return xx < f.width && yy < f.height ? Px(f, xx, yy) : 0; };
    // Interpolates vertically in the left and right columns first, then horizontally between the
    // two, and rounds to nearest.
    return int(((1 - fy) * at(ix, iy) + fy * at(ix, iy + 1)) * (1 - fx) +
               ((1 - fy) * at(ix + 1, iy) + fy * at(ix + 1, iy + 1)) * fx + 0.5);
}
// Maps each gray through the cumulative histogram, less half the sum of its own count and that of
// the lowest gray present. Grays 10, 10, 20, 30 have cumulative counts 2, 2, 3, 4 and become 508 /
// 4 = 127 twice, 764 / 4 = 191 and 1019 / 4 = 254.
Bytes Equalized(const Frame& f) {
    uint32_t h[256] = {}, cum[256] = {};
    for (uint8_t g : f.gray) ++h[g];
    int lo = 0;
    while (lo < 255 && h[lo] == 0) ++lo;
    // Grays below lo keep a cumulative count of 0; none of them occurs in the frame, so those
    // entries are not read.
    uint32_t run = 0;
    for (int j = lo; j < 256; ++j) cum[j] = run += h[j];
    const uint64_t n = f.gray.size();
    Bytes out(f.gray.size());
    for (size_t k = 0; k < out.size(); ++k) {
        const int g = f.gray[k];
        // The 64-bit product is needed because 255 times the count passes 32 bits from about 16.8
        // million pixels. The subtraction cannot go below zero, as cum[g] is at least as large as
        // both h[g] and h[lo].
        out[k] = uint8_t((255 * uint64_t(cum[g]) - (h[g] + h[lo]) / 2) / n);
    }
    return out;
}

// CvRotate repeats this angle as a literal, so the two must be changed together.
constexpr double kRotation = 17.0;
// CvSobelThreshold depends on this value through its limit of 203, which is 4 x 50 + 3. A new
// threshold T needs 4T + 3 there.
constexpr int kSobelThreshold = 50;

Side OursBinarizeAll() {
    return Ours(
        "RNK_BinarizeAll",
        [](const vision_host::LoadedLibrary& lib) -> PlaneOp {
            auto* fn = Export<decltype(RNK_BinarizeAll)>(lib, "RNK_BinarizeAll");
            return [fn](Planes& p) { fn(p.src.data(), p.dst.data(), p.width, p.height, 1, 128); };
        },
        [](const Planes& p, const Frame& f) { Require(p.dst == f.binary, "the result differs from gray >= 128"); });
}
Side OursMedian() {
    return Ours(
        "RNK_MedianFilter",
        [](const vision_host::LoadedLibrary& lib) -> PlaneOp {
            auto* fn = Export<decltype(RNK_MedianFilter)>(lib, "RNK_MedianFilter");
            // This export takes the size before the destination, unlike the smoothing and
            // binarization calls.
            return [fn](Planes& p) { fn(p.src.data(), p.width, p.height, p.dst.data()); };
        },
        [](const Planes& p, const Frame& f) {
            RequirePixels(
                p.dst, f.width, 1, 1, f.width - 2, f.height - 2, [&](int x, int y) { return MedianAt(f, x, y); },
                "3 x 3 median");
        });
}
// Serves as both the check's key and the workload's name, so each radius is checked and listed on
// its own.
std::string BoxName(int radius) { return "RNK_Smoothing_r" + std::to_string(radius); }
Side OursBox(int radius) {
    return Ours(
        BoxName(radius),
        [radius](const vision_host::LoadedLibrary& lib) -> PlaneOp {
            auto* fn = Export<decltype(RNK_Smoothing)>(lib, "RNK_Smoothing");
            return [fn, radius](Planes& p) { fn(p.src.data(), p.dst.data(), p.width, p.height, radius); };
        },
        [radius](const Planes& p, const Frame& f) {
            // Leaves out pixels whose window would cross the border: for radius 16 at 640 x 480
            // the grid covers columns 16 .. 623 and rows 16 .. 463.
            RequirePixels(
                p.dst, f.width, radius, radius, f.width - 1 - radius, f.height - 1 - radius,
                [&](int x, int y) { return BoxAt(f, x, y, radius); }, "box mean");
        });
}
// A filter export f(src, dst, width, height) whose output, `margin` pixels
// and more from the border, is at(frame, x, y).
using FilterExport = void(unsigned char*, unsigned char*, int, int);
// name and what are captured as plain pointers, so they must outlive the side; the string literals
// passed at registration do.
Side OursFilter(const char* name, int margin, int (*at)(const Frame&, int, int), const char* what) {
    return Ours(
        name,
        [name](const vision_host::LoadedLibrary& lib) -> PlaneOp {
            // The type comes from FilterExport and not from the header's declaration, so an export
            // passed here must have exactly that signature.
            auto* fn = Export<FilterExport>(lib, name);
            return [fn](Planes& p) { fn(p.src.data(), p.dst.data(), p.width, p.height); };
        },
        [margin, at, what](const Planes& p, const Frame& f) {
            RequirePixels(
                p.dst, f.width, margin, margin, f.width - 1 - margin, f.height - 1 - margin,
                [&](int x, int y) { return at(f, x, y); }, what);
        });
}
// The rectangle (0, 0, width, height) visits every pixel that has all eight
// neighbours: rows 1 .. height - 2, columns 1 .. width - 2.
Side OursSobel() {
    return Ours(
        "RNK_Sobel",
        [](const vision_host::LoadedLibrary& lib) -> PlaneOp {
            auto* fn = Export<decltype(RNK_Sobel)>(lib, "RNK_Sobel");
            return [fn](Planes& p) {
                fn(p.src.data(), p.dst.data(), tagRECT{0, 0, p.width, p.height}, p.width, kSobelThreshold);
            };
        },
        [](const Planes& p, const Frame& f) {
            RequirePixels(
                p.dst, f.width, 1, 1, f.width - 2, f.height - 2,
                [&](int x, int y) { return SobelAt(f, x, y, kSobelThreshold); }, "Sobel threshold");
            // The sampled positions could all miss the edges, and then an all-zero output would
            // pass the grid test. This asks for at least one edge in the whole image.
            Require(CountValue(p.dst, 255) > 0, "no edge pixel found");
        });
}
Side OursEqualize() {
    return Ours(
        "RNK_HistogramEqualize",
        [](const vision_host::LoadedLibrary& lib) -> PlaneOp {
            auto* fn = Export<decltype(RNK_HistogramEqualize)>(lib, "RNK_HistogramEqualize");
            return [fn](Planes& p) { fn(p.src.data(), p.dst.data(), p.width, p.height); };
        },
        [](const Planes& p, const Frame& f) { Require(p.dst == Equalized(f), "the equalised image differs"); });
}
Side OursRotate() {
    return Ours(
        "RNK_Rotate",
        [](const vision_host::LoadedLibrary& lib) -> PlaneOp {
            auto* fn = Export<decltype(RNK_Rotate)>(lib, "RNK_Rotate");
            return [fn](Planes& p) { fn(p.src.data(), p.dst.data(), p.width, p.height, kRotation); };
        },
        [](const Planes& p, const Frame& f) {
            // No margin is needed here, because RotateAt defines the pixels without a source
            // position as 0.
            RequirePixels(
                p.dst, f.width, 0, 0, f.width - 1, f.height - 1,
                [&](int x, int y) { return RotateAt(f, x, y, kRotation); }, "bilinear rotation");
        });
}
// Thinning until nothing changes (mode 0) on a fresh copy of the binary frame
// each call: the export thins its source in place.
Side OursThinning() {
    // Does not go through Ours, which has no place for restoring the source before each call.
    return [](const Frame& f) -> Call {
        const vision_host::LoadedLibrary* lib = Library("Ranoke");
        if (!lib) return {};
        auto* fn = Export<decltype(RNK_ThinningWithDeutschAlgorithm)>(*lib, "RNK_ThinningWithDeutschAlgorithm");
        auto p = BinaryPlanes(f);
        // Points into the frame itself, so the frame must outlive the returned call.
        const uint8_t* pristine = f.binary.data();
        auto call = [p, fn, pristine] {
            // Without this copy a second call would start from the already thinned image and be
            // timed on less work.
            std::memcpy(p->src.data(), pristine, p->src.size());
            fn(p->src.data(), p->dst.data(), p->width, p->height, 0);
        };
        CheckOnce("RNK_ThinningWithDeutschAlgorithm", f, [&] {
            call();
            const size_t before = CountValue(f.binary, 255), after = CountValue(p->dst, 255);
            // No formula is compared here. The test is that some object pixels survive and that
            // fewer than half of them do.
            Require(after > 0 && after < before / 2,
                    "thinning kept " + std::to_string(after) + " of " + std::to_string(before) + " object pixels");
            Require(p->src == p->dst, "the source does not hold the thinned image");
        });
        return call;
    };
}
// Needs a second input plane, which Ours does not provide, so the side holds its own copy of the
// binary frame beside the planes.
Side OursUnion() {
    return [](const Frame& f) -> Call {
        const vision_host::LoadedLibrary* lib = Library("Ranoke");
        if (!lib) return {};
        auto* fn = Export<decltype(RNK_UnionImage)>(*lib, "RNK_UnionImage");
        auto p = GrayPlanes(f);
        auto other = std::make_shared<Bytes>(f.binary);
        auto call = [p, other, fn] { fn(p->src.data(), other->data(), p->width, p->height, p->dst.data()); };
        CheckOnce("RNK_UnionImage", f, [&] {
            // Calls the export directly because the timed closure drops the result code.
            Require(fn(p->src.data(), other->data(), p->width, p->height, p->dst.data()) == 1, "result code not 1");
            Bytes want(f.gray.size());
            // The maximum keeps grays below 128 and turns the others into 255: 100 stays 100, 140
            // becomes 255.
            for (size_t k = 0; k < want.size(); ++k) want[k] = std::max(f.gray[k], f.binary[k]);
            Require(p->dst == want, "the union differs from the pixel-wise maximum");
        });
        return call;
    };
}

// The block of the block copy: the central three quarters of each side.
struct Block {
    int x, y, width, height;
};
// A 640 x 480 frame gives a 480 x 360 block starting at (80, 60).
Block CentralBlock(const Frame& f) { return {f.width / 8, f.height / 8, f.width * 3 / 4, f.height * 3 / 4}; }
size_t BlockBytes(const Frame& f) {
    const Block b = CentralBlock(f);
    // Counts the block once as read and once as written, not the whole planes.
    return 2 * size_t(b.width) * size_t(b.height);
}
Side OursBlockCopy() {
    return [](const Frame& f) -> Call {
        const vision_host::LoadedLibrary* lib = Library("Ranoke");
        if (!lib) return {};
        auto* fn = Export<decltype(RNK_GetImageBlock)>(*lib, "RNK_GetImageBlock");
        auto p = GrayPlanes(f);
        const Block b = CentralBlock(f);
        auto call = [p, fn, b] {
            // Passes the result code on for the check; the timed call ignores it.
            return fn(p->src.data(), p->width, p->height, p->dst.data(), b.x, b.y, b.width, b.height);
        };
        CheckOnce("RNK_GetImageBlock", f, [&] {
            Require(call() == 1, "the block copy was refused");
            // The block is stored packed, so the row length in the destination is the block's
            // width and not the frame's. Its pixel (0, 0) must equal frame pixel (80, 60) at 640 x
            // 480.
            RequirePixels(
                p->dst, b.width, 0, 0, b.width - 1, b.height - 1, [&](int x, int y) { return Px(f, b.x + x, b.y + y); },
                "block copy");
        });
        return call;
    };
}
// Column (vertical) or row (horizontal) counts of the 255 pixels of the whole
// binary frame, cleared before every call.
Side OursProjection(bool columns) {
    return [columns](const Frame& f) -> Call {
        const vision_host::LoadedLibrary* lib = Library("Ranoke");
        if (!lib) return {};
        // Choosing between the two exports in one expression compiles only while both are declared
        // with the same type.
        auto* fn = columns ? Export<decltype(RNK_VertProjection)>(*lib, "RNK_VertProjection")
                           : Export<decltype(RNK_HorizProjection)>(*lib, "RNK_HorizProjection");
        auto p = BinaryPlanes(f);
        // One counter per column or per row: 640 or 480 for a 640 x 480 frame.
        auto counts = std::make_shared<std::vector<int>>(size_t(columns ? f.width : f.height));
        // Right and bottom are the last column and row here, whereas OursSobel passes the full
        // width and height.
        const tagRECT rect{0, 0, f.width - 1, f.height - 1};
        auto call = [p, counts, fn, rect] {
            std::fill(counts->begin(), counts->end(), 0);
            fn(p->src.data(), counts->data(), rect, p->width);
        };
        CheckOnce(columns ? "RNK_VertProjection" : "RNK_HorizProjection", f, [&] {
            call();
            std::vector<int> want(counts->size(), 0);
            // Recounts the entire frame; each comparison adds 1 for an object pixel and 0
            // otherwise.
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x)
                    want[size_t(columns ? x : y)] += f.binary[size_t(y) * size_t(f.width) + size_t(x)] == 255;
            Require(*counts == want, "the counts differ from the 255 pixels of each line");
        });
        return call;
    };
}
// Only the plane that is read counts; the counters written are left out.
size_t ProjectionBytes(const Frame& f) { return size_t(f.width) * size_t(f.height); }

#ifdef VISION_BENCH_HAVE_OPENCV
using M = cv::Mat;
Side CvBinarizeAll() {
    // OpenCV keeps values strictly above its limit, so 127 selects the same pixels as gray >= 128.
    return OpenCvGray([](M& s, M& d) { cv::threshold(s, d, 127, 255, cv::THRESH_BINARY); });
}
Side CvMedian3() {
    return OpenCvGray([](M& s, M& d) { cv::medianBlur(s, d, 3); });
}
Side CvBox(int radius) {
    // OpenCV takes the full window side instead of a radius: 16 becomes 33 x 33.
    const int k = 2 * radius + 1;
    return OpenCvGray([k](M& s, M& d) { cv::blur(s, d, cv::Size(k, k)); });
}
Side CvSmooth5x5() {
    M kernel(5, 5, CV_32F);
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i) kernel.at<float>(j, i) = float(kWeights5x5[j][i] / 255.0);
    // Depth -1 keeps the output 8-bit like the source, so the result lands in the destination
    // plane.
    return OpenCvGray([kernel](M& s, M& d) { cv::filter2D(s, d, -1, kernel); });
}
Side CvBlockCopy() {
    return [](const Frame& f) -> Call {
        auto p = GrayPlanes(f);
        const Block b = CentralBlock(f);
        const cv::Rect rect(b.x, b.y, b.width, b.height);
        return [p, rect] {
            // Wraps the start of the destination with the block's own width as row length, the
            // same packed layout the library's side produces. Size and type already match, so
            // copyTo writes in place.
            M block(rect.height, rect.width, CV_8UC1, p->dst.data());
            SrcMat (*p)(rect).copyTo(block);
        };
    };
}
// Column or row sums of the binary frame (255 per object pixel), 32-bit.
Side CvProjection(bool columns) {
    return [columns](const Frame& f) -> Call {
        auto p = BinaryPlanes(f);
        auto sums = std::make_shared<M>();
        // Dimension 0 collapses the rows into one sum per column, 1 the columns into one sum per
        // row. A full column of 480 object pixels sums to 122,400, too large for 16 bits.
        return [p, sums, columns] { cv::reduce(SrcMat(*p), *sums, columns ? 0 : 1, cv::REDUCE_SUM, CV_32S); };
    };
}
// Sigma 0 at 3 x 3 is the binomial kernel 1 2 1 / 4 in each direction.
Side CvBinomial3() {
    return OpenCvGray([](M& s, M& d) { cv::GaussianBlur(s, d, cv::Size(3, 3), 0); });
}
// max(|Gx|, |Gy|) of the 3 x 3 Sobel, then floor(M / 4) > 50, i.e. M > 203.
Side CvSobelThreshold() {
    return [](const Frame& f) -> Call {
        auto p = GrayPlanes(f);
        // Kept between calls, so the response buffers can be reused instead of being allocated in
        // each timed run.
        auto gx = std::make_shared<M>(), gy = std::make_shared<M>();
        return [p, gx, gy] {
            M s = SrcMat(*p), d = DstMat(*p);
            // Responses run from -1020 to 1020 and need a signed 16-bit result; 8 bits would lose
            // the sign and the large values.
            cv::Sobel(s, *gx, CV_16S, 1, 0);
            cv::Sobel(s, *gy, CV_16S, 0, 1);
            *gx = cv::abs(*gx);
            *gy = cv::abs(*gy);
            cv::max(*gx, *gy, *gx);
            // compare writes 255 where the test holds and 0 elsewhere, the same two levels SobelAt
            // expects.
            cv::compare(*gx, 203, d, cv::CMP_GT);
        };
    };
}
Side CvSharpen3() {
    // The same weights as Sharpen1At. filter2D saturates to 0 .. 255, which matches the clamp
    // there.
    const M kernel = (cv::Mat_<float>(3, 3) << -1, -1, -1, -1, 9, -1, -1, -1, -1);
    return OpenCvGray([kernel](M& s, M& d) { cv::filter2D(s, d, -1, kernel); });
}
Side CvEqualize() {
    return OpenCvGray([](M& s, M& d) { cv::equalizeHist(s, d); });
}
Side CvRotate() {
    return OpenCvGray([](M& s, M& d) {
        // warpAffine inverts this matrix to find source positions, which gives the same turning
        // direction as RotateAt.
        const M rot = cv::getRotationMatrix2D(cv::Point2f(s.cols / 2.0f, s.rows / 2.0f), 17.0, 1.0);
        cv::warpAffine(s, d, rot, s.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
    });
}
Side CvThinning() {
#ifdef VISION_BENCH_HAVE_XIMGPROC
    return [](const Frame& f) -> Call {
        auto p = BinaryPlanes(f);
        const uint8_t* pristine = f.binary.data();
        return [p, pristine] {
            std::memcpy(p->src.data(), pristine, p->src.size());  // as our side does
            M s = SrcMat(*p), d = DstMat(*p);
            // The two sides use different thinning algorithms, and their outputs are not compared
            // with each other.
            cv::ximgproc::thinning(s, d, cv::ximgproc::THINNING_ZHANGSUEN);
        };
    };
#else
    return {};
#endif
}
// The union of the gray frame and its binarization.
Side CvUnion() {
    return [](const Frame& f) -> Call {
        auto p = GrayPlanes(f);
        auto other = std::make_shared<Bytes>(f.binary);
        return [p, other] {
            // b wraps the bytes of other without copying them, so the closure must keep other
            // alive.
            M a = SrcMat(*p), d = DstMat(*p), b(p->height, p->width, CV_8UC1, other->data());
            cv::max(a, b, d);
        };
    };
}
#else
// These empty sides let the registration below stay the same when OpenCV was not found.
Side CvBinarizeAll() { return {}; }
Side CvMedian3() { return {}; }
Side CvBox(int) { return {}; }
Side CvBinomial3() { return {}; }
Side CvSmooth5x5() { return {}; }
Side CvBlockCopy() { return {}; }
Side CvProjection(bool) { return {}; }
Side CvSobelThreshold() { return {}; }
Side CvSharpen3() { return {}; }
Side CvEqualize() { return {}; }
Side CvRotate() { return {}; }
Side CvThinning() { return {}; }
Side CvUnion() { return {}; }
#endif

}  // namespace

void RegisterRanokeWorkloads() {
    AddWorkload({"RNK_BinarizeAll", OursBinarizeAll(), CvBinarizeAll(), PlaneBytes(1, 1)});
    AddWorkload({"RNK_MedianFilter", OursMedian(), CvMedian3(), PlaneBytes(1, 1)});
    // The radii give windows of 3, 5, 17 and 33 pixels a side, showing how the cost grows with the
    // window.
    for (int radius : {1, 2, 8, 16}) AddWorkload({BoxName(radius), OursBox(radius), CvBox(radius), PlaneBytes(1, 1)});
    AddWorkload({"RNK_SmoothingII", OursFilter("RNK_SmoothingII", 1, BinomialAt, "3 x 3 binomial"), CvBinomial3(),
                 PlaneBytes(1, 1)});
    AddWorkload({"RNK_Smoothing5x5", OursFilter("RNK_Smoothing5x5", 2, Smooth5x5At, "5 x 5 weighted mean"),
                 CvSmooth5x5(), PlaneBytes(1, 1)});
    AddWorkload({"RNK_Sobel", OursSobel(), CvSobelThreshold(), PlaneBytes(1, 1)});
    AddWorkload(
        {"RNK_Sharpen1", OursFilter("RNK_Sharpen1", 1, Sharpen1At, "3 x 3 sharpen"), CvSharpen3(), PlaneBytes(1, 1)});
    AddWorkload({"RNK_HistogramEqualize", OursEqualize(), CvEqualize(), PlaneBytes(1, 1)});
    AddWorkload({"RNK_Rotate", OursRotate(), CvRotate(), PlaneBytes(1, 1)});
    AddWorkload({"RNK_ThinningWithDeutschAlgorithm", OursThinning(), CvThinning(), PlaneBytes(1, 1)});
    // Two planes are read and one is written, hence the 2 where the filters pass 1.
    AddWorkload({"RNK_UnionImage", OursUnion(), CvUnion(), PlaneBytes(2, 1)});
    AddWorkload({"RNK_GetImageBlock", OursBlockCopy(), CvBlockCopy(), BlockBytes});
    AddWorkload({"RNK_VertProjection", OursProjection(true), CvProjection(true), ProjectionBytes});
    AddWorkload({"RNK_HorizProjection", OursProjection(false), CvProjection(false), ProjectionBytes});
}

}  // namespace vision_bench
