/*
 * cmd_edges.cpp - the edges subcommand: the first edge point on every scan
 * line of a rectangle from Ranoke, optionally fitted by Fendral (a line or a
 * circle by least squares): a pipeline between two libraries through the
 * host, which owns the point array.
 *
 *   visiontool edges IMAGE... --rect L,T,R,B [--method gradient|sobel|binary]
 *              [--direction down|up|right|left] --threshold T [--fit line|circle]
 *              [--points] [--overlay OUT.png] [--json]
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "batch.h"
#include "commands.h"
#include "fendral.h"
#include "image_io.h"
#include "options.h"
#include "output.h"
#include "overlay.h"
#include "ranoke.h"
#include "tool_error.h"

namespace visiontool {

namespace {

int DirectionCode(const std::string& d) { return d == "down" ? 0 : d == "up" ? 1 : d == "right" ? 2 : 3; }

struct EdgesCommand {
    std::vector<std::string> images;
    std::string rect;
    std::string method = "gradient";
    std::string direction = "down";
    int threshold = 0;
    std::string fit;
    bool list_points = false;
    std::string overlay;
    OutputOptions output;
    CLI::Option* fit_opt = nullptr;
    CLI::Option* overlay_opt = nullptr;

    int Run(Tool& tool) {
        const tagRECT r = RectOption(rect);
        if (*overlay_opt && OutputFormatOf(overlay) != ImageFormat::kPng)
            throw ToolError("--overlay " + overlay + ": overlays are written as PNG; the name must end in .png");
        const InputList inputs = ExpandInputs(images);
        if (*overlay_opt && inputs.files.size() != 1) throw ToolError("--overlay takes a single input image");

        const Library& ranoke = tool.libraries.Open("Ranoke");
        decltype(&RNK_GetGradientEdgePoints) find =
            method == "gradient" ? ranoke.GetCxx<decltype(RNK_GetGradientEdgePoints)>("RNK_GetGradientEdgePoints")
            : method == "sobel"  ? ranoke.GetCxx<decltype(RNK_GetSobelEdgePoints)>("RNK_GetSobelEdgePoints")
                                 : ranoke.GetCxx<decltype(RNK_GetBinaryEdgePoints)>("RNK_GetBinaryEdgePoints");
        decltype(&FDV_LineFittingByLS) fit_line = nullptr;
        decltype(&FDV_ComputeCircleByLS) fit_circle = nullptr;
        if (*fit_opt) {
            const Library& fendral = tool.libraries.Open("Fendral");
            if (fit == "line")
                fit_line = fendral.GetCxx<decltype(FDV_LineFittingByLS)>("FDV_LineFittingByLS");
            else
                fit_circle = fendral.GetCxx<decltype(FDV_ComputeCircleByLS)>("FDV_ComputeCircleByLS");
        }
        const int dir = DirectionCode(direction);

        return RunBatch(inputs.files, output, [&](const std::string& in) {
            GrayImage image = ReadImage(in);
            CheckRectInImage(r, image, RectBounds::kInclusive, "--rect");
            // One point per scan line at most.
            const size_t lines = dir <= 1 ? size_t(r.right - r.left + 1) : size_t(r.bottom - r.top + 1);
            std::vector<tagPOINT> points(lines);
            int n = find(image.pixels.data(), r, image.width, points.data(), threshold, dir);
            n = std::max(0, std::min(n, int(lines)));
            points.resize(size_t(n));

            Record rec;
            rec["image"] = in;
            rec["rect"] = {r.left, r.top, r.right, r.bottom};
            rec["method"] = method;
            rec["direction"] = direction;
            rec["threshold"] = threshold;
            rec["count"] = n;
            if (list_points) {
                Record list = Record::array();
                for (const tagPOINT& p : points) list.push_back({p.x, p.y});
                rec["points"] = list;
            }
            const double nan = std::numeric_limits<double>::quiet_NaN();
            double slope = nan, intercept = nan, cx = nan, cy = nan, radius = nan;
            bool fitted = false;
            if (fit_line) {
                if (n > 0) fit_line(points.data(), n, &slope, &intercept);
                fitted = std::isfinite(slope) && std::isfinite(intercept);
                rec["fit"] = "line";
                rec["fitted"] = fitted;
                if (fitted) {
                    rec["slope"] = slope;
                    rec["intercept"] = intercept;
                }
            } else if (fit_circle) {
                if (n > 0) fit_circle(points.data(), n, &cx, &cy, &radius);
                fitted = std::isfinite(cx) && std::isfinite(cy) && std::isfinite(radius) && radius > 0;
                rec["fit"] = "circle";
                rec["fitted"] = fitted;
                if (fitted) {
                    rec["center"] = {cx, cy};
                    rec["radius"] = radius;
                }
            }
            if (*overlay_opt) {
                Overlay o(image);
                o.Rect(r, kYellow);
                if (fitted && fit_line) {
                    // y = slope x + intercept across the rectangle, or its
                    // rows when the line is steep.
                    if (std::fabs(slope) <= 1.0)
                        o.Line(r.left, slope * r.left + intercept, r.right, slope * r.right + intercept, kGreen);
                    else
                        o.Line((r.top - intercept) / slope, r.top, (r.bottom - intercept) / slope, r.bottom, kGreen);
                }
                if (fitted && fit_circle) o.Circle(cx, cy, radius, kGreen);
                for (const tagPOINT& p : points) o.Point(p.x, p.y, kRed);
                o.Save(overlay);
                rec["overlay"] = overlay;
            }
            return rec;
        });
    }
};

}  // namespace

void AddEdgesCommand(CLI::App& app, Tool& tool) {
    auto cmd = std::make_shared<EdgesCommand>();
    CLI::App* sub =
        app.add_subcommand("edges",
                           "Edge points in a rectangle with Ranoke, optionally fitted by Fendral.\n"
                           "Find the first edge point on every column (down, up) or row (right, left) of a\n"
                           "rectangle with Ranoke, and optionally fit a line or a circle to the points with\n"
                           "Fendral. gradient: central difference above T; sobel: Sobel strength / 4 above T;\n"
                           "binary: first pixel at or above the gray level T.");
    sub->add_option("images", cmd->images, "input images or folders")->required()->type_name("IMAGE");
    sub->add_option("--rect", cmd->rect, "columns L..R and rows T..B, all inclusive (inside the image)")
        ->required()
        ->check(RectSyntax())
        ->type_name("L,T,R,B");
    sub->add_option("--method", cmd->method, "gradient, sobel or binary")
        ->check(CLI::IsMember({"gradient", "sobel", "binary"}))
        ->capture_default_str();
    sub->add_option("--direction", cmd->direction, "scan direction: down, up (columns), right, left (rows)")
        ->check(CLI::IsMember({"down", "up", "right", "left"}))
        ->capture_default_str();
    sub->add_option("--threshold", cmd->threshold, "edge strength (gradient, sobel) or gray level (binary), 0..255")
        ->required()
        ->check(CLI::Range(0, 255))
        ->type_name("T");
    cmd->fit_opt = sub->add_option("--fit", cmd->fit, "fit the points: line (y = slope x + intercept) or circle")
                       ->check(CLI::IsMember({"line", "circle"}));
    sub->add_flag("--points", cmd->list_points, "list the edge points");
    cmd->overlay_opt = sub->add_option("--overlay", cmd->overlay, "write an RGB PNG with the points and the fit")
                           ->type_name("OUT.png");
    AddOutputOptions(sub, &cmd->output);
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
