/*
 * tool_error.h - the one error type of visiontool.
 *
 * Every refusal (bad option, unreadable file, rectangle outside the image,
 * missing library or export) is thrown as a ToolError carrying one line of
 * text; main() prints it as "visiontool: <text>" and exits with its code.
 */
#ifndef VISIONTOOL_TOOL_ERROR_H
#define VISIONTOOL_TOOL_ERROR_H

#include <stdexcept>
#include <string>

namespace visiontool {

enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,   // a file could not be read or written, a library is missing or failed
    kExitBadInput = 2,  // the command line or the input does not fit the operation
};

class ToolError : public std::runtime_error {
  public:
    explicit ToolError(const std::string& message, int code = kExitBadInput)
        : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }

  private:
    int code_;
};

// A library or one of its exports could not be loaded: no image can be
// processed, so a run over several images ends at once.
class LibraryError : public ToolError {
  public:
    explicit LibraryError(const std::string& message) : ToolError(message, kExitFailure) {}
};

}  // namespace visiontool

#endif  // VISIONTOOL_TOOL_ERROR_H
