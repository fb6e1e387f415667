// visiontool band: the width of synthetic tilted bands in both orientations,
// the overlay, a ROI without a band, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "tool_runner.h"

namespace {

using nlohmann::json;
using vt_test::Gray;
using vt_test::Message;
using vt_test::Result;
using vt_test::RunTool;
using vt_test::ScratchDir;

// A bright 200 x 150 frame with a dark band of `width` pixels, measured
// along the rows, whose left edge starts at `at` and moves by `tilt` pixels
// per row; orientation 1 gives the transposed picture.
Gray Band(double at, double width, double tilt, bool horizontal, uint32_t seed) {
    const int w = horizontal ? 150 : 200, h = horizontal ? 200 : 150;
    Gray g{w, h, std::vector<uint8_t>(size_t(w) * size_t(h))};
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> noise(-3, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double along = horizontal ? x : y, across = horizontal ? y : x;
            const double x0 = at + tilt * along;
            const int v = (across >= x0 && across < x0 + width) ? 50 : 200;
            g.pixels[size_t(y) * size_t(w) + size_t(x)] = uint8_t(v + noise(gen));
        }
    return g;
}

struct BandCase {
    const char* file;
    double at, width, tilt;
    bool horizontal;
    std::vector<std::string> args;  // ROI and orientation
};

const BandCase kBands[] = {
    {"vertical.pgm", 80, 30, 0.0, false, {"--roi", "40,20,170,130"}},
    {"horizontal.png", 70, 24, 0.0, true, {"--roi", "20,30,130,160", "--orientation", "1"}},
    {"tilted.pgm", 80, 30, 0.05, false, {"--roi", "40,20,170,130"}},
    {"tilted_h.png", 70, 24, -0.04, true, {"--roi", "20,30,130,160", "--orientation", "1"}},
};

// One find-marker run with refinement on (both step kinds, edge method 0)
// and the given sampling method on every band drawn with the given noise.
std::vector<json> MeasureBands(const ScratchDir& dir, const std::string& sample, uint32_t seed) {
    std::vector<json> results;
    for (const BandCase& b : kBands) {
        const Gray g = Band(b.at, b.width, b.tilt, b.horizontal, seed);
        if (std::string(b.file).find(".png") != std::string::npos)
            vt_test::WriteGrayPng(dir / b.file, g);
        else
            vt_test::WriteFile(dir / b.file, vt_test::PgmBytes(g));
        std::vector<std::string> args = {"band",          b.file, "--json",   "--edge-kind", "2",
                                         "--edge-method", "0",    "--sample", sample};
        args.insert(args.end(), b.args.begin(), b.args.end());
        SCOPED_TRACE(vt_test::Joined(args) + " seed " + std::to_string(seed));
        Result r = RunTool(dir, args);
        EXPECT_EQ(r.code, 0) << Message(r);
        results.push_back(r.code == 0 ? json::parse(r.out) : json::object());
    }
    return results;
}

double Perpendicular(const BandCase& b) { return b.width * std::cos(std::atan(b.tilt)); }

// With cubic-patch sampling the refined edges land on the band's pixel
// boundaries: the distance is the width across the band within half a
// pixel, whatever the noise, and the centre line runs midway between the
// edges.
TEST(VisiontoolBand, MeasuresTheWidthWithinHalfAPixelInBothOrientations) {
    ScratchDir dir;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const std::vector<json> results = MeasureBands(dir, "3", seed);
        for (size_t i = 0; i < results.size(); ++i) {
            SCOPED_TRACE(std::string(kBands[i].file) + " seed " + std::to_string(seed));
            const json& j = results[i];
            ASSERT_TRUE(j.value("found", false)) << j.dump();
            EXPECT_NEAR(j.at("distance").get<double>(), Perpendicular(kBands[i]), 0.5);
            const auto mid = [&](const char* line) {
                const json& l = j.at(line);
                return (l.at("start")[0].get<double>() + l.at("end")[0].get<double>()) / 2 +
                       (l.at("start")[1].get<double>() + l.at("end")[1].get<double>()) / 2;
            };
            EXPECT_NEAR(mid("centre_line"), (mid("first_edge") + mid("second_edge")) / 2, 1.0);
        }
    }
}

// The other sampling methods also place the refined edges on whole steps of
// the profile, but the noise moves them by whole steps: the distance is a
// whole number of pixels, a few pixels from the width at most.
TEST(VisiontoolBand, OtherSamplingMethodsGiveWholeStepWidths) {
    ScratchDir dir;
    for (const char* sample : {"0", "1", "2"})
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            const std::vector<json> results = MeasureBands(dir, sample, seed);
            for (size_t i = 0; i < results.size(); ++i) {
                SCOPED_TRACE(std::string(kBands[i].file) + " --sample " + sample + " seed " + std::to_string(seed));
                ASSERT_TRUE(results[i].value("found", false)) << results[i].dump();
                const double d = results[i].at("distance").get<double>();
                EXPECT_NEAR(d, std::round(d), 1e-6);
                EXPECT_NEAR(d, Perpendicular(kBands[i]), 3.0);
            }
        }
}

TEST(VisiontoolBand, OverlayAndARegionWithoutABand) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "band.pgm", vt_test::PgmBytes(Band(80, 30, 0.05, false, 1)));
    Result r = RunTool(dir, {"band", "band.pgm", "--roi", "40,20,170,130", "--overlay", "o.png"});
    ASSERT_EQ(r.code, 0) << Message(r);
    EXPECT_NE(r.out.find("distance"), std::string::npos) << r.out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "o.png").c_str()));
    EXPECT_EQ(image.format, unsigned(PNG_FORMAT_RGB));
    EXPECT_EQ(image.width, 200u);
    png_image_free(&image);

    Result none = RunTool(dir, {"band", "band.pgm", "--roi", "130,20,190,130", "--json"});
    ASSERT_EQ(none.code, 0) << Message(none);
    const json j = json::parse(none.out);
    EXPECT_FALSE(j.at("found").get<bool>());
    EXPECT_FALSE(j.contains("distance"));
}

TEST(VisiontoolBand, BadInputIsRefused) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "band.pgm", vt_test::PgmBytes(Band(80, 30, 0.05, false, 1)));
    vt_test::WriteFile(dir / "wide.pgm", vt_test::PgmBytes(Gray{8193, 1, std::vector<uint8_t>(8193, 9)}));
    struct Case {
        std::vector<std::string> args;  // after "band"
        int code;
        std::string message;
    };
    const Case cases[] = {
        {{"band.pgm"}, 2, "--roi is required"},
        {{"band.pgm", "--roi", "0,0,200,149"}, 2, "--roi 0,0,200,149 lies outside the 200 x 150 image"},
        {{"band.pgm", "--roi", "10,-2,100,100"}, 2, "lies outside"},
        {{"band.pgm", "--roi", "50,50,40,100"}, 2, "is empty"},
        {{"band.pgm", "--roi", "50,50,51,100"}, 2, "too small"},
        {{"band.pgm", "--roi", "0,0,10,10", "--orientation", "2"}, 2, "--orientation"},
        {{"band.pgm", "--roi", "0,0,10,10", "--sample", "4"}, 2, "--sample"},
        {{"band.pgm", "--roi", "0,0,10,10", "--edge-kind", "-1"}, 2, "--edge-kind"},
        {{"band.pgm", "--roi", "0,0,10,10", "--overlay", "o.pgm"}, 2, "overlays are written as PNG"},
        {{"band.pgm", "band.pgm", "--roi", "0,0,10,10", "--overlay", "o.png"}, 2, "single input image"},
        {{"wide.pgm", "--roi", "0,0,10,0"}, 2, "at most 8192 x 8192"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vt_test::Joined(c.args));
        std::vector<std::string> args = {"band"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunTool(dir, args);
        vt_test::ExpectRefusal(r, c.code, c.message);
        EXPECT_FALSE(std::filesystem::exists(dir / "o.png"));
    }
}

}  // namespace
