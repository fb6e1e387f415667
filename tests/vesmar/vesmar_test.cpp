// Vesmar through its six exports, loaded by file name as a host does. Each
// test runs in a fresh process, so the registry starts empty.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "band_image.h"
#include "host_test.h"
#include "vesmar.h"

namespace {

using vesmar_test::Band;
using vesmar_test::BandImage;

// Drives the library through function pointers looked up by export name and checks its handle
// registry, parameter store, marker search and results. A typical test allocates an object, sets
// its region and modes, passes an image of one byte per pixel to find, then reads the outcome
// through inquire. Parameters and results stay with the handle between calls, so tests change one
// setting at a time and compare snapshots taken before and after. Expected widths and positions
// come from synthetic band images whose geometry each test chooses.
struct Vesmar {
    // Must stay the first member: members initialise in declaration order, and the pointers below
    // are looked up through it.
    vision_host::LoadedLibrary lib{vision_test::LibraryPath("Vesmar")};
    decltype(&VesmarAlloc) alloc = lib.Get<decltype(VesmarAlloc)>("VesmarAlloc");
    decltype(&VesmarFree) free = lib.Get<decltype(VesmarFree)>("VesmarFree");
    decltype(&VesmarSetParam) set = lib.Get<decltype(VesmarSetParam)>("VesmarSetParam");
    decltype(&VesmarGetParam) get = lib.Get<decltype(VesmarGetParam)>("VesmarGetParam");
    decltype(&VesmarInquire) inquire = lib.Get<decltype(VesmarInquire)>("VesmarInquire");
    decltype(&VesmarFindMarker) find = lib.Get<decltype(VesmarFindMarker)>("VesmarFindMarker");

    // The handle starts at -1, so a creation that fails without writing it yields a number no test
    // expects. The expectation does not stop the test.
    int Alloc(int type = 2, int w = 640, int h = 480) {
        int handle = -1;
        EXPECT_EQ(alloc(&handle, type, w, h), 1);
        return handle;
    }
    // Passes the address of both values even for ids that use one, so tests of null arguments have
    // to call set directly.
    void Set(int h, int id, int v1, int v2 = 0) { set(h, id, &v1, &v2); }
    // Both outputs are filled with init before the call. A slot still holding -99 afterwards was
    // not written, which is how tests recognise one-value ids and ids that cannot be read.
    std::pair<int, int> Get(int h, int id, int init = -99) {
        int a = init, b = init;
        get(h, id, &a, &b);
        return {a, b};
    }
    // Both corners are inclusive: in a 640 x 480 image, 639, 479 is accepted by find and 640 or
    // 480 is refused. The corners are stored by separate calls, so an inverted region can be set.
    void SetRoi(int h, int left, int top, int right, int bottom) {
        Set(h, VESMAR_PARAM_ROI_TOP_LEFT, left, top);
        Set(h, VESMAR_PARAM_ROI_BOTTOM_RIGHT, right, bottom);
    }
    // A type-2 object set up for a refined measurement.
    int Measurer(int orientation, int left, int top, int right, int bottom, int w = 640, int h = 480) {
        // find receives only a pixel pointer, so the size given here is what describes the image.
        // It must match the buffer passed later.
        const int handle = Alloc(2, w, h);
        SetRoi(handle, left, top, right, bottom);
        Set(handle, VESMAR_PARAM_ORIENTATION, orientation);
        // Refinement needs kind 2 and method 0 together; changing either one leaves the coarse
        // lines as the result.
        Set(handle, VESMAR_PARAM_EDGE_KIND, 2);
        Set(handle, VESMAR_PARAM_EDGE_METHOD, 0);
        Set(handle, VESMAR_PARAM_SAMPLE_METHOD, 0);
        return handle;
    }
    double Distance(int h) {
        // Starting from NaN makes a distance that was never written fail a later EXPECT_NEAR,
        // because comparisons with NaN are false.
        double d = std::numeric_limits<double>::quiet_NaN();
        EXPECT_EQ(inquire(h, VESMAR_INQUIRE_DISTANCE, &d, nullptr), 1);
        return d;
    }
};

// Every result of an object, for comparing runs.
struct Results {
    // The members are 1 + 6 * 3 = 19 doubles, so the struct has no padding and can be compared as
    // raw bytes. The zeros give a field the same bytes in two snapshots when its inquiry writes
    // nothing.
    double distance = 0, slopes[3] = {}, intercepts[3] = {}, sx[3] = {}, sy[3] = {}, ex[3] = {}, ey[3] = {};
    // Return codes are ignored, so a refused inquiry shows up only as fields left at zero. Callers
    // assert that find succeeded before relying on a snapshot.
    static Results Of(Vesmar& v, int h) {
        Results r;
        v.inquire(h, VESMAR_INQUIRE_DISTANCE, &r.distance, nullptr);
        v.inquire(h, VESMAR_INQUIRE_LINES, r.slopes, r.intercepts);
        v.inquire(h, VESMAR_INQUIRE_START_POINTS, r.sx, r.sy);
        v.inquire(h, VESMAR_INQUIRE_END_POINTS, r.ex, r.ey);
        return r;
    }
    // Stricter than comparing numbers: 0.0 and -0.0 differ, while a NaN equals its own bit
    // pattern. A smaller member added to the struct could bring in padding bytes with unspecified
    // contents and break this.
    bool operator==(const Results& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// The angle is in radians, with 0 for a vertical band and pi / 2 for a horizontal one. Fields not
// set here, such as sigma, keep the defaults of Band.
Band Make(double cx, double cy, double angle, double width, int band, int background, int noise) {
    Band b;
    b.cx = cx;
    b.cy = cy;
    b.angle = angle;
    b.width = width;
    b.band = band;
    b.background = background;
    b.noise = noise;
    // The seed depends only on the arguments, so equal calls give equal seeds: cx 320 and width 20
    // give 2260. The sum must not be negative, since converting such a value to unsigned is
    // undefined.
    b.seed = uint32_t(cx * 7 + width);
    return b;
}

TEST(VesmarRegistry, LowestFreeHandleInCreationOrder) {
    Vesmar v;
    EXPECT_EQ(v.free(1), 0);  // empty registry
    EXPECT_EQ(v.Alloc(), 1);
    EXPECT_EQ(v.Alloc(), 2);
    EXPECT_EQ(v.Alloc(), 3);
    EXPECT_EQ(v.free(2), 1);
    EXPECT_EQ(v.free(2), 0);
    // With 1 and 3 still held, the gap at 2 is filled first; only then does the numbering go on to
    // 4.
    EXPECT_EQ(v.Alloc(), 2);
    EXPECT_EQ(v.Alloc(), 4);
    EXPECT_EQ(v.free(1), 1);
    EXPECT_EQ(v.free(3), 1);
    EXPECT_EQ(v.Alloc(), 1);
    // Handle 3 was freed and not handed out again, so exactly 1, 2 and 4 remain.
    for (int h : {1, 2, 4}) EXPECT_EQ(v.free(h), 1);
}

TEST(VesmarRegistry, UnknownHandlesAndNullArguments) {
    Vesmar v;
    double d = 0;
    unsigned char px = 0;
    EXPECT_EQ(v.alloc(nullptr, 2, 640, 480), 0);  // creates nothing
    // An unknown handle gives -1, while a known handle that cannot serve the request gives 0.
    EXPECT_EQ(v.inquire(0, VESMAR_INQUIRE_DISTANCE, &d, nullptr), -1);
    EXPECT_EQ(v.find(1, &px), -1);
    const int h = v.Alloc();
    // Getting 1 here also proves that the call with a null handle pointer above registered no
    // object.
    EXPECT_EQ(h, 1);
    v.Set(7, VESMAR_PARAM_EDGE_METHOD, 5);  // not registered: nothing happens
    EXPECT_EQ(v.Get(h, VESMAR_PARAM_EDGE_METHOD).first, 0);
    int out = 3;
    v.get(7, VESMAR_PARAM_EDGE_METHOD, &out, nullptr);
    EXPECT_EQ(out, 3);
    EXPECT_EQ(v.free(h), 1);
}

TEST(VesmarRegistry, NullArgumentsDoNothing) {
#if VESMAR_DIAGNOSTICS_BUILD
    // GTEST_SKIP returns from the test, so the null calls below are not reached in such a build.
    GTEST_SKIP() << "a diagnostic build asserts on null arguments";
#endif
    Vesmar v;
    const int h = v.Alloc();
    int one = 1, out = 3;
    double d = 0;
    v.set(h, VESMAR_PARAM_EDGE_METHOD, nullptr, nullptr);
    // Ids with two values need both pointers. With the second one missing nothing is stored, not
    // even the first value, as the 0, 0 read back below shows.
    v.set(h, VESMAR_PARAM_ROI_TOP_LEFT, &one, nullptr);
    v.set(h, VESMAR_PARAM_RAMP, &one, nullptr);
    v.get(h, VESMAR_PARAM_EDGE_METHOD, nullptr, nullptr);
    // Reading follows the same rule: with one pointer missing, the other output is left alone and
    // out keeps its 3.
    v.get(h, VESMAR_PARAM_ROI_TOP_LEFT, &out, nullptr);
    EXPECT_EQ(out, 3);
    EXPECT_EQ(v.Get(h, VESMAR_PARAM_ROI_TOP_LEFT), std::make_pair(0, 0));
    EXPECT_EQ(v.inquire(h, VESMAR_INQUIRE_DISTANCE, nullptr, nullptr), 0);
    EXPECT_EQ(v.inquire(h, VESMAR_INQUIRE_LINES, &d, nullptr), 0);
    EXPECT_EQ(v.free(h), 1);
}

TEST(VesmarParams, SetAndGetByTable) {
    Vesmar v;
    const int h = v.Alloc(0);
    struct Case {
        int id, v1, v2;
        bool two;
    } cases[] = {
        {VESMAR_PARAM_EDGE_METHOD, 3, 0, false},       {VESMAR_PARAM_SAMPLE_METHOD, 2, 0, false},
        {VESMAR_PARAM_AUX_POINT_A, 11, 12, true},      {VESMAR_PARAM_ROI_TOP_LEFT, 13, 14, true},
        {VESMAR_PARAM_ROI_BOTTOM_RIGHT, 15, 16, true}, {VESMAR_PARAM_AUX_POINT_B, 17, 18, true},
        {VESMAR_PARAM_EDGE_KIND, -4, 0, false},        {VESMAR_PARAM_ORIENTATION, 99, 0, false},
    };
    for (const Case& c : cases) {
        v.Set(h, c.id, c.v1, c.v2);
        auto got = v.Get(h, c.id);
        EXPECT_EQ(got.first, c.v1) << "id " << c.id;
        EXPECT_EQ(got.second, c.two ? c.v2 : -99) << "id " << c.id;
    }
    // Unknown ids do nothing; the ramp is set but cannot be read back.
    int ramp1[2] = {10, 100}, ramp2[2] = {3, 20};
    v.set(h, VESMAR_PARAM_RAMP, ramp1, ramp2);
    EXPECT_EQ(v.Get(h, VESMAR_PARAM_RAMP), std::make_pair(-99, -99));
    for (int id : {0, 11, -1}) {
        v.Set(h, id, 5, 5);
        EXPECT_EQ(v.Get(h, id), std::make_pair(-99, -99));
    }
    // Auxiliary point B only while the type is 0.
    v.Set(h, VESMAR_PARAM_TYPE, 2);
    EXPECT_EQ(v.Get(h, VESMAR_PARAM_TYPE).first, 2);
    v.Set(h, VESMAR_PARAM_AUX_POINT_B, 1, 2);
    EXPECT_EQ(v.Get(h, VESMAR_PARAM_AUX_POINT_B), std::make_pair(-99, -99));
    v.Set(h, VESMAR_PARAM_TYPE, 0);
    EXPECT_EQ(v.Get(h, VESMAR_PARAM_AUX_POINT_B), std::make_pair(17, 18));
    v.free(h);
}

TEST(VesmarFindMarker, TypesZeroAndOneAcceptWithoutMeasuring) {
    Vesmar v;
    std::vector<uint8_t> img = BandImage(640, 480, Band{});
    for (int type : {0, 1}) {
        const int h = v.Alloc(type);
        v.SetRoi(h, 250, 100, 390, 380);
        EXPECT_EQ(v.find(h, img.data()), 1);
        // The -1 fill separates untouched outputs from written ones. Type 0 leaves the arrays at
        // -1, whereas type 1 reports success for the points and writes zeros.
        double d = -1, a[3] = {-1, -1, -1}, b[3] = {-1, -1, -1};
        EXPECT_EQ(v.inquire(h, VESMAR_INQUIRE_DISTANCE, &d, nullptr), 0);
        EXPECT_EQ(v.inquire(h, VESMAR_INQUIRE_LINES, a, b), 0);
        EXPECT_EQ(d, -1);
        EXPECT_EQ(v.inquire(h, VESMAR_INQUIRE_START_POINTS, a, b), type == 1 ? 1 : 0);
        EXPECT_EQ(v.inquire(h, VESMAR_INQUIRE_END_POINTS, a, b), type == 1 ? 1 : 0);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(a[i], type == 1 ? 0.0 : -1.0);
            EXPECT_EQ(b[i], type == 1 ? 0.0 : -1.0);
        }
        v.free(h);
    }
}

TEST(VesmarFindMarker, InvalidParametersReturnZeroAndKeepResults) {
    Vesmar v;
    std::vector<uint8_t> img = BandImage(640, 480, Band{});
    const int h = v.Measurer(0, 250, 100, 390, 380);
    EXPECT_EQ(v.find(h, nullptr), 0);  // no image
    ASSERT_EQ(v.find(h, img.data()), 1);
    const Results before = Results::Of(v, h);
    ASSERT_NEAR(before.distance, 20.0, 0.5);

    struct Change {
        int id, v1, v2;
    } refused[] = {
        {VESMAR_PARAM_ROI_TOP_LEFT, -1, 100},
        {VESMAR_PARAM_ROI_BOTTOM_RIGHT, 390, 0},
        {VESMAR_PARAM_TYPE, 3, 0},
        {VESMAR_PARAM_ORIENTATION, 11, 0},
        {VESMAR_PARAM_EDGE_METHOD, 11, 0},
        {VESMAR_PARAM_SAMPLE_METHOD, -1, 0},
        {VESMAR_PARAM_EDGE_KIND, 11, 0},
        {VESMAR_PARAM_AUX_POINT_A, 0, 8193},
        // ROIs that leave the image
        {VESMAR_PARAM_ROI_BOTTOM_RIGHT, 640, 380},
        {VESMAR_PARAM_ROI_BOTTOM_RIGHT, 390, 480},
        {VESMAR_PARAM_ROI_TOP_LEFT, 640, 100},
        {VESMAR_PARAM_ROI_TOP_LEFT, 250, 480},
    };
    std::vector<uint8_t> flat(img.size(), 90);
    for (const Change& c : refused) {
        const auto saved = v.Get(h, c.id);
        v.Set(h, c.id, c.v1, c.v2);
        EXPECT_EQ(v.find(h, flat.data()), 0) << "id " << c.id << " " << c.v1 << " " << c.v2;
        v.Set(h, c.id, saved.first, saved.second);
        EXPECT_TRUE(Results::Of(v, h) == before) << "id " << c.id << " " << c.v1 << " " << c.v2;
    }
    // The ROI may reach the last row and column.
    v.SetRoi(h, 250, 100, 639, 479);
    EXPECT_EQ(v.find(h, img.data()), 1);
    v.free(h);
}

TEST(VesmarFindMarker, SearchWithoutBandKeepsEarlierResults) {
    Vesmar v;
    std::vector<uint8_t> img = BandImage(640, 480, Band{});
    std::vector<uint8_t> flat(img.size(), 120);
    const int h = v.Measurer(0, 250, 100, 390, 380);
    ASSERT_EQ(v.find(h, img.data()), 1);
    const Results before = Results::Of(v, h);
    // No edges, an inverted ROI, a ROI too small, an orientation without a
    // scan: accepted, nothing found, results stay.
    EXPECT_EQ(v.find(h, flat.data()), 1);
    EXPECT_TRUE(Results::Of(v, h) == before);
    // Each swapped corner still lies inside the image, so the range checks pass and the search
    // itself comes up empty.
    v.SetRoi(h, 390, 380, 250, 100);
    EXPECT_EQ(v.find(h, img.data()), 1);
    EXPECT_TRUE(Results::Of(v, h) == before);
    v.SetRoi(h, 250, 100, 390, 109);  // too few rows for eight edge points
    EXPECT_EQ(v.find(h, img.data()), 1);
    EXPECT_TRUE(Results::Of(v, h) == before);
    v.SetRoi(h, 250, 100, 390, 380);
    v.Set(h, VESMAR_PARAM_ORIENTATION, 2);
    EXPECT_EQ(v.find(h, img.data()), 1);
    EXPECT_TRUE(Results::Of(v, h) == before);
    v.free(h);
}

TEST(VesmarFindMarker, OddSizesNeverCrash) {
    Vesmar v;
    // 46341 * 46341 is 2147488281, just above the largest 32-bit int, so a size check based on an
    // int product would overflow.
    const int sizes[][2] = {{0, 480}, {640, 0}, {-5, -5}, {100000, 100000}, {8193, 10}, {46341, 46341}};
    // Only 64 bytes stand behind sizes that claim far more, so find has to refuse before it reads
    // pixels.
    std::vector<uint8_t> px(64, 0);
    for (auto [w, h] : sizes) {
        int handle = -1;
        if (v.alloc(&handle, 2, w, h) != 1) continue;  // refusing creation is fine too
        // This region fits inside 8193 x 10, so there the refusal must come from the image size
        // and not from the region.
        v.SetRoi(handle, 0, 0, 5, 5);
        EXPECT_EQ(v.find(handle, px.data()), 0) << w << " x " << h;
        EXPECT_EQ(v.free(handle), 1);
    }
}

TEST(VesmarFindMarker, RandomSettingsStayInsideTheImage) {
    // Random ROIs (also leaving the image), orientations, methods and edge
    // kinds on small band images held in exact-size buffers: every call
    // returns 0 or 1, and the address checker sees any stray read.
    Vesmar v;
    std::mt19937 gen(7);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
    for (int round = 0; round < 300; ++round) {
        const int w = pick(8, 70), hgt = pick(8, 60);
        Band b =
            Make(pick(0, w), pick(0, hgt), pick(-20, 20) / 10.0, pick(2, 20), pick(0, 255), pick(0, 255), pick(0, 10));
        std::vector<uint8_t> pixels = BandImage(w, hgt, b);
        std::unique_ptr<uint8_t[]> img(new uint8_t[pixels.size()]);
        std::memcpy(img.get(), pixels.data(), pixels.size());
        const int h = v.Alloc(2, w, hgt);
        v.SetRoi(h, pick(-2, w + 2), pick(-2, hgt + 2), pick(-2, w + 2), pick(-2, hgt + 2));
        v.Set(h, VESMAR_PARAM_ORIENTATION, pick(0, 3));
        v.Set(h, VESMAR_PARAM_SAMPLE_METHOD, pick(0, 5));
        v.Set(h, VESMAR_PARAM_EDGE_METHOD, pick(0, 1) ? 0 : pick(0, 5));
        v.Set(h, VESMAR_PARAM_EDGE_KIND, pick(0, 1) ? 2 : pick(0, 3));
        const int r = v.find(h, img.get());
        EXPECT_TRUE(r == 0 || r == 1);
        double d = -1;
        EXPECT_EQ(v.inquire(h, VESMAR_INQUIRE_DISTANCE, &d, nullptr), 1);
        EXPECT_FALSE(d < 0);
        EXPECT_EQ(v.free(h), 1);
    }
}

// The measured width of a band with refinement on (edge kind 2, method 0).
struct EndToEnd {
    const char* name;
    int orientation;
    Band band;
    // Left, top, right, bottom, in the order Measurer takes them.
    int roi[4];
};

// The coarse scan's threshold is low on a dark background (about 10 at a
// mean of 70), so bright bands on dark get little noise here.
TEST(VesmarEndToEnd, MeasuredWidthWithinHalfAPixel) {
    const double kHalf = M_PI / 2;
    // Each region has to contain both edges over its whole length. For the band tilted by 0.08,
    // the centre moves about 11 columns over 140 rows, so the edges stay roughly within 299 to
    // 341, inside 240 to 400.
    const EndToEnd cases[] = {
        {"vertical dark", 0, Make(320, 240, 0, 20, 40, 200, 0), {250, 100, 390, 380}},
        {"vertical bright", 0, Make(320, 240, 0, 24, 210, 60, 0), {250, 100, 390, 380}},
        {"vertical dark, ROI from the first column and row", 0, Make(40, 150, 0, 20, 40, 200, 0), {1, 1, 100, 300}},
        {"vertical dark noisy", 0, Make(300, 240, 0, 16, 50, 190, 8), {230, 60, 370, 420}},
        {"tilted dark noisy", 0, Make(320, 240, 0.08, 20, 40, 200, 6), {240, 100, 400, 380}},
        {"tilted bright", 0, Make(330, 240, -0.12, 30, 220, 40, 2), {240, 120, 420, 360}},
        {"horizontal dark", 1, Make(320, 240, kHalf, 20, 40, 200, 0), {100, 170, 540, 310}},
        {"horizontal bright noisy", 1, Make(320, 250, kHalf, 18, 200, 70, 3), {120, 180, 520, 320}},
        {"near-horizontal dark noisy", 1, Make(320, 240, kHalf + 0.05, 22, 30, 180, 6), {150, 160, 490, 320}},
    };
    for (const EndToEnd& c : cases) {
        Vesmar v;
        std::vector<uint8_t> img = BandImage(640, 480, c.band);
        const int h = v.Measurer(c.orientation, c.roi[0], c.roi[1], c.roi[2], c.roi[3]);
        ASSERT_EQ(v.find(h, img.data()), 1) << c.name;
        const Results r = Results::Of(v, h);
        EXPECT_NEAR(r.distance, c.band.width, 0.5) << c.name;
        // The first edge line lies left of (orientation 0) or above
        // (orientation 1) the second, the centre line between them.
        const double first = c.orientation == 0 ? (r.sx[0] + r.ex[0]) / 2 : (r.sy[0] + r.ey[0]) / 2;
        // Index 0 is the first edge, 1 the centre line and 2 the second edge. Averaging the start
        // and end compares tilted lines at their middles.
        const double centre = c.orientation == 0 ? (r.sx[1] + r.ex[1]) / 2 : (r.sy[1] + r.ey[1]) / 2;
        const double second = c.orientation == 0 ? (r.sx[2] + r.ex[2]) / 2 : (r.sy[2] + r.ey[2]) / 2;
        EXPECT_LT(first, centre) << c.name;
        EXPECT_LT(centre, second) << c.name;
        // A repeated run gives the same results bit for bit.
        ASSERT_EQ(v.find(h, img.data()), 1);
        EXPECT_TRUE(Results::Of(v, h) == r) << c.name;
        v.free(h);
    }
}

TEST(VesmarEndToEnd, CoarseLinesWithoutRefinement) {
    Vesmar v;
    Band b;
    // The centre of columns 100 to 119 is (100 + 119) / 2 = 109.5, hence the half pixel.
    b.cx = 109.5;  // dark columns 100 .. 119
    b.sigma = 0;
    std::vector<uint8_t> img = BandImage(640, 480, b);
    const int h = v.Measurer(0, 50, 100, 170, 300);
    v.Set(h, VESMAR_PARAM_EDGE_METHOD, 1);
    ASSERT_EQ(v.find(h, img.data()), 1);
    const Results r = Results::Of(v, h);
    for (int i : {0, 2}) {
        EXPECT_EQ(r.sy[i], 100.0);
        EXPECT_EQ(r.ey[i], 300.0);
    }
    // The first edge from the left is column 99, from the right column 120.
    EXPECT_NEAR(r.sx[0], 99.0, 1e-9);
    EXPECT_NEAR(r.sx[2], 120.0, 1e-9);
    // The coarse edges sit on the bright columns next to the band, so 120 - 99 = 21 is one more
    // than the 20 dark columns. Refinement is what brings the width back to the true value.
    EXPECT_NEAR(r.distance, 21.0, 1e-9);
    EXPECT_NEAR(r.sx[1], 109.5, 1e-9);
    EXPECT_NEAR(r.ex[1], 109.5, 1e-9);
    // Edge kind 0 finds one step only: the coarse lines stay too.
    v.Set(h, VESMAR_PARAM_EDGE_METHOD, 0);
    v.Set(h, VESMAR_PARAM_EDGE_KIND, 0);
    ASSERT_EQ(v.find(h, img.data()), 1);
    EXPECT_TRUE(Results::Of(v, h) == r);
    v.free(h);
}

TEST(VesmarEndToEnd, HorizontalFirstEdgeReportsTinySlopeAndTrueWidth) {
    Vesmar v;
    Band b = vesmar_test::HorizontalBand(240, 20);  // dark rows 230 .. 249
    b.sigma = 0;
    b.cy = 239.5;
    std::vector<uint8_t> img = BandImage(640, 480, b);
    const int h = v.Measurer(1, 100, 180, 500, 300);
    ASSERT_EQ(v.find(h, img.data()), 1);
    const Results r = Results::Of(v, h);
    EXPECT_NEAR(r.distance, 20.0, 0.5);
    // Compared exactly because a fixed tiny value is expected in place of a zero slope, not a
    // computed one.
    EXPECT_EQ(r.slopes[0], 1e-50);  // written back by the distance measurement
    v.free(h);
}

TEST(VesmarEndToEnd, ImagesSmallerAndLargerThanVga) {
    Vesmar v;
    {
        // The whole image as ROI: sampling stays inside a 120 x 90 image.
        Band b = Make(60, 45, 0.05, 14, 30, 210, 3);
        vision_test::GuardedBuffer img(120 * 90);
        std::vector<uint8_t> pixels = BandImage(120, 90, b);
        std::memcpy(img.data(), pixels.data(), pixels.size());
        // Only acceptance and the buffer guards are checked for this region. The width is measured
        // below with the region drawn in by five pixels on each side.
        const int h = v.Measurer(0, 0, 0, 119, 89, 120, 90);
        ASSERT_EQ(v.find(h, img.data()), 1);
        EXPECT_TRUE(img.GuardsIntact());
        v.free(h);
        const int h2 = v.Measurer(0, 5, 5, 114, 84, 120, 90);
        ASSERT_EQ(v.find(h2, img.data()), 1);
        EXPECT_NEAR(v.Distance(h2), 14.0, 0.5);
        v.free(h2);
    }
    {
        // A band beyond column 638 of a 1024 x 768 image is measured whole.
        Band b = Make(800, 500, 0, 20, 40, 200, 0);
        std::vector<uint8_t> img = BandImage(1024, 768, b);
        const int h = v.Measurer(0, 700, 400, 900, 700, 1024, 768);
        ASSERT_EQ(v.find(h, img.data()), 1);
        EXPECT_NEAR(v.Distance(h), 20.0, 0.5);
        v.free(h);
    }
}

// Sub-pixel edges (edge method 4) and what a run leaves for inquiries 4 to 6.
constexpr int kInquireLocated = 4, kInquireProfileInfo = 5, kInquireProfile = 6;

struct LastRun {
    double located = -1, n = -1, steps[4] = {-9, -9, -9, -9};
    std::vector<double> profile;
    static LastRun Of(Vesmar& v, int h) {
        LastRun r;
        EXPECT_EQ(v.inquire(h, kInquireLocated, &r.located, nullptr), 1);
        EXPECT_EQ(v.inquire(h, kInquireProfileInfo, &r.n, r.steps), 1);
        r.profile.assign(size_t(r.n), -1.0);
        EXPECT_EQ(v.inquire(h, kInquireProfile, r.profile.data(), nullptr), r.n > 0 ? 1 : 0);
        return r;
    }
};

// A hard dark band over columns 100 .. 119 (40 on 200), ROI columns 50 .. 170.
std::vector<uint8_t> DescribedBand() {
    Band b;
    b.cx = 109.5;
    b.sigma = 0;
    return BandImage(640, 480, b);
}

TEST(VesmarSubPixel, HardBandEdgesInTheConventionOfEachSampling) {
    // Direct and bilinear samples treat pixel c as [c, c + 1), so the band
    // spans x 100 .. 120; inverse-distance samples put pixel c at c, so it
    // spans 99.5 .. 119.5.
    const struct {
        int sampling;
        double first, second;
    } cases[] = {{0, 100.0, 120.0}, {1, 100.0, 120.0}, {2, 99.5, 119.5}};
    Vesmar v;
    std::vector<uint8_t> img = DescribedBand();
    for (const auto& c : cases) {
        const int h = v.Measurer(0, 50, 100, 170, 300);
        v.Set(h, VESMAR_PARAM_SAMPLE_METHOD, c.sampling);
        v.Set(h, VESMAR_PARAM_EDGE_METHOD, 4);
        ASSERT_EQ(v.find(h, img.data()), 1);
        const Results r = Results::Of(v, h);
        EXPECT_NEAR(r.distance, 20.0, 1e-6) << c.sampling;
        for (double x : {r.sx[0], r.ex[0]}) EXPECT_NEAR(x, c.first, 1e-6) << c.sampling;
        for (double x : {r.sx[2], r.ex[2]}) EXPECT_NEAR(x, c.second, 1e-6) << c.sampling;
        EXPECT_EQ(r.sy[0], 100.0);
        EXPECT_EQ(r.ey[2], 300.0);
        // The centre line is drawn between the sub-pixel edges.
        EXPECT_EQ(r.sx[1], (r.sx[0] + r.sx[2]) / 2) << c.sampling;
        EXPECT_EQ(r.ex[1], (r.ex[0] + r.ex[2]) / 2) << c.sampling;
        EXPECT_EQ(r.sy[1], 100.0);
        EXPECT_EQ(r.ey[1], 300.0);

        // The profile: index i at column 50 + i, 120 values; the scan's
        // steps (falling last at 51, rising last at 71) and the positions
        // the edges were drawn from.
        const LastRun last = LastRun::Of(v, h);
        EXPECT_EQ(last.located, 1.0);
        ASSERT_EQ(last.n, 120.0);
        EXPECT_EQ(last.steps[0], 71.0);
        EXPECT_EQ(last.steps[1], 51.0);
        EXPECT_NEAR(last.steps[2], c.second - 50, 1e-6);
        EXPECT_NEAR(last.steps[3], c.first - 50, 1e-6);
        for (int i : {0, 49, 71, 119}) EXPECT_NEAR(last.profile[size_t(i)], 200.0, 1e-6) << c.sampling << " " << i;
        for (int i : {51, 60, 69}) EXPECT_NEAR(last.profile[size_t(i)], 40.0, 1e-6) << c.sampling << " " << i;
        if (c.sampling == 2) {  // pixel c itself, exactly
            EXPECT_EQ(last.profile[50], 40.0);
            EXPECT_EQ(last.profile[70], 200.0);
        }
        if (c.sampling == 1) {  // the mean of pixels 49 + i and 50 + i
            EXPECT_NEAR(last.profile[50], 120.0, 1e-6);
            EXPECT_NEAR(last.profile[70], 120.0, 1e-6);
        }
        v.free(h);
    }
    // Edge method 0 on the same band: whole-index steps, the coarse centre
    // line (coarse edges at columns 99 and 120) kept.
    const int h = v.Measurer(0, 50, 100, 170, 300);
    ASSERT_EQ(v.find(h, img.data()), 1);
    const Results r = Results::Of(v, h);
    EXPECT_NEAR(r.sx[1], 109.5, 1e-9);
    EXPECT_NEAR(r.sx[2] - r.sx[0], 20.0, 1e-6);
    const LastRun last = LastRun::Of(v, h);
    EXPECT_EQ(last.steps[2], 71.0);
    EXPECT_EQ(last.steps[3], 51.0);
    v.free(h);
}

TEST(VesmarSubPixel, FractionalBandsWithinATenthOfAPixel) {
    // Soft edges, a slight tilt, widths and positions off the pixel grid;
    // every sampling method, both orientations, dark on bright and bright
    // on dark. Each edge is compared where the edge line's mid point lies.
    // Inverse-distance samples between pixels weigh the 3 x 3 pixels round
    // the truncated position, which moves a step about 0.27 px towards
    // higher coordinates wherever a tilted probe crosses the pixel grid:
    // there both edges move alike, and the width holds.
    struct Case {
        double width, offset, angle;
        int band, background;
    };
    const Case cases[] = {{12.3, 0.37, 0.03, 40, 200}, {17.65, -0.21, -0.05, 210, 50}};
    for (int orientation = 0; orientation < 2; ++orientation)
        for (const Case& c : cases)
            for (int sampling = 0; sampling < 4; ++sampling) {
                Vesmar v;
                Band b = Make(320 + c.offset, 240 + c.offset, c.angle, c.width, c.band, c.background, 0);
                if (orientation == 1) b.angle += M_PI / 2;
                b.sigma = 1.0;
                std::vector<uint8_t> img = BandImage(640, 480, b);
                const int h = orientation == 0 ? v.Measurer(0, 260, 140, 380, 340) : v.Measurer(1, 220, 180, 420, 300);
                v.Set(h, VESMAR_PARAM_SAMPLE_METHOD, sampling);
                v.Set(h, VESMAR_PARAM_EDGE_METHOD, 4);
                ASSERT_EQ(v.find(h, img.data()), 1);
                const Results r = Results::Of(v, h);
                const std::string what = "orientation " + std::to_string(orientation) + " width " +
                                         std::to_string(c.width) + " sampling " + std::to_string(sampling);
                EXPECT_NEAR(r.distance, c.width, 0.1) << what;
                // The image puts pixel c at c; direct and bilinear samples at c + 0.5.
                const double shift = sampling <= 1 ? 0.5 : 0.0;
                const double nx = std::cos(b.angle), ny = -std::sin(b.angle);  // across the band
                double error[2] = {};
                for (int k = 0; k < 2; ++k) {
                    const int line = 2 * k;
                    const double mx = (r.sx[line] + r.ex[line]) / 2 - shift, my = (r.sy[line] + r.ey[line]) / 2 - shift;
                    const double across = (mx - b.cx) * nx + (my - b.cy) * ny;
                    error[k] = across - (k == 0 ? -1 : 1) * c.width / 2 * (orientation == 0 ? 1 : -1);
                    if (sampling != 2) {
                        EXPECT_NEAR(error[k], 0.0, 0.1) << what << " line " << line;
                    }
                }
                if (sampling == 2) {
                    EXPECT_NEAR(error[0], error[1], 0.1) << what;
                    EXPECT_LT(std::fabs(error[0]), 0.35) << what;
                }
                EXPECT_EQ(LastRun::Of(v, h).located, 1.0);
            }
}

TEST(VesmarSubPixel, NarrowBandKeepsTheWholeIndexSteps) {
    // A dark band one pixel wide read by inverse-distance samples gives a
    // single low profile value: the windows reach across the band, so the
    // edges stay where edge method 0 puts them.
    Vesmar v;
    Band b;
    b.cx = 110;
    b.width = 1;
    b.sigma = 0;
    std::vector<uint8_t> img = BandImage(640, 480, b);
    Results byMethod[2];
    LastRun runs[2];
    for (int k = 0; k < 2; ++k) {
        const int h = v.Measurer(0, 50, 100, 170, 300);
        v.Set(h, VESMAR_PARAM_SAMPLE_METHOD, 2);
        v.Set(h, VESMAR_PARAM_EDGE_METHOD, k == 0 ? 0 : 4);
        ASSERT_EQ(v.find(h, img.data()), 1);
        byMethod[k] = Results::Of(v, h);
        runs[k] = LastRun::Of(v, h);
        v.free(h);
    }
    ASSERT_EQ(runs[1].profile[60], 40.0);  // column 110
    EXPECT_EQ(runs[1].steps[2], runs[1].steps[0]);
    EXPECT_EQ(runs[1].steps[3], runs[1].steps[1]);
    EXPECT_EQ(runs[0].profile, runs[1].profile);
    EXPECT_EQ(byMethod[1].distance, byMethod[0].distance);
    for (int line : {0, 2}) {
        EXPECT_EQ(byMethod[1].sx[line], byMethod[0].sx[line]);
        EXPECT_EQ(byMethod[1].ex[line], byMethod[0].ex[line]);
        EXPECT_EQ(byMethod[1].slopes[line], byMethod[0].slopes[line]);
    }
}

TEST(VesmarSubPixel, LocatedFlagTellsAFreshResultFromAStaleOne) {
    Vesmar v;
    std::vector<uint8_t> img = DescribedBand();
    std::vector<uint8_t> flat(img.size(), 120);
    const int h = v.Measurer(0, 50, 100, 170, 300);
    v.Set(h, VESMAR_PARAM_EDGE_METHOD, 4);
    LastRun fresh = LastRun::Of(v, h);  // no call yet
    EXPECT_EQ(fresh.located, 0.0);
    EXPECT_EQ(fresh.n, 0.0);
    for (double s : fresh.steps) EXPECT_EQ(s, -1.0);

    ASSERT_EQ(v.find(h, img.data()), 1);
    const Results band = Results::Of(v, h);
    EXPECT_EQ(LastRun::Of(v, h).located, 1.0);
    // A miss keeps the results but clears the flag and the profile.
    ASSERT_EQ(v.find(h, flat.data()), 1);
    EXPECT_TRUE(Results::Of(v, h) == band);
    const LastRun miss = LastRun::Of(v, h);
    EXPECT_EQ(miss.located, 0.0);
    EXPECT_EQ(miss.n, 0.0);
    for (double s : miss.steps) EXPECT_EQ(s, -1.0);
    ASSERT_EQ(v.find(h, img.data()), 1);
    EXPECT_EQ(LastRun::Of(v, h).located, 1.0);
    EXPECT_TRUE(Results::Of(v, h) == band);
    // Refused parameters clear it too.
    v.Set(h, VESMAR_PARAM_EDGE_KIND, 11);
    ASSERT_EQ(v.find(h, img.data()), 0);
    EXPECT_EQ(LastRun::Of(v, h).located, 0.0);
    v.Set(h, VESMAR_PARAM_EDGE_KIND, 2);

    // Null buffers copy nothing; other types have none of these results.
    double one = 7, four[4] = {};
    ASSERT_EQ(v.find(h, img.data()), 1);
    EXPECT_EQ(v.inquire(h, kInquireLocated, nullptr, nullptr), 0);
    EXPECT_EQ(v.inquire(h, kInquireProfileInfo, &one, nullptr), 0);
    EXPECT_EQ(one, 7.0);
    EXPECT_EQ(v.inquire(h, kInquireProfileInfo, nullptr, four), 0);
    EXPECT_EQ(v.inquire(h, kInquireProfile, nullptr, nullptr), 0);
    EXPECT_EQ(v.inquire(h, 7, &one, four), 0);
    const int other = v.Alloc(1);
    for (int id : {kInquireLocated, kInquireProfileInfo, kInquireProfile})
        EXPECT_EQ(v.inquire(other, id, &one, four), 0) << id;
    EXPECT_EQ(one, 7.0);
    v.free(other);
    v.free(h);
}

TEST(VesmarRelease, PrintsNothing) {
#if VESMAR_DIAGNOSTICS_BUILD
    GTEST_SKIP() << "diagnostic build";
#endif
    Vesmar v;
    std::vector<uint8_t> img = BandImage(640, 480, Band{});
    const int h = v.Measurer(0, 250, 100, 390, 380);
    // Capturing starts after loading and setup, so only output from the two find calls counts: one
    // refused, one successful.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    v.find(h, nullptr);
    v.find(h, img.data());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    v.free(h);
}

TEST(VesmarRegistry, ObjectsStillRegisteredAreFreedOnUnload) {
    // Under the leak checker an object left registered at unload would be
    // reported; after reloading the registry is empty again.
    {
        Vesmar v;
        // Neither handle is freed, on purpose; the end of this scope destroys the library object
        // while both are registered.
        v.Alloc();
        v.Alloc(0, 8192, 8192);
    }
    Vesmar again;
    // Had the registry survived with its two objects, the lowest free handle would be 3.
    EXPECT_EQ(again.Alloc(), 1);
    again.free(1);
}

}  // namespace
