/*
 * fitting_state.cpp - the process-wide fitting state, constant-initialised at
 * load (no guard, no lock) and discarded at unload.
 */
#include "fitting_state.h"

namespace fendral {

namespace {
FittingState g_state;
}  // namespace

FittingState& FittingState::Instance() { return g_state; }

}  // namespace fendral
