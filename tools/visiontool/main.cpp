/*
 * main.cpp - visiontool: the suite's libraries on image files, from the
 * command line. Parses the command line (CLI11), runs the chosen subcommand
 * and turns every refusal into one line on standard error and a non-zero
 * exit code.
 */
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "commands.h"
#include "tool_error.h"

int main(int argc, char** argv) {
    using namespace visiontool;
    auto tool = std::make_unique<Tool>();
    CLI::App app{
        "visiontool - the machine-vision suite's libraries on PGM and PNG files.\n"
        "Each subcommand loads the library it needs (lib<Name>.so) at run time from\n"
        "<folder of visiontool>/../lib or from --libdir. Run 'visiontool CMD --help'\n"
        "for the options of a subcommand.",
        "visiontool"};
    app.require_subcommand(1);
    app.fallthrough();
    std::string libdir;
    app.add_option("--libdir", libdir, "folder holding the libraries lib<Name>.so")
        ->check(CLI::ExistingDirectory)
        ->type_name("DIR");
    app.footer(
        "Images: PGM (P2, P5, maxval 255) and PNG (8-bit gray, RGB, RGBA; colour is read\n"
        "as gray with the weights 0.299, 0.587, 0.114). Outputs are PGM or PNG by their\n"
        "extension and are written completely before they replace an existing file.\n"
        "Measurements print as a table, or as one JSON object per image with --json.\n"
        "Exit codes: 0 done, 1 a file or library failed, 2 bad command line or input.");

    AddDemoCommand(app, *tool);
    AddBandCommand(app, *tool);
    AddThresholdCommand(app, *tool);
    AddMorphCommand(app, *tool);
    AddFilterCommand(app, *tool);
    AddEdgesCommand(app, *tool);
    AddCircleCommand(app, *tool);
    AddChainCommand(app, *tool);

    // The first line of a subcommand's description is its entry in the list
    // of subcommands; the rest is shown by its own --help.
    for (CLI::App* sub : app.get_subcommands([](CLI::App*) { return true; })) {
        const std::string text = sub->get_description();
        const size_t nl = text.find('\n');
        if (nl == std::string::npos) continue;
        sub->description(text.substr(0, nl));
        sub->footer(text.substr(nl + 1) + "\n");
    }

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line, like every other refusal, pointing at the right help.
        std::string help = "visiontool";
        for (const CLI::App* sub : app.get_subcommands()) help += " " + sub->get_name();
        std::fprintf(stderr, "visiontool: %s (see '%s --help')\n", e.what(), help.c_str());
        return kExitBadInput;
    }
    tool->libraries.SetDirectory(libdir);
    try {
        return tool->action ? tool->action() : kExitOk;
    } catch (const ToolError& e) {
        std::fprintf(stderr, "visiontool: %s\n", e.what());
        return e.code();
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "visiontool: out of memory\n");
        return kExitFailure;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "visiontool: %s\n", e.what());
        return kExitFailure;
    }
}
