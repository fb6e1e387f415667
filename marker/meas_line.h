/*
 * meas_line.h - MeasLine, the line probe of Vesmar: a segment between two
 * sub-pixel points kept at once in two-point form (start, end, mid), in
 * slope-intercept form (y = slope * x + intercept) and as a length, with a
 * borrowed pointer to the gray image it samples.
 *
 * A zero x-difference is replaced by 1e-50, so a vertical line carries a
 * very large finite slope and no operation needs a special case for it.
 * Definition and geometry are in meas_line.cpp, sampling in line_sampling.cpp.
 */
#ifndef VESMAR_MEAS_LINE_H
#define VESMAR_MEAS_LINE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "meas_point.h"

namespace vesmar {

// Stand-in for an exact zero x-difference or slope.
constexpr double kTinyDifference = 1e-50;

// Sample positions this close outside a bound (rounding of a turned frame)
// count as on the bound, and a length this close below a whole number
// counts as it.
constexpr double kBoundSlack = 1e-6;

// Moves v onto [lo, hi] when it lies within kBoundSlack outside; false when
// it lies further outside (NaN included). Sample and SampleSum use it alike.
bool SnapInside(double& v, double lo, double hi);

// The parameters of n samples along a line: t accumulated by adding 1 / n
// (as Sample does) and 1 - t. Kept between probes of the same sample count.
struct SampleSteps {
    int n = 0;
    std::vector<double> t, u;
    void Prepare(int count);
};

// The gray values of a rectangle of the image as doubles, rows top ..
// top + rows - 1 and columns left .. left + columns - 1: the bilinear sums
// of probes lying in it read their pixels from here, converted once. The
// storage is kept from one Build to the next and only grows.
struct PixelTable {
    int left = 0, top = 0, columns = 0, rows = 0;
    std::unique_ptr<double[]> values;
    std::size_t capacity = 0;
    // The inclusive rectangle clipped to the image; false (and an empty
    // table) when nothing is left or the storage cannot be had.
    bool Build(const uint8_t* image, int width, int height, int x0, int y0, int x1, int y1);
    // Whether every pixel a bilinear sample at a position in [xMin, xMax] x
    // [yMin, yMax] (all >= 1) reads lies in the table.
    bool Covers(double xMin, double xMax, double yMin, double yMax) const;
    // Whether SampleSum reads a table with this sampling method on this
    // processor (bilinear sampling with AVX2): otherwise building one is waste.
    static bool Serves(int method);
};

// Sampling methods of MeasureAt.
// kSampleNone (any other id) reads no pixel and gives the value 0.
enum SampleMethod {
    kSampleNone = -1,
    kSampleDirect = 0,
    kSampleBilinear = 1,
    kSampleInverseDistance = 2,
    kSampleCubicPatch = 3
};

class MeasLine {
  public:
    double length = 0.0;
    double intercept = 0.0;
    double dx = kTinyDifference;
    double dy = 0.0;
    double slope = 0.0;
    MeasPoint start;
    MeasPoint end;
    MeasPoint mid;
    const uint8_t* image = nullptr;  // borrowed, never freed
    int32_t width = 0;               // also the row stride
    int32_t height = 0;
    int32_t size = 0;

    // Definition (meas_line.cpp).
    void AttachImage(const uint8_t* pixels, int32_t w, int32_t h);
    int SetPoints(MeasPoint p1, MeasPoint p2);
    int SetPoints(double x1, double y1, double x2, double y2);
    void Update();
    double GetSlope() const { return slope; }
    double GetIntercept() const { return intercept; }
    int RoundedLength() const;

    // Geometry (meas_line.cpp).
    void Parallel(MeasLine* out, MeasPoint through) const;
    void Intersect(const MeasLine& other, MeasPoint* out) const;
    double DistanceTo(MeasPoint p);

    // Sampling (line_sampling.cpp).
    int SampleCount() const;  // entries Sample may write: trunc(length + 1e-6)
    int Sample(MeasPoint* out, int method) const;
    uint8_t MeasureAt(MeasPoint p, int method) const;
    static double MeanValue(const MeasPoint* pts, int n);

    // Fast form of Sample followed by summing the sample values
    // (probe_sum.cpp): returns the count Sample would return and writes the
    // sum of the values it would write; no sample array.
    // A table, when given, serves the bilinear samples of a line that lies
    // in it (same values).
    int SampleSum(int method, SampleSteps& steps, int64_t* sum, const PixelTable* table = nullptr) const;

  private:
    int Pixel(int c, int r) const;  // clamped to the attached image
};

}  // namespace vesmar

#endif  // VESMAR_MEAS_LINE_H
