/*
 * cmd_edges.cpp - the edges subcommand: the first edge point on every scan
 * line of a rectangle from Ranoke, optionally fitted by Fendral (a line or a
 * circle by least squares): a pipeline between two libraries through the
 * host, which owns the point array.
 *
 *   visiontool edges IMAGE... --roi L,T,R,B [--method gradient|sobel|binary]
 *              [--direction down|up|right|left] --threshold T [--fit line|circle]
 *              [--points] [--overlay OUT.png] [--json]
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "batch.h"
#include "commands.h"
#include "fendral.h"
#include "fit_quality.h"
#include "lines.h"
#include "image_io.h"
#include "options.h"
#include "output.h"
#include "overlay.h"
#include "ranoke.h"
#include "tool_error.h"

namespace visiontool {

namespace {

// The edge-point finders: name, export, help.
struct Finder {
    const char* name;
    // The export is looked up by this name in Run and called through the signature of
    // RNK_GetGradientEdgePoints, so a new entry must have that same signature.
    const char* symbol;
    const char* help;
};
// The one list of methods: the help text, the check of --method and the lookup in Run are all
// built from it.
const Finder kFinders[] = {
    {"gradient", "RNK_GetGradientEdgePoints", "central difference above T"},
    {"sobel", "RNK_GetSobelEdgePoints", "Sobel strength / 4 above T"},
    {"binary", "RNK_GetBinaryEdgePoints", "first pixel at or above the gray level T"},
};

constexpr size_t kLineFitPoints = 5;  // the least-squares line fit declines below this

// Run resolves the library functions once, then MeasureOne handles one image at a time: it finds
// the points, calls AddFit if a fit was asked for, and returns the record with the reason for a
// failure.
struct EdgesCommand {
    std::string rect;
    std::string method = "gradient";
    std::string direction = "down";
    int threshold = 0;
    // Empty means no fit: no Fendral function is looked up and the records carry no "found".
    std::string fit;
    bool list_points = false;
    OutputOptions output;

    using FindPoints = decltype(&RNK_GetGradientEdgePoints);
    // At most one pointer is set. AddFit takes the circle branch whenever line is null, so it must
    // not be called with both null.
    struct Fits {
        decltype(&FDV_LineFittingByLS) line = nullptr;
        decltype(&FDV_ComputeCircleByLS) circle = nullptr;
    };

    // Fits the points; the reason when the fit is degenerate.
    std::string AddFit(const Fits& fits, std::vector<tagPOINT>& points, const tagRECT& r, Record& rec,
                       Overlay* o) const {
        // The results start as NaN, so when there are no points the checks below receive NaN and
        // not a plausible zero.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const int n = int(points.size());
        rec["fit"] = fit;
        std::string problem;
        if (fits.line) {
            double slope = nan, intercept = nan;
            if (n > 0) fits.line(points.data(), n, &slope, &intercept);
            problem = LineProblem(points, kLineFitPoints, slope, intercept);
            // Set before the early return, so a failed fit still leaves "found": false in the
            // record beside the point count.
            rec["found"] = problem.empty();
            if (!problem.empty()) return problem;
            rec["line"] = FittedLineRecord(slope, intercept, r.left, r.top, r.right, r.bottom);
            rec["line"]["residual_rms"] = LineResiduals(points, slope, intercept).rms;
            const Record& l = rec["line"];
            // The end points are read back from the record, so the picture shows the same line as
            // the report.
            if (o) o->Line(l["start"][0], l["start"][1], l["end"][0], l["end"][1], kGreen, {"fitted line", ""});
        } else {
            double cx = nan, cy = nan, radius = nan;
            if (n > 0) fits.circle(points.data(), n, &cx, &cy, &radius);
            // As with the line, an empty text means the circle is usable; otherwise centre, radius
            // and residuals stay out of the record.
            problem = CircleProblem(points, cx, cy, radius);
            rec["found"] = problem.empty();
            if (!problem.empty()) return problem;
            const Residuals q = CircleResiduals(points, cx, cy, radius);
            rec["center"] = {cx, cy};
            rec["radius"] = radius;
            rec["residual_rms"] = q.rms;
            rec["residual_max"] = q.max;
            if (o) o->Circle(cx, cy, radius, kGreen, {"fitted circle", "r " + PixelsText(radius)});
        }
        return "";
    }

    Outcome MeasureOne(FindPoints find, const Fits& fits, const tagRECT& r, const std::string& in,
                       const std::string& overlay) const {
        GrayImage image = ReadImage(in);
        // The finder gets a bare pixel pointer and the width but no height, so it could not notice
        // a rectangle that runs past the image. The check has to come first.
        CheckRectInImage(r, image, RectBounds::kInclusive, "--roi");
        const int dir = CodeOf(kDirections, direction);
        // One point per scan line at most.
        const size_t lines = dir <= 1 ? size_t(r.right - r.left + 1) : size_t(r.bottom - r.top + 1);
        std::vector<tagPOINT> points(lines);
        int n = find(image.pixels.data(), r, image.width, points.data(), threshold, dir);
        // Limits the returned count to 0..lines and cuts the array to it. From here on
        // points.size() is the real count, which the fit and the record rely on.
        points.resize(size_t(std::max(0, std::min(n, int(lines)))));

        Record rec;
        rec["image"] = in;
        rec["roi"] = {r.left, r.top, r.right, r.bottom};
        rec["method"] = method;
        rec["direction"] = direction;
        rec["threshold"] = threshold;
        rec["count"] = points.size();
        if (list_points) {
            Record list = Record::array();
            for (const tagPOINT& p : points) list.push_back({p.x, p.y});
            rec["points"] = list;
        }
        // Stays null without an overlay path, and AddFit accepts the null and skips its drawing.
        std::unique_ptr<Overlay> o;
        if (!overlay.empty()) o = std::make_unique<Overlay>(image);
        if (o) o->Rect(r, kYellow, {"ROI", ""});
        std::string problem;
        if (fits.line || fits.circle) problem = AddFit(fits, points, r, rec, o.get());
        if (o) {
            for (const tagPOINT& p : points) o->Point(p.x, p.y, kRed, {"edge points", ""});
            // Also reached after a failed fit, so the points that could not be fitted can still be
            // seen in the picture.
            o->Save(overlay);
            rec["overlay"] = overlay;
        }
        // Without a fit the problem text stays empty, so an image with no edge points still counts
        // as a success.
        return Outcome{rec, problem.empty(), problem};
    }

    int Run(Tool& tool) {
        const tagRECT r = RectOption(rect);
        const Library& ranoke = tool.libraries.Open("Ranoke");
        FindPoints find = nullptr;
        // The option check allows just the names in the table, so one entry matches and find is
        // set.
        for (const Finder& f : kFinders)
            if (method == f.name) find = ranoke.GetCxx<decltype(RNK_GetGradientEdgePoints)>(f.symbol);
        // Fendral is opened only when a fit is requested; plain edge finding needs Ranoke alone.
        Fits fits;
        if (fit == "line")
            fits.line = tool.libraries.Open("Fendral").GetCxx<decltype(FDV_LineFittingByLS)>("FDV_LineFittingByLS");
        if (fit == "circle")
            fits.circle =
                tool.libraries.Open("Fendral").GetCxx<decltype(FDV_ComputeCircleByLS)>("FDV_ComputeCircleByLS");
        // The rectangle and the function pointers are shared by all images. The name "found" is
        // passed only with a fit, since the records lack that member otherwise.
        return RunMeasurements(
            output, [&](const std::string& in, const std::string& ov) { return MeasureOne(find, fits, r, in, ov); },
            fit.empty() ? "" : "found");
    }
};

}  // namespace

void AddEdgesCommand(CLI::App& app, Tool& tool) {
    auto cmd = std::make_shared<EdgesCommand>();
    std::string text =
        "Edge points in a rectangle with Ranoke, optionally fitted by Fendral.\n"
        "Find the first edge point on every column (down, up) or row (right, left) of a rectangle with\n"
        "Ranoke, and optionally fit a line or a circle to the points with Fendral. A line prints as a\n"
        "point and an angle in degrees with its end points on the rectangle, and the RMS distance of\n"
        "the points; a circle with the RMS and maximum radial residual. A degenerate fit (too few\n"
        "points, points on one line for a circle) prints found false with the reason and exits with 1.\n"
        "Methods:";
    // Collected in the same loop as the help text, so the accepted names and the described ones
    // cannot differ.
    std::vector<std::string> names;
    for (const Finder& f : kFinders) {
        text += std::string("\n  ") + f.name + ": " + f.help;
        names.push_back(f.name);
    }
    CLI::App* sub = app.add_subcommand("edges", text);
    AddMeasureOptions(sub, &cmd->output, "write an RGB PNG with the points and the fit");
    AddRoiOption(sub, &cmd->rect, "the rectangle scanned (inside the image)")->required();
    sub->add_option("--method", cmd->method, "how an edge point is found (see above)")
        ->check(CLI::IsMember(names))
        ->capture_default_str();
    AddChoiceOption(sub, "--direction", &cmd->direction, kDirections,
                    "scan direction: down, up (columns), right, left (rows)");
    sub->add_option("--threshold", cmd->threshold, "edge strength (gradient, sobel) or gray level (binary), 0..255")
        ->required()
        ->check(CLI::Range(0, 255))
        ->type_name("T");
    // No default is given, so leaving the option out keeps the text empty and turns fitting off.
    sub->add_option("--fit", cmd->fit, "fit the points: line or circle")->check(CLI::IsMember({"line", "circle"}));
    sub->add_flag("--points", cmd->list_points, "list the edge points");
    // The options live in the shared object, which the stored action keeps alive until it runs;
    // tool is held by reference and must outlive the action.
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
