// visiontool demo: the report with measured and true values, and its pictures.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "tool_runner.h"

namespace {

using vt_test::Result;
using vt_test::RunTool;
using vt_test::ScratchDir;

// The demo runs twice into the same scratch folder, first for the text table and then for JSON, so
// both forms of the report meet the same two-pixel limit. A last run checks that an unusable --out
// is refused.
TEST(VisiontoolDemo, ReportsEachMeasurementNearItsTruthAndWritesThePictures) {
    ScratchDir dir;
    Result r = RunTool(dir, {"demo", "--out", "pictures"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    // "name (Library)   measured   true": within two pixels.
    int rows = 0;
    std::istringstream lines(r.out);
    for (std::string text; std::getline(lines, text);) {
        // Headings and other lines without a library name in brackets carry no measurement and are
        // skipped.
        if (text.find("(Vesmar)") == std::string::npos && text.find("(Fendral)") == std::string::npos) continue;
        // Reading starts after the first ')', so nothing in the name can be taken for a number.
        std::istringstream words(text.substr(text.find(')') + 1));
        double measured = 0, truth = 0;
        ASSERT_TRUE(words >> measured >> truth) << text;
        EXPECT_NEAR(measured, truth, 2.0) << text;
        ++rows;
    }
    // Without this count the loop would also pass when no line matched.
    EXPECT_EQ(rows, 8) << r.out;
    for (const char* name : {"frame.png", "binary.png", "opened.png", "edges.png", "overlay.png"}) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / (std::string("pictures/") + name)).c_str())) << name;
        EXPECT_EQ(image.width, 640u);
        EXPECT_EQ(image.height, 480u);
        // Only the overlay is stored in colour; the other four pictures must be plain 8-bit gray.
        EXPECT_EQ(image.format,
                  std::string(name) == "overlay.png" ? unsigned(PNG_FORMAT_RGB) : unsigned(PNG_FORMAT_GRAY));
        // Only the header was read, so the read state libpng still holds has to be released here.
        png_image_free(&image);
    }

    // The same report as one JSON object.
    Result j = RunTool(dir, {"demo", "--out", "pictures", "--json"});
    ASSERT_EQ(j.code, 0) << j.out << j.err;
    const nlohmann::json report = nlohmann::json::parse(j.out);
    EXPECT_TRUE(report.at("ring_fitted").get<bool>());
    int measured = 0;
    for (const auto& [name, m] : report.at("measurements").items()) {
        // Entries whose "true" is not a single number are left out, such as ring_threshold, whose
        // truth is a [low, high] pair checked below.
        if (!m.contains("true") || !m.at("true").is_number()) continue;
        EXPECT_NEAR(m.at("measured").get<double>(), m.at("true").get<double>(), 2.0) << name;
        ++measured;
    }
    EXPECT_EQ(measured, 8) << j.out;
    const auto threshold = report.at("measurements").at("ring_threshold");
    EXPECT_GE(threshold.at("measured").get<int>(), threshold.at("true")[0].get<int>());
    EXPECT_LE(threshold.at("measured").get<int>(), threshold.at("true")[1].get<int>());
    EXPECT_EQ(report.at("pictures").size(), 5u);

    vt_test::WriteFile(dir / "file", "x");
    Result bad = RunTool(dir, {"demo", "--out", "file"});
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("--out file is not a folder"), std::string::npos) << bad.err;
}

}  // namespace
