/*
 * workloads_duvlin.cpp - Duvlin's workloads: binary dilation and erosion with
 * a filled 3 x 3 element and a 5 x 5 disc, grayscale 3 x 3 dilation, each
 * beside its OpenCV equivalent.
 *
 * Our side of each is a slot (kOursSlot, marked "ours:") until the library
 * lands: fill it with a Side that sets the element through the library's
 * parameter exports once (outside the timing) and returns a Call of
 * DuvlinDilate / DuvlinErode(src, dst) on BinaryPlanes(f) or GrayPlanes(f).
 */
#include "bench_registry.h"
#include "opencv_side.h"

namespace vision_bench {
namespace {

const Side kOursSlot{};  // our library's side, not written yet

#ifdef VISION_BENCH_HAVE_OPENCV
Side CvMorph(bool dilate, int shape, int size, bool binary) {
    const cv::Mat element = cv::getStructuringElement(shape, cv::Size(size, size));
    auto op = [dilate, element](cv::Mat& s, cv::Mat& d) {
        if (dilate)
            cv::dilate(s, d, element);
        else
            cv::erode(s, d, element);
    };
    return binary ? OpenCvBinary(op) : OpenCvGray(op);
}
Side CvDilateBin3() { return CvMorph(true, cv::MORPH_RECT, 3, true); }
Side CvErodeBin3() { return CvMorph(false, cv::MORPH_RECT, 3, true); }
Side CvDilateDisc5() { return CvMorph(true, cv::MORPH_ELLIPSE, 5, true); }
Side CvErodeDisc5() { return CvMorph(false, cv::MORPH_ELLIPSE, 5, true); }
Side CvDilateGray3() { return CvMorph(true, cv::MORPH_RECT, 3, false); }
#else
Side CvDilateBin3() { return {}; }
Side CvErodeBin3() { return {}; }
Side CvDilateDisc5() { return {}; }
Side CvErodeDisc5() { return {}; }
Side CvDilateGray3() { return {}; }
#endif

}  // namespace

void RegisterDuvlinWorkloads() {
    // ours: binary mode, filled 3 x 3 element; DuvlinDilate(binary, dst)
    AddWorkload({"DuvlinDilate_bin3x3", kOursSlot, CvDilateBin3(), PlaneBytes(1, 1)});
    // ours: binary mode, filled 3 x 3 element; DuvlinErode(binary, dst)
    AddWorkload({"DuvlinErode_bin3x3", kOursSlot, CvErodeBin3(), PlaneBytes(1, 1)});
    // ours: binary mode, 5 x 5 disc; DuvlinDilate(binary, dst)
    AddWorkload({"DuvlinDilate_disc5", kOursSlot, CvDilateDisc5(), PlaneBytes(1, 1)});
    // ours: binary mode, 5 x 5 disc; DuvlinErode(binary, dst)
    AddWorkload({"DuvlinErode_disc5", kOursSlot, CvErodeDisc5(), PlaneBytes(1, 1)});
    // ours: grayscale mode, filled 3 x 3 element; DuvlinDilate(gray, dst)
    AddWorkload({"DuvlinDilate_gray3x3", kOursSlot, CvDilateGray3(), PlaneBytes(1, 1)});
}

}  // namespace vision_bench
