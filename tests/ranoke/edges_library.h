// The edge operators of Ranoke as a host sees them (loaded by file name),
// and small fixtures for the tests: images with guard bytes around them and
// point arrays whose unused entries must stay untouched.
#ifndef RANOKE_TESTS_EDGES_LIBRARY_H
#define RANOKE_TESTS_EDGES_LIBRARY_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host_test.h"
#include "ranoke.h"

namespace edges_test {

#define RNK_EXPORT(member, name) decltype(&name) member = lib.GetCxx<decltype(name)>(#name)

struct Ranoke {
    vision_host::LoadedLibrary lib{vision_test::LibraryPath("Ranoke")};
    RNK_EXPORT(centerGradient, RNK_GetCenterLineGradientEdgePoints);
    RNK_EXPORT(centerWeight, RNK_GetCenterLineGradientEdgePointsWithWeight);
    RNK_EXPORT(centerWeightD, RNK_GetCenterLineGradientEdgePointsWithWeightD);
    RNK_EXPORT(centerBinary, RNK_GetCenterLineBinaryEdgePoints);
    RNK_EXPORT(gradientPoints, RNK_GetGradientEdgePoints);
    RNK_EXPORT(sobelPoints, RNK_GetSobelEdgePoints);
    RNK_EXPORT(binaryPoints, RNK_GetBinaryEdgePoints);
    RNK_EXPORT(horizEdgePoints, RNK_GetHorizEdgePoints);
    RNK_EXPORT(horizMaxGradient, RNK_GetHorizMaxGradientEdgePoints);
    RNK_EXPORT(innerCircle, RNK_ProcessInnerCircle);
    RNK_EXPORT(donut, RNK_ProcessDonut);
    RNK_EXPORT(sobel, RNK_Sobel);
    RNK_EXPORT(horizEdge, RNK_HorizEdge);
    RNK_EXPORT(vertEdge, RNK_VertEdge);
    RNK_EXPORT(robert, RNK_Robert);
    RNK_EXPORT(horizGradientEdge, RNK_GetHorizGradientEdge);
    RNK_EXPORT(binarizeAll, RNK_BinarizeAll);
    RNK_EXPORT(thin, RNK_ThinningWithDeutschAlgorithm);
    RNK_EXPORT(thinInRect, RNK_ThinningWithDeutschAlgorithmInRect);
};

#undef RNK_EXPORT

// A width x height image (stride width) with guard bytes before and after.
class Frame {
  public:
    Frame(int width, int height, uint8_t fill = 0)
        : width_(width), height_(height), buf_(size_t(width) * size_t(height), fill) {}
    uint8_t* data() { return buf_.data(); }
    uint8_t& operator()(int x, int y) { return buf_.data()[size_t(y) * size_t(width_) + size_t(x)]; }
    uint8_t operator()(int x, int y) const { return buf_.data()[size_t(y) * size_t(width_) + size_t(x)]; }
    int width() const { return width_; }
    int height() const { return height_; }
    bool GuardsIntact() const { return buf_.GuardsIntact(); }
    void Fill(int x0, int y0, int x1, int y1, uint8_t v) {  // inclusive bounds
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) (*this)(x, y) = v;
    }
    std::vector<uint8_t> Bytes() const { return std::vector<uint8_t>(buf_.data(), buf_.data() + buf_.size()); }

  private:
    int width_, height_;
    vision_test::GuardedBuffer buf_;
};

// An output array of `capacity` records followed by spare entries; every
// entry starts as `sentinel`, so a test sees writes past the count returned.
template <typename P>
class PointArray {
  public:
    PointArray(size_t capacity, P sentinel, size_t spare = 8)
        : capacity_(capacity), sentinel_(sentinel), items_(capacity + spare, sentinel) {}
    P* data() { return items_.data(); }
    const P& operator[](size_t i) const { return items_[i]; }
    // Entries from `count` on still hold the sentinel.
    bool UntouchedFrom(int count) const {
        for (size_t i = size_t(count < 0 ? 0 : count); i < items_.size(); ++i)
            if (std::memcmp(&items_[i], &sentinel_, sizeof(P)) != 0) return false;
        return true;
    }
    size_t capacity() const { return capacity_; }

  private:
    size_t capacity_;
    P sentinel_;
    std::vector<P> items_;
};

inline PointArray<tagPOINT> Points(size_t capacity) { return PointArray<tagPOINT>(capacity, tagPOINT{-7777, -7777}); }
inline PointArray<usrPOINT> RealPoints(size_t capacity) {
    return PointArray<usrPOINT>(capacity, usrPOINT{-7777.0, -7777.0});
}

inline tagRECT Rect(int left, int top, int right, int bottom) { return tagRECT{left, top, right, bottom}; }
inline tagPOINT Pt(int x, int y) { return tagPOINT{x, y}; }

}  // namespace edges_test

#endif  // RANOKE_TESTS_EDGES_LIBRARY_H
