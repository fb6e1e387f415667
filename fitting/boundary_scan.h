/*
 * boundary_scan.h - boundary points of a round part seen from the four sides
 * of a rectangle: first white pixels in a binary image, or first positions of
 * a strong Sobel gradient in a gray image.
 */
#ifndef FENDRAL_BOUNDARY_SCAN_H
#define FENDRAL_BOUNDARY_SCAN_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image_view.h"
#include "vision_types.h"

namespace fendral {

// The four scan directions, in list order.
enum ScanPass { kColumnsFromTop = 0, kColumnsFromBottom = 1, kRowsFromLeft = 2, kRowsFromRight = 3 };

// The caller's inclusive rectangle as the shared pixel rectangle; its
// Columns() and Rows() are W = right - left + 1 and H = bottom - top + 1, 0
// for an empty side.
inline vision::PixelRect AsPixelRect(const tagRECT& r) { return vision::PixelRect{r.left, r.top, r.right, r.bottom}; }

// Room for every point the four passes can find: 2W + 2H.
size_t BoundaryCapacity(const tagRECT& r);

// Appends, for each column (passes 0, 1) or row (passes 2, 3) of the inclusive
// rectangle, the first white (255) pixel met in the pass's direction.
void ScanWhitePass(int pass, const tagRECT& rect, const uint8_t* image, int width, std::vector<tagPOINT>& out);

// All four passes into one list, in pass order (the reference form: the passes
// as they read).
std::vector<tagPOINT> ScanWhiteBoundary(const tagRECT& rect, const uint8_t* image, int width);

// A boundary list in pass order and where each pass's points end in it: pass k
// holds points[passEnd[k - 1] .. passEnd[k] - 1] (from 0 for pass 0).
struct Boundary {
    std::vector<tagPOINT> points;
    size_t passEnd[4] = {0, 0, 0, 0};
};

// The same list as ScanWhiteBoundary, found row by row: each row's first and
// last white pixel (memchr, memrchr) give passes 2 and 3 and the span of the row
// that can hold white; a column then reads only the rows whose span covers it,
// and a column that no span covers is skipped.
void ScanWhiteBoundaryFast(const tagRECT& rect, const uint8_t* image, int width, Boundary& out);

// The gradient variant over the inner part of the rectangle: the first position
// where |gy| (passes 0, 1) or |gx| (passes 2, 3) is >= threshold there and at the
// next position down or right. Reads one row and one column beyond the rectangle.
void ScanEdgePass(int pass, const tagRECT& rect, const uint8_t* image, int width, int threshold,
                  std::vector<tagPOINT>& out);

}  // namespace fendral

#endif  // FENDRAL_BOUNDARY_SCAN_H
