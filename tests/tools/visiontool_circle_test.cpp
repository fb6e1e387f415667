// visiontool circle: fits of known discs and rings, the axis and ring
// measurements, the overlay picture, and the refusals that keep Fendral's
// reads inside the image.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "tool_runner.h"

namespace {

using nlohmann::json;
using vt_test::Draw;
using vt_test::Gray;
using vt_test::Message;
using vt_test::Result;
using vt_test::RunTool;
using vt_test::ScratchDir;

// Centre shared by most shapes below, off the pixel grid in both directions. The largest shape
// drawn around it, the ring of radius 28, covers columns 32.3 to 88.3 and rows 21.6 to 77.6, so it
// stays inside both the 120 x 100 image and the rectangle 20,10,100,90.
constexpr double kCx = 60.3, kCy = 49.6;

TEST(VisiontoolCircle, FitsCentreAndRadiusOfADiscWithinHalfAPixel) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "disc.pgm", vt_test::PgmBytes(Draw(120, 100, [](double x, double y) {
                           return std::hypot(x - kCx, y - kCy) <= 25.0 ? 255 : 0;
                       })));
    // Both grays lie below the 200 that the ls-edge case passes, so comparing raw pixels with that
    // threshold could not tell the disc from its ground.
    vt_test::WriteGrayPng(dir / "gray.png", Draw(120, 100, [](double x, double y) {
                              return std::hypot(x - kCx, y - kCy) <= 25.0 ? 190 : 50;
                          }));
    // The arguments are appended to "circle --json". The first case names no method and so covers
    // the tool's default one.
    struct Case {
        std::vector<std::string> args;
    } cases[] = {
        {{"disc.pgm", "--rect", "20,10,100,90"}},
        {{"disc.pgm", "--method", "ls"}},
        {{"gray.png", "--method", "ls-edge", "--threshold", "200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vt_test::Joined(c.args));
        std::vector<std::string> args = {"circle", "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunTool(dir, args);
        // These two checks must be fatal: parsing empty output throws, and so does at() on a key
        // that a record without a fit leaves out.
        ASSERT_EQ(r.code, 0) << Message(r);
        const json j = json::parse(r.out);
        ASSERT_TRUE(j.at("found").get<bool>()) << r.out;
        EXPECT_NEAR(j.at("center")[0].get<double>(), kCx, 0.5);
        EXPECT_NEAR(j.at("center")[1].get<double>(), kCy, 0.5);
        EXPECT_NEAR(j.at("radius").get<double>(), 25.0, 0.5);
        // The boundary of a digital disc: about four passes of 50 points, each within a pixel of the circle.
        EXPECT_GT(j.at("points").get<int>(), 150) << r.out;
        // Pixels on a grid cannot all sit exactly on a circle, so a residual of zero would mean
        // that nothing was measured.
        EXPECT_GT(j.at("residual_rms").get<double>(), 0.0);
        EXPECT_LT(j.at("residual_rms").get<double>(), 0.8);
        // A root mean square cannot exceed the largest absolute value it was taken from, whatever
        // the points are.
        EXPECT_LE(j.at("residual_rms").get<double>(), j.at("residual_max").get<double>());
        EXPECT_LT(j.at("residual_max").get<double>(), 1.5);
    }
}

TEST(VisiontoolCircle, AxesAndRingOfAKnownRingAndItsOverlay) {
    ScratchDir dir;
    // The two radii fix all the expected numbers: outer radius 28, chords through the centre 2 *
    // 28 = 56 long, inner radius 18 and ring width 28 - 18 = 10.
    vt_test::WriteFile(dir / "ring.pgm", vt_test::PgmBytes(Draw(120, 100, [](double x, double y) {
                           const double d = std::hypot(x - kCx, y - kCy);
                           return d >= 18.0 && d <= 28.0 ? 255 : 0;
                       })));
    Result r = RunTool(
        dir, {"circle", "ring.pgm", "--rect", "20,10,100,90", "--axes", "--ring", "--overlay", "ring.png", "--json"});
    ASSERT_EQ(r.code, 0) << Message(r);
    const json j = json::parse(r.out);
    // The fit has to settle on the outer boundary. The inner one would give 18 and the middle of
    // the ring 23, both far outside the tolerance.
    EXPECT_NEAR(j.at("radius").get<double>(), 28.0, 1.0);
    EXPECT_NEAR(j.at("min_axis").at("length").get<double>(), 56.0, 2.0);
    EXPECT_NEAR(j.at("max_axis").at("length").get<double>(), 56.0, 2.0);
    EXPECT_LE(j.at("min_axis").at("length").get<double>(), j.at("max_axis").at("length").get<double>());
    EXPECT_NEAR(j.at("inner_radius").at("median").get<double>(), 18.0, 1.0);
    EXPECT_NEAR(j.at("ring_width").at("median").get<double>(), 10.0, 1.5);
    // The rectangle includes its right and bottom edges, so it has 100 - 20 + 1 = 81 columns and
    // 90 - 10 + 1 = 81 rows. The expected count is two sides of each, 324.
    EXPECT_EQ(j.at("rays"), 2 * 81 + 2 * 81);

    // The overlay is an RGB PNG of the image's size with the circle drawn in.
    png_image image{};
    // libpng's simplified API rejects a structure without this version and expects the remaining
    // fields to be zero, hence the empty braces above.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "ring.png").c_str()));
    // After the header is read, format describes the file itself: colour, no alpha and 8 bits a
    // sample. The read below keeps that format, which is why the buffer holds three bytes a pixel.
    EXPECT_EQ(image.format, unsigned(PNG_FORMAT_RGB));
    EXPECT_EQ(image.width, 120u);
    EXPECT_EQ(image.height, 100u);
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. This call also releases libpng's state, so no
    // png_image_free follows.
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    size_t coloured = 0;
    // Gray pixels copied to RGB have three equal channels, so a pixel with unequal ones belongs to
    // the drawing.
    for (size_t i = 0; i < rgb.size(); i += 3) coloured += !(rgb[i] == rgb[i + 1] && rgb[i] == rgb[i + 2]);
    // A circle of radius 28 drawn one pixel wide is only about 176 pixels long, so the limit asks
    // for more than that outline.
    EXPECT_GT(coloured, 300u);

    // The filtered axes, through the same centre.
    Result f =
        RunTool(dir, {"circle", "ring.pgm", "--rect", "20,10,100,90", "--axes", "--axes-sigma", "1000", "--json"});
    ASSERT_EQ(f.code, 0) << Message(f);
    // The tolerance is half a pixel wider than for the unfiltered axes above.
    EXPECT_NEAR(json::parse(f.out).at("max_axis").at("length").get<double>(), 56.0, 2.5);
}

// No circle, or a degenerate one, is "not found" with its reason and exit 1.
TEST(VisiontoolCircle, NoOrDegenerateCircleIsNotFound) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "black.pgm", vt_test::PgmBytes(Gray{30, 30, std::vector<uint8_t>(900, 0)}));
    // Row 15 is white over the full width, so there are plenty of boundary points but no unique
    // circle through them.
    vt_test::WriteFile(dir / "line.pgm",
                       vt_test::PgmBytes(Draw(30, 30, [](double, double y) { return y == 15 ? 255 : 0; })));
    // A single white pixel is expected to fail as points on one line, not as too few points:
    // coinciding points count as collinear.
    vt_test::WriteFile(dir / "dot.pgm",
                       vt_test::PgmBytes(Draw(30, 30, [](double x, double y) { return x == 9 && y == 20 ? 255 : 0; })));
    struct Case {
        const char* image;
        const char* method;
        // Compared whole with the record's "reason", and looked for on standard error after the
        // image name.
        const char* reason;
    } cases[] = {
        {"black.pgm", "robust", "circle not found"},
        {"black.pgm", "ls", "circle not found: 0 boundary points, a circle needs 3"},
        {"line.pgm", "ls", "circle not found: the boundary points lie on one line"},
        {"dot.pgm", "ls", "circle not found: the boundary points lie on one line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " " + c.method);
        Result r = RunTool(dir, {"circle", c.image, "--method", c.method, "--axes", "--ring", "--json"});
        // Exit code 1 still comes with a JSON record on standard output, which is what makes the
        // parse below possible.
        ASSERT_EQ(r.code, 1) << Message(r);
        const json j = json::parse(r.out);
        EXPECT_FALSE(j.at("found").get<bool>());
        EXPECT_EQ(j.at("reason"), c.reason);
        // --axes and --ring were asked for, yet a failed fit must leave the measurements out
        // instead of giving zeros, so readers have to test "found" first.
        EXPECT_FALSE(j.contains("radius"));
        EXPECT_FALSE(j.contains("min_axis"));
        EXPECT_NE(r.err.find(std::string(c.image) + ": " + c.reason), std::string::npos) << r.err;
    }
}

TEST(VisiontoolCircle, BadInputIsRefused) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "disc.pgm", vt_test::PgmBytes(Draw(120, 100, [](double x, double y) {
                           return std::hypot(x - kCx, y - kCy) <= 25.0 ? 255 : 0;
                       })));
    // A disc high up in the rectangle: chords through its centre run far out of the image.
    vt_test::WriteFile(dir / "high.pgm", vt_test::PgmBytes(Draw(120, 100, [](double x, double y) {
                           // The centre lies 4 rows below the top of the rectangle 20,10,100,90
                           // and 76 rows above its bottom. A chord reaching as far above the
                           // centre as below it would end at row 14 - 76 = -62.
                           return std::hypot(x - 60.0, y - 14.0) <= 4.0 ? 255 : 0;
                       })));
    struct Case {
        std::vector<std::string> args;  // after "circle"
        // 2 stands for a command line or rectangle the tool will not accept, 1 for an input file
        // it cannot read.
        int code;
        std::string message;
    };
    // The rectangle cases sit right at the limits. Columns run 0..119, so R = 120 is one too many.
    // With ls-edge, R = 119 is refused as well, because the method would read column 120, while B
    // = 98 still leaves row 99 to read. 5,5,6,50 is only two columns wide.
    const Case cases[] = {
        {{}, 2, "images is required"},
        {{"disc.pgm", "--rect", "0,0,120,99"}, 2, "--roi 0,0,120,99 lies outside the 120 x 100 image"},
        {{"disc.pgm", "--rect", "-1,0,50,50"}, 2, "lies outside"},
        {{"disc.pgm", "--rect", "50,50,40,60"}, 2, "is empty"},
        {{"disc.pgm", "--method", "ls-edge", "--rect", "0,0,119,98"}, 2, "reads one column and row beyond it"},
        {{"disc.pgm", "--method", "ls-edge", "--rect", "5,5,6,50"}, 2, "too small"},
        {{"disc.pgm", "--method", "hough"}, 2, "--method"},
        {{"disc.pgm", "--expected-radius", "20"}, 2, "--expected-radius applies"},
        {{"disc.pgm", "--method", "ls", "--threshold", "20"}, 2, "--threshold applies"},
        {{"disc.pgm", "--method", "ls-edge", "--threshold", "0"}, 2, "--threshold"},
        {{"disc.pgm", "--method", "ls", "--sample-divisor", "3"}, 2, "--sample-divisor applies"},
        {{"disc.pgm", "--sample-divisor", "0"}, 2, "--sample-divisor"},
        {{"disc.pgm", "--radius-low", "0.8"}, 2, "--radius-low must be below --radius-high"},
        {{"disc.pgm", "--center-margin", "inf"}, 2, "--center-margin"},
        {{"disc.pgm", "--axes-sigma", "2"}, 2, "--axes-sigma needs --axes"},
        {{"disc.pgm", "--overlay", "o.pgm"}, 2, "overlays are written as PNG"},
        {{"disc.pgm", "disc.pgm", "--overlay", "o.png"}, 2, "single input image"},
        {{"high.pgm", "--method", "ls", "--rect", "20,10,100,90", "--axes"}, 2, "would leave the image"},
        {{"missing.pgm"}, 1, "cannot read missing.pgm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vt_test::Joined(c.args));
        std::vector<std::string> args = {"circle"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunTool(dir, args);
        vt_test::ExpectRefusal(r, c.code, c.message);
        // Checked after each case because the directory is shared. The case with two inputs asks
        // for o.png, and its refusal has to come before any overlay is written.
        EXPECT_FALSE(std::filesystem::exists(dir / "o.png"));
    }
}

}  // namespace
