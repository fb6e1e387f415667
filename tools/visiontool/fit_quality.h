/*
 * fit_quality.h - how well a fitted circle or line matches the points it was
 * fitted to, and when a fit is degenerate.
 *
 * The image fits of Fendral do not hand out their points, so the boundary
 * scans they make are repeated here, in the same order: the first white (255)
 * pixel down each column, up each column, along each row from the left and
 * from the right (pass 0 to 3), or for the edge fit the first position where
 * the Sobel gradient along the scan reaches the threshold twice in a row.
 * Cost: one pass over the rectangle's border-to-boundary pixels per scan.
 */
#ifndef VISIONTOOL_FIT_QUALITY_H
#define VISIONTOOL_FIT_QUALITY_H

#include <string>
#include <vector>

#include "image_io.h"
#include "vision_types.h"

namespace visiontool {

// The points of one pass (0..3), or of all four in order with pass -1.
std::vector<tagPOINT> WhiteBoundary(const GrayImage& image, const tagRECT& r, int pass = -1);
std::vector<tagPOINT> SobelBoundary(const GrayImage& image, const tagRECT& r, int threshold, int pass = -1);

struct Residuals {
    size_t points = 0;
    double rms = 0, max = 0;
};

// Radial residuals |distance to the centre - radius|.
Residuals CircleResiduals(const std::vector<tagPOINT>& points, double cx, double cy, double radius);
// Perpendicular distances to y = slope x + intercept.
Residuals LineResiduals(const std::vector<tagPOINT>& points, double slope, double intercept);

// Why a circle is no result ("" when it is one): too few points, all points
// on one line, a radius that is 0 or not finite, a centre that is not finite.
std::string CircleProblem(const std::vector<tagPOINT>& points, double cx, double cy, double radius);
// The same for a line fit (it needs `needed` points).
std::string LineProblem(const std::vector<tagPOINT>& points, size_t needed, double slope, double intercept);

}  // namespace visiontool

#endif  // VISIONTOOL_FIT_QUALITY_H
