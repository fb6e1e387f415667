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

namespace visiontool {

using Record = nlohmann::ordered_json;

struct OutputOptions {
    bool json = false;
};

// Adds --json to a measuring subcommand.
void AddOutputOptions(CLI::App* cmd, OutputOptions* options);

// The record as aligned "name  value" lines (nested records indented), or
// as one line of JSON.
std::string FormatTable(const Record& record);
void PrintRecord(const Record& record, const OutputOptions& options);

}  // namespace visiontool

#endif  // VISIONTOOL_OUTPUT_H
