/*
 * filters_test_support.h - libRanoke loaded by file name, as a host does, with
 * the chain-code, filter, transform, statistics and drawing exports looked up
 * from their declarations; and small image helpers for the fixtures.
 */
#ifndef RANOKE_FILTERS_TEST_SUPPORT_H
#define RANOKE_FILTERS_TEST_SUPPORT_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "host_test.h"
#include "ranoke.h"

namespace ranoke_test {

using vision_test::GuardedBuffer;
using vision_test::Image;

#define RANOKE_EXPORT(name) decltype(&::name) name = lib.GetCxx<decltype(::name)>(#name)

struct Ranoke {
    vision_host::LoadedLibrary lib{vision_test::LibraryPath("Ranoke")};
    RANOKE_EXPORT(RNK_ChainCode);
    RANOKE_EXPORT(RNK_GetPerimeter);
    RANOKE_EXPORT(RNK_GetArea);
    RANOKE_EXPORT(RNK_GetCompactness);
    RANOKE_EXPORT(RNK_Smoothing);
    RANOKE_EXPORT(RNK_SmoothingII);
    RANOKE_EXPORT(RNK_Smoothing5x5);
    RANOKE_EXPORT(RNK_MedianFilter);
    RANOKE_EXPORT(RNK_SmoothingFilter);
    RANOKE_EXPORT(RNK_Sort);
    RANOKE_EXPORT(RNK_Sharpen1);
    RANOKE_EXPORT(RNK_Sharpen2);
    RANOKE_EXPORT(RNK_Sharpen3);
    RANOKE_EXPORT(RNK_Sharpen4);
    RANOKE_EXPORT(RNK_HistogramEqualize);
    RANOKE_EXPORT(RNK_ZoomImageBilinear);
    RANOKE_EXPORT(RNK_ZoomOutImage);
    RANOKE_EXPORT(RNK_Rotate);
    RANOKE_EXPORT(RNK_GetImageBlock);
    RANOKE_EXPORT(RNK_VertProjection);
    RANOKE_EXPORT(RNK_HorizProjection);
    RANOKE_EXPORT(RNK_GetImageSum);
    RANOKE_EXPORT(RNK_UnionImage);
    RANOKE_EXPORT(RNK_UnionImageSequence);
    RANOKE_EXPORT(RNK_MakeImageFromPoints);
    RANOKE_EXPORT(RNK_DisplayStraightLineOnImage);
    RANOKE_EXPORT(RNK_DisplayDotLineOnImage);
    RANOKE_EXPORT(RNK_FillImageBoundary);
};

#undef RANOKE_EXPORT

// An image from rows of a picture: '#' is 255, '.' is 0.
inline Image Picture(std::initializer_list<const char*> rows) {
    Image img;
    for (const char* r : rows)
        for (const char* c = r; *c; ++c) img.push_back(*c == '#' ? 255 : 0);
    return img;
}

// A width x height image of zeros with the rectangle x0..x1, y0..y1 (inclusive) at value.
inline Image Block(int width, int height, int x0, int y0, int x1, int y1, uint8_t value = 255) {
    Image img(size_t(width) * size_t(height), 0);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) img[size_t(y) * size_t(width) + size_t(x)] = value;
    return img;
}

// A guarded copy of an image, so a test sees any read-back writes outside it.
inline GuardedBuffer Guarded(const Image& img) {
    GuardedBuffer b(img.size());
    for (size_t k = 0; k < img.size(); ++k) b[k] = img[k];
    return b;
}

inline Image Contents(const GuardedBuffer& b) { return Image(b.data(), b.data() + b.size()); }

}  // namespace ranoke_test

#endif  // RANOKE_FILTERS_TEST_SUPPORT_H
