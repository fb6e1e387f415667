// visiontool filter: every operation's output equals a direct Ranoke call on
// the same image, and its refusals.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "host_test.h"
#include "ranoke.h"
#include "tool_runner.h"

namespace {

using nlohmann::json;
using vt_test::Gray;
using vt_test::Message;
using vt_test::Result;
using vt_test::RunTool;
using vt_test::ScratchDir;

// Each case pairs a command line with a function that computes the expected picture, mostly by
// calling Ranoke directly. The tool's file must then match in size and in every pixel, with no
// tolerance.
TEST(VisiontoolFilter, OutputEqualsDirectLibraryCalls) {
    // The cases below keep pointers into this library and look up more through it when they run,
    // so it has to outlive them.
    vision_host::LoadedLibrary rnk(vision_test::LibraryPath("Ranoke"));
    // The sides differ, so swapped width and height would show. Both are odd, so a step of 2
    // leaves a remainder, while a step of 3 divides them exactly.
    const int w = 33, h = 27;
    const Gray gray{w, h, vision_test::RandomImage(w, h, 31)};
    Gray binary = gray;
    // Thinning and filling are given a two-level picture, so the same noise is cut at 150 into 255
    // and 0.
    for (auto& v : binary.pixels) v = v < 150 ? 255 : 0;
    ScratchDir dir;
    vt_test::WriteGrayPng(dir / "gray.png", gray);
    vt_test::WriteFile(dir / "binary.pgm", vt_test::PgmBytes(binary));

    using Fn = std::function<Gray(Gray)>;  // the input in, the expected output out
    // For functions that take source, destination, width, height. The destination starts as a copy
    // of the source, so any pixel the function leaves unwritten is expected to show the input.
    auto whole = [&](auto* f) {
        return Fn([f](Gray s) {
            Gray d = s;
            f(s.pixels.data(), d.pixels.data(), s.width, s.height);
            return d;
        });
    };
    // For functions that take the two sizes before the destination; passing one of them to the
    // helper above would not match its argument order.
    auto filt = [&](auto* f) {
        return Fn([f](Gray s) {
            Gray d = s;
            f(s.pixels.data(), s.width, s.height, d.pixels.data());
            return d;
        });
    };
    // For edge functions that work in a rectangle and take only the image width. The rectangle and
    // threshold are captured by value because the returned function runs after this helper has
    // ended.
    auto edge = [&](auto* f, tagRECT r, int t) {
        return Fn([f, r, t](Gray s) {
            Gray d = s;
            // Edge pictures start black, so pixels outside the rectangle are expected to be 0 and
            // not the source value.
            std::fill(d.pixels.begin(), d.pixels.end(), 0);
            f(s.pixels.data(), d.pixels.data(), r, s.width, t);
            return d;
        });
    };
    // The library's right and bottom are one past the last pixel, while --roi includes its last
    // pixel. So "3,4,19,24" becomes {3, 4, 20, 25}, and "0,0,32,26" is the same as this default.
    const tagRECT all{0, 0, w, h};  // the edge images' default: every pixel they can read
    struct Case {
        std::vector<std::string> args;  // input first
        Fn expected;
    };
    const Case cases[] = {
        {{"gray.png", "--op", "box", "--radius", "2"},
         [&](Gray s) {
             Gray d = s;
             rnk.GetCxx<decltype(RNK_Smoothing)>("RNK_Smoothing")(s.pixels.data(), d.pixels.data(), w, h, 2);
             return d;
         }},
        {{"gray.png", "--op", "binomial"}, whole(rnk.GetCxx<decltype(RNK_SmoothingII)>("RNK_SmoothingII"))},
        {{"gray.png", "--op", "weighted5x5"}, whole(rnk.GetCxx<decltype(RNK_Smoothing5x5)>("RNK_Smoothing5x5"))},
        {{"gray.png", "--op", "median"}, filt(rnk.GetCxx<decltype(RNK_MedianFilter)>("RNK_MedianFilter"))},
        {{"gray.png", "--op", "smoothing-filter"},
         filt(rnk.GetCxx<decltype(RNK_SmoothingFilter)>("RNK_SmoothingFilter"))},
        {{"gray.png", "--op", "sharpen2"}, whole(rnk.GetCxx<decltype(RNK_Sharpen2)>("RNK_Sharpen2"))},
        {{"gray.png", "--op", "sharpen4", "--amount", "0.7"},
         [&](Gray s) {
             Gray d = s;
             rnk.GetCxx<decltype(RNK_Sharpen4)>("RNK_Sharpen4")(s.pixels.data(), d.pixels.data(), w, h, 0.7);
             return d;
         }},
        {{"gray.png", "--op", "equalize"}, whole(rnk.GetCxx<decltype(RNK_HistogramEqualize)>("RNK_HistogramEqualize"))},
        {{"gray.png", "--op", "sobel", "--threshold", "60"},
         edge(rnk.GetCxx<decltype(RNK_Sobel)>("RNK_Sobel"), all, 60)},
        {{"gray.png", "--op", "robert", "--threshold", "40", "--roi", "3,4,19,24"},
         edge(rnk.GetCxx<decltype(RNK_Robert)>("RNK_Robert"), {3, 4, 20, 25}, 40)},
        {{"gray.png", "--op", "vert-edge", "--threshold", "25", "--roi", "0,0,32,26"},
         edge(rnk.GetCxx<decltype(RNK_VertEdge)>("RNK_VertEdge"), all, 25)},
        {{"gray.png", "--op", "horiz-edge", "--threshold", "70", "--roi", "30,24,32,26"},
         edge(rnk.GetCxx<decltype(RNK_HorizEdge)>("RNK_HorizEdge"), {30, 24, 33, 27}, 70)},
        {{"gray.png", "--op", "horiz-gradient", "--threshold", "50"},
         [&](Gray s) {
             // This function takes the picture size and no rectangle, so it does not fit the edge
             // helper, but its output starts black in the same way.
             Gray d = s;
             std::fill(d.pixels.begin(), d.pixels.end(), 0);
             rnk.GetCxx<decltype(RNK_GetHorizGradientEdge)>("RNK_GetHorizGradientEdge")(s.pixels.data(),
                                                                                        d.pixels.data(), w, h, 50);
             return d;
         }},
        {{"gray.png", "--op", "binarize", "--threshold", "128"},
         [&](Gray s) {
             Gray d = s;
             // The fifth argument picks the side that turns white: 1 for the plain command here, 0
             // for --below in the next case.
             rnk.GetCxx<decltype(RNK_BinarizeAll)>("RNK_BinarizeAll")(s.pixels.data(), d.pixels.data(), w, h, 1, 128);
             return d;
         }},
        {{"gray.png", "--op", "binarize", "--threshold", "128", "--below"},
         [&](Gray s) {
             Gray d = s;
             rnk.GetCxx<decltype(RNK_BinarizeAll)>("RNK_BinarizeAll")(s.pixels.data(), d.pixels.data(), w, h, 0, 128);
             return d;
         }},
        {{"binary.pgm", "--op", "thin"},
         [&](Gray s) {
             Gray d = s;
             // The last argument separates the two commands: thin passes 0 and thin-once passes 1.
             rnk.GetCxx<decltype(RNK_ThinningWithDeutschAlgorithm)>("RNK_ThinningWithDeutschAlgorithm")(
                 s.pixels.data(), d.pixels.data(), w, h, 0);
             return d;
         }},
        {{"binary.pgm", "--op", "thin-once", "--roi", "1,1,31,25"},
         [&](Gray s) {
             Gray d = s;
             // "1,1,31,25" is the largest rectangle thinning accepts in a 33 x 27 picture, since
             // it reads one pixel further on each side; with exclusive ends it becomes {1, 1, 32,
             // 26}.
             rnk.GetCxx<decltype(RNK_ThinningWithDeutschAlgorithmInRect)>("RNK_ThinningWithDeutschAlgorithmInRect")(
                 s.pixels.data(), d.pixels.data(), w, h, tagRECT{1, 1, 32, 26}, 1);
             return d;
         }},
        {{"binary.pgm", "--op", "thin", "--rect", "5,3,19,8"},
         [&](Gray s) {
             Gray d = s;
             rnk.GetCxx<decltype(RNK_ThinningWithDeutschAlgorithmInRect)>("RNK_ThinningWithDeutschAlgorithmInRect")(
                 s.pixels.data(), d.pixels.data(), w, h, tagRECT{5, 3, 20, 9}, 0);
             return d;
         }},
        {{"gray.png", "--op", "rotate", "--degrees", "30"},
         [&](Gray s) {
             Gray d = s;
             rnk.GetCxx<decltype(RNK_Rotate)>("RNK_Rotate")(s.pixels.data(), d.pixels.data(), w, h, 30.0);
             return d;
         }},
        {{"gray.png", "--op", "zoom", "--factor", "2x3"},
         [&](Gray s) {
             // The output is 66 x 81, which is 6 * 33 * 27 = 5346 bytes; the buffer has to be
             // allocated in full before the call.
             Gray d{2 * w, 3 * h, std::vector<uint8_t>(size_t(6 * w * h))};
             rnk.GetCxx<decltype(RNK_ZoomImageBilinear)>("RNK_ZoomImageBilinear")(s.pixels.data(), w, h,
                                                                                  d.pixels.data(), 2, 3);
             return d;
         }},
        {{"gray.png", "--op", "zoom-out", "--step", "3x2"},
         [&](Gray s) {
             // Columns round down and rows round up: 33 / 3 = 11 columns, and rows 0, 2, ... 26
             // give (27 + 1) / 2 = 14.
             Gray d{w / 3, (h + 1) / 2, std::vector<uint8_t>(size_t(w / 3 * ((h + 1) / 2)))};
             rnk.GetCxx<decltype(RNK_ZoomOutImage)>("RNK_ZoomOutImage")(s.pixels.data(), w, h, d.pixels.data(), 3, 2);
             return d;
         }},
        // 33 columns are not a whole number of steps of 2: the last column is
        // left out and every output pixel is the source pixel (2 m, 2 k).
        {{"gray.png", "--op", "zoom-out", "--step", "2x2"},
         [&](Gray s) {
             // This picture is worked out here without the library. Pixel (3, 1), for example,
             // comes from index 2 * 33 + 6 = 72, which is source pixel (6, 2). The last row read
             // is 26, the last column 30.
             Gray d{16, 14, {}};
             for (int k = 0; k < 14; ++k)
                 for (int m = 0; m < 16; ++m) d.pixels.push_back(s.pixels[size_t(2 * k * w + 2 * m)]);
             return d;
         }},
        {{"binary.pgm", "--op", "fill", "--from", "0", "--to", "128"},
         [&](Gray s) {
             // The fill works in place and has no destination. The parameter is a copy, so the
             // shared binary picture stays unchanged for the other cases.
             rnk.GetCxx<decltype(RNK_FillImageBoundary)>("RNK_FillImageBoundary")(s.pixels.data(), w, h, 0, 128);
             return s;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vt_test::Joined(c.args));
        std::vector<std::string> args = {"filter", c.args[0], "out.pgm", "--json"};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        Result r = RunTool(dir, args);
        // Every case writes the same out.pgm, so a failed run must stop here, before the picture
        // of an earlier case is read as its result.
        ASSERT_EQ(r.code, 0) << Message(r);
        const Gray expected = c.expected(c.args[0] == "gray.png" ? gray : binary);
        const Gray got = vt_test::ReadGray(dir / "out.pgm");
        // Sizes are checked apart from the pixels, because two flat arrays can be equal while
        // their width and height are swapped.
        EXPECT_EQ(got.width, expected.width);
        EXPECT_EQ(got.height, expected.height);
        EXPECT_EQ(got.pixels, expected.pixels);
        EXPECT_EQ(json::parse(r.out).at("output_size"), json({expected.width, expected.height}));
    }
}

// Each command must be refused and must leave no output file. The cases cover missing options,
// options that belong to another operation, and values just past a limit.
TEST(VisiontoolFilter, BadInputIsRefused) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "in.pgm", vt_test::PgmBytes(Gray{30, 20, std::vector<uint8_t>(600, 9)}));
    struct Case {
        std::vector<std::string> args;  // after "filter in.pgm out.png"
        int code;
        std::string message;
    };
    // Examples of the limits in a 30 x 20 image: radius 10 means a box 21 pixels wide, more than
    // the 20 rows. Thinning needs a neighbour on each side, so its right edge may reach 28 but not
    // 29. A step of 31 is wider than the image.
    const Case cases[] = {
        {{}, 2, "--op is required"},
        {{"--op", "blur"}, 2, "--op"},
        {{"--op", "box"}, 2, "--op box needs --radius"},
        {{"--op", "box", "--radius", "10"}, 2, "the box does not fit the 30 x 20 image"},
        {{"--op", "median", "--radius", "2"}, 2, "--radius does not apply to --op median"},
        {{"--op", "sobel"}, 2, "--op sobel needs --threshold"},
        {{"--op", "sobel", "--threshold", "9", "--rect", "0,0,30,19"}, 2, "--roi 0,0,30,19 lies outside"},
        {{"--op", "sobel", "--threshold", "9", "--rect", "-1,0,20,20"}, 2, "lies outside"},
        {{"--op", "robert", "--threshold", "9", "--rect", "5,5,4,9"}, 2, "is empty"},
        {{"--op", "sobel", "--threshold", "9", "--below"}, 2, "--below does not apply to --op sobel"},
        {{"--op", "binarize"}, 2, "--op binarize needs --threshold"},
        {{"--op", "median", "--rect", "1,1,5,5"}, 2, "--roi does not apply to --op median"},
        {{"--op", "thin", "--rect", "0,1,10,10"}, 2, "thinning reads one pixel around the rectangle"},
        {{"--op", "thin", "--rect", "1,1,29,18"}, 2, "1 <= L <= R <= 28 and 1 <= T <= B <= 18"},
        {{"--op", "rotate", "--degrees", "nan"}, 2, "--degrees"},
        {{"--op", "zoom", "--factor", "17x1"}, 2, "at most 16"},
        {{"--op", "zoom", "--factor", "0x1"}, 2, "expected WxH"},
        {{"--op", "zoom-out", "--step", "31x1"}, 2, "larger than the 30 x 20 image"},
        {{"--op", "zoom-out", "--step", "1x21"}, 2, "larger than the 30 x 20 image"},
        {{"--op", "fill", "--from", "0"}, 2, "--op fill needs --to"},
        {{"--op", "fill", "--from", "0", "--to", "256"}, 2, "--to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vt_test::Joined(c.args));
        std::vector<std::string> args = {"filter", "in.pgm", "out.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunTool(dir, args);
        vt_test::ExpectRefusal(r, c.code, c.message);
        // No run in this test may create out.png, so finding it means a refused command wrote its
        // output anyway.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    }

    // The bilinear zoom interpolates between two rows and two columns.
    vt_test::WriteFile(dir / "row.pgm", vt_test::PgmBytes(Gray{30, 1, std::vector<uint8_t>(30, 9)}));
    Result row = RunTool(dir, {"filter", "row.pgm", "out.png", "--op", "zoom", "--factor", "2x2"});
    EXPECT_EQ(row.code, 2) << Message(row);
    EXPECT_NE(row.err.find("needs at least 2 x 2, not a 30 x 1 image"), std::string::npos) << Message(row);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

}  // namespace
