// visiontool's command-line manners: --version, help, unknown commands, the
// one rectangle convention on every subcommand, the binary-image warnings,
// and image files written by libvips (16-bit, pages, JPEG) read through the
// tool, with standard input and output.
#include <gtest/gtest.h>
#include <vips/vips8>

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

// Searched for as one unbroken string, so a help text that wraps or rewords it fails the rectangle
// test below.
const char* const kRoiSentence =
    "rectangle L,T,R,B: columns L..R and rows T..B, R and B included (--rect is the same option)";

TEST(VisiontoolCli, VersionHelpAndUnknownCommands) {
    ScratchDir dir;
    Result version = RunTool(dir, {"--version"});
    EXPECT_EQ(version.code, 0);
    // rfind with position 0 matches only at the start of the text, which makes it a prefix test.
    EXPECT_EQ(version.out.rfind("visiontool ", 0), 0u) << version.out;
    // "visiontool " is 11 characters long, so index 11 is the first character of the version
    // number. The cast matters because isdigit is undefined for negative char values.
    EXPECT_TRUE(std::isdigit((unsigned char)version.out[11])) << version.out;

    Result help = RunTool(dir, {"help", "band"});
    EXPECT_EQ(help.code, 0) << Message(help);
    EXPECT_NE(help.out.find("--edges"), std::string::npos) << help.out;

    // The unknown name is tried both as the command itself and as the topic of help, and both must
    // give the same refusal.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"frobnicate", "x.png"}, std::vector<std::string>{"help", "frobnicate"}}) {
        Result r = RunTool(dir, args);
        vt_test::ExpectRefusal(r, 2, "unknown command 'frobnicate'");
        // The refusal also has to list the subcommands. A new one belongs here and in the table of
        // the rectangle test.
        for (const char* cmd : {"band", "threshold", "morph", "filter", "edges", "circle", "chain"})
            EXPECT_NE(r.err.find(cmd), std::string::npos) << cmd;
    }
}

// Every subcommand takes --roi L,T,R,B with R and B included, says so in the
// same words, and takes --rect for the same option.
TEST(VisiontoolCli, OneInclusiveRectangleOnEverySubcommand) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "in.pgm", vt_test::PgmBytes(vt_test::Draw(40, 30, [](double x, double y) {
                           return x >= 12 && x < 22 && y >= 5 && y < 25 ? 255 : 0;
                       })));
    // The last three write an image, all to the same out.pgm, which each run replaces. The test
    // looks only at the records and refusals.
    const std::vector<std::vector<std::string>> commands = {
        {"band", "in.pgm"},
        {"chain", "in.pgm"},
        {"circle", "in.pgm", "--method", "ls"},
        {"edges", "in.pgm", "--threshold", "100"},
        {"threshold", "in.pgm", "out.pgm"},
        {"morph", "in.pgm", "out.pgm", "--op", "dilate"},
        {"filter", "in.pgm", "out.pgm", "--op", "sobel", "--threshold", "100"},
    };
    for (const auto& base : commands) {
        SCOPED_TRACE(base[0]);
        Result help = RunTool(dir, {"help", base[0]});
        EXPECT_NE(help.out.find(kRoiSentence), std::string::npos) << help.out;
        // Works on a copy of the base command, so the options of one call do not pile up in the
        // next.
        auto with = [&](const char* option, const char* rect) {
            std::vector<std::string> args = base;
            args.insert(args.end(), {option, rect, "--json"});
            return RunTool(dir, args);
        };
        // The whole 40 x 30 image is 0,0,39,29; one more column is outside.
        Result whole = with("--roi", "0,0,39,29");
        // Exit code 1, nothing found, is accepted here because such a record still carries its
        // roi. A refusal would be 2.
        EXPECT_LE(whole.code, 1) << Message(whole);
        EXPECT_EQ(json::parse(whole.out).at("roi"), json({0, 0, 39, 29})) << whole.out;
        vt_test::ExpectRefusal(with("--roi", "0,0,40,29"), 2, "--roi 0,0,40,29 lies outside the 40 x 30 image");
        vt_test::ExpectRefusal(with("--roi", "0,0,39,30"), 2, "lies outside");
        Result alias = with("--rect", "0,0,39,29");
        // The whole output must be identical, so the record may not show which spelling was used.
        EXPECT_EQ(alias.out, whole.out);
    }
}

// The binary operations warn about an image with more than two gray values
// and point to --binarize and to the threshold subcommand; --binarize T
// binarizes first (at or above T: 255), --quiet silences the warning.
TEST(VisiontoolCli, BinaryOperationsWarnAboutGrayImages) {
    ScratchDir dir;
    // White covers columns 9..19 from row 5 down. The ground is 30 + x, that is 30 to 59, which
    // gives many gray values, all below 128.
    const Gray gray = vt_test::Draw(30, 20, [](double x, double y) { return x > 8 && x < 20 && y > 4 ? 255 : 30 + x; });
    vt_test::WriteFile(dir / "gray.pgm", vt_test::PgmBytes(gray));
    Gray binary = gray;
    // Builds by hand the image that the --binarize 128 runs are compared with: the ground turns to
    // 0 and the block stays 255.
    for (uint8_t& v : binary.pixels) v = v >= 128 ? 255 : 0;
    vt_test::WriteFile(dir / "binary.pgm", vt_test::PgmBytes(binary));
    // "IN" is a placeholder that run() overwrites through args[1], so the input has to stay the
    // second word of each row.
    const std::vector<std::vector<std::string>> commands = {
        {"morph", "IN", "out.pgm", "--op", "erode"},
        {"filter", "IN", "out.pgm", "--op", "thin"},
        {"chain", "IN", "--json"},
    };
    for (const auto& base : commands) {
        SCOPED_TRACE(base[0]);
        auto run = [&](const char* in, std::vector<std::string> extra) {
            std::vector<std::string> args = base;
            args[1] = in;
            args.insert(args.end(), extra.begin(), extra.end());
            return RunTool(dir, args);
        };
        Result warned = run("gray.pgm", {});
        // The warning alone does not change the exit code.
        EXPECT_EQ(warned.code, 0) << Message(warned);
        EXPECT_NE(warned.err.find("visiontool: warning: gray.pgm holds "), std::string::npos) << warned.err;
        EXPECT_NE(warned.err.find("add --binarize T or binarize it first with 'visiontool threshold'"),
                  std::string::npos)
            << warned.err;
        EXPECT_TRUE(run("binary.pgm", {}).err.empty());
        EXPECT_TRUE(run("gray.pgm", {"--quiet"}).err.empty());

        Result binarized = run("gray.pgm", {"--binarize", "128"});
        EXPECT_TRUE(binarized.err.empty()) << binarized.err;
        // Read before the next run, which writes to the same out.pgm. Reading both afterwards
        // would compare the file with itself.
        const std::string first = vt_test::ReadFile(dir / "out.pgm");
        Result direct = run("binary.pgm", {});
        EXPECT_EQ(vt_test::ReadFile(dir / "out.pgm"), first);
        // chain is given no output image, so its runs are compared by the count in their records.
        if (base[0] == "chain") {
            EXPECT_EQ(json::parse(binarized.out).at("count"), json::parse(direct.out).at("count"));
        }
    }
}

// libvips has to be initialised before any other call to it, so this is done once for the suite,
// while each test gets its own scratch directory.
class VipsFiles : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_EQ(VIPS_INIT("visiontool_test"), 0); }
    // Expects w * h samples in v, two bytes each. The pixels are copied, so callers can pass
    // temporary vectors although libvips evaluates lazily, and the VImage takes over the reference
    // it is given. Without sixteen the samples are cast to 8 bits, which keeps the small values
    // used here.
    static vips::VImage Image(const std::vector<uint16_t>& v, int w, int h, bool sixteen) {
        vips::VImage i(vips_image_new_from_memory_copy(v.data(), v.size() * 2, w, h, 1, VIPS_FORMAT_USHORT));
        if (sixteen) return i.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_GREY16));
        return i.cast(VIPS_FORMAT_UCHAR);
    }
    ScratchDir dir;
};

// A 16-bit TIFF read with --bits, the pages of a multi-page TIFF with --page,
// and a JPEG from standard input written as PGM to standard output.
TEST_F(VipsFiles, SixteenBitsPagesAndStandardInputAndOutput) {
    Image({0, 1000, 4095, 65535}, 4, 1, true).tiffsave((dir / "deep.tif").c_str());
    // By default the high byte is kept: 1000 / 256 gives 3, 4095 / 256 gives 15 (octal 17) and
    // 65535 gives 255. With --bits 12 the divisor is 16: 1000 / 16 gives 62 (octal 76), 4095 gives
    // 255, and 65535 is beyond the range and is held at 255. The explicit length 4 is needed
    // because the first byte is a NUL.
    struct Case {
        std::vector<std::string> bits;
        std::string expected;
    } cases[] = {
        {{}, std::string("\0\3\17\377", 4)},
        {{"--bits", "12"}, std::string("\0\76\377\377", 4)},
    };
    for (const Case& c : cases) {
        // A fill of 7 by 7 changes nothing: the output shows the values read.
        std::vector<std::string> args = {"filter", "deep.tif", "-", "--op",     "fill", "--from",
                                         "7",      "--to",     "7", "--format", "pgm"};
        args.insert(args.end(), c.bits.begin(), c.bits.end());
        Result r = RunTool(dir, args);
        ASSERT_EQ(r.code, 0) << Message(r);
        EXPECT_EQ(r.out, "P5\n4 1\n255\n" + c.expected);
        EXPECT_NE(r.err.find("output_size"), std::string::npos) << "the record goes to standard error";
        EXPECT_NE(r.err.find("visiontool: note: deep.tif: 16-bit samples with "), std::string::npos) << r.err;
    }

    vips::VImage pages = Image({1, 2, 3, 4, 5, 6}, 2, 3, false);
    // Has to be set before saving: it cuts the 2 x 3 image into three pages of one row, 1 2, 3 4
    // and 5 6. Pages count from 0, so --page 2 is the last one and --page 3 does not exist.
    pages.set("page-height", 1);
    pages.tiffsave((dir / "pages.tif").c_str());
    Result page = RunTool(dir, {"--page", "2", "filter", "pages.tif", "-", "--op", "fill", "--from", "0", "--to", "0",
                                "--format", "pgm"});
    ASSERT_EQ(page.code, 0) << Message(page);
    // The header takes 3 + 4 + 4 = 11 bytes and the two pixels make 13.
    EXPECT_EQ(page.out, std::string("P5\n2 1\n255\n\5\6", 13));
    vt_test::ExpectRefusal(RunTool(dir, {"--page", "3", "chain", "pages.tif"}), 1, "TIFF does not contain page 3");

    // A uniform image has no detail for JPEG's lossy coding to change, and a median leaves it as
    // it is, so the result can be compared exactly.
    Image(std::vector<uint16_t>(64, 77), 8, 8, false).jpegsave((dir / "flat.jpg").c_str());
    // Goes through the shell for the sake of its redirections. The cd lets flat.jpg and out.pgm be
    // plain names, and the quotes keep paths with spaces in one piece.
    const std::string cmd = "cd '" + dir.path().string() +
                            "' && '" VISIONTOOL_PATH
                            "' filter - - --op median --format pgm < flat.jpg > out.pgm 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(vt_test::ReadFile(dir / "out.pgm"), "P5\n8 8\n255\n" + std::string(64, char(77)));
    // Standard output has no file extension to take the format from, so leaving out --format is a
    // usage error.
    vt_test::ExpectRefusal(RunTool(dir, {"filter", "flat.jpg", "-", "--op", "median"}), 2,
                           "needs --format png, pgm or tif");
}

}  // namespace
