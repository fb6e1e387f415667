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
    void ThinInRect(uint8_t* src, uint8_t* dst, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, int32_t mode) const;

private:
    // Deletes in dst the pixels whose neighbourhood in src passes the test of
    // sub-iteration 1 or 2; returns how many.
    int64_t SubIteration(const uint8_t* src, uint8_t* dst, int32_t which, int64_t x0, int64_t x1,
                         int64_t y0, int64_t y1) const;

    int32_t width_;
    int32_t height_;
};

// The deletion test of sub-iteration `which` (1 or 2) on the 0/1 flags of a
// neighbourhood (order of Neighbour) and its crossing number.
bool Deletable(int32_t which, const int32_t f[9], int32_t crossing);

}  // namespace ranoke::edges

#endif  // RANOKE_THINNING_H
