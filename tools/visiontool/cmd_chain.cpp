/*
 * cmd_chain.cpp - the chain subcommand: the chain code of the outer boundary
 * of the first white (255) object in a rectangle, traced by Ranoke, with its
 * perimeter, area and compactness.
 *
 *   visiontool chain IMAGE... [--roi L,T,R,B] [--binarize T] [--max-count N] [--codes] [--json]
 */
#include <algorithm>
#include <string>
#include <vector>

#include "batch.h"
#include "commands.h"
#include "image_io.h"
#include "options.h"
#include "output.h"
#include "overlay.h"
#include "ranoke.h"
#include "tool_error.h"

namespace visiontool {

namespace {

// 67,108,864 codes. It bounds both --max-count and the default limit, so the conversion to int in
// Run cannot overflow.
constexpr long long kMaxCodes = 1LL << 26;

struct ChainCommand {
    std::string rect;
    int binarize = -1;
    // The 0 never serves as a limit: Run asks whether the option was given and otherwise works out
    // its own.
    long long max_count = 0;
    bool list_codes = false;
    OutputOptions output;
    // These tell an option that was given from one left at its default. AddChainCommand must set
    // both before Run, which dereferences them.
    CLI::Option* rect_opt = nullptr;
    CLI::Option* max_opt = nullptr;

    int Run(Tool& tool) {
        const Library& ranoke = tool.libraries.Open("Ranoke");
        auto* chain = ranoke.GetCxx<decltype(RNK_ChainCode)>("RNK_ChainCode");
        auto* perimeter = ranoke.GetCxx<decltype(RNK_GetPerimeter)>("RNK_GetPerimeter");
        auto* area = ranoke.GetCxx<decltype(RNK_GetArea)>("RNK_GetArea");
        auto* compactness = ranoke.GetCxx<decltype(RNK_GetCompactness)>("RNK_GetCompactness");

        return RunMeasurements(
            output,
            [&](const std::string& in, const std::string& overlay) {
                GrayImage image = ReadImage(in);
                PrepareBinary(image, binarize, in, "the chain code");
                // Corners are inclusive, so a 640 x 480 image gives 0, 0, 639, 479.
                tagRECT r{0, 0, image.width - 1, image.height - 1};
                if (*rect_opt) r = RectOption(rect);
                // Has to come before the size computation and the trace, which both rely on a
                // rectangle inside the image.
                CheckRectInImage(r, image, RectBounds::kInclusive, "--roi");
                // A boundary visits each pixel of the rectangle at most a few times.
                const long long pixels = (long long)(r.right - r.left + 1) * (r.bottom - r.top + 1);
                // A rectangle of 100 x 50 pixels allows 4 * 5000 + 8 = 20008 codes. Above roughly
                // 16.7 million pixels the fixed maximum takes over.
                const int limit = int(*max_opt ? max_count : std::min(kMaxCodes, 4 * pixels + 8));
                // The tracer fills buffers owned here and learns their capacity through limit, so
                // both must be sized from the same value; one entry is kept spare.
                std::vector<int> codes(size_t(limit) + 1);
                std::vector<tagPOINT> points(size_t(limit) + 1);
                int count = 0;
                chain(image.pixels.data(), image.width, image.height, r, codes.data(), points.data(), &count, limit);
                // count serves as a loop bound and an iterator offset below, so it is held to the
                // range the buffers cover.
                count = std::clamp(count, 0, limit);

                Record rec;
                rec["image"] = in;
                rec["roi"] = {r.left, r.top, r.right, r.bottom};
                rec["found"] = count > 0;
                rec["count"] = count;
                // A trace that reaches the limit counts as incomplete, even if the boundary
                // happened to end there, because the two cases look the same from here.
                rec["complete"] = count < limit;
                if (count > 0) {
                    // Starting from the first traced point is valid only inside this branch; with
                    // count 0 that entry was not traced. The resulting bounds are inclusive pixel
                    // coordinates.
                    int minx = points[0].x, maxx = minx, miny = points[0].y, maxy = miny;
                    for (int i = 0; i < count; ++i) {
                        minx = std::min(minx, points[size_t(i)].x);
                        maxx = std::max(maxx, points[size_t(i)].x);
                        miny = std::min(miny, points[size_t(i)].y);
                        maxy = std::max(maxy, points[size_t(i)].y);
                    }
                    rec["bounds"] = {minx, miny, maxx, maxy};
                    // The three measures are computed from the codes alone, so after a trace cut
                    // short by --max-count they describe just the part that was traced.
                    rec["perimeter"] = perimeter(codes.data(), count);
                    rec["area"] = area(codes.data(), count);
                    rec["compactness"] = compactness(codes.data(), count);
                    if (list_codes) rec["codes"] = std::vector<int>(codes.begin(), codes.begin() + count);
                }
                // Also written when nothing was found; the picture then shows the searched
                // rectangle without boundary points.
                if (!overlay.empty()) {
                    Overlay o(image);
                    o.Rect(r, kYellow, {"ROI", ""});
                    for (int i = 0; i < count; ++i)
                        o.Point(points[size_t(i)].x, points[size_t(i)].y, kRed, {"boundary", ""});
                    o.Save(overlay);
                    rec["overlay"] = overlay;
                }
                // The reason is filled in either way; the found flag next to it says whether it
                // applies.
                return Outcome{rec, count > 0, "no white (255) object in the rectangle"};
            },
            "found");
    }
};

}  // namespace

// The parser keeps pointers to the fields of cmd, and the callback's copy of the shared pointer
// keeps them valid after this function returns.
void AddChainCommand(CLI::App& app, Tool& tool) {
    auto cmd = std::make_shared<ChainCommand>();
    CLI::App* sub =
        app.add_subcommand("chain",
                           "Chain code, perimeter, area and compactness of an object with Ranoke.\n"
                           "Trace the outer boundary of the first white (255) object in a rectangle with Ranoke\n"
                           "and print its chain code length, perimeter, enclosed area and compactness\n"
                           "(perimeter^2 / (4 pi area)). Codes 0..7 step right, up-right, up, ... down-right.");
    AddMeasureOptions(sub, &cmd->output, "write an RGB PNG with the rectangle and the traced boundary");
    // The returned option is stored because the rectangle text alone does not decide: Run takes
    // the whole image unless --roi was given.
    cmd->rect_opt = AddRoiOption(sub, &cmd->rect, "where the object is searched (default: the whole image)");
    AddBinarizeOption(sub, &cmd->binarize);
    cmd->max_opt = sub->add_option("--max-count", cmd->max_count, "stop the trace after N codes")
                       ->check(CLI::Range(1LL, kMaxCodes))
                       ->type_name("N");
    sub->add_flag("--codes", cmd->list_codes, "list the chain codes");
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
