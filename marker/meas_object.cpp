/*
 * meas_object.cpp - parameters, inquiries, validation and the find-marker
 * run of a measurement object.
 *
 * Validate runs its range tests in a fixed order and the code of the last
 * failing test is reported; a type-2 object whose ranges pass is further
 * refused when its ROI leaves the image. The run builds an engine, locates
 * the band, refines its edges, measures their distance and copies the three
 * lines into the object; a search that finds no band leaves the results.
 * Each find-marker call also records whether it located the band and the
 * profile its refinement built, for the inquiries 4 to 6.
 */
#include "meas_object.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

#include "diagnostics.h"
#include "meas_rect.h"
#include "real_to_int.h"
#include "vesmar.h"

namespace vesmar {

namespace {

// The range tests of validation.
constexpr int32_t kMaxSide = 8192;
constexpr int32_t kMaxImageSize = 67108864;

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Inquiries about the last find-marker call (type 2 objects).
constexpr int kInquireLocated = 4;      // out1: 1.0 located, 0.0 not
constexpr int kInquireProfileInfo = 5;  // out1: n; out2: scan rise, fall, used rise, fall
constexpr int kInquireProfile = 6;      // out1: the n profile values

}  // namespace

MeasObject::MeasObject(int32_t t, int32_t width, int32_t height, bool* ok)
    : type(t),
      imageWidth(width),
      imageHeight(height),
      imageSize(vision::SaturateToInt(int64_t(width) * int64_t(height))) {
    *ok = true;
    // Two buffers of max(width, height) entries, for any size whose pixel
    // count fits in 32 bits (wide line-scan images included). Other sizes get
    // none and fail validation. Left unfilled: nothing touches pages a huge
    // width would reserve.
    const int64_t pixels = int64_t(width) * int64_t(height);
    if (width >= 1 && height >= 1 && pixels <= INT32_MAX) {
        const std::size_t entries = std::size_t(std::max(width, height));
        workBufferA.reset(new (std::nothrow) int32_t[entries]);
        workBufferB.reset(new (std::nothrow) int32_t[entries]);
        *ok = workBufferA != nullptr && workBufferB != nullptr;
    }
}

void MeasObject::SetParam(int id, const int32_t* value1, const int32_t* value2) {
    VESMAR_ASSERT(value1 != nullptr);
    if (value1 == nullptr) return;
    const bool twoValues =
        (id >= VESMAR_PARAM_AUX_POINT_A && id <= VESMAR_PARAM_AUX_POINT_B) || id == VESMAR_PARAM_RAMP;
    if (id >= VESMAR_PARAM_AUX_POINT_A && id <= VESMAR_PARAM_AUX_POINT_B) VESMAR_ASSERT(value2 != nullptr);
    if (twoValues && value2 == nullptr) return;
    switch (id) {
        case VESMAR_PARAM_EDGE_METHOD:
            edgeMethod = *value1;
            break;
        case VESMAR_PARAM_SAMPLE_METHOD:
            sampleMethod = *value1;
            break;
        case VESMAR_PARAM_AUX_POINT_A:
            auxPointA[0] = *value1;
            auxPointA[1] = *value2;
            break;
        case VESMAR_PARAM_ROI_TOP_LEFT:
            left = *value1;
            top = *value2;
            break;
        case VESMAR_PARAM_ROI_BOTTOM_RIGHT:
            right = *value1;
            bottom = *value2;
            break;
        case VESMAR_PARAM_AUX_POINT_B:
            if (type == 0) {
                auxPointB[0] = *value1;
                auxPointB[1] = *value2;
            }
            break;
        case VESMAR_PARAM_EDGE_KIND:
            edgeKind = *value1;
            break;
        case VESMAR_PARAM_TYPE:
            type = *value1;
            break;
        case VESMAR_PARAM_ORIENTATION:
            orientation = *value1;
            break;
        case VESMAR_PARAM_RAMP:  // stored only: the run uses the engine's own ramp
            rampLowMean = value1[0];
            rampHighMean = value1[1];
            rampLowThreshold = value2[0];
            rampHighThreshold = value2[1];
            break;
        default:
            break;
    }
}

void MeasObject::GetParam(int id, int32_t* out1, int32_t* out2) const {
    VESMAR_ASSERT(out1 != nullptr);
    if (out1 == nullptr) return;
    if (id >= VESMAR_PARAM_AUX_POINT_A && id <= VESMAR_PARAM_AUX_POINT_B && out2 == nullptr) return;
    switch (id) {
        case VESMAR_PARAM_EDGE_METHOD:
            *out1 = edgeMethod;
            break;
        case VESMAR_PARAM_SAMPLE_METHOD:
            *out1 = sampleMethod;
            break;
        case VESMAR_PARAM_AUX_POINT_A:
            *out1 = auxPointA[0];
            *out2 = auxPointA[1];
            break;
        case VESMAR_PARAM_ROI_TOP_LEFT:
            *out1 = left;
            *out2 = top;
            break;
        case VESMAR_PARAM_ROI_BOTTOM_RIGHT:
            *out1 = right;
            *out2 = bottom;
            break;
        case VESMAR_PARAM_AUX_POINT_B:
            if (type == 0) {
                *out1 = auxPointB[0];
                *out2 = auxPointB[1];
            }
            break;
        case VESMAR_PARAM_EDGE_KIND:
            *out1 = edgeKind;
            break;
        case VESMAR_PARAM_TYPE:
            *out1 = type;
            break;
        case VESMAR_PARAM_ORIENTATION:
            *out1 = orientation;
            break;
        default:
            break;  // id 10 cannot be read back; unknown ids do nothing
    }
}

int MeasObject::Inquire(int id, void* out1, void* out2) const {
    if (out1 == nullptr) return 0;
    switch (id) {
        case VESMAR_INQUIRE_DISTANCE:
            if (type != 2) return 0;
            std::memcpy(out1, &edgeDistance, sizeof edgeDistance);
            return 1;
        case VESMAR_INQUIRE_LINES:
            if (type != 2 || out2 == nullptr) return 0;
            std::memcpy(out1, slopes, sizeof slopes);
            std::memcpy(out2, intercepts, sizeof intercepts);
            return 1;
        case VESMAR_INQUIRE_START_POINTS:
            if (type == 0 || out2 == nullptr) return 0;
            std::memcpy(out1, startX, sizeof startX);
            std::memcpy(out2, startY, sizeof startY);
            return 1;
        case VESMAR_INQUIRE_END_POINTS:
            if (type == 0 || out2 == nullptr) return 0;
            std::memcpy(out1, endX, sizeof endX);
            std::memcpy(out2, endY, sizeof endY);
            return 1;
        case kInquireLocated: {
            if (type != 2) return 0;
            const double flag = located ? 1.0 : 0.0;
            std::memcpy(out1, &flag, sizeof flag);
            return 1;
        }
        case kInquireProfileInfo: {
            if (type != 2 || out2 == nullptr) return 0;
            const double n = double(lastRefine.profile.size());
            const double steps[4] = {lastRefine.scan.rise, lastRefine.scan.fall, lastRefine.usedRise,
                                     lastRefine.usedFall};
            std::memcpy(out1, &n, sizeof n);
            std::memcpy(out2, steps, sizeof steps);
            return 1;
        }
        case kInquireProfile:
            if (type != 2 || lastRefine.profile.empty()) return 0;
            std::memcpy(out1, lastRefine.profile.data(), lastRefine.profile.size() * sizeof(double));
            return 1;
        default:
            return 0;
    }
}

int MeasObject::Validate() const {
    int result = 1;
    if (!InRange(left, 0, kMaxSide)) result = 0;
    if (!InRange(top, 0, kMaxSide)) result = -1;
    if (!InRange(right, 1, kMaxSide)) result = -2;
    if (!InRange(bottom, 1, kMaxSide)) result = -3;
    if (!InRange(type, 0, 2)) result = -4;
    if (!InRange(orientation, 0, 10)) result = -5;
    if (workBufferA == nullptr || workBufferB == nullptr) result = -6;
    if (!InRange(auxPointB[0], 0, kMaxSide)) result = -7;
    if (!InRange(auxPointB[1], 0, kMaxSide)) result = -8;
    if (!InRange(edgeMethod, 0, 10)) result = -9;
    if (!InRange(sampleMethod, 0, 10)) result = -10;
    if (!InRange(edgeKind, 0, 10)) result = -11;
    if (!InRange(auxPointA[0], 0, kMaxSide)) result = -12;
    if (!InRange(auxPointA[1], 0, kMaxSide)) result = -13;
    if (!InRange(imageWidth, 1, kMaxSide)) result = -14;
    if (!InRange(imageHeight, 1, kMaxSide)) result = -15;
    if (!InRange(imageSize, 1, kMaxImageSize)) result = -16;
    if (image == nullptr) result = -17;
    // The search reads the ROI and a one-pixel margin around its scans: a
    // ROI that leaves the image is refused.
    if (result == 1 && type == 2 &&
        (right > imageWidth - 1 || bottom > imageHeight - 1 || left > imageWidth - 1 || top > imageHeight - 1))
        result = kRoiOutsideImage;
    if (result != 1) VESMAR_TRACE("\nMeasure Data invalid!!!\n");
    VESMAR_TRACE("\nparam : %d", result);
    return result;
}

int MeasObject::FindMarker(const uint8_t* pixels) {
    located = false;
    lastRefine.Clear();
    image = pixels;
    const int valid = Validate();
    if (valid == 1 && type == 2) located = RunFindMarker() == 1;
    return valid;
}

int MeasObject::RunFindMarker() {
    MeasRect engine;
    if (image == nullptr) return 0;
    engine.SetImage(image, imageWidth, imageHeight);
    engine.pixelTable = &pixelTable;
    engine.refineRecord = &lastRefine;
    // The address as an int (its low 32 bits on a 64-bit platform).
    VESMAR_TRACE("\ndata:(%d, %d): %d", imageWidth, imageHeight,
                 static_cast<int>(reinterpret_cast<std::uintptr_t>(image)));
    if (engine.LocateFrame(left, top, right, bottom, orientation) != kStageDone) return 0;
    engine.RefineEdges(orientation, edgeKind, sampleMethod, edgeMethod);
    // The distance first: it may turn a horizontal first edge's slope into 1e-50.
    edgeDistance = engine.edge[0].DistanceTo(engine.edge[1].mid);
    const MeasLine* lines[3] = {&engine.edge[0], &engine.centerLine, &engine.edge[1]};
    for (int i = 0; i < 3; ++i) {
        slopes[i] = lines[i]->GetSlope();
        intercepts[i] = lines[i]->GetIntercept();
        startX[i] = lines[i]->start.x;
        startY[i] = lines[i]->start.y;
        endX[i] = lines[i]->end.x;
        endY[i] = lines[i]->end.y;
    }
    return 1;
}

}  // namespace vesmar
