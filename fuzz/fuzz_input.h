/*
 * fuzz_input.h - what the fuzz targets share: a reader that turns the
 * fuzzer's bytes into call arguments, exact-size buffers and the check macro.
 *
 * The reader consumes bytes from the front, so a seed file reads as the list
 * of calls it makes. When the bytes run out every read yields 0 and Empty()
 * turns true. Integers are chosen by a tag byte from classes (small, zero,
 * negative, extreme, raw 32 bits) so that sizes such as 0, -1, INT_MIN and
 * INT_MAX come up often; Coordinate() does the same relative to an extent
 * (inside, on the border, just outside, far outside).
 */
#ifndef VISION_FUZZ_INPUT_H
#define VISION_FUZZ_INPUT_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

// A broken invariant: print it and abort, which libFuzzer records as a crash
// together with the input that caused it.
#define FUZZ_CHECK(cond, ...)                                                                   \
    do {                                                                                        \
        if (!(cond)) {                                                                          \
            std::fprintf(stderr, "invariant broken at %s:%d: %s\n", __FILE__, __LINE__, #cond); \
            std::fprintf(stderr, "  " __VA_ARGS__);                                             \
            std::fprintf(stderr, "\n");                                                         \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

namespace vision_fuzz {

class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : p_(data), n_(size) {}

    bool Empty() const { return n_ == 0; }
    size_t Remaining() const { return n_; }

    uint8_t U8() {
        if (n_ == 0) return 0;
        --n_;
        return *p_++;
    }
    uint32_t U32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= uint32_t(U8()) << (8 * i);
        return v;
    }
    uint64_t U64() { return uint64_t(U32()) | (uint64_t(U32()) << 32); }
    int32_t Raw32() { return int32_t(U32()); }
    // Any 8-byte pattern: NaN, infinities and subnormals included.
    double F64() {
        const uint64_t bits = U64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }

    // An int from one of the classes; small values are 0 .. smallMax.
    int32_t Int(int32_t smallMax = 255) {
        static constexpr int32_t kExtreme[] = {std::numeric_limits<int32_t>::min(),
                                               std::numeric_limits<int32_t>::min() + 1,
                                               -65536,
                                               -256,
                                               256,
                                               46341,
                                               65536,
                                               1 << 30,
                                               std::numeric_limits<int32_t>::max() - 1,
                                               std::numeric_limits<int32_t>::max()};
        const uint8_t tag = U8();
        switch (tag % 8) {
            case 0:
            case 1:
            case 2:
            case 3:
                return int32_t(U8()) % (smallMax + 1);
            case 4:
                return -1 - int32_t(U8());
            case 5:
                return kExtreme[U8() % (sizeof kExtreme / sizeof kExtreme[0])];
            case 6:
                return 0;
            default:
                return Raw32();
        }
    }

    // A coordinate for an axis of `extent` pixels: inside, on either border,
    // just outside, far outside or anything.
    int32_t Coordinate(int32_t extent) {
        const uint8_t tag = U8();
        const int64_t e = extent;
        int64_t v;
        switch (tag % 8) {
            case 0:
            case 1:
                v = e > 0 ? int64_t(U8()) % (e + 1) : 0;
                break;
            case 2:
                v = 0;
                break;
            case 3:
                v = e;
                break;
            case 4:
                v = e + 1 + U8();
                break;
            case 5:
                v = -1 - int64_t(U8());
                break;
            default:
                return Int();
        }
        if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
        if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
        return int32_t(v);
    }

    // Fills n bytes: a chunk of up to 255 input bytes repeated, or one value
    // when the chunk is empty (single-valued images come up often).
    void Fill(uint8_t* dst, size_t n) {
        const uint8_t value = U8();
        const size_t chunk = U8();
        uint8_t bytes[255];
        size_t got = 0;
        while (got < chunk && n_ > 0) bytes[got++] = U8();
        for (size_t i = 0; i < n; ++i) dst[i] = got ? bytes[i % got] : value;
    }

  private:
    const uint8_t* p_;
    size_t n_;
};

// A heap buffer of exactly n bytes (n may be 0): under AddressSanitizer any
// access past its end is reported, so the buffers passed to a call are sized
// to what the call may touch and no more.
class ExactBuffer {
  public:
    explicit ExactBuffer(size_t n, uint8_t fill = 0) : n_(n), p_(new uint8_t[n]) {
        if (n) std::memset(p_.get(), fill, n);
    }
    uint8_t* data() { return p_.get(); }
    const uint8_t* data() const { return p_.get(); }
    size_t size() const { return n_; }
    uint8_t& operator[](size_t i) { return p_[i]; }
    const uint8_t& operator[](size_t i) const { return p_[i]; }

  private:
    size_t n_;
    std::unique_ptr<uint8_t[]> p_;
};

}  // namespace vision_fuzz

#endif  // VISION_FUZZ_INPUT_H
