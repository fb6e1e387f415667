/*
 * cmd_morph.cpp - the morph subcommand: binary and grayscale morphology with
 * Duvlin (dilation, erosion, opening, closing, top-hat, gradients) and its
 * set operations against a second image.
 *
 *   visiontool morph IN OUT --op OP [--element rect|disc] [--size WxH]
 *              [--count N] [--gray] [--foreground F] [--background B]
 *              [--with IMAGE] [--roi L,T,R,B]
 *
 * The whole configuration goes to the library in one MORPH_PARAM record
 * (DuvlinSet), which also builds the element.
 */
#include <string>
#include <vector>

#include "batch.h"
#include "commands.h"
#include "duvlin.h"
#include "image_io.h"
#include "options.h"
#include "output.h"
#include "tool_error.h"

namespace visiontool {

namespace {

// Applies binary or grayscale morphology and set operations from Duvlin to a batch of images. A
// constant table gives each operation a kind, which decides the checks and the record fields, a
// library code and an adapter that calls the right export. The exports receive only pixel buffers,
// with a code or count where needed; image size, element, mode and region reach the library
// beforehand through DuvlinSet. For each image the command therefore reads, prepares, checks the
// region, configures the library and only then calls the operation. The result code is checked
// before any output is written.
enum class OpKind { kDilate, kErode, kOpen, kClose, kTopHat, kGradient, kSet };

// The exports the operations call, looked up once.
struct Duvlin {
    // Hands the library the settings that the calls below rely on, so it has to be called for an
    // image before any of them.
    decltype(&DuvlinSet) set_all;
    decltype(&DuvlinDilate) dilate;
    decltype(&DuvlinErode) erode;
    decltype(&DuvlinOpenOpt) open;
    decltype(&DuvlinCloseOpt) close;
    decltype(&DuvlinSetOpt) set_op;
    decltype(&DuvlinGetTopHatImage) tophat;
    decltype(&DuvlinGetGradientImage) gradient;
    // All eight exports are looked up whichever operation was chosen. The fields are pointer
    // types, while GetCxx takes the function type itself, hence the decltype without the
    // ampersand.
    explicit Duvlin(const Library& d)
        : set_all(d.GetCxx<decltype(DuvlinSet)>("DuvlinSet")),
          dilate(d.GetCxx<decltype(DuvlinDilate)>("DuvlinDilate")),
          erode(d.GetCxx<decltype(DuvlinErode)>("DuvlinErode")),
          open(d.GetCxx<decltype(DuvlinOpenOpt)>("DuvlinOpenOpt")),
          close(d.GetCxx<decltype(DuvlinCloseOpt)>("DuvlinCloseOpt")),
          set_op(d.GetCxx<decltype(DuvlinSetOpt)>("DuvlinSetOpt")),
          tophat(d.GetCxx<decltype(DuvlinGetTopHatImage)>("DuvlinGetTopHatImage")),
          gradient(d.GetCxx<decltype(DuvlinGetGradientImage)>("DuvlinGetGradientImage")) {}
};

// One call: source, second image (the source itself when none is needed),
// destination, and the open/close count; the library's result.
using MorphCall = int (*)(const Duvlin& d, int code, int count, GrayImage& src, GrayImage& second, GrayImage& dst);

// One row of the operation table; kind groups the operations that share checks and record fields.
struct MorphOp {
    const char* name;
    OpKind kind;
    int code;  // gradient type or set operation
    // Not the same as being a set operation: complement has kind kSet but works on the input alone
    // and refuses --with.
    bool needs_second;
    MorphCall call;
};

// Adapters leave the parameters they do not use unnamed, so that all of them fit MorphCall and can
// stand in the table. No size is passed: the library takes it from the preceding DuvlinSet call.
int CallDilate(const Duvlin& d, int, int, GrayImage& s, GrayImage&, GrayImage& t) {
    return d.dilate(s.pixels.data(), t.pixels.data());
}
int CallErode(const Duvlin& d, int, int, GrayImage& s, GrayImage&, GrayImage& t) {
    return d.erode(s.pixels.data(), t.pixels.data());
}
// Open and close are the adapters that pass on the count; the others ignore it.
int CallOpen(const Duvlin& d, int, int n, GrayImage& s, GrayImage&, GrayImage& t) {
    return d.open(s.pixels.data(), t.pixels.data(), n);
}
int CallClose(const Duvlin& d, int, int n, GrayImage& s, GrayImage&, GrayImage& t) {
    return d.close(s.pixels.data(), t.pixels.data(), n);
}
int CallTopHat(const Duvlin& d, int, int, GrayImage& s, GrayImage&, GrayImage& t) {
    return d.tophat(s.pixels.data(), t.pixels.data());
}
int CallGradient(const Duvlin& d, int code, int, GrayImage& s, GrayImage&, GrayImage& t) {
    return d.gradient(code, s.pixels.data(), t.pixels.data());
}
int CallSet(const Duvlin& d, int code, int, GrayImage& s, GrayImage& b, GrayImage& t) {
    // Some calls write into the second image, so they get a copy and the caller's image stays as
    // it was.
    GrayImage second = b;
    const int rc = d.set_op(code, s.pixels.data(), second.pixels.data(), t.pixels.data());
    // For complement the caller passes the source as second image, so pixels the library does not
    // write still hold the input's values when the whole buffer is taken over as the result.
    if (code == DUVLIN_SET_COMPLEMENT) t = second;  // the complement is written into the second image
    return rc;
}

// Rows are matched by name, so their order matters only for the list of accepted names. A code of
// 0 stands where the adapter ignores it.
constexpr MorphOp kOps[] = {
    {"dilate", OpKind::kDilate, 0, false, CallDilate},
    {"erode", OpKind::kErode, 0, false, CallErode},
    {"open", OpKind::kOpen, 0, false, CallOpen},
    {"close", OpKind::kClose, 0, false, CallClose},
    {"tophat", OpKind::kTopHat, 0, false, CallTopHat},
    {"outer", OpKind::kGradient, DUVLIN_GRADIENT_OUTER, false, CallGradient},
    {"inner", OpKind::kGradient, DUVLIN_GRADIENT_INNER, false, CallGradient},
    {"gradient", OpKind::kGradient, DUVLIN_GRADIENT_FULL, false, CallGradient},
    {"union", OpKind::kSet, DUVLIN_SET_UNION, true, CallSet},
    {"intersection", OpKind::kSet, DUVLIN_SET_INTERSECTION, true, CallSet},
    {"complement", OpKind::kSet, DUVLIN_SET_COMPLEMENT, false, CallSet},
    {"difference", OpKind::kSet, DUVLIN_SET_DIFFERENCE, true, CallSet},
};

const MorphOp& FindOp(const std::string& name) {
    for (const MorphOp& op : kOps)
        if (name == op.name) return op;
    throw ToolError("unknown --op " + name);
}

// Feeds the --op validator, so that the command line accepts exactly the names in the table.
std::vector<std::string> OpNames() {
    std::vector<std::string> names;
    for (const MorphOp& op : kOps) names.push_back(op.name);
    return names;
}

// Limit for each side of the element; the help text of --size repeats the number and has to be
// changed with it.
constexpr int kMaxElementSide = 101;
constexpr int kMaxCount = 100;

// Holds the parsed options and carries out the command. The methods that handle single images are
// const, so settings do not change from one image to the next.
struct MorphCommand {
    std::vector<std::string> paths;
    std::string op;
    std::string element = "rect";
    std::string size = "3x3";
    int count = 1;
    bool gray = false;
    int foreground = 255;
    int background = 0;
    std::string with;
    std::string roi;
    int binarize = -1;
    // Parsed form of size, filled by CheckOptions; RegionOf and Configure depend on it.
    Size2 se;
    OutputOptions output;
    // The option objects are kept because a value alone does not tell whether the user gave it:
    // --count 1 equals the default, yet must be refused for dilate.
    CLI::Option* count_opt = nullptr;
    CLI::Option* with_opt = nullptr;
    CLI::Option* roi_opt = nullptr;
    CLI::Option* fg_opt = nullptr;
    CLI::Option* bg_opt = nullptr;

    void CheckOptions(const MorphOp& m) {
        ParseSize(size, &se);  // syntax checked by the option's validator
        // Applies to set operations too, because Configure passes the element to the library for
        // them as well.
        if (se.width > kMaxElementSide || se.height > kMaxElementSide)
            throw ToolError("--size " + size + ": the element has at most " + std::to_string(kMaxElementSide) +
                            " columns and rows");
        // With an odd side the disc has a centre pixel: a width of 5 has column 2 in the middle, a
        // width of 4 has none.
        if (element == "disc" && (se.width % 2 == 0 || se.height % 2 == 0))
            throw ToolError("--element disc needs an odd width and height, got --size " + size);
        if (*count_opt && m.kind != OpKind::kOpen && m.kind != OpKind::kClose)
            throw ToolError("--count applies to --op open or close only");
        // The two checks together make --with present exactly when the operation needs it, so Run
        // can read the file without a further test.
        if (m.needs_second && !*with_opt) throw ToolError(std::string("--op ") + m.name + " needs --with IMAGE");
        if (!m.needs_second && *with_opt)
            throw ToolError("--with applies to --op union, intersection or difference only");
        if (gray && (*fg_opt || *bg_opt)) throw ToolError("--foreground and --background apply to binary mode only");
    }

    // Returns the rectangle with inclusive bounds, after checking everything that depends on the
    // image's size.
    tagRECT RegionOf(const MorphOp& m, const GrayImage& image, const GrayImage& second, const std::string& in) const {
        tagRECT r{0, 0, image.width - 1, image.height - 1};
        if (*roi_opt) {
            r = RectOption(roi);
            CheckRectInImage(r, image, RectBounds::kInclusive, "--roi");
        }
        // Inclusive bounds need the + 1: L = 10 and R = 12 make 3 columns, which just hold the
        // default 3x3 element. Set operations use no element and skip this check.
        if (m.kind != OpKind::kSet && (se.width > r.right - r.left + 1 || se.height > r.bottom - r.top + 1))
            throw ToolError("--size " + size + ": the element is larger than the " +
                            std::to_string(r.right - r.left + 1) + " x " + std::to_string(r.bottom - r.top + 1) +
                            " region");
        // The set operation gets bare pointers and one common size, so a smaller second image
        // would be read past its end.
        if (m.needs_second && (second.width != image.width || second.height != image.height))
            throw ToolError("--with " + with + " is " + std::to_string(second.width) + " x " +
                            std::to_string(second.height) + ", " + in + " is " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + "; the sizes must match");
        return r;
    }

    void Configure(const Duvlin& d, const GrayImage& image, const tagRECT& r) const {
        // Value initialisation sets every field that is not assigned below to zero.
        MORPH_PARAM p{};
        p.width = image.width;
        p.height = image.height;
        p.seWidth = se.width;
        p.seHeight = se.height;
        p.seShape = element == "disc" ? DUVLIN_SHAPE_DISC : DUVLIN_SHAPE_RECTANGLE;
        p.foreground = foreground;
        p.background = background;
        p.grayMode = gray ? 1 : 0;
        p.copyInput = 1;
        // The bounds go in inclusive, just as RegionOf returns them, unlike the rectangle of the
        // filter operators, which is converted to exclusive bounds first.
        p.left = r.left;
        p.top = r.top;
        p.right = r.right;
        p.bottom = r.bottom;
        // Repeated for each image, since width, height and the default region follow the image.
        d.set_all(p);
    }

    // Handles one image from reading to its output record. A throw at any step before WriteImage
    // leaves this image's output unwritten.
    Record Convert(const Duvlin& d, const MorphOp& m, const GrayImage& second, const std::string& in,
                   const std::string& target_path) const {
        GrayImage image = ReadImage(in);
        // Grayscale mode and the set operations work on the values as read, so only binary
        // morphology needs a prepared image.
        if (!gray && m.kind != OpKind::kSet) PrepareBinary(image, binarize, in, "binary --op " + op);
        const tagRECT r = RegionOf(m, image, second, in);
        // Must come before the call below, which would otherwise work with the settings of the
        // previous image, or with none.
        Configure(d, image, r);
        // Pixels outside the region keep the input's values.
        GrayImage result = image;
        // The adapters take a changeable reference, while second is shared by all images of the
        // batch and is const here, so each image gets its own copy. Operations without a second
        // image get the input in its place.
        GrayImage b = m.needs_second ? second : image;
        const int rc = m.call(d, m.code, count, image, b, result);
        // Only 1 counts as success; any other result ends this image with the failure exit code.
        if (rc != 1)
            throw ToolError(in + ": Duvlin refused --op " + m.name + " (result " + std::to_string(rc) + ")",
                            kExitFailure);
        long long changed = 0, white = 0;
        // Each comparison adds 0 or 1. The loop covers the whole image, not just the region, and
        // changes are counted against the image after PrepareBinary, not against the file. White
        // means 255, even when --foreground names another value.
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            changed += result.pixels[i] != image.pixels[i];
            white += result.pixels[i] == 255;
        }
        WriteImage(target_path, result);

        Record rec;
        rec["image"] = in;
        rec["output"] = target_path;
        rec["width"] = image.width;
        rec["height"] = image.height;
        rec["op"] = m.name;
        if (m.needs_second) rec["with"] = with;
        // Element, size and mode are left out for set operations, where they have no influence on
        // the result.
        if (m.kind != OpKind::kSet) {
            rec["element"] = element;
            rec["size"] = {se.width, se.height};
            rec["mode"] = gray ? "gray" : "binary";
        }
        if (m.kind == OpKind::kOpen || m.kind == OpKind::kClose) rec["count"] = count;
        rec["roi"] = {r.left, r.top, r.right, r.bottom};
        rec["changed_pixels"] = changed;
        rec["white_pixels"] = white;
        return rec;
    }

    int Run(Tool& tool) {
        const MorphOp& m = FindOp(op);
        CheckOptions(m);
        const ImageToImage plan = PlanImageToImage(paths, "morph", output.recursive);
        // Stays empty when no second image is needed; RegionOf looks at its size only for
        // operations that use it.
        GrayImage second;
        // Read once before the batch, so a bad --with file stops the command before any input is
        // processed.
        if (m.needs_second) second = ReadImage(with);
        const Duvlin d(tool.libraries.Open("Duvlin"));
        return RunBatch(plan.inputs.files, output,
                        [&](const std::string& in) { return Convert(d, m, second, in, plan.TargetFor(in)); });
    }
};

}  // namespace

void AddMorphCommand(CLI::App& app, Tool& tool) {
    // CLI11 keeps raw pointers into this object and the stored action uses it later; the copies of
    // the shared pointer in the lambdas keep it alive until then.
    auto cmd = std::make_shared<MorphCommand>();
    CLI::App* sub =
        app.add_subcommand("morph",
                           "Morphology and set operations with Duvlin.\n"
                           "Morphology with Duvlin: dilate, erode, open, close, tophat (input without its opening),\n"
                           "outer / inner / gradient (the layer outside, inside, or both around objects), and the\n"
                           "set operations union (max), intersection (min), complement (255 - v) and difference\n"
                           "(IN without --with). Binary mode works on the --foreground value; --gray uses max-plus\n"
                           "and min-minus with the element values. Pixels outside --roi keep their values.");
    sub->add_option("files", cmd->paths, "IN [IN...] OUT: input images or folders, then the output image or folder")
        ->required()
        ->type_name("PATH");
    sub->add_option("--op", cmd->op, "the operation")->required()->check(CLI::IsMember(OpNames()));
    sub->add_option("--element", cmd->element, "structuring element: filled rectangle or disc (odd sizes)")
        ->check(CLI::IsMember({"rect", "disc"}))
        ->capture_default_str();
    // Only the syntax is checked at parsing; the limit on each side and the odd sizes for a disc
    // follow in CheckOptions.
    sub->add_option("--size", cmd->size, "element columns x rows (1..101 each)")
        ->check(SizeSyntax())
        ->type_name("WxH")
        ->capture_default_str();
    cmd->count_opt = sub->add_option("--count", cmd->count, "open, close: erosions and dilations each (1..100)")
                         ->check(CLI::Range(1, kMaxCount))
                         ->type_name("N");
    sub->add_flag("--gray", cmd->gray, "grayscale morphology instead of binary");
    // The default is written into the help text by hand, here and for --background, so it must be
    // kept in step with the field initialisers.
    cmd->fg_opt = sub->add_option("--foreground", cmd->foreground, "binary: object value (default 255)")
                      ->check(CLI::Range(0, 255))
                      ->type_name("V");
    cmd->bg_opt = sub->add_option("--background", cmd->background, "binary: value erosion writes (default 0)")
                      ->check(CLI::Range(0, 255))
                      ->type_name("V");
    cmd->with_opt =
        sub->add_option("--with", cmd->with, "union, intersection, difference: the second image (same size)")
            ->type_name("IMAGE");
    cmd->roi_opt = AddRoiOption(sub, &cmd->roi, "work only on this rectangle (inside the image)");
    AddBinarizeOption(sub, &cmd->binarize);
    AddOutputOptions(sub, &cmd->output);
    // Only records what to do; reading and writing start when tool.action is called.
    sub->callback([cmd, &tool] { tool.action = [cmd, &tool] { return cmd->Run(tool); }; });
}

}  // namespace visiontool
