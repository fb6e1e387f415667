/*
 * thinning.h - the working object of the parallel thinning of two-level
 * images (object pixels 255, everything else background).
 */
#ifndef RANOKE_THINNING_H
#define RANOKE_THINNING_H

#include <cstdint>

namespace ranoke::edges {

// Neighbourhood order used by CrossingNumber: the pixel itself, then its
// eight neighbours counter-clockwise from the east (rows run downwards, so
// north is the row above).
enum Neighbour : int32_t { kP = 0, kE, kNE, kN, kNW, kW, kSW, kS, kSE };

// Lives for one thinning call on a width x height image (stride width).
class DeutschThinning {
  public:
    DeutschThinning(int32_t width, int32_t height) : width_(width), height_(height) {}
    virtual ~DeutschThinning() = default;

    // flags[i] := 1 where values[i] is 255, else 0 (order of Neighbour);
    // returns the number of 0/1 changes once around E, NE, ..., SE, E.
    int32_t CrossingNumber(const uint8_t values[9], int32_t flags[9]) const;

    // Thins the whole image except its one-pixel border. mode 1 runs one
    // iteration, any other mode until an iteration deletes nothing. src is
    // the working image; afterwards src and dst both hold the result.
    void Thin(uint8_t* src, uint8_t* dst, int32_t mode) const;
    // As Thin, scanning rows top .. bottom - 1 and columns left .. right - 1
    // (kept inside the one-pixel border); the copies cover the whole image.
    // Runs the fast form; the reference form below when the buffers overlap.
    void ThinInRect(uint8_t* src, uint8_t* dst, int32_t left, int32_t top, int32_t right, int32_t bottom,
                    int32_t mode) const;
    // The reference form: every sub-iteration tests every pixel of the scan
    // and copies the whole image between the buffers.
    void ThinInRectReference(uint8_t* src, uint8_t* dst, int32_t left, int32_t top, int32_t right, int32_t bottom,
                             int32_t mode) const;

  private:
    // Deletes in dst the pixels whose neighbourhood in src passes the test of
    // sub-iteration 1 or 2; returns how many.
    int64_t SubIteration(const uint8_t* src, uint8_t* dst, int32_t which, int64_t x0, int64_t x1, int64_t y0,
                         int64_t y1) const;

    int32_t width_;
    int32_t height_;
};

// The number of 0/1 changes once around E, NE, ..., SE, E of the 0/1 flags of
// a neighbourhood (order of Neighbour).
constexpr int32_t CrossingOf(const int32_t f[9]) {
    int32_t t = 0;
    for (int32_t i = kE; i <= kSE; ++i) {
        const int32_t next = i == kSE ? kE : i + 1;
        t += f[next] != f[i] ? 1 : 0;
    }
    return t;
}

// The deletion test of sub-iteration `which` (1 or 2) on the 0/1 flags of a
// neighbourhood (order of Neighbour) and its crossing number.
constexpr bool Deletable(int32_t which, const int32_t f[9], int32_t crossing) {
    const int32_t e = f[kE], ne = f[kNE], n = f[kN], nw = f[kNW];
    const int32_t w = f[kW], sw = f[kSW], s = f[kS], se = f[kSE];
    if (crossing != 0 && crossing != 2 && crossing != 4) return false;
    if (e + ne + n + nw + w + sw + s + se == 1) return false;
    if (which == 1) {
        if (w * n * e != 0 || n * s * e != 0) return false;
        if (crossing != 4) return true;
        return (s * e == 1 && sw + ne != 0 && nw + se + w + n == 0) ||
               (n * e == 1 && se + nw != 0 && sw + ne + s + w == 0);
    }
    if (s * w * e != 0 || s * w * n != 0) return false;
    if (crossing != 4) return true;
    return (w * n == 1 && sw + ne != 0 && se + nw + s + e == 0) || (s * w == 1 && se + nw != 0 && sw + ne + n + e == 0);
}

// The fast form of ThinInRect (thinning_fast.cpp): the same result for
// buffers that do not overlap. The scan covers rows y0 .. y1 and columns
// x0 .. x1 (inclusive, inside the one-pixel border).
void ThinFast(uint8_t* src, uint8_t* dst, int64_t width, int64_t height, int64_t x0, int64_t x1, int64_t y0, int64_t y1,
              int32_t mode);

}  // namespace ranoke::edges

#endif  // RANOKE_THINNING_H
