// visiontool over many files: natural order, folders with --recursive, glob
// patterns, --jobs worker processes printing in input order, error records,
// exit codes and counts, the CSV table and one overlay per input.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "tool_runner.h"

namespace {

using nlohmann::json;
using vt_test::Gray;
using vt_test::Message;
using vt_test::Result;
using vt_test::RunTool;
using vt_test::ScratchDir;

// A white block whose size depends on `k`, so that each record shows which
// file it came from (its area).
Gray Block(int k) {
    return vt_test::Draw(40, 30,
                         [k](double x, double y) { return x >= 5 && x < 10 + k && y >= 4 && y < 20 ? 255 : 0; });
}

std::vector<json> Records(const Result& r) {
    std::vector<json> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) out.push_back(json::parse(line));
    return out;
}

std::vector<std::string> Images(const std::vector<json>& records) {
    std::vector<std::string> names;
    for (const json& j : records) names.push_back(j.at("image"));
    return names;
}

// frame2 before frame10, subfolders after the folder's own files, and the
// same records in the same order whatever the number of workers.
TEST(VisiontoolBatchRun, NaturalOrderAndTheSameRecordsWithAnyNumberOfJobs) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "in/sub");
    std::vector<std::string> expected;
    for (int k : {10, 2, 1, 33, 9}) {
        const std::string name = "in/frame" + std::to_string(k) + ".pgm";
        vt_test::WriteFile(dir / name, vt_test::PgmBytes(Block(k % 20)));
    }
    vt_test::WriteFile(dir / "in/sub/frame0.pgm", vt_test::PgmBytes(Block(0)));
    for (int k : {1, 2, 9, 10, 33}) expected.push_back("in/frame" + std::to_string(k) + ".pgm");

    Result flat = RunTool(dir, {"chain", "in", "--json", "--jobs", "1"});
    ASSERT_EQ(flat.code, 0) << Message(flat);
    EXPECT_EQ(Images(Records(flat)), expected);

    expected.push_back("in/sub/frame0.pgm");
    Result one = RunTool(dir, {"chain", "in", "--recursive", "--json", "--jobs", "1"});
    ASSERT_EQ(one.code, 0) << Message(one);
    EXPECT_EQ(Images(Records(one)), expected);
    for (const char* jobs : {"2", "4", "8"}) {
        SCOPED_TRACE(jobs);
        Result many = RunTool(dir, {"chain", "in", "-r", "--json", "--jobs", jobs});
        ASSERT_EQ(many.code, 0) << Message(many);
        EXPECT_EQ(many.out, one.out);
    }
    // A glob pattern expands in natural order too.
    Result glob = RunTool(dir, {"chain", "in/frame?.pgm", "in/frame3*.pgm", "--json", "--jobs", "3"});
    ASSERT_EQ(glob.code, 0) << Message(glob);
    EXPECT_EQ(Images(Records(glob)),
              (std::vector<std::string>{"in/frame1.pgm", "in/frame2.pgm", "in/frame9.pgm", "in/frame33.pgm"}));
    vt_test::ExpectRefusal(RunTool(dir, {"chain", "in/nothing*.pgm"}), 1, "no file matches in/nothing*.pgm");
}

// A bad file gives an error record in its place and the batch goes on; the
// exit code is 1 and the counts go to standard error.
TEST(VisiontoolBatchRun, BadFilesGiveErrorRecordsAndExitOne) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "in");
    vt_test::WriteFile(dir / "in/a1.pgm", vt_test::PgmBytes(Block(1)));
    vt_test::WriteFile(dir / "in/a2.pgm", "P5\n40 30\n255\nshort");
    vt_test::WriteFile(dir / "in/a3.pgm", vt_test::PgmBytes(Gray{40, 30, std::vector<uint8_t>(1200, 0)}));
    vt_test::WriteFile(dir / "in/a4.pgm", vt_test::PgmBytes(Block(4)));
    for (const char* jobs : {"1", "3"}) {
        SCOPED_TRACE(jobs);
        Result r = RunTool(dir, {"chain", "in", "--json", "--jobs", jobs});
        EXPECT_EQ(r.code, 1) << Message(r);
        const std::vector<json> records = Records(r);
        ASSERT_EQ(records.size(), 4u) << r.out;
        EXPECT_EQ(Images(records), (std::vector<std::string>{"in/a1.pgm", "in/a2.pgm", "in/a3.pgm", "in/a4.pgm"}));
        EXPECT_TRUE(records[0].at("found").get<bool>());
        EXPECT_NE(records[1].at("error").get<std::string>().find("truncated PNM"), std::string::npos);
        EXPECT_FALSE(records[1].at("found").get<bool>());
        EXPECT_FALSE(records[2].at("found").get<bool>());
        EXPECT_TRUE(records[3].at("found").get<bool>());
        EXPECT_NE(r.err.find("4 images: 2 measured, 1 not found, 1 failed"), std::string::npos) << r.err;
    }
    // Every input measured: exit 0 and nothing on standard error.
    Result good = RunTool(dir, {"chain", "in/a1.pgm", "in/a4.pgm", "--json", "--jobs", "2"});
    EXPECT_EQ(good.code, 0) << Message(good);
    EXPECT_TRUE(good.err.empty()) << good.err;
    // --quiet keeps standard error empty, the exit code still tells.
    Result quiet = RunTool(dir, {"--quiet", "chain", "in", "--json", "--jobs", "2"});
    EXPECT_EQ(quiet.code, 1);
    EXPECT_TRUE(quiet.err.empty()) << quiet.err;
}

// --csv writes one row per image (nested fields as dotted columns), and
// --overlay-dir one picture per input named after it.
TEST(VisiontoolBatchRun, CsvTableAndOneOverlayPerInput) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "in");
    const auto disc = [](double r) {
        return vt_test::Draw(60, 50, [r](double x, double y) { return std::hypot(x - 30, y - 25) <= r ? 255 : 0; });
    };
    vt_test::WriteFile(dir / "in/d1.pgm", vt_test::PgmBytes(disc(12)));
    vt_test::WriteGrayPng(dir / "in/d2.png", disc(16));
    Result r = RunTool(dir, {"circle", "in", "--method", "ls", "--csv", "fits.csv", "--overlay-dir", "pictures",
                             "--jobs", "2", "--json"});
    ASSERT_EQ(r.code, 0) << Message(r);
    std::istringstream csv(vt_test::ReadFile(dir / "fits.csv"));
    std::string header, row1, row2, extra;
    std::getline(csv, header);
    std::getline(csv, row1);
    std::getline(csv, row2);
    EXPECT_FALSE(std::getline(csv, extra));
    EXPECT_EQ(header.rfind("image,method,roi.0,roi.1,roi.2,roi.3,found,points,center.0,center.1,radius,", 0), 0u)
        << header;
    EXPECT_EQ(row1.rfind("in/d1.pgm,ls,0,0,59,49,true,", 0), 0u) << row1;
    EXPECT_EQ(row2.rfind("in/d2.png,ls,", 0), 0u) << row2;
    for (const char* name : {"pictures/d1.png", "pictures/d2.png"}) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir / name).c_str())) << name;
        EXPECT_EQ(image.format, unsigned(PNG_FORMAT_RGB));
        EXPECT_EQ(image.width, 60u);
        png_image_free(&image);
    }
    EXPECT_EQ(Records(r)[1].at("overlay"), "pictures/d2.png");
    // One image: the same table with one row.
    Result one = RunTool(dir, {"circle", "in/d1.pgm", "--method", "ls", "--csv", "one.csv"});
    ASSERT_EQ(one.code, 0) << Message(one);
    std::istringstream single(vt_test::ReadFile(dir / "one.csv"));
    std::string line;
    std::getline(single, line);
    EXPECT_EQ(line.rfind("image,method,roi.0,", 0), 0u) << line;
    std::getline(single, line);
    EXPECT_EQ(line.rfind("in/d1.pgm,ls,", 0), 0u) << line;
    // Two inputs of the same name would overwrite each other's overlay.
    std::filesystem::create_directory(dir / "in/more");
    vt_test::WriteFile(dir / "in/more/d1.pgm", vt_test::PgmBytes(disc(10)));
    vt_test::ExpectRefusal(RunTool(dir, {"circle", "in", "-r", "--overlay-dir", "pictures"}), 2,
                           "two inputs are named d1");
}

}  // namespace
