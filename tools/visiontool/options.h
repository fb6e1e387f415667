/*
 * options.h - the command-line values shared by the subcommands and their
 * checks: rectangles "L,T,R,B", sizes "WxH", real numbers in a range, and the
 * test of a rectangle against the image it is meant for.
 *
 * Syntax and ranges are checked by CLI11 validators while the command line
 * is parsed; rectangles are checked against each image once it is read,
 * before any library sees them.
 */
#ifndef VISIONTOOL_OPTIONS_H
#define VISIONTOOL_OPTIONS_H

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

#include "image_io.h"
#include "vision_types.h"

namespace visiontool {

struct Size2 {
    int width = 0;
    int height = 0;
};

// "L,T,R,B": four integers separated by commas (spaces allowed).
bool ParseRect(const std::string& text, tagRECT* out);
tagRECT RectOption(const std::string& text);  // ToolError when malformed
// "WxH": two positive integers.
bool ParseSize(const std::string& text, Size2* out);

// Validators for CLI11 options.
CLI::Validator RectSyntax();
CLI::Validator SizeSyntax();
CLI::Validator FiniteRange(double lo, double hi);  // also refuses nan and inf

// Which bounds of a rectangle the operation it is given to includes.
enum class RectBounds {
    kRightBottomExclusive,  // columns left..right-1, rows top..bottom-1
    kInclusive,             // columns left..right, rows top..bottom
};

// Refuses (ToolError) a rectangle that is empty or not wholly inside the image.
void CheckRectInImage(const tagRECT& r, const GrayImage& image, RectBounds bounds, const std::string& option);

std::string RectText(const tagRECT& r);

// The one rectangle option of every subcommand: --roi L,T,R,B with --rect as
// its alias, columns L..R and rows T..B with R and B included. `extra` adds
// what the subcommand does with it (or its default).
extern const char* const kRoiHelp;
CLI::Option* AddRoiOption(CLI::App* cmd, std::string* text, const std::string& extra = "");
// The same rectangle with its right and bottom bounds exclusive, for the
// exports that take it so.
inline tagRECT ExclusiveOf(const tagRECT& r) { return tagRECT{r.left, r.top, r.right + 1, r.bottom + 1}; }

// A named choice of an option (a method, a mode, a direction) and the code
// the library takes for it.
struct Choice {
    const char* name;
    int code;
};
using Choices = std::vector<Choice>;
// The option's value must be one of the names; the help lists them.
CLI::Option* AddChoiceOption(CLI::App* cmd, const std::string& flags, std::string* value, const Choices& choices,
                             const std::string& help);
int CodeOf(const Choices& choices, const std::string& name);
const char* NameOf(const Choices& choices, int code);

// --binarize T of the binary operations: pixels at or above T become 255,
// the others 0, before the operation. Without it an image with more than two
// gray values gets a warning that points to --binarize and to the threshold
// subcommand (`what` names the operation in it).
CLI::Option* AddBinarizeOption(CLI::App* cmd, int* threshold);
void PrepareBinary(GrayImage& image, int threshold, const std::string& file, const std::string& what);

// Names shared by several subcommands.
extern const Choices kDirections;    // down, up, right, left: the libraries' scan directions 0..3
extern const Choices kOrientations;  // vertical 0 (edges cross the rows), horizontal 1

}  // namespace visiontool

#endif  // VISIONTOOL_OPTIONS_H
