/*
 * meas_object.h - MeasObject, what a Vesmar handle names: the search
 * settings set by numbered parameters, the image geometry fixed at creation,
 * the image of the last find-marker call and the results of the last
 * successful search, read by numbered inquiries. Validation and the
 * find-marker run are in meas_object.cpp.
 */
#ifndef VESMAR_MEAS_OBJECT_H
#define VESMAR_MEAS_OBJECT_H

#include <cstdint>
#include <memory>

#include "meas_line.h"

namespace vesmar {

// Validation result of a ROI that leaves the image (after the range tests).
constexpr int kRoiOutsideImage = -18;

class MeasObject {
  public:
    // Creates the object with its two work buffers; false in *ok when a
    // buffer cannot be allocated. Sizes are range-tested by Validate.
    MeasObject(int32_t type, int32_t width, int32_t height, bool* ok);
    virtual ~MeasObject() = default;
    MeasObject(const MeasObject&) = delete;
    MeasObject& operator=(const MeasObject&) = delete;

    void SetParam(int id, const int32_t* value1, const int32_t* value2);
    void GetParam(int id, int32_t* out1, int32_t* out2) const;
    int Inquire(int id, void* out1, void* out2) const;
    int Validate() const;
    int RunFindMarker();

    int32_t handle = 0;
    int32_t left = 0, top = 0;
    int32_t right = 0, bottom = 0;
    int32_t type = 0;
    int32_t orientation = 0;
    std::unique_ptr<int32_t[]> workBufferA, workBufferB;
    double slopes[3] = {};
    double intercepts[3] = {};
    double startX[3] = {}, startY[3] = {};
    double endX[3] = {}, endY[3] = {};
    int32_t auxPointB[2] = {};
    double edgeDistance = 0.0;
    int32_t edgeMethod = 0;
    int32_t sampleMethod = 0;
    int32_t edgeKind = 0;
    int32_t auxPointA[2] = {};
    int32_t imageWidth = 0, imageHeight = 0;
    int32_t imageSize = 0;
    int32_t rampLowMean = 45, rampHighMean = 200;
    int32_t rampLowThreshold = 7, rampHighThreshold = 30;
    const uint8_t* image = nullptr;
    PixelTable pixelTable;  // the refinement's, kept between runs
};

}  // namespace vesmar

#endif  // VESMAR_MEAS_OBJECT_H
