/*
 * output.h - how subcommands print their results: a readable table by
 * default, one JSON object on one line with --json.
 *
 * A subcommand fills a Record (an ordered JSON object: fields print in the
 * order they were added) per image and hands it to PrintRecord.
 */
#ifndef VISIONTOOL_OUTPUT_H
#define VISIONTOOL_OUTPUT_H

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace visiontool {

using Record = nlohmann::ordered_json;

struct OutputOptions {
    bool json = false;
    // Measuring subcommands only:
    std::vector<std::string> images;
    bool recursive = false;
    int jobs = 0;  // 0: the number of cores
    std::string csv;
    std::string overlay;
    std::string overlay_dir;
};

// Adds --json (and --recursive) to an image-to-image subcommand.
void AddOutputOptions(CLI::App* cmd, OutputOptions* options);
// Adds the inputs and the batch options (--recursive, --json, --csv, --jobs,
// --overlay, --overlay-dir) to a measuring subcommand.
void AddMeasureOptions(CLI::App* cmd, OutputOptions* options, const std::string& overlay_help);

// True when an image goes to standard output: the records then go to
// standard error.
bool& StdoutTaken();

// --quiet: no warnings, no progress bar, no counts on standard error.
bool& Quiet();
// "visiontool: warning: <text>" on standard error unless --quiet.
void Warn(const std::string& text);

// The record as aligned "name  value" lines (nested records indented), or
// as one line of JSON.
std::string FormatTable(const Record& record);
void PrintRecord(const Record& record, const OutputOptions& options);

}  // namespace visiontool

#endif  // VISIONTOOL_OUTPUT_H
