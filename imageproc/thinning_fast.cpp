/*
 * thinning_fast.cpp - the fast form of Deutsch's parallel thinning, with the
 * same result as the reference form in thinning.cpp.
 *
 * Method:
 *   - Bit planes: the image is packed once into rows of 64-bit words, one
 *     bit a pixel (1 where the byte is 255), with a zero guard word before
 *     each row and spare words after it. A neighbour's bits are the row
 *     word shifted by one with the carry from the word beside it.
 *   - Bit-sliced rule: each sub-iteration's deletion test is evaluated as
 *     boolean logic on the nine neighbourhood words, 64 pixels at a time
 *     (about 65 word operations), on 4 words a vector with AVX2, 2 with
 *     SSE4.1 and 1 in the portable form. The logic is checked against the
 *     reference test on all 256 neighbourhoods at compile time.
 *   - Only words that can change are evaluated again: a pixel that survived
 *     a test of one kind keeps surviving it until a pixel of its 3 x 3
 *     neighbourhood is deleted. The first iteration evaluates every word of
 *     the scan that holds an object pixel; afterwards a sub-iteration visits
 *     only the rows next to those with deletions in the previous two (a bit
 *     a row) and in them only the words next to words with deletions (a bit
 *     a word; the word to the left or right counts only where its edge
 *     pixel was deleted).
 *   - The deletions of a row are applied once the row below has been
 *     evaluated, so every test reads the image as the sub-iteration found
 *     it. The bytes are copied into dst as they are packed, and written
 *     again only at the end, in the words that ever changed (src and dst
 *     alike).
 * Cost: one pass over the image that copies and packs it; per evaluated
 * group of words about 100 vector operations (about 1.5 a pixel in the
 * portable form, a quarter of that with AVX2), over every word of the scan
 * that holds an object pixel in the first two sub-iterations and over the
 * words next to the last deletions afterwards. Scratch: one bit a pixel of
 * the rows scanned, four bits a 64-pixel word and four bits a row.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "cpu_dispatch.h"

#if VISION_X86_VECTOR_FORMS
#include <immintrin.h>
#endif

#include "thinning.h"

namespace ranoke::edges {
namespace {

#define RNK_INLINE inline __attribute__((always_inline))

using Word = uint64_t;
typedef uint64_t U64x2 __attribute__((vector_size(16)));
typedef uint64_t U64x4 __attribute__((vector_size(32)));

// Words a group holds in the widest form; rows carry this many spare words.
constexpr int64_t kMaxGroup = 4;

// The deletion test of sub-iteration `which` on the neighbourhood bits p
// (the pixel) and e .. se, one pixel a bit. With the neighbours in the
// cycle E, NE, N, NW, W, SW, S, SE the crossing number is twice the number
// of arcs of object neighbours. The diagonal configurations of crossing
// number 4 (two arcs) pass the other conditions by themselves; otherwise a
// pixel goes when it has at most one arc, that arc is not a single pixel,
// and the sub-iteration's triples are not all object pixels. 32-byte vectors
// are passed by reference only (their by-value ABI differs with AVX).
template <int which, class V>
constexpr RNK_INLINE void Deletions(const V& p, const V& e, const V& ne, const V& n, const V& nw, const V& w,
                                    const V& sw, const V& s, const V& se, V& out) {
    // An arc starts where a background neighbour is followed by an object one.
    const V r0 = ne & ~e, r1 = n & ~ne, r2 = nw & ~n, r3 = w & ~nw;
    const V r4 = sw & ~w, r5 = s & ~sw, r6 = se & ~s, r7 = e & ~se;
    // Two or more arc starts, by a tree of (at least one, at least two).
    const V a1 = r0 | r1, a2 = r0 & r1, b1 = r2 | r3, b2 = r2 & r3;
    const V c1 = r4 | r5, c2 = r4 & r5, d1 = r6 | r7, d2 = r6 & r7;
    const V ab1 = a1 | b1, ab2 = a2 | b2 | (a1 & b1), cd1 = c1 | d1, cd2 = c2 | d2 | (c1 & d1);
    const V arcs = ab2 | cd2 | (ab1 & cd1);
    // An arc of one pixel: a start followed by a background neighbour.
    const V single = (r0 & ~n) | (r1 & ~nw) | (r2 & ~w) | (r3 & ~sw) | (r4 & ~s) | (r5 & ~se) | (r6 & ~e) | (r7 & ~ne);
    V guard{}, diagonal{};
    if (which == 1) {
        guard = n & e & (w | s);
        diagonal = (s & e & (sw | ne) & ~(nw | se | w | n)) | (n & e & (se | nw) & ~(sw | ne | s | w));
    } else {
        guard = s & w & (e | n);
        diagonal = (w & n & (sw | ne) & ~(se | nw | s | e)) | (s & w & (se | nw) & ~(sw | ne | n | e));
    }
    out = p & (diagonal | ~(arcs | single | guard));
}

// The rule against the reference test on every neighbourhood: bit b of word
// `part` stands for the neighbour code part * 64 + b (bit i - 1 of the code
// for neighbour i of E .. SE).
template <int which>
constexpr bool RuleMatchesReference() {
    for (int32_t part = 0; part < 4; ++part) {
        Word bits[8] = {};
        for (int32_t b = 0; b < 64; ++b)
            for (int32_t i = 0; i < 8; ++i)
                if (((part * 64 + b) >> i) & 1) bits[i] |= Word(1) << b;
        Word got = 0;
        Deletions<which, Word>(~Word(0), bits[0], bits[1], bits[2], bits[3], bits[4], bits[5], bits[6], bits[7], got);
        for (int32_t b = 0; b < 64; ++b) {
            int32_t f[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
            for (int32_t i = kE; i <= kSE; ++i) f[i] = ((part * 64 + b) >> (i - kE)) & 1;
            if (bool((got >> b) & 1) != Deletable(which, f, CrossingOf(f))) return false;
        }
    }
    return true;
}
static_assert(RuleMatchesReference<1>() && RuleMatchesReference<2>(), "bit-sliced rule differs from the test");

template <class V>
RNK_INLINE void Load(const Word* p, V& v) {
    std::memcpy(&v, p, sizeof v);
}
template <class V>
RNK_INLINE void Store(Word* p, const V& v) {
    std::memcpy(p, &v, sizeof v);
}

// Whether every bit of v is 0: one PTEST in the vector forms. GCC expands
// the builtins only once this body is inlined into the function compiled for
// SSE4.1 or AVX2; clang checks them where they are written, so it ORs lanes.
template <class V>
RNK_INLINE bool IsZero(const V& v) {
#if VISION_X86_VECTOR_FORMS && !defined(__clang__)
    if constexpr (sizeof(V) == 32) {
        typedef long long I64x4 __attribute__((vector_size(32)));
        return __builtin_ia32_ptestz256(I64x4(v), I64x4(v));
    } else if constexpr (sizeof(V) == 16) {
        typedef long long I64x2 __attribute__((vector_size(16)));
        return __builtin_ia32_ptestz128(I64x2(v), I64x2(v));
    }
#endif
    Word any = 0;
    for (size_t i = 0; i < sizeof v / sizeof any; ++i) any |= Word(v[i]);
    return any == 0;
}
RNK_INLINE bool IsZero(const Word& v) { return v == 0; }

// The three words of a row around word k, as the pixel (c), its east (e) and
// west (w) neighbours.
template <class V>
RNK_INLINE void RowNeighbours(const Word* row, int64_t k, V& c, V& e, V& w) {
    V l, r;
    Load(row + k, c);
    Load(row + k - 1, l);
    Load(row + k + 1, r);
    e = (c >> 1) | (r << 63);
    w = (c << 1) | (l >> 63);
}

// Evaluates the groups of G words that start at the set bits of `active`
// (nb bitmap words; a group covers the active words it reaches). Writes the
// deletion words of each group with deletions to out[k ..] and its first
// word k to starts; returns the number of such groups. Rows hold their word
// 0 at row[0], with row[-1] and row[nw .. nw + G] readable.
template <int which, int G, class V>
RNK_INLINE int32_t EvalRowBody(const Word* up, const Word* mid, const Word* dn, const Word* scan,
                               const uint64_t* active, int64_t nb, Word* out, int32_t* starts) {
    int32_t count = 0;
    int64_t next = 0;  // the first word not yet covered by a group
    for (int64_t b = 0; b < nb; ++b) {
        uint64_t m = active[b];
        const int64_t base = b * 64;
        if (next > base) m &= next - base >= 64 ? 0 : ~uint64_t(0) << (next - base);
        while (m) {
            const int64_t k = base + __builtin_ctzll(m);
            next = k + G;
            m &= next - base >= 64 ? 0 : ~uint64_t(0) << (next - base);
            V c, inScan;
            Load(mid + k, c);
            Load(scan + k, inScan);
            const V p = c & inScan;
            if (IsZero(p)) continue;
            V e, w, n, ne, nw, s, se, sw, d;
            RowNeighbours(mid, k, c, e, w);
            RowNeighbours(up, k, n, ne, nw);
            RowNeighbours(dn, k, s, se, sw);
            Deletions<which, V>(p, e, ne, n, nw, w, sw, s, se, d);
            if (IsZero(d)) continue;
            Store(out + k, d);
            starts[count++] = int32_t(k);
        }
    }
    return count;
}

using EvalRowFn = int32_t (*)(const Word*, const Word*, const Word*, const Word*, const uint64_t*, int64_t, Word*,
                              int32_t*);

template <int which>
int32_t EvalRowPortable(const Word* up, const Word* mid, const Word* dn, const Word* scan, const uint64_t* active,
                        int64_t nb, Word* out, int32_t* starts) {
    return EvalRowBody<which, 1, Word>(up, mid, dn, scan, active, nb, out, starts);
}
#if VISION_X86_VECTOR_FORMS
template <int which>
__attribute__((target("sse4.1"))) int32_t EvalRowSse41(const Word* up, const Word* mid, const Word* dn,
                                                       const Word* scan, const uint64_t* active, int64_t nb, Word* out,
                                                       int32_t* starts) {
    return EvalRowBody<which, 2, U64x2>(up, mid, dn, scan, active, nb, out, starts);
}
template <int which>
__attribute__((target("avx2"))) int32_t EvalRowAvx2(const Word* up, const Word* mid, const Word* dn, const Word* scan,
                                                    const uint64_t* active, int64_t nb, Word* out, int32_t* starts) {
    return EvalRowBody<which, 4, U64x4>(up, mid, dn, scan, active, nb, out, starts);
}
#endif

struct RowEvaluator {
    EvalRowFn fn[2];
    int64_t group;
};

RowEvaluator PickEvaluator() {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) return {{EvalRowAvx2<1>, EvalRowAvx2<2>}, 4};
    if (vision::VectorLevelIs(vision::VectorLevel::kSse41)) return {{EvalRowSse41<1>, EvalRowSse41<2>}, 2};
#endif
    return {{EvalRowPortable<1>, EvalRowPortable<2>}, 1};
}

// The 8 bytes at p as a word, byte j in bits 8j .. 8j + 7, and back.
RNK_INLINE uint64_t LoadBytes8(const uint8_t* p) {
    uint64_t v = 0;
    for (int32_t j = 0; j < 8; ++j) v |= uint64_t(p[j]) << (8 * j);
    return v;
}
RNK_INLINE void StoreBytes8(uint8_t* p, uint64_t v) {
    for (int32_t j = 0; j < 8; ++j) p[j] = uint8_t(v >> (8 * j));
}

// 0x80 in each byte of v that is 255 (exact per byte: no carries).
RNK_INLINE uint64_t Bytes255(uint64_t v) {
    const uint64_t t = ~v;
    return ~(((t & 0x7F7F7F7F7F7F7F7Full) + 0x7F7F7F7F7F7F7F7Full) | t) & 0x8080808080808080ull;
}

// 0x80 in byte j where bit j of b (below 256) is set.
RNK_INLINE uint64_t BitsToBytes(uint64_t b) {
    return (((b * 0x0101010101010101ull) & 0x8040201008040201ull) + 0x7F7F7F7F7F7F7F7Full) & 0x8080808080808080ull;
}

// Bit i set where p[i] is 255, for i < count (at most 64).
RNK_INLINE Word PackBytes(const uint8_t* p, int64_t count) {
    Word bits = 0;
    for (int64_t i = 0; i < count; ++i) bits |= Word(p[i] == 255) << i;
    return bits;
}

// Copies a row from `from` to `to` and packs it into out[0 .. (width + 63) / 64).
void CopyPackRowPortable(const uint8_t* from, uint8_t* to, int64_t width, Word* out) {
    std::memcpy(to, from, size_t(width));
    int64_t x = 0;
    for (; x + 64 <= width; x += 64) {
        Word bits = 0;
        for (int64_t i = 0; i < 64; i += 8)
            bits |= (((Bytes255(LoadBytes8(to + x + i)) >> 7) * 0x0102040810204080ull) >> 56) << i;
        out[x / 64] = bits;
    }
    if (x < width) out[x / 64] = PackBytes(to + x, width - x);
}

// Zeroes, in the rows a and b (equal there), the pixels of word k that are
// 255 and whose bit in `kept` is clear.
void WriteDeletionsPortable(uint8_t* a, uint8_t* b, int64_t k, int64_t width, Word kept) {
    for (int64_t x = k * 64, i = 0; i < 64 && x < width; i += 8, x += 8) {
        const uint64_t keep = (kept >> i) & 0xFF;
        if (x + 8 <= width) {
            uint64_t v = LoadBytes8(a + x);
            const uint64_t gone = Bytes255(v) & ~BitsToBytes(keep);
            if (!gone) continue;
            v &= ~((gone >> 7) * 0xFF);
            StoreBytes8(a + x, v);
            StoreBytes8(b + x, v);
        } else {
            for (int64_t j = 0; x + j < width; ++j)
                if (a[x + j] == 255 && !((keep >> j) & 1)) a[x + j] = b[x + j] = 0;
        }
    }
}

#if VISION_X86_VECTOR_FORMS
__attribute__((target("sse4.1"))) void CopyPackRowSse41(const uint8_t* from, uint8_t* to, int64_t width, Word* out) {
    const __m128i ones = _mm_set1_epi8(-1);
    int64_t x = 0;
    for (; x + 64 <= width; x += 64) {
        Word bits = 0;
        for (int64_t i = 0; i < 64; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x + i), v);
            bits |= Word(uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(v, ones)))) << i;
        }
        out[x / 64] = bits;
    }
    if (x < width) {
        std::memcpy(to + x, from + x, size_t(width - x));
        out[x / 64] = PackBytes(to + x, width - x);
    }
}

__attribute__((target("avx2"))) void CopyPackRowAvx2(const uint8_t* from, uint8_t* to, int64_t width, Word* out) {
    const __m256i ones = _mm256_set1_epi8(-1);
    int64_t x = 0;
    for (; x + 64 <= width; x += 64) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + x + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x), lo);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + x + 32), hi);
        const uint32_t a = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(lo, ones)));
        const uint32_t b = uint32_t(_mm256_movemask_epi8(_mm256_cmpeq_epi8(hi, ones)));
        out[x / 64] = Word(a) | Word(b) << 32;
    }
    if (x < width) {
        std::memcpy(to + x, from + x, size_t(width - x));
        out[x / 64] = PackBytes(to + x, width - x);
    }
}

// The byte masks of 16 bits: 0xFF in byte j where bit j is set.
__attribute__((target("sse4.1"))) RNK_INLINE __m128i ExpandBits16(uint32_t bits) {
    const __m128i select = _mm_set1_epi64x(int64_t(0x8040201008040201ull));
    const __m128i spread = _mm_shuffle_epi8(_mm_cvtsi32_si128(int32_t(bits)),
                                            _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1));
    return _mm_cmpeq_epi8(_mm_and_si128(spread, select), select);
}

__attribute__((target("sse4.1"))) void WriteDeletionsSse41(uint8_t* a, uint8_t* b, int64_t k, int64_t width,
                                                           Word kept) {
    if (k * 64 + 64 > width) return WriteDeletionsPortable(a, b, k, width, kept);
    const __m128i ones = _mm_set1_epi8(-1);
    for (int64_t i = 0; i < 64; i += 16) {
        uint8_t* pa = a + k * 64 + i;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa));
        const __m128i gone = _mm_andnot_si128(ExpandBits16(uint32_t(kept >> i) & 0xFFFF), _mm_cmpeq_epi8(v, ones));
        if (_mm_testz_si128(gone, gone)) continue;
        const __m128i r = _mm_andnot_si128(gone, v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pa), r);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + k * 64 + i), r);
    }
}

// The byte masks of 32 bits: 0xFF in byte j where bit j is set.
__attribute__((target("avx2"))) RNK_INLINE __m256i ExpandBits32(uint32_t bits) {
    const __m256i select = _mm256_set1_epi64x(int64_t(0x8040201008040201ull));
    const __m256i spread = _mm256_shuffle_epi8(
        _mm256_set1_epi32(int32_t(bits)), _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2,
                                                           2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
    return _mm256_cmpeq_epi8(_mm256_and_si256(spread, select), select);
}

__attribute__((target("avx2"))) void WriteDeletionsAvx2(uint8_t* a, uint8_t* b, int64_t k, int64_t width, Word kept) {
    if (k * 64 + 64 > width) return WriteDeletionsPortable(a, b, k, width, kept);
    const __m256i ones = _mm256_set1_epi8(-1);
    for (int64_t i = 0; i < 64; i += 32) {
        uint8_t* pa = a + k * 64 + i;
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pa));
        const __m256i gone = _mm256_andnot_si256(ExpandBits32(uint32_t(kept >> i)), _mm256_cmpeq_epi8(v, ones));
        if (_mm256_testz_si256(gone, gone)) continue;
        const __m256i r = _mm256_andnot_si256(gone, v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pa), r);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(b + k * 64 + i), r);
    }
}
#endif

struct ByteForms {
    void (*copyPack)(const uint8_t*, uint8_t*, int64_t, Word*);
    void (*writeDeletions)(uint8_t*, uint8_t*, int64_t, int64_t, Word);
};

ByteForms PickByteForms() {
#if VISION_X86_VECTOR_FORMS
    if (vision::VectorLevelIs(vision::VectorLevel::kAvx2)) return {CopyPackRowAvx2, WriteDeletionsAvx2};
    if (vision::VectorLevelIs(vision::VectorLevel::kSse41)) return {CopyPackRowSse41, WriteDeletionsSse41};
#endif
    return {CopyPackRowPortable, WriteDeletionsPortable};
}

inline void SetBit(uint64_t* map, int64_t bit) { map[bit >> 6] |= uint64_t(1) << (bit & 63); }
// Sets the bits at, at + 1, ... of a map where `bits` (below 2^6) has them.
inline void SetBits(uint64_t* map, int64_t at, uint64_t bits) {
    const int64_t shift = at & 63;
    map[at >> 6] |= bits << shift;
    if (shift > 58 && (bits >> (64 - shift)) != 0) map[(at >> 6) + 1] |= bits >> (64 - shift);
}

}  // namespace

void ThinFast(uint8_t* src, uint8_t* dst, int64_t width, int64_t height, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
              int32_t mode) {
    if (x0 > x1 || y0 > y1) {  // nothing can be deleted
        std::memcpy(dst, src, size_t(width) * size_t(height));
        return;
    }
    const RowEvaluator eval = PickEvaluator();
    const ByteForms bytesForm = PickByteForms();
    const int64_t nw = (width + 63) / 64;   // words a row
    const int64_t ws = nw + kMaxGroup + 2;  // guard word, the words, a group's reach past them
    const int64_t nb = nw / 64 + 1;         // bitmap words a row (one bit a word, one spare)
    const int64_t kmin = x0 / 64, kmax = x1 / 64;

    // The rows the scan reads, packed as each is copied (only those are read).
    std::unique_ptr<Word[]> plane(new Word[size_t((y1 - y0 + 3) * ws)]);
    auto row = [&](int64_t y) { return plane.get() + (y - y0 + 1) * ws + 1; };
    for (int64_t y = 0; y < height; ++y) {
        if (y < y0 - 1 || y > y1 + 1) {
            std::memcpy(dst + y * width, src + y * width, size_t(width));
            continue;
        }
        Word* r = row(y);
        bytesForm.copyPack(src + y * width, dst + y * width, width, r);
        r[-1] = 0;
        std::fill(r + nw, r + ws - 1, Word(0));
    }

    std::vector<Word> scan(size_t(nw + kMaxGroup + 1), 0);  // the scan's columns
    for (int64_t x = x0; x <= x1; ++x) scan[size_t(x / 64)] |= Word(1) << (x % 64);
    std::vector<uint64_t> everyWord(size_t(nb), 0);
    for (int64_t k = kmin; k <= kmax; ++k) SetBit(everyWord.data(), k);
    const int64_t nr = height / 64 + 1;  // bitmap words over the rows
    std::vector<uint64_t> scanRows(size_t(nr), 0), rows(size_t(nr), 0);
    for (int64_t y = y0; y <= y1; ++y) SetBit(scanRows.data(), y);

    // Per row, the words whose neighbourhood changed in pass j (spread[j % 3],
    // its rows in changedRows[j % 3]: pass j reads the maps of the two passes
    // before it), the words to evaluate and every word that ever changed.
    std::vector<uint64_t> spread[3], changedRows[3];
    for (int32_t i = 0; i < 3; ++i) {
        spread[i].assign(size_t(height * nb), 0);
        changedRows[i].assign(size_t(nr), 0);
    }
    std::vector<uint64_t> active(size_t(nb), 0), changed(size_t(height * nb), 0);

    std::vector<Word> out[2] = {std::vector<Word>(size_t(nw + kMaxGroup), 0),
                                std::vector<Word>(size_t(nw + kMaxGroup), 0)};
    std::vector<int32_t> starts[2] = {std::vector<int32_t>(size_t(nw)), std::vector<int32_t>(size_t(nw))};

    for (int64_t pass = 0;;) {
        bool deleted = false;
        for (int32_t k = 0; k < 2; ++k, ++pass) {
            const uint64_t* before[2] = {spread[(pass + 2) % 3].data(), spread[(pass + 1) % 3].data()};
            if (pass < 2) {
                rows = scanRows;
            } else {  // the rows next to the changes of the last two passes
                const uint64_t* r1 = changedRows[(pass + 2) % 3].data();
                const uint64_t* r2 = changedRows[(pass + 1) % 3].data();
                for (int64_t i = 0; i < nr; ++i) {
                    const uint64_t m = r1[i] | r2[i];
                    const uint64_t below = i > 0 ? (r1[i - 1] | r2[i - 1]) >> 63 : 0;
                    const uint64_t above = i + 1 < nr ? (r1[i + 1] | r2[i + 1]) << 63 : 0;
                    rows[size_t(i)] = (m | m << 1 | m >> 1 | below | above) & scanRows[size_t(i)];
                }
            }
            uint64_t* const mine = spread[pass % 3].data();
            uint64_t* const mineRows = changedRows[pass % 3].data();
            for (int64_t i = 0; i < nr; ++i) {
                for (uint64_t m = mineRows[i]; m; m &= m - 1) {
                    const int64_t y = i * 64 + __builtin_ctzll(m);
                    std::fill(mine + y * nb, mine + (y + 1) * nb, 0);
                }
                mineRows[i] = 0;
            }

            const EvalRowFn fn = eval.fn[k];
            const int64_t group = eval.group;
            auto apply = [&](int64_t y, int32_t n) {
                const Word* d = out[y & 1].data();
                const int32_t* st = starts[y & 1].data();
                Word* r = row(y);
                uint64_t* s = mine + y * nb;
                uint64_t* ch = &changed[size_t(y * nb)];
                for (int32_t i = 0; i < n; ++i) {
                    // Per word of the group: any deletion, and deletions at
                    // its first and last pixel, one bit a word from st[i] on.
                    const int64_t w0 = st[i];
                    uint64_t any = 0, first = 0, last = 0;
                    for (int64_t g = 0; g < group; ++g) {
                        const Word dw = d[w0 + g];
                        r[w0 + g] &= ~dw;
                        any |= uint64_t(dw != 0) << g;
                        first |= (dw & 1) << g;
                        last |= (dw >> 63) << g;
                    }
                    SetBits(ch, w0, any);
                    SetBits(s, w0, any | last << 1 | first >> 1);
                    if ((first & 1) && w0 > 0) SetBit(s, w0 - 1);
                }
                SetBit(mineRows, y);
                deleted = true;
            };
            int64_t pending = -1;
            int32_t pendingCount = 0;
            for (int64_t i = 0; i < nr; ++i)
                for (uint64_t rm = rows[size_t(i)]; rm; rm &= rm - 1) {
                    const int64_t y = i * 64 + __builtin_ctzll(rm);
                    const uint64_t* a = everyWord.data();
                    if (pass >= 2 && nb == 1) {
                        active[0] = (before[0][y - 1] | before[0][y] | before[0][y + 1] | before[1][y - 1] |
                                     before[1][y] | before[1][y + 1]) &
                                    everyWord[0];
                        if (!active[0]) continue;
                        a = active.data();
                    } else if (pass >= 2) {
                        uint64_t any = 0;
                        for (int64_t b = 0; b < nb; ++b) {
                            uint64_t m = 0;
                            for (int64_t yy = y - 1; yy <= y + 1; ++yy)
                                m |= before[0][yy * nb + b] | before[1][yy * nb + b];
                            active[size_t(b)] = m & everyWord[size_t(b)];
                            any |= active[size_t(b)];
                        }
                        if (!any) continue;
                        a = active.data();
                    }
                    if (pending >= 0 && pending < y - 1) {
                        apply(pending, pendingCount);
                        pending = -1;
                    }
                    const int32_t n =
                        fn(row(y - 1), row(y), row(y + 1), scan.data(), a, nb, out[y & 1].data(), starts[y & 1].data());
                    if (pending >= 0) apply(pending, pendingCount);
                    pending = n ? y : -1;
                    pendingCount = n;
                }
            if (pending >= 0) apply(pending, pendingCount);
        }
        if (mode == 1 || !deleted) break;
    }

    for (int64_t y = y0; y <= y1; ++y) {
        const uint64_t* ch = &changed[size_t(y * nb)];
        for (int64_t b = 0; b < nb; ++b)
            for (uint64_t m = ch[b]; m; m &= m - 1) {
                const int64_t k = b * 64 + __builtin_ctzll(m);
                bytesForm.writeDeletions(src + y * width, dst + y * width, k, width, row(y)[k]);
            }
    }
}

}  // namespace ranoke::edges
