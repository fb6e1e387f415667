/*
 * main.cpp - visiontool: the suite's libraries on image files, from the
 * command line. Parses the command line (CLI11), runs the chosen subcommand
 * and turns every refusal into one line on standard error and a non-zero
 * exit code. Also answers --version, "help [CMD]" and unknown commands.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "batch.h"
#include "commands.h"
#include "image_io.h"
#include "output.h"
#include "tool_error.h"

#ifndef VISIONTOOL_VERSION
// Sets up the command line, settles help requests and unknown commands itself, and leaves the rest
// to CLI11. Each Add...Command call declares a subcommand whose callback, fired during parsing,
// stores an action in the shared Tool; RunAction calls it afterwards and maps exceptions to exit
// codes. The order in main matters: global settings precede the subcommands, descriptions are
// split before help can be printed, and the library folder is set between parsing and running.
#define VISIONTOOL_VERSION "unknown"
#endif

namespace {

using namespace visiontool;

const char* const kDescription =
    "visiontool - the machine-vision suite's libraries on image files.\n"
    "Each subcommand loads the library it needs (lib<Name>.so) at run time from\n"
    "<folder of visiontool>/../lib or from --libdir. Run 'visiontool help CMD' or\n"
    "'visiontool CMD --help' for the options of a subcommand.";

// The two rules for --bits by example: with N = 12 the sample 4095 becomes 4095 >> 4 = 255, and
// with N = 4 the sample 5 becomes 5 * 255 / 15 = 85.
const char* const kFooter =
    "Images are read with libvips: PNG (1 to 16 bit, gray, palette, RGB, with or without\n"
    "alpha), JPEG, TIFF (8 and 16 bit; --page N of a multi-page file), PNM, BMP and WebP, at\n"
    "most 8192 x 8192 pixels (the largest frame the band measurement takes). A palette is\n"
    "expanded and alpha dropped; 16-bit samples hold --bits N significant bits (default 16:\n"
    "the top 8 bits are kept; N > 8: v >> (N - 8), N <= 8: v * 255 / (2^N - 1)); colour\n"
    "becomes gray = (299 R + 587 G + 114 B + 500) / 1000. A note on standard error says\n"
    "which of these an input needed. Outputs are PNG, PGM or TIFF by their extension,\n"
    "written to a temporary file and renamed; '-' is standard input or output (--format\n"
    "png|pgm|tif for an output). Rectangles are --roi L,T,R,B: columns L..R and rows T..B,\n"
    "R and B included (--rect is the same option).\n"
    "Measurements print as a table, or as one JSON object per image with --json.\n"
    "Exit codes: 0 every input measured, 1 an input failed or nothing was found,\n"
    "2 bad command line or input.";

// The options keep references to their targets, so libdir must outlive the parse. An option added
// here that takes a value must also be listed in CommandIndex, or its value is mistaken for the
// command.
void AddGlobalOptions(CLI::App& app, std::string& libdir) {
    app.add_option("--libdir", libdir, "folder holding the libraries lib<Name>.so")
        ->check(CLI::Validator(CLI::ExistingDirectory).description(""))
        ->type_name("DIR");
    app.add_option("--bits", Settings().read.bits, "significant bits of 16-bit samples (1..16)")
        ->check(CLI::Range(1, 16))
        ->type_name("N")
        ->capture_default_str();
    app.add_option("--page", Settings().read.page, "page of a multi-page TIFF, from 0")
        ->check(CLI::Range(0, 1 << 20))
        ->type_name("N");
    // Stays empty when not given, which is how OutputFormatOf notices that an output to "-" lacks
    // a format.
    app.add_option("--format", Settings().stdout_format, "format of an image written to standard output (-)")
        ->check(CLI::IsMember({"png", "pgm", "tif"}).description(""))
        ->type_name("png|pgm|tif");
    app.add_flag("--quiet,-q", Quiet(), "no warnings, progress bar or counts on standard error");
    app.set_version_flag("--version", std::string("visiontool ") + VISIONTOOL_VERSION);
}

std::vector<CLI::App*> Commands(CLI::App& app) {
    // The filter makes CLI11 return every declared subcommand; without one it returns only those
    // found on the command line.
    return app.get_subcommands([](CLI::App*) { return true; });
}

std::string CommandList(CLI::App& app) {
    std::string list;
    for (CLI::App* sub : Commands(app)) list += (list.empty() ? "" : ", ") + sub->get_name();
    return list;
}

// The first argument that is not an option (or an option's value): the command.
int CommandIndex(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // These take their value from the next argument, which is skipped too: in "visiontool
        // --bits 12 threshold" the result is 3. The form --bits=12 is a single argument and falls
        // under the dash test below.
        if (a == "--libdir" || a == "--bits" || a == "--page" || a == "--format") {
            ++i;
            continue;
        }
        if (!a.empty() && a[0] == '-') continue;
        return i;
    }
    // Index 0 is the program's own name, so it is free to mean that there is no command.
    return 0;
}

// "help", "help CMD" and unknown commands; -1 when the command line goes to CLI11.
int Preflight(CLI::App& app, int argc, char** argv) {
    const int at = CommandIndex(argc, argv);
    // Without a command, as in "visiontool --version", CLI11 decides what to do.
    if (at == 0) return -1;
    const std::string name = argv[at];
    if (name == "help") {
        if (at + 1 >= argc) {
            std::fputs(app.help().c_str(), stdout);
            return kExitOk;
        }
        for (CLI::App* sub : Commands(app))
            if (sub->get_name() == argv[at + 1]) {
                std::fputs(sub->help().c_str(), stdout);
                return kExitOk;
            }
        std::fprintf(stderr, "visiontool: unknown command '%s'; the commands are: %s\n", argv[at + 1],
                     CommandList(app).c_str());
        // Exit codes are not negative, so main can tell them from the -1 that means carry on.
        return kExitBadInput;
    }
    for (CLI::App* sub : Commands(app))
        if (sub->get_name() == name) return -1;
    std::fprintf(stderr, "visiontool: unknown command '%s'; the commands are: %s\n", name.c_str(),
                 CommandList(app).c_str());
    return kExitBadInput;
}

// The first line of a subcommand's description is its entry in the list of
// subcommands; the rest is shown by its own help.
void SplitDescriptions(CLI::App& app) {
    for (CLI::App* sub : Commands(app)) {
        const std::string text = sub->get_description();
        const size_t nl = text.find('\n');
        // A description of one line stays as it is. For threshold, the short first line goes to
        // the list and the fuller text after it becomes the footer of its own help.
        if (nl == std::string::npos) continue;
        sub->description(text.substr(0, nl));
        sub->footer(text.substr(nl + 1) + "\n");
    }
}

int RunAction(Tool& tool) {
    try {
        // An empty action, when no subcommand has stored one, counts as success.
        return tool.action ? tool.action() : kExitOk;
    } catch (const ToolError& e) {
        std::fprintf(stderr, "visiontool: %s\n", e.what());
        // A ToolError carries its own exit code; the handlers below have none to go by and use
        // kExitFailure. bad_alloc must stay ahead of std::exception, its base class, to get its
        // own message.
        return e.code();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "visiontool: out of memory\n");
        return kExitFailure;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "visiontool: %s\n", e.what());
        return kExitFailure;
    }
}

}  // namespace

int main(int argc, char** argv) {
    KeepCommandLine(argc, argv);
    // Declared before app and so destroyed after it, because the subcommand callbacks hold a
    // reference to the Tool.
    auto tool = std::make_unique<Tool>();
    CLI::App app{kDescription, "visiontool"};
    app.require_subcommand(1);
    // Lets global options follow the subcommand, as in "visiontool threshold a.png b.png --quiet".
    // Subcommands inherit the setting when they are created, so it has to come before the Add
    // calls.
    app.fallthrough();
    app.footer(kFooter);
    std::string libdir;
    AddGlobalOptions(app, libdir);

    AddDemoCommand(app, *tool);
    AddBandCommand(app, *tool);
    AddThresholdCommand(app, *tool);
    AddMorphCommand(app, *tool);
    AddFilterCommand(app, *tool);
    AddEdgesCommand(app, *tool);
    AddCircleCommand(app, *tool);
    AddChainCommand(app, *tool);
    SplitDescriptions(app);

    const int early = Preflight(app, argc, argv);
    if (early >= 0) return early;
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // Help and version requests arrive as CLI::Success, which derives from ParseError and
        // therefore has to be caught first.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line, like every other refusal, pointing at the right help.
        std::string help = "visiontool help";
        // Called without a filter, this gives only the subcommands parsed before the error, so a
        // bad threshold option points to "visiontool help threshold".
        for (const CLI::App* sub : app.get_subcommands()) help += " " + sub->get_name();
        std::fprintf(stderr, "visiontool: %s (see '%s')\n", e.what(), help.c_str());
        return kExitBadInput;
    }
    // libdir is filled in by the parse and the first Open happens inside the action, so this is
    // the place between them. An empty string selects the default folder.
    tool->libraries.SetDirectory(libdir);
    return RunAction(*tool);
}
