/*
 * cmd_demo.cpp - the demo subcommand: the suite's typical request on a
 * synthetic 640 x 480 camera frame with a slightly tilted dark band and a
 * white ring, run through all five libraries as a host does, with each
 * measurement printed beside its true value and every picture written out.
 *
 *   Vesmar  band width and lines      Lumbro  Otsu binarization of the ring
 *   Duvlin  opening of the binary     Fendral robust circle fit, axes, inner
 *   Ranoke  Sobel edge image                  radius and ring width
 *
 *   visiontool demo [--out DIR] [--json]
 *
 * With --json the report is one JSON object: each measurement with its
 * measured and true value, and the pictures written.
 */
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "commands.h"
#include "duvlin.h"
#include "fendral.h"
#include "image_io.h"
#include "lumbro.h"
#include "output.h"
#include "overlay.h"
#include "ranoke.h"
#include "tool_error.h"
#include "vesmar.h"

namespace visiontool {

namespace {

// The synthetic scene and its true values.
constexpr int kW = 640, kH = 480;
constexpr double kBandX = 150.0, kBandTilt = 0.04, kBandWidth = 36.0;  // along the rows
constexpr double kRingX = 440.5, kRingY = 250.0, kRingOuter = 90.0, kRingInner = 60.0;

GrayImage SynthesizeFrame() {
    GrayImage img(kW, kH);
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0.0, 3.0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            double v = 150.0 + 20.0 * x / kW - 10.0 * y / kH;
            const double x0 = kBandX + kBandTilt * y;
            // Pixel coverage of the band gives soft, camera-like edges.
            const double cover = std::clamp(std::min(x + 1.0, x0 + kBandWidth) - std::max(double(x), x0), 0.0, 1.0);
            v = v * (1.0 - cover) + 45.0 * cover;
            const double r = std::hypot(x - kRingX, y - kRingY);
            if (r >= kRingInner && r <= kRingOuter) v = 235.0;
            v += noise(gen);
            img.at(x, y) = uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
        }
    return img;
}

struct DemoCommand {
    std::string out = "demo-out";
    bool json = false;

    int Run(Tool& tool) {
        struct stat st;
        if (stat(out.c_str(), &st) != 0) {
            if (mkdir(out.c_str(), 0777) != 0)
                throw ToolError("cannot create " + out + ": " + std::strerror(errno), kExitFailure);
        } else if (!S_ISDIR(st.st_mode)) {
            throw ToolError("--out " + out + " is not a folder");
        }
        const Library& vesmar = tool.libraries.Open("Vesmar");
        const Library& lumbro = tool.libraries.Open("Lumbro");
        const Library& duvlin = tool.libraries.Open("Duvlin");
        const Library& fendral = tool.libraries.Open("Fendral");
        const Library& ranoke = tool.libraries.Open("Ranoke");

        GrayImage frame = SynthesizeFrame();
        Record report;
        report["frame"] = {kW, kH};
        Record measurements = Record::object();
        if (!json) {
            std::printf("visiontool demo: %d x %d frame, band and ring; pictures in %s/\n\n", kW, kH, out.c_str());
            std::printf("%-28s %12s %12s\n", "measurement", "measured", "true");
        }
        // "band width (Vesmar)" is the key "band_width" in the JSON report.
        auto key = [](const char* what) {
            std::string k(what);
            k = k.substr(0, k.find(" ("));
            for (char& c : k) c = c == ' ' ? '_' : c;
            return k;
        };
        auto row = [&](const char* what, double measured, double truth) {
            if (json)
                measurements[key(what)] = Record{{"measured", measured}, {"true", truth}};
            else
                std::printf("%-28s %12.2f %12.2f\n", what, measured, truth);
        };

        // Vesmar: one find-marker run on a ROI around the band.
        const tagRECT band_roi{100, 40, 260, 440};
        int handle = 0;
        if (vesmar.Get<decltype(VesmarAlloc)>("VesmarAlloc")(&handle, 2, kW, kH) != 1)
            throw ToolError("Vesmar could not create a measurement object", kExitFailure);
        auto* set_param = vesmar.Get<decltype(VesmarSetParam)>("VesmarSetParam");
        int l = band_roi.left, t = band_roi.top, r = band_roi.right, b = band_roi.bottom, zero = 0, one = 1, both = 2;
        set_param(handle, VESMAR_PARAM_ROI_TOP_LEFT, &l, &t);
        set_param(handle, VESMAR_PARAM_ROI_BOTTOM_RIGHT, &r, &b);
        set_param(handle, VESMAR_PARAM_ORIENTATION, &zero, nullptr);
        set_param(handle, VESMAR_PARAM_EDGE_KIND, &both, nullptr);
        set_param(handle, VESMAR_PARAM_SAMPLE_METHOD, &one, nullptr);
        set_param(handle, VESMAR_PARAM_EDGE_METHOD, &zero, nullptr);
        vesmar.Get<decltype(VesmarFindMarker)>("VesmarFindMarker")(handle, frame.pixels.data());
        auto* inquire = vesmar.Get<decltype(VesmarInquire)>("VesmarInquire");
        double distance = 0, sx[3] = {}, sy[3] = {}, ex[3] = {}, ey[3] = {};
        inquire(handle, VESMAR_INQUIRE_DISTANCE, &distance, nullptr);
        inquire(handle, VESMAR_INQUIRE_START_POINTS, sx, sy);
        inquire(handle, VESMAR_INQUIRE_END_POINTS, ex, ey);
        vesmar.Get<decltype(VesmarFree)>("VesmarFree")(handle);
        row("band width (Vesmar)", distance, kBandWidth * std::cos(std::atan(kBandTilt)));

        // Lumbro: Otsu on a rectangle around the ring; Duvlin: opening.
        const tagRECT ring_rect{int(kRingX) - 120, int(kRingY) - 120, int(kRingX) + 120, int(kRingY) + 120};
        GrayImage binary(kW, kH, 0);
        int invert = 0;
        double factor = 0.0;
        lumbro.Get<decltype(SetThreshParam)>("SetThreshParam")(LUMBRO_PARAM_INVERT, &invert);
        lumbro.Get<decltype(SetThreshParam)>("SetThreshParam")(LUMBRO_PARAM_FACTOR, &factor);
        lumbro.Get<decltype(ROIBinarize)>("ROIBinarize")(frame.pixels.data(), binary.pixels.data(), kW, kH,
                                                         ring_rect.left, ring_rect.top, ring_rect.right + 1,
                                                         ring_rect.bottom + 1, LUMBRO_METHOD_OTSU);
        int otsu = 0;
        lumbro.Get<decltype(GetThreshParam)>("GetThreshParam")(LUMBRO_PARAM_THRESHOLD, &otsu, nullptr);
        if (json)
            measurements["ring_threshold"] = Record{{"measured", otsu}, {"true", {150, 235}}};
        else
            std::printf("%-28s %12d %12s\n", "ring threshold (Lumbro)", otsu, "150..235");

        GrayImage opened(kW, kH, 0);
        MORPH_PARAM mp{kW, kH, 3, 3, DUVLIN_SHAPE_RECTANGLE, 255, 0, 0, 1, 0, 0, kW - 1, kH - 1};
        duvlin.GetCxx<decltype(DuvlinSet)>("DuvlinSet")(mp);
        duvlin.GetCxx<decltype(DuvlinOpenOpt)>("DuvlinOpenOpt")(binary.pixels.data(), opened.pixels.data(), 1);

        // Fendral: robust fit, axes, inner radius and ring width.
        CIRCLE_DATA_GET_STRUCT circle{};
        const bool fitted =
            fendral.GetCxx<decltype(FDV_CircleFitting)>("FDV_CircleFitting")(ring_rect, opened.pixels.data(), kW) == 1;
        fendral.GetCxx<decltype(FDV_CircleDataGet)>("FDV_CircleDataGet")(&circle);
        DIAMETER_DATA_STRUCT min_axis{}, max_axis{};
        double inner_median = 0, width_median = 0;
        if (fitted) {
            row("ring centre x (Fendral)", circle.centerX, kRingX);
            row("ring centre y (Fendral)", circle.centerY, kRingY);
            row("ring outer radius (Fendral)", circle.radius, kRingOuter);
            fendral.GetCxx<decltype(FDV_GetCircleMinMaxAxis)>("FDV_GetCircleMinMaxAxis")(
                ring_rect, opened.pixels.data(), kW, circle.centerX, circle.centerY, &min_axis, &max_axis);
            row("min axis (Fendral)", min_axis.length, 2 * kRingOuter);
            row("max axis (Fendral)", max_axis.length, 2 * kRingOuter);
            const size_t rays =
                2 * size_t(ring_rect.right - ring_rect.left + 1) + 2 * size_t(ring_rect.bottom - ring_rect.top + 1);
            std::vector<DIAMETER_DATA_STRUCT> rec(rays);
            std::vector<double> lengths;
            const int ni = fendral.GetCxx<decltype(FDV_ComputeInnerRadius)>("FDV_ComputeInnerRadius")(
                ring_rect, circle.centerX, circle.centerY, opened.pixels.data(), kW, rec.data());
            for (int i = 0; i < std::clamp(ni, 0, int(rays)); ++i) lengths.push_back(rec[size_t(i)].length);
            std::sort(lengths.begin(), lengths.end());
            inner_median = lengths.empty() ? 0 : lengths[lengths.size() / 2];
            row("inner radius (Fendral)", inner_median, kRingInner);
            lengths.clear();
            const int nw = fendral.GetCxx<decltype(FDV_ComputeDonutWidth)>("FDV_ComputeDonutWidth")(
                ring_rect, circle.centerX, circle.centerY, opened.pixels.data(), kW, rec.data());
            for (int i = 0; i < std::clamp(nw, 0, int(rays)); ++i) lengths.push_back(rec[size_t(i)].length);
            std::sort(lengths.begin(), lengths.end());
            width_median = lengths.empty() ? 0 : lengths[lengths.size() / 2];
            row("ring width (Fendral)", width_median, kRingOuter - kRingInner);
        } else {
            if (!json) std::printf("%-28s %12s\n", "ring (Fendral)", "not fitted");
        }

        // Ranoke: Sobel edge image of the whole frame.
        GrayImage edges(kW, kH, 0);
        ranoke.GetCxx<decltype(RNK_Sobel)>("RNK_Sobel")(frame.pixels.data(), edges.pixels.data(), tagRECT{0, 0, kW, kH},
                                                        kW, 40);
        long long edge_pixels = std::count(edges.pixels.begin(), edges.pixels.end(), 255);
        if (json)
            measurements["edge_pixels"] = Record{{"measured", edge_pixels}};
        else
            std::printf("%-28s %12lld\n", "edge pixels (Ranoke)", edge_pixels);

        Overlay o(frame);
        o.Rect(band_roi, kYellow);
        o.Line(sx[0], sy[0], ex[0], ey[0], kGreen);
        o.Line(sx[2], sy[2], ex[2], ey[2], kGreen);
        o.Line(sx[1], sy[1], ex[1], ey[1], kRed);
        if (fitted) {
            o.Rect(ring_rect, kYellow);
            o.Circle(circle.centerX, circle.centerY, circle.radius, kGreen);
            o.Circle(circle.centerX, circle.centerY, inner_median, kCyan);
            o.Cross(circle.centerX, circle.centerY, 6, kRed);
            o.Line(min_axis.x1, min_axis.y1, min_axis.x2, min_axis.y2, kBlue);
            o.Line(max_axis.x1, max_axis.y1, max_axis.x2, max_axis.y2, kMagenta);
        }
        WriteImage(out + "/frame.png", frame);
        WriteImage(out + "/binary.png", binary);
        WriteImage(out + "/opened.png", opened);
        WriteImage(out + "/edges.png", edges);
        o.Save(out + "/overlay.png");
        if (json) {
            report["measurements"] = measurements;
            report["ring_fitted"] = fitted;
            Record& pictures = report["pictures"] = Record::array();
            for (const char* name : {"frame.png", "binary.png", "opened.png", "edges.png", "overlay.png"})
                pictures.push_back(out + "/" + name);
            std::printf("%s\n", report.dump().c_str());
        } else {
            std::printf("\nwrote %s/frame.png, binary.png, opened.png, edges.png, overlay.png\n", out.c_str());
        }
        return kExitOk;
    }
};

}  // namespace

void AddDemoCommand(CLI::App& app, Tool& tool) {
    auto cmd = std::make_shared<DemoCommand>();
    CLI::App* sub =
        app.add_subcommand("demo",
                           "Run the suite's typical request on a synthetic frame and write the pictures.\n"
                           "A 640 x 480 frame with a tilted dark band and a white ring: Vesmar measures the band,\n"
                           "Lumbro binarizes the ring (Otsu), Duvlin opens it, Fendral fits it (centre, radius,\n"
                           "axes, inner radius, ring width) and Ranoke makes a Sobel edge image. Each result is\n"
                           "printed beside its true value; frame, intermediate images and an annotated overlay\n"
                           "are written as PNG files.");
    sub->add_option("--out", cmd->out, "folder for the pictures (created if missing)")
        ->type_name("DIR")
        ->capture_default_str();
    sub->add_flag("--json", cmd->json, "print the report as one JSON object (measured and true values)");
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
