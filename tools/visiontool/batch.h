/*
 * batch.h - running a subcommand over several input images.
 *
 * Inputs are files or folders (a folder stands for its .pgm and .png files,
 * in name order). Each image is processed on its own: a refusal for one image
 * is reported and the run goes on with the next; the exit code is that of
 * the worst failure. With --json every image gives one line (a record, or
 * {"image": ..., "error": ...}); tables are separated by blank lines. When
 * standard error is a terminal and there is more than one image, a progress
 * line is kept on it.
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
    bool from_folder = false;  // at least one argument was a folder
};

// Files and folders to image files; ToolError for a missing path or a folder
// without images.
InputList ExpandInputs(const std::vector<std::string>& args);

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
ImageToImage PlanImageToImage(const std::vector<std::string>& paths, const std::string& command);

// Runs `measure` for every file and prints the record it returns; returns
// the exit code. Errors from loading a library end the whole run.
int RunBatch(const std::vector<std::string>& files, const OutputOptions& output,
             const std::function<Record(const std::string& file)>& measure);

// The file name without its folder.
std::string BaseName(const std::string& path);

}  // namespace visiontool

#endif  // VISIONTOOL_BATCH_H
