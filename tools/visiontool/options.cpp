/*
 * options.cpp - parsing and checking rectangles, sizes and real ranges.
 */
#include "options.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "output.h"
#include "tool_error.h"

namespace visiontool {

namespace {

// One decimal int (optional sign), surrounded by optional spaces; advances p.
bool ParseInt(const char*& p, int* out) {
    while (*p == ' ') ++p;
    // Checked before strtol because strtol itself skips tabs and newlines too; with this test only
    // spaces may stand around a number. A lone sign gets past it, but then strtol converts nothing
    // and leaves end at p.
    if (!(*p == '-' || *p == '+' || (*p >= '0' && *p <= '9'))) return false;
    // strtol sets errno only on overflow and never clears it, so an older ERANGE would otherwise
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(p, &end, 10);
    // Where long has 64 bits, 3000000000 converts without ERANGE and is caught by the int limits;
    // where it has 32 bits, ERANGE catches it.
    if (end == p || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    p = end;
    while (*p == ' ') ++p;
    *out = int(v);
    return true;
}

}  // namespace

// Checks the syntax only: "9,9,0,0" parses, and the order of the bounds is left to
// CheckRectInImage. *out is written only on success.
bool ParseRect(const std::string& text, tagRECT* out) {
    const char* p = text.c_str();
    int v[4];
    for (int i = 0; i < 4; ++i) {
        if (!ParseInt(p, &v[i])) return false;
        // The comma is consumed after the first three numbers only. After the fourth, p stays on
        // whatever follows, so "1,2,3,4,5" fails the end-of-text test below.
        if (i < 3 && *p++ != ',') return false;
    }
    if (*p != '\0') return false;
    *out = tagRECT{v[0], v[1], v[2], v[3]};
    return true;
}

tagRECT RectOption(const std::string& text) {
    tagRECT r{};
    if (!ParseRect(text, &r)) throw ToolError("expected L,T,R,B (four integers), got '" + text + "'");
    return r;
}

bool ParseSize(const std::string& text, Size2* out) {
    const char* p = text.c_str();
    int w = 0, h = 0;
    // ParseInt has already skipped the spaces after the width, so "640 x 480" is accepted as well
    // as "640x480".
    if (!ParseInt(p, &w) || (*p != 'x' && *p != 'X')) return false;
    ++p;
    if (!ParseInt(p, &h) || *p != '\0' || w <= 0 || h <= 0) return false;
    *out = Size2{w, h};
    return true;
}

// CLI11 takes an empty returned string as acceptance and any other as the error message. The
// parsed rectangle is dropped here: the option keeps its text, which has to be parsed again for
// use, as RectOption does.
CLI::Validator RectSyntax() {
    return CLI::Validator(
        [](std::string& s) -> std::string {
            tagRECT r;
            return ParseRect(s, &r) ? "" : "expected L,T,R,B (four integers), got '" + s + "'";
        },
        "");
}

CLI::Validator SizeSyntax() {
    return CLI::Validator(
        [](std::string& s) -> std::string {
            Size2 z;
            return ParseSize(s, &z) ? "" : "expected WxH (two positive integers), got '" + s + "'";
        },
        "");
}

CLI::Validator FiniteRange(double lo, double hi) {
    std::ostringstream desc;
    desc << "REAL in [" << lo << " - " << hi << "]";
    // The bounds are captured by value because the validator is called during parsing, after this
    // function has returned.
    return CLI::Validator(
        [lo, hi](std::string& s) -> std::string {
            char* end = nullptr;
            errno = 0;
            double v = std::strtod(s.c_str(), &end);
            std::ostringstream msg;
            // strtod accepts "nan" and "inf", hence the isfinite test; a NaN would also slip
            // through the range test below, as both comparisons are false for it. ERANGE refuses
            // overflow such as 1e999, and *end refuses trailing text such as "1.5px".
            if (end == s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) {
                msg << "expected a finite real number, got '" << s << "'";
                return msg.str();
            }
            if (v < lo || v > hi) {
                msg << "value " << s << " not in range " << lo << " to " << hi;
                return msg.str();
            }
            return "";
        },
        desc.str());
}

const char* const kRoiHelp =
    "rectangle L,T,R,B: columns L..R and rows T..B, R and B included (--rect is the same option)";

// CLI11 writes to *text while parsing, so the string must outlive the parse. Only the syntax is
// checked at that point, as no image is known yet.
CLI::Option* AddRoiOption(CLI::App* cmd, std::string* text, const std::string& extra) {
    return cmd->add_option("--roi,--rect", *text, std::string(kRoiHelp) + (extra.empty() ? "" : "\n" + extra))
        ->check(RectSyntax())
        ->type_name("L,T,R,B");
}

CLI::Option* AddChoiceOption(CLI::App* cmd, const std::string& flags, std::string* value, const Choices& choices,
                             const std::string& help) {
    std::vector<std::string> names;
    std::string list;
    for (const Choice& c : choices) {
        names.push_back(c.name);
        // The separator is left out while the list is still empty, so kDirections gives
        // "down|up|right|left".
        list += (list.empty() ? "" : "|") + std::string(c.name);
    }
    // capture_default_str records what *value holds now, so the caller must set the default before
    // this call for the help to show it.
    return cmd->add_option(flags, *value, help)
        ->check(CLI::IsMember(names).description(""))
        ->type_name(list)
        ->capture_default_str();
}

// A value that passed AddChoiceOption's check against the same choices is found here; the
// exception is for names that come from elsewhere.
int CodeOf(const Choices& choices, const std::string& name) {
    for (const Choice& c : choices)
        if (name == c.name) return c.code;
    throw ToolError("unknown value '" + name + "'");
}

// Unlike CodeOf this doesn't throw on an unknown code, so it can be used while printing results.
// The pointer returned is the one in the table, not a copy.
const char* NameOf(const Choices& choices, int code) {
    for (const Choice& c : choices)
        if (code == c.code) return c.name;
    return "?";
}

// The accepted range starts at 0, so a negative initial *threshold survives only when the option
// isn't given. PrepareBinary relies on that to tell the two cases apart.
CLI::Option* AddBinarizeOption(CLI::App* cmd, int* threshold) {
    return cmd
        ->add_option("--binarize", *threshold,
                     "binarize the input first: pixels at or above T become 255, the others 0")
        ->check(CLI::Range(0, 255))
        ->type_name("T");
}

void PrepareBinary(GrayImage& image, int threshold, const std::string& file, const std::string& what) {
    if (threshold >= 0) {
        // With T = 128, 127 becomes 0 and 128 becomes 255; T = 0 turns the whole image to 255.
        for (uint8_t& v : image.pixels) v = v >= threshold ? 255 : 0;
        return;
    }
    // From here on the pixels stay as they are: too many gray values bring a warning, not an
    // error, and the operation goes on.
    const int values = DistinctValues(image);
    if (values > 2)
        Warn(file + " holds " + std::to_string(values) + " gray values, but " + what +
             " works on a binary image (objects 255); add --binarize T or binarize it first with "
             "'visiontool threshold'");
}

const Choices kDirections = {{"down", 0}, {"up", 1}, {"right", 2}, {"left", 3}};
const Choices kOrientations = {{"vertical", 0}, {"horizontal", 1}};

std::string RectText(const tagRECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

void CheckRectInImage(const tagRECT& r, const GrayImage& image, RectBounds bounds, const std::string& option) {
    const long long w = image.width, h = image.height;
    const std::string where = option + " " + RectText(r);
    const std::string size = std::to_string(w) + " x " + std::to_string(h) + " image";
    // The two conventions differ by one at the far edge: in an image 640 wide, right may be 640
    // when exclusive but at most 639 when inclusive. Equal left and right mean an empty rectangle
    // in the first case and a single column in the second.
    if (bounds == RectBounds::kRightBottomExclusive) {
        if (r.right <= r.left || r.bottom <= r.top)
            throw ToolError(where + " is empty (right must exceed left and bottom must exceed top)");
        // Emptiness was ruled out above, so left < right and top < bottom hold here, and testing
        // the outer side of each bound is enough to place the whole rectangle.
        if (r.left < 0 || r.top < 0 || r.right > w || r.bottom > h)
            throw ToolError(where + " lies outside the " + size + " (need 0 <= L < R <= " + std::to_string(w) +
                            " and 0 <= T < B <= " + std::to_string(h) + ")");
    } else {
        if (r.right < r.left || r.bottom < r.top)
            throw ToolError(where + " is empty (right must not be below left, nor bottom below top)");
        if (r.left < 0 || r.top < 0 || r.right >= w || r.bottom >= h)
            throw ToolError(where + " lies outside the " + size + " (need 0 <= L <= R <= " + std::to_string(w - 1) +
                            " and 0 <= T <= B <= " + std::to_string(h - 1) + ")");
    }
}

}  // namespace visiontool
