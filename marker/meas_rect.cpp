/*
 * meas_rect.cpp - the engine's image, the coarse band location and the
 * measurement frame.
 *
 * LocateFrame scans the ROI from two opposite sides for the band's edges,
 * draws the centre line between the two edge lines and turns the ROI about
 * its centre into the measurement frame: for near-vertical edges by the
 * centre line's angle to the vertical, for near-horizontal edges by its angle
 * to the horizontal. In both cases sideTop and sideBottom cross the band's
 * length direction as the refinement expects: they run across it for
 * orientation 0 and along it for orientation 1, where sideLeft crosses it.
 * CrossLineAt draws a line through a point from one frame side to the
 * opposite one. All O(1) apart from the scans.
 */
#include <cmath>

#include "diagnostics.h"
#include "meas_rect.h"
#include "real_to_int.h"

namespace vesmar {

namespace {

// The quarter turn added to the centre line's angle for near-vertical edges.
constexpr double kQuarterTurn = 1.57079632675;

MeasPoint TurnAbout(const MeasPoint& p, double cx, double cy, double c, double s) {
    return MeasPoint(c * (p.x - cx) - s * (p.y - cy) + cx, s * (p.x - cx) + c * (p.y - cy) + cy, 0);
}

}  // namespace

void MeasRect::SetImage(const uint8_t* pixels, int32_t w, int32_t h) {
    VESMAR_ASSERT(pixels != nullptr);
    image = pixels;
    width = w;
    height = h;
    size = vision::SaturateToInt(int64_t(w) * int64_t(h));
    sideTop.AttachImage(pixels, w, h);
    sideLeft.AttachImage(pixels, w, h);
    sideBottom.AttachImage(pixels, w, h);
    sideRight.AttachImage(pixels, w, h);
}

int MeasRect::LocateFrame(int left, int top, int right, int bottom, int orientation) {
    if (orientation != 0 && orientation != 1) return kStageFailed;  // no scan for other orientations
    const int first = orientation == 0 ? kScanFromLeft : kScanFromTop;
    const int second = orientation == 0 ? kScanFromRight : kScanFromBottom;
    if (ScanEdgeLine(left, top, right, bottom, first) != kStageDone) return kStageFailed;
    if (ScanEdgeLine(left, top, right, bottom, second) != kStageDone) return kStageFailed;

    DrawCenterLine();
    const MeasPoint s = centerLine.start, e = centerLine.end;

    const double theta =
        orientation == 0 ? std::atan2(s.y - e.y, s.x - e.x) + kQuarterTurn : std::atan2(e.y - s.y, e.x - s.x);
    const double cx = (left + right) / 2.0;
    const double cy = (top + bottom) / 2.0;
    const double c = std::cos(theta), sn = std::sin(theta);
    SetFrame(TurnAbout(MeasPoint(left, top), cx, cy, c, sn), TurnAbout(MeasPoint(right, top), cx, cy, c, sn),
             TurnAbout(MeasPoint(left, bottom), cx, cy, c, sn));
    return kStageDone;
}

void MeasRect::DrawCenterLine() {
    MeasPoint s = edge[0].start + edge[1].start;
    s /= 2.0;
    MeasPoint e = edge[0].end + edge[1].end;
    e /= 2.0;
    centerLine.SetPoints(s, e);
}

void MeasRect::SetFrame(MeasPoint p0, MeasPoint p1, MeasPoint p2) {
    VESMAR_ASSERT(p0 != p1);
    VESMAR_ASSERT(p0 != p2);
    VESMAR_ASSERT(p1 != p2);
    sideTop.SetPoints(p0, p1);
    sideLeft.SetPoints(p0, p2);
    const MeasPoint p3 = (p1 + p2) - p0;
    sideRight.SetPoints(p1, p3);
    sideBottom.SetPoints(p2, p3);
}

int MeasRect::CrossLineAt(MeasLine* out, double x, double y, int which) const {
    if (out == nullptr || (which != 0 && which != 1)) return 0;
    const MeasPoint p(x, y, 0);
    MeasPoint a, b;
    if (which == 0) {
        sideTop.Parallel(out, p);
        sideLeft.Intersect(*out, &a);
        sideRight.Intersect(*out, &b);
    } else {
        sideLeft.Parallel(out, p);
        sideTop.Intersect(*out, &a);
        sideBottom.Intersect(*out, &b);
    }
    out->SetPoints(a, b);
    return 1;
}

}  // namespace vesmar
