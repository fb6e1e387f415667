/*
 * statistics.cpp - pixel counts in a rectangle and the pixel-wise maximum of
 * images.
 *
 * The projections add the 255 pixels of each column or row of an inclusive
 * rectangle to the caller's counters (never cleared, so calls accumulate);
 * the count of one gray value and the unions are single passes, O(pixels).
 * The union takes the maximum of 32 bytes at a time in vector registers (both
 * inputs are read before the result is stored, so the result may be either
 * input), about one instruction per 32 pixels and bounded by memory speed;
 * its reference form compares byte by byte.
 */
#include <cstddef>
#include <cstring>

#include "filters_statistics.h"

#include "filters_common.h"
#include "ranoke.h"

namespace ranoke {
namespace filters {
namespace {

// Adds 1 to counts[x - left] (columns) or counts[y - top] (rows) for every 255 pixel.
void Project(const uint8_t* image, int* counts, const tagRECT& rect, int stride, bool columns) {
    for (int64_t y = rect.top; y <= rect.bottom; ++y) {
        const uint8_t* row = image + PixelOffset(0, y, stride);
        for (int64_t x = rect.left; x <= rect.right; ++x)
            if (row[x] == 255) ++counts[columns ? x - rect.left : y - rect.top];
    }
}

int CountValue(const uint8_t* image, int stride, const tagRECT& rect, int value) {
    if (value < 0 || value > 255) return 0;
    int count = 0;
    for (int64_t y = rect.top; y <= rect.bottom; ++y) {
        const uint8_t* row = image + PixelOffset(0, y, stride);
        for (int64_t x = rect.left; x <= rect.right; ++x)
            if (row[x] == value) ++count;
    }
    return count;
}

typedef uint8_t Bytes32 __attribute__((vector_size(32)));

}  // namespace

void MaximumReference(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n) {
    for (size_t k = 0; k < n; ++k) out[k] = a[k] > b[k] ? a[k] : b[k];
}

RANOKE_VECTOR_CLONES
void Maximum(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n) {
    size_t k = 0;
    for (; k + 64 <= n; k += 64) {
        Bytes32 a0, a1, b0, b1;
        std::memcpy(&a0, a + k, 32);
        std::memcpy(&a1, a + k + 32, 32);
        std::memcpy(&b0, b + k, 32);
        std::memcpy(&b1, b + k + 32, 32);
        a0 = a0 > b0 ? a0 : b0;
        a1 = a1 > b1 ? a1 : b1;
        std::memcpy(out + k, &a0, 32);
        std::memcpy(out + k + 32, &a1, 32);
    }
    for (; k < n; ++k) out[k] = a[k] > b[k] ? a[k] : b[k];
}

}  // namespace filters
}  // namespace ranoke

using namespace ranoke::filters;

void RNK_VertProjection(unsigned char* image, int* counts, tagRECT rect, int stride) {
    Project(image, counts, rect, stride, true);
}

void RNK_HorizProjection(unsigned char* image, int* counts, tagRECT rect, int stride) {
    Project(image, counts, rect, stride, false);
}

int RNK_GetImageSum(unsigned char* image, int stride, tagRECT rect, int value) {
    return CountValue(image, stride, rect, value);
}

int RNK_UnionImage(unsigned char* image1, unsigned char* image2, int width, int height, unsigned char* result) {
    if (image1 == nullptr) return 0;
    if (image2 == nullptr) return -1;
    if (result == nullptr) return -2;
    Maximum(image1, image2, result, PixelCount(width, height));
    return 1;
}

int RNK_UnionImageSequence(unsigned char* image, int width, int height, unsigned char* accumulator) {
    if (accumulator == nullptr) return -2;
    Maximum(accumulator, image, accumulator, PixelCount(width, height));
    return 1;
}
