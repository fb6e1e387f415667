/*
 * cmd_circle.cpp - the circle subcommand: circle fits of Fendral on a
 * rectangle of an image, optionally with the minimum and maximum axes and the
 * ring measurements around the fitted centre, and an overlay picture.
 *
 *   visiontool circle IMAGE... [--roi L,T,R,B] [--method robust|ls|ls-edge]
 *              [--expected-radius R] [--threshold T] [--axes] [--axes-sigma S]
 *              [--ring] [--overlay OUT.png] [--json]
 *
 * Fendral's exports take no image height and read wherever the rectangle,
 * the centre and the chords through it lead, so every one of them is checked
 * against the image here first.
 */
#include <algorithm>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include "batch.h"
#include "commands.h"
#include "fendral.h"
#include "fit_quality.h"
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

// Takes its argument by value, so sorting leaves the caller's order alone. An even count averages
// the middle two: 3, 9, 5, 7 gives 6. An empty list gives 0.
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
    // Both distances are divisors below, so a centre on or near the top or right side is refused
    // before the loops.
    if (cy - r.top < 1.0 || r.right - cx < 1.0) return false;
    for (int x = r.left; x <= r.right; ++x) {
        // Extends the line from (x, top) through the centre down to the bottom row. With rows 0 to
        // 100 and the centre at (60, 50), x = 20 ends at 20 + 40 * 100 / 50 = 100.
        double xb = x + (cx - x) * (r.bottom - r.top) / (cy - r.top);
        // An end left of the image is judged as column 10 instead, so it passes whenever the image
        // is at least 12 pixels wide.
        if (xb < 0.0) xb = 10.0;
        // The negated form refuses NaN as well, which a plain "greater than" would let through.
        if (!(xb <= image.width - 2.0)) return false;
    }
    for (int y = r.top; y <= r.bottom; ++y) {
        // The same for lines from the right side to the left one: with columns 0 to 100 and the
        // centre at (60, 50), y = 30 ends at 30 + 20 * 100 / 40 = 80. Here both ends of the range
        // are tested, with no replacement value.
        const double yl = y + (cy - y) * (r.right - r.left) / (r.right - cx);
        if (!(yl >= 1.0 && yl <= image.height - 2.0)) return false;
    }
    return true;
}

// Entry points looked up once per run. The strings must match the exported names letter for
// letter, odd spellings included, and the types come from the declarations in fendral.h. The calls
// carry no handle, so parameters set through one of them are held inside the library.
struct Fendral {
    decltype(&FDV_CircleParmeterSet) set_params;
    decltype(&FDV_CircleFitting) fit_robust;
    decltype(&FDV_CircleDataGet) data_get;
    decltype(&FDV_CircleFittingByLS) fit_ls;
    decltype(&FDV_CirleFittingByLs_Edge) fit_edge;
    decltype(&FDV_ComputeCircleByLS) fit_points;
    decltype(&FDV_GetCircleMinMaxAxis) min_max;
    decltype(&FDV_GetCircleMinMaxAxisWithFilter) min_max_filtered;
    decltype(&FDV_SetDiameterFilterSigma) set_sigma;
    decltype(&FDV_ComputeInnerRadius) inner_radius;
    decltype(&FDV_ComputeDonutWidth) donut_width;
    explicit Fendral(const Library& f)
        : set_params(f.GetCxx<decltype(FDV_CircleParmeterSet)>("FDV_CircleParmeterSet")),
          fit_robust(f.GetCxx<decltype(FDV_CircleFitting)>("FDV_CircleFitting")),
          data_get(f.GetCxx<decltype(FDV_CircleDataGet)>("FDV_CircleDataGet")),
          fit_ls(f.GetCxx<decltype(FDV_CircleFittingByLS)>("FDV_CircleFittingByLS")),
          fit_edge(f.GetCxx<decltype(FDV_CirleFittingByLs_Edge)>("FDV_CirleFittingByLs_Edge")),
          fit_points(f.GetCxx<decltype(FDV_ComputeCircleByLS)>("FDV_ComputeCircleByLS")),
          min_max(f.GetCxx<decltype(FDV_GetCircleMinMaxAxis)>("FDV_GetCircleMinMaxAxis")),
          min_max_filtered(f.GetCxx<decltype(FDV_GetCircleMinMaxAxisWithFilter)>("FDV_GetCircleMinMaxAxisWithFilter")),
          set_sigma(f.GetCxx<decltype(FDV_SetDiameterFilterSigma)>("FDV_SetDiameterFilterSigma")),
          inner_radius(f.GetCxx<decltype(FDV_ComputeInnerRadius)>("FDV_ComputeInnerRadius")),
          donut_width(f.GetCxx<decltype(FDV_ComputeDonutWidth)>("FDV_ComputeDonutWidth")) {}
};

// fitted tells whether the fit call reported a circle. The least-squares calls give no such answer
// here and set it true, leaving the verdict to CircleProblem, which looks at the points and the
// values.
struct Circle {
    double cx = 0, cy = 0, radius = 0;
    bool fitted = false;
    std::vector<tagPOINT> points;  // the points the circle was fitted to
};

// Stands for "no inner radius measured". It is assigned and passed on, never computed, so
// comparing it exactly is sound; 0 could not serve, as a median can be 0.
constexpr double kNoRing = -1.0;

// axes is null when no axes were asked for; otherwise entry 0 is the minimum and entry 1 the
// maximum axis, the order AddAxes fills them in. When nothing was found, only the rectangle is
// drawn, whatever the other arguments hold.
void DrawOverlay(GrayImage& image, const tagRECT& r, const Circle& c, bool found, const DIAMETER_DATA_STRUCT* axes,
                 double inner, const std::string& path) {
    Overlay o(image);
    o.Rect(r, kYellow, {"ROI", ""});
    if (found) {
        o.Circle(c.cx, c.cy, c.radius, kGreen, {"circle, radius", "r " + PixelsText(c.radius)});
        o.Cross(c.cx, c.cy, 4, kRed, {"centre", ""});
    }
    if (found && axes) {
        o.Line(axes[0].x1, axes[0].y1, axes[0].x2, axes[0].y2, kBlue, {"minimum axis", PixelsText(axes[0].length)});
        o.Line(axes[1].x1, axes[1].y1, axes[1].x2, axes[1].y2, kMagenta, {"maximum axis", PixelsText(axes[1].length)});
    }
    if (found && inner != kNoRing) o.Circle(c.cx, c.cy, inner, kCyan, {"inner radius", "r " + PixelsText(inner)});
    o.Save(path);
}

// The command uses the table of methods, and the methods read the command's fields. Declaring the
// struct here breaks that circle, since FitCall needs no more than a reference to it.
struct CircleCommand;
using FitCall = Circle (*)(const CircleCommand&, const Fendral&, GrayImage&, const tagRECT&);

// The fitting methods: name, call, help.
struct FitMethod {
    const char* name;
    FitCall fit;
    const char* help;
};
// Declared ahead of its definition so that Run can loop over it. The loop needs the element count,
// so the 3 must be kept equal to the one at the definition.
extern const FitMethod kFitMethods[3];

struct CircleCommand {
    std::string rect;
    std::string method = "robust";
    int expected_radius = 0;
    int threshold = 100;
    bool axes = false;
    double axes_sigma = 3.0;
    bool ring = false;
    int sample_divisor = 10;
    double center_margin = 0.25, radius_low = 0.25, radius_high = 0.75, outlier_weight = -1.0;
    OutputOptions output;
    // Null until AddCircleCommand fills them; CheckOptions dereferences all of them except --roi,
    // which RectFor tests. They show whether an option was given, even if its value equals the
    // default.
    CLI::Option *rect_opt = nullptr, *expected_opt = nullptr, *threshold_opt = nullptr, *sigma_opt = nullptr,
                *robust_opts[5] = {};

    // Refuses options that the chosen method would ignore, so a run cannot quietly differ from
    // what was asked. It needs no image and no library and therefore runs first.
    void CheckOptions() const {
        const bool robust = method == "robust", edge = method == "ls-edge";
        if (robust && *expected_opt) throw ToolError("--expected-radius applies to --method ls or ls-edge only");
        if (!edge && *threshold_opt) throw ToolError("--threshold applies to --method ls-edge only");
        for (CLI::Option* o : robust_opts)
            if (!robust && *o) throw ToolError(o->get_name() + " applies to --method robust only");
        if (*sigma_opt && !axes) throw ToolError("--axes-sigma needs --axes");
        // The radii kept lie between the two fractions, so equal or swapped bounds would leave
        // none.
        if (robust && radius_low >= radius_high) throw ToolError("--radius-low must be below --radius-high");
    }

    // Depends on the image size, so it is worked out anew for each input; the default rectangle
    // can differ between the files of one batch.
    tagRECT RectFor(const GrayImage& image) const {
        const bool edge = method == "ls-edge";
        tagRECT r{0, 0, image.width - 1, image.height - 1};
        // Leaves the last column and row free for the edge scan: a 640 x 480 image gives right 638
        // and bottom 478.
        if (edge) r = tagRECT{0, 0, image.width - 2, image.height - 2};
        if (*rect_opt) r = RectOption(rect);
        if (edge) {
            // The edge scan reads one column and row beyond the rectangle.
            if (r.right >= image.width - 1 || r.bottom >= image.height - 1)
                throw ToolError("--roi " + RectText(r) +
                                ": --method ls-edge reads one column and row beyond it, "
                                "so right and bottom must stay below " +
                                std::to_string(image.width - 1) + " and " + std::to_string(image.height - 1));
            if (r.right - r.left < 2 || r.bottom - r.top < 2)
                throw ToolError("--roi " + RectText(r) + " is too small for --method ls-edge (3 x 3 at least)");
        }
        // The ls-edge limits are tested before this general check, so a rectangle that is too
        // large for that method gets the message that explains why.
        CheckRectInImage(r, image, RectBounds::kInclusive, "--roi");
        return r;
    }

    // Checks the centre and the chords before calling the library, which reads pixels along them
    // and is given no image height. A chord that would leave the image makes the whole input fail,
    // even though its circle was found.
    void AddAxes(const Fendral& f, GrayImage& image, const tagRECT& r, const Circle& c, const std::string& in,
                 Record& rec, DIAMETER_DATA_STRUCT* axes_out) const {
        const bool centre_inside = c.cx >= r.left && c.cx <= r.right && c.cy >= r.top && c.cy <= r.bottom;
        if (!centre_inside || !ChordsStayInImage(r, c.cx, c.cy, image))
            throw ToolError(in + ": the axis chords through the fitted centre (" + std::to_string(c.cx) + ", " +
                            std::to_string(c.cy) + ") would leave the image; give a --roi around the part");
        // The test is whether --axes-sigma was given, not its value, since the field has a default
        // of 3.0. The sigma is a separate setting in the library and has to be set before the
        // filtered call that uses it.
        if (*sigma_opt) {
            f.set_sigma(axes_sigma);
            f.min_max_filtered(r, image.pixels.data(), image.width, c.cx, c.cy, &axes_out[0], &axes_out[1]);
        } else {
            f.min_max(r, image.pixels.data(), image.width, c.cx, c.cy, &axes_out[0], &axes_out[1]);
        }
        rec["min_axis"] = AxisRecord(axes_out[0]);
        rec["max_axis"] = AxisRecord(axes_out[1]);
    }

    // Measures along rays from the rectangle's border to the centre and records medians, which a
    // few stray rays hardly move. Returns the median inner radius for the overlay, or kNoRing when
    // no ray gave one.
    double AddRing(const Fendral& f, GrayImage& image, const tagRECT& r, const Circle& c, const std::string& in,
                   Record& rec) const {
        // Negating the whole condition also refuses a NaN centre, for which every comparison is
        // false.
        if (!(c.cx >= r.left && c.cx <= r.right && c.cy >= r.top && c.cy <= r.bottom))
            throw ToolError(in + ": the fitted centre lies outside --roi " + RectText(r) +
                            "; the ring is measured along rays from the rectangle to the centre");
        // Counts the pixels of all four sides, with the corners twice: 101 x 51 pixels give 202 +
        // 102 = 304 rays.
        const size_t rays = 2 * size_t(r.right - r.left + 1) + 2 * size_t(r.bottom - r.top + 1);
        std::vector<DIAMETER_DATA_STRUCT> inner(rays), width(rays);
        // Neither call is told how large its output array is, so both arrays must already have
        // room for one entry per ray.
        const int ni = f.inner_radius(r, c.cx, c.cy, image.pixels.data(), image.width, inner.data());
        const int nw = f.donut_width(r, c.cx, c.cy, image.pixels.data(), image.width, width.data());
        // The returned counts set the sizes, held to what the arrays contain, so entries that were
        // not filled stay out of the medians.
        inner.resize(size_t(std::clamp(ni, 0, int(rays))));
        width.resize(size_t(std::clamp(nw, 0, int(rays))));
        std::vector<double> li, lw;
        for (const auto& d : inner) li.push_back(d.length);
        for (const auto& d : width) lw.push_back(d.length);
        const double inner_median = Median(li);
        rec["inner_radius"] = {{"min", li.empty() ? 0.0 : li.front()}, {"median", inner_median}};
        // The empty case is handled apart because min_element and max_element would return the end
        // iterator, which must not be dereferenced.
        rec["ring_width"] = {{"median", Median(lw)},
                             {"min", lw.empty() ? 0.0 : *std::min_element(lw.begin(), lw.end())},
                             {"max", lw.empty() ? 0.0 : *std::max_element(lw.begin(), lw.end())}};
        rec["rays"] = rays;
        return inner.empty() ? kNoRing : inner_median;
    }

    // Reads the image, settles the rectangle, runs the chosen fit and then judges it; axes and
    // ring are measured only around an accepted circle. A rejected fit still yields a record, with
    // the reason and the point count.
    Outcome MeasureOne(const Fendral& f, const FitMethod& m, const std::string& in, const std::string& overlay) const {
        GrayImage image = ReadImage(in);
        const tagRECT r = RectFor(image);
        const Circle c = m.fit(*this, f, image, r);
        // Two gates: the fit itself must report a circle, and that circle must not be degenerate.
        // An empty string means both were passed.
        const std::string problem = c.fitted ? CircleProblem(c.points, c.cx, c.cy, c.radius) : "circle not found";
        Record rec;
        rec["image"] = in;
        rec["method"] = method;
        rec["roi"] = {r.left, r.top, r.right, r.bottom};
        rec["found"] = problem.empty();
        if (!problem.empty()) rec["reason"] = problem;
        // Computed for rejected fits as well, because the point count helps to explain the
        // rejection; the residuals themselves are recorded only for an accepted circle.
        const Residuals q = CircleResiduals(c.points, c.cx, c.cy, c.radius);
        rec["points"] = q.points;
        DIAMETER_DATA_STRUCT axes_out[2] = {};
        double inner = kNoRing;
        if (problem.empty()) {
            rec["center"] = {c.cx, c.cy};
            rec["radius"] = c.radius;
            rec["residual_rms"] = q.rms;
            rec["residual_max"] = q.max;
            if (axes) AddAxes(f, image, r, c, in, rec, axes_out);
            if (ring) inner = AddRing(f, image, r, c, in, rec);
        }
        if (!overlay.empty()) {
            DrawOverlay(image, r, c, problem.empty(), axes ? axes_out : nullptr, inner, overlay);
            rec["overlay"] = overlay;
        }
        return Outcome{rec, problem.empty(), problem};
    }

    int Run(Tool& tool) {
        CheckOptions();
        // The parser accepts only names from the table, so the loop finds a match; the first entry
        // is merely the starting value.
        const FitMethod* m = &kFitMethods[0];
        for (const FitMethod& fm : kFitMethods)
            if (method == fm.name) m = &fm;
        const Fendral f(tool.libraries.Open("Fendral"));
        return RunMeasurements(
            output, [&](const std::string& in, const std::string& ov) { return MeasureOne(f, *m, in, ov); }, "found");
    }
};

// Three calls share state inside the library: the parameters are stored, the fit uses them, and
// the result is fetched afterwards. They must stay in this order with no other fit in between.
Circle FitRobust(const CircleCommand& cmd, const Fendral& f, GrayImage& image, const tagRECT& r) {
    CIRCLE_PARAM_STRUCT p{};
    p.sampleDivisor = cmd.sample_divisor;
    p.centerMargin = cmd.center_margin;
    p.radiusLow = cmd.radius_low;
    p.radiusHigh = cmd.radius_high;
    p.outlierWeight = cmd.outlier_weight;
    f.set_params(&p);
    Circle c;
    c.fitted = f.fit_robust(r, image.pixels.data(), image.width) == 1;
    // Fetched even after a failed fit; fitted then keeps MeasureOne from reporting these values as
    // a circle.
    CIRCLE_DATA_GET_STRUCT d{};
    f.data_get(&d);
    c.cx = d.centerX;
    c.cy = d.centerY;
    c.radius = d.radius;
    // The library does not hand out its points, so the white boundary is collected again here. The
    // residuals thus cover the whole boundary, including points far from the circle.
    c.points = WhiteBoundary(image, r);
    return c;
}

// The points behind a least-squares fit: all passes, or with an expected
// radius the pass whose own fit is the circle reported.
std::vector<tagPOINT> PointsOfFit(const Fendral& f, const Circle& c, bool per_pass,
                                  const std::function<std::vector<tagPOINT>(int)>& pass_points) {
    if (!per_pass) return pass_points(-1);
    // Fits each pass again to learn which one the library chose. If two passes give the same
    // circle, the higher number wins.
    for (int pass = 3; pass >= 0; --pass) {
        std::vector<tagPOINT> pts = pass_points(pass);
        // An empty pass keeps these zeros and so can match only a circle that is itself all zeros.
        double x = 0, y = 0, rad = 0;
        if (!pts.empty()) f.fit_points(pts.data(), int(pts.size()), &x, &y, &rad);
        // Exact comparison is intended: the same points through the same library should reproduce
        // the same values, while a tolerance could pick a neighbouring pass. If no pass matches,
        // the points of all passes are used.
        if (x == c.cx && y == c.cy && rad == c.radius) return pts;
    }
    return pass_points(-1);
}

// An expected radius of 0 fits all points at once; any other value makes the library choose among
// separate passes, and PointsOfFit then has to find the chosen one.
Circle FitLs(const CircleCommand& cmd, const Fendral& f, GrayImage& image, const tagRECT& r) {
    Circle c;
    f.fit_ls(r, image.pixels.data(), image.width, &c.cx, &c.cy, &c.radius, cmd.expected_radius);
    c.fitted = true;
    c.points = PointsOfFit(f, c, cmd.expected_radius != 0, [&](int pass) { return WhiteBoundary(image, r, pass); });
    return c;
}

Circle FitLsEdge(const CircleCommand& cmd, const Fendral& f, GrayImage& image, const tagRECT& r) {
    Circle c;
    f.fit_edge(r, image.pixels.data(), image.width, &c.cx, &c.cy, &c.radius, cmd.threshold, cmd.expected_radius);
    c.fitted = true;
    // The threshold must be the one given to the fit, or the collected points would not be those
    // behind the circle.
    c.points = PointsOfFit(f, c, cmd.expected_radius != 0,
                           [&](int pass) { return SobelBoundary(image, r, cmd.threshold, pass); });
    return c;
}

// A new method needs its entry here and the count raised in both places. CheckOptions and RectFor
// compare method names as text, so a renamed entry must be changed there too.
const FitMethod kFitMethods[3] = {
    {"robust", FitRobust, "centres of boundary point triples of the white (255) part, median radius"},
    {"ls", FitLs, "least squares on the white boundary"},
    {"ls-edge", FitLsEdge, "least squares on Sobel edges of a gray image"},
};

}  // namespace

void AddCircleCommand(CLI::App& app, Tool& tool) {
    // The parser stores pointers to the fields, so the object is shared with the callback below,
    // which keeps it alive after this function returns.
    auto cmd = std::make_shared<CircleCommand>();
    CLI::App* sub =
        app.add_subcommand("circle",
                           "Fit a circle with Fendral; optionally its axes and ring measurements.\n"
                           "Fit a circle with Fendral in a rectangle of each image and print centre and radius.\n"
                           "robust: centres of boundary point triples of the white (255) part, median radius;\n"
                           "ls: least squares on the white boundary; ls-edge: least squares on Sobel edges of a\n"
                           "gray image. --axes adds the minimum and maximum axis through the centre, --ring the\n"
                           "inner radius and the ring width along rays from the rectangle's border to the centre.\n"
                           "Each fit reports its point count and the RMS and maximum of the radial residuals.\n"
                           "A fit that finds no circle, or a degenerate one (too few points, points on one line,\n"
                           "a radius of 0 or not finite), prints found false with the reason and exits with 1.");
    AddMeasureOptions(sub, &cmd->output, "write an RGB PNG with the rectangle, circle, centre and axes");
    cmd->rect_opt = AddRoiOption(sub, &cmd->rect, "the part to fit (default: the whole image)");
    // The help text and the accepted names are both built from the table, so they cannot drift
    // apart from the methods that Run can choose.
    std::string methods = "the fit:";
    std::vector<std::string> names;
    for (const FitMethod& m : kFitMethods) {
        methods += std::string("\n") + m.name + ": " + m.help;
        names.push_back(m.name);
    }
    sub->add_option("--method", cmd->method, methods)->check(CLI::IsMember(names))->capture_default_str();
    cmd->expected_opt = sub->add_option("--expected-radius", cmd->expected_radius,
                                        "ls, ls-edge: fit each scan direction apart and keep the one whose radius\n"
                                        "is nearest R (0: fit all points at once)")
                            ->check(CLI::Range(0, kMaxImageSide))
                            ->type_name("R");
    // A Sobel kernel weighs one side 1, 2, 1, so for 8-bit gray values one direction reaches at
    // most 4 * 255 = 1020.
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
    // All five slots must be filled, since CheckOptions dereferences each of them. Their order
    // does not matter, because the message takes the name from the option itself.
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
    // With the defaults and a rectangle 200 pixels wide, radii between 50 and 150 are kept.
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
    // Only stores the action; the option checks in CheckOptions run when it is called, after the
    // whole command line has been parsed.
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
