/*
 * ranoke_jobs.h - every Ranoke operator as a job: one call on a shared
 * kWidth x kHeight image, with outputs of its own, that returns all it
 * produced (output buffers and return values) as bytes. Shared by the
 * concurrency test (each job from several threads against its
 * single-threaded result) and the load/unload cycles (each job once a load).
 * Operators that work in place (thinning, drawing, filling, sorting) get a
 * private copy of their input.
 */
#ifndef VISION_TESTS_RANOKE_JOBS_H
#define VISION_TESTS_RANOKE_JOBS_H

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host_test.h"
#include "ranoke.h"

namespace ranoke_jobs {

using Bytes = std::vector<uint8_t>;

// Turns the operators of one loaded library into a list of callable jobs whose results can be
// compared byte for byte. Jobs looks up the functions and wraps each call, or a few that belong
// together, in a closure that allocates its own buffers and joins them with the return values
// through Append. The closures hold copies of what they capture, so they outlive Jobs, but the
// library must stay loaded for as long as one may run. SharedImage builds the source they read,
// and TwoLevel makes a private black and white copy of it for the operators that are given one.
constexpr int kWidth = 96, kHeight = 72;
// 96 * 72 = 6912 bytes, one per pixel, with rows following each other without padding.
constexpr size_t kPixels = size_t(kWidth) * kHeight;
constexpr uint8_t kUnwritten = 0x5A;  // outputs start so: untouched pixels compare too

// The count n is in elements, not bytes: 201 four-byte ints add 804 bytes. The raw memory is
// copied, so T must be a plain type without pointers or owned storage, otherwise equal results
// could compare as different.
template <typename T>
inline void Append(Bytes& out, const T* p, size_t n) {
    const auto* b = reinterpret_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n * sizeof(T));
}
// Takes a single value by reference to const, so the return value of a call can be passed
// directly. The temporary lives until the append is done.
template <typename T>
inline void Append(Bytes& out, const T& v) {
    Append(out, &v, 1);
}

// One operator call on the shared image; returns everything it produced.
struct Job {
    // Labels a failed comparison; it names more than one operator where a job runs several.
    std::string name;
    // May be called repeatedly and from several threads at once, so a new job must keep its
    // buffers inside the call and must not write through src.
    std::function<Bytes(const uint8_t* src)> run;
};

// The shared image as a two-level one (the test's own rule, not a library call).
inline Bytes TwoLevel(const uint8_t* src) {
    Bytes b(src, src + kPixels);
    // 128 itself counts as bright: 127 becomes 0 and 128 becomes 255.
    for (auto& v : b) v = v >= 128 ? 255 : 0;
    return b;
}

// Callers match results from separate calls by index, so the order of the list must not depend on
// anything that varies between calls.
inline std::vector<Job> Jobs(const vision_host::LoadedLibrary& lib) {
// Declares a local pointer with the same name as the global function. The leading :: takes the
// type from the header's declaration, while the calls further down find the local pointer and so
// go into the loaded library.
#define RNK(name) auto* name = lib.GetCxx<decltype(::name)>(#name)
    RNK(RNK_GetCenterLineGradientEdgePoints);
    RNK(RNK_GetCenterLineGradientEdgePointsWithWeight);
    RNK(RNK_GetCenterLineGradientEdgePointsWithWeightD);
    RNK(RNK_GetCenterLineBinaryEdgePoints);
    RNK(RNK_GetGradientEdgePoints);
    RNK(RNK_GetSobelEdgePoints);
    RNK(RNK_GetBinaryEdgePoints);
    RNK(RNK_GetHorizEdgePoints);
    RNK(RNK_GetHorizMaxGradientEdgePoints);
    RNK(RNK_ProcessInnerCircle);
    RNK(RNK_ProcessDonut);
    RNK(RNK_Sobel);
    RNK(RNK_HorizEdge);
    RNK(RNK_VertEdge);
    RNK(RNK_Robert);
    RNK(RNK_GetHorizGradientEdge);
    RNK(RNK_BinarizeAll);
    RNK(RNK_ThinningWithDeutschAlgorithm);
    RNK(RNK_ThinningWithDeutschAlgorithmInRect);
    RNK(RNK_ChainCode);
    RNK(RNK_GetPerimeter);
    RNK(RNK_GetArea);
    RNK(RNK_GetCompactness);
    RNK(RNK_Smoothing);
    RNK(RNK_SmoothingII);
    RNK(RNK_Smoothing5x5);
    RNK(RNK_MedianFilter);
    RNK(RNK_SmoothingFilter);
    RNK(RNK_Sort);
    RNK(RNK_Sharpen1);
    RNK(RNK_Sharpen2);
    RNK(RNK_Sharpen3);
    RNK(RNK_Sharpen4);
    RNK(RNK_HistogramEqualize);
    RNK(RNK_ZoomImageBilinear);
    RNK(RNK_ZoomOutImage);
    RNK(RNK_Rotate);
    RNK(RNK_GetImageBlock);
    RNK(RNK_VertProjection);
    RNK(RNK_HorizProjection);
    RNK(RNK_GetImageSum);
    RNK(RNK_UnionImage);
    RNK(RNK_UnionImageSequence);
    RNK(RNK_MakeImageFromPoints);
    RNK(RNK_DisplayStraightLineOnImage);
    RNK(RNK_DisplayDotLineOnImage);
    RNK(RNK_FillImageBoundary);
#undef RNK
    // The operators take non-const pointers but do not write their sources.
    auto in = [](const uint8_t* s) { return const_cast<uint8_t*>(s); };
    // Evaluates to (3, 2) to (92, 69), which leaves a margin inside the image, whose last pixel is
    // (95, 71).
    const tagRECT rect{3, 2, kWidth - 4, kHeight - 3};
    const tagPOINT p1{20, 30}, p2{70, 36};
    std::vector<Job> jobs;
    auto add = [&](const char* name, std::function<Bytes(const uint8_t*)> f) { jobs.push_back({name, std::move(f)}); };
    // Runs f on a fresh image-sized buffer and returns the whole of it, so borders an operator
    // leaves alone are compared as kUnwritten.
    auto image = [](const std::function<void(uint8_t*)>& f) {
        Bytes out(kPixels, kUnwritten);
        f(out.data());
        return out;
    };
    // The auto* parameter lets one wrapper serve three functions that are called with the same
    // arguments apart from the direction.
    auto centreLine = [&](const char* name, auto* f, int direction) {
        add(name, [=](const uint8_t* s) {
            // All 64 entries go into the result whatever the call returns, so an entry it did not
            // fill compares as (-1, -1).
            std::vector<tagPOINT> pts(64, tagPOINT{-1, -1});
            Bytes out;
            Append(out, f(in(s), p1, p2, kWidth, 12, 20, pts.data(), direction));
            Append(out, pts.data(), pts.size());
            return out;
        });
    };
    centreLine("RNK_GetCenterLineGradientEdgePoints", RNK_GetCenterLineGradientEdgePoints, 0);
    centreLine("RNK_GetCenterLineGradientEdgePointsWithWeight", RNK_GetCenterLineGradientEdgePointsWithWeight, 1);
    centreLine("RNK_GetCenterLineBinaryEdgePoints", RNK_GetCenterLineBinaryEdgePoints, 2);
    // Written out separately because this variant fills usrPOINT records instead of tagPOINT.
    add("RNK_GetCenterLineGradientEdgePointsWithWeightD", [=](const uint8_t* s) {
        std::vector<usrPOINT> pts(64, usrPOINT{-1, -1});
        Bytes out;
        Append(out, RNK_GetCenterLineGradientEdgePointsWithWeightD(in(s), p1, p2, kWidth, 12, 20, pts.data(), 3));
        Append(out, pts.data(), pts.size());
        return out;
    });
    auto rectEdges = [&](const char* name, auto* f, int direction) {
        add(name, [=](const uint8_t* s) {
            // One entry for each image column, which is more than the columns the rectangle spans.
            std::vector<tagPOINT> pts(kWidth, tagPOINT{-1, -1});
            Bytes out;
            Append(out, f(in(s), rect, kWidth, pts.data(), 30, direction));
            Append(out, pts.data(), pts.size());
            return out;
        });
    };
    rectEdges("RNK_GetGradientEdgePoints", RNK_GetGradientEdgePoints, 0);
    rectEdges("RNK_GetSobelEdgePoints", RNK_GetSobelEdgePoints, 2);
    rectEdges("RNK_GetBinaryEdgePoints", RNK_GetBinaryEdgePoints, 1);
    add("RNK_GetHorizEdgePoints", [=](const uint8_t* s) {
        std::vector<double> xs(kWidth, -1), ys(kWidth, -1);
        Bytes out;
        Append(out, RNK_GetHorizEdgePoints(in(s), rect, kWidth, xs.data(), ys.data()));
        Append(out, xs.data(), xs.size());
        Append(out, ys.data(), ys.size());
        return out;
    });
    add("RNK_GetHorizMaxGradientEdgePoints", [=](const uint8_t* s) {
        std::vector<tagPOINT> pts(kWidth, tagPOINT{-1, -1});
        Bytes out;
        Append(out, RNK_GetHorizMaxGradientEdgePoints(in(s), rect, kWidth, pts.data()));
        Append(out, pts.data(), pts.size());
        return out;
    });
    add("RNK_ProcessInnerCircle", [=](const uint8_t* s) {
        return image([&](uint8_t* d) { RNK_ProcessInnerCircle(in(s), d, rect, kWidth, 48.3, 35.7, 25.0, 20, 0); });
    });
    add("RNK_ProcessDonut", [=](const uint8_t* s) {
        return image([&](uint8_t* d) { RNK_ProcessDonut(in(s), d, rect, kWidth, 47.5, 36.2, 30.0, 12.0, 100, 1); });
    });
    add("RNK_Sobel",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_Sobel(in(s), d, rect, kWidth, 20); }); });
    add("RNK_HorizEdge",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_HorizEdge(in(s), d, rect, kWidth, 30); }); });
    add("RNK_VertEdge",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_VertEdge(in(s), d, rect, kWidth, 30); }); });
    add("RNK_Robert", [=](const uint8_t* s) {
        int n = 0;
        // The inner lambda has finished by the time image returns, so n is already set when it is
        // appended.
        Bytes out = image([&](uint8_t* d) { n = RNK_Robert(in(s), d, rect, kWidth, 40); });
        Append(out, n);
        return out;
    });
    add("RNK_GetHorizGradientEdge", [=](const uint8_t* s) {
        return image([&](uint8_t* d) { RNK_GetHorizGradientEdge(in(s), d, kWidth, kHeight, 25); });
    });
    add("RNK_BinarizeAll", [=](const uint8_t* s) {
        return image([&](uint8_t* d) { RNK_BinarizeAll(in(s), d, kWidth, kHeight, 1, 128); });
    });
    add("RNK_ThinningWithDeutschAlgorithm", [=](const uint8_t* s) {
        Bytes work = TwoLevel(s);
        Bytes out = image([&](uint8_t* d) { RNK_ThinningWithDeutschAlgorithm(work.data(), d, kWidth, kHeight, 0); });
        // The operator gets this buffer as writable memory, so its final content is part of the
        // result next to the output image.
        Append(out, work.data(), work.size());
        return out;
    });
    add("RNK_ThinningWithDeutschAlgorithmInRect", [=](const uint8_t* s) {
        Bytes work = TwoLevel(s);
        Bytes out = image([&](uint8_t* d) {
            RNK_ThinningWithDeutschAlgorithmInRect(work.data(), d, kWidth, kHeight, tagRECT{5, 4, 80, 60}, 1);
        });
        Append(out, work.data(), work.size());
        return out;
    });
    // The four operators share a job because the three measures work on the codes and the count
    // that the chain code call has just produced; they cannot run before it.
    add("RNK_ChainCode and measures", [=](const uint8_t* s) {
        Bytes bin = TwoLevel(s);
        // One entry more than the 200 passed to the call, and all 201 are compared, so a change to
        // the extra one would show too.
        std::vector<int> codes(201, -9);
        std::vector<tagPOINT> pts(201, tagPOINT{-1, -1});
        int count = -1;
        RNK_ChainCode(bin.data(), kWidth, kHeight, rect, codes.data(), pts.data(), &count, 200);
        Bytes out;
        Append(out, count);
        Append(out, codes.data(), codes.size());
        Append(out, pts.data(), pts.size());
        Append(out, RNK_GetPerimeter(codes.data(), count));
        Append(out, RNK_GetArea(codes.data(), count));
        Append(out, RNK_GetCompactness(codes.data(), count));
        return out;
    });
    add("RNK_Smoothing",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_Smoothing(in(s), d, kWidth, kHeight, 2); }); });
    add("RNK_SmoothingII",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_SmoothingII(in(s), d, kWidth, kHeight); }); });
    add("RNK_Smoothing5x5",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_Smoothing5x5(in(s), d, kWidth, kHeight); }); });
    add("RNK_MedianFilter",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_MedianFilter(in(s), kWidth, kHeight, d); }); });
    add("RNK_SmoothingFilter",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_SmoothingFilter(in(s), kWidth, kHeight, d); }); });
    add("RNK_Sort", [=](const uint8_t* s) {
        // Widens the first 500 pixels to int in a private vector. All 500 are returned, including
        // elements the sort does not move.
        std::vector<int> v(s, s + 500);
        RNK_Sort(v.data(), 3, 480, 0);
        Bytes out;
        Append(out, v.data(), v.size());
        return out;
    });
    add("RNK_Sharpen1",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_Sharpen1(in(s), d, kWidth, kHeight); }); });
    add("RNK_Sharpen2",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_Sharpen2(in(s), d, kWidth, kHeight); }); });
    add("RNK_Sharpen3",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_Sharpen3(in(s), d, kWidth, kHeight); }); });
    add("RNK_Sharpen4",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_Sharpen4(in(s), d, kWidth, kHeight, 1.5); }); });
    add("RNK_HistogramEqualize",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_HistogramEqualize(in(s), d, kWidth, kHeight); }); });
    add("RNK_ZoomImageBilinear", [=](const uint8_t* s) {
        // Factors 3 and 2 turn 96 x 72 into 288 x 144, which is six times the source's pixels.
        Bytes out(kPixels * 6, kUnwritten);
        RNK_ZoomImageBilinear(in(s), kWidth, kHeight, out.data(), 3, 2);
        return out;
    });
    add("RNK_ZoomOutImage", [=](const uint8_t* s) {
        // 96 / 3 = 32 columns and (72 + 1) / 2 = 36 rows, 1152 bytes in all. The height is rounded
        // up, so an odd kHeight would still have room for its last row.
        Bytes out(size_t(kWidth / 3) * size_t((kHeight + 1) / 2), kUnwritten);
        RNK_ZoomOutImage(in(s), kWidth, kHeight, out.data(), 3, 2);
        return out;
    });
    add("RNK_Rotate",
        [=](const uint8_t* s) { return image([&](uint8_t* d) { RNK_Rotate(in(s), d, kWidth, kHeight, 33.5); }); });
    add("RNK_GetImageBlock", [=](const uint8_t* s) {
        Bytes out(40 * 30, kUnwritten);
        // The argument is evaluated before Append runs, so the block is written into the 1200
        // bytes first and only then does the vector grow, which may move its storage.
        Append(out, RNK_GetImageBlock(in(s), kWidth, kHeight, out.data(), 17, 21, 40, 30));
        return out;
    });
    add("RNK_VertProjection and RNK_HorizProjection", [=](const uint8_t* s) {
        Bytes bin = TwoLevel(s);
        // The starting values 1 and 2 stay visible in entries outside the rectangle that the
        // projections do not touch.
        std::vector<int> cols(kWidth, 1), rows(kHeight, 2);
        RNK_VertProjection(bin.data(), cols.data(), rect, kWidth);
        RNK_HorizProjection(bin.data(), rows.data(), rect, kWidth);
        Bytes out;
        Append(out, cols.data(), cols.size());
        Append(out, rows.data(), rows.size());
        return out;
    });
    add("RNK_GetImageSum", [=](const uint8_t* s) {
        Bytes out;
        // The last argument is a pixel of the image itself, at row 5, column 20, since 5 * 96 + 20
        // = 500.
        Append(out, RNK_GetImageSum(in(s), kWidth, rect, s[500]));
        return out;
    });
    add("RNK_UnionImage", [=](const uint8_t* s) {
        int r = 0;
        // The second source is the same image one row further down. The height is reduced by one
        // so that its 71 rows end exactly at the last pixel instead of running past the buffer.
        Bytes out = image([&](uint8_t* d) { r = RNK_UnionImage(in(s), in(s) + kWidth, kWidth, kHeight - 1, d); });
        Append(out, r);
        return out;
    });
    add("RNK_UnionImageSequence", [=](const uint8_t* s) {
        // Starting at byte 7 gives an accumulator that differs from the source. Its 6905 bytes
        // still cover the 71 rows, 6816 bytes, named in the call.
        Bytes acc(s + 7, s + 7 + (kPixels - 7));
        Append(acc, RNK_UnionImageSequence(in(s), kWidth, kHeight - 1, acc.data()));
        return acc;
    });
    add("RNK_MakeImageFromPoints", [=](const uint8_t* s) {
        Bytes img(s, s + kPixels);
        std::vector<tagPOINT> pts;
        // The remainders keep each point inside the image: a pixel of 200 gives x = 200 % 96 = 8
        // or y = 200 % 72 = 56.
        for (int i = 0; i < 50; ++i) pts.push_back(tagPOINT{s[i] % kWidth, s[i + 50] % kHeight});
        RNK_MakeImageFromPoints(pts.data(), img.data(), int(pts.size()), kWidth, 300);
        return img;
    });
    add("RNK_DisplayStraightLineOnImage and RNK_DisplayDotLineOnImage", [=](const uint8_t* s) {
        Bytes img(s, s + kPixels);
        RNK_DisplayStraightLineOnImage(img.data(), kWidth, tagPOINT{2, 3}, tagPOINT{90, 70}, 255);
        // Drawn on the same copy as the straight line, so where the two meet, the order of the
        // calls can decide the pixel; keep it fixed.
        RNK_DisplayDotLineOnImage(img.data(), kWidth, tagPOINT{94, 1}, tagPOINT{5, 60}, 0);
        return img;
    });
    add("RNK_FillImageBoundary", [=](const uint8_t* s) {
        Bytes img = TwoLevel(s);
        RNK_FillImageBoundary(img.data(), kWidth, kHeight, 0, 128);
        return img;
    });
    return jobs;
}

// The shared image: noise over a checkerboard of dark and bright cells, so
// the edge, thinning and chain operators find something.
inline Bytes SharedImage() {
    // The fixed seed makes each call return the same image, which comparisons between loads rely
    // on.
    Bytes image = vision_test::RandomImage(kWidth, kHeight, 4242u);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            uint8_t& v = image[size_t(y) * kWidth + x];
            // Cells are 12 x 9 pixels, eight each way, starting with a dark one at the top left.
            // Noise of 200 becomes 50 in a dark cell and 210 in a bright one. Dark cells stay
            // within 0 to 63 and bright ones within 160 to 223, so the threshold of 128 in
            // TwoLevel separates them completely.
            if ((x / 12 + y / 9) % 2 == 0)
                v = uint8_t(v / 4);
            else
                v = uint8_t(160 + v / 4);
        }
    return image;
}

}  // namespace ranoke_jobs

#endif  // VISION_TESTS_RANOKE_JOBS_H
