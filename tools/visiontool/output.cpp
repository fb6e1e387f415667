/*
 * output.cpp - tables and JSON lines on standard output.
 */
#include "output.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace visiontool {

namespace {

std::string Scalar(const Record& v) {
    // dump() would put quotes around the string and escape it, which suits JSON but not the table.
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_float()) {
        std::ostringstream s;
        // Three decimals: a thousandth of a pixel or gray level.
        s.precision(3);
        s << std::fixed << v.get<double>();
        return s.str();
    }
    // Integers, booleans and null keep their JSON spelling. Only floating-point values are
    // rounded, so 2.0 prints as 2.000 and the integer 2 as 2.
    return v.dump();
}

// An empty array counts as flat, since all_of holds for no elements; Format then prints its name
// with nothing after it.
bool IsFlat(const Record& v) {
    return v.is_array() && std::all_of(v.begin(), v.end(), [](const Record& e) { return e.is_primitive(); });
}

// Slope and intercept describe a line in JSON only; the table gives its point and angle.
bool JsonOnly(const std::string& key) { return key == "slope" || key == "intercept"; }

// Works in two passes over the fields: the first finds the name column's width, the second prints.
// Nested objects recurse with a deeper indent and get a width of their own, so values line up
// within one level only.
void Format(const Record& record, int indent, std::ostringstream& out) {
    size_t width = 0;
    for (auto it = record.begin(); it != record.end(); ++it)
        if (!JsonOnly(it.key())) width = std::max(width, it.key().size());
    const std::string pad(size_t(indent), ' ');
    for (auto it = record.begin(); it != record.end(); ++it) {
        // The same fields are skipped as in the width pass, so a hidden long name doesn't widen
        // the column.
        if (JsonOnly(it.key())) continue;
        const Record& v = it.value();
        out << pad << it.key();
        if (v.is_object()) {
            out << "\n";
            Format(v, indent + 2, out);
        } else if (v.is_array() && !IsFlat(v)) {
            out << "\n";
            int i = 0;
            for (const Record& e : v) {
                // Elements are numbered from 0 and their content is indented by four, two deeper
                // than the index line.
                out << pad << "  [" << i++ << "]\n";
                if (e.is_object())
                    Format(e, indent + 4, out);
                else
                    out << pad << "    " << e.dump() << "\n";
            }
        } else {
            // Pads to the longest name plus two: with names "x" and "width", "x" is followed by
            // six spaces and "width" by two, so both values start in column 7.
            out << std::string(width - it.key().size() + 2, ' ');
            if (v.is_array()) {
                std::string sep;
                for (const Record& e : v) {
                    out << sep << Scalar(e);
                    sep = ", ";
                }
            } else {
                out << Scalar(v);
            }
            out << "\n";
        }
    }
}

}  // namespace

void AddOutputOptions(CLI::App* cmd, OutputOptions* options) {
    cmd->add_flag("--json", options->json, "print one JSON object per image on one line instead of a table");
    cmd->add_flag("--recursive,-r", options->recursive, "read folders with their subfolders");
}

void AddMeasureOptions(CLI::App* cmd, OutputOptions* options, const std::string& overlay_help) {
    cmd->add_option("images", options->images, "input images, folders or glob patterns ('-': standard input)")
        ->required()
        ->type_name("IMAGE");
    AddOutputOptions(cmd, options);
    cmd->add_option("--csv", options->csv, "also write the records as a CSV table (one row per image)")
        ->type_name("FILE");
    // The range begins at 1, so a jobs value of 0 can only mean that the option wasn't given.
    cmd->add_option("--jobs,-j", options->jobs, "measure in N worker processes (default: the number of cores)")
        ->check(CLI::Range(1, 256))
        ->type_name("N");
    cmd->add_option("--overlay", options->overlay, overlay_help + " (a single input; PNG)")->type_name("OUT.png");
    cmd->add_option("--overlay-dir", options->overlay_dir, "write one overlay per input into DIR, named after it")
        ->type_name("DIR");
}

// Returns a reference so that callers switch it by assignment. The static inside the function is
// initialised at first use, whichever source file calls first.
bool& Quiet() {
    static bool quiet = false;
    return quiet;
}

void Warn(const std::string& text) {
    // The text is passed as an argument, not as the format, so a percent sign in a file name
    // prints as it is.
    if (!Quiet()) std::fprintf(stderr, "visiontool: warning: %s\n", text.c_str());
}

std::string FormatTable(const Record& record) {
    std::ostringstream out;
    Format(record, 0, out);
    return out.str();
}

bool& StdoutTaken() {
    static bool taken = false;
    return taken;
}

void PrintRecord(const Record& record, const OutputOptions& options) {
    const std::string text = options.json ? record.dump() + "\n" : FormatTable(record);
    // Record text mixed into image bytes on standard output would corrupt the image, so
    // StdoutTaken has to be set before the first record is printed.
    FILE* out = StdoutTaken() ? stderr : stdout;
    std::fputs(text.c_str(), out);
    // Flushed per record so that a program reading the pipe gets each result when it is ready.
    std::fflush(out);
}

}  // namespace visiontool
