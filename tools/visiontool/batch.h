/*
 * batch.h - inputs and the runs over them.
 *
 * Inputs are files, folders (their image files; --recursive descends into
 * subfolders), glob patterns, or "-" for standard input. A folder's files and
 * a pattern's matches come in natural order (frame2 before frame10).
 *
 * A measuring subcommand hands each file to RunMeasurements, which measures
 * them in this process or, with --jobs N, in N worker processes (the
 * libraries keep process-wide state and are never called from two threads),
 * and prints the records in input order: a table per image, or one JSON line
 * each with --json, and optionally a CSV file. A bad file gives an error
 * record ({"image", "error", and the subcommand's found flag false}) and the
 * run goes on. Exit code: 0 when every input was measured, 1 when one failed
 * or found nothing (the counts go to standard error); a single input that is
 * refused exits with its refusal's code.
 */
#ifndef VISIONTOOL_BATCH_H
#define VISIONTOOL_BATCH_H

#include <functional>
#include <string>
#include <vector>

#include "output.h"

namespace visiontool {

struct InputList {
    std::vector<std::string> files;
    bool from_folder = false;  // at least one argument was a folder or a pattern
};

// Files, folders and patterns to image files; ToolError for a missing path,
// a pattern without matches or a folder without images.
InputList ExpandInputs(const std::vector<std::string>& args, bool recursive = false);

// Natural order: runs of digits compare by their value.
bool NaturalLess(const std::string& a, const std::string& b);

// The inputs and outputs of an image-to-image subcommand: "IN OUT" writes
// the file OUT (or into OUT when it is a folder); several inputs or a folder
// need an existing output folder and keep their file names there.
struct ImageToImage {
    InputList inputs;
    std::string out;
    bool into_folder = false;
    std::string TargetFor(const std::string& input) const;
};
// Checks the paths (ToolError) before any image is read.
ImageToImage PlanImageToImage(const std::vector<std::string>& paths, const std::string& command,
                              bool recursive = false);

// Runs `convert` for every file of an image-to-image subcommand in this
// process and prints its records; the exit code as for measurements.
int RunBatch(const std::vector<std::string>& files, const OutputOptions& output,
             const std::function<Record(const std::string& file)>& convert);

// The result of measuring one image.
struct Outcome {
    Record record;
    bool found = true;   // false: measured, but nothing found (or a degenerate result)
    std::string reason;  // why nothing was found, for standard error
};

// Measures one image; `overlay` is the picture to write ("" for none).
using Measure = std::function<Outcome(const std::string& file, const std::string& overlay)>;

// The measuring subcommands' run over their inputs (see the top of this file).
// `found_key` is the record field that says whether something was found.
int RunMeasurements(const OutputOptions& output, const Measure& measure, const std::string& found_key);

// The file name without its folder, and without its extension.
std::string BaseName(const std::string& path);
std::string StemName(const std::string& path);

// The program's command line, kept by main() for starting worker processes.
void KeepCommandLine(int argc, char** argv);

}  // namespace visiontool

#endif  // VISIONTOOL_BATCH_H
