// visiontool on generated image files: known results, agreement with direct
// library calls, image formats in and out, and every refusal.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "host_test.h"
#include "lumbro.h"
#include "tool_runner.h"

namespace {

using nlohmann::json;
using vt_test::Gray;
using vt_test::Message;
using vt_test::Result;
using vt_test::RunTool;
using vt_test::ScratchDir;

// Two gray levels with Gaussian noise: left half around `low`, right half
// around `high`.
Gray Bimodal(int w, int h, int low, int high, double sigma, uint32_t seed) {
    // The buffer holds w * h bytes row by row, so pixel (x, y) sits at y * w + x. Both factors are
    // widened to size_t before the product, which keeps the multiplication out of int.
    Gray g{w, h, std::vector<uint8_t>(size_t(w) * size_t(h))};
    // One generator runs through the whole image, so the seed and the scan order fix the noise.
    // The standard fixes the numbers of mt19937 but not the algorithm of normal_distribution, so
    // tests should rely on the statistics of the image and not on exact pixel values.
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The split is at w / 2 in integer division: with w = 80, columns 0 to 39 are around
            // low and 40 to 79 around high. With an odd width the right part is one column wider.
            double v = (x < w / 2 ? low : high) + noise(gen);
            // The clamp comes before the conversion because the noise can leave the byte range:
            // 260.3 becomes 255, where a plain cast of the rounded 260 would wrap to 4.
            g.pixels[size_t(y) * size_t(w) + size_t(x)] = uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
        }
    return g;
}

Gray Random(int w, int h, uint32_t seed) { return Gray{w, h, vision_test::RandomImage(w, h, seed)}; }

// ---- Known results -------------------------------------------------------

TEST(VisiontoolThreshold, AutomaticThresholdOfBimodalImageLiesBetweenItsModes) {
    ScratchDir dir;
    // The modes are 60 and 190 with sigma 12, so two sigma, 24 levels, separate each mode from the
    // range accepted below.
    const Gray img = Bimodal(80, 60, 60, 190, 12.0, 3);
    vt_test::WriteFile(dir / "in.pgm", vt_test::PgmBytes(img));
    for (const char* method : {"logvar", "otsu", "intermeans"}) {
        SCOPED_TRACE(method);
        Result r = RunTool(dir, {"threshold", "in.pgm", "out.png", "--method", method, "--json"});
        // The assertion ends the test on a failed run, since its output could not be parsed as the
        // record expected below.
        ASSERT_EQ(r.code, 0) << Message(r);
        const json j = json::parse(r.out);
        const int t = j.at("threshold").get<int>();
        // With the next line this accepts 85 to 165, at least two sigma inside both modes. The
        // three methods may choose different thresholds, so a range is checked and not one value.
        EXPECT_GT(t, 60 + 24);
        EXPECT_LT(t, 190 - 24);
        EXPECT_EQ(j.at("method"), method);
        EXPECT_EQ(j.at("image"), "in.pgm");
        EXPECT_EQ(j.at("output"), "out.png");
        EXPECT_EQ(j.at("width"), 80);
        EXPECT_EQ(j.at("height"), 60);

        // The written image is the binarization by that threshold.
        const Gray out = vt_test::ReadGray(dir / "out.png");
        // The sizes must agree before the loop, which indexes both images by the same i.
        ASSERT_EQ(out.pixels.size(), img.pixels.size());
        long long white = 0;
        for (size_t i = 0; i < img.pixels.size(); ++i) {
            // A pixel equal to the threshold counts as white: with t = 120, gray 120 gives 255 and
            // gray 119 gives 0.
            ASSERT_EQ(out.pixels[i], img.pixels[i] >= t ? 255 : 0) << "pixel " << i;
            white += out.pixels[i] == 255;
        }
        // The count in the record is compared with one taken from the file as read back, so the
        // report and the written pixels have to agree.
        EXPECT_EQ(j.at("white_pixels").get<long long>(), white);
    }
}

TEST(VisiontoolThreshold, TablePrintsTheAppliedThreshold) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "in.pgm", vt_test::PgmBytes(Random(16, 8, 1)));
    Result r = RunTool(dir, {"threshold", "in.pgm", "out.pgm", "--method", "fixed", "--threshold", "77"});
    ASSERT_EQ(r.code, 0) << Message(r);
    // The search text includes the padding and the line end. Values start at column 16 in both
    // rows, and the newline keeps 77 from matching a longer number such as 770.
    EXPECT_NE(r.out.find("threshold       77\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("method          fixed\n"), std::string::npos) << r.out;
}

// Every method and option ends up in the library exactly as a host calling
// Lumbro directly would pass it.
TEST(VisiontoolThreshold, OutputEqualsDirectLibraryCalls) {
    // The test loads the library itself and drives it by its exports, giving a result to compare
    // with the tool's file. The decltype of each header declaration supplies the type of the
    // function pointer.
    vision_host::LoadedLibrary lumbro(vision_test::LibraryPath("Lumbro"));
    auto* set = lumbro.Get<decltype(SetThreshParam)>("SetThreshParam");
    auto* get = lumbro.Get<decltype(GetThreshParam)>("GetThreshParam");
    auto* global = lumbro.Get<decltype(GlobalBinarize)>("GlobalBinarize");
    auto* roi = lumbro.Get<decltype(ROIBinarize)>("ROIBinarize");

    struct Case {
        std::vector<std::string> args;
        // Method numbers as the library takes them, paired with the names in args: 0 logvar, 1
        // otsu, 2 fixed, 3 quantized, 4 intermeans. The other values are what the options should
        // turn into, with 0 for an option not given.
        int method, threshold, invert, shift;
        double factor;
        tagRECT rect;  // as ROIBinarize takes it (right, bottom exclusive); all zero: the whole image
    };
    // The command line names the last column and row inside the rectangle, while the library takes
    // the ones after them. So --roi 3,2,29,16 becomes {3, 2, 30, 17}, and 36,20,36,20 is the
    // single bottom right pixel of the 37 x 21 image.
    const Case cases[] = {
        {{"--method", "fixed", "--threshold", "100"}, 2, 100, 0, 0, 0.0, {}},
        {{"--method", "fixed", "--threshold", "100", "--invert"}, 2, 100, 1, 0, 0.0, {}},
        {{"--method", "quantized", "--threshold", "128", "--shift", "3"}, 3, 128, 0, 3, 0.0, {}},
        {{"--method", "otsu", "--factor", "0.1"}, 1, 0, 0, 0, 0.1, {}},
        {{"--method", "otsu", "--factor", "0.1", "--invert"}, 1, 0, 1, 0, 0.1, {}},
        {{"--method", "intermeans", "--factor", "-0.2"}, 4, 0, 0, 0, -0.2, {}},
        {{"--method", "logvar"}, 0, 0, 0, 0, 0.0, {}},
        {{"--method", "logvar", "--roi", "3,2,29,16"}, 0, 0, 0, 0, 0.0, {3, 2, 30, 17}},
        {{"--method", "otsu", "--roi", "0,0,36,0"}, 1, 0, 0, 0, 0.0, {0, 0, 37, 1}},
        {{"--method", "fixed", "--threshold", "9", "--roi", "36,20,36,20"}, 2, 9, 0, 0, 0.0, {36, 20, 37, 21}},
    };
    ScratchDir dir;
    // Width and height are odd and different, so swapped dimensions or an assumed row alignment
    // would show up as wrong pixels.
    const Gray img = Random(37, 21, 11);
    vt_test::WriteGrayPng(dir / "in.png", img);
    for (const Case& c : cases) {
        SCOPED_TRACE(vt_test::Joined(c.args));
        std::vector<std::string> args = {"threshold", "in.png", "out.pgm", "--json"};
        // The case's options follow the fixed arguments, so the subcommand, input and output keep
        // their places in front.
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunTool(dir, args);
        ASSERT_EQ(r.code, 0) << Message(r);

        // The expected image starts as a copy of the input because, in the rectangle cases, pixels
        // outside the rectangle must come out unchanged.
        std::vector<uint8_t> src = img.pixels, expected = img.pixels;
        // The library keeps its parameters between calls, so all four are set for each case, zeros
        // included. Otherwise the invert flag of the second case would carry over into the third.
        // The locals give the setter addresses of non-const values.
        int t = c.threshold, inv = c.invert, shift = c.shift;
        double factor = c.factor;
        set(LUMBRO_PARAM_THRESHOLD, &t);
        set(LUMBRO_PARAM_INVERT, &inv);
        set(LUMBRO_PARAM_SHIFT, &shift);
        set(LUMBRO_PARAM_FACTOR, &factor);
        // An exclusive right edge of 0 cannot belong to a real rectangle, as even column 0 alone
        // has right = 1. That frees the value to mean the whole image.
        if (c.rect.right == 0)
            ASSERT_EQ(global(src.data(), expected.data(), img.width, img.height, c.method), 1);
        else
            ASSERT_EQ(roi(src.data(), expected.data(), img.width, img.height, c.rect.left, c.rect.top, c.rect.right,
                          c.rect.bottom, c.method),
                      1);
        // The threshold is read back after the call because the automatic methods choose it during
        // the run, and t still holds the 0 that was passed in.
        int applied = 0;
        get(LUMBRO_PARAM_THRESHOLD, &applied, nullptr);

        EXPECT_EQ(json::parse(r.out).at("threshold").get<int>(), applied);
        EXPECT_EQ(vt_test::ReadGray(dir / "out.pgm").pixels, expected);
    }
}

// ---- Image files ---------------------------------------------------------

// A fixed threshold of 0 on the single pixel (0, 0) leaves every other pixel
// as it was read, so the output shows what the tool read and wrote.
TEST(VisiontoolImages, EveryInputFormatRoundTripsThroughPgmAndPng) {
    ScratchDir dir;
    // At 13 x 7 with random values, a swapped dimension or a shifted row changes the pixels
    // compared below.
    const Gray gray = Random(13, 7, 5);
    vt_test::WriteFile(dir / "p5.pgm", vt_test::PgmBytes(gray));
    vt_test::WriteFile(dir / "p2.pgm", vt_test::PlainPgmBytes(gray));
    vt_test::WriteGrayPng(dir / "gray.png", gray);
    std::vector<uint8_t> ga;
    // Alpha differs from pixel to pixel, so mixing it into the gray value would be noticed: gray
    // 200 has alpha 55, and blending over black would give about 43 instead of 200.
    for (uint8_t v : gray.pixels) ga.insert(ga.end(), {v, uint8_t(255 - v)});
    vt_test::WritePng(dir / "gray_alpha.png", 13, 7, PNG_COLOR_TYPE_GRAY_ALPHA, 8, ga);

    // Each of the four inputs is written to each of the three outputs, twelve runs in all. The
    // upper-case name checks that the output extension is accepted in either case.
    for (const char* in : {"p5.pgm", "p2.pgm", "gray.png", "gray_alpha.png"})
        for (const char* out : {"out.pgm", "out.png", "OUT.PNG"}) {
            SCOPED_TRACE(std::string(in) + " -> " + out);
            Result r =
                RunTool(dir, {"threshold", in, out, "--method", "fixed", "--threshold", "0", "--roi", "0,0,0,0"});
            ASSERT_EQ(r.code, 0) << Message(r);
            Gray expected = gray;
            // Any gray value is at least the threshold 0, so the one pixel in the rectangle turns
            // white whatever it held before.
            expected.pixels[0] = 255;
            const Gray got = vt_test::ReadGray(dir / out);
            EXPECT_EQ(got.width, 13);
            EXPECT_EQ(got.height, 7);
            EXPECT_EQ(got.pixels, expected.pixels);
        }
}

TEST(VisiontoolImages, ColourPngIsReadAsRoundedLuma) {
    // r, g, b and the gray value 0.299 r + 0.587 g + 0.114 b rounded.
    const int pixels[][4] = {{255, 0, 0, 76},      {0, 255, 0, 150},     {0, 0, 255, 29}, {100, 150, 200, 141},
                             {128, 128, 128, 128}, {255, 255, 255, 255}, {1, 1, 0, 1},    {0, 0, 4, 0}};
    // The image is one row with a pixel per table entry. Worked values: (100, 150, 200) gives 29.9
    // + 88.05 + 22.8 = 140.75, so 141, where truncation would give 140; (1, 1, 0) gives 0.886, so
    // 1; (0, 0, 4) gives 0.456, so 0.
    const int n = int(std::size(pixels));
    std::vector<uint8_t> rgb, rgba, expected;
    for (const auto& p : pixels) {
        rgb.insert(rgb.end(), {uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2])});
        // The same colours get an alpha of 17, nearly transparent, yet the expected gray values
        // are shared with the RGB image. Alpha must therefore have no effect on the luma.
        rgba.insert(rgba.end(), {uint8_t(p[0]), uint8_t(p[1]), uint8_t(p[2]), 17});
        expected.push_back(uint8_t(p[3]));
    }
    ScratchDir dir;
    vt_test::WritePng(dir / "rgb.png", n, 1, PNG_COLOR_TYPE_RGB, 8, rgb);
    vt_test::WritePng(dir / "rgba.png", n, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, rgba);
    for (const char* in : {"rgb.png", "rgba.png"}) {
        SCOPED_TRACE(in);
        // Only pixel 0 is binarized (to 255); the rest shows the gray values read.
        Result r =
            RunTool(dir, {"threshold", in, "out.pgm", "--method", "fixed", "--threshold", "0", "--roi", "0,0,0,0"});
        ASSERT_EQ(r.code, 0) << Message(r);
        std::vector<uint8_t> want = expected;
        // Red would read as 76, but this pixel is the one binarized, so its expected value is
        // replaced.
        want[0] = 255;
        EXPECT_EQ(vt_test::ReadGray(dir / "out.pgm").pixels, want);
    }
}

TEST(VisiontoolImages, OutputReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "in.pgm", vt_test::PgmBytes(Random(9, 9, 2)));
    // The old file is not a valid image, so reading a 9 x 9 picture back below proves that the
    // contents were replaced.
    vt_test::WriteFile(dir / "out.png", "old contents");
    Result r = RunTool(dir, {"threshold", "in.pgm", "out.png"});
    ASSERT_EQ(r.code, 0) << Message(r);
    EXPECT_EQ(vt_test::ReadGray(dir / "out.png").pixels.size(), 81u);
    auto files = vt_test::FilesIn(dir.path());
    // Sorting makes the comparison independent of the order in which the folder is listed. A
    // temporary file left behind would appear as a third name.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"in.pgm", "out.png"}));
}

// ---- Several images ------------------------------------------------------

TEST(VisiontoolBatch, FolderGivesOneJsonLinePerImageAndReportsBadOnes) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "in");
    std::filesystem::create_directory(dir / "out");
    vt_test::WriteFile(dir / "in/a.pgm", vt_test::PgmBytes(Bimodal(20, 10, 40, 200, 5.0, 1)));
    // The header promises 20 x 10 = 200 data bytes but only the 5 of "short" follow. The file
    // sorts between two good ones, so the record for c.png shows that the run goes on after a
    // failure.
    vt_test::WriteFile(dir / "in/b.pgm", "P5\n20 10\n255\nshort");
    vt_test::WriteGrayPng(dir / "in/c.png", Bimodal(20, 10, 40, 200, 5.0, 2));
    // This file must be passed over silently: it gets no record and is not in the total of 3
    // images checked below.
    vt_test::WriteFile(dir / "in/notes.txt", "not an image");

    Result r = RunTool(dir, {"threshold", "in", "out", "--json"});
    // One failed image is enough for exit code 1, even though the other two were processed and
    // written.
    EXPECT_EQ(r.code, 1) << Message(r);
    std::istringstream lines(r.out);
    std::vector<json> records;
    for (std::string line; std::getline(lines, line);) records.push_back(json::parse(line));
    // The count is asserted first because the checks below index records 0 to 2.
    ASSERT_EQ(records.size(), 3u) << r.out;
    EXPECT_EQ(records[0].at("image"), "in/a.pgm");
    EXPECT_EQ(records[0].at("output"), "out/a.pgm");
    EXPECT_EQ(records[1].at("image"), "in/b.pgm");
    // With --json a failed image still gets its record, carrying an error text in place of
    // results, so the lines of output match the images one to one.
    EXPECT_NE(records[1].at("error").get<std::string>().find("truncated"), std::string::npos);
    EXPECT_EQ(records[2].at("output"), "out/c.png");
    EXPECT_NE(r.err.find("in/b.pgm: truncated PNM"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("3 images: 2 measured, 0 not found, 1 failed"), std::string::npos) << r.err;
    EXPECT_TRUE(std::filesystem::exists(dir / "out/a.pgm"));
    // The failed image must leave no output, not even a partial file, while its neighbours have
    // theirs.
    EXPECT_FALSE(std::filesystem::exists(dir / "out/b.pgm"));
    EXPECT_EQ(vt_test::ReadGray(dir / "out/c.png").width, 20);

    // Several files need an existing output folder.
    Result two = RunTool(dir, {"threshold", "in/a.pgm", "in/c.png", "nofolder"});
    // Exit code 2 marks a request that cannot be carried out as given, unlike the 1 above for a
    // bad image file.
    EXPECT_EQ(two.code, 2);
    EXPECT_NE(two.err.find("must be an existing folder"), std::string::npos) << two.err;
}

// Every measuring subcommand: a table per image by default (separated by a
// blank line), one JSON object per line with --json.
TEST(VisiontoolBatch, EverySubcommandPrintsATableOrOneJsonLinePerImage) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "in");
    std::filesystem::create_directory(dir / "out");
    // The disc has radius 12 around (30.5, 24.5), so it spans 18.5 to 42.5 across and 12.5 to 36.5
    // down. That lies well inside the 60 x 50 image and the rectangles passed to band and edges.
    const auto disc = [](double x, double y) { return std::hypot(x - 30.5, y - 24.5) <= 12.0 ? 255 : 0; };
    vt_test::WriteFile(dir / "in/a.pgm", vt_test::PgmBytes(vt_test::Draw(60, 50, disc)));
    vt_test::WriteGrayPng(dir / "in/b.png", vt_test::Draw(60, 50, disc));
    const std::vector<std::vector<std::string>> commands = {
        {"band", "in", "--roi", "2,2,57,47"},
        {"chain", "in"},
        {"circle", "in", "--method", "ls"},
        {"edges", "in", "--rect", "2,2,57,47", "--threshold", "50"},
        {"threshold", "in", "out"},
        {"morph", "in", "out", "--op", "dilate"},
        {"filter", "in", "out", "--op", "median"},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(vt_test::Joined(args));
        // The arguments are copied so that the unchanged list can be used again for the table run.
        std::vector<std::string> with_json = args;
        with_json.push_back("--json");
        Result r = RunTool(dir, with_json);
        ASSERT_EQ(r.code, 0) << Message(r);
        std::istringstream lines(r.out);
        std::vector<std::string> images;
        for (std::string line; std::getline(lines, line);) images.push_back(json::parse(line).at("image"));
        // The records must come in name order, with the PGM and PNG files in one sequence.
        EXPECT_EQ(images, (std::vector<std::string>{"in/a.pgm", "in/b.png"}));
        EXPECT_TRUE(r.err.empty()) << "no progress line without a terminal: " << r.err;

        Result table = RunTool(dir, args);
        ASSERT_EQ(table.code, 0) << Message(table);
        // rfind with position 0 can match at the start alone, so this tests that the table begins
        // with the image row.
        EXPECT_EQ(table.out.rfind("image ", 0), 0u) << table.out;
        // The pattern is the end of one table, the blank line and the first row of the next, so
        // its position marks the border between the two images.
        const size_t gap = table.out.find("\n\nimage ");
        ASSERT_NE(gap, std::string::npos) << table.out;
        EXPECT_NE(table.out.find("in/a.pgm\n"), std::string::npos) << table.out;
        EXPECT_GT(table.out.find("in/b.png\n"), gap) << table.out;
        EXPECT_FALSE(json::accept(table.out));
    }
}

// With standard error on a terminal (a pseudo-terminal from util-linux's
// script), a run over several images keeps a progress line there; standard
// output still carries only the records.
TEST(VisiontoolBatch, ProgressLineOnATerminal) {
    // The shell returns a nonzero status when script is absent, and the test is then skipped
    // instead of failing on a machine without it.
    if (std::system("script --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "script (util-linux) not installed";
    ScratchDir dir;
    std::filesystem::create_directory(dir / "in");
    const auto block = [](double x, double y) { return x > 3 && x < 8 && y > 2 && y < 7 ? 255 : 0; };
    vt_test::WriteFile(dir / "in/a.pgm", vt_test::PgmBytes(vt_test::Draw(12, 10, block)));
    vt_test::WriteFile(dir / "in/b.pgm", vt_test::PgmBytes(vt_test::Draw(12, 10, block)));
    // Inside script the tool's standard output goes to records.txt, which leaves standard error on
    // the pseudo-terminal. What appears there is copied to terminal.txt, while script's own log
    // goes to /dev/null. The option -e passes on the tool's exit status, so the check below covers
    // the tool as well as script.
    const std::string command = "cd '" + dir.path().string() +
                                "' && script -qec \"'" VISIONTOOL_PATH
                                "' chain in --json > records.txt\" /dev/null < /dev/null > terminal.txt";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string terminal = vt_test::ReadFile(dir / "terminal.txt");
    // The closing bracket of the progress bar and the trailing space are part of the pattern, so
    // the counter is matched as a whole and not inside another number.
    const size_t first = terminal.find("] 1/2 "), second = terminal.find("] 2/2 ");
    EXPECT_NE(first, std::string::npos) << terminal;
    EXPECT_NE(second, std::string::npos) << terminal;
    EXPECT_LT(first, second);
    EXPECT_NE(terminal.find("images/s"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find(" left"), std::string::npos) << terminal;
    // The line is cleared at the end, so the terminal is left as it was.
    EXPECT_EQ(terminal.substr(terminal.size() - 4), "\r\033[K") << terminal;
    std::istringstream lines(vt_test::ReadFile(dir / "records.txt"));
    int records = 0;
    // The loop header counts the lines while each is parsed. Progress text mixed into standard
    // output would make the parse throw.
    for (std::string line; std::getline(lines, line); ++records) EXPECT_TRUE(json::parse(line).contains("count"));
    EXPECT_EQ(records, 2);
}

// ---- Refusals ------------------------------------------------------------

TEST(VisiontoolRefusals, BadInputIsRefusedWithOneClearLineAndNoOutput) {
    ScratchDir dir;
    const Gray img = Random(64, 48, 9);
    vt_test::WriteFile(dir / "in.pgm", vt_test::PgmBytes(img));
    vt_test::WriteGrayPng(dir / "in.png", img);
    const std::string png = vt_test::ReadFile(dir / "in.png");
    // The first half keeps the PNG signature, so the file is recognised as PNG and fails while
    // being decoded.
    vt_test::WriteFile(dir / "truncated.png", png.substr(0, png.size() / 2));
    std::string corrupt = png;
    // XOR with a nonzero value always changes the byte, whatever it was. The length stays the
    // same, so this differs from the truncated file.
    corrupt[corrupt.size() / 2] = char(corrupt[corrupt.size() / 2] ^ 0x5A);
    vt_test::WriteFile(dir / "corrupt.png", corrupt);
    const std::string pgm = vt_test::PgmBytes(img);
    // One byte is dropped from 64 x 48 = 3072, which gives the 3071 of 3072 in the expected
    // message.
    vt_test::WriteFile(dir / "truncated.pgm", pgm.substr(0, pgm.size() - 1));
    vt_test::WriteFile(dir / "truncated_plain.pgm", "P2\n3 2\n255\n1 2 3 4\n");
    vt_test::WriteFile(dir / "bad_plain.pgm", "P2\n3 2\n255\n1 2 3 x 5 6\n");
    vt_test::WriteFile(dir / "header.pgm", "P5\n64");
    vt_test::WriteFile(dir / "empty.png", "");
    vt_test::WriteFile(dir / "text.png", "hello, not an image");
    // The width is one above the limit of 8192, the smallest excess that must be refused.
    vt_test::WritePng(dir / "wide.png", 8193, 1, PNG_COLOR_TYPE_GRAY, 8, std::vector<uint8_t>(8193, 7));
    // The empty folder serves two cases: as an input without images and as a library folder
    // without libraries.
    std::filesystem::create_directory(dir / "nolibs");

    struct Case {
        std::vector<std::string> args;  // after "threshold"
        // Exit code 2 stands for errors in the command line, including a rectangle that does not
        // fit the image and a --libdir that does not exist. Exit code 1 stands for files and
        // libraries that cannot be read, written or loaded.
        int code;
        std::string message;
    };
    // Rectangle edges are inclusive, so the largest valid right and bottom here are 63 and 47.
    // 5,5,4,10 is empty because right lies before left, whereas 5,5,5,10 would be one column wide.
    const Case cases[] = {
        // Command line.
        {{"in.pgm", "out.png", "--bogus"}, 2, "--bogus"},
        {{"in.pgm", "out.png", "--method", "mean"}, 2, "--method"},
        {{"in.pgm", "out.png", "--method", "fixed", "--threshold", "256"}, 2, "--threshold"},
        {{"in.pgm", "out.png", "--method", "fixed", "--threshold", "12x"}, 2, "--threshold"},
        {{"in.pgm", "out.png", "--factor", "nan"}, 2, "--factor"},
        {{"in.pgm", "out.png", "--factor", "1.5"}, 2, "--factor"},
        {{"in.pgm", "out.png", "--method", "quantized", "--threshold", "9", "--shift", "8"}, 2, "--shift"},
        {{"in.pgm", "out.png", "--method", "fixed"}, 2, "--method fixed needs --threshold"},
        {{"in.pgm", "out.png", "--threshold", "100"}, 2, "--threshold applies to --method fixed or quantized"},
        {{"in.pgm", "out.png", "--method", "fixed", "--threshold", "1", "--factor", "0.1"}, 2, "--factor applies"},
        {{"in.pgm", "out.png", "--shift", "2"}, 2, "--shift applies"},
        {{"in.pgm"}, 2, "needs an input image and an output"},
        {{"in.pgm", "out.jpg"}, 2, "must end in .png, .pgm or .tif"},
        {{"in.pgm", "out.png", "--roi", "1,2,3"}, 2, "expected L,T,R,B"},
        {{"in.pgm", "out.png", "--roi", "a,b,c,d"}, 2, "expected L,T,R,B"},
        // Rectangles against the 64 x 48 image.
        {{"in.pgm", "out.png", "--roi", "0,0,65,10"}, 2, "--roi 0,0,65,10 lies outside the 64 x 48 image"},
        {{"in.pgm", "out.png", "--roi", "0,0,10,49"}, 2, "lies outside"},
        {{"in.pgm", "out.png", "--roi", "-1,0,10,10"}, 2, "lies outside"},
        {{"in.png", "out.png", "--roi", "70,50,80,60"}, 2, "lies outside"},
        {{"in.pgm", "out.png", "--roi", "5,5,4,10"}, 2, "is empty"},
        {{"in.pgm", "out.png", "--roi", "5,9,8,3"}, 2, "is empty"},
        // Files.
        {{"missing.pgm", "out.png"}, 1, "cannot read missing.pgm"},
        {{"nolibs", "out.png"}, 1, "holds no image files"},
        {{"truncated.png", "out.png"}, 1, "truncated.png: vipspng: libpng read error"},
        {{"corrupt.png", "out.png"}, 1, "corrupt.png: vipspng: libpng read error"},
        {{"truncated.pgm", "out.png"}, 1, "truncated.pgm: truncated PNM: 3071 of 3072 data bytes"},
        {{"truncated_plain.pgm", "out.png"}, 1, "truncated plain PNM: 4 of 6 values"},
        {{"bad_plain.pgm", "out.png"}, 1, "corrupt plain PNM"},
        {{"header.pgm", "out.png"}, 1, "truncated or corrupt PNM header"},
        {{"empty.png", "out.png"}, 1, "empty file"},
        {{"text.png", "out.png"}, 1, "not a PNG, JPEG, TIFF, PNM, BMP, WebP or GIF file"},
        {{"wide.png", "out.png"}, 1, "wide.png: image of 8193 x 1 pixels is larger than the limit of 8192 x 8192"},
        {{"in.pgm", "nodir/out.png"}, 1, "cannot write nodir/out.png"},
        // Libraries.
        {{"in.pgm", "out.png", "--libdir", "nolibs"}, 1, "libLumbro.so"},
        {{"in.pgm", "out.png", "--libdir", "missing"}, 2, "--libdir"},
    };
    // The cases share one folder. Since a refused run must leave nothing behind, each case starts
    // from the same contents.
    for (const Case& c : cases) {
        SCOPED_TRACE(vt_test::Joined(c.args));
        std::vector<std::string> args = {"threshold"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunTool(dir, args);
        vt_test::ExpectRefusal(r, c.code, c.message);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
        // The folder starts with eleven image files and the nolibs folder, which is also counted.
        // A new input added above needs this number raised.
        EXPECT_EQ(vt_test::FilesIn(dir.path()).size(), 12u) << "a refused run left a file behind";
        EXPECT_EQ(r.err.rfind("visiontool: ", 0), 0u) << r.err;
    }
}

TEST(VisiontoolRefusals, ExistingOutputSurvivesAFailedRun) {
    ScratchDir dir;
    // The image is made in a scratch folder of its own, so x.png never appears in the folder under
    // test. The bytes are returned by value and outlive that folder.
    const std::string png = [] {
        ScratchDir tmp;
        vt_test::WriteGrayPng(tmp / "x.png", Random(32, 32, 4));
        return vt_test::ReadFile(tmp / "x.png");
    }();
    // The closing IEND chunk of a PNG takes 12 bytes, so cutting 20 also reaches into the chunk
    // before it. The start of the file stays intact and the damage lies at the very end.
    vt_test::WriteFile(dir / "truncated.png", png.substr(0, png.size() - 20));
    vt_test::WriteFile(dir / "in.pgm", vt_test::PgmBytes(Random(8, 8, 4)));
    vt_test::WriteFile(dir / "out.pgm", "keep me");
    // The two runs fail for different reasons: the first on damaged input, the second on a
    // rectangle reaching column and row 9 of an 8 x 8 image. Neither may touch the existing
    // output.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"threshold", "truncated.png", "out.pgm"},
          std::vector<std::string>{"threshold", "in.pgm", "out.pgm", "--roi", "0,0,9,9"}}) {
        Result r = RunTool(dir, args);
        EXPECT_NE(r.code, 0) << Message(r);
        EXPECT_EQ(vt_test::ReadFile(dir / "out.pgm"), "keep me");
    }
}

TEST(VisiontoolRefusals, LibraryWithoutTheExportIsNamed) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "lib");
    // The other library is copied under the file name the tool looks for, so it is found in
    // --libdir and the run fails at the lookup of the function, not at a missing file.
    std::filesystem::copy_file(FOREIGN_LIBRARY, dir / "lib/libLumbro.so");
    vt_test::WriteFile(dir / "in.pgm", vt_test::PgmBytes(Random(8, 8, 4)));
    Result r = RunTool(dir, {"threshold", "in.pgm", "out.pgm", "--libdir", "lib"});
    EXPECT_EQ(r.code, 1) << Message(r);
    // The message must name the missing function, which tells the user that the file was found but
    // is not the expected library.
    EXPECT_NE(r.err.find("has no export SetThreshParam"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.pgm"));
}

// ---- Help ----------------------------------------------------------------

TEST(VisiontoolHelp, DocumentsSubcommandsAndOptions) {
    ScratchDir dir;
    Result top = RunTool(dir, {"--help"});
    // Requested help counts as success and goes to standard output. The run without arguments at
    // the end exits with 2 and complains on standard error.
    EXPECT_EQ(top.code, 0);
    EXPECT_NE(top.out.find("threshold"), std::string::npos) << top.out;
    EXPECT_NE(top.out.find("--libdir"), std::string::npos) << top.out;
    Result sub = RunTool(dir, {"threshold", "--help"});
    EXPECT_EQ(sub.code, 0);
    for (const char* opt :
         {"--method", "logvar", "intermeans", "--threshold", "--invert", "--factor", "--shift", "--roi", "--json"})
        EXPECT_NE(sub.out.find(opt), std::string::npos) << opt;
    Result none = RunTool(dir, {});
    EXPECT_EQ(none.code, 2);
    EXPECT_NE(none.err.find("subcommand"), std::string::npos) << none.err;
}

}  // namespace
