/*
 * binarize.cpp - binarization of a region with a fixed threshold, and its
 * quantized form (method 3).
 *
 * The rule "255 when g >= T" (or "g <= T" when inverted), with T any int,
 * comes down to one of four byte rules: all 255, all 0 (T outside the gray
 * range), or one unsigned byte comparison with T clamped to 0 .. 255. The
 * quantized form compares g & mask, mask being the byte with the low `shift`
 * bits cleared (0 for shifts of 8 or more). The fast form applies the
 * comparison to a vector of pixels at a time with GCC vector extensions: 32
 * with AVX2 when the library's CPU-dispatch level allows it (cpu_dispatch.h),
 * else 16 with SSE2, which every x86-64 has; it writes whole rows at once
 * where the region spans the full width. Cost: one load, and, compare and
 * store per vector, memory-bound; O(pixels). The reference forms apply the rule pixel by pixel; both give the
 * same bytes, also when source and target are the same buffer.
 */
#include "binarize.h"

#include <cstring>

#include "cpu_dispatch.h"
#include "real_to_int.h"

namespace lumbro {
namespace {

enum class Rule { AllOff, AllOn, AtLeast, AtMost };

struct ByteRule {
    Rule rule;
    uint8_t level;  // the clamped threshold of AtLeast / AtMost
};

ByteRule MakeRule(int32_t threshold, int32_t invert) {
    if (invert == 0) {
        if (threshold <= 0) return {Rule::AllOn, 0};
        if (threshold > 255) return {Rule::AllOff, 0};
        return {Rule::AtLeast, vision::GrayInRange(threshold)};
    }
    if (threshold < 0) return {Rule::AllOff, 0};
    if (threshold >= 255) return {Rule::AllOn, 0};
    return {Rule::AtMost, vision::GrayInRange(threshold)};
}

typedef uint8_t Bytes16 __attribute__((vector_size(16)));
typedef uint8_t Bytes32 __attribute__((vector_size(32)));

// d[i] := 255 when (s[i] & mask) >= level (AtLeast) or <= level, else 0, a
// vector V of pixels at a time. Each block is loaded before it is stored, so d
// may equal s. Inlined into each dispatch target so that it is compiled for it.
template <typename V, bool kAtLeast>
__attribute__((always_inline)) inline void CompareRunBody(const uint8_t* s, uint8_t* d, size_t n, uint8_t mask,
                                                          uint8_t level) {
    constexpr size_t kLanes = sizeof(V);
    const V m = V{} + mask;
    const V t = V{} + level;
    size_t i = 0;
    for (; i + 2 * kLanes <= n; i += 2 * kLanes) {
        V a, b;
        std::memcpy(&a, s + i, kLanes);
        std::memcpy(&b, s + i + kLanes, kLanes);
        a &= m;
        b &= m;
        const V ra = kAtLeast ? V(a >= t) : V(a <= t);
        const V rb = kAtLeast ? V(b >= t) : V(b <= t);
        std::memcpy(d + i, &ra, kLanes);
        std::memcpy(d + i + kLanes, &rb, kLanes);
    }
    for (; i < n; ++i) {
        const uint8_t g = s[i] & mask;
        d[i] = (kAtLeast ? g >= level : g <= level) ? 255 : 0;
    }
}

// Every x86-64 processor has SSE2: 16 pixels a vector.
template <bool kAtLeast>
void CompareRunSse2(const uint8_t* s, uint8_t* d, size_t n, uint8_t mask, uint8_t level) {
    CompareRunBody<Bytes16, kAtLeast>(s, d, n, mask, level);
}

#if VISION_X86_VECTOR_FORMS
template <bool kAtLeast>
__attribute__((target("avx2"))) void CompareRunAvx2(const uint8_t* s, uint8_t* d, size_t n, uint8_t mask,
                                                    uint8_t level) {
    CompareRunBody<Bytes32, kAtLeast>(s, d, n, mask, level);
}
#endif

template <bool kAtLeast>
void CompareRun(const uint8_t* s, uint8_t* d, size_t n, uint8_t mask, uint8_t level) {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) {
        CompareRunAvx2<kAtLeast>(s, d, n, mask, level);
        return;
    }
#endif
    CompareRunSse2<kAtLeast>(s, d, n, mask, level);
}

void ApplyRun(const ByteRule& r, const uint8_t* s, uint8_t* d, size_t n, uint8_t mask) {
    switch (r.rule) {
        case Rule::AllOn:
            std::memset(d, 255, n);
            break;
        case Rule::AllOff:
            std::memset(d, 0, n);
            break;
        case Rule::AtLeast:
            CompareRun<true>(s, d, n, mask, r.level);
            break;
        case Rule::AtMost:
            CompareRun<false>(s, d, n, mask, r.level);
            break;
    }
}

// The rule over the region, rows merged into one run when they are contiguous.
void ApplyRegion(const uint8_t* source, uint8_t* target, const PixelRegion& region, const ByteRule& rule,
                 uint8_t mask) {
    if (region.Empty()) return;
    const vision::PixelRect& r = region.rect;
    const size_t n = size_t(r.Width());
    if (region.WholeRows()) {
        const int64_t start = int64_t(r.top) * region.stride;
        ApplyRun(rule, source + start, target + start, n * size_t(r.Height()), mask);
        return;
    }
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        const int64_t row = int64_t(y) * region.stride + r.left;
        ApplyRun(rule, source + row, target + row, n, mask);
    }
}

// The bits method 3 keeps: the low (shift mod 32) bits cleared, kept to 8 bits.
uint8_t QuantizeMask(int32_t shift) { return QuantizePixel(0xFF, shift); }

}  // namespace

void BinarizeRegionReference(const uint8_t* source, uint8_t* target, const PixelRegion& region, int32_t threshold,
                             int32_t invert) {
    for (int32_t y = region.rect.top; y <= region.rect.bottom; ++y) {
        const int64_t row = int64_t(y) * region.stride;
        for (int32_t x = region.rect.left; x <= region.rect.right; ++x)
            target[row + x] = BinarizePixel(source[row + x], threshold, invert);
    }
}

void BinarizeRegion(const uint8_t* source, uint8_t* target, const PixelRegion& region, int32_t threshold,
                    int32_t invert) {
    ApplyRegion(source, target, region, MakeRule(threshold, invert), 0xFF);
}

void QuantizeBinarizeRegionReference(const uint8_t* source, uint8_t* target, const PixelRegion& region,
                                     int32_t threshold, int32_t invert, int32_t shift) {
    for (int32_t y = region.rect.top; y <= region.rect.bottom; ++y) {
        const int64_t row = int64_t(y) * region.stride;
        for (int32_t x = region.rect.left; x <= region.rect.right; ++x) {
            const uint8_t q = QuantizePixel(source[row + x], shift);
            target[row + x] = q;                                    // the coarsened value is written first ...
            target[row + x] = BinarizePixel(q, threshold, invert);  // ... then binarized
        }
    }
}

// The coarsened value the reference writes first is overwritten by the
// binarized one before the call returns, so only the latter is stored.
void QuantizeBinarizeRegion(const uint8_t* source, uint8_t* target, const PixelRegion& region, int32_t threshold,
                            int32_t invert, int32_t shift) {
    ApplyRegion(source, target, region, MakeRule(threshold, invert), QuantizeMask(shift));
}

int32_t ApplyFactor(int32_t selected, double factor, int32_t invert) {
    const int64_t d = vision::RoundHalfUpToInt(double(selected) * factor);
    return vision::SaturateToInt(invert == 0 ? int64_t(selected) + d : int64_t(selected) - d);
}

}  // namespace lumbro
