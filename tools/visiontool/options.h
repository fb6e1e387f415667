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

}  // namespace visiontool

#endif  // VISIONTOOL_OPTIONS_H
