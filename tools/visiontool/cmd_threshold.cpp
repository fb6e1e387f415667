/*
 * cmd_threshold.cpp - the threshold subcommand: binarizes images, or a
 * rectangle of them, with Lumbro (GlobalBinarize / ROIBinarize) and prints
 * the threshold that was applied.
 *
 *   visiontool threshold IN OUT [--method logvar|otsu|fixed|quantized|intermeans]
 *              [--threshold T] [--invert] [--factor F] [--shift S] [--roi L,T,R,B]
 *
 * Several inputs (or folders) go into the folder OUT under their own names.
 */
#include <string>
#include <vector>

#include "batch.h"
#include "commands.h"
#include "image_io.h"
#include "lumbro.h"
#include "options.h"
#include "output.h"
#include "tool_error.h"

namespace visiontool {

namespace {

// Maps the pixels of each input, or of one rectangle in it, to 0 or 255 through a library loaded
// at run time. AddThresholdCommand binds the options to a shared ThresholdCommand and leaves an
// action that calls Run once parsing is over. Run looks the method up in kMethods, lets
// CheckOptions refuse options the method does not take, resolves the exports and hands a per-image
// step to RunBatch. The parameters live inside the library, so that step sets them before it
// binarizes and fetches the threshold afterwards.
struct Method {
    const char* name;
    int id;
    bool selects;  // picks its threshold from the histogram
    bool uses_factor;
};

// The names must match the IsMember list in AddThresholdCommand: a name found only there ends in
// the throw of FindMethod, and one found only here cannot be chosen.
constexpr Method kMethods[] = {
    {"logvar", LUMBRO_METHOD_LOG_VARIANCE, true, false},  {"otsu", LUMBRO_METHOD_OTSU, true, true},
    {"fixed", LUMBRO_METHOD_FIXED, false, false},         {"quantized", LUMBRO_METHOD_QUANTIZED, false, false},
    {"intermeans", LUMBRO_METHOD_INTERMEANS, true, true},
};

const Method& FindMethod(const std::string& name) {
    // The reference returned points into the static table, so Run can hold it for the whole batch.
    for (const Method& m : kMethods)
        if (name == m.name) return m;
    throw ToolError("unknown --method " + name);  // CLI11 has checked it already
}

struct ThresholdCommand {
    std::vector<std::string> paths;
    std::string method = "otsu";
    int threshold = 0;
    bool invert = false;
    double factor = 0.0;
    int shift = 0;
    std::string roi;
    OutputOptions output;
    // Null until AddThresholdCommand fills them in, which has to happen before Run dereferences
    // them. The CLI11 app owns the options, so it must still exist when the action runs. Testing
    // *opt asks whether the option was given, which the value fields alone cannot tell.
    CLI::Option* threshold_opt = nullptr;
    CLI::Option* factor_opt = nullptr;
    CLI::Option* shift_opt = nullptr;
    CLI::Option* roi_opt = nullptr;

    void CheckOptions(const Method& m) const {
        // Zero is a valid threshold, so presence is tested and not the value: "--method fixed
        // --threshold 0" passes, "--method fixed" alone is refused.
        if (!m.selects && !*threshold_opt) throw ToolError(std::string("--method ") + m.name + " needs --threshold T");
        if (m.selects && *threshold_opt)
            throw ToolError(std::string("--threshold applies to --method fixed or quantized only; ") + m.name +
                            " selects its own threshold");
        if (!m.uses_factor && *factor_opt) throw ToolError("--factor applies to --method otsu or intermeans only");
        if (m.id != LUMBRO_METHOD_QUANTIZED && *shift_opt)
            throw ToolError("--shift applies to --method quantized only");
    }

    int Run(Tool& tool) {
        const Method& m = FindMethod(method);
        // Comes before the library is opened and any image is read, so a bad combination of
        // options is refused without touching a file.
        CheckOptions(m);
        const ImageToImage plan = PlanImageToImage(paths, "threshold", output.recursive);

        const Library& lumbro = tool.libraries.Open("Lumbro");
        // All exports are resolved once, ahead of the batch; a missing one throws here, before the
        // first output is written.
        auto* set_param = lumbro.Get<decltype(SetThreshParam)>("SetThreshParam");
        auto* get_param = lumbro.Get<decltype(GetThreshParam)>("GetThreshParam");
        auto* global_binarize = lumbro.Get<decltype(GlobalBinarize)>("GlobalBinarize");
        auto* roi_binarize = lumbro.Get<decltype(ROIBinarize)>("ROIBinarize");

        return RunBatch(plan.inputs.files, output, [&](const std::string& in) {
            const std::string target_path = plan.TargetFor(in);
            GrayImage image = ReadImage(in);
            // Both bounds are inclusive: a 640 x 480 image gives 0,0,639,479, which ExclusiveOf
            // turns into right 640 and bottom 480 for the library.
            tagRECT r{0, 0, image.width - 1, image.height - 1};
            if (*roi_opt) {
                r = RectOption(roi);
                CheckRectInImage(r, image, RectBounds::kInclusive, "--roi");
            }
            // ROIBinarize takes the right and bottom bounds exclusive.
            const tagRECT x = ExclusiveOf(r);

            // The parameters persist in the library: set every one each time.
            int inv = invert ? 1 : 0;
            double f = factor;
            int s = shift;
            int t = threshold;
            // Skipped for the methods that select their own threshold; for fixed and quantized
            // CheckOptions has made sure that the option is there.
            if (*threshold_opt) set_param(LUMBRO_PARAM_THRESHOLD, &t);
            set_param(LUMBRO_PARAM_INVERT, &inv);
            set_param(LUMBRO_PARAM_FACTOR, &f);
            set_param(LUMBRO_PARAM_SHIFT, &s);

            // Pixels outside the rectangle keep their gray values.
            GrayImage result = image;
            const int rc =
                *roi_opt ? roi_binarize(image.pixels.data(), result.pixels.data(), image.width, image.height, x.left,
                                        x.top, x.right, x.bottom, m.id)
                         : global_binarize(image.pixels.data(), result.pixels.data(), image.width, image.height, m.id);
            // Only 1 counts as success. The throw comes before WriteImage, so a refused image
            // leaves no output of this run.
            if (rc != 1)
                throw ToolError(in + ": Lumbro refused the binarization (result " + std::to_string(rc) + ")",
                                kExitFailure);
            int applied = 0;
            // Has to follow the binarization: for the selecting methods the value does not exist
            // until the library has seen the histogram.
            get_param(LUMBRO_PARAM_THRESHOLD, &applied, nullptr);

            long long white = 0;
            // Counts inside the inclusive rectangle only, since untouched gray pixels outside it
            // may be 255 as well.
            for (int y = r.top; y <= r.bottom; ++y)
                for (int c = r.left; c <= r.right; ++c) white += result.at(c, y) == 255;

            WriteImage(target_path, result);
            return MakeRecord(m, in, target_path, image, r, applied, white);
        });
    }

    Record MakeRecord(const Method& m, const std::string& in, const std::string& target_path, const GrayImage& image,
                      const tagRECT& r, int applied, long long white) const {
        // The + 1 terms follow from the inclusive bounds: the rectangle 10,20,19,24 covers 10 * 5
        // = 50 pixels, so 20 white ones give a white_fraction of 0.4.
        const long long area = (long long)(r.right - r.left + 1) * (r.bottom - r.top + 1);
        Record rec;
        rec["image"] = in;
        rec["output"] = target_path;
        rec["width"] = image.width;
        rec["height"] = image.height;
        rec["method"] = m.name;
        rec["roi"] = {r.left, r.top, r.right, r.bottom};
        rec["invert"] = invert;
        // The factor and shift keys appear only for methods that use them, so a reader of the
        // records must not expect them in every one.
        if (m.uses_factor) rec["factor"] = factor;
        if (m.id == LUMBRO_METHOD_QUANTIZED) rec["shift"] = shift;
        rec["threshold"] = applied;
        rec["white_pixels"] = white;
        rec["white_fraction"] = double(white) / double(area);
        return rec;
    }
};

}  // namespace

void AddThresholdCommand(CLI::App& app, Tool& tool) {
    // Shared because the options write into its fields during parsing and the action reads them
    // later, both after this function has returned; the lambdas below keep it alive.
    auto cmd = std::make_shared<ThresholdCommand>();
    CLI::App* sub =
        app.add_subcommand("threshold",
                           "Binarize images with Lumbro and print the applied threshold.\n"
                           "Binarize images (or a rectangle of them) with Lumbro and print the applied threshold.\n"
                           "Pixels at or above the threshold become 255, the others 0 (--invert: at or below).\n"
                           "With --roi only that rectangle is binarized; the rest keeps its gray values.\n"
                           "Several inputs or folders are written into the folder OUT under their own names.");
    sub->add_option("files", cmd->paths, "IN [IN...] OUT: input images or folders, then the output image or folder")
        ->required()
        ->type_name("PATH");
    sub->add_option("--method", cmd->method,
                    "logvar: log-variance criterion; otsu: Otsu's between-class variance;\n"
                    "fixed: the threshold T; quantized: T compared with gray values whose\n"
                    "S low bits are cleared; intermeans: iterative intermeans (Ridler-Calvard)")
        ->check(CLI::IsMember({"logvar", "otsu", "fixed", "quantized", "intermeans"}))
        ->capture_default_str();
    // The returned option is kept so that CheckOptions can tell an explicit 0 from the default 0.
    cmd->threshold_opt = sub->add_option("--threshold", cmd->threshold, "threshold for fixed and quantized")
                             ->check(CLI::Range(0, 255))
                             ->type_name("T");
    sub->add_flag("--invert", cmd->invert, "make pixels at or below the threshold 255");
    cmd->factor_opt = sub->add_option("--factor", cmd->factor,
                                      "otsu, intermeans: raise the selected threshold T by round(T*F)\n"
                                      "(lower it with --invert)")
                          ->check(FiniteRange(-1.0, 1.0))
                          ->type_name("F");
    cmd->shift_opt = sub->add_option("--shift", cmd->shift, "quantized: number of low bits cleared (0..7)")
                         ->check(CLI::Range(0, 7))
                         ->type_name("S");
    cmd->roi_opt = AddRoiOption(sub, &cmd->roi, "binarize only this rectangle (inside the image)");
    AddOutputOptions(sub, &cmd->output);
    // Parsing only stores the action. Running it right here would open the library before main has
    // passed --libdir on to tool.libraries.
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
