/*
 * edge_scan.cpp - first edge points of the band: the 3 x 3 Sobel gradient,
 * the brightness-dependent threshold ramp and the four scans of a ROI.
 *
 * Each scan line (a row for directions 0 and 1, a column for 2 and 3) is
 * walked from one side of the ROI until the first pixel whose gradient
 * magnitude / 4 exceeds the ramp of its 3 x 3 mean; that pixel is kept and
 * the scan moves to the next line. The forward scans run from left + 1 to
 * right - 2 (top + 1 to bottom - 2), the backward ones from right - 1 down to
 * left + 2 (bottom - 1 to top + 2). Cost: at most one gradient per ROI pixel.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "diagnostics.h"
#include "meas_rect.h"
#include "real_to_int.h"

namespace vesmar {

double Ramp(double v, double lowMean, double highMean, double lowThreshold, double highThreshold) {
    VESMAR_ASSERT(lowMean != highMean);
    if (v < lowMean) return lowThreshold;
    if (v > highMean) return highThreshold;
    return (highThreshold - lowThreshold) * (v - lowMean) / (highMean - lowMean) + lowThreshold;
}

void MeasRect::Gradient3x3(int x, int y, int* magnitude, int* mean) const {
    const uint8_t* up = image + std::size_t(y - 1) * std::size_t(width) + std::size_t(x);
    const uint8_t* row = up + width;
    const uint8_t* down = row + width;
    const int gy = (down[-1] + 2 * down[0] + down[1]) - (up[-1] + 2 * up[0] + up[1]);
    const int gx = (up[1] + 2 * row[1] + down[1]) - (up[-1] + 2 * row[-1] + down[-1]);
    const int sum = up[-1] + up[0] + up[1] + row[-1] + row[0] + row[1] + down[-1] + down[0] + down[1];
    *magnitude = vision::RoundHalfUpToInt(std::sqrt(double(gx) * gx + double(gy) * gy));
    *mean = vision::RoundHalfUpToInt(sum / 9.0);
}

bool MeasRect::IsEdgePoint(int x, int y) const {
    // Only positions with their whole 3 x 3 neighbourhood inside the image.
    if (x < 1 || y < 1 || x > width - 2 || y > height - 2) return false;
    int magnitude = 0, mean = 0;
    Gradient3x3(x, y, &magnitude, &mean);
    return (magnitude >> 2) >
           Ramp(mean, rampLowMean, rampHighMean, rampLowThreshold, rampHighThreshold);
}

int MeasRect::ScanEdgeLine(int left, int top, int right, int bottom, int direction) {
    VESMAR_ASSERT(image != nullptr);
    if (image == nullptr || direction < 0 || direction > 3) return 0;
    const int64_t w = int64_t(right) - left + 1;
    const int64_t h = int64_t(bottom) - top + 1;
    const int64_t capacity = std::max<int64_t>(std::max(w, h), 0);
    std::vector<int32_t> xs(static_cast<std::size_t>(capacity)), ys(static_cast<std::size_t>(capacity));
    int count = 0;
    auto keep = [&](int x, int y) {
        if (count < capacity) {
            xs[count] = x;
            ys[count] = y;
            ++count;
        }
    };
    switch (direction) {
        case 0:
            for (int y = top + 1; y <= bottom - 2; ++y)
                for (int x = left + 1; x <= right - 2; ++x)
                    if (IsEdgePoint(x, y)) {
                        keep(x, y);
                        break;
                    }
            break;
        case 1:
            for (int y = top + 1; y <= bottom - 2; ++y)
                for (int x = right - 1; x >= left + 2; --x)
                    if (IsEdgePoint(x, y)) {
                        keep(x, y);
                        break;
                    }
            break;
        case 2:
            for (int x = left + 1; x <= right - 2; ++x)
                for (int y = top + 1; y <= bottom - 2; ++y)
                    if (IsEdgePoint(x, y)) {
                        keep(x, y);
                        break;
                    }
            break;
        default:
            for (int x = left + 1; x <= right - 2; ++x)
                for (int y = bottom - 1; y >= top + 2; --y)
                    if (IsEdgePoint(x, y)) {
                        keep(x, y);
                        break;
                    }
            break;
    }
    const int orientation = direction / 2;
    const int line = direction % 2;
    return FitEdgeLine(left, top, right, bottom, xs.data(), ys.data(), count, orientation, line);
}

}  // namespace vesmar
