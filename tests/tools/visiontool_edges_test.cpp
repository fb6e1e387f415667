// visiontool edges and chain: Ranoke's edge points as a direct call returns
// them, their line and circle fits by Fendral, chain-code measures of a
// known block, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "host_test.h"
#include "ranoke.h"
#include "tool_runner.h"

namespace {

using nlohmann::json;
using vt_test::Draw;
using vt_test::Gray;
using vt_test::Message;
using vt_test::Result;
using vt_test::RunTool;
using vt_test::ScratchDir;

// All twelve pairs of method and direction go through both the tool and the library on the same
// disc. Counts must agree first, then every point in order, so a change in the scan order fails as
// well as a wrong position.
TEST(VisiontoolEdges, PointsEqualADirectCallForEveryMethodAndDirection) {
    vision_host::LoadedLibrary ranoke(vision_test::LibraryPath("Ranoke"));
    // decltype takes the function type from ranoke.h, so the direct calls below are compiled
    // against the declared signature.
    auto* gradient = ranoke.GetCxx<decltype(RNK_GetGradientEdgePoints)>("RNK_GetGradientEdgePoints");
    auto* sobel = ranoke.GetCxx<decltype(RNK_GetSobelEdgePoints)>("RNK_GetSobelEdgePoints");
    auto* binary = ranoke.GetCxx<decltype(RNK_GetBinaryEdgePoints)>("RNK_GetBinaryEdgePoints");
    ScratchDir dir;
    // The disc spans about x 18 to 42 and y 8 to 32, which leaves background inside the rectangle
    // on all four sides, so each direction meets an edge.
    Gray img = Draw(60, 40, [](double x, double y) { return std::hypot(x - 30, y - 20) < 12 ? 220 : 30; });
    vt_test::WriteGrayPng(dir / "in.png", img);
    const tagRECT rect{5, 3, 52, 36};
    // The order matters: the index in this array is also the direction code given to the library,
    // so "down" is 0 and "left" is 3.
    const char* dirs[] = {"down", "up", "right", "left"};
    for (const char* method : {"gradient", "sobel", "binary"})
        for (int d = 0; d < 4; ++d) {
            SCOPED_TRACE(std::string(method) + " " + dirs[d]);
            Result r = RunTool(dir, {"edges", "in.png", "--rect", "5,3,52,36", "--method", method, "--direction",
                                     dirs[d], "--threshold", "40", "--points", "--json"});
            ASSERT_EQ(r.code, 0) << Message(r);
            auto* f = std::string(method) == "gradient" ? gradient : std::string(method) == "sobel" ? sobel : binary;
            // The library gets a bare pointer and no capacity, so the buffer must be large enough
            // beforehand. The rectangle has 48 columns and 34 rows, both below 64.
            std::vector<tagPOINT> pts(64);
            const int n = f(img.pixels.data(), rect, img.width, pts.data(), 40, d);
            const json j = json::parse(r.out);
            // This has to stop the test on a mismatch, because the loop below indexes the JSON
            // points up to n.
            ASSERT_EQ(j.at("count").get<int>(), n);
            // Two empty results would also be equal; this makes sure that real points are
            // compared.
            ASSERT_GT(n, 5);
            for (int i = 0; i < n; ++i) {
                EXPECT_EQ(j.at("points")[i][0].get<int>(), pts[i].x);
                EXPECT_EQ(j.at("points")[i][1].get<int>(), pts[i].y);
            }
        }
}

// Synthetic pictures with known geometry check the fits: a slanted step for the line and a disc
// for the circle. The same pictures then supply too few points, which must give a reason and no
// fit.
TEST(VisiontoolEdges, FitsALineAndACircleToTheEdgePoints) {
    ScratchDir dir;
    // A dark-to-bright step at x = 20 + 0.1 y: the line y = 10 x - 200.
    vt_test::WriteFile(dir / "step.pgm", vt_test::PgmBytes(Draw(
                                             60, 50, [](double x, double y) { return x >= 20 + 0.1 * y ? 200 : 40; })));
    vt_test::WriteFile(dir / "disc.pgm", vt_test::PgmBytes(Draw(100, 90, [](double x, double y) {
                           return std::hypot(x - 50.0, y - 44.0) <= 20.0 ? 255 : 0;
                       })));
    Result line = RunTool(dir, {"edges", "step.pgm", "--rect", "0,0,59,49", "--direction", "right", "--threshold", "50",
                                "--fit", "line", "--json", "--overlay", "line.png"});
    ASSERT_EQ(line.code, 0) << Message(line);
    const json l = json::parse(line.out);
    ASSERT_TRUE(l.at("found").get<bool>());
    const json& fit = l.at("line");
    EXPECT_NEAR(fit.at("slope").get<double>(), 10.0, 1.0);
    // Point and angle: through the middle row near x = 22.5, about 84.3 degrees
    // (counter-clockwise from the x axis as seen: the line leans right going up).
    EXPECT_NEAR(fit.at("point")[1].get<double>(), 24.5, 0.5);
    // The middle of rows 0 to 49 is 24.5, and the step lies there at 20 + 0.1 * 24.5 = 22.45. The
    // tolerance leaves room for edge points that sit on whole pixels.
    EXPECT_NEAR(fit.at("point")[0].get<double>(), 22.45, 0.75);
    // Image y grows downward, so a slope of +10 in pixel coordinates is seen as a line falling to
    // the right: atan(-10) is about -84.3 degrees.
    EXPECT_NEAR(fit.at("angle_deg").get<double>(), -84.3, 1.0);
    EXPECT_LT(fit.at("residual_rms").get<double>(), 0.6);
    EXPECT_TRUE(std::filesystem::exists(dir / "line.png"));
    // The same run without --json, and with --roi in place of --rect: the table gives the angle
    // and leaves out the slope that the JSON carries.
    Result table = RunTool(
        dir, {"edges", "step.pgm", "--roi", "0,0,59,49", "--direction", "right", "--threshold", "50", "--fit", "line"});
    EXPECT_NE(table.out.find("angle_deg"), std::string::npos) << table.out;
    EXPECT_EQ(table.out.find("slope"), std::string::npos) << table.out;

    // The disc covers x 30 to 70 and y 24 to 64, so the rectangle leaves 20 pixels of black on
    // every side.
    Result circle = RunTool(dir, {"edges", "disc.pgm", "--rect", "10,4,90,84", "--direction", "down", "--method",
                                  "binary", "--threshold", "128", "--fit", "circle", "--json"});
    ASSERT_EQ(circle.code, 0) << Message(circle);
    const json c = json::parse(circle.out);
    ASSERT_TRUE(c.at("found").get<bool>());
    EXPECT_LT(c.at("residual_rms").get<double>(), 0.8);
    EXPECT_NEAR(c.at("center")[0].get<double>(), 50.0, 1.0);
    EXPECT_NEAR(c.at("center")[1].get<double>(), 44.0, 1.0);
    EXPECT_NEAR(c.at("radius").get<double>(), 20.0, 1.0);

    // Degenerate fits: "not found" with the reason, exit 1.
    struct Degenerate {
        // The image comes first, then the options that differ; they are appended to the arguments
        // all cases share.
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"disc.pgm", "--roi", "0,0,5,5", "--fit", "line"}, "line not found: 0 points, the fit needs 5"},
        {{"step.pgm", "--roi", "0,0,59,1", "--direction", "right", "--fit", "circle"},
         "circle not found: 2 boundary points, a circle needs 3"},
        {{"step.pgm", "--roi", "0,0,59,5", "--direction", "down", "--fit", "circle"},
         "circle not found: 0 boundary points, a circle needs 3"},
    };
    // The first case looks at a black corner of the disc picture and finds nothing. The second has
    // only rows 0 and 1, each giving one point when scanned to the right, which is one short of
    // the three a circle needs.
    for (const Degenerate& d : cases) {
        std::vector<std::string> args = {"edges", "--threshold", "50", "--json"};
        args.insert(args.end(), d.args.begin(), d.args.end());
        SCOPED_TRACE(vt_test::Joined(args));
        Result none = RunTool(dir, args);
        // A fit that fails still prints its JSON with "found" false on stdout, while the reason
        // goes to stderr.
        ASSERT_EQ(none.code, 1) << Message(none);
        EXPECT_FALSE(json::parse(none.out).at("found").get<bool>());
        EXPECT_NE(none.err.find(d.reason), std::string::npos) << none.err;
    }
}

TEST(VisiontoolChain, MeasuresTheBoundaryOfABlock) {
    ScratchDir dir;
    // A 10 x 6 block: its boundary pixel centres enclose 9 x 5.
    vt_test::WriteFile(dir / "block.pgm", vt_test::PgmBytes(Draw(20, 12, [](double x, double y) {
                           // The upper limits are exclusive, so the white pixels are columns 4 to
                           // 13 and rows 3 to 8.
                           return x >= 4 && x < 14 && y >= 3 && y < 9 ? 255 : 0;
                       })));
    vt_test::WriteFile(dir / "empty.pgm", vt_test::PgmBytes(Gray{8, 8, std::vector<uint8_t>(64, 0)}));
    Result r = RunTool(dir, {"chain", "block.pgm", "--json"});
    ASSERT_EQ(r.code, 0) << Message(r);
    const json j = json::parse(r.out);
    // The outline has 2 * 10 + 2 * 6 - 4 = 28 pixels, with each corner counted once.
    EXPECT_EQ(j.at("count"), 28);
    // Every step round a rectangle is horizontal or vertical and has length 1, so the perimeter is
    // 2 * (9 + 5), equal to the count.
    EXPECT_DOUBLE_EQ(j.at("perimeter").get<double>(), 28.0);
    // The area is that inside the path through the pixel centres, 9 * 5, and not the 60 pixels of
    // the block.
    EXPECT_DOUBLE_EQ(j.at("area").get<double>(), 45.0);
    // Perimeter squared over 4 pi times area is 1 for an ideal circle; here it is 784 / 565.5,
    // about 1.39.
    EXPECT_NEAR(j.at("compactness").get<double>(), 28.0 * 28.0 / (4 * M_PI * 45.0), 1e-9);
    // Left, top, right and bottom, with the last column and row included.
    EXPECT_EQ(j.at("bounds"), json({4, 3, 13, 8}));
    EXPECT_TRUE(j.at("complete").get<bool>());

    // Reaching the limit is not a failure: the exit code stays 0, and only "complete" tells that
    // the outline was cut short.
    Result cut = RunTool(dir, {"chain", "block.pgm", "--max-count", "10", "--json"});
    ASSERT_EQ(cut.code, 0) << Message(cut);
    EXPECT_EQ(json::parse(cut.out).at("count"), 10);
    EXPECT_FALSE(json::parse(cut.out).at("complete").get<bool>());

    Result empty = RunTool(dir, {"chain", "empty.pgm", "--json"});
    ASSERT_EQ(empty.code, 1) << Message(empty);
    EXPECT_FALSE(json::parse(empty.out).at("found").get<bool>());
    EXPECT_NE(empty.err.find("empty.pgm: no white (255) object"), std::string::npos) << empty.err;
}

// Every command here must be refused with the given code and text. Rectangles include their last
// column and row, so in this 30 x 20 image 29 and 19 are the highest values allowed.
TEST(VisiontoolEdges, BadInputIsRefused) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "in.pgm", vt_test::PgmBytes(Gray{30, 20, std::vector<uint8_t>(600, 9)}));
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // Several cases sit one step past a limit: right edge 30, bottom 20, threshold 256 and count
    // 0. The messages name --roi even where --rect was given, as both spell the same option.
    const Case cases[] = {
        {{"edges", "in.pgm", "--threshold", "5"}, 2, "--roi is required"},
        {{"edges", "in.pgm", "--rect", "0,0,29,19"}, 2, "--threshold is required"},
        {{"edges", "in.pgm", "--rect", "0,0,30,19", "--threshold", "5"},
         2,
         "--roi 0,0,30,19 lies outside the 30 x 20 image"},
        {{"edges", "in.pgm", "--rect", "0,5,29,4", "--threshold", "5"}, 2, "is empty"},
        {{"edges", "in.pgm", "--rect", "0,0,9,9", "--threshold", "256"}, 2, "--threshold"},
        {{"edges", "in.pgm", "--rect", "0,0,9,9", "--threshold", "5", "--direction", "north"}, 2, "--direction"},
        {{"edges", "in.pgm", "--rect", "0,0,9,9", "--threshold", "5", "--method", "canny"}, 2, "--method"},
        {{"edges", "in.pgm", "--rect", "0,0,9,9", "--threshold", "5", "--fit", "ellipse"}, 2, "--fit"},
        {{"edges", "in.pgm", "--rect", "0,0,9,9", "--threshold", "5", "--overlay", "o.pgm"}, 2, "written as PNG"},
        {{"chain", "in.pgm", "--rect", "-1,0,5,5"}, 2, "lies outside"},
        {{"chain", "in.pgm", "--rect", "0,0,5,20"}, 2, "lies outside"},
        {{"chain", "in.pgm", "--max-count", "0"}, 2, "--max-count"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vt_test::Joined(c.args));
        Result r = RunTool(dir, c.args);
        vt_test::ExpectRefusal(r, c.code, c.message);
    }
}

}  // namespace
