/*
 * fastpaths_duvlin.cpp - Duvlin's row-wise dilation and erosion (their AVX2
 * and baseline builds) against the reference kernels: binary and grayscale
 * mode, built and fuzzed elements of odd and even sizes (member values
 * other than 0 and 1, gray values up to the 32-bit limits), regions inside
 * the image or touching its borders, foreground and background values in
 * and out of 0..255, every copy switch, and one buffer for input and output.
 *
 * A run visits at most kMaxVisits element positions (pixels x element
 * values), which bounds the reference kernels' cost.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cpu_dispatch.h"
#include "dilate_erode.h"
#include "fastpaths.h"
#include "structuring_element.h"

namespace vision_fuzz {
namespace {

constexpr int32_t kMaxSide = 96;
constexpr int64_t kMaxVisits = int64_t(1) << 19;

std::vector<int32_t> Element(FuzzInput& in, int32_t w, int32_t h, bool gray) {
    std::vector<int32_t> values(size_t(w) * size_t(h));
    switch (in.U8() % 4) {
        case 0:
            duvlin::FillElement(values.data(), w, h, duvlin::kShapeRectangle);
            break;
        case 1:
            duvlin::FillElement(values.data(), w, h, duvlin::kShapeDisc);
            break;
        default:
            for (auto& v : values) {
                const uint8_t t = in.U8();
                if (gray)
                    v = t % 4 == 0 ? in.Int() : int32_t(t % 61) - 30;
                else
                    v = t % 8 == 0 ? in.Int(3) : t % 2;
            }
            break;
    }
    return values;
}

}  // namespace

void FastPathsDuvlin(FuzzInput& in) {
    Frame src;
    MakeFrame(in, src, Side(in, 1, kMaxSide), Side(in, 1, kMaxSide), false);
    const int32_t w = src.width, h = src.height;
    const bool gray = in.U8() % 2;
    const int32_t seW = 1 + in.U8() % 9, seH = 1 + in.U8() % 9;
    const std::vector<int32_t> element = Element(in, seW, seH, gray);

    duvlin::MorphSettings s;
    s.image.stride = w;
    s.image.bytes = src.size();
    // The clipped region: whole, touching borders or inside (possibly empty).
    duvlin::Region& roi = s.image.region;
    roi.left = Between(in, 0, w - 1);
    roi.top = Between(in, 0, h - 1);
    roi.right = Between(in, 0, w - 1);
    roi.bottom = Between(in, 0, h - 1);
    if (in.U8() % 4) {
        if (roi.left > roi.right) std::swap(roi.left, roi.right);
        if (roi.top > roi.bottom) std::swap(roi.top, roi.bottom);
    }
    if (in.U8() % 4 == 0) roi = duvlin::Region{0, 0, w - 1, h - 1};
    s.element = duvlin::ElementView{element.data(), seW, seH};
    s.grayMode = gray ? (in.U8() % 2 ? 1 : in.Int()) : 0;
    if (gray && s.grayMode == 0) s.grayMode = 1;
    const uint8_t fgTag = in.U8();
    s.foreground = fgTag % 4 == 0 ? in.Int() : fgTag % 4 == 1 ? 0 : 255;
    s.background = fgTag % 8 < 4 ? 0 : in.Int();
    if (!gray && in.U8() % 2) {
        // A sprinkling of the foreground under test.
        for (size_t i = 0; i < src.size(); i += 1 + in.U8() % 7) src.pixels[i] = uint8_t(s.foreground);
    }
    if (int64_t(w) * h * seW * seH > kMaxVisits) return;
    const int32_t copyInput = in.U8() % 4 == 0 ? in.Int(3) : in.U8() % 2;
    const bool dilate = in.U8() % 2;
    const char* name = dilate ? "duvlin Dilate" : "duvlin Erode";

    const size_t n = src.size();
    ExactBuffer prior(n);
    in.Fill(prior.data(), n);
    std::vector<uint8_t> ref = Bytes(prior.data(), n);
    const int want = dilate ? duvlin::DilateReference(s, src.data(), ref.data(), copyInput)
                            : duvlin::ErodeReference(s, src.data(), ref.data(), copyInput);
    for (vision::VectorLevel level : vision::kEveryVectorLevel) {
        const vision::ScopedVectorLevel limit(level);
        ExactBuffer fast(n);
        std::memcpy(fast.data(), prior.data(), n);
        const int got = dilate ? duvlin::DilateFast(s, src.data(), fast.data(), copyInput)
                               : duvlin::ErodeFast(s, src.data(), fast.data(), copyInput);
        FUZZ_CHECK(got == want, "%s returned %d, reference %d", name, got, want);
        ExpectSameBytes(fast.data(), ref.data(), n, name, w);
    }
    // One buffer as input and output.
    std::vector<uint8_t> refSame = Bytes(src.data(), n);
    ExactBuffer same(n);
    std::memcpy(same.data(), src.data(), n);
    (dilate ? duvlin::DilateReference : duvlin::ErodeReference)(s, refSame.data(), refSame.data(), copyInput);
    (dilate ? duvlin::Dilate : duvlin::Erode)(s, same.data(), same.data(), copyInput);
    ExpectSameBytes(same.data(), refSame.data(), n, "duvlin one buffer", w);
}

}  // namespace vision_fuzz
