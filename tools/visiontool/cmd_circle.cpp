/*
 * cmd_circle.cpp - the circle subcommand: circle fits of Fendral on a
 * rectangle of an image, optionally with the minimum and maximum axes and the
 * ring measurements around the fitted centre, and an overlay picture.
 *
 *   visiontool circle IMAGE... [--rect L,T,R,B] [--method robust|ls|ls-edge]
 *              [--expected-radius R] [--threshold T] [--axes] [--axes-sigma S]
 *              [--ring] [--overlay OUT.png] [--json]
 *
 * Fendral's exports take no image height and read wherever the rectangle,
 * the centre and the chords through it lead, so every one of them is checked
 * against the image here first.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "batch.h"
#include "commands.h"
#include "fendral.h"
#include "image_io.h"
#include "options.h"
#include "output.h"
#include "overlay.h"
#include "tool_error.h"

namespace visiontool {

namespace {

Record AxisRecord(const DIAMETER_DATA_STRUCT& d) {
    return Record{{"length", d.length}, {"from", {d.x1, d.y1}}, {"to", {d.x2, d.y2}}};
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The chords of the axis measurement run from the top and right sides of the
// rectangle through the centre to the opposite side; their far ends must lie
// in the image (with a pixel to spare for rounding).
bool ChordsStayInImage(const tagRECT& r, double cx, double cy, const GrayImage& image) {
    if (cy - r.top < 1.0 || r.right - cx < 1.0) return false;
    for (int x = r.left; x <= r.right; ++x) {
        double xb = x + (cx - x) * (r.bottom - r.top) / (cy - r.top);
        if (xb < 0.0) xb = 10.0;
        if (!(xb <= image.width - 2.0)) return false;
    }
    for (int y = r.top; y <= r.bottom; ++y) {
        const double yl = y + (cy - y) * (r.right - r.left) / (r.right - cx);
        if (!(yl >= 1.0 && yl <= image.height - 2.0)) return false;
    }
    return true;
}

struct CircleCommand {
    std::vector<std::string> images;
    std::string rect;
    std::string method = "robust";
    int expected_radius = 0;
    int threshold = 100;
    bool axes = false;
    double axes_sigma = 3.0;
    bool ring = false;
    std::string overlay;
    int sample_divisor = 10;
    double center_margin = 0.25, radius_low = 0.25, radius_high = 0.75, outlier_weight = -1.0;
    OutputOptions output;
    CLI::Option *rect_opt = nullptr, *expected_opt = nullptr, *threshold_opt = nullptr, *sigma_opt = nullptr,
                *overlay_opt = nullptr, *robust_opts[5] = {};

    int Run(Tool& tool) {
        const bool robust = method == "robust", edge = method == "ls-edge";
        if (robust && *expected_opt) throw ToolError("--expected-radius applies to --method ls or ls-edge only");
        if (!edge && *threshold_opt) throw ToolError("--threshold applies to --method ls-edge only");
        for (CLI::Option* o : robust_opts)
            if (!robust && *o) throw ToolError(o->get_name() + " applies to --method robust only");
        if (*sigma_opt && !axes) throw ToolError("--axes-sigma needs --axes");
        if (robust && radius_low >= radius_high) throw ToolError("--radius-low must be below --radius-high");
        if (*overlay_opt) {
            if (images.size() != 1) throw ToolError("--overlay takes a single input image");
            if (OutputFormatOf(overlay) != ImageFormat::kPng)
                throw ToolError("--overlay " + overlay + ": overlays are written as PNG; the name must end in .png");
        }
        const InputList inputs = ExpandInputs(images);
        if (*overlay_opt && inputs.files.size() != 1) throw ToolError("--overlay takes a single input image");

        const Library& fendral = tool.libraries.Open("Fendral");
        auto* set_params = fendral.GetCxx<decltype(FDV_CircleParmeterSet)>("FDV_CircleParmeterSet");
        auto* fit_robust = fendral.GetCxx<decltype(FDV_CircleFitting)>("FDV_CircleFitting");
        auto* data_get = fendral.GetCxx<decltype(FDV_CircleDataGet)>("FDV_CircleDataGet");
        auto* fit_ls = fendral.GetCxx<decltype(FDV_CircleFittingByLS)>("FDV_CircleFittingByLS");
        auto* fit_edge = fendral.GetCxx<decltype(FDV_CirleFittingByLs_Edge)>("FDV_CirleFittingByLs_Edge");
        auto* min_max = fendral.GetCxx<decltype(FDV_GetCircleMinMaxAxis)>("FDV_GetCircleMinMaxAxis");
        auto* min_max_filtered =
            fendral.GetCxx<decltype(FDV_GetCircleMinMaxAxisWithFilter)>("FDV_GetCircleMinMaxAxisWithFilter");
        auto* set_sigma = fendral.GetCxx<decltype(FDV_SetDiameterFilterSigma)>("FDV_SetDiameterFilterSigma");
        auto* inner_radius = fendral.GetCxx<decltype(FDV_ComputeInnerRadius)>("FDV_ComputeInnerRadius");
        auto* donut_width = fendral.GetCxx<decltype(FDV_ComputeDonutWidth)>("FDV_ComputeDonutWidth");

        return RunBatch(inputs.files, output, [&](const std::string& in) {
            GrayImage image = ReadImage(in);
            tagRECT r{0, 0, image.width - 1, image.height - 1};
            if (edge) r = tagRECT{0, 0, image.width - 2, image.height - 2};
            if (*rect_opt) r = RectOption(rect);
            if (edge) {
                // The edge scan reads one column and one row beyond the rectangle.
                if (r.right >= image.width - 1 || r.bottom >= image.height - 1)
                    throw ToolError("--rect " + RectText(r) +
                                    ": --method ls-edge reads one column and row beyond it, "
                                    "so right and bottom must stay below " +
                                    std::to_string(image.width - 1) + " and " + std::to_string(image.height - 1));
                if (r.right - r.left < 2 || r.bottom - r.top < 2)
                    throw ToolError("--rect " + RectText(r) + " is too small for --method ls-edge (3 x 3 at least)");
            }
            CheckRectInImage(r, image, RectBounds::kInclusive, "--rect");
            unsigned char* px = image.pixels.data();

            double cx = 0, cy = 0, radius = 0;
            bool fitted = false;
            if (robust) {
                CIRCLE_PARAM_STRUCT p{};
                p.sampleDivisor = sample_divisor;
                p.centerMargin = center_margin;
                p.radiusLow = radius_low;
                p.radiusHigh = radius_high;
                p.outlierWeight = outlier_weight;
                set_params(&p);
                fitted = fit_robust(r, px, image.width) == 1;
                CIRCLE_DATA_GET_STRUCT d{};
                data_get(&d);
                cx = d.centerX;
                cy = d.centerY;
                radius = d.radius;
            } else if (edge) {
                fit_edge(r, px, image.width, &cx, &cy, &radius, threshold, expected_radius);
            } else {
                fit_ls(r, px, image.width, &cx, &cy, &radius, expected_radius);
            }
            if (!robust) fitted = std::isfinite(cx) && std::isfinite(cy) && std::isfinite(radius) && radius > 0.0;

            Record rec;
            rec["image"] = in;
            rec["method"] = method;
            rec["rect"] = {r.left, r.top, r.right, r.bottom};
            rec["fitted"] = fitted;
            if (fitted) {
                rec["center"] = {cx, cy};
                rec["radius"] = radius;
            }
            const bool centre_inside = fitted && cx >= r.left && cx <= r.right && cy >= r.top && cy <= r.bottom;
            DIAMETER_DATA_STRUCT min_axis{}, max_axis{};
            std::vector<DIAMETER_DATA_STRUCT> inner, width;
            double inner_median = 0.0;
            if (axes && fitted) {
                if (!centre_inside || !ChordsStayInImage(r, cx, cy, image))
                    throw ToolError(in + ": the axis chords through the fitted centre (" + std::to_string(cx) + ", " +
                                    std::to_string(cy) + ") would leave the image; give a --rect around the part");
                if (*sigma_opt) {
                    set_sigma(axes_sigma);
                    min_max_filtered(r, px, image.width, cx, cy, &min_axis, &max_axis);
                } else {
                    min_max(r, px, image.width, cx, cy, &min_axis, &max_axis);
                }
                rec["min_axis"] = AxisRecord(min_axis);
                rec["max_axis"] = AxisRecord(max_axis);
            }
            if (ring && fitted) {
                if (!centre_inside)
                    throw ToolError(in + ": the fitted centre lies outside --rect " + RectText(r) +
                                    "; the ring is measured along rays from the rectangle to the centre");
                const size_t rays = 2 * size_t(r.right - r.left + 1) + 2 * size_t(r.bottom - r.top + 1);
                inner.resize(rays);
                width.resize(rays);
                const int ni = inner_radius(r, cx, cy, px, image.width, inner.data());
                const int nw = donut_width(r, cx, cy, px, image.width, width.data());
                inner.resize(size_t(std::clamp(ni, 0, int(rays))));
                width.resize(size_t(std::clamp(nw, 0, int(rays))));
                std::vector<double> li, lw;
                for (const auto& d : inner) li.push_back(d.length);
                for (const auto& d : width) lw.push_back(d.length);
                inner_median = Median(li);
                rec["inner_radius"] = {{"min", li.empty() ? 0.0 : li.front()}, {"median", inner_median}};
                rec["ring_width"] = {{"median", Median(lw)},
                                     {"min", lw.empty() ? 0.0 : *std::min_element(lw.begin(), lw.end())},
                                     {"max", lw.empty() ? 0.0 : *std::max_element(lw.begin(), lw.end())}};
                rec["rays"] = rays;
            }
            if (*overlay_opt) {
                Overlay o(image);
                o.Rect(r, kYellow);
                if (fitted) {
                    o.Circle(cx, cy, radius, kGreen);
                    o.Cross(cx, cy, 4, kRed);
                }
                if (axes && fitted) {
                    o.Line(min_axis.x1, min_axis.y1, min_axis.x2, min_axis.y2, kBlue);
                    o.Line(max_axis.x1, max_axis.y1, max_axis.x2, max_axis.y2, kMagenta);
                }
                if (ring && fitted && !inner.empty()) o.Circle(cx, cy, inner_median, kCyan);
                o.Save(overlay);
                rec["overlay"] = overlay;
            }
            return rec;
        });
    }
};

}  // namespace

void AddCircleCommand(CLI::App& app, Tool& tool) {
    auto cmd = std::make_shared<CircleCommand>();
    CLI::App* sub =
        app.add_subcommand("circle",
                           "Fit a circle with Fendral; optionally its axes and ring measurements.\n"
                           "Fit a circle with Fendral in a rectangle of each image and print centre and radius.\n"
                           "robust: centres of boundary point triples of the white (255) part, median radius;\n"
                           "ls: least squares on the white boundary; ls-edge: least squares on Sobel edges of a\n"
                           "gray image. --axes adds the minimum and maximum axis through the centre, --ring the\n"
                           "inner radius and the ring width along rays from the rectangle's border to the centre.\n"
                           "A fit that finds no circle prints fitted false.");
    sub->add_option("images", cmd->images, "input images or folders")->required()->type_name("IMAGE");
    cmd->rect_opt =
        sub->add_option("--rect", cmd->rect, "columns L..R and rows T..B, all inclusive (default: the whole image)")
            ->check(RectSyntax())
            ->type_name("L,T,R,B");
    sub->add_option("--method", cmd->method, "robust, ls or ls-edge")
        ->check(CLI::IsMember({"robust", "ls", "ls-edge"}))
        ->capture_default_str();
    cmd->expected_opt = sub->add_option("--expected-radius", cmd->expected_radius,
                                        "ls, ls-edge: fit each scan direction apart and keep the one whose radius\n"
                                        "is nearest R (0: fit all points at once)")
                            ->check(CLI::Range(0, kMaxImageSide))
                            ->type_name("R");
    cmd->threshold_opt = sub->add_option("--threshold", cmd->threshold, "ls-edge: Sobel gradient threshold (1..1020)")
                             ->check(CLI::Range(1, 1020))
                             ->type_name("T")
                             ->capture_default_str();
    sub->add_flag("--axes", cmd->axes, "measure the minimum and maximum axis (25th / 75th percentile chord)");
    cmd->sigma_opt = sub->add_option("--axes-sigma", cmd->axes_sigma,
                                     "use the filtered axes: chords within S standard errors of their sector's mean")
                         ->check(FiniteRange(0.0, 1000.0))
                         ->type_name("S");
    sub->add_flag("--ring", cmd->ring, "measure the inner radius and the ring width around the centre");
    cmd->robust_opts[0] =
        sub->add_option("--sample-divisor", cmd->sample_divisor, "robust: triples take points count/N apart")
            ->check(CLI::Range(1, 1000))
            ->type_name("N")
            ->capture_default_str();
    cmd->robust_opts[1] = sub->add_option("--center-margin", cmd->center_margin,
                                          "robust: fraction of the rectangle a centre keeps from each side")
                              ->check(FiniteRange(0.0, 0.5))
                              ->type_name("M")
                              ->capture_default_str();
    cmd->robust_opts[2] = sub->add_option("--radius-low", cmd->radius_low,
                                          "robust: radii kept lie above this fraction of the rectangle width")
                              ->check(FiniteRange(0.0, 10.0))
                              ->type_name("F")
                              ->capture_default_str();
    cmd->robust_opts[3] = sub->add_option("--radius-high", cmd->radius_high, "robust: ... and below this fraction")
                              ->check(FiniteRange(0.0, 10.0))
                              ->type_name("F")
                              ->capture_default_str();
    cmd->robust_opts[4] = sub->add_option("--outlier-weight", cmd->outlier_weight,
                                          "robust: k of the centre threshold mean + k s / sqrt(n)")
                              ->check(FiniteRange(-100.0, 100.0))
                              ->type_name("K")
                              ->capture_default_str();
    cmd->overlay_opt =
        sub->add_option("--overlay", cmd->overlay, "write an RGB PNG with the rectangle, circle, centre and axes")
            ->type_name("OUT.png");
    AddOutputOptions(sub, &cmd->output);
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
