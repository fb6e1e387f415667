// Synthetic band images for the Vesmar tests: a straight band of one gray
// value on a background of another, with blurred edges and optional noise.
#ifndef VESMAR_TESTS_BAND_IMAGE_H
#define VESMAR_TESTS_BAND_IMAGE_H

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace vesmar_test {

struct Band {
    double cx = 320, cy = 240;  // a point of the band's centre line (pixel coordinates)
    double angle = 0;   // direction of the centre line, radians from the vertical (x grows with y for angle > 0)
    double width = 20;  // perpendicular width
    int band = 40, background = 200;
    double sigma = 1.0;  // edge blur (Gaussian), 0 for a hard edge
    int noise = 0;       // uniform noise in -noise..noise
    uint32_t seed = 1;
};

// Pixel (x, y) takes the band's value by the blurred coverage of its position
// (x, y) by the band.
inline std::vector<uint8_t> BandImage(int w, int h, const Band& b) {
    std::vector<uint8_t> img(size_t(w) * size_t(h));
    const double ux = std::sin(b.angle), uy = std::cos(b.angle);  // along the band
    const double nx = uy, ny = -ux;                               // across it
    std::mt19937 gen(b.seed);
    std::uniform_int_distribution<int> noise(-b.noise, b.noise);
    auto step = [&](double u) {
        if (b.sigma <= 0) return u > 1e-9 ? 1.0 : (u < -1e-9 ? 0.0 : 0.5);
        return 0.5 * (1.0 + std::erf(u / (b.sigma * std::sqrt(2.0))));
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double d = (x - b.cx) * nx + (y - b.cy) * ny;
            const double cover = step(d + b.width / 2) - step(d - b.width / 2);
            double v = b.background + (b.band - b.background) * cover;
            if (b.noise) v += noise(gen);
            v = std::floor(v + 0.5);
            img[size_t(y) * w + x] = uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
    return img;
}

// A horizontal band over rows: the band's centre line runs along the x axis.
inline Band HorizontalBand(double cy, double width) {
    Band b;
    b.cy = cy;
    b.angle = M_PI / 2;
    b.width = width;
    return b;
}

}  // namespace vesmar_test

#endif  // VESMAR_TESTS_BAND_IMAGE_H
