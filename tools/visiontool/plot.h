/*
 * plot.h - the gray profile across a band as a picture (cairo): mean gray
 * value against position in pixels, with the whole-index steps (dashed) and
 * the positions the measurement used (solid) marked, axes with ticks and
 * labels, and a legend.
 */
#ifndef VISIONTOOL_PLOT_H
#define VISIONTOOL_PLOT_H

#include <cstdint>
#include <string>
#include <vector>

namespace visiontool {

struct ProfilePlot {
    std::string title;
    std::vector<double> values;                          // index i lies i pixels along the sampled side
    double rising_step = -1, falling_step = -1;          // whole indices, -1: none
    double rising_position = -1, falling_position = -1;  // positions used, -1: none
};

// The plot as PNG bytes (800 x 420).
std::vector<uint8_t> PlotProfilePng(const ProfilePlot& plot);

// Tick marks for the range lo..hi: about `count` round values (1, 2 or 5
// times a power of ten apart) inside it.
std::vector<double> NiceTicks(double lo, double hi, int count);

}  // namespace visiontool

#endif  // VISIONTOOL_PLOT_H
