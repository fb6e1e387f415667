/*
 * commands.h - the subcommands of visiontool.
 *
 * Each library's subcommands live in a file of their own (cmd_<topic>.cpp)
 * with one Add...Command function that declares the subcommand's options on
 * the CLI11 app and sets tool.action to the code that runs it. The action
 * runs after the whole command line is parsed; it checks the options against
 * each image, loads the library it needs through tool.libraries, and returns
 * the exit code (refusals are thrown as ToolError).
 */
#ifndef VISIONTOOL_COMMANDS_H
#define VISIONTOOL_COMMANDS_H

#include <CLI/CLI.hpp>
#include <functional>

#include "libraries.h"

namespace visiontool {

struct Tool {
    Libraries libraries;
    std::function<int()> action;  // set by the subcommand that was chosen
};

// All five libraries: the typical request on a synthetic frame.
void AddDemoCommand(CLI::App& app, Tool& tool);
// Vesmar: marker band measurement.
void AddBandCommand(CLI::App& app, Tool& tool);
// Lumbro: binarization.
void AddThresholdCommand(CLI::App& app, Tool& tool);
// Duvlin: morphology and set operations.
void AddMorphCommand(CLI::App& app, Tool& tool);
// Ranoke (and Fendral for the fits): edge points in a rectangle.
void AddEdgesCommand(CLI::App& app, Tool& tool);
// Ranoke: whole-image filters and transforms.
void AddFilterCommand(CLI::App& app, Tool& tool);
// Ranoke: chain code and shape measures.
void AddChainCommand(CLI::App& app, Tool& tool);
// Fendral: circle fits, axes and ring measurements.
void AddCircleCommand(CLI::App& app, Tool& tool);

}  // namespace visiontool

#endif  // VISIONTOOL_COMMANDS_H
