/*
 * fitting_state.h - the one process-wide state of the fitting library: the
 * circle parameters, the last fitted circle, the last axes and the axis band
 * factor. Built with its defaults at load, never reset; only the export layer
 * reads and writes it.
 */
#ifndef FENDRAL_FITTING_STATE_H
#define FENDRAL_FITTING_STATE_H

#include <cstdint>

#include "fendral.h"
#include "robust_circle.h"

namespace fendral {

struct FittingState {
    double centerX = 0;
    double centerY = 0;
    double radius = 0;
    int32_t left = 0;     // Round(centerX - radius)
    int32_t top = 0;      // Round(centerY - radius)
    int32_t right = 0;    // Round(centerX + radius)
    int32_t bottom = 0;   // Round(centerY + radius)
    CircleParams circle;  // the robust fit's parameters, as the host set them
    int32_t pixelX = 0;   // Round(centerX)
    int32_t pixelY = 0;   // Round(centerY)
    DIAMETER_DATA_STRUCT maxAxis{};
    DIAMETER_DATA_STRUCT minAxis{};
    double diameterSigma = 3.0;

    static FittingState& Instance();
};

}  // namespace fendral

#endif  // FENDRAL_FITTING_STATE_H
