/*
 * statistics.cpp - pixel counts in a rectangle and the pixel-wise maximum of
 * images.
 *
 * The projections add the 255 pixels of each column or row of an inclusive
 * rectangle to the caller's counters (never cleared, so calls accumulate);
 * their vector forms are in projections.cpp. The count of one gray value and
 * the unions are single passes, O(pixels).
 * The union takes the maximum of 32 bytes at a time in vector registers (both
 * inputs are read before the result is stored, so the result may be either
 * input), about one instruction per 32 pixels and bounded by memory speed;
 * its reference form compares byte by byte. Images of kStreamingMinimum
 * pixels and more are written with non-temporal stores, which go to memory
 * without first reading each result line into the cache (a third less
 * traffic; smaller images, which stay in the cache, are faster without).
 */
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "cpu_dispatch.h"

#if VISION_X86_VECTOR_FORMS && defined(__x86_64__)
#include <immintrin.h>
#define RANOKE_STREAMING_STORES 1
#endif

#include "filters_statistics.h"

#include "filters_common.h"
#include "ranoke.h"

namespace ranoke::filters {
namespace {

int CountValue(const uint8_t* image, int stride, const tagRECT& rect, int value) {
    if (value < 0 || value > 255) return 0;
    const GrayView g{image, stride};
    int count = 0;
    for (int64_t y = rect.top; y <= rect.bottom; ++y) {
        const uint8_t* row = g.Row(y);
        for (int64_t x = rect.left; x <= rect.right; ++x)
            if (row[x] == value) ++count;
    }
    return count;
}

typedef uint8_t Bytes32 __attribute__((vector_size(32)));

#if defined(RANOKE_STREAMING_STORES)
// 64 bytes a step, the results stored non-temporally; out + k is 16-byte
// aligned where the loops start. Returns the bytes done.
__attribute__((target("avx2"))) size_t MaximumStreamAvx2(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n) {
    size_t k = 0;
    if (reinterpret_cast<uintptr_t>(out) % 32 != 0) {
        const __m128i x = _mm_max_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)),
                                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out), x);
        k = 16;
    }
    for (; k + 64 <= n; k += 64) {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + k + 32));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + k + 32));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + k), _mm256_max_epu8(a0, b0));
        _mm256_stream_si256(reinterpret_cast<__m256i*>(out + k + 32), _mm256_max_epu8(a1, b1));
    }
    _mm_sfence();
    return k;
}

size_t MaximumStreamSse2(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n) {
    size_t k = 0;
    for (; k + 32 <= n; k += 32) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + k + 16));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + k + 16));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + k), _mm_max_epu8(a0, b0));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + k + 16), _mm_max_epu8(a1, b1));
    }
    _mm_sfence();
    return k;
}
#endif

}  // namespace

void MaximumReference(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n) {
    for (size_t k = 0; k < n; ++k) out[k] = a[k] > b[k] ? a[k] : b[k];
}

VISION_KERNEL_BODY void MaximumCachedBody(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n) {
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
VISION_AVX2_OR_PORTABLE(void, MaximumCached, (const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n),
                        (a, b, out, n))

void MaximumStreaming(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n) {
    size_t k = 0;
#if defined(RANOKE_STREAMING_STORES)
    // The head up to a 16-byte boundary of the result goes the cached way.
    const size_t head = (16 - reinterpret_cast<uintptr_t>(out) % 16) % 16;
    if (n >= head + 64) {
        MaximumCached(a, b, out, head);
        k = head + (vision::VectorLevelIs(vision::VectorLevel::kAvx2)
                        ? MaximumStreamAvx2(a + head, b + head, out + head, n - head)
                        : MaximumStreamSse2(a + head, b + head, out + head, n - head));
    }
#endif
    MaximumCached(a + k, b + k, out + k, n - k);
}

void Maximum(const uint8_t* a, const uint8_t* b, uint8_t* out, size_t n) {
    if (n >= kStreamingMinimum)
        MaximumStreaming(a, b, out, n);
    else
        MaximumCached(a, b, out, n);
}

}  // namespace ranoke::filters

using namespace ranoke::filters;

void RNK_VertProjection(unsigned char* image, int* counts, tagRECT rect, int stride) {
    VertProjection(image, counts, vision::PixelRect{rect.left, rect.top, rect.right, rect.bottom}, stride);
}

void RNK_HorizProjection(unsigned char* image, int* counts, tagRECT rect, int stride) {
    HorizProjection(image, counts, vision::PixelRect{rect.left, rect.top, rect.right, rect.bottom}, stride);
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
