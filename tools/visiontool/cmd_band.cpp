/*
 * cmd_band.cpp - the band subcommand: one find-marker run of Vesmar per
 * image, as a host runs it: allocate a type-2 measurement object for the
 * image size, set the ROI, orientation, edge kind, sampling and profile edge
 * methods, find the marker, read the distance and the three lines, free it.
 *
 *   visiontool band IMAGE... --roi L,T,R,B [--orientation 0|1] [--sample 0..3]
 *              [--edge-kind 0..2] [--edge-method N] [--overlay OUT.png] [--json]
 */
#include <string>
#include <vector>

#include "batch.h"
#include "commands.h"
#include "image_io.h"
#include "options.h"
#include "output.h"
#include "overlay.h"
#include "tool_error.h"
#include "vesmar.h"

namespace visiontool {

namespace {

constexpr int kVesmarMaxSide = 8192;

const char* const kLineNames[3] = {"first_edge", "centre_line", "second_edge"};

struct BandCommand {
    std::vector<std::string> images;
    std::string roi;
    int orientation = 0;
    int sample = 0;
    int edge_kind = 2;
    int edge_method = 0;
    std::string overlay;
    OutputOptions output;
    CLI::Option* overlay_opt = nullptr;

    int Run(Tool& tool) {
        const tagRECT r = RectOption(roi);
        if (*overlay_opt && OutputFormatOf(overlay) != ImageFormat::kPng)
            throw ToolError("--overlay " + overlay + ": overlays are written as PNG; the name must end in .png");
        const InputList inputs = ExpandInputs(images);
        if (*overlay_opt && inputs.files.size() != 1) throw ToolError("--overlay takes a single input image");

        const Library& vesmar = tool.libraries.Open("Vesmar");
        auto* alloc = vesmar.Get<decltype(VesmarAlloc)>("VesmarAlloc");
        auto* free_handle = vesmar.Get<decltype(VesmarFree)>("VesmarFree");
        auto* set_param = vesmar.Get<decltype(VesmarSetParam)>("VesmarSetParam");
        auto* inquire = vesmar.Get<decltype(VesmarInquire)>("VesmarInquire");
        auto* find_marker = vesmar.Get<decltype(VesmarFindMarker)>("VesmarFindMarker");

        return RunBatch(inputs.files, output, [&](const std::string& in) {
            GrayImage image = ReadImage(in);
            if (image.width > kVesmarMaxSide || image.height > kVesmarMaxSide)
                throw ToolError(in + ": Vesmar measures images of at most " + std::to_string(kVesmarMaxSide) + " x " +
                                std::to_string(kVesmarMaxSide) + " pixels");
            CheckRectInImage(r, image, RectBounds::kInclusive, "--roi");
            if (r.right - r.left < 2 || r.bottom - r.top < 2)
                throw ToolError("--roi " + RectText(r) + " is too small to hold a band (3 x 3 at least)");

            int handle = 0;
            if (alloc(&handle, 2, image.width, image.height) != 1)
                throw ToolError(in + ": Vesmar could not create a measurement object", kExitFailure);
            struct Release {
                decltype(free_handle) f;
                int h;
                ~Release() { f(h); }
            } release{free_handle, handle};

            int left = r.left, top = r.top, right = r.right, bottom = r.bottom;
            int orient = orientation, kind = edge_kind, smp = sample, method = edge_method;
            set_param(handle, VESMAR_PARAM_ROI_TOP_LEFT, &left, &top);
            set_param(handle, VESMAR_PARAM_ROI_BOTTOM_RIGHT, &right, &bottom);
            set_param(handle, VESMAR_PARAM_ORIENTATION, &orient, nullptr);
            set_param(handle, VESMAR_PARAM_EDGE_KIND, &kind, nullptr);
            set_param(handle, VESMAR_PARAM_SAMPLE_METHOD, &smp, nullptr);
            set_param(handle, VESMAR_PARAM_EDGE_METHOD, &method, nullptr);
            const int rc = find_marker(handle, image.pixels.data());
            if (rc != 1)
                throw ToolError(in + ": Vesmar refused the measurement (result " + std::to_string(rc) + ")",
                                kExitFailure);

            double distance = 0, slopes[3] = {}, intercepts[3] = {}, sx[3] = {}, sy[3] = {}, ex[3] = {}, ey[3] = {};
            inquire(handle, VESMAR_INQUIRE_DISTANCE, &distance, nullptr);
            inquire(handle, VESMAR_INQUIRE_LINES, slopes, intercepts);
            inquire(handle, VESMAR_INQUIRE_START_POINTS, sx, sy);
            inquire(handle, VESMAR_INQUIRE_END_POINTS, ex, ey);
            // A fresh object keeps zero results when no band is found.
            bool found = false;
            for (int i = 0; i < 3; ++i) found = found || sx[i] != 0 || sy[i] != 0 || ex[i] != 0 || ey[i] != 0;

            Record rec;
            rec["image"] = in;
            rec["roi"] = {r.left, r.top, r.right, r.bottom};
            rec["orientation"] = orientation;
            rec["found"] = found;
            if (found) {
                rec["distance"] = distance;
                for (int i = 0; i < 3; ++i)
                    rec[kLineNames[i]] = {{"slope", slopes[i]},
                                          {"intercept", intercepts[i]},
                                          {"start", {sx[i], sy[i]}},
                                          {"end", {ex[i], ey[i]}}};
            }
            if (*overlay_opt) {
                Overlay o(image);
                o.Rect(r, kYellow);
                if (found) {
                    o.Line(sx[0], sy[0], ex[0], ey[0], kGreen);
                    o.Line(sx[2], sy[2], ex[2], ey[2], kGreen);
                    o.Line(sx[1], sy[1], ex[1], ey[1], kRed);
                }
                o.Save(overlay);
                rec["overlay"] = overlay;
            }
            return rec;
        });
    }
};

}  // namespace

void AddBandCommand(CLI::App& app, Tool& tool) {
    auto cmd = std::make_shared<BandCommand>();
    CLI::App* sub =
        app.add_subcommand("band",
                           "Measure a marker band with Vesmar: edge lines, centre line and width.\n"
                           "Measure a straight marker band with Vesmar: its two edge lines inside --roi, the\n"
                           "centre line and the distance between the edges (one find-marker run per image).\n"
                           "Lines are y = slope * x + intercept with their start and end points; a band that\n"
                           "is not found prints found false.");
    sub->add_option("images", cmd->images, "input images or folders")->required()->type_name("IMAGE");
    sub->add_option("--roi", cmd->roi, "region holding the band: columns L..R, rows T..B, all inclusive")
        ->required()
        ->check(RectSyntax())
        ->type_name("L,T,R,B");
    sub->add_option("--orientation", cmd->orientation,
                    "0: edges cross the rows (near vertical band), 1: edges cross the columns")
        ->check(CLI::Range(0, 1))
        ->capture_default_str();
    sub->add_option("--sample", cmd->sample, "profile sampling: 0 pixel, 1 bilinear, 2 inverse distance, 3 cubic patch")
        ->check(CLI::Range(0, 3))
        ->capture_default_str();
    sub->add_option("--edge-kind", cmd->edge_kind, "steps to look for: 0 rising, 1 falling, 2 both (refines)")
        ->check(CLI::Range(0, 2))
        ->capture_default_str();
    sub->add_option("--edge-method", cmd->edge_method,
                    "0: move the edges to the strongest profile steps; 1..10: keep the coarse edges")
        ->check(CLI::Range(0, 10))
        ->capture_default_str();
    cmd->overlay_opt =
        sub->add_option("--overlay", cmd->overlay, "write an RGB PNG with the ROI, the edge lines and the centre line")
            ->type_name("OUT.png");
    AddOutputOptions(sub, &cmd->output);
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
