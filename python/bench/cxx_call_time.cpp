/*
 * cxx_call_time.cpp - the C++ side of the Python overhead figures: the mean
 * time of one call of RNK_Sobel, GlobalBinarize (Otsu) and the band
 * measurement sequence (alloc, six parameters, find, seven inquiries, free)
 * on a W x H band image, linked directly to the built libraries.
 * Usage: cxx_call_time W H REPEATS  (prints "name microseconds" lines)
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "lumbro.h"
#include "ranoke.h"
#include "vesmar.h"

template <typename F>
double Micros(int repeats, F&& f) {
    f();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) f();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(t1 - t0).count() / repeats;
}

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]), repeats = std::atoi(argv[3]);
    std::vector<unsigned char> img(size_t(w) * h, 40), out(img.size());
    for (int y = 0; y < h; ++y)
        for (int x = w * 2 / 5; x < w * 3 / 5; ++x) img[size_t(y) * w + x] = 200;
    tagRECT rect{0, 0, w, h};
    std::printf("sobel %.3f\n", Micros(repeats, [&] { RNK_Sobel(img.data(), out.data(), rect, w, 40); }));
    std::printf("threshold %.3f\n", Micros(repeats, [&] { GlobalBinarize(img.data(), out.data(), w, h, 1); }));
    std::printf("measure_band %.3f\n", Micros(repeats, [&] {
                    int handle = 0, l = w / 10, t = h / 10, r = w - 1 - w / 10, b = h - 1 - h / 10, two = 2, four = 4,
                        zero = 0;
                    VesmarAlloc(&handle, 2, w, h);
                    VesmarSetParam(handle, 4, &l, &t);
                    VesmarSetParam(handle, 5, &r, &b);
                    VesmarSetParam(handle, 9, &zero, nullptr);
                    VesmarSetParam(handle, 7, &two, nullptr);
                    VesmarSetParam(handle, 2, &zero, nullptr);
                    VesmarSetParam(handle, 1, &four, nullptr);
                    VesmarFindMarker(handle, img.data());
                    static double a[8192], c[8];
                    for (int id = 0; id < 6; ++id) VesmarInquire(handle, id, a, c);
                    VesmarInquire(handle, 6, a, nullptr);
                    VesmarFree(handle);
                }));
    return 0;
}
