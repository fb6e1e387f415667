/*
 * band_accuracy.cpp - how closely Vesmar measures bands of known geometry.
 *
 * Renders synthetic straight bands with known edges, measures each through
 * libVesmar.so loaded by file name (as a host does) with edge method 0
 * (whole-index steps) and edge method 4 (moment-preserving sub-pixel
 * steps), and places the edges of the very same profile (read back with
 * inquiry 6) by a common caliper method for comparison: the extremes of the
 * profile's central-difference derivative, each refined by a parabola
 * through the three derivative samples around it.
 *
 * Rendering: pixel (c, r) covers [c, c + 1) x [r, r + 1). The ideal band
 * (1 inside, 0 outside) blurred by a Gaussian of the chosen sigma is, across
 * a straight band, erf(d + w/2) - erf(d - w/2) of the signed distance d from
 * its centre line; each pixel takes the mean of that over 8 x 8 points
 * evenly spread over its area (area coverage by supersampling). Gray level =
 * background + (band - background) * coverage, plus Gaussian noise, rounded
 * to the nearest level and clamped to 0 .. 255.
 *
 * The bands: widths uniform in 8 .. 40 px, centres with random fractional
 * parts, tilt uniform in 0 .. 10 degrees (sign at random), dark (30 .. 60)
 * on bright (185 .. 215); every combination of orientation (2), sampling
 * method (4), blur sigma {0.7, 1.0, 1.5} and noise sigma {0, 2, 5} equally
 * often. Reported positions are compared in the sampling method's pixel
 * convention: pixel c covers [c, c + 1) with direct and bilinear sampling
 * and [c - 0.5, c + 0.5) with inverse-distance and cubic sampling.
 *
 *   vesmar-accuracy LIBVESMAR.so [BANDS_PER_COMBINATION [CSV_OUT]]
 * prints the tables (Markdown) and writes one CSV row per band and method.
 * Cost: about 10^5 pixels per band rendered, three measurements.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "loaded_library.h"
#include "vesmar.h"

namespace {

constexpr int kSize = 320;              // square image
constexpr int kSuper = 8;               // sub-samples per pixel side
constexpr int kInquireLocated = 4;      // 1.0 when the last run located the band
constexpr int kInquireProfileInfo = 5;  // n; scan rise, fall; used rise, fall
constexpr int kInquireProfile = 6;      // the n profile values
constexpr double kBlurs[] = {0.7, 1.0, 1.5};
constexpr double kNoises[] = {0.0, 2.0, 5.0};
const char* const kMethodNames[] = {"edge method 0", "edge method 4", "caliper (derivative + parabola)"};

struct Band {
    int orientation = 0;  // 0 near-vertical (edges cross the rows), 1 near-horizontal
    int sampling = 0;
    double blur = 1.0, noise = 0.0;
    double width = 20.0;
    double across = 160.0;  // the centre line's position across the band at mid-image
    double tilt = 0.0;      // radians from the image axis the band runs along
    int band = 40, background = 200;
};

// Coordinates in the frame of a near-vertical band: orientation 1 is the
// same picture transposed.
struct Local {
    double x, y;
};
Local ToLocal(const Band& b, double x, double y) { return b.orientation == 0 ? Local{x, y} : Local{y, x}; }

// Signed distance from the centre line in local coordinates, growing with x.
double Across(const Band& b, Local p) {
    const double c = std::cos(b.tilt), s = std::sin(b.tilt);
    // The centre line runs through (across, kSize / 2) along (sin, cos).
    return (p.x - b.across) * c - (p.y - kSize / 2.0) * s;
}

std::vector<uint8_t> Render(const Band& b, std::mt19937& gen) {
    std::vector<uint8_t> img(size_t(kSize) * kSize);
    std::normal_distribution<double> noise(0.0, b.noise > 0 ? b.noise : 1.0);
    const double k = 1.0 / (b.blur * std::sqrt(2.0));
    const double reach = b.width / 2 + 6 * b.blur + 1.5;  // beyond: background to 1e-9
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) {
            double cover = 0.0;
            if (std::fabs(Across(b, ToLocal(b, c + 0.5, r + 0.5))) < reach) {
                for (int i = 0; i < kSuper; ++i)
                    for (int j = 0; j < kSuper; ++j) {
                        const double d = Across(b, ToLocal(b, c + (j + 0.5) / kSuper, r + (i + 0.5) / kSuper));
                        cover += 0.5 * (std::erf((d + b.width / 2) * k) - std::erf((d - b.width / 2) * k));
                    }
                cover /= kSuper * kSuper;
            }
            double v = b.background + (b.band - b.background) * cover;
            if (b.noise > 0) v += noise(gen);
            v = std::floor(v + 0.5);
            img[size_t(r) * kSize + size_t(c)] = uint8_t(std::clamp(v, 0.0, 255.0));
        }
    return img;
}

struct Api {
    vision_host::LoadedLibrary lib;
    decltype(&VesmarAlloc) alloc;
    decltype(&VesmarFree) release;
    decltype(&VesmarSetParam) set;
    decltype(&VesmarInquire) inquire;
    decltype(&VesmarFindMarker) find;
    explicit Api(const char* path)
        : lib(path),
          alloc(lib.Get<decltype(VesmarAlloc)>("VesmarAlloc")),
          release(lib.Get<decltype(VesmarFree)>("VesmarFree")),
          set(lib.Get<decltype(VesmarSetParam)>("VesmarSetParam")),
          inquire(lib.Get<decltype(VesmarInquire)>("VesmarInquire")),
          find(lib.Get<decltype(VesmarFindMarker)>("VesmarFindMarker")) {}
};

struct Run {
    bool located = false;
    double distance = 0;
    Local mid[2] = {};          // mid points of the first and second edge line, render coordinates
    double used[2] = {-1, -1};  // profile positions of the rising and falling edge
    std::vector<double> profile;
};

Run Measure(Api& api, const Band& b, std::vector<uint8_t>& img, int edgeMethod) {
    Run run;
    int h = 0;
    if (api.alloc(&h, 2, kSize, kSize) != 1) return run;
    // The ROI: 200 scan lines along the band, across it the band, the drift
    // of the tilt and 24 px on each side.
    const int half = int(b.width / 2 + 100 * std::tan(std::fabs(b.tilt)) + 24);
    const int lo = int(b.across) - half, hi = int(b.across) + half;
    int left = lo, top = 60, right = hi, bottom = 260;
    if (b.orientation == 1) std::swap(left, top), std::swap(right, bottom);
    int orientation = b.orientation, kind = 2, sampling = b.sampling, method = edgeMethod;
    api.set(h, VESMAR_PARAM_ROI_TOP_LEFT, &left, &top);
    api.set(h, VESMAR_PARAM_ROI_BOTTOM_RIGHT, &right, &bottom);
    api.set(h, VESMAR_PARAM_ORIENTATION, &orientation, nullptr);
    api.set(h, VESMAR_PARAM_EDGE_KIND, &kind, nullptr);
    api.set(h, VESMAR_PARAM_SAMPLE_METHOD, &sampling, nullptr);
    api.set(h, VESMAR_PARAM_EDGE_METHOD, &method, nullptr);
    double located = 0, n = 0, steps[4] = {};
    if (api.find(h, img.data()) == 1 && api.inquire(h, kInquireLocated, &located, nullptr) == 1 && located == 1.0 &&
        api.inquire(h, kInquireProfileInfo, &n, steps) == 1 && steps[2] >= 0) {
        double sx[3], sy[3], ex[3], ey[3];
        api.inquire(h, VESMAR_INQUIRE_DISTANCE, &run.distance, nullptr);
        api.inquire(h, VESMAR_INQUIRE_START_POINTS, sx, sy);
        api.inquire(h, VESMAR_INQUIRE_END_POINTS, ex, ey);
        // Inverse-distance and cubic sampling put pixel c at c: half a pixel
        // before the rendering's [c, c + 1).
        const double shift = b.sampling >= 2 ? 0.5 : 0.0;
        for (int k = 0; k < 2; ++k) {
            const int line = 2 * k;
            run.mid[k] = ToLocal(b, (sx[line] + ex[line]) / 2 + shift, (sy[line] + ey[line]) / 2 + shift);
        }
        run.used[0] = steps[2];
        run.used[1] = steps[3];
        run.profile.assign(size_t(n), 0.0);
        api.inquire(h, kInquireProfile, run.profile.data(), nullptr);
        run.located = true;
    }
    api.release(h);
    return run;
}

// The caliper method on a profile: the largest and the smallest central
// difference, each moved to the vertex of the parabola through it and its
// two neighbours. Returns the rising and the falling position.
void CaliperEdges(const std::vector<double>& p, double* rise, double* fall) {
    const int n = int(p.size());
    std::vector<double> g(p.size(), 0.0);
    for (int i = 1; i + 1 < n; ++i) g[size_t(i)] = (p[size_t(i) + 1] - p[size_t(i) - 1]) / 2;
    int iMax = 1, iMin = 1;
    for (int i = 1; i + 1 < n; ++i) {
        if (g[size_t(i)] > g[size_t(iMax)]) iMax = i;
        if (g[size_t(i)] < g[size_t(iMin)]) iMin = i;
    }
    auto vertex = [&](int k) {
        if (k <= 1 || k >= n - 2) return double(k);
        const double a = g[size_t(k) - 1], b = g[size_t(k)], c = g[size_t(k) + 1];
        const double den = a - 2 * b + c;
        return den != 0 ? k + 0.5 * (a - c) / den : double(k);
    };
    *rise = vertex(iMax);
    *fall = vertex(iMin);
}

struct Errors {
    double width, edge[2];
};

struct Stats {
    std::vector<double> width, edge[2];
    int missed = 0;
    void Add(const Errors& e) {
        width.push_back(e.width);
        edge[0].push_back(e.edge[0]);
        edge[1].push_back(e.edge[1]);
    }
};

// One group's figures for each of the three methods.
struct Group {
    Stats of[3];
};

double Rms(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x * x;
    return v.empty() ? NAN : std::sqrt(s / double(v.size()));
}
double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? NAN : s / double(v.size());
}
double MaxAbs(const std::vector<double>& v) {
    double m = 0;
    for (double x : v) m = std::max(m, std::fabs(x));
    return m;
}

void PrintTable(const char* title, const std::vector<std::pair<std::string, Stats*>>& rows) {
    std::printf("\n%s\n\n", title);
    std::printf("| group | method | bands | width RMS | width bias | width max | first edge RMS | second edge RMS |\n");
    std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
    for (const auto& [name, stats] : rows)
        for (int m = 0; m < 3; ++m) {
            const Stats& s = stats[m];
            std::printf("| %s | %s | %zu%s | %.4f | %+.4f | %.4f | %.4f | %.4f |\n", name.c_str(), kMethodNames[m],
                        s.width.size(), s.missed ? (" (" + std::to_string(s.missed) + " missed)").c_str() : "",
                        Rms(s.width), Mean(s.width), MaxAbs(s.width), Rms(s.edge[0]), Rms(s.edge[1]));
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LIBVESMAR.so [BANDS_PER_COMBINATION [CSV_OUT]]\n", argv[0]);
        return 2;
    }
    Api api(argv[1]);
    const int perCombination = argc > 2 ? std::atoi(argv[2]) : 15;
    FILE* csv = argc > 3 ? std::fopen(argv[3], "w") : nullptr;
    if (csv)
        std::fprintf(csv,
                     "method,orientation,sampling,blur,noise,width,tilt_deg,width_error,first_error,second_error\n");

    std::mt19937 gen(20270101);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gen); };
    // Stats by group: overall, each blur, each noise, each sampling method.
    std::map<std::string, Group> groups;
    int bands = 0;
    for (int orientation = 0; orientation < 2; ++orientation)
        for (int sampling = 0; sampling < 4; ++sampling)
            for (double blur : kBlurs)
                for (double noise : kNoises)
                    for (int rep = 0; rep < perCombination; ++rep) {
                        Band b;
                        b.orientation = orientation;
                        b.sampling = sampling;
                        b.blur = blur;
                        b.noise = noise;
                        b.width = uniform(8.0, 40.0);
                        b.across = 160.0 + std::floor(uniform(-6.0, 6.0)) + uniform(0.0, 1.0);
                        b.tilt = uniform(0.0, 10.0) * M_PI / 180.0 * (uniform(0, 1) < 0.5 ? -1 : 1);
                        b.band = int(uniform(30, 61));
                        b.background = int(uniform(185, 216));
                        std::vector<uint8_t> img = Render(b, gen);
                        ++bands;
                        const Run runs[2] = {Measure(api, b, img, 0), Measure(api, b, img, 4)};
                        // True edges: signed distance -w/2 (first) and +w/2 (second).
                        auto errorsAt = [&](Local first, Local second, double width) {
                            return Errors{width - b.width,
                                          {Across(b, first) + b.width / 2, Across(b, second) - b.width / 2}};
                        };
                        Errors e[3] = {};
                        bool ok[3] = {runs[0].located, runs[1].located, runs[1].located};
                        for (int m = 0; m < 2; ++m)
                            if (ok[m]) e[m] = errorsAt(runs[m].mid[0], runs[m].mid[1], runs[m].distance);
                        if (ok[2]) {
                            // The caliper's positions on method 4's profile, drawn as the
                            // library draws its edge lines: the mid point of the line at
                            // profile position t is affine in t.
                            const Run& r = runs[1];
                            double rise = 0, fall = 0;
                            CaliperEdges(r.profile, &rise, &fall);
                            const double t0 = std::min(r.used[0], r.used[1]), t1 = std::max(r.used[0], r.used[1]);
                            auto at = [&](double t) {
                                const double f = (t - t0) / (t1 - t0);
                                return Local{r.mid[0].x + f * (r.mid[1].x - r.mid[0].x),
                                             r.mid[0].y + f * (r.mid[1].y - r.mid[0].y)};
                            };
                            const double first = std::min(rise, fall), second = std::max(rise, fall);
                            ok[2] = t1 > t0;
                            if (ok[2])
                                e[2] = errorsAt(at(first), at(second), (second - first) / (t1 - t0) * r.distance);
                        }
                        const std::string keys[] = {"overall", "blur " + std::to_string(blur).substr(0, 3),
                                                    "noise " + std::to_string(int(noise)),
                                                    "sampling " + std::to_string(sampling)};
                        for (int m = 0; m < 3; ++m) {
                            for (const std::string& k : keys) {
                                if (ok[m])
                                    groups[k].of[m].Add(e[m]);
                                else
                                    ++groups[k].of[m].missed;
                            }
                            if (csv && ok[m])
                                std::fprintf(csv, "%d,%d,%d,%.1f,%.0f,%.6f,%.4f,%.6f,%.6f,%.6f\n", m == 2 ? -1 : 4 * m,
                                             orientation, sampling, blur, noise, b.width, b.tilt * 180 / M_PI,
                                             e[m].width, e[m].edge[0], e[m].edge[1]);
                        }
                    }
    if (csv) std::fclose(csv);
    std::printf("%d bands (%d per combination of orientation, sampling, blur and noise)\n", bands, perCombination);
    PrintTable("Overall", {{"all", groups["overall"].of}});
    PrintTable("By blur sigma (px)", {{"blur 0.7", groups["blur 0.7"].of},
                                      {"blur 1.0", groups["blur 1.0"].of},
                                      {"blur 1.5", groups["blur 1.5"].of}});
    PrintTable(
        "By noise sigma (gray levels)",
        {{"noise 0", groups["noise 0"].of}, {"noise 2", groups["noise 2"].of}, {"noise 5", groups["noise 5"].of}});
    PrintTable("By sampling method", {{"0 direct", groups["sampling 0"].of},
                                      {"1 bilinear", groups["sampling 1"].of},
                                      {"2 inverse distance", groups["sampling 2"].of},
                                      {"3 cubic", groups["sampling 3"].of}});
    return 0;
}
