/*
 * fastpaths_lumbro.cpp - Lumbro's fast kernels against their pixel-by-pixel
 * reference forms: the binarization and its quantized form (widest vectors
 * and SSE2, in place too), the region histogram by each counting path (the
 * windows among them) with its intermediate sums after any number of pixels,
 * and the intermeans
 * selection against the one that counts 1.0f a pixel.
 *
 * Regions are clipped to the image by the library's own rule and then read
 * with the frame's stride, which may exceed the width.
 */
#include <cstdint>
#include <cstring>
#include <vector>

#include "cpu_dispatch.h"
#include "binarize.h"
#include "fastpaths.h"
#include "histogram.h"
#include "thresh_engine.h"
#include "threshold_selection.h"

namespace vision_fuzz {

void FastPathsLumbro(FuzzInput& in) {
    constexpr int32_t kMaxSide = 128;
    const uint8_t kernel = in.U8() % 4;
    Frame src;
    MakeFrame(in, src, Side(in, 1, kMaxSide), Side(in, 1, kMaxSide), true);
    lumbro::PixelRegion region =
        lumbro::PixelRegion::Clip(src.width, src.height, in.Coordinate(src.width), in.Coordinate(src.height),
                                  in.Coordinate(src.width), in.Coordinate(src.height));
    region.stride = src.stride;
    const size_t n = src.size();
    const int32_t threshold = Level(in);
    const int32_t invert = in.U8() % 4 == 0 ? in.Int() : in.U8() % 2;

    if (kernel <= 1) {
        const int32_t shift = in.U8() % 4 == 0 ? in.Int() : in.U8() % 10;
        ExactBuffer prior(n);
        in.Fill(prior.data(), n);
        std::vector<uint8_t> ref = Bytes(prior.data(), n), refSame = Bytes(src.data(), n);
        if (kernel == 0) {
            lumbro::BinarizeRegionReference(src.data(), ref.data(), region, threshold, invert);
            lumbro::BinarizeRegionReference(refSame.data(), refSame.data(), region, threshold, invert);
        } else {
            lumbro::QuantizeBinarizeRegionReference(src.data(), ref.data(), region, threshold, invert, shift);
            lumbro::QuantizeBinarizeRegionReference(refSame.data(), refSame.data(), region, threshold, invert, shift);
        }
        for (vision::VectorLevel level : vision::kEveryVectorLevel) {
            const vision::ScopedVectorLevel limit(level);
            ExactBuffer fast(n), same(n);
            std::memcpy(fast.data(), prior.data(), n);
            std::memcpy(same.data(), src.data(), n);
            if (kernel == 0) {
                lumbro::BinarizeRegion(src.data(), fast.data(), region, threshold, invert);
                lumbro::BinarizeRegion(same.data(), same.data(), region, threshold, invert);
            } else {
                lumbro::QuantizeBinarizeRegion(src.data(), fast.data(), region, threshold, invert, shift);
                lumbro::QuantizeBinarizeRegion(same.data(), same.data(), region, threshold, invert, shift);
            }
            const char* name = kernel == 0 ? "BinarizeRegion" : "QuantizeBinarizeRegion";
            ExpectSameBytes(fast.data(), ref.data(), n, name, src.stride);
            ExpectSameBytes(same.data(), refSame.data(), n, name, src.stride);
        }
        return;
    }
    if (kernel == 2) {
        int64_t ref[256];
        lumbro::CountHistogramReference(src.data(), region, ref);
        const uint64_t flush = in.U8() % 2 ? lumbro::kCountFlushInterval : 1 + in.U8();
        for (lumbro::CountingPath path : {lumbro::CountingPath::kAuto, lumbro::CountingPath::kTables,
                                          lumbro::CountingPath::kPairs, lumbro::CountingPath::kWindows})
            for (vision::VectorLevel level : vision::kEveryVectorLevel) {
                const vision::ScopedVectorLevel limit(level);
                int64_t fast[256];
                std::memset(fast, 0xA5, sizeof fast);
                lumbro::CountHistogram(src.data(), region, fast, path, flush);
                ExpectSameBytes(fast, ref, sizeof ref, "CountHistogram");
            }
        return;
    }
    int32_t fast = -77, ref = -77;
    const bool fastOk = lumbro::SelectIntermeans(src.data(), region, &fast);
    const bool refOk = lumbro::SelectIntermeansReference(src.data(), region, &ref);
    FUZZ_CHECK(fastOk == refOk && fast == ref, "SelectIntermeans: %d (%d), reference %d (%d)", fast, fastOk, ref,
               refOk);
}

}  // namespace vision_fuzz
