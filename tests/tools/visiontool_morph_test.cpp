// visiontool morph: known results on small fixtures, agreement with direct
// Duvlin calls, and its refusals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "duvlin.h"
#include "host_test.h"
#include "tool_runner.h"

namespace {

using nlohmann::json;
using vt_test::Gray;
using vt_test::Message;
using vt_test::Result;
using vt_test::RunTool;
using vt_test::ScratchDir;

// A black w x h image with white rectangles [x0, x1) x [y0, y1).
Gray Squares(int w, int h, std::initializer_list<std::array<int, 4>> boxes) {
    // Everything starts black, so an empty list of boxes gives a fully black picture.
    Gray g{w, h, std::vector<uint8_t>(size_t(w) * size_t(h), 0)};
    // Boxes may overlap, but each must lie inside the picture, since its coordinates go straight
    // into the row-by-row index.
    for (const auto& b : boxes)
        for (int y = b[1]; y < b[3]; ++y)
            for (int x = b[0]; x < b[2]; ++x) g.pixels[size_t(y) * size_t(w) + size_t(x)] = 255;
    return g;
}

// White pixels are counted after each operation with the default 3 x 3 element. The 5 x 5 square
// erodes to 3 x 3 = 9 and dilates to 7 x 7 = 49, so the inner layer is 25 - 9 = 16, the outer 49 -
// 25 = 24 and the gradient 49 - 9 = 40. Opening removes a single point, because the erosion leaves
// nothing to dilate.
TEST(VisiontoolMorph, LayersAroundASquareAndADilatedPoint) {
    ScratchDir dir;
    // Five black pixels on every side keep the dilated square clear of the picture's border, so no
    // layer is cut off.
    vt_test::WriteFile(dir / "square.pgm", vt_test::PgmBytes(Squares(15, 15, {{5, 5, 10, 10}})));
    vt_test::WriteFile(dir / "point.pgm", vt_test::PgmBytes(Squares(9, 9, {{4, 4, 5, 5}})));
    struct Case {
        const char* image;
        const char* op;
        long long white;
    } cases[] = {{"square.pgm", "inner", 16}, {"square.pgm", "outer", 24}, {"square.pgm", "gradient", 40},
                 {"square.pgm", "erode", 9},  {"point.pgm", "dilate", 9},  {"point.pgm", "open", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.image) + " " + c.op);
        Result r = RunTool(dir, {"morph", c.image, "out.png", "--op", c.op, "--json"});
        ASSERT_EQ(r.code, 0) << Message(r);
        EXPECT_EQ(json::parse(r.out).at("white_pixels").get<long long>(), c.white);
    }
    // The dilated point is the 3 x 3 square around it.
    RunTool(dir, {"morph", "point.pgm", "out.pgm", "--op", "dilate"});
    // The count of 9 would also fit a shifted square; comparing all the pixels fixes its position
    // too.
    EXPECT_EQ(vt_test::ReadGray(dir / "out.pgm").pixels, Squares(9, 9, {{3, 3, 6, 6}}).pixels);
}

// Each case pairs a command line with the parameters and the Duvlin call that should give the same
// picture. The parameters go in through DuvlinSet and stay in the library, so it must be called
// before every operation; the operations themselves receive little more than image pointers.
TEST(VisiontoolMorph, OutputEqualsDirectLibraryCalls) {
    vision_host::LoadedLibrary duvlin(vision_test::LibraryPath("Duvlin"));
    auto* set = duvlin.GetCxx<decltype(DuvlinSet)>("DuvlinSet");
    auto* dilate = duvlin.GetCxx<decltype(DuvlinDilate)>("DuvlinDilate");
    auto* erode = duvlin.GetCxx<decltype(DuvlinErode)>("DuvlinErode");
    auto* open = duvlin.GetCxx<decltype(DuvlinOpenOpt)>("DuvlinOpenOpt");
    auto* close = duvlin.GetCxx<decltype(DuvlinCloseOpt)>("DuvlinCloseOpt");
    auto* setop = duvlin.GetCxx<decltype(DuvlinSetOpt)>("DuvlinSetOpt");
    auto* tophat = duvlin.GetCxx<decltype(DuvlinGetTopHatImage)>("DuvlinGetTopHatImage");
    auto* gradient = duvlin.GetCxx<decltype(DuvlinGetGradientImage)>("DuvlinGetGradientImage");

    const int w = 40, h = 30;
    Gray binary{w, h, vision_test::RandomImage(w, h, 21)};
    for (auto& v : binary.pixels) v = v < 110 ? 255 : 0;
    // A second, independent noise picture, so that union, intersection and difference each have
    // pixels where the two inputs disagree.
    Gray other{w, h, vision_test::RandomImage(w, h, 22)};
    for (auto& v : other.pixels) v = v < 128 ? 255 : 0;
    const Gray gray{w, h, vision_test::RandomImage(w, h, 23)};
    ScratchDir dir;
    vt_test::WriteGrayPng(dir / "bin.png", binary);
    vt_test::WriteGrayPng(dir / "other.png", other);
    vt_test::WriteGrayPng(dir / "gray.png", gray);

    struct Case {
        std::vector<std::string> args;
        // The fixture the direct call starts from; it must be the picture named first in args.
        const Gray* in;
        MORPH_PARAM p;                                                            // width and height filled in below
        // Operations with one input ignore the second pointer. The result is the library's return
        // code, where 1 means success.
        std::function<int(unsigned char*, unsigned char*, unsigned char*)> call;  // input, second, output
    };
    // Here right and bottom are the last pixels included, so the values of --roi go into the
    // parameters unchanged.
    const tagRECT all{0, 0, w - 1, h - 1};
    // The braces fill MORPH_PARAM by position, so this order has to follow the struct in duvlin.h.
    // Shape 0 is the default rectangle and 1 the disc; gray_mode is 1 where the command has
    // --gray.
    auto P = [&](int sw, int sh, int shape, int gray_mode, tagRECT r, int fg = 255, int bg = 0) {
        return MORPH_PARAM{w, h, sw, sh, shape, fg, bg, gray_mode, 1, r.left, r.top, r.right, r.bottom};
    };
    // The set operation is chosen by a number: 0 union, 1 intersection, 2 complement, 3
    // difference. Open and close take the --count value as their last argument, or 1 where the
    // option is absent.
    const Case cases[] = {
        {{"bin.png", "--op", "dilate"},
         &binary,
         P(3, 3, 0, 0, all),
         [&](auto* i, auto*, auto* o) { return dilate(i, o); }},
        {{"bin.png", "--op", "erode", "--element", "disc", "--size", "5x5"},
         &binary,
         P(5, 5, 1, 0, all),
         [&](auto* i, auto*, auto* o) { return erode(i, o); }},
        {{"bin.png", "--op", "dilate", "--size", "4x2", "--roi", "3,4,30,25"},
         &binary,
         P(4, 2, 0, 0, {3, 4, 30, 25}),
         [&](auto* i, auto*, auto* o) { return dilate(i, o); }},
        {{"bin.png", "--op", "erode", "--foreground", "0", "--background", "255"},
         &binary,
         P(3, 3, 0, 0, all, 0, 255),
         [&](auto* i, auto*, auto* o) { return erode(i, o); }},
        {{"bin.png", "--op", "open", "--count", "2"},
         &binary,
         P(3, 3, 0, 0, all),
         [&](auto* i, auto*, auto* o) { return open(i, o, 2); }},
        {{"bin.png", "--op", "close", "--size", "3x5"},
         &binary,
         P(3, 5, 0, 0, all),
         [&](auto* i, auto*, auto* o) { return close(i, o, 1); }},
        {{"bin.png", "--op", "tophat"},
         &binary,
         P(3, 3, 0, 0, all),
         [&](auto* i, auto*, auto* o) { return tophat(i, o); }},
        {{"bin.png", "--op", "gradient", "--roi", "0,0,39,2"},
         &binary,
         P(3, 3, 0, 0, {0, 0, 39, 2}),
         [&](auto* i, auto*, auto* o) { return gradient(2, i, o); }},
        {{"gray.png", "--op", "dilate", "--gray", "--element", "disc", "--size", "7x7"},
         &gray,
         P(7, 7, 1, 1, all),
         [&](auto* i, auto*, auto* o) { return dilate(i, o); }},
        {{"gray.png", "--op", "close", "--gray", "--count", "3"},
         &gray,
         P(3, 3, 0, 1, all),
         [&](auto* i, auto*, auto* o) { return close(i, o, 3); }},
        {{"bin.png", "--op", "union", "--with", "other.png"},
         &binary,
         P(3, 3, 0, 0, all),
         [&](auto* i, auto* b, auto* o) { return setop(0, i, b, o); }},
        {{"bin.png", "--op", "intersection", "--with", "other.png", "--roi", "5,5,20,20"},
         &binary,
         P(3, 3, 0, 0, {5, 5, 20, 20}),
         [&](auto* i, auto* b, auto* o) { return setop(1, i, b, o); }},
        {{"bin.png", "--op", "difference", "--with", "other.png"},
         &binary,
         P(3, 3, 0, 0, all),
         [&](auto* i, auto* b, auto* o) { return setop(3, i, b, o); }},
        {{"gray.png", "--op", "complement", "--roi", "1,1,10,10"},
         &gray,
         P(3, 3, 0, 0, {1, 1, 10, 10}),
         [&](auto* i, auto* b, auto* o) {
             // The complement arrives in the second buffer and no output is passed. It is copied
             // to o so that the comparison below can treat this case like the others.
             int rc = setop(2, i, b, nullptr);
             std::copy(b, b + w * h, o);
             return rc;
         }},
    };
    for (const Case& c : cases) {
        const std::string text = vt_test::Joined(c.args);
        SCOPED_TRACE(text);
        std::vector<std::string> args = {"morph", c.args[0], "out.pgm"};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        Result r = RunTool(dir, args);
        ASSERT_EQ(r.code, 0) << Message(r);

        set(c.p);
        // The library takes writable pointers, so it works on copies and the fixtures stay intact.
        // The expected picture starts as the input, so pixels outside the region that the call
        // leaves alone must equal the input in the tool's file as well.
        std::vector<uint8_t> in = c.in->pixels, second = c.in == &binary ? other.pixels : c.in->pixels,
                             expected = c.in->pixels;
        // Since the complement is written into this buffer, it must start as the input too, or the
        // pixels outside 1,1,10,10 would come from the wrong picture.
        if (text.find("complement") != std::string::npos) second = c.in->pixels;
        // A failed call would leave the expected picture equal to the input, so the return code is
        // checked before the comparison.
        ASSERT_EQ(c.call(in.data(), second.data(), expected.data()), 1);
        EXPECT_EQ(vt_test::ReadGray(dir / "out.pgm").pixels, expected);
    }
}

// Each command must fail with its code and message and write nothing. Wrong options give 2, while
// a second image that cannot be opened gives 1.
TEST(VisiontoolMorph, BadInputIsRefused) {
    ScratchDir dir;
    vt_test::WriteFile(dir / "in.pgm", vt_test::PgmBytes(Squares(20, 10, {{2, 2, 5, 5}})));
    vt_test::WriteFile(dir / "small.pgm", vt_test::PgmBytes(Squares(10, 10, {})));
    struct Case {
        std::vector<std::string> args;  // after "morph in.pgm out.png"
        int code;
        std::string message;
    };
    // Regions include their last pixel, so "0,0,10,1" is 11 x 2 and a 3 x 3 element is one row too
    // tall. An even size is refused for the disc only: 4x2 with the default shape is accepted in
    // the test above. Column 20 is one past the end of the 20-pixel width.
    const Case cases[] = {
        {{}, 2, "--op is required"},
        {{"--op", "thin"}, 2, "--op"},
        {{"--op", "union"}, 2, "--op union needs --with IMAGE"},
        {{"--op", "dilate", "--with", "small.pgm"}, 2, "--with applies"},
        {{"--op", "union", "--with", "small.pgm"}, 2, "the sizes must match"},
        {{"--op", "union", "--with", "missing.pgm"}, 1, "missing.pgm: No such file or directory"},
        {{"--op", "dilate", "--count", "2"}, 2, "--count applies to --op open or close only"},
        {{"--op", "open", "--count", "0"}, 2, "--count"},
        {{"--op", "dilate", "--element", "disc", "--size", "4x4"}, 2, "odd width and height"},
        {{"--op", "dilate", "--element", "cross"}, 2, "--element"},
        {{"--op", "dilate", "--size", "0x3"}, 2, "expected WxH"},
        {{"--op", "dilate", "--size", "3"}, 2, "expected WxH"},
        {{"--op", "dilate", "--size", "102x3"}, 2, "at most 101"},
        {{"--op", "dilate", "--size", "21x3"}, 2, "larger than the 20 x 10 region"},
        {{"--op", "dilate", "--size", "3x3", "--roi", "0,0,10,1"}, 2, "larger than the 11 x 2 region"},
        {{"--op", "dilate", "--roi", "0,0,20,9"}, 2, "--roi 0,0,20,9 lies outside the 20 x 10 image"},
        {{"--op", "dilate", "--roi", "0,-1,19,9"}, 2, "lies outside"},
        {{"--op", "dilate", "--roi", "5,5,4,9"}, 2, "is empty"},
        {{"--op", "dilate", "--foreground", "256"}, 2, "--foreground"},
        {{"--op", "dilate", "--gray", "--foreground", "9"}, 2, "binary mode only"},
    };
    for (const Case& c : cases) {
        const std::string text = vt_test::Joined(c.args);
        SCOPED_TRACE(text);
        std::vector<std::string> args = {"morph", "in.pgm", "out.png"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result r = RunTool(dir, args);
        vt_test::ExpectRefusal(r, c.code, c.message);
        // The output name is the same for all cases, so one file written by mistake would make the
        // later ones fail as well.
        EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
    }
}

}  // namespace
