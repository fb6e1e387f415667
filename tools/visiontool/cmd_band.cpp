/*
 * cmd_band.cpp - the band subcommand: one find-marker run of Vesmar per
 * image, as a host runs it: allocate a type-2 measurement object for the
 * image size, set the ROI, orientation, edge kind, sampling and profile edge
 * method, find the marker, read whether it located the band, the distance,
 * the three lines and the gray profile across the band, free it.
 *
 *   visiontool band IMAGE... --roi L,T,R,B [--orientation vertical|horizontal]
 *              [--sampling direct|bilinear|inverse-distance|cubic]
 *              [--edge-kind rising|falling|both] [--edges subpixel|whole|coarse]
 *              [--profile FILE.csv] [--plot FILE.png] [--overlay OUT.png] [--json]
 *
 * Each edge's contrast is the step height of the profile: the difference of
 * the mean gray values on either side of the edge, the sides running to the
 * profile's ends or to the other edge and keeping 3 pixels from each edge.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "batch.h"
#include "commands.h"
#include "image_io.h"
#include "lines.h"
#include "options.h"
#include "output.h"
#include "overlay.h"
#include "plot.h"
#include "tool_error.h"
#include "vesmar.h"

namespace visiontool {

namespace {

// Inquiries of the sub-pixel measurement: whether the last run located the
// band, the profile's length and steps, and the profile itself.
constexpr int kInquireLocated = 4, kInquireProfileInfo = 5, kInquireProfile = 6;
// Marks a contrast that could not be worked out. JSON has no NaN, so MakeRecord writes such a
// value as null.
constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
// Keeps the blurred ramp of an edge out of the side means: with edges at 20 and 40 the inside mean
// covers indices 23 to 37.
constexpr int kSideMargin = 3;  // pixels kept from an edge when taking a side's mean

// The words are what the user types; the numbers go to the library unchanged as parameter values,
// so they have to agree with its own codes.
const Choices kSamplings = {{"direct", 0}, {"bilinear", 1}, {"inverse-distance", 2}, {"cubic", 3}};
const Choices kEdgeKinds = {{"rising", 0}, {"falling", 1}, {"both", 2}};
// subpixel: moment-preserving edges (method 4); whole: the strongest whole
// steps (0); coarse: the edge lines of the search, not refined (1).
const Choices kEdgeMethods = {{"subpixel", 4}, {"whole", 0}, {"coarse", 1}};
// The order follows the result arrays: index 0 is the first edge, 1 the centre line, 2 the second
// edge. MakeRecord uses one index for both.
const char* const kLineNames[3] = {"first_edge", "centre_line", "second_edge"};

// Entry points looked up once per run and shared by its images. The types come from the
// declarations in vesmar.h, so the compiler checks the calls, but the pointers are usable only
// while the library stays loaded.
struct Vesmar {
    decltype(&VesmarAlloc) alloc;
    decltype(&VesmarFree) free;
    decltype(&VesmarSetParam) set;
    decltype(&VesmarInquire) inquire;
    decltype(&VesmarFindMarker) find;
    explicit Vesmar(const Library& lib)
        : alloc(lib.Get<decltype(VesmarAlloc)>("VesmarAlloc")),
          free(lib.Get<decltype(VesmarFree)>("VesmarFree")),
          set(lib.Get<decltype(VesmarSetParam)>("VesmarSetParam")),
          inquire(lib.Get<decltype(VesmarInquire)>("VesmarInquire")),
          find(lib.Get<decltype(VesmarFindMarker)>("VesmarFindMarker")) {}
};

// Codes as the library takes them, not the words of the command line; Settings() overwrites every
// default here.
struct BandSettings {
    tagRECT roi{};
    int orientation = 0, sampling = 0, edge_kind = 2, edge_method = 4;
};

// The three-element arrays hold first edge, centre line and second edge in that order. contrast
// has no centre entry, so index 2 of the others matches index 1 there.
struct BandResult {
    bool located = false;
    double distance = 0, slopes[3] = {}, intercepts[3] = {}, sx[3] = {}, sy[3] = {}, ex[3] = {}, ey[3] = {};
    std::vector<double> profile;
    // Rising and falling whole steps, then the rising and falling positions used; -1: none.
    double steps[4] = {-1, -1, -1, -1};
    double contrast[2] = {kNan, kNan};  // first and second edge
};

// Works in two steps because the length must be known before the buffer can be sized. On failure
// the profile is left empty, which Contrasts and WriteProfileCsv take as "no profile".
void ReadProfile(const Vesmar& v, int handle, BandResult& out) {
    double n = 0;
    // Written as !(n >= 1) so that a NaN length is refused too; the upper bound keeps a wild value
    // from turning into a huge allocation.
    if (v.inquire(handle, kInquireProfileInfo, &n, out.steps) != 1 || !(n >= 1) || n > 1e6) return;
    out.profile.assign(size_t(n), 0.0);
    // Without the clear, the zeros from assign would pass for measured gray values.
    if (v.inquire(handle, kInquireProfile, out.profile.data(), nullptr) != 1) out.profile.clear();
}

// Takes one image through the whole life of a measurement object: create, set parameters, find,
// inquire, free. The results are copied into a BandResult, so nothing in it depends on the object
// afterwards. A refused run throws, while a run that finds no band returns normally with located
// false.
BandResult Measure(const Vesmar& v, GrayImage& image, const BandSettings& s, const std::string& in) {
    int handle = 0;
    // Checked before the guard below exists, so a failed creation does not lead to a free call.
    if (v.alloc(&handle, 2, image.width, image.height) != 1)
        throw ToolError(in + ": Vesmar could not create a measurement object", kExitFailure);
    // Frees the object on every way out, including the throw after a refused run. The inquiries
    // must therefore stay inside this function.
    struct Release {
        decltype(&VesmarFree) f;
        int h;
        ~Release() { f(h); }
    } release{v.free, handle};
    // The parameters are passed by address and s is const, so each value gets a local copy.
    int left = s.roi.left, top = s.roi.top, right = s.roi.right, bottom = s.roi.bottom;
    int orient = s.orientation, kind = s.edge_kind, smp = s.sampling, method = s.edge_method;
    v.set(handle, VESMAR_PARAM_ROI_TOP_LEFT, &left, &top);
    v.set(handle, VESMAR_PARAM_ROI_BOTTOM_RIGHT, &right, &bottom);
    v.set(handle, VESMAR_PARAM_ORIENTATION, &orient, nullptr);
    v.set(handle, VESMAR_PARAM_EDGE_KIND, &kind, nullptr);
    v.set(handle, VESMAR_PARAM_SAMPLE_METHOD, &smp, nullptr);
    v.set(handle, VESMAR_PARAM_EDGE_METHOD, &method, nullptr);
    // All parameters have to be set before this call, since it does the measuring; the inquiries
    // below only read what it left in the object.
    const int rc = v.find(handle, image.pixels.data());
    if (rc != 1)
        throw ToolError(in + ": Vesmar refused the measurement (result " + std::to_string(rc) + ")", kExitFailure);

    BandResult r;
    v.inquire(handle, VESMAR_INQUIRE_DISTANCE, &r.distance, nullptr);
    v.inquire(handle, VESMAR_INQUIRE_LINES, r.slopes, r.intercepts);
    v.inquire(handle, VESMAR_INQUIRE_START_POINTS, r.sx, r.sy);
    v.inquire(handle, VESMAR_INQUIRE_END_POINTS, r.ex, r.ey);
    // The answer arrives as a double, even though it is a yes or no.
    double located = 0;
    if (v.inquire(handle, kInquireLocated, &located, nullptr) == 1) {
        r.located = located == 1.0;
    } else {
        // A library without that inquiry: a fresh object keeps zero lines when no band is found.
        for (int i = 0; i < 3; ++i) r.located = r.located || r.sx[i] != 0 || r.sy[i] != 0 || r.ex[i] != 0;
    }
    // Without a band the profile stays empty and the steps stay -1, so later stages have nothing
    // to report from them.
    if (r.located) ReadProfile(v, handle, r);
    return r;
}

// Averages the samples at whole indices within [from, to], cut to the profile: 0 to 17.4 takes
// indices 0 to 17. p must not be empty, because the clamps need a last index of at least 0.
double MeanOf(const std::vector<double>& p, double from, double to) {
    const long n = long(p.size());
    long a = std::max(0L, long(std::ceil(from))), b = std::min(n - 1, long(std::floor(to)));
    // A side narrower than its margins leaves no index, so the sample nearest its middle stands
    // in. Edges at 10 and 14 give the range 13 to 11, hence index 12; an edge at 1 gives 0 to -2,
    // which is clamped to index 0.
    if (a > b) a = b = std::clamp(long(std::lround((from + to) / 2)), 0L, n - 1);
    double sum = 0;
    for (long i = a; i <= b; ++i) sum += p[size_t(i)];
    return sum / double(b - a + 1);
}

// The step heights at the edges used (or the whole steps where none was used).
void Contrasts(BandResult& r) {
    const std::vector<double>& p = r.profile;
    if (p.empty()) return;
    // The positions used (entries 2 and 3) win; the whole steps count only when neither of those
    // is set.
    std::vector<double> at;
    for (int k : {2, 3})
        if (r.steps[k] >= 0) at.push_back(r.steps[k]);
    if (at.empty())
        for (int k : {0, 1})
            if (r.steps[k] >= 0) at.push_back(r.steps[k]);
    // steps is ordered by rising and falling, but contrast by place along the profile. A dark band
    // falls first and a bright one rises first, so the positions are sorted.
    std::sort(at.begin(), at.end());
    const double end = double(p.size()) - 1, m = kSideMargin;
    // One edge has no inside, so its two sides run to the ends of the profile; the second contrast
    // stays NaN.
    if (at.size() == 1) {
        r.contrast[0] = std::fabs(MeanOf(p, at[0] + m, end) - MeanOf(p, 0, at[0] - m));
    } else if (at.size() >= 2) {
        // With 60 samples and edges at 20 and 40, the means cover 0 to 17, 23 to 37 and 43 to 59.
        // Means of 200, 50 and 190 give contrasts of 150 and 140.
        const double inside = MeanOf(p, at[0] + m, at[1] - m);
        r.contrast[0] = std::fabs(inside - MeanOf(p, 0, at[0] - m));
        r.contrast[1] = std::fabs(MeanOf(p, at[1] + m, end) - inside);
    }
}

// A step of -1 means none was found and becomes null, so a reader cannot take it for a position.
Record ProfileRecord(const BandResult& r) {
    auto or_null = [](double v) { return v >= 0 ? Record(v) : Record(nullptr); };
    return Record{{"length", r.profile.size()},
                  {"rising_step", or_null(r.steps[0])},
                  {"falling_step", or_null(r.steps[1])},
                  {"rising_position", or_null(r.steps[2])},
                  {"falling_position", or_null(r.steps[3])}};
}

// Returns the reason for rejecting the result, or an empty string when it is usable. The finite
// test comes before the comparison because NaN <= 0 is false and would slip through.
std::string CheckDegenerate(const BandResult& r) {
    if (!r.located) return "band not found";
    if (!std::isfinite(r.distance)) return "band not found: the width is not finite";
    if (r.distance <= 0) return "band not found: the width is 0";
    return "";
}

// The rectangle is drawn even without a band, to show where the search took place. MeasureOne
// clears located for a degenerate width first, so those lines are left out as well.
void DrawOverlay(GrayImage& image, const tagRECT& roi, const BandResult& r, const std::string& path) {
    Overlay o(image);
    o.Rect(roi, kYellow, {"ROI", ""});
    if (r.located) {
        o.Line(r.sx[0], r.sy[0], r.ex[0], r.ey[0], kGreen, {"edges", ""});
        o.Line(r.sx[2], r.sy[2], r.ex[2], r.ey[2], kGreen, {"edges", ""});
        o.Line(r.sx[1], r.sy[1], r.ex[1], r.ey[1], kRed, {"centre line, width", "width " + PixelsText(r.distance, 3)});
    }
    o.Save(path);
}

// Linear between neighbouring samples: with p[12] = 100 and p[13] = 140, t = 12.25 gives 110. The
// last index has no right neighbour and returns its own sample. p must not be empty.
double Interpolated(const std::vector<double>& p, double t) {
    const size_t k = size_t(std::clamp(t, 0.0, double(p.size() - 1)));
    if (k + 1 >= p.size()) return p[k];
    return p[k] + (t - double(k)) * (p[k + 1] - p[k]);
}

// Profile rows come first, then up to four rows for the steps that exist, told apart by the kind
// column. An empty profile leaves just the header line.
void WriteProfileCsv(const std::string& path, const BandResult& r) {
    std::string text = "position_px,mean_gray,kind\n";
    char line[96];
    for (size_t i = 0; i < r.profile.size(); ++i) {
        std::snprintf(line, sizeof line, "%zu,%.4f,profile\n", i, r.profile[i]);
        text += line;
    }
    const char* kinds[4] = {"rising_step", "falling_step", "rising_position", "falling_position"};
    for (int k = 0; k < 4; ++k)
        if (r.steps[k] >= 0 && !r.profile.empty()) {
            // A position used can lie between two samples, so its gray value is interpolated
            // rather than looked up.
            std::snprintf(line, sizeof line, "%.4f,%.4f,%s\n", r.steps[k], Interpolated(r.profile, r.steps[k]),
                          kinds[k]);
            text += line;
        }
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

struct BandCommand {
    std::string roi;
    std::string orientation = "vertical", sampling = "direct", edge_kind = "both", edges = "subpixel";
    std::string profile, plot;
    OutputOptions output;

    // Turns the option words into library codes; the words themselves are kept for the record.
    BandSettings Settings(const tagRECT& r) const {
        BandSettings s;
        s.roi = r;
        s.orientation = CodeOf(kOrientations, orientation);
        s.sampling = CodeOf(kSamplings, sampling);
        s.edge_kind = CodeOf(kEdgeKinds, edge_kind);
        s.edge_method = CodeOf(kEdgeMethods, edges);
        return s;
    }

    // A result without a band ends after "located", so readers must test that field before they
    // look for width, lines or profile.
    Record MakeRecord(const std::string& in, const tagRECT& r, const BandResult& res) const {
        Record rec;
        rec["image"] = in;
        rec["roi"] = {r.left, r.top, r.right, r.bottom};
        rec["orientation"] = orientation;
        rec["sampling"] = sampling;
        rec["edge_kind"] = edge_kind;
        rec["edges"] = edges;
        rec["located"] = res.located;
        if (!res.located) return rec;
        rec["width"] = res.distance;
        for (int i = 0; i < 3; ++i) {
            rec[kLineNames[i]] =
                LineRecord(res.sx[i], res.sy[i], res.ex[i], res.ey[i], res.slopes[i], res.intercepts[i]);
            if (i != 1)
                rec[kLineNames[i]]["contrast"] =
                    std::isfinite(res.contrast[i / 2]) ? Record(res.contrast[i / 2]) : Record(nullptr);
        }
        rec["profile"] = ProfileRecord(res);
        return rec;
    }

    // The image is read first because the rectangle can be checked only against its size. One
    // verdict from CheckDegenerate then steers the record, the overlay and the Outcome alike.
    Outcome MeasureOne(const Vesmar& v, const tagRECT& r, const std::string& in, const std::string& overlay) const {
        GrayImage image = ReadImage(in);
        CheckRectInImage(r, image, RectBounds::kInclusive, "--roi");
        // Both corners belong to the rectangle, so columns 10 to 12 make a width of 3 and a
        // difference of 2, the smallest accepted.
        if (r.right - r.left < 2 || r.bottom - r.top < 2)
            throw ToolError("--roi " + RectText(r) + " is too small to hold a band (3 x 3 at least)");
        BandResult res = Measure(v, image, Settings(r), in);
        Contrasts(res);
        const std::string problem = CheckDegenerate(res);
        // Must happen before MakeRecord and DrawOverlay, which look at located and would otherwise
        // report a band of zero or non-finite width.
        if (!problem.empty()) res.located = false;
        Outcome out{MakeRecord(in, r, res), problem.empty(), problem};
        if (!problem.empty()) out.record["reason"] = problem;
        if (!profile.empty()) WriteProfileCsv(profile, res);
        if (!plot.empty())
            WriteBytes(plot, PlotProfilePng({"gray profile across the band: " + BaseName(in), res.profile, res.steps[0],
                                             res.steps[1], res.steps[2], res.steps[3]}));
        if (!overlay.empty()) {
            DrawOverlay(image, r, res, overlay);
            out.record["overlay"] = overlay;
        }
        return out;
    }

    int Run(Tool& tool) {
        const tagRECT r = RectOption(roi);
        // Each option names one fixed file, which every further image would overwrite.
        if ((!profile.empty() || !plot.empty()) && output.images.size() != 1)
            throw ToolError("--profile and --plot take a single input image");
        if (!plot.empty() && OutputFormatOf(plot) != "png")
            throw ToolError("--plot " + plot + ": plots are written as PNG; the name must end in .png");
        // The lambda holds v and r by reference; that works because RunMeasurements returns an
        // exit code only once its measuring is done.
        const Vesmar v(tool.libraries.Open("Vesmar"));
        return RunMeasurements(
            output, [&](const std::string& in, const std::string& overlay) { return MeasureOne(v, r, in, overlay); },
            "located");
    }
};

}  // namespace

// The parser writes into the fields of cmd through pointers, so the object must outlive this
// function. The callback's copy of the shared pointer keeps it alive.
void AddBandCommand(CLI::App& app, Tool& tool) {
    auto cmd = std::make_shared<BandCommand>();
    CLI::App* sub = app.add_subcommand(
        "band",
        "Measure a marker band with Vesmar: edge lines, centre line and width.\n"
        "Measure a straight marker band with Vesmar: its two edge lines inside --roi, the centre line\n"
        "and the width (the distance between the edges), one find-marker run per image. By default the\n"
        "edges are placed to a fraction of a pixel (--edges subpixel, looking for both steps); the width\n"
        "prints with 3 decimals. Lines print as a point and an angle in degrees (counter-clockwise from\n"
        "the x axis, in (-90, 90]) with their end points; JSON adds slope and intercept when finite.\n"
        "Each edge's contrast is the step height of the gray profile across the band. A run that does\n"
        "not locate the band says \"band not found\" and exits with 1 (in a batch: \"located\": false).");
    AddMeasureOptions(sub, &cmd->output,
                      "write an RGB PNG with the ROI, the edge lines, the centre line and the width");
    AddRoiOption(sub, &cmd->roi, "the region holding the band")->required();
    AddChoiceOption(sub, "--orientation", &cmd->orientation, kOrientations,
                    "vertical: the band runs down the image (its edges cross the rows); horizontal: across");
    AddChoiceOption(sub, "--sampling", &cmd->sampling, kSamplings,
                    "how the profile samples the image: pixel values, bilinear, inverse distance, cubic patch");
    AddChoiceOption(sub, "--edge-kind", &cmd->edge_kind, kEdgeKinds, "steps to look for; only both refines the edges");
    AddChoiceOption(sub, "--edges", &cmd->edges, kEdgeMethods,
                    "subpixel: moment-preserving edge positions; whole: the strongest whole-pixel steps;\n"
                    "coarse: the edge lines of the search, not refined");
    sub->add_option("--profile", cmd->profile,
                    "write the gray profile across the band as CSV: position_px, mean_gray, kind (profile rows,\n"
                    "then the whole-index steps and the positions used)")
        ->type_name("FILE.csv");
    sub->add_option("--plot", cmd->plot, "draw the profile with its steps and the positions used")
        ->type_name("FILE.png");
    // Parsing only stores the action. The measurement starts when tool.action is called, by which
    // time all option values are in place.
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
