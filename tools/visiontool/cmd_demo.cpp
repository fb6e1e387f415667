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
#include "options.h"
#include "output.h"
#include "overlay.h"
#include "ranoke.h"
#include "tool_error.h"
#include "vesmar.h"

namespace visiontool {

namespace {

// The synthetic scene and its true values.
constexpr int kW = 640, kH = 480;
// The tilt is the shift of x per row: the left edge is at 150 on row 0 and at 150 + 0.04 * 100 =
// 154 on row 100. The width is measured along a row, so the distance square to the edges is
// slightly smaller; Run corrects for that when it gives the true value.
constexpr double kBandX = 150.0, kBandTilt = 0.04, kBandWidth = 36.0;  // along the rows
// The outer circle spans x 350.5 to 530.5 and y 160 to 340, well to the right of the band, whose
// right edge stays below 206. The two shapes can therefore be measured separately.
constexpr double kRingX = 440.5, kRingY = 250.0, kRingOuter = 90.0, kRingInner = 60.0;

// Builds the frame pixel by pixel: a shaded background, the band blended over it, the ring painted
// on top, then noise. The constants above are used both here and as the true values in the report,
// so a change to one moves the picture and its expected result together.
GrayImage SynthesizeFrame() {
    GrayImage img(kW, kH);
    // The fixed seed gives the same noise on every run with the same standard library, so results
    // can be compared between runs.
    std::mt19937 gen(7);
    std::normal_distribution<double> noise(0.0, 3.0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // The background is uneven: 150 at the top left, rising by almost 20 towards the right
            // and falling by almost 10 towards the bottom.
            double v = 150.0 + 20.0 * x / kW - 10.0 * y / kH;
            const double x0 = kBandX + kBandTilt * y;
            // Pixel coverage of the band gives soft, camera-like edges.
            const double cover = std::clamp(std::min(x + 1.0, x0 + kBandWidth) - std::max(double(x), x0), 0.0, 1.0);
            // Mixes the background with the band's gray 45 by the covered share. On row 10 the
            // band starts at 150.4, so pixel 150 is covered by 0.6: a background of about 154.5
            // becomes 0.4 * 154.5 + 0.6 * 45, about 88.8.
            v = v * (1.0 - cover) + 45.0 * cover;
            const double r = std::hypot(x - kRingX, y - kRingY);
            // Unlike the band, the ring is not blended: a pixel is fully 235 or left as it was,
            // decided by its distance from the centre with both radii included.
            if (r >= kRingInner && r <= kRingOuter) v = 235.0;
            v += noise(gen);
            // Noise can push the value outside the gray range, so it is clamped before the
            // conversion; without that, a value above 255 would wrap to a dark pixel.
            img.at(x, y) = uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
        }
    return img;
}

// The printed table or the JSON report, one measurement at a time.
class Report {
  public:
    // In JSON mode nothing is printed here or in the row methods. The values are collected until
    // Finish, which keeps the output one object.
    Report(bool json, const std::string& out) : json_(json), out_(out) {
        if (json_) return;
        std::printf("visiontool demo: %d x %d frame, band and ring; pictures in %s/\n\n", kW, kH, out.c_str());
        std::printf("%-28s %12s %12s\n", "measurement", "measured", "true");
    }
    // "band width (Vesmar)" is the key "band_width" in the JSON report.
    void Row(const char* what, double measured, double truth) {
        // Rows are stored under the shortened name, so two measurements that differ only in the
        // part in brackets would overwrite each other.
        if (json_)
            measurements_[Key(what)] = Record{{"measured", measured}, {"true", truth}};
        else
            std::printf("%-28s %12.2f %12.2f\n", what, measured, truth);
    }
    // A count or a level, with its true range (null: none) and that range as text.
    void Count(const char* what, long long measured, const Record& truth, const std::string& truth_text) {
        // A null truth leaves out the "true" member instead of writing a null, so a reader of the
        // JSON must treat that member as optional.
        if (json_)
            measurements_[Key(what)] =
                truth.is_null() ? Record{{"measured", measured}} : Record{{"measured", measured}, {"true", truth}};
        else
            std::printf("%-28s %12lld %12s\n", what, measured, truth_text.c_str());
    }
    // Ends the report and must come after the last row. The text form names a fixed set of
    // pictures and ignores both arguments, so that line has to be kept in step with the files Run
    // writes.
    void Finish(bool fitted, const std::vector<std::string>& pictures) {
        if (!json_) {
            std::printf("\nwrote %s/frame.png, binary.png, opened.png, edges.png, overlay.png\n", out_.c_str());
            return;
        }
        Record report;
        report["frame"] = {kW, kH};
        report["measurements"] = measurements_;
        report["ring_fitted"] = fitted;
        report["pictures"] = pictures;
        std::printf("%s\n", report.dump().c_str());
    }

  private:
    static std::string Key(const char* what) {
        std::string k(what);
        // Without a " (" in the name, find returns npos and substr keeps the whole text. "ring
        // threshold (Lumbro)" becomes "ring threshold" here and "ring_threshold" after the loop.
        k = k.substr(0, k.find(" ("));
        for (char& c : k) c = c == ' ' ? '_' : c;
        return k;
    }
    bool json_;
    std::string out_;
    Record measurements_ = Record::object();
};

// Between rows 40 and 440 the band moves from x 151.6..187.6 to 167.6..203.6, so both edges stay
// more than 50 pixels inside the rectangle, and the ring stays outside it.
const tagRECT kBandRoi{100, 40, 260, 440};
// The cast drops the half pixel of the centre, giving 320, 130, 560, 370 with right and bottom
// included. That leaves about 30 pixels of background around the ring.
const tagRECT kRingRect{int(kRingX) - 120, int(kRingY) - 120, int(kRingX) + 120, int(kRingY) + 120};

// Three lines by their start and end points. SaveOverlay draws indexes 0 and 2 as the band edges
// and index 1 as the centre line.
struct BandLines {
    double distance = 0, sx[3] = {}, sy[3] = {}, ex[3] = {}, ey[3] = {};
};

// Vesmar: one find-marker run on a ROI around the band.
BandLines MeasureBand(const Library& vesmar, GrayImage& frame) {
    int handle = 0;
    // The handle created here ties the calls below together: parameters first, then the search,
    // then the inquiries, and the release last.
    if (vesmar.Get<decltype(VesmarAlloc)>("VesmarAlloc")(&handle, 2, kW, kH) != 1)
        throw ToolError("Vesmar could not create a measurement object", kExitFailure);
    auto* set_param = vesmar.Get<decltype(VesmarSetParam)>("VesmarSetParam");
    // The parameters are passed by address, so even constants need a variable. A parameter with
    // one value gets a null second pointer.
    int l = kBandRoi.left, t = kBandRoi.top, r = kBandRoi.right, b = kBandRoi.bottom, zero = 0, one = 1, both = 2,
        subpixel = 4;
    set_param(handle, VESMAR_PARAM_ROI_TOP_LEFT, &l, &t);
    set_param(handle, VESMAR_PARAM_ROI_BOTTOM_RIGHT, &r, &b);
    set_param(handle, VESMAR_PARAM_ORIENTATION, &zero, nullptr);
    set_param(handle, VESMAR_PARAM_EDGE_KIND, &both, nullptr);
    set_param(handle, VESMAR_PARAM_SAMPLE_METHOD, &one, nullptr);
    // Sub-pixel edges, as the band subcommand measures by default.
    set_param(handle, VESMAR_PARAM_EDGE_METHOD, &subpixel, nullptr);
    vesmar.Get<decltype(VesmarFindMarker)>("VesmarFindMarker")(handle, frame.pixels.data());
    auto* inquire = vesmar.Get<decltype(VesmarInquire)>("VesmarInquire");
    BandLines lines;
    inquire(handle, VESMAR_INQUIRE_DISTANCE, &lines.distance, nullptr);
    inquire(handle, VESMAR_INQUIRE_START_POINTS, lines.sx, lines.sy);
    inquire(handle, VESMAR_INQUIRE_END_POINTS, lines.ex, lines.ey);
    // The results are already in the local structure, so they stay valid after the object is
    // released.
    vesmar.Get<decltype(VesmarFree)>("VesmarFree")(handle);
    return lines;
}

// Lumbro: Otsu on the rectangle around the ring (ROIBinarize takes right and
// bottom exclusive); returns the threshold applied.
int BinarizeRing(const Library& lumbro, GrayImage& frame, GrayImage& binary) {
    // These calls take no handle: the settings and the threshold live inside the library. They are
    // set before the binarization, and the threshold has to be read back before another run
    // replaces it.
    int invert = 0;
    double factor = 0.0;
    lumbro.Get<decltype(SetThreshParam)>("SetThreshParam")(LUMBRO_PARAM_INVERT, &invert);
    lumbro.Get<decltype(SetThreshParam)>("SetThreshParam")(LUMBRO_PARAM_FACTOR, &factor);
    // The inclusive rectangle ends at column 560 and row 370; the exclusive form ends at 561 and
    // 371, so the last column and row are still processed.
    const tagRECT x = ExclusiveOf(kRingRect);
    lumbro.Get<decltype(ROIBinarize)>("ROIBinarize")(frame.pixels.data(), binary.pixels.data(), kW, kH, x.left, x.top,
                                                     x.right, x.bottom, LUMBRO_METHOD_OTSU);
    int otsu = 0;
    lumbro.Get<decltype(GetThreshParam)>("GetThreshParam")(LUMBRO_PARAM_THRESHOLD, &otsu, nullptr);
    return otsu;
}

// Check fitted before using the other members: after a failed fit the axes and medians are still
// zero.
struct Ring {
    bool fitted = false;
    CIRCLE_DATA_GET_STRUCT circle{};
    DIAMETER_DATA_STRUCT min_axis{}, max_axis{};
    double inner_median = 0, width_median = 0;
};

// Runs one of the two Fendral ray measurements, which share a signature, from the fitted centre
// and returns the median length. A few rays that hit a stray pixel hardly move a median, while
// they would shift a mean.
template <typename F>
double MedianRay(F* measure, const Ring& ring, GrayImage& opened) {
    // Room for one record per border pixel of the rectangle, with corners counted twice: 2 * 241 +
    // 2 * 241 = 964.
    const size_t rays =
        2 * size_t(kRingRect.right - kRingRect.left + 1) + 2 * size_t(kRingRect.bottom - kRingRect.top + 1);
    std::vector<DIAMETER_DATA_STRUCT> rec(rays);
    const int n = measure(kRingRect, ring.circle.centerX, ring.circle.centerY, opened.pixels.data(), kW, rec.data());
    std::vector<double> lengths;
    // The returned count is limited to the buffer size, and a negative count is treated as no
    // rays.
    for (int i = 0; i < std::clamp(n, 0, int(rays)); ++i) lengths.push_back(rec[size_t(i)].length);
    std::sort(lengths.begin(), lengths.end());
    // For an even count this takes the upper of the two middle values, such as index 2 of 4. No
    // rays at all gives 0.
    return lengths.empty() ? 0 : lengths[lengths.size() / 2];
}

// Fendral: robust fit, axes, inner radius and ring width.
Ring FitRing(const Library& fendral, GrayImage& opened) {
    Ring ring;
    ring.fitted =
        fendral.GetCxx<decltype(FDV_CircleFitting)>("FDV_CircleFitting")(kRingRect, opened.pixels.data(), kW) == 1;
    // Takes neither picture nor rectangle: it hands out the result of the fitting call just
    // before, so the two must stay in this order.
    fendral.GetCxx<decltype(FDV_CircleDataGet)>("FDV_CircleDataGet")(&ring.circle);
    if (!ring.fitted) return ring;
    // The axes and both ray measurements start from the fitted centre, which is why they come
    // after the early return.
    fendral.GetCxx<decltype(FDV_GetCircleMinMaxAxis)>("FDV_GetCircleMinMaxAxis")(
        kRingRect, opened.pixels.data(), kW, ring.circle.centerX, ring.circle.centerY, &ring.min_axis, &ring.max_axis);
    ring.inner_median =
        MedianRay(fendral.GetCxx<decltype(FDV_ComputeInnerRadius)>("FDV_ComputeInnerRadius"), ring, opened);
    ring.width_median =
        MedianRay(fendral.GetCxx<decltype(FDV_ComputeDonutWidth)>("FDV_ComputeDonutWidth"), ring, opened);
    return ring;
}

void SaveOverlay(GrayImage& frame, const BandLines& band, const Ring& ring, const std::string& path) {
    Overlay o(frame);
    o.Rect(kBandRoi, kYellow, {"ROI", ""});
    o.Line(band.sx[0], band.sy[0], band.ex[0], band.ey[0], kGreen, {"band edges", ""});
    o.Line(band.sx[2], band.sy[2], band.ex[2], band.ey[2], kGreen, {"band edges", ""});
    o.Line(band.sx[1], band.sy[1], band.ex[1], band.ey[1], kRed, {"centre line", "width " + PixelsText(band.distance)});
    if (ring.fitted) {
        const CIRCLE_DATA_GET_STRUCT& c = ring.circle;
        o.Rect(kRingRect, kYellow, {"ROI", ""});
        o.Circle(c.centerX, c.centerY, c.radius, kGreen, {"ring", "r " + PixelsText(c.radius)});
        o.Circle(c.centerX, c.centerY, ring.inner_median, kCyan,
                 {"inner radius", "r " + PixelsText(ring.inner_median)});
        o.Cross(c.centerX, c.centerY, 6, kRed);
        o.Line(ring.min_axis.x1, ring.min_axis.y1, ring.min_axis.x2, ring.min_axis.y2, kBlue,
               {"minimum axis", PixelsText(ring.min_axis.length)});
        o.Line(ring.max_axis.x1, ring.max_axis.y1, ring.max_axis.x2, ring.max_axis.y2, kMagenta,
               {"maximum axis", PixelsText(ring.max_axis.length)});
    }
    o.Save(path);
}

// Only the last part of the path is created, so a missing parent folder ends in the error with the
// system's reason. An existing folder is reused.
void MakeFolder(const std::string& out) {
    struct stat st;
    if (stat(out.c_str(), &st) != 0) {
        if (mkdir(out.c_str(), 0777) != 0)
            throw ToolError("cannot create " + out + ": " + std::strerror(errno), kExitFailure);
    } else if (!S_ISDIR(st.st_mode)) {
        throw ToolError("--out " + out + " is not a folder");
    }
}

// Holds the options and runs the chain: band from the frame, ring from frame to binary to opened
// picture to fit, edges from the frame again.
struct DemoCommand {
    std::string out = "demo-out";
    bool json = false;

    int Run(Tool& tool) {
        MakeFolder(out);
        // The five Open calls return before the Report is constructed, so the table heading is not
        // printed until then.
        const Library& vesmar = tool.libraries.Open("Vesmar");
        const Library& lumbro = tool.libraries.Open("Lumbro");
        const Library& duvlin = tool.libraries.Open("Duvlin");
        const Library& fendral = tool.libraries.Open("Fendral");
        const Library& ranoke = tool.libraries.Open("Ranoke");
        GrayImage frame = SynthesizeFrame();
        Report report(json, out);

        const BandLines band = MeasureBand(vesmar, frame);
        // The distance between two tilted lines is taken square to them: 36 * cos(atan(0.04)) is
        // about 35.97.
        report.Row("band width (Vesmar)", band.distance, kBandWidth * std::cos(std::atan(kBandTilt)));
        GrayImage binary(kW, kH, 0);
        // The background near the ring is above 150 and the ring is 235, so a threshold that
        // separates them lies in this range.
        report.Count("ring threshold (Lumbro)", BinarizeRing(lumbro, frame, binary), {150, 235}, "150..235");

        // Duvlin: opening of the binary ring.
        GrayImage opened(kW, kH, 0);
        MORPH_PARAM mp{kW, kH, 3, 3, DUVLIN_SHAPE_RECTANGLE, 255, 0, 0, 1, 0, 0, kW - 1, kH - 1};
        // The opening call receives just the two pictures and a number, so size and shape must be
        // set beforehand.
        duvlin.GetCxx<decltype(DuvlinSet)>("DuvlinSet")(mp);
        duvlin.GetCxx<decltype(DuvlinOpenOpt)>("DuvlinOpenOpt")(binary.pixels.data(), opened.pixels.data(), 1);

        // The fit reads the opened picture, from which white specks too small for the structuring
        // element are gone.
        const Ring ring = FitRing(fendral, opened);
        if (ring.fitted) {
            report.Row("ring centre x (Fendral)", ring.circle.centerX, kRingX);
            report.Row("ring centre y (Fendral)", ring.circle.centerY, kRingY);
            report.Row("ring outer radius (Fendral)", ring.circle.radius, kRingOuter);
            // The ring is a true circle, so both axes have the same true value, the diameter 180.
            report.Row("min axis (Fendral)", ring.min_axis.length, 2 * kRingOuter);
            report.Row("max axis (Fendral)", ring.max_axis.length, 2 * kRingOuter);
            report.Row("inner radius (Fendral)", ring.inner_median, kRingInner);
            report.Row("ring width (Fendral)", ring.width_median, kRingOuter - kRingInner);
        } else if (!json) {
            std::printf("%-28s %12s\n", "ring (Fendral)", "not fitted");
        }

        // Ranoke: Sobel edge image of the whole frame (right and bottom exclusive).
        GrayImage edges(kW, kH, 0);
        ranoke.GetCxx<decltype(RNK_Sobel)>("RNK_Sobel")(frame.pixels.data(), edges.pixels.data(),
                                                        ExclusiveOf(tagRECT{0, 0, kW - 1, kH - 1}), kW, 40);
        // Counts pixels that are exactly 255. The scene has no known true count, hence the null
        // and the empty text.
        report.Count("edge pixels (Ranoke)", std::count(edges.pixels.begin(), edges.pixels.end(), 255), nullptr, "");

        std::vector<std::string> pictures;
        const std::pair<const char*, const GrayImage*> images[] = {
            {"frame.png", &frame}, {"binary.png", &binary}, {"opened.png", &opened}, {"edges.png", &edges}};
        for (const auto& [name, image] : images) {
            WriteImage(out + "/" + name, *image);
            pictures.push_back(out + "/" + name);
        }
        // Ring parts are skipped inside when the fit failed, so the overlay is written in either
        // case.
        SaveOverlay(frame, band, ring, out + "/overlay.png");
        pictures.push_back(out + "/overlay.png");
        report.Finish(ring.fitted, pictures);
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
    // Parsing just stores the action; the work starts when the tool calls it. The shared pointer
    // is captured by value, which keeps the option storage alive after this function returns.
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
