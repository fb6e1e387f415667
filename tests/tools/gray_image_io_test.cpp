/*
 * gray_image_io_test.cpp - the shared image reader and writer on files that
 * the test writes with libvips: every format and depth read to the expected
 * gray values, the 16-bit and colour rules, the refusals (size, truncation,
 * page, unknown data) and the writers' round trip through a temporary file.
 */
#include "gray_image_io.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <vips/vips8>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using vips::VImage;
using vision_io::GrayImage;
using vision_io::ImageError;
using vision_io::ReadGray;

// Owns a temporary folder: the constructor creates it and the destructor deletes it with
// everything inside. GoogleTest builds a new fixture object for each test, so tests can reuse file
// names such as "g.pgm" without meeting each other's files.
class Scratch {
  public:
    Scratch() {
        std::string t = (fs::temp_directory_path() / "gray-io-test-XXXXXX").string();
        // mkdtemp overwrites the six X's in place, which is why it gets the string's writable
        // buffer and why path_ is set only after the call.
        if (!mkdtemp(t.data())) std::abort();
        path_ = t;
    }
    ~Scratch() {
        // The error_code overload reports file system errors through ec instead of throwing, since
        // an exception leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // Gives a string rather than a path, so callers can append text or take c_str() for libvips.
    // The pointer is valid only until the end of the full expression that made the string.
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

class GrayImageIo : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite, not once per test.
    static void SetUpTestSuite() { vision_io::Initialize("gray_image_io_test"); }
    Scratch dir;
};

// A w x h image of `bands` bands from literal samples.
template <typename T>
VImage Make(const std::vector<T>& v, int w, int h, int bands) {
    // The format follows from the sample size alone, so T has to be uint8_t or uint16_t.
    VipsBandFormat f = sizeof(T) == 1 ? VIPS_FORMAT_UCHAR : VIPS_FORMAT_USHORT;
    // The samples are copied, so callers may pass a temporary vector. v must hold w * h * bands
    // samples, as kRamp's 6 do for 3 x 2 x 1.
    VImage image(vips_image_new_from_memory_copy(v.data(), v.size() * sizeof(T), w, h, bands, f));
    if (sizeof(T) == 1) return image;
    // One or two bands count as gray with optional alpha, three or four as RGB with optional
    // alpha. copy() sets this tag without changing the samples.
    VipsInterpretation kind = bands < 3 ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_RGB16;
    return image.copy(VImage::option()->set("interpretation", kind));
}

// Returns the file's bytes unchanged, or an empty string if it can't be opened.
std::string Bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// Turns a refusal into its message. Only ImageError is caught, so another exception type fails the
// test. A call that succeeds gives "(no error)", which makes a search for the expected text fail
// as well.
std::string ErrorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const ImageError& e) {
        return e.what();
    }
    return "(no error)";
}

const std::vector<uint8_t> kRamp = {0, 85, 170, 255, 7, 200};

// Each format and depth written by libvips, read back to exact gray values.
TEST_F(GrayImageIo, ReadsEveryFormat) {
    const VImage gray = Make(kRamp, 3, 2, 1);
    struct Case {
        const char* name;
        std::function<void(const std::string&)> write;
        std::vector<uint8_t> expected;
    };
    // One bit per pixel can hold only two levels, so this case uses just 0 and 255.
    const std::vector<uint8_t> bilevel = {0, 255, 255, 0, 0, 255};
    // The expected values are exact, so each image has to survive its format: JPEG is lossy and
    // gets a flat 8 x 8 image, and WebP is saved lossless. The lambdas hold gray and bilevel by
    // reference.
    const Case cases[] = {
        {"g8.png", [&](const std::string& p) { gray.pngsave(p.c_str()); }, kRamp},
        {"g1.png",
         [&](const std::string& p) { Make(bilevel, 3, 2, 1).pngsave(p.c_str(), VImage::option()->set("bitdepth", 1)); },
         bilevel},
        {"g2.png",
         [&](const std::string& p) {
             // Two bits give the levels 0 to 3 in steps of 255 / 3 = 85, so these samples lose
             // nothing.
             Make(std::vector<uint8_t>{0, 85, 170, 255, 85, 0}, 3, 2, 1)
                 .pngsave(p.c_str(), VImage::option()->set("bitdepth", 2));
         },
         {0, 85, 170, 255, 85, 0}},
        {"g4.png",
         [&](const std::string& p) {
             // Four bits give steps of 255 / 15 = 17: 34 is level 2, 136 is level 8 and 238 is
             // level 14.
             Make(std::vector<uint8_t>{0, 17, 34, 255, 238, 136}, 3, 2, 1)
                 .pngsave(p.c_str(), VImage::option()->set("bitdepth", 4));
         },
         {0, 17, 34, 255, 238, 136}},
        {"ga.png",
         [&](const std::string& p) {
             // Gray and alpha alternate. The grays are kRamp, and 85 and 7 have alpha 0, so
             // blending with a background would show up as a changed value.
             Make(std::vector<uint8_t>{0, 9, 85, 0, 170, 255, 255, 1, 7, 0, 200, 128}, 3, 2, 2).pngsave(p.c_str());
         },
         kRamp},
        {"g.jpg", [&](const std::string& p) { Make(std::vector<uint8_t>(64, 77), 8, 8, 1).jpegsave(p.c_str()); },
         std::vector<uint8_t>(64, 77)},
        {"g.tif", [&](const std::string& p) { gray.tiffsave(p.c_str()); }, kRamp},
        {"g.pgm", [&](const std::string& p) { gray.ppmsave(p.c_str()); }, kRamp},
        {"g.bmp", [&](const std::string& p) { gray.magicksave(p.c_str(), VImage::option()->set("format", "bmp")); },
         kRamp},
        {"g.webp", [&](const std::string& p) { gray.webpsave(p.c_str(), VImage::option()->set("lossless", true)); },
         kRamp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(dir / c.name);
        GrayImage image = ReadGray(dir / c.name);
        EXPECT_EQ(image.pixels, c.expected);
        // Checks only the product of the sides, so swapped width and height would pass here.
        EXPECT_EQ(image.width * image.height, int(c.expected.size()));
    }
}

// Colour, palette and alpha: gray = (299 R + 587 G + 114 B + 500) / 1000, alpha ignored.
TEST_F(GrayImageIo, ColourBecomesGrayByTheIntegerRule) {
    const std::vector<uint8_t> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    // Pure red gives (299 * 255 + 500) / 1000 = 76 and pure blue 29570 / 1000 = 29, both cut to
    // whole numbers. The last pixel gives (2990 + 11740 + 3420 + 500) / 1000 = 18.
    const std::vector<uint8_t> expected = {76, 150, 29, 18};
    Make(rgb, 4, 1, 3).pngsave((dir / "c.png").c_str());
    Make(rgb, 4, 1, 3).pngsave((dir / "p.png").c_str(), VImage::option()->set("palette", true));
    Make(rgb, 4, 1, 3).ppmsave((dir / "c.ppm").c_str());
    std::vector<uint8_t> rgba;
    // Alpha is 0 in each pixel, so a reader that multiplied by alpha would return black instead of
    // the expected grays.
    for (size_t i = 0; i < rgb.size(); i += 3) rgba.insert(rgba.end(), {rgb[i], rgb[i + 1], rgb[i + 2], 0});
    Make(rgba, 4, 1, 4).pngsave((dir / "ca.png").c_str());
    for (const char* name : {"c.png", "p.png", "c.ppm", "ca.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadGray(dir / name).pixels, expected);
    }
    // Each read says what it did.
    const std::string gray = "colour to gray by (299 R + 587 G + 114 B + 500) / 1000";
    const std::pair<const char*, std::string> said[] = {
        {"c.png", gray}, {"p.png", "palette expanded; " + gray}, {"ca.png", "alpha dropped; " + gray}};
    for (const auto& [name, text] : said) {
        // Starts with a text that no case expects, so the check fails if ReadGray leaves the
        // string untouched.
        std::string conversion = "unset";
        ReadGray(dir / name, {}, &conversion);
        EXPECT_EQ(conversion, text) << name;
    }
    // 16-bit colour: each sample reduced first, then weighted.
    Make(std::vector<uint16_t>{0xFF00, 0, 0}, 1, 1, 3).pngsave((dir / "c16.png").c_str());
    EXPECT_EQ(ReadGray(dir / "c16.png").pixels, std::vector<uint8_t>{76});
}

// 16-bit data by its significant bits, in PNG and TIFF alike.
TEST_F(GrayImageIo, SixteenBitSamplesBySignificantBits) {
    // The values sit at the limits of the bit depths below: 255 and 256 around 8 bits, 1023 the
    // largest for 10 and 4095 the largest for 12.
    const std::vector<uint16_t> samples = {0, 255, 256, 1023, 4095, 65535};
    Make(samples, 6, 1, 1).pngsave((dir / "w.png").c_str());
    Make(samples, 6, 1, 1).tiffsave((dir / "w.tif").c_str());
    struct Case {
        int bits;
        std::vector<uint8_t> expected;
    };
    const Case cases[] = {
        {16, {0, 0, 1, 3, 15, 255}},        // the top 8 bits
        {12, {0, 15, 16, 63, 255, 255}},    // v >> 4, clamped
        {10, {0, 63, 64, 255, 255, 255}},   // v >> 2, clamped
        {8, {0, 255, 255, 255, 255, 255}},  // clamped to 255
        {4, {0, 255, 255, 255, 255, 255}},  // v * 255 / 15, v clamped to 15
        {1, {0, 255, 255, 255, 255, 255}},
    };
    for (const char* name : {"w.png", "w.tif"})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + " bits " + std::to_string(c.bits));
            // The braces hold the significant bits and then the page, counted from 0.
            EXPECT_EQ(ReadGray(dir / name, {c.bits, 0}).pixels, c.expected);
        }
    Make(std::vector<uint16_t>{0, 1, 7, 8, 15}, 5, 1, 1).pngsave((dir / "n.png").c_str());
    // All five samples fit in 4 bits, so none is clamped: 7 * 255 / 15 = 119 and 8 * 255 / 15 =
    // 136.
    EXPECT_EQ(ReadGray(dir / "n.png", {4, 0}).pixels, (std::vector<uint8_t>{0, 17, 119, 136, 255}));
    std::string conversion;
    ReadGray(dir / "w.tif", {12, 0}, &conversion);
    EXPECT_EQ(conversion, "16-bit samples with 12 significant bits to 8 bits by v >> 4");
    Make(kRamp, 3, 2, 1).pngsave((dir / "plain.png").c_str());
    // conversion still holds the text of the read before, so this also shows that a read with
    // nothing to convert clears it.
    ReadGray(dir / "plain.png", {}, &conversion);
    EXPECT_EQ(conversion, "");
    // The largest 3-bit value is 7, so 1 becomes 255 / 7 = 36, and 8 and 15 are clamped to 7 and
    // give 255.
    EXPECT_EQ(ReadGray(dir / "n.png", {3, 0}).pixels, (std::vector<uint8_t>{0, 36, 255, 255, 255}));
    EXPECT_NE(ErrorOf([&] { ReadGray(dir / "n.png", {17, 0}); }).find("bits must be 1 to 16"), std::string::npos);
}

// PGM with a maxval below 255 is scaled to 0..255.
TEST_F(GrayImageIo, PgmMaxvalIsScaled) {
    // The samples are streamed one char at a time because a zero byte inside a string literal
    // would end the output. The temporary stream closes at the end of the statement, before the
    // file is read.
    std::ofstream(dir / "m.pgm", std::ios::binary) << "P5\n3 1\n15\n" << char(0) << char(1) << char(15);
    EXPECT_EQ(ReadGray(dir / "m.pgm").pixels, (std::vector<uint8_t>{0, 17, 255}));
}

TEST_F(GrayImageIo, PagesOfAMultiPageTiff) {
    VImage pages = Make(std::vector<uint8_t>{1, 2, 3, 4, 5, 6}, 2, 3, 1);
    // Splits the 2 x 3 strip into three pages of 2 x 1: {1, 2}, {3, 4} and {5, 6}.
    pages.set("page-height", 1);
    pages.tiffsave((dir / "m.tif").c_str());
    EXPECT_EQ(ReadGray(dir / "m.tif").pixels, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(ReadGray(dir / "m.tif", {16, 2}).pixels, (std::vector<uint8_t>{5, 6}));
    // Pages count from 0, so 3 is the first index past the end.
    EXPECT_NE(ErrorOf([&] { ReadGray(dir / "m.tif", {16, 3}); }).find("page 3"), std::string::npos);
    Make(kRamp, 3, 2, 1).pngsave((dir / "one.png").c_str());
    EXPECT_NE(ErrorOf([&] { ReadGray(dir / "one.png", {16, 1}); }).find("holds 1 page"), std::string::npos);
}

TEST_F(GrayImageIo, RefusesWithFileAndReason) {
    VImage::black(vision_io::kMaxSide + 1, 2).pngsave((dir / "wide.png").c_str());
    VImage::black(2, vision_io::kMaxSide + 1).pngsave((dir / "tall.png").c_str());
    // A side of exactly kMaxSide is still accepted; the two files above exceed it by one pixel in
    // one direction each.
    VImage::black(vision_io::kMaxSide, 1).pngsave((dir / "edge.png").c_str());
    EXPECT_EQ(ReadGray(dir / "edge.png").width, vision_io::kMaxSide);
    EXPECT_NE(
        ErrorOf([&] { ReadGray(dir / "wide.png"); }).find("8193 x 2 pixels is larger than the limit of 8192 x 8192"),
        std::string::npos);
    EXPECT_NE(ErrorOf([&] { ReadGray(dir / "tall.png"); }).find("2 x 8193"), std::string::npos);

    // Band 0 of xyz is the x coordinate, so each row runs from 0 to 63 and fits in 8 bits.
    const VImage ramp = VImage::xyz(64, 64).extract_band(0).cast(VIPS_FORMAT_UCHAR);
    for (const char* name : {"t.png", "t.jpg", "t.tif", "t.pgm", "t.webp"}) {
        SCOPED_TRACE(name);
        ramp.write_to_file((dir / name).c_str());
        std::string bytes = Bytes(dir / name);
        // Rewrites the file without its last 100 bytes. The file must be longer than that, as the
        // unsigned subtraction would otherwise wrap and keep it whole.
        std::ofstream(dir / name, std::ios::binary) << bytes.substr(0, bytes.size() - 100);
        std::string error = ErrorOf([&] { ReadGray(dir / name); });
        // rfind from position 0 matches only at the start, so the message has to open with the
        // path. The next check requires a reason after it.
        EXPECT_EQ(error.rfind(dir / name + ": ", 0), 0u) << error;
        EXPECT_GT(error.size(), (dir / name).size() + 10) << error;
    }
    // The .png name doesn't help here: the content decides whether the file is an image.
    std::ofstream(dir / "text.png") << "not an image at all";
    EXPECT_NE(ErrorOf([&] { ReadGray(dir / "text.png"); }).find("not a PNG, JPEG"), std::string::npos);
    EXPECT_NE(ErrorOf([&] { ReadGray(dir / "missing.png"); }).find("missing.png: No such file"), std::string::npos);
    // copy() only relabels the four bands as CMYK; no colour is converted.
    Make(std::vector<uint8_t>(4, 9), 1, 1, 4)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK))
        .tiffsave((dir / "cmyk.tif").c_str());
    EXPECT_NE(ErrorOf([&] { ReadGray(dir / "cmyk.tif"); }).find("cmyk colour is not supported"), std::string::npos);
    VImage::black(2, 2).cast(VIPS_FORMAT_FLOAT).tiffsave((dir / "f.tif").c_str());
    EXPECT_NE(ErrorOf([&] { ReadGray(dir / "f.tif"); }).find("float"), std::string::npos);
}

TEST_F(GrayImageIo, ReadsFromMemory) {
    Make(kRamp, 3, 2, 1).ppmsave((dir / "g.pgm").c_str());
    std::string bytes = Bytes(dir / "g.pgm");
    EXPECT_EQ(vision_io::ReadGrayBuffer(bytes.data(), bytes.size()).pixels, kRamp);
    // Five bytes end inside the PGM header. With no file to name, the message says "image data"
    // instead of a path.
    EXPECT_NE(ErrorOf([&] { vision_io::ReadGrayBuffer(bytes.data(), 5); }).find("image data: "), std::string::npos);
}

TEST_F(GrayImageIo, WritesRoundTripThroughATemporaryFile) {
    GrayImage image{3, 2, kRamp};
    // "o.PGM" shows that the case of the extension doesn't matter.
    for (const char* name : {"o.png", "o.PGM", "o.tif", "o.tiff"}) {
        SCOPED_TRACE(name);
        vision_io::WriteGray(dir / name, image);
        GrayImage back = ReadGray(dir / name);
        EXPECT_EQ(back.width, 3);
        EXPECT_EQ(back.pixels, kRamp);
    }
    // The explicit format decides where the extension names none; "P5" is the mark of a binary
    // PGM.
    vision_io::WriteGray(dir / "by-format.out", image, "pgm");
    EXPECT_EQ(Bytes(dir / "by-format.out").substr(0, 2), "P5");
    std::vector<uint8_t> png = vision_io::EncodeGray(image, "png");
    EXPECT_EQ(vision_io::ReadGrayBuffer(png.data(), png.size()).pixels, kRamp);

    // A refused write leaves the existing file as it was, and no temporary file.
    std::ofstream(dir / "keep.png") << "old";
    // Two pixels can't fill a 3 x 2 image, which needs six.
    EXPECT_NE(ErrorOf([&] { vision_io::WriteGray(dir / "keep.png", GrayImage{3, 2, {1, 2}}); }), "(no error)");
    EXPECT_NE(ErrorOf([&] { vision_io::WriteGray(dir / "o.jpg", image); }).find(".png, .pgm or .tif"),
              std::string::npos);
    EXPECT_NE(ErrorOf([&] { vision_io::WriteGray(dir / "no-such-folder/o.png", image); }), "(no error)");
    EXPECT_EQ(Bytes(dir / "keep.png"), "old");
    // A name starting with a dot counts as a leftover temporary file.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

}  // namespace
