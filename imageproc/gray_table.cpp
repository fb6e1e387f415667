/*
 * gray_table.cpp - a 256-entry gray table applied to a run of bytes, as the
 * histogram equalisation applies its levels.
 *
 * The AVX2 form takes 32 pixels at a time. Neighbouring pixels of a camera
 * image differ little, so most runs of 32 lie in a window of 32 levels: the
 * window base .. base + 31 with base the first pixel less 15 (kept in
 * 0 .. 224) is tried first, and when every pixel falls inside it the two
 * 16-entry parts of the table at base and base + 16 are looked up by the low
 * four bits of pixel - base (two in-lane byte shuffles) and one blend on its
 * fifth bit picks the part: about a dozen instructions for the 32 pixels.
 * Other runs look up all 16 parts by the low nibble and pick one of the 16
 * results, bit by bit of the high nibble, through a tree of 15 byte blends
 * (about 35 instructions). A destination whose offset within its page lies
 * just past the source's is filled from its end (forwards, each load would
 * wait on the stores before it that match its low 12 address bits: a fifth
 * slower on 2592 x 1944). The SSE4.1 form does the same 16 pixels at a time;
 * the portable form looks up four pixels a word. O(1) a pixel either way.
 */
#include <cstdint>
#include <cstring>

#include "filters_common.h"
#include "filters_sharpening.h"

#if VISION_X86_VECTOR_FORMS
#include <immintrin.h>
#endif

namespace ranoke::filters {

void ApplyGrayTablePortable(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t map[256]) {
    size_t k = 0;
    for (; k + 4 <= n; k += 4) {
        uint8_t in[4], out[4];
        std::memcpy(in, src + k, 4);
        for (int b = 0; b < 4; ++b) out[b] = map[in[b]];
        std::memcpy(dst + k, out, 4);
    }
    for (; k < n; ++k) dst[k] = map[src[k]];
}

#if VISION_X86_VECTOR_FORMS
namespace {

__attribute__((target("avx2"))) inline __m256i BroadcastPart(const uint8_t* entries) {
    return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(entries)));
}

// The 32 pixels at src into dst; part[t] holds entries 16 t .. 16 t + 15 in both lanes.
__attribute__((target("avx2"), always_inline)) inline void ApplyBlockAvx2(const uint8_t* src, uint8_t* dst,
                                                                          const uint8_t map[256],
                                                                          const __m256i part[16]) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
    int base = int(src[0]) - 15;
    base = base < 0 ? 0 : base > 224 ? 224 : base;
    const __m256i x = _mm256_sub_epi8(v, _mm256_set1_epi8(static_cast<char>(base)));
    // Every x in 0 .. 31 (as an unsigned byte): min(x, 31) == x in all 32 bytes.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(x, _mm256_set1_epi8(31)), x)) == -1) {
        const __m256i low = _mm256_shuffle_epi8(BroadcastPart(map + base), x);
        const __m256i high = _mm256_shuffle_epi8(BroadcastPart(map + base + 16), x);
        // Bit 4 of x moved to bit 7 of its byte chooses the upper part.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_blendv_epi8(low, high, _mm256_slli_epi16(x, 3)));
        return;
    }
    const __m256i lo = _mm256_and_si256(v, _mm256_set1_epi8(0x0F));
    __m256i r[16];
    for (int t = 0; t < 16; ++t) r[t] = _mm256_shuffle_epi8(part[t], lo);
    // Each blend level moves the next bit of the high nibble to bit 7 of its byte.
    const __m256i bit4 = _mm256_slli_epi16(v, 3), bit5 = _mm256_slli_epi16(v, 2), bit6 = _mm256_slli_epi16(v, 1);
    for (int i = 0; i < 8; ++i) r[i] = _mm256_blendv_epi8(r[2 * i], r[2 * i + 1], bit4);
    for (int i = 0; i < 4; ++i) r[i] = _mm256_blendv_epi8(r[2 * i], r[2 * i + 1], bit5);
    for (int i = 0; i < 2; ++i) r[i] = _mm256_blendv_epi8(r[2 * i], r[2 * i + 1], bit6);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm256_blendv_epi8(r[0], r[1], v));
}

__attribute__((target("avx2"))) void ApplyGrayTableAvx2(const uint8_t* src, uint8_t* dst, size_t n,
                                                        const uint8_t map[256]) {
    __m256i part[16];
    for (int t = 0; t < 16; ++t) part[t] = BroadcastPart(map + 16 * t);
    const size_t blocks = n / 32;
    // The processor matches a load against earlier stores by the low 12 bits
    // of the addresses only: stores that run a little ahead of the loads in
    // their page offset would hold every later load, so such a destination
    // is filled from its end.
    const uintptr_t lead = (reinterpret_cast<uintptr_t>(dst) - reinterpret_cast<uintptr_t>(src)) % 4096;
    if (lead > 0 && lead < 256) {
        for (size_t b = blocks; b-- > 0;) ApplyBlockAvx2(src + 32 * b, dst + 32 * b, map, part);
    } else {
        for (size_t b = 0; b < blocks; ++b) ApplyBlockAvx2(src + 32 * b, dst + 32 * b, map, part);
    }
    ApplyGrayTablePortable(src + 32 * blocks, dst + 32 * blocks, n - 32 * blocks, map);
}

// The same 16 pixels at a time.
__attribute__((target("sse4.1"))) void ApplyGrayTableSse41(const uint8_t* src, uint8_t* dst, size_t n,
                                                           const uint8_t map[256]) {
    const __m128i lowNibble = _mm_set1_epi8(0x0F), windowTop = _mm_set1_epi8(31);
    size_t k = 0;
    for (; k + 16 <= n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + k));
        int base = int(src[k]) - 15;
        base = base < 0 ? 0 : base > 224 ? 224 : base;
        const __m128i x = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(base)));
        __m128i out;
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, windowTop), x)) == 0xFFFF) {
            const __m128i low = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(map + base)), x);
            const __m128i high =
                _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(map + base + 16)), x);
            out = _mm_blendv_epi8(low, high, _mm_slli_epi16(x, 3));
        } else {
            const __m128i lo = _mm_and_si128(v, lowNibble);
            __m128i r[16];
            for (int t = 0; t < 16; ++t)
                r[t] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(map + 16 * t)), lo);
            const __m128i bit4 = _mm_slli_epi16(v, 3), bit5 = _mm_slli_epi16(v, 2), bit6 = _mm_slli_epi16(v, 1);
            for (int i = 0; i < 8; ++i) r[i] = _mm_blendv_epi8(r[2 * i], r[2 * i + 1], bit4);
            for (int i = 0; i < 4; ++i) r[i] = _mm_blendv_epi8(r[2 * i], r[2 * i + 1], bit5);
            for (int i = 0; i < 2; ++i) r[i] = _mm_blendv_epi8(r[2 * i], r[2 * i + 1], bit6);
            out = _mm_blendv_epi8(r[0], r[1], v);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k), out);
    }
    ApplyGrayTablePortable(src + k, dst + k, n - k, map);
}

}  // namespace
#endif

void ApplyGrayTable(const uint8_t* src, uint8_t* dst, size_t n, const uint8_t map[256]) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        ApplyGrayTableAvx2(src, dst, n, map);
        return;
    }
    if (vision::VectorLevelIs(vision::VectorLevel::kSse41)) {
        ApplyGrayTableSse41(src, dst, n, map);
        return;
    }
#endif
    ApplyGrayTablePortable(src, dst, n, map);
}

}  // namespace ranoke::filters
