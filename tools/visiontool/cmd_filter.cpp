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

struct FilterOp {
    const char* name;
    const char* help;
    std::set<std::string> options;   // the options this operation needs
    std::set<std::string> optional;  // the options it may take
    bool Takes(const std::string& option) const { return options.count(option) || optional.count(option); }
};

const std::vector<FilterOp>& Ops() {
    static const std::vector<FilterOp> ops = {
        {"box", "box mean of radius R (rows and columns within R of the border keep their values)", {"--radius"}, {}},
        {"binomial", "3 x 3 binomial smoothing", {}, {}},
        {"weighted5x5", "5 x 5 weighted smoothing", {}, {}},
        {"median", "3 x 3 median", {}, {}},
        {"smoothing-filter", "3 x 3 median under its second name", {}, {}},
        {"sharpen1", "sharpening 9 C - (8 neighbours)", {}, {}},
        {"sharpen2", "sharpening 5 C - (4 edge neighbours)", {}, {}},
        {"sharpen3", "sharpening 5 C + corners - 2 (edge neighbours)", {}, {}},
        {"sharpen4", "unsharp mask: (A + 1) C - A (3 x 3 mean)", {"--amount"}, {}},
        {"equalize", "histogram equalisation", {}, {}},
        {"sobel", "Sobel edge image, threshold T (--rect)", {"--threshold"}, {"--rect"}},
        {"horiz-edge", "horizontal-difference edge image, threshold T (--rect)", {"--threshold"}, {"--rect"}},
        {"vert-edge", "vertical-difference edge image, threshold T (--rect)", {"--threshold"}, {"--rect"}},
        {"robert", "Roberts cross edge image, threshold T (--rect)", {"--threshold"}, {"--rect"}},
        {"horiz-gradient", "vertical-difference edge image of the whole image, threshold T", {"--threshold"}, {}},
        {"binarize",
         "255 where the value is at or above T (--below: at or below), else 0",
         {"--threshold"},
         {"--below"}},
        {"thin", "thinning of the white (255) objects until nothing changes (--rect)", {}, {"--rect"}},
        {"thin-once", "one thinning iteration (--rect)", {}, {"--rect"}},
        {"rotate", "rotation by D degrees counter-clockwise about the centre", {"--degrees"}, {}},
        {"zoom", "bilinear zoom in by integer factors XxY", {"--factor"}, {}},
        {"zoom-out",
         "zoom out: keep every X-th column and Y-th row (columns after the last whole\n"
         "    step of X are left out)",
         {"--step"},
         {}},
        {"fill", "replace the runs of value --from that touch the border by --to", {"--from", "--to"}, {}},
    };
    return ops;
}

const FilterOp& FindOp(const std::string& name) {
    for (const FilterOp& op : Ops())
        if (name == op.name) return op;
    throw ToolError("unknown --op " + name);
}

constexpr long long kMaxOutputPixels = 1LL << 28;

std::string SizeText(const GrayImage& image) {
    return std::to_string(image.width) + " x " + std::to_string(image.height) + " image";
}

// Thinning in a rectangle scans columns left..right-1 and rows top..bottom-1
// and reads their eight neighbours, so the rectangle keeps a one-pixel
// margin inside the image.
void CheckThinningRect(const tagRECT& r, const GrayImage& image) {
    CheckRectInImage(r, image, RectBounds::kRightBottomExclusive, "--rect");
    if (r.left < 1 || r.top < 1 || r.right > image.width - 1 || r.bottom > image.height - 1)
        throw ToolError("--rect " + RectText(r) + ": thinning reads one pixel around the rectangle, so it needs " +
                        "1 <= L < R <= " + std::to_string(image.width - 1) +
                        " and 1 <= T < B <= " + std::to_string(image.height - 1) + " in the " + SizeText(image));
}

struct FilterCommand {
    std::vector<std::string> paths;
    std::string op;
    int radius = 1;
    double amount = 1.0;
    int threshold = 0;
    bool below = false;
    std::string rect;
    double degrees = 0.0;
    std::string factor = "2x2";
    std::string step = "2x2";
    int from = 0, to = 0;
    OutputOptions output;
    std::vector<CLI::Option*> params;

    int Run(Tool& tool) {
        const FilterOp& m = FindOp(op);
        for (CLI::Option* o : params) {
            if (*o && !m.Takes(o->get_name())) throw ToolError(o->get_name() + " does not apply to --op " + m.name);
            if (!*o && m.options.count(o->get_name()))
                throw ToolError(std::string("--op ") + m.name + " needs " + o->get_name());
        }
        Size2 zf, zs;
        ParseSize(factor, &zf);
        ParseSize(step, &zs);
        if (zf.width > 16 || zf.height > 16) throw ToolError("--factor " + factor + ": at most 16 in each direction");
        const ImageToImage plan = PlanImageToImage(paths, "filter");
        const std::string name = m.name;
        const bool thinning = name == "thin" || name == "thin-once";
        const bool has_rect = m.optional.count("--rect") && !rect.empty();

        const Library& rnk = tool.libraries.Open("Ranoke");
        using Run = std::function<void(GrayImage&, GrayImage&, const tagRECT&)>;
        Run run;
        auto whole = [](auto* f) {
            return Run([f](GrayImage& s, GrayImage& d, const tagRECT&) {
                f(s.pixels.data(), d.pixels.data(), s.width, s.height);
            });
        };
        auto filter = [](auto* f) {
            return Run([f](GrayImage& s, GrayImage& d, const tagRECT&) {
                f(s.pixels.data(), s.width, s.height, d.pixels.data());
            });
        };
        auto in_rect = [this](auto* f) {
            return Run([f, this](GrayImage& s, GrayImage& d, const tagRECT& r) {
                std::fill(d.pixels.begin(), d.pixels.end(), 0);
                f(s.pixels.data(), d.pixels.data(), r, s.width, threshold);
            });
        };
        if (name == "box") {
            auto* f = rnk.GetCxx<decltype(RNK_Smoothing)>("RNK_Smoothing");
            run = [f, this](GrayImage& s, GrayImage& d, const tagRECT&) {
                f(s.pixels.data(), d.pixels.data(), s.width, s.height, radius);
            };
        } else if (name == "binomial") {
            run = whole(rnk.GetCxx<decltype(RNK_SmoothingII)>("RNK_SmoothingII"));
        } else if (name == "weighted5x5") {
            run = whole(rnk.GetCxx<decltype(RNK_Smoothing5x5)>("RNK_Smoothing5x5"));
        } else if (name == "median") {
            run = filter(rnk.GetCxx<decltype(RNK_MedianFilter)>("RNK_MedianFilter"));
        } else if (name == "smoothing-filter") {
            run = filter(rnk.GetCxx<decltype(RNK_SmoothingFilter)>("RNK_SmoothingFilter"));
        } else if (name == "sharpen1") {
            run = whole(rnk.GetCxx<decltype(RNK_Sharpen1)>("RNK_Sharpen1"));
        } else if (name == "sharpen2") {
            run = whole(rnk.GetCxx<decltype(RNK_Sharpen2)>("RNK_Sharpen2"));
        } else if (name == "sharpen3") {
            run = whole(rnk.GetCxx<decltype(RNK_Sharpen3)>("RNK_Sharpen3"));
        } else if (name == "sharpen4") {
            auto* f = rnk.GetCxx<decltype(RNK_Sharpen4)>("RNK_Sharpen4");
            run = [f, this](GrayImage& s, GrayImage& d, const tagRECT&) {
                f(s.pixels.data(), d.pixels.data(), s.width, s.height, amount);
            };
        } else if (name == "equalize") {
            run = whole(rnk.GetCxx<decltype(RNK_HistogramEqualize)>("RNK_HistogramEqualize"));
        } else if (name == "sobel") {
            run = in_rect(rnk.GetCxx<decltype(RNK_Sobel)>("RNK_Sobel"));
        } else if (name == "horiz-edge") {
            run = in_rect(rnk.GetCxx<decltype(RNK_HorizEdge)>("RNK_HorizEdge"));
        } else if (name == "vert-edge") {
            run = in_rect(rnk.GetCxx<decltype(RNK_VertEdge)>("RNK_VertEdge"));
        } else if (name == "robert") {
            run = in_rect(rnk.GetCxx<decltype(RNK_Robert)>("RNK_Robert"));
        } else if (name == "horiz-gradient") {
            auto* f = rnk.GetCxx<decltype(RNK_GetHorizGradientEdge)>("RNK_GetHorizGradientEdge");
            run = [f, this](GrayImage& s, GrayImage& d, const tagRECT&) {
                std::fill(d.pixels.begin(), d.pixels.end(), 0);
                f(s.pixels.data(), d.pixels.data(), s.width, s.height, threshold);
            };
        } else if (name == "binarize") {
            auto* f = rnk.GetCxx<decltype(RNK_BinarizeAll)>("RNK_BinarizeAll");
            run = [f, this](GrayImage& s, GrayImage& d, const tagRECT&) {
                f(s.pixels.data(), d.pixels.data(), s.width, s.height, below ? 0 : 1, threshold);
            };
        } else if (thinning && has_rect) {
            auto* f =
                rnk.GetCxx<decltype(RNK_ThinningWithDeutschAlgorithmInRect)>("RNK_ThinningWithDeutschAlgorithmInRect");
            const int mode = name == "thin-once" ? 1 : 0;
            run = [f, mode](GrayImage& s, GrayImage& d, const tagRECT& r) {
                GrayImage work = s;  // the library thins its source in place
                f(work.pixels.data(), d.pixels.data(), s.width, s.height, r, mode);
            };
        } else if (thinning) {
            auto* f = rnk.GetCxx<decltype(RNK_ThinningWithDeutschAlgorithm)>("RNK_ThinningWithDeutschAlgorithm");
            const int mode = name == "thin-once" ? 1 : 0;
            run = [f, mode](GrayImage& s, GrayImage& d, const tagRECT&) {
                GrayImage work = s;  // the library thins its source in place
                f(work.pixels.data(), d.pixels.data(), s.width, s.height, mode);
            };
        } else if (name == "rotate") {
            auto* f = rnk.GetCxx<decltype(RNK_Rotate)>("RNK_Rotate");
            run = [f, this](GrayImage& s, GrayImage& d, const tagRECT&) {
                f(s.pixels.data(), d.pixels.data(), s.width, s.height, degrees);
            };
        } else if (name == "zoom") {
            auto* f = rnk.GetCxx<decltype(RNK_ZoomImageBilinear)>("RNK_ZoomImageBilinear");
            run = [f, zf](GrayImage& s, GrayImage& d, const tagRECT&) {
                d = GrayImage(s.width * zf.width, s.height * zf.height);
                f(s.pixels.data(), s.width, s.height, d.pixels.data(), zf.width, zf.height);
            };
        } else if (name == "zoom-out") {
            auto* f = rnk.GetCxx<decltype(RNK_ZoomOutImage)>("RNK_ZoomOutImage");
            run = [f, zs](GrayImage& s, GrayImage& d, const tagRECT&) {
                // The operator takes a width that is a whole number of steps
                // (it is also the row stride it reads with): columns beyond
                // the last whole step are left out of the copy it is given.
                const int used = s.width / zs.width * zs.width;
                GrayImage src = s;
                if (used != s.width) {
                    src = GrayImage(used, s.height);
                    for (int y = 0; y < s.height; ++y) std::copy_n(&s.at(0, y), size_t(used), &src.at(0, y));
                }
                d = GrayImage(used / zs.width, (s.height + zs.height - 1) / zs.height);
                f(src.pixels.data(), src.width, src.height, d.pixels.data(), zs.width, zs.height);
            };
        } else {
            auto* f = rnk.GetCxx<decltype(RNK_FillImageBoundary)>("RNK_FillImageBoundary");
            run = [f, this](GrayImage& s, GrayImage& d, const tagRECT&) {
                d = s;
                f(d.pixels.data(), d.width, d.height, from, to);
            };
        }

        return RunBatch(plan.inputs.files, output, [&](const std::string& in) {
            const std::string target_path = plan.TargetFor(in);
            GrayImage image = ReadImage(in);
            // The edge operators read columns L..R-1 and rows T..B-1; by
            // default they get the whole image.
            tagRECT r{0, 0, image.width, image.height};
            if (has_rect) {
                r = RectOption(rect);
                if (thinning)
                    CheckThinningRect(r, image);
                else
                    CheckRectInImage(r, image, RectBounds::kRightBottomExclusive, "--rect");
            }
            if (name == "box" && (2 * radius + 1 > image.width || 2 * radius + 1 > image.height))
                throw ToolError("--radius " + std::to_string(radius) + ": the box does not fit the " + SizeText(image));
            if (name == "zoom" && (image.width < 2 || image.height < 2))
                throw ToolError("--op zoom interpolates between pixels and needs at least 2 x 2, not a " +
                                SizeText(image));
            if (name == "zoom" && (long long)image.width * zf.width * image.height * zf.height > kMaxOutputPixels)
                throw ToolError("--factor " + factor + ": the zoomed image would be too large");
            if (name == "zoom" && (image.width * zf.width > kMaxImageSide || image.height * zf.height > kMaxImageSide))
                throw ToolError("--factor " + factor + ": the zoomed image would exceed " +
                                std::to_string(kMaxImageSide) + " pixels per side");
            if (name == "zoom-out" && (zs.width > image.width || zs.height > image.height))
                throw ToolError("--step " + step + ": larger than the " + SizeText(image));
            GrayImage result = image;
            run(image, result, r);
            WriteImage(target_path, result);

            Record rec;
            rec["image"] = in;
            rec["output"] = target_path;
            rec["op"] = name;
            rec["size"] = {image.width, image.height};
            rec["output_size"] = {result.width, result.height};
            if (m.optional.count("--rect") && (has_rect || !thinning)) rec["rect"] = {r.left, r.top, r.right, r.bottom};
            return rec;
        });
    }
};

}  // namespace

void AddFilterCommand(CLI::App& app, Tool& tool) {
    auto cmd = std::make_shared<FilterCommand>();
    std::string ops_help =
        "Ranoke's filters: smoothing, median, sharpening, equalisation, edge images, thinning, zoom.\n"
        "One image in, one image out (several inputs or folders go into the folder OUT).\n"
        "Operations:";
    std::vector<std::string> names;
    for (const FilterOp& op : Ops()) {
        ops_help += "\n  " + std::string(op.name) + ": " + op.help;
        names.push_back(op.name);
    }
    CLI::App* sub = app.add_subcommand("filter", ops_help);
    sub->add_option("files", cmd->paths, "IN [IN...] OUT: input images or folders, then the output image or folder")
        ->required()
        ->type_name("PATH");
    sub->add_option("--op", cmd->op, "the operation (see above)")->required()->check(CLI::IsMember(names));
    cmd->params.push_back(sub->add_option("--radius", cmd->radius, "box: radius (1..100)")->check(CLI::Range(1, 100)));
    cmd->params.push_back(
        sub->add_option("--amount", cmd->amount, "sharpen4: amount")->check(FiniteRange(-100.0, 100.0)));
    cmd->params.push_back(sub->add_option("--threshold", cmd->threshold, "edge images, binarize: threshold (0..1020)")
                              ->check(CLI::Range(0, 1020)));
    cmd->params.push_back(sub->add_flag("--below", cmd->below, "binarize: 255 where the value is at or below T"));
    cmd->params.push_back(sub->add_option("--rect", cmd->rect,
                                          "edge images, thinning: the rectangle the operator is given; it reads\n"
                                          "columns L..R-1 and rows T..B-1 and writes the pixels one inside them\n"
                                          "(edge images, default the whole image 0,0,W,H); thinning scans\n"
                                          "columns L..R-1 and rows T..B-1 and needs a pixel around them")
                              ->check(RectSyntax())
                              ->type_name("L,T,R,B"));
    cmd->params.push_back(
        sub->add_option("--degrees", cmd->degrees, "rotate: angle")->check(FiniteRange(-3600.0, 3600.0)));
    cmd->params.push_back(
        sub->add_option("--factor", cmd->factor, "zoom: factors XxY (1..16)")->check(SizeSyntax())->type_name("XxY"));
    cmd->params.push_back(
        sub->add_option("--step", cmd->step, "zoom-out: steps XxY")->check(SizeSyntax())->type_name("XxY"));
    cmd->params.push_back(sub->add_option("--from", cmd->from, "fill: value replaced")->check(CLI::Range(0, 255)));
    cmd->params.push_back(sub->add_option("--to", cmd->to, "fill: new value")->check(CLI::Range(0, 255)));
    AddOutputOptions(sub, &cmd->output);
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
