/*
 * meas_object.h - MeasObject, what a Vesmar handle names: the search
 * settings set by numbered parameters, the image geometry fixed at creation,
 * the image of the last find-marker call and the results of the last
 * successful search, read by numbered inquiries, with what the last
 * find-marker call left (whether it located the band, the gray profile of
 * its refinement and the profile's steps). Validation and the find-marker
 * run are in meas_object.cpp.
 */
#ifndef VESMAR_MEAS_OBJECT_H
#define VESMAR_MEAS_OBJECT_H

#include <cstdint>
#include <memory>

#include "meas_line.h"
#include "meas_rect.h"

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
    // What VesmarFindMarker does with the object: forgets the last run's
    // outcome, stores the image, validates and (type 2) runs the search.
    // Returns the validation result.
    int FindMarker(const uint8_t* pixels);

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
    // The last find-marker call: whether it located the band, and the
    // profile and steps its refinement left (inquiries 4 to 6).
    bool located = false;
    RefineRecord lastRefine;
};

}  // namespace vesmar

#endif  // VESMAR_MEAS_OBJECT_H
