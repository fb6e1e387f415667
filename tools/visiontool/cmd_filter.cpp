/*
 * cmd_filter.cpp - the filter subcommand: Ranoke's image operators
 * (smoothing, median, sharpening, equalisation, edge and threshold images,
 * thinning, rotation, zoom in and out, and border fill), one image in, one
 * image out.
 *
 *   visiontool filter IN... OUT --op OP [--radius R] [--amount A] [--threshold T]
 *              [--below] [--rect L,T,R,B] [--degrees D] [--factor XxY] [--step XxY]
 *              [--from V] [--to V] [--json]
 *
 * Each operation lists the options it needs and those it may take; the
 * others are refused. The rectangle operators take no image height and read
 * where the rectangle says, so it is checked against each image for exactly
 * the pixels the operator reads. The output buffer starts as a copy of the
 * input (zero for the edge images, which write only their edges) and has the
 * size the operation produces.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "batch.h"
#include "commands.h"
#include "image_io.h"
#include "options.h"
#include "output.h"
#include "ranoke.h"
#include "tool_error.h"

namespace visiontool {

namespace {

// Runs one of Ranoke's image operators over a batch of images, each giving one output image. A
// static table ties each operation name to its help, its options and a bind function. Binding
// looks up the library export, copies the option values it needs and returns a callable that is
// then used for each image. The command first checks the options against the table row, then
// binds, then for each image reads, checks the rectangle and size, runs the operator and writes.
// Option checking has to come before binding, because it also parses the zoom sizes that the bind
// functions copy.
struct FilterCommand;
// One operation on the whole image or the rectangle: source, destination
// (a copy of the source, resized where the operation says), the rectangle
// with its right and bottom bounds exclusive, as the rectangle exports take it.
using Run = std::function<void(GrayImage& src, GrayImage& dst, const tagRECT& exclusive)>;
using Bind = Run (*)(const Library& rnk, const FilterCommand& cmd);

// One row of the operation table. The option strings must be spelled as CLI11 reports them, with
// the leading dashes, because CheckOptions compares them with get_name().
struct FilterOp {
    const char* name;
    const char* help;
    std::set<std::string> options;   // the options this operation needs
    std::set<std::string> optional;  // the options it may take
    Bind bind;
    // True for needed and optional options alike; CheckOptions refuses a given option for which
    // this is false.
    bool Takes(const std::string& option) const { return options.count(option) || optional.count(option); }
};

// Holds the parsed command line. CLI11 writes into these fields through pointers, so the object
// has to stay at one address from registration until the action has run.
struct FilterCommand {
    std::vector<std::string> paths;
    std::string op;
    // The defaults of options listed as needed, such as this one for box, never reach the
    // operator, since CheckOptions insists that the user gives them.
    int radius = 1;
    double amount = 1.0;
    int threshold = 0;
    bool below = false;
    std::string rect;
    // Used by the thinning operations only, which hand it to PrepareBinary; it stays -1 when
    // --binarize is not given.
    int binarize = -1;
    double degrees = 0.0;
    // CheckOptions parses this and step whatever the operation, so both defaults must be valid XxY
    // text.
    std::string factor = "2x2";
    std::string step = "2x2";
    int from = 0, to = 0;
    // Parsed forms of factor and step. They are filled by CheckOptions and read by the zoom bind
    // functions and CheckImage.
    Size2 zf, zs;
    OutputOptions output;
    // The options that depend on the operation. An option left out of this list is not checked
    // against the table; the paths, --op and the output options are left out because they go with
    // every operation.
    std::vector<CLI::Option*> params;

    void CheckOptions(const FilterOp& m);
    void CheckImage(const FilterOp& m, const GrayImage& image) const;
    int Run(Tool& tool);
};

template <typename F>
F* Sym(const Library& rnk, const char* name) {
    // F is the function type taken from the header, while the name is a separate string. The
    // compiler does not compare the two, so they must be changed together.
    return rnk.GetCxx<F>(name);
}

// The shapes of the exports' argument lists.
template <typename F>
Run Whole(F* f) {
    // For exports that take source, destination, width, height. The rectangle is ignored.
    return [f](GrayImage& s, GrayImage& d, const tagRECT&) { f(s.pixels.data(), d.pixels.data(), s.width, s.height); };
}
template <typename F>
Run Filter(F* f) {
    // For exports that take the destination last, after the width and height. Both buffers and
    // both sizes have the same types as in Whole, so the choice of wrapper is what keeps the order
    // right.
    return [f](GrayImage& s, GrayImage& d, const tagRECT&) { f(s.pixels.data(), s.width, s.height, d.pixels.data()); };
}
// The edge images write only their edges into a cleared destination.
template <typename F>
Run InRect(F* f, int threshold) {
    return [f, threshold](GrayImage& s, GrayImage& d, const tagRECT& r) {
        // The destination arrives as a copy of the source; without the clearing, source pixels
        // that the operator does not write would show up as edges.
        std::fill(d.pixels.begin(), d.pixels.end(), 0);
        // The width serves as row stride and no height is passed, so the rectangle must already
        // have been checked against the image.
        f(s.pixels.data(), d.pixels.data(), r, s.width, threshold);
    };
}

// The radius is copied into the callable, as the other bind functions do with their values, so
// running it does not depend on the command object. The destination keeps the source values
// wherever the operator writes nothing, which gives the unchanged border.
Run BindBox(const Library& rnk, const FilterCommand& c) {
    auto* f = Sym<decltype(RNK_Smoothing)>(rnk, "RNK_Smoothing");
    const int radius = c.radius;
    return [f, radius](GrayImage& s, GrayImage& d, const tagRECT&) {
        f(s.pixels.data(), d.pixels.data(), s.width, s.height, radius);
    };
}

Run BindSharpen4(const Library& rnk, const FilterCommand& c) {
    auto* f = Sym<decltype(RNK_Sharpen4)>(rnk, "RNK_Sharpen4");
    // By the formula in the help, amount 1 turns a pixel of 100 with a 3 x 3 mean of 90 into 2 *
    // 100 - 90 = 110.
    const double amount = c.amount;
    return [f, amount](GrayImage& s, GrayImage& d, const tagRECT&) {
        f(s.pixels.data(), d.pixels.data(), s.width, s.height, amount);
    };
}

// Clears the destination as InRect does, but this export takes the image height in place of a
// rectangle, so it cannot share that wrapper.
Run BindHorizGradient(const Library& rnk, const FilterCommand& c) {
    auto* f = Sym<decltype(RNK_GetHorizGradientEdge)>(rnk, "RNK_GetHorizGradientEdge");
    const int t = c.threshold;
    return [f, t](GrayImage& s, GrayImage& d, const tagRECT&) {
        std::fill(d.pixels.begin(), d.pixels.end(), 0);
        f(s.pixels.data(), d.pixels.data(), s.width, s.height, t);
    };
}

Run BindBinarize(const Library& rnk, const FilterCommand& c) {
    auto* f = Sym<decltype(RNK_BinarizeAll)>(rnk, "RNK_BinarizeAll");
    // Mode 1 keeps values at or above T, mode 0 those at or below. With T = 128, a pixel of 128
    // becomes 255 in both modes, 127 only with --below and 129 only without it.
    const int t = c.threshold, mode = c.below ? 0 : 1;
    return [f, t, mode](GrayImage& s, GrayImage& d, const tagRECT&) {
        f(s.pixels.data(), d.pixels.data(), s.width, s.height, mode, t);
    };
}

// Thinning: with --roi in the rectangle, else the whole image; the library
// thins its source in place, so it gets a copy.
Run BindThin(const Library& rnk, const FilterCommand& c, int mode) {
    // The export is chosen here, once for the whole batch, by whether --roi was given. Run makes
    // the same distinction with has_rect, and the two must agree so that a rectangle is checked
    // before it is used.
    if (!c.rect.empty()) {
        auto* f = Sym<decltype(RNK_ThinningWithDeutschAlgorithmInRect)>(rnk, "RNK_ThinningWithDeutschAlgorithmInRect");
        return [f, mode](GrayImage& s, GrayImage& d, const tagRECT& r) {
            GrayImage work = s;
            f(work.pixels.data(), d.pixels.data(), s.width, s.height, r, mode);
        };
    }
    auto* f = Sym<decltype(RNK_ThinningWithDeutschAlgorithm)>(rnk, "RNK_ThinningWithDeutschAlgorithm");
    return [f, mode](GrayImage& s, GrayImage& d, const tagRECT&) {
        GrayImage work = s;
        f(work.pixels.data(), d.pixels.data(), s.width, s.height, mode);
    };
}

// The destination is not resized, so the rotated image has the size of the input.
Run BindRotate(const Library& rnk, const FilterCommand& c) {
    auto* f = Sym<decltype(RNK_Rotate)>(rnk, "RNK_Rotate");
    const double degrees = c.degrees;
    return [f, degrees](GrayImage& s, GrayImage& d, const tagRECT&) {
        f(s.pixels.data(), d.pixels.data(), s.width, s.height, degrees);
    };
}

Run BindZoom(const Library& rnk, const FilterCommand& c) {
    auto* f = Sym<decltype(RNK_ZoomImageBilinear)>(rnk, "RNK_ZoomImageBilinear");
    const Size2 zf = c.zf;
    return [f, zf](GrayImage& s, GrayImage& d, const tagRECT&) {
        // Replaces the copy of the source by a buffer of the zoomed size: 100 x 80 with factors
        // 3x2 gives 300 x 160. CheckImage has bounded these products beforehand.
        d = GrayImage(s.width * zf.width, s.height * zf.height);
        f(s.pixels.data(), s.width, s.height, d.pixels.data(), zf.width, zf.height);
    };
}

Run BindZoomOut(const Library& rnk, const FilterCommand& c) {
    auto* f = Sym<decltype(RNK_ZoomOutImage)>(rnk, "RNK_ZoomOutImage");
    const Size2 zs = c.zs;
    return [f, zs](GrayImage& s, GrayImage& d, const tagRECT&) {
        // The operator takes a width that is a whole number of steps (it is
        // also the row stride it reads with): columns beyond the last whole
        // step are left out of the copy it is given.
        const int used = s.width / zs.width * zs.width;
        GrayImage src = s;
        // Rows are copied one at a time because the narrower copy has a shorter stride. For width
        // 10 and step 3, used is 9 and column 9 is dropped from each row.
        if (used != s.width) {
            src = GrayImage(used, s.height);
            for (int y = 0; y < s.height; ++y) std::copy_n(&s.at(0, y), size_t(used), &src.at(0, y));
        }
        // Columns divide exactly, but rows are rounded up, because a last partial step still has
        // its first row. Height 10 with step 3 gives (10 + 2) / 3 = 4 rows: 0, 3, 6 and 9.
        // CheckImage refuses steps larger than the image, so the result has at least one column.
        d = GrayImage(used / zs.width, (s.height + zs.height - 1) / zs.height);
        f(src.pixels.data(), src.width, src.height, d.pixels.data(), zs.width, zs.height);
    };
}

Run BindFill(const Library& rnk, const FilterCommand& c) {
    auto* f = Sym<decltype(RNK_FillImageBoundary)>(rnk, "RNK_FillImageBoundary");
    const int from = c.from, to = c.to;
    return [f, from, to](GrayImage& s, GrayImage& d, const tagRECT&) {
        // The export has a single buffer and works in place, so it is given the destination
        // holding the source's pixels and the source stays unchanged.
        d = s;
        f(d.pixels.data(), d.width, d.height, from, to);
    };
}

// The single source for the option rules, the help text and the accepted --op names. A new
// operation needs a row here, and also a check in CheckImage if it has a minimum size.
const std::vector<FilterOp>& Ops() {
    using L = const Library&;
    using C = const FilterCommand&;
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid. The lambdas capture nothing, which is what lets them convert to the plain function
    // pointer Bind.
    static const std::vector<FilterOp> ops = {
        {"box",
         "box mean of radius R (rows and columns within R of the border keep their values)",
         {"--radius"},
         {},
         BindBox},
        {"binomial",
         "3 x 3 binomial smoothing",
         {},
         {},
         [](L r, C) { return Whole(Sym<decltype(RNK_SmoothingII)>(r, "RNK_SmoothingII")); }},
        {"weighted5x5",
         "5 x 5 weighted smoothing",
         {},
         {},
         [](L r, C) { return Whole(Sym<decltype(RNK_Smoothing5x5)>(r, "RNK_Smoothing5x5")); }},
        {"median",
         "3 x 3 median",
         {},
         {},
         [](L r, C) { return Filter(Sym<decltype(RNK_MedianFilter)>(r, "RNK_MedianFilter")); }},
        {"smoothing-filter",
         "3 x 3 median under its second name",
         {},
         {},
         [](L r, C) { return Filter(Sym<decltype(RNK_SmoothingFilter)>(r, "RNK_SmoothingFilter")); }},
        {"sharpen1",
         "sharpening 9 C - (8 neighbours)",
         {},
         {},
         [](L r, C) { return Whole(Sym<decltype(RNK_Sharpen1)>(r, "RNK_Sharpen1")); }},
        {"sharpen2",
         "sharpening 5 C - (4 edge neighbours)",
         {},
         {},
         [](L r, C) { return Whole(Sym<decltype(RNK_Sharpen2)>(r, "RNK_Sharpen2")); }},
        {"sharpen3",
         "sharpening 5 C + corners - 2 (edge neighbours)",
         {},
         {},
         [](L r, C) { return Whole(Sym<decltype(RNK_Sharpen3)>(r, "RNK_Sharpen3")); }},
        {"sharpen4", "unsharp mask: (A + 1) C - A (3 x 3 mean)", {"--amount"}, {}, BindSharpen4},
        {"equalize",
         "histogram equalisation",
         {},
         {},
         [](L r, C) { return Whole(Sym<decltype(RNK_HistogramEqualize)>(r, "RNK_HistogramEqualize")); }},
        {"sobel",
         "Sobel edge image, threshold T (--roi)",
         {"--threshold"},
         {"--roi"},
         [](L r, C c) { return InRect(Sym<decltype(RNK_Sobel)>(r, "RNK_Sobel"), c.threshold); }},
        {"horiz-edge",
         "horizontal-difference edge image, threshold T (--roi)",
         {"--threshold"},
         {"--roi"},
         [](L r, C c) { return InRect(Sym<decltype(RNK_HorizEdge)>(r, "RNK_HorizEdge"), c.threshold); }},
        {"vert-edge",
         "vertical-difference edge image, threshold T (--roi)",
         {"--threshold"},
         {"--roi"},
         [](L r, C c) { return InRect(Sym<decltype(RNK_VertEdge)>(r, "RNK_VertEdge"), c.threshold); }},
        {"robert",
         "Roberts cross edge image, threshold T (--roi)",
         {"--threshold"},
         {"--roi"},
         [](L r, C c) { return InRect(Sym<decltype(RNK_Robert)>(r, "RNK_Robert"), c.threshold); }},
        {"horiz-gradient",
         "vertical-difference edge image of the whole image, threshold T",
         {"--threshold"},
         {},
         BindHorizGradient},
        {"binarize",
         "255 where the value is at or above T (--below: at or below), else 0",
         {"--threshold"},
         {"--below"},
         BindBinarize},
        {"thin",
         "thinning of the white (255) objects until nothing changes (--roi, --binarize)",
         {},
         {"--roi", "--binarize"},
         [](L r, C c) { return BindThin(r, c, 0); }},
        {"thin-once",
         "one thinning iteration (--roi, --binarize)",
         {},
         {"--roi", "--binarize"},
         [](L r, C c) { return BindThin(r, c, 1); }},
        {"rotate", "rotation by D degrees counter-clockwise about the centre", {"--degrees"}, {}, BindRotate},
        {"zoom", "bilinear zoom in by integer factors XxY", {"--factor"}, {}, BindZoom},
        {"zoom-out",
         "zoom out: keep every X-th column and Y-th row (columns after the last whole\n"
         "    step of X are left out)",
         {"--step"},
         {},
         BindZoomOut},
        {"fill", "replace the runs of value --from that touch the border by --to", {"--from", "--to"}, {}, BindFill},
    };
    return ops;
}

// Compares names by content and returns a reference into the static table. The command line
// accepts only names from the same table, so the throw guards against the two drifting apart.
const FilterOp& FindOp(const std::string& name) {
    for (const FilterOp& op : Ops())
        if (name == op.name) return op;
    throw ToolError("unknown --op " + name);
}

// Equals 268435456 pixels and limits zoom results. A 1024 x 1024 image at 16x16 reaches exactly
// this number and passes this limit, as only larger results are refused.
constexpr long long kMaxOutputPixels = 1LL << 28;

std::string SizeText(const GrayImage& image) {
    return std::to_string(image.width) + " x " + std::to_string(image.height) + " image";
}

// Tests whether the name begins with "thin", which holds for thin and thin-once. A new operation
// with that prefix would also get the binary preparation and the margin check.
bool IsThinning(const FilterOp& m) { return std::string(m.name).rfind("thin", 0) == 0; }

// Thinning reads the eight neighbours of the rectangle's pixels, so the
// rectangle keeps a one-pixel margin inside the image.
void CheckThinningRect(const tagRECT& r, const GrayImage& image) {
    CheckRectInImage(r, image, RectBounds::kInclusive, "--roi");
    // The bounds are inclusive here. In an image 100 wide the last column is 99, so R may be at
    // most 98, which leaves column 99 as the neighbour. An image less than 3 pixels wide or high
    // has no valid rectangle.
    if (r.left < 1 || r.top < 1 || r.right > image.width - 2 || r.bottom > image.height - 2)
        throw ToolError("--roi " + RectText(r) + ": thinning reads one pixel around the rectangle, so it needs " +
                        "1 <= L <= R <= " + std::to_string(image.width - 2) +
                        " and 1 <= T <= B <= " + std::to_string(image.height - 2) + " in the " + SizeText(image));
}

void FilterCommand::CheckOptions(const FilterOp& m) {
    // Checks both directions: an option that was given must be one the operation takes, and one it
    // needs must have been given. An option converts to true when it appeared on the command line,
    // whatever its value.
    for (CLI::Option* o : params) {
        const std::string name = o->get_name();
        if (*o && !m.Takes(name)) throw ToolError(name + " does not apply to --op " + m.name);
        if (!*o && m.options.count(name)) throw ToolError(std::string("--op ") + m.name + " needs " + name);
    }
    // Must run before the operation is bound, because the zoom bind functions copy zf and zs.
    ParseSize(factor, &zf);
    ParseSize(step, &zs);
    if (zf.width > 16 || zf.height > 16) throw ToolError("--factor " + factor + ": at most 16 in each direction");
}

// Checks that depend on the image size, made for each image before the operator runs. Operations
// not named here have no size condition in this method.
void FilterCommand::CheckImage(const FilterOp& m, const GrayImage& image) const {
    const std::string name = m.name;
    // The box spans 2 * radius + 1 pixels each way, so radius 2 needs an image of at least 5 x 5.
    if (name == "box" && (2 * radius + 1 > image.width || 2 * radius + 1 > image.height))
        throw ToolError("--radius " + std::to_string(radius) + ": the box does not fit the " + SizeText(image));
    if (name == "zoom" && (image.width < 2 || image.height < 2))
        throw ToolError("--op zoom interpolates between pixels and needs at least 2 x 2, not a " + SizeText(image));
    // The cast makes the whole product 64-bit, so it can be compared before anything is allocated.
    if (name == "zoom" && (long long)image.width * zf.width * image.height * zf.height > kMaxOutputPixels)
        throw ToolError("--factor " + factor + ": the zoomed image would be too large");
    // Comes after the pixel limit on purpose: with the total held to 2^28 and positive sides,
    // neither of these int products can overflow.
    if (name == "zoom" && (image.width * zf.width > kMaxImageSide || image.height * zf.height > kMaxImageSide))
        throw ToolError("--factor " + factor + ": the zoomed image would exceed " + std::to_string(kMaxImageSide) +
                        " pixels per side");
    // Guarantees at least one whole step of columns, without which the width used by BindZoomOut
    // would be 0.
    if (name == "zoom-out" && (zs.width > image.width || zs.height > image.height))
        throw ToolError("--step " + step + ": larger than the " + SizeText(image));
}

int FilterCommand::Run(Tool& tool) {
    const FilterOp& m = FindOp(op);
    CheckOptions(m);
    const ImageToImage plan = PlanImageToImage(paths, "filter", output.recursive);
    // An --roi given to an operation that does not take it has already been refused by
    // CheckOptions.
    const bool has_rect = m.optional.count("--roi") && !rect.empty();
    // The qualified name is needed because plain Run means this method here. The library is opened
    // and the export looked up once, before the first image is read.
    const visiontool::Run run = m.bind(tool.libraries.Open("Ranoke"), *this);

    return RunBatch(plan.inputs.files, output, [&](const std::string& in) {
        const std::string target_path = plan.TargetFor(in);
        GrayImage image = ReadImage(in);
        // Done before anything else, so that thinning and the checks see the prepared image.
        if (IsThinning(m)) PrepareBinary(image, binarize, in, "--op " + op);
        // By default the rectangle operators get the whole image.
        tagRECT r{0, 0, image.width - 1, image.height - 1};
        // Only a rectangle from the user is checked. Whole-image thinning goes to an export
        // without a rectangle, so the default needs no one-pixel margin.
        if (has_rect) {
            r = RectOption(rect);
            if (IsThinning(m))
                CheckThinningRect(r, image);
            else
                CheckRectInImage(r, image, RectBounds::kInclusive, "--roi");
        }
        CheckImage(m, image);
        GrayImage result = image;
        // r stays inclusive for the checks and the record and is converted only for the call: the
        // full rectangle of a 100 x 80 image is 0,0,99,79 here and 0,0,100,80 for the operator.
        run(image, result, ExclusiveOf(r));
        WriteImage(target_path, result);

        Record rec;
        rec["image"] = in;
        rec["output"] = target_path;
        rec["op"] = m.name;
        rec["size"] = {image.width, image.height};
        rec["output_size"] = {result.width, result.height};
        // The edge operations always report the rectangle they read, even the default one;
        // thinning reports it only when --roi was given, since otherwise none was used.
        if (m.optional.count("--roi") && (has_rect || !IsThinning(m))) rec["roi"] = {r.left, r.top, r.right, r.bottom};
        return rec;
    });
}

}  // namespace

void AddFilterCommand(CLI::App& app, Tool& tool) {
    // Shared ownership keeps the fields alive after this function returns: CLI11 holds raw
    // pointers to them, and the callback below holds the owner.
    auto cmd = std::make_shared<FilterCommand>();
    std::string ops_help =
        "Ranoke's filters: smoothing, median, sharpening, equalisation, edge images, thinning, zoom.\n"
        "One image in, one image out (several inputs or folders go into the folder OUT).\n"
        "Operations:";
    std::vector<std::string> names;
    // Help text and accepted names come from the operation table, so a new row appears in both
    // without a change here.
    for (const FilterOp& op : Ops()) {
        ops_help += "\n  " + std::string(op.name) + ": " + op.help;
        names.push_back(op.name);
    }
    CLI::App* sub = app.add_subcommand("filter", ops_help);
    sub->add_option("files", cmd->paths, "IN [IN...] OUT: input images or folders, then the output image or folder")
        ->required()
        ->type_name("PATH");
    sub->add_option("--op", cmd->op, "the operation (see above)")->required()->check(CLI::IsMember(names));
    // The range check applies only when the option is given. Each operation-specific option is
    // also put into params, so that CheckOptions can match it with the chosen operation.
    cmd->params.push_back(sub->add_option("--radius", cmd->radius, "box: radius (1..100)")->check(CLI::Range(1, 100)));
    cmd->params.push_back(
        sub->add_option("--amount", cmd->amount, "sharpen4: amount")->check(FiniteRange(-100.0, 100.0)));
    cmd->params.push_back(sub->add_option("--threshold", cmd->threshold, "edge images, binarize: threshold (0..1020)")
                              ->check(CLI::Range(0, 1020)));
    cmd->params.push_back(sub->add_flag("--below", cmd->below, "binarize: 255 where the value is at or below T"));
    cmd->params.push_back(
        AddRoiOption(sub, &cmd->rect,
                     "edge images: the rectangle read (default the whole image); they write the\n"
                     "pixels one inside it. Thinning: the rectangle thinned, a pixel inside the image"));
    cmd->params.push_back(AddBinarizeOption(sub, &cmd->binarize));
    cmd->params.push_back(
        sub->add_option("--degrees", cmd->degrees, "rotate: angle")->check(FiniteRange(-3600.0, 3600.0)));
    cmd->params.push_back(
        sub->add_option("--factor", cmd->factor, "zoom: factors XxY (1..16)")->check(SizeSyntax())->type_name("XxY"));
    cmd->params.push_back(
        sub->add_option("--step", cmd->step, "zoom-out: steps XxY")->check(SizeSyntax())->type_name("XxY"));
    cmd->params.push_back(sub->add_option("--from", cmd->from, "fill: value replaced")->check(CLI::Range(0, 255)));
    cmd->params.push_back(sub->add_option("--to", cmd->to, "fill: new value")->check(CLI::Range(0, 255)));
    AddOutputOptions(sub, &cmd->output);
    // Parsing only stores the action; the images are processed when tool.action is called. The
    // inner lambda captures the shared pointer as well, so the command lives as long as the
    // action.
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
