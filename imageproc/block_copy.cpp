/*
 * block_copy.cpp - a rectangular block of an image copied row by row into a
 * buffer of its own width.
 *
 * The reference form calls memcpy for each row. The AVX2 form copies each
 * row 128 bytes a step with four 32-byte loads and stores, and the last 32
 * bytes of the row again with one overlapping load and store (rows of fewer
 * than 32 bytes go through memcpy); a row whose destination's offset within
 * its page lies up to 255 bytes past its source's is copied from its end the
 * same way, since forwards each load would wait on the stores before it that
 * match its low 12 address bits. It asks for the source two rows ahead to
 * be fetched while it copies, since the rows of a block are not adjacent in
 * memory and the processor's own prefetch runs across the gaps between them.
 * It never takes memcpy's string-move path, which is slow on some processors
 * when the destination's offset within its page lies a little past the
 * source's. O(1) a pixel, bounded by memory speed.
 */
#include "block_copy.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "filters_common.h"

#if VISION_X86_VECTOR_FORMS
#include <immintrin.h>
#endif

namespace ranoke::filters {
namespace {

#if VISION_X86_VECTOR_FORMS
__attribute__((target("avx2"), always_inline)) inline void Copy32(const uint8_t* p, uint8_t* q) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
}

__attribute__((target("avx2"), always_inline)) inline void Copy128(const uint8_t* p, uint8_t* q) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 96));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q), a);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 32), b);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 64), c);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(q + 96), d);
}

__attribute__((target("avx2"))) void CopyRowsAvx2(const uint8_t* src, int64_t stride, uint8_t* dst, int64_t width,
                                                  int64_t height) {
    if (width < 32) {
        for (int64_t r = 0; r < height; ++r) std::memcpy(dst + r * width, src + r * stride, size_t(width));
        return;
    }
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* p = src + r * stride;
        uint8_t* q = dst + r * width;
        const uint8_t* next = r + 2 < height ? p + 2 * stride : nullptr;
        // A load waits on earlier stores that match its low 12 address bits:
        // a row whose destination lies a little past its source in the page
        // offset is copied from its end.
        const uintptr_t lead = (reinterpret_cast<uintptr_t>(q) - reinterpret_cast<uintptr_t>(p)) % 4096;
        if (lead > 0 && lead < 256) {
            int64_t k = width;
            for (; k >= 128; k -= 128) {
                if (next) {
                    _mm_prefetch(reinterpret_cast<const char*>(next + k - 128), _MM_HINT_T0);
                    _mm_prefetch(reinterpret_cast<const char*>(next + k - 64), _MM_HINT_T0);
                }
                Copy128(p + k - 128, q + k - 128);
            }
            for (; k >= 32; k -= 32) Copy32(p + k - 32, q + k - 32);
            if (k > 0) Copy32(p, q);
            continue;
        }
        int64_t k = 0;
        for (; k + 128 <= width; k += 128) {
            if (next) {
                _mm_prefetch(reinterpret_cast<const char*>(next + k), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(next + k + 64), _MM_HINT_T0);
            }
            Copy128(p + k, q + k);
        }
        for (; k + 32 <= width; k += 32) Copy32(p + k, q + k);
        if (k < width) Copy32(p + width - 32, q + width - 32);
    }
}
#endif

}  // namespace

void CopyImageBlockReference(const uint8_t* src, int64_t stride, uint8_t* dst, int x, int y, int blockWidth,
                             int blockHeight) {
    const GrayView source{src, stride};
    const GrayImage block{dst, blockWidth, blockWidth, blockHeight};
    for (int64_t r = 0; r < blockHeight; ++r) std::memcpy(block.Row(r), &source.At(x, y + r), size_t(blockWidth));
}

void CopyImageBlock(const uint8_t* src, int64_t stride, uint8_t* dst, int x, int y, int blockWidth, int blockHeight) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        CopyRowsAvx2(&GrayView{src, stride}.At(x, y), stride, dst, blockWidth, blockHeight);
        return;
    }
#endif
    CopyImageBlockReference(src, stride, dst, x, y, blockWidth, blockHeight);
}

}  // namespace ranoke::filters
