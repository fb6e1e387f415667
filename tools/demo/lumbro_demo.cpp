// lumbro-demo: loads libLumbro.so by file name, binarizes a synthetic
// camera-like frame by every method, prints the thresholds and writes the
// frame and its binarizations as PGM files.
//
//   lumbro-demo [--out DIR] [--libdir DIR]
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "loaded_library.h"
#include "lumbro.h"

namespace {

// Resolves the running executable through /proc/self/exe, so the default library folder depends on
// where the program lies and not on the working directory. For /opt/x/bin/demo the result is
// /opt/x/bin, and a failed readlink falls back to the current folder.
std::string ProgramDir() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so one byte of the buffer is held back for the one
    // stored below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = '\0';
    std::string p(buf);
    return p.substr(0, p.find_last_of('/'));
}

// A 640 x 480 frame: a lit background with a gentle gradient, a few dark
// parts and a bright ring, plus sensor noise.
std::vector<unsigned char> SynthesizeFrame(int w, int h) {
    std::vector<unsigned char> img(size_t(w) * h);
    // The fixed seed makes repeated runs of the same build produce the same frame, so their
    // thresholds can be compared.
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0.0, 4.0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The floating factors come first, so x / w is not an integer division. The background
            // is 170 at the top left, nearly 200 at the top right and about 150 at the bottom
            // left.
            double v = 170.0 + 30.0 * x / w - 20.0 * y / h;
            if (std::hypot(x - 160.0, y - 240.0) < 70.0) v = 50.0;
            if (x > 300 && x < 330) v = 60.0;
            double r = std::hypot(x - 480.0, y - 200.0);
            if (r > 60.0 && r < 90.0) v = 240.0;
            v += noise(gen);
            // Clamping has to precede the cast: the ring at 240 plus noise of 16 gives 256, which
            // would wrap to 0 in an unsigned char.
            img[size_t(y) * w + x] = (unsigned char)std::lround(std::fmin(255.0, std::fmax(0.0, v)));
        }
    return img;
}

bool WritePgm(const std::string& path, const std::vector<unsigned char>& img, int w, int h) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P5\n%d %d\n255\n", w, h);
    bool ok = std::fwrite(img.data(), 1, img.size(), f) == img.size();
    // fclose stands first in the condition so that the file is closed even after a short write;
    // its result also reports data that could not be flushed.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "demo-out", libdir = ProgramDir() + "/../lib";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last, without its value, fails this test and ends in the usage message
        // with exit code 2.
        if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (a == "--libdir" && i + 1 < argc) libdir = argv[++i];
        else {
            std::fprintf(stderr, "usage: %s [--out DIR] [--libdir DIR]\n", argv[0]);
            return 2;
        }
    }
    try {
        vision_host::LoadedLibrary lib(libdir + "/libLumbro.so");
        auto* set = lib.Get<decltype(SetThreshParam)>("SetThreshParam");
        auto* get = lib.Get<decltype(GetThreshParam)>("GetThreshParam");
        auto* binarize = lib.Get<decltype(GlobalBinarize)>("GlobalBinarize");

        const int w = 640, h = 480;
        std::vector<unsigned char> frame = SynthesizeFrame(w, h);
        // The result is not looked at because the folder may already exist; a folder that cannot
        // be used shows up when the frame is written just below.
        mkdir(out.c_str(), 0755);
        if (!WritePgm(out + "/frame.pgm", frame, w, h)) {
            std::fprintf(stderr, "cannot write into %s\n", out.c_str());
            return 1;
        }
        struct Method { int id; const char* name; };
        const Method methods[] = {{0, "logvariance"}, {1, "otsu"}, {2, "fixed"},
                                  {3, "quantized"}, {4, "intermeans"}};
        int fixed = 128, shift = 4;
        std::printf("%-12s %9s  %s\n", "method", "threshold", "image");
        // The engine is one per process, so both parameters are set again on each pass; otherwise
        // a method could start from the threshold an earlier one left behind.
        for (const auto& m : methods) {
            set(LUMBRO_PARAM_THRESHOLD, &fixed);
            set(LUMBRO_PARAM_SHIFT, &shift);
            std::vector<unsigned char> bin(frame.size());
            binarize(frame.data(), bin.data(), w, h, m.id);
            int t = 0;
            get(LUMBRO_PARAM_THRESHOLD, &t, nullptr);
            std::string file = out + "/binary-" + m.name + ".pgm";
            if (!WritePgm(file, bin, w, h)) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 1;
            }
            std::printf("%-12s %9d  %s\n", m.name, t, file.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumbro-demo: %s\n", e.what());
        return 1;
    }
    return 0;
}
