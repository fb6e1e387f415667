/*
 * radial_profile.h - rays between the sides of a rectangle and a centre:
 * inner radius and ring width of a white ring.
 */
#ifndef FENDRAL_RADIAL_PROFILE_H
#define FENDRAL_RADIAL_PROFILE_H

#include <cstdint>
#include <vector>

#include "fendral.h"

namespace fendral {

// One record per ray (2W + 2H): centre pixel to the first white pixel met going
// outward, sorted by ascending length.
std::vector<DIAMETER_DATA_STRUCT> InnerRadiusProfile(const tagRECT& rect, double cx, double cy, const uint8_t* image,
                                                     int width);

// One record per ray (2W + 2H), in ray order: the white pixels nearest the two
// ends of the ray.
std::vector<DIAMETER_DATA_STRUCT> RingWidthProfile(const tagRECT& rect, double cx, double cy, const uint8_t* image,
                                                   int width);

}  // namespace fendral

#endif  // FENDRAL_RADIAL_PROFILE_H
