/*
 * meas_point.h - MeasPoint, the point value type of Vesmar: a sub-pixel
 * image position (x column, y row growing downwards) and the 8-bit gray
 * value sampled there (0 for computed points). Plain value, header-only.
 */
#ifndef VESMAR_MEAS_POINT_H
#define VESMAR_MEAS_POINT_H

#include <cstdint>

namespace vesmar {

struct MeasPoint {
    double x = 0.0;
    double y = 0.0;
    uint8_t value = 0;

    MeasPoint() = default;
    MeasPoint(double px, double py, uint8_t v) : x(px), y(py), value(v) {}
    MeasPoint(int px, int py) : x(double(px)), y(double(py)), value(0) {}

    MeasPoint& Set(double px, double py, uint8_t v) {
        x = px;
        y = py;
        value = v;
        return *this;
    }
    MeasPoint& SetValue(uint8_t v) {
        value = v;
        return *this;
    }
    MeasPoint& operator*=(double s) {
        x *= s;
        y *= s;
        return *this;
    }
    MeasPoint& operator/=(double d) {
        x /= d;
        y /= d;
        return *this;
    }
    void Offset(double dx, double dy) {
        x += dx;
        y += dy;
    }
    // Position only: the gray value is not compared.
    bool operator!=(const MeasPoint& o) const { return x != o.x || y != o.y; }
};

// Sum and difference carry the value 0.
inline MeasPoint operator+(const MeasPoint& a, const MeasPoint& b) { return MeasPoint(a.x + b.x, a.y + b.y, 0); }
inline MeasPoint operator-(const MeasPoint& a, const MeasPoint& b) { return MeasPoint(a.x - b.x, a.y - b.y, 0); }

}  // namespace vesmar

#endif  // VESMAR_MEAS_POINT_H
