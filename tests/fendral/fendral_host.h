// What Fendral's host-style tests share: the library loaded by file name with
// its 20 exports, and small binary-image fixtures (discs, ellipses, rings).
#ifndef FENDRAL_TESTS_FENDRAL_HOST_H
#define FENDRAL_TESTS_FENDRAL_HOST_H

#include <cmath>
#include <cstdint>
#include <vector>

#include "fendral.h"
#include "host_test.h"

namespace fendral_test {

using vision_test::Image;

#define FENDRAL_EXPORT(name) decltype(&::name) name = lib.GetCxx<decltype(::name)>(#name)

struct Fendral {
    vision_host::LoadedLibrary lib{vision_test::LibraryPath("Fendral")};
    FENDRAL_EXPORT(FDV_CircleFitting);
    FENDRAL_EXPORT(FDV_CircleFittingPoint);
    FENDRAL_EXPORT(FDV_CircleParmeterSet);
    FENDRAL_EXPORT(FDV_CircleParmeterGet);
    FENDRAL_EXPORT(FDV_CircleDataGet);
    FENDRAL_EXPORT(FDV_ComputeCircleByLS);
    FENDRAL_EXPORT(FDV_CircleFittingByLS);
    FENDRAL_EXPORT(FDV_CirleFittingByLs_Edge);
    FENDRAL_EXPORT(FDV_LineFittingByLS);
    FENDRAL_EXPORT(FDV_LineFittingByLSD);
    FENDRAL_EXPORT(FDV_LineFittingByMED);
    FENDRAL_EXPORT(FDV_GetStartEndPoint);
    FENDRAL_EXPORT(FDV_GetCircleMinMaxAxis);
    FENDRAL_EXPORT(FDV_GetCircleMinMaxAxisWithFilter);
    FENDRAL_EXPORT(FDV_SetDiameterFilterSigma);
    FENDRAL_EXPORT(FDV_GetDiameterFilterSigma);
    FENDRAL_EXPORT(FDV_ComputeInnerRadius);
    FENDRAL_EXPORT(FDV_ComputeDonutWidth);
    FENDRAL_EXPORT(FDV_MatrixInverse);
    FENDRAL_EXPORT(FDV_DataSort);

    CIRCLE_DATA_GET_STRUCT Data() {
        CIRCLE_DATA_GET_STRUCT d{};
        FDV_CircleDataGet(&d);
        return d;
    }
};

#undef FENDRAL_EXPORT

// A width x height image, 0 everywhere except the pixels for which inside(x, y)
// holds, which are 255.
template <typename Inside>
Image Draw(int width, int height, Inside inside) {
    Image img(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (inside(x, y)) img[size_t(y) * size_t(width) + size_t(x)] = 255;
    return img;
}

inline Image Disc(int width, int height, double cx, double cy, double r) {
    return Draw(width, height, [&](int x, int y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
}

inline Image Ellipse(int width, int height, double cx, double cy, double a, double b) {
    return Draw(width, height, [&](int x, int y) {
        const double u = (x - cx) / a, v = (y - cy) / b;
        return u * u + v * v <= 1.0;
    });
}

inline Image Ring(int width, int height, double cx, double cy, double inner, double outer) {
    return Draw(width, height, [&](int x, int y) {
        const double d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d2 >= inner * inner && d2 <= outer * outer;
    });
}

// Add 0.5, truncate toward zero: the library's rounding of coordinates.
inline int RoundHalfUp(double v) { return int(std::trunc(v + 0.5)); }

// The first white pixel of every column (from the top, then from the bottom)
// and every row (from the left, then from the right) of an inclusive rectangle:
// one list per direction.
inline std::vector<std::vector<tagPOINT>> BoundaryByDirection(const Image& img, int width, tagRECT r) {
    auto white = [&](int x, int y) { return img[size_t(y) * size_t(width) + size_t(x)] == 255; };
    std::vector<std::vector<tagPOINT>> dirs(4);
    for (int x = r.left; x <= r.right; ++x) {
        for (int y = r.top; y <= r.bottom; ++y)
            if (white(x, y)) {
                dirs[0].push_back({x, y});
                break;
            }
    }
    for (int x = r.left; x <= r.right; ++x) {
        for (int y = r.bottom; y >= r.top; --y)
            if (white(x, y)) {
                dirs[1].push_back({x, y});
                break;
            }
    }
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.left; x <= r.right; ++x)
            if (white(x, y)) {
                dirs[2].push_back({x, y});
                break;
            }
    }
    for (int y = r.top; y <= r.bottom; ++y) {
        for (int x = r.right; x >= r.left; --x)
            if (white(x, y)) {
                dirs[3].push_back({x, y});
                break;
            }
    }
    return dirs;
}

}  // namespace fendral_test

#endif  // FENDRAL_TESTS_FENDRAL_HOST_H
