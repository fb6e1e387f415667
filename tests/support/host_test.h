/*
 * host_test.h - what the host-style tests share: the built libraries' paths
 * and small image helpers.
 */
#ifndef VISION_TESTS_HOST_TEST_H
#define VISION_TESTS_HOST_TEST_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "loaded_library.h"

namespace vision_test {

// build/lib/lib<Name>.so of this build tree.
inline std::string LibraryPath(const char* name) { return std::string(VISION_LIB_DIR) + "/lib" + name + ".so"; }

using Image = std::vector<uint8_t>;

inline Image RandomImage(int width, int height, uint32_t seed, int lo = 0, int hi = 255) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> d(lo, hi);
    Image img(size_t(width) * size_t(height));
    for (auto& p : img) p = uint8_t(d(gen));
    return img;
}

// A buffer of `size` bytes with `guard` bytes of a known value on each side,
// so a test sees any write before or after the bytes it owns.
class GuardedBuffer {
  public:
    static constexpr uint8_t kGuardValue = 0xA5;
    explicit GuardedBuffer(size_t size, uint8_t fill = 0, size_t guard = 64)
        : guard_(guard), size_(size), bytes_(size + 2 * guard, kGuardValue) {
        std::fill(bytes_.begin() + guard_, bytes_.begin() + guard_ + size_, fill);
    }
    uint8_t* data() { return bytes_.data() + guard_; }
    const uint8_t* data() const { return bytes_.data() + guard_; }
    size_t size() const { return size_; }
    uint8_t& operator[](size_t i) { return data()[i]; }
    bool GuardsIntact() const {
        for (size_t i = 0; i < guard_; ++i)
            if (bytes_[i] != kGuardValue || bytes_[guard_ + size_ + i] != kGuardValue) return false;
        return true;
    }

  private:
    size_t guard_, size_;
    std::vector<uint8_t> bytes_;
};

}  // namespace vision_test

#endif  // VISION_TESTS_HOST_TEST_H
