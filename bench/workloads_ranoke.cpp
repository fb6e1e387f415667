/*
 * workloads_ranoke.cpp - Ranoke's workloads: filters, edges, equalisation,
 * rotation, thinning and image combination, each beside its OpenCV
 * equivalent.
 *
 * Our side of each is a slot (kOursSlot, marked "ours:" with the call to
 * make) until the library lands: fill it with a Side that loads the export
 * through Library("Ranoke")->GetCxx<decltype(RNK_...)>("RNK_...") and calls it
 * on GrayPlanes(f) (or BinaryPlanes(f) for binary operators).
 */
#include "bench_registry.h"
#include "opencv_side.h"

#ifdef VISION_BENCH_HAVE_XIMGPROC
#include <opencv2/ximgproc.hpp>
#endif

namespace vision_bench {
namespace {

const Side kOursSlot{};  // our library's side, not written yet

#ifdef VISION_BENCH_HAVE_OPENCV
using M = cv::Mat;
Side CvBinarizeAll() {
    return OpenCvGray([](M& s, M& d) { cv::threshold(s, d, 127, 255, cv::THRESH_BINARY); });
}
Side CvMedian3() { return OpenCvGray([](M& s, M& d) { cv::medianBlur(s, d, 3); }); }
Side CvBox(int radius) {
    const int k = 2 * radius + 1;
    return OpenCvGray([k](M& s, M& d) { cv::blur(s, d, cv::Size(k, k)); });
}
// Sigma 0 at 3 x 3 is the binomial kernel 1 2 1 / 4 in each direction.
Side CvBinomial3() { return OpenCvGray([](M& s, M& d) { cv::GaussianBlur(s, d, cv::Size(3, 3), 0); }); }
// max(|Gx|, |Gy|) of the 3 x 3 Sobel, then floor(M / 4) > 50, i.e. M > 203.
Side CvSobelThreshold() {
    return [](const Frame& f) -> Call {
        auto p = GrayPlanes(f);
        auto gx = std::make_shared<M>(), gy = std::make_shared<M>();
        return [p, gx, gy] {
            M s = SrcMat(*p), d = DstMat(*p);
            cv::Sobel(s, *gx, CV_16S, 1, 0);
            cv::Sobel(s, *gy, CV_16S, 0, 1);
            *gx = cv::abs(*gx);
            *gy = cv::abs(*gy);
            cv::max(*gx, *gy, *gx);
            cv::compare(*gx, 203, d, cv::CMP_GT);
        };
    };
}
Side CvSharpen3() {
    const M kernel = (cv::Mat_<float>(3, 3) << -1, -1, -1, -1, 9, -1, -1, -1, -1);
    return OpenCvGray([kernel](M& s, M& d) { cv::filter2D(s, d, -1, kernel); });
}
Side CvEqualize() { return OpenCvGray([](M& s, M& d) { cv::equalizeHist(s, d); }); }
Side CvRotate() {
    return OpenCvGray([](M& s, M& d) {
        const M rot = cv::getRotationMatrix2D(cv::Point2f(s.cols / 2.0f, s.rows / 2.0f), 17.0, 1.0);
        cv::warpAffine(s, d, rot, s.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT, 0);
    });
}
Side CvThinning() {
#ifdef VISION_BENCH_HAVE_XIMGPROC
    return OpenCvBinary([](M& s, M& d) { cv::ximgproc::thinning(s, d, cv::ximgproc::THINNING_ZHANGSUEN); });
#else
    return {};
#endif
}
// The union of the gray frame and its binarization.
Side CvUnion() {
    return [](const Frame& f) -> Call {
        auto p = GrayPlanes(f);
        auto other = std::make_shared<std::vector<uint8_t>>(f.binary);
        return [p, other] {
            M a = SrcMat(*p), d = DstMat(*p), b(p->height, p->width, CV_8UC1, other->data());
            cv::max(a, b, d);
        };
    };
}
#else
Side CvBinarizeAll() { return {}; }
Side CvMedian3() { return {}; }
Side CvBox(int) { return {}; }
Side CvBinomial3() { return {}; }
Side CvSobelThreshold() { return {}; }
Side CvSharpen3() { return {}; }
Side CvEqualize() { return {}; }
Side CvRotate() { return {}; }
Side CvThinning() { return {}; }
Side CvUnion() { return {}; }
#endif

}  // namespace

void RegisterRanokeWorkloads() {
    // ours: RNK_BinarizeAll(src, dst, w, h, 1, 128)
    AddWorkload({"RNK_BinarizeAll", kOursSlot, CvBinarizeAll(), PlaneBytes(1, 1)});
    // ours: RNK_MedianFilter(src, w, h, dst)
    AddWorkload({"RNK_MedianFilter", kOursSlot, CvMedian3(), PlaneBytes(1, 1)});
    // ours: RNK_Smoothing(src, dst, w, h, radius) for radius 1, 2 and 8
    AddWorkload({"RNK_Smoothing_r1", kOursSlot, CvBox(1), PlaneBytes(1, 1)});
    AddWorkload({"RNK_Smoothing_r2", kOursSlot, CvBox(2), PlaneBytes(1, 1)});
    AddWorkload({"RNK_Smoothing_r8", kOursSlot, CvBox(8), PlaneBytes(1, 1)});
    // ours: RNK_SmoothingII(src, dst, w, h)
    AddWorkload({"RNK_SmoothingII", kOursSlot, CvBinomial3(), PlaneBytes(1, 1)});
    // ours: RNK_Sobel(src, dst, {0, 0, w - 1, h - 1} (the whole image), w, 50)
    AddWorkload({"RNK_Sobel", kOursSlot, CvSobelThreshold(), PlaneBytes(1, 1)});
    // ours: RNK_Sharpen1(src, dst, w, h)
    AddWorkload({"RNK_Sharpen1", kOursSlot, CvSharpen3(), PlaneBytes(1, 1)});
    // ours: RNK_HistogramEqualize(src, dst, w, h)
    AddWorkload({"RNK_HistogramEqualize", kOursSlot, CvEqualize(), PlaneBytes(1, 1)});
    // ours: RNK_Rotate(src, dst, w, h, 17.0)
    AddWorkload({"RNK_Rotate", kOursSlot, CvRotate(), PlaneBytes(1, 1)});
    // ours: RNK_ThinningWithDeutschAlgorithm(binary, dst, w, h, mode) on BinaryPlanes(f)
    AddWorkload({"RNK_ThinningWithDeutschAlgorithm", kOursSlot, CvThinning(), PlaneBytes(1, 1)});
    // ours: RNK_UnionImage(gray, binary, w, h, result)
    AddWorkload({"RNK_UnionImage", kOursSlot, CvUnion(), PlaneBytes(2, 1)});
}

}  // namespace vision_bench
