// visiontool band: the width of synthetic tilted bands in both orientations,
// sub-pixel edges with their contrast, profile and plot, the overlay, a ROI
// without a band (alone and in a batch), and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>

#include "host_test.h"
#include "tool_runner.h"
#include "vesmar.h"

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

// A band with soft edges: pixel coverage of [x0, x0 + width) blends the two
// levels, so the edges lie between pixels (vertical band, no noise).
Gray SoftBand(double x0, double width, int w, int h) {
    return vt_test::Draw(w, h, [=](double x, double) {
        const double cover = std::clamp(std::min(x + 1.0, x0 + width) - std::max(x, x0), 0.0, 1.0);
        return uint8_t(std::lround(200.0 * (1.0 - cover) + 50.0 * cover));
    });
}

// True when the Vesmar library reports whether its last run located the band
// (inquiry 4), and so the profile and the sub-pixel edges.
bool LibraryHasSubpixelInquiries() {
    vision_host::LoadedLibrary vesmar(vision_test::LibraryPath("Vesmar"));
    auto* alloc = vesmar.Get<decltype(VesmarAlloc)>("VesmarAlloc");
    auto* inquire = vesmar.Get<decltype(VesmarInquire)>("VesmarInquire");
    auto* release = vesmar.Get<decltype(VesmarFree)>("VesmarFree");
    int h = 0;
    if (alloc(&h, 2, 16, 16) != 1) return false;
    double located = -1;
    const int rc = inquire(h, 4, &located, nullptr);
    release(h);
    return rc == 1;
}

#define SKIP_WITHOUT_SUBPIXEL()                                                                       \
    if (!LibraryHasSubpixelInquiries())                                                               \
    GTEST_SKIP() << "this Vesmar build has no inquiries 4 to 6 (located, profile): sub-pixel edges, " \
                    "profile and contrast cannot be checked"

struct BandCase {
    const char* file;
    double at, width, tilt;
    bool horizontal;
    std::vector<std::string> args;  // ROI and orientation
};

const BandCase kBands[] = {
    {"vertical.pgm", 80, 30, 0.0, false, {"--roi", "40,20,170,130"}},
    {"horizontal.png", 70, 24, 0.0, true, {"--roi", "20,30,130,160", "--orientation", "horizontal"}},
    {"tilted.pgm", 80, 30, 0.05, false, {"--roi", "40,20,170,130"}},
    {"tilted_h.png", 70, 24, -0.04, true, {"--roi", "20,30,130,160", "--orientation", "horizontal"}},
};

// One find-marker run with whole-step refinement (both step kinds) and the
// given sampling on every band drawn with the given noise.
std::vector<json> MeasureBands(const ScratchDir& dir, const std::string& sampling, uint32_t seed) {
    std::vector<json> results;
    for (const BandCase& b : kBands) {
        const Gray g = Band(b.at, b.width, b.tilt, b.horizontal, seed);
        if (std::string(b.file).find(".png") != std::string::npos)
            vt_test::WriteGrayPng(dir / b.file, g);
        else
            vt_test::WriteFile(dir / b.file, vt_test::PgmBytes(g));
        std::vector<std::string> args = {"band", b.file, "--json", "--edges", "whole", "--sampling", sampling};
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
// boundaries: the width is the width across the band within half a pixel,
// whatever the noise; the centre line runs midway between the edges, and the
// lines' angles follow the tilt.
TEST(VisiontoolBand, MeasuresTheWidthWithinHalfAPixelInBothOrientations) {
    ScratchDir dir;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        const std::vector<json> results = MeasureBands(dir, "cubic", seed);
        for (size_t i = 0; i < results.size(); ++i) {
            SCOPED_TRACE(std::string(kBands[i].file) + " seed " + std::to_string(seed));
            const json& j = results[i];
            ASSERT_TRUE(j.value("located", false)) << j.dump();
            EXPECT_EQ(j.at("edges"), "whole");
            EXPECT_NEAR(j.at("width").get<double>(), Perpendicular(kBands[i]), 0.5);
            const auto mid = [&](const char* line) {
                const json& p = j.at(line).at("point");
                return p[0].get<double>() + p[1].get<double>();
            };
            EXPECT_NEAR(mid("centre_line"), (mid("first_edge") + mid("second_edge")) / 2, 1.0);
            // A vertical band's lines stand at 90 degrees less the tilt; a horizontal one's lie near 0.
            const double tilt_deg = std::atan(kBands[i].tilt) * 180.0 / M_PI;
            const double angle = j.at("first_edge").at("angle_deg").get<double>();
            if (kBands[i].horizontal)
                EXPECT_NEAR(angle, -tilt_deg, 1.5);
            else
                EXPECT_NEAR(std::fabs(angle), 90.0 - std::fabs(tilt_deg), 1.5);
        }
    }
}

// The other sampling methods also place the refined edges on whole steps of
// the profile, but the noise moves them by whole steps: the width is a whole
// number of pixels, a few pixels from the true width at most.
TEST(VisiontoolBand, OtherSamplingMethodsGiveWholeStepWidths) {
    ScratchDir dir;
    for (const char* sampling : {"direct", "bilinear", "inverse-distance"})
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            const std::vector<json> results = MeasureBands(dir, sampling, seed);
            for (size_t i = 0; i < results.size(); ++i) {
                SCOPED_TRACE(std::string(kBands[i].file) + " --sampling " + sampling + " seed " + std::to_string(seed));
                ASSERT_TRUE(results[i].value("located", false)) << results[i].dump();
                const double d = results[i].at("width").get<double>();
                EXPECT_NEAR(d, std::round(d), 1e-6);
                EXPECT_NEAR(d, Perpendicular(kBands[i]), 3.0);
            }
        }
}

// The default: sub-pixel edges, the width with 3 decimals, each edge's contrast
// from the profile, and the profile as CSV and as a plot.
TEST(VisiontoolBand, SubpixelWidthContrastProfileAndPlot) {
    SKIP_WITHOUT_SUBPIXEL();
    ScratchDir dir;
    for (double width : {30.4, 25.75}) {
        SCOPED_TRACE(width);
        vt_test::WriteFile(dir / "soft.pgm", vt_test::PgmBytes(SoftBand(80.3, width, 200, 150)));
        Result r = RunTool(
            dir, {"band", "soft.pgm", "--roi", "40,20,170,130", "--json", "--profile", "p.csv", "--plot", "p.png"});
        ASSERT_EQ(r.code, 0) << Message(r);
        const json j = json::parse(r.out);
        EXPECT_EQ(j.at("edges"), "subpixel");
        ASSERT_TRUE(j.at("located").get<bool>());
        EXPECT_NEAR(j.at("width").get<double>(), width, 0.25);
        for (const char* edge : {"first_edge", "second_edge"})
            EXPECT_NEAR(j.at(edge).at("contrast").get<double>(), 150.0, 5.0) << edge;
        const json& p = j.at("profile");
        ASSERT_GT(p.at("length").get<int>(), 100);

        // The CSV: one row per profile index, then the steps and the positions used.
        std::istringstream csv(vt_test::ReadFile(dir / "p.csv"));
        std::string line;
        std::getline(csv, line);
        EXPECT_EQ(line, "position_px,mean_gray,kind");
        int rows = 0;
        std::vector<std::string> marks;
        while (std::getline(csv, line)) {
            const std::string kind = line.substr(line.rfind(',') + 1);
            if (kind == "profile")
                ++rows;
            else
                marks.push_back(kind);
        }
        EXPECT_EQ(rows, p.at("length").get<int>());
        EXPECT_EQ(marks,
                  (std::vector<std::string>{"rising_step", "falling_step", "rising_position", "falling_position"}));

        png_image plot{};
        plot.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&plot, (dir / "p.png").c_str()));
        EXPECT_EQ(plot.width, 800u);
        png_image_free(&plot);

        // The table prints the width with three decimals.
        Result table = RunTool(dir, {"band", "soft.pgm", "--roi", "40,20,170,130"});
        char expected[32];
        std::snprintf(expected, sizeof expected, " %.3f\n", j.at("width").get<double>());
        const size_t row = table.out.find("\nwidth ");
        ASSERT_NE(row, std::string::npos) << table.out;
        EXPECT_EQ(table.out.find(expected, row), table.out.find('\n', row + 1) - std::strlen(expected) + 1)
            << table.out;
        EXPECT_EQ(table.out.find("slope"), std::string::npos) << "slope and intercept are in JSON only";
    }
}

TEST(VisiontoolBand, OverlayAndARegionWithoutABand) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "band.pgm", vt_test::PgmBytes(Band(80, 30, 0.05, false, 1)));
    Result r = RunTool(dir, {"band", "band.pgm", "--roi", "40,20,170,130", "--overlay", "o.png"});
    ASSERT_EQ(r.code, 0) << Message(r);
    EXPECT_NE(r.out.find("width"), std::string::npos) << r.out;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / "o.png").c_str()));
    EXPECT_EQ(image.format, unsigned(PNG_FORMAT_RGB));
    EXPECT_EQ(image.width, 200u);
    png_image_free(&image);

    // A single image without a band: "band not found" and exit 1.
    Result none = RunTool(dir, {"band", "band.pgm", "--roi", "130,20,190,130", "--json"});
    ASSERT_EQ(none.code, 1) << Message(none);
    const json j = json::parse(none.out);
    EXPECT_FALSE(j.at("located").get<bool>());
    EXPECT_FALSE(j.contains("width"));
    EXPECT_NE(none.err.find("band.pgm: band not found"), std::string::npos) << none.err;

    // In a batch the record says "located": false and the batch goes on.
    std::filesystem::create_directory(dir / "in");
    vt_test::WriteFile(dir / "in/1.pgm", vt_test::PgmBytes(Band(80, 30, 0.0, false, 2)));
    vt_test::WriteFile(dir / "in/2.pgm", vt_test::PgmBytes(Gray{200, 150, std::vector<uint8_t>(30000, 120)}));
    vt_test::WriteFile(dir / "in/3.pgm", vt_test::PgmBytes(Band(80, 30, 0.0, false, 3)));
    Result batch = RunTool(dir, {"band", "in", "--roi", "40,20,170,130", "--json", "--jobs", "2"});
    EXPECT_EQ(batch.code, 1) << Message(batch);
    std::istringstream lines(batch.out);
    std::vector<bool> located;
    for (std::string line; std::getline(lines, line);) located.push_back(json::parse(line).at("located").get<bool>());
    EXPECT_EQ(located, (std::vector<bool>{true, false, true}));
    EXPECT_NE(batch.err.find("3 images: 2 measured, 1 not found, 0 failed"), std::string::npos) << batch.err;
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
        {{"band.pgm", "--rect", "10,-2,100,100"}, 2, "lies outside"},
        {{"band.pgm", "--roi", "50,50,40,100"}, 2, "is empty"},
        {{"band.pgm", "--roi", "50,50,51,100"}, 2, "too small"},
        {{"band.pgm", "--roi", "0,0,10,10", "--orientation", "1"}, 2, "--orientation"},
        {{"band.pgm", "--roi", "0,0,10,10", "--sampling", "3"}, 2, "--sampling"},
        {{"band.pgm", "--roi", "0,0,10,10", "--edge-kind", "2"}, 2, "--edge-kind"},
        {{"band.pgm", "--roi", "0,0,10,10", "--edges", "4"}, 2, "--edges"},
        {{"band.pgm", "--roi", "0,0,10,10", "--overlay", "o.pgm"}, 2, "overlays are written as PNG"},
        {{"band.pgm", "band.pgm", "--roi", "0,0,10,10", "--overlay", "o.png"}, 2, "single input image"},
        {{"band.pgm", "band.pgm", "--roi", "0,0,10,10", "--profile", "p.csv"}, 2, "single input image"},
        {{"band.pgm", "--roi", "0,0,10,10", "--plot", "p.pgm"}, 2, "plots are written as PNG"},
        {{"wide.pgm", "--roi", "0,0,10,0"}, 1, "larger than the limit of 8192 x 8192"},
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
