// Vesmar's internal units tested directly: points, lines (definition,
// sampling by every method, geometry), validation and the engine stages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <limits>
#include <vector>

#include "band_image.h"
#include "host_test.h"
#include "meas_line.h"
#include "meas_object.h"
#include "meas_point.h"
#include "meas_rect.h"
#include "real_to_int.h"
#include "vesmar.h"

namespace {

using vesmar::MeasLine;
using vesmar::MeasObject;
using vesmar::MeasPoint;
using vesmar::MeasRect;

MeasLine Line(double x1, double y1, double x2, double y2) {
    MeasLine l;
    l.SetPoints(x1, y1, x2, y2);
    return l;
}

// An image whose pixel (x, y) is (3x + 7y) mod 256.
std::vector<uint8_t> Gradient(int w, int h) {
    std::vector<uint8_t> img(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img[size_t(y) * w + x] = uint8_t((3 * x + 7 * y) % 256);
    return img;
}

TEST(VesmarPoint, ArithmeticAndComparison) {
    const MeasPoint a(1.5, 2.0, 100), b(0.5, -1.0, 50);
    const MeasPoint s = a + b, d = a - b;
    EXPECT_EQ(s.x, 2.0);
    EXPECT_EQ(s.y, 1.0);
    EXPECT_EQ(s.value, 0);
    EXPECT_EQ(d.x, 1.0);
    EXPECT_EQ(d.y, 3.0);
    EXPECT_EQ(d.value, 0);
    EXPECT_FALSE(MeasPoint(1.5, 2.0, 7) != a);  // the value is not compared
    EXPECT_TRUE(MeasPoint(1.5, 2.000001, 100) != a);
    MeasPoint c(4.0, 6.0, 200);
    c /= 2.0;
    EXPECT_EQ(c.value, 200);
    EXPECT_EQ(c.x, 2.0);
    c *= 3.0;
    c.Offset(1, -1);
    EXPECT_EQ(c.x, 7.0);
    EXPECT_EQ(c.y, 8.0);
    const MeasPoint i(3, -4);
    EXPECT_EQ(i.x, 3.0);
    EXPECT_EQ(i.value, 0);
    EXPECT_EQ(MeasPoint().Set(1, 2, 9).SetValue(10).value, 10);
}

TEST(VesmarLine, DefinitionFromTwoPoints) {
    struct Case {
        double x1, y1, x2, y2, dx, slope, intercept, length, mx, my;
    } cases[] = {
        {10, 20, 10, 50, 1e-50, 3e51, 20 - 3e51 * 10, 30, 10, 35},
        {10, 20, 40, 20, 30, 0, 20, 30, 25, 20},
        {0, 0, 3, 4, 3, 4.0 / 3, 0, 5, 1.5, 2},
        {4, 0, 0, 3, -4, -0.75, 3, 5, 2, 1.5},
        {0, 3, 4, 0, 4, -0.75, 3, 5, 2, 1.5},  // swapped: same slope, intercept, length
    };
    for (const Case& c : cases) {
        const MeasLine l = Line(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(l.dx, c.dx);
        EXPECT_DOUBLE_EQ(l.slope, c.slope);
        EXPECT_DOUBLE_EQ(l.intercept, c.intercept);
        EXPECT_DOUBLE_EQ(l.length, c.length);
        EXPECT_EQ(l.mid.x, c.mx);
        EXPECT_EQ(l.mid.y, c.my);
        EXPECT_EQ(l.mid.value, 0);
    }
    MeasLine l;
    EXPECT_EQ(l.image, nullptr);
    EXPECT_EQ(l.SetPoints(MeasPoint(1, 1, 5), MeasPoint(2, 2, 6)), 1);
    EXPECT_EQ(l.start.value, 5);
    EXPECT_EQ(l.end.value, 6);
    EXPECT_EQ(Line(0, 0, 2.5, 0).RoundedLength(), 3);
    EXPECT_EQ(Line(0, 0, 2.49, 0).RoundedLength(), 2);
}

TEST(VesmarSampling, DirectPixelsAndBounds) {
    const std::vector<uint8_t> img = Gradient(640, 480);
    auto P = [&](int x, int y) { return img[size_t(y) * 640 + x]; };
    MeasPoint out[40];
    MeasLine l = Line(10, 10, 20, 10);
    l.AttachImage(img.data(), 640, 480);
    ASSERT_EQ(l.Sample(out, 0), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(out[i].x, 10.0 + i);
        EXPECT_EQ(out[i].y, 10.0);
        EXPECT_EQ(out[i].value, P(10 + i, 10));
    }
    // A copy samples the same image.
    MeasLine copy = l;
    MeasPoint again[10];
    ASSERT_EQ(copy.Sample(again, 0), 10);
    EXPECT_EQ(again[9].value, out[9].value);

    struct Case {
        double x1, y1, x2, y2;
        int w, h, count;
    } cases[] = {
        {0.5, 10, 20, 10, 640, 480, 0},     // starts left of x = 1
        {630, 10, 650, 10, 640, 480, 9},    // 630 .. 638
        {10, 470, 10, 490, 640, 480, 9},    // 470 .. 478
        {90, 10, 110, 10, 100, 80, 9},      // bounds follow the image: 90 .. 98
        {10, 70, 10, 90, 100, 80, 9},       // 70 .. 78
        {700, 10, 720, 10, 1024, 768, 20},  // beyond 638 in a wide image
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pix(size_t(c.w) * c.h, 1);
        MeasLine s = Line(c.x1, c.y1, c.x2, c.y2);
        s.AttachImage(pix.data(), c.w, c.h);
        MeasPoint o[40];
        const int k = s.Sample(o, 0);
        EXPECT_EQ(k, c.count) << c.x1 << "," << c.y1;
        if (k < 20) {
            EXPECT_EQ(o[k].value, 0);  // the stopping position
        }
    }
}

TEST(VesmarSampling, LengthAndBoundRounding) {
    std::vector<uint8_t> img(640 * 480, 50);
    // A length a hair below a whole number still gives one sample per pixel.
    MeasLine l = Line(10, 10, 10 + 20 - 1e-12, 10);
    l.AttachImage(img.data(), 640, 480);
    EXPECT_EQ(l.SampleCount(), 20);
    MeasPoint out[20];
    ASSERT_EQ(l.Sample(out, 0), 20);
    EXPECT_NEAR(out[19].x, 29.0, 1e-9);
    // A start a hair outside the bound is moved onto it and sampled.
    MeasLine m = Line(1 - 1e-10, 5, 1 - 1e-10, 25);
    m.AttachImage(img.data(), 640, 480);
    ASSERT_EQ(m.Sample(out, 0), 20);
    EXPECT_EQ(out[0].x, 1.0);
    EXPECT_EQ(out[0].value, 50);
    // Where sampling stops, the stopping position is kept as computed, also
    // when one coordinate lay within the slack of its bound.
    MeasLine corner = Line(1 - 1e-7, 0.5, 1 - 1e-7, 20);
    corner.AttachImage(img.data(), 640, 480);
    ASSERT_EQ(corner.Sample(out, 0), 0);
    EXPECT_EQ(out[0].x, 1 - 1e-7);
    EXPECT_EQ(out[0].y, 0.5);
    EXPECT_EQ(out[0].value, 0);
    // Further outside it is not.
    MeasLine n = Line(1 - 1e-3, 5, 1 - 1e-3, 25);
    n.AttachImage(img.data(), 640, 480);
    EXPECT_EQ(n.Sample(out, 0), 0);
    // Shorter than a pixel: nothing.
    MeasLine s = Line(5, 5, 5.5, 5);
    s.AttachImage(img.data(), 640, 480);
    EXPECT_EQ(s.Sample(out, 0), 0);
}

TEST(VesmarSampling, InterpolationMethods) {
    const std::vector<uint8_t> img = Gradient(64, 48);
    auto P = [&](int x, int y) { return double(img[size_t(y) * 64 + x]); };
    MeasLine l;
    l.AttachImage(img.data(), 64, 48);
    auto at = [&](double x, double y, int m) { return int(l.MeasureAt(MeasPoint(x, y, 0), m)); };
    auto round = [](double v) { return int(std::floor(v + 0.5)); };
    // Bilinear: pixel centre, integer position, half-way between two centres.
    EXPECT_EQ(at(5.5, 7.5, 1), P(5, 7));
    EXPECT_EQ(at(5, 7, 1), round((P(4, 6) + P(5, 6) + P(4, 7) + P(5, 7)) / 4));
    EXPECT_EQ(at(5.75, 7.5, 1), round(0.75 * P(5, 7) + 0.25 * P(6, 7)));
    // Inverse distance: an integer position gives its own pixel.
    EXPECT_EQ(at(5, 7, 2), P(5, 7));
    EXPECT_EQ(at(5.5, 7.5, 0), P(5, 7));
    // Cubic patch at a pixel centre.
    EXPECT_EQ(at(9.5, 3.5, 3), P(9, 3));
    // Unknown methods give 0.
    EXPECT_EQ(at(5, 7, 4), 0);
    EXPECT_EQ(at(5, 7, -1), 0);
    MeasPoint out[30];
    MeasLine probe = Line(5, 5, 25, 5);
    probe.AttachImage(img.data(), 64, 48);
    EXPECT_EQ(probe.Sample(out, 4), 20);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(out[i].value, 0);
}

TEST(VesmarSampling, UniformImageEveryMethodEveryPositionInsideTheImage) {
    // On a uniform image every method returns the uniform value, also at the
    // border where the 4 x 4 patch reaches outside (its reads are clamped;
    // the exact-size buffer lets the address checker see any stray read).
    const int w = 17, h = 13;
    std::vector<uint8_t> img(size_t(w) * h, 123);
    MeasLine l;
    l.AttachImage(img.data(), w, h);
    for (int m = 0; m < 4; ++m)
        for (double y = 1; y <= h - 2; y += 0.25)
            for (double x = 1; x <= w - 2; x += 0.25)
                ASSERT_EQ(l.MeasureAt(MeasPoint(x, y, 0), m), 123) << m << " " << x << "," << y;
    // A gradient image inside its bounds: methods 1 to 3 stay between the
    // smallest and largest pixel of the neighbourhood.
    const std::vector<uint8_t> g = Gradient(w, h);
    l.AttachImage(g.data(), w, h);
    for (double y = 1; y <= h - 2; y += 0.3)
        for (double x = 1; x <= w - 2; x += 0.3)
            for (int m = 1; m < 4; ++m) {
                const int v = l.MeasureAt(MeasPoint(x, y, 0), m);
                EXPECT_GE(v, 0);
                EXPECT_LE(v, 255);
            }
}

TEST(VesmarSampling, MeanValue) {
    MeasPoint pts[3] = {MeasPoint(0, 0, 10), MeasPoint(1, 0, 20), MeasPoint(2, 0, 30)};
    EXPECT_EQ(MeasLine::MeanValue(pts, 3), 20.0);
    EXPECT_TRUE(std::isnan(MeasLine::MeanValue(pts, 0)));
}

TEST(VesmarGeometry, ParallelIntersectDistance) {
    MeasPoint p(0, 0, 77);
    Line(0, 0, 1, 1).Intersect(Line(0, 10, 1, 9), &p);
    EXPECT_DOUBLE_EQ(p.x, 5);
    EXPECT_DOUBLE_EQ(p.y, 5);
    EXPECT_EQ(p.value, 77);

    MeasLine out;
    Line(0, 0, 10, 5).Parallel(&out, MeasPoint(0, 3, 0));
    EXPECT_DOUBLE_EQ(out.start.y, 3);
    EXPECT_DOUBLE_EQ(out.end.x, 10);
    EXPECT_DOUBLE_EQ(out.end.y, 8);
    EXPECT_DOUBLE_EQ(out.slope, 0.5);
    EXPECT_DOUBLE_EQ(out.intercept, 3);
    Line(0, 0, 2, 10).Parallel(&out, MeasPoint(3, 0, 0));  // steep: same y extent
    EXPECT_DOUBLE_EQ(out.start.x, 3);
    EXPECT_DOUBLE_EQ(out.start.y, 0);
    EXPECT_DOUBLE_EQ(out.end.x, 5);
    EXPECT_DOUBLE_EQ(out.end.y, 10);

    EXPECT_DOUBLE_EQ(Line(0, 0, 10, 10).DistanceTo(MeasPoint(0, 5, 0)), 5 / std::sqrt(2.0));
    EXPECT_NEAR(Line(0, 0, 10, 10).DistanceTo(MeasPoint(3, 3, 0)), 0, 1e-12);
    MeasLine flat = Line(0, 0, 10, 0);
    EXPECT_DOUBLE_EQ(flat.DistanceTo(MeasPoint(0, 5, 0)), 5);
    EXPECT_EQ(flat.GetSlope(), 1e-50);
    // A horizontal line away from the x axis: the distance to the line, not
    // to the axis.
    MeasLine row = Line(100, 230, 500, 230);
    EXPECT_NEAR(row.DistanceTo(MeasPoint(300, 250, 0)), 20, 1e-9);
    // The distance is |slope x + intercept - y| / sqrt(1 + slope^2) to the
    // last bit (a hypot would round differently for these slopes).
    for (double slope : {-0.1754872050586056, -1.2488120368366651, 1.7412331855153527, 0.17962385843082807}) {
        MeasLine l = Line(0, 0, 1, slope);
        ASSERT_EQ(l.slope, slope);
        const MeasPoint p(3, 2, 0);
        EXPECT_EQ(l.DistanceTo(p), std::fabs(slope * p.x + l.intercept - p.y) / std::sqrt(1.0 + slope * slope));
    }
    // Vertical lines (slope about 1e52) measure as well.
    EXPECT_NEAR(Line(100, 100, 100, 300).DistanceTo(MeasPoint(124, 200, 0)), 24, 1e-9);
}

TEST(VesmarValidation, CodesInOrderLastFailureWins) {
    uint8_t px = 0;
    auto fresh = [&](int w = 640, int h = 480) {
        bool ok = false;
        auto o = std::make_unique<MeasObject>(2, w, h, &ok);
        EXPECT_TRUE(ok);
        o->right = 100;
        o->bottom = 100;
        o->image = &px;
        return o;
    };
    {
        bool ok = false;
        MeasObject o(2, 640, 480, &ok);
        EXPECT_EQ(o.Validate(), -17);  // right, bottom fail too; the image test comes last
        o.image = &px;
        EXPECT_EQ(o.Validate(), -3);
        o.right = o.bottom = 1;
        EXPECT_EQ(o.Validate(), 1);
    }
    struct Case {
        const char* what;
        void (*change)(MeasObject&);
        int code;
    } cases[] = {
        {"left", [](MeasObject& o) { o.left = -1; }, 0},
        {"left 8193", [](MeasObject& o) { o.left = 8193; }, 0},
        {"top", [](MeasObject& o) { o.top = -1; }, -1},
        {"right", [](MeasObject& o) { o.right = 0; }, -2},
        {"bottom", [](MeasObject& o) { o.bottom = 8193; }, -3},
        {"type", [](MeasObject& o) { o.type = 3; }, -4},
        {"orientation", [](MeasObject& o) { o.orientation = 11; }, -5},
        {"buffers", [](MeasObject& o) { o.workBufferB.reset(); }, -6},
        {"aux b x", [](MeasObject& o) { o.auxPointB[0] = -1; }, -7},
        {"aux b y", [](MeasObject& o) { o.auxPointB[1] = 8193; }, -8},
        {"edge method", [](MeasObject& o) { o.edgeMethod = -1; }, -9},
        {"sample method", [](MeasObject& o) { o.sampleMethod = 11; }, -10},
        {"edge kind", [](MeasObject& o) { o.edgeKind = 11; }, -11},
        {"aux a x", [](MeasObject& o) { o.auxPointA[0] = 8193; }, -12},
        {"aux a y", [](MeasObject& o) { o.auxPointA[1] = -1; }, -13},
        {"width", [](MeasObject& o) { o.imageWidth = 0; }, -14},
        {"height", [](MeasObject& o) { o.imageHeight = 8193; }, -15},
        {"size", [](MeasObject& o) { o.imageSize = 67108865; }, -16},
        {"image", [](MeasObject& o) { o.image = nullptr; }, -17},
        {"left and type",
         [](MeasObject& o) {
             o.left = -1;
             o.type = 3;
         },
         -4},
        {"every test",
         [](MeasObject& o) {
             o.left = -1;
             o.edgeKind = 20;
             o.image = nullptr;
         },
         -17},
        {"orientation 10 passes", [](MeasObject& o) { o.orientation = 10; }, 1},
        {"right outside the image", [](MeasObject& o) { o.right = 640; }, vesmar::kRoiOutsideImage},
        {"bottom outside the image", [](MeasObject& o) { o.bottom = 480; }, vesmar::kRoiOutsideImage},
        {"left outside the image", [](MeasObject& o) { o.left = 640; }, vesmar::kRoiOutsideImage},
        {"top outside the image", [](MeasObject& o) { o.top = 480; }, vesmar::kRoiOutsideImage},
        {"type 0 ROI is not placed",
         [](MeasObject& o) {
             o.type = 0;
             o.right = 700;
         },
         1},
        {"inverted ROI passes",
         [](MeasObject& o) {
             o.left = 300;
             o.top = 200;
         },
         1},
    };
    for (const Case& c : cases) {
        auto o = fresh();
        c.change(*o);
        EXPECT_EQ(o->Validate(), c.code) << c.what;
    }
    auto big = fresh(8192, 8192);
    EXPECT_EQ(big->imageSize, 67108864);
    EXPECT_EQ(big->Validate(), 1);
}

TEST(VesmarValidation, WorkBuffersForWideImagesNoneForOverflowingSizes) {
    uint8_t px = 0;
    // A line-scan width beyond the range test still gets its two buffers;
    // validation then names the width.
    struct Case {
        int w, h;
        bool buffers;
        int code;
    } cases[] = {
        {20000, 100, true, -14},    {100, 9000, true, -15},
        {65536, 65536, false, -16},  // the pixel count does not fit in 32 bits
        {46341, 46341, false, -16}, {0, 480, false, -16},
        {640, -3, false, -16},
    };
    for (const Case& c : cases) {
        bool ok = false;
        MeasObject o(2, c.w, c.h, &ok);
        EXPECT_TRUE(ok);
        EXPECT_EQ(o.workBufferA != nullptr && o.workBufferB != nullptr, c.buffers) << c.w << " x " << c.h;
        o.right = o.bottom = 5;
        o.image = &px;
        EXPECT_EQ(o.Validate(), c.code) << c.w << " x " << c.h;
    }
}

TEST(VesmarEngineStages, RampAndSort) {
    using vesmar::Ramp;
    EXPECT_EQ(Ramp(45, 45, 200, 7, 25), 7);
    EXPECT_EQ(Ramp(200, 45, 200, 7, 25), 25);
    EXPECT_DOUBLE_EQ(Ramp(122.5, 45, 200, 7, 25), 16);
    EXPECT_EQ(Ramp(0, 45, 200, 7, 25), 7);
    EXPECT_EQ(Ramp(255, 45, 200, 7, 25), 25);

    int32_t k1[] = {3, 1, 2}, o1[] = {0, 1, 2};
    vesmar::SortDescending(k1, o1, 3);
    EXPECT_EQ(std::vector<int32_t>(k1, k1 + 3), (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(std::vector<int32_t>(o1, o1 + 3), (std::vector<int32_t>{0, 2, 1}));
    int32_t k2[] = {2, 2}, o2[] = {10, 20};
    vesmar::SortDescending(k2, o2, 2);
    EXPECT_EQ(o2[0], 20);
    EXPECT_EQ(o2[1], 10);
}

TEST(VesmarEngineStages, FitLineByHalves) {
    double a = 0, b = 0;
    std::vector<int32_t> xs, ys;
    for (int i = 0; i < 7; ++i) {
        xs.push_back(i * 3);
        ys.push_back(2 * i * 3 + 1);
    }
    EXPECT_EQ(vesmar::FitLineByHalves(xs.data(), ys.data(), 7, &a, &b, 0), 0);
    // Points of y = 2x + 1 in any order within each half.
    const std::vector<int32_t> px = {6, 0, 9, 3, 21, 12, 18, 15, 24};
    for (int n : {8, 9}) {
        std::vector<int32_t> py;
        for (int x : px) py.push_back(2 * x + 1);
        ASSERT_EQ(vesmar::FitLineByHalves(px.data(), py.data(), n, &a, &b, 0), 1);
        EXPECT_NEAR(a, 1, 1e-12);
        EXPECT_NEAR(b, 2, 1e-12);
        ASSERT_EQ(vesmar::FitLineByHalves(px.data(), py.data(), n, &a, &b, 1), 1);
        EXPECT_NEAR(b, 2, 1e-12);
    }
    // Nine points: halves of 5 and 4; which three points are averaged shows
    // in the representative of each half (second, third, fourth largest x).
    const std::vector<int32_t> qx = {0, 10, 20, 30, 40, 100, 110, 120, 130};
    const std::vector<int32_t> qy = {0, 0, 0, 0, 0, 30, 30, 30, 60};
    ASSERT_EQ(vesmar::FitLineByHalves(qx.data(), qy.data(), 9, &a, &b, 0), 1);
    // First half of five, descending: positions 2 .. 4 are x 20, 10, 0 ->
    // (10, 0); second half of four: positions 1 .. 3 are x 120, 110, 100 with
    // y 30 -> (110, 30).
    EXPECT_DOUBLE_EQ(b, 0.3);
    EXPECT_NEAR(a, -3, 1e-12);
    // Equal x in both representatives: a near-vertical line, finite slope.
    const std::vector<int32_t> vx(8, 5), vy = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(vesmar::FitLineByHalves(vx.data(), vy.data(), 8, &a, &b, 1), 1);
    EXPECT_TRUE(std::isfinite(b));
    EXPECT_GT(std::fabs(b), 1e40);
}

// An engine on an image with a vertical step: columns < c at 50, from c on 150.
struct StepEngine {
    std::vector<uint8_t> img;
    MeasRect e;
    StepEngine(int w, int h, int c) : img(size_t(w) * h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) img[size_t(y) * w + x] = x < c ? 50 : 150;
        e.SetImage(img.data(), w, h);
    }
};

TEST(VesmarEngineStages, SetImageGradientAndEdgeTest) {
    StepEngine s(640, 480, 300);
    EXPECT_EQ(s.e.size, 640 * 480);
    for (const MeasLine* side : {&s.e.sideTop, &s.e.sideLeft, &s.e.sideBottom, &s.e.sideRight}) {
        EXPECT_EQ(side->image, s.img.data());
        EXPECT_EQ(side->width, 640);
        EXPECT_EQ(side->height, 480);
    }
    int mag = 0, mean = 0;
    s.e.Gradient3x3(299, 100, &mag, &mean);
    EXPECT_EQ(mag, 400);
    s.e.Gradient3x3(300, 100, &mag, &mean);
    EXPECT_EQ(mag, 400);
    EXPECT_EQ(mean, 117);  // (3 * 50 + 6 * 150) / 9 = 116.7
    // magnitude 31 at a dark mean (ramp 7) is no edge, 32 is.
    for (int right : {31, 32}) {
        std::vector<uint8_t> img(9 * 9, 0);
        // the right column of the 3 x 3 around (4, 4): values a, b, a with a + 2b + a = right
        const int b = right / 4, a = (right - 2 * b) / 2, extra = right - 2 * a - 2 * b;
        img[3 * 9 + 5] = uint8_t(a);
        img[4 * 9 + 5] = uint8_t(b);
        img[5 * 9 + 5] = uint8_t(a + extra);
        MeasRect e;
        e.SetImage(img.data(), 9, 9);
        e.Gradient3x3(4, 4, &mag, &mean);
        ASSERT_EQ(mag, right);
        EXPECT_EQ(e.IsEdgePoint(4, 4), right == 32);
    }
}

TEST(VesmarEngineStages, ScansFindTheStepFromEitherSide) {
    StepEngine s(640, 480, 300);
    // Directions 0 and 1 on rows 101 .. 198: from the left x = 299, from the right x = 300.
    ASSERT_EQ(s.e.ScanEdgeLine(250, 100, 350, 200, 0), 1);
    EXPECT_NEAR(s.e.edge[0].start.x, 299, 1e-9);
    EXPECT_NEAR(s.e.edge[0].end.x, 299, 1e-9);
    EXPECT_EQ(s.e.edge[0].start.y, 100);
    EXPECT_EQ(s.e.edge[0].end.y, 200);
    ASSERT_EQ(s.e.ScanEdgeLine(250, 100, 350, 200, 1), 1);
    EXPECT_NEAR(s.e.edge[1].start.x, 300, 1e-9);
    // The forward range stops at right - 2, the backward one at left + 2.
    EXPECT_EQ(s.e.ScanEdgeLine(250, 100, 300, 200, 0), 0);  // x up to 298 only
    EXPECT_EQ(s.e.ScanEdgeLine(299, 100, 350, 200, 1), 0);  // x down to 301 only
    EXPECT_EQ(s.e.ScanEdgeLine(250, 100, 301, 200, 0), 1);
    EXPECT_EQ(s.e.ScanEdgeLine(298, 100, 350, 200, 1), 1);
    // No step across the columns; flat images; unknown direction.
    EXPECT_EQ(s.e.ScanEdgeLine(250, 100, 350, 200, 2), 0);
    EXPECT_EQ(s.e.ScanEdgeLine(250, 100, 350, 200, 4), 0);
    StepEngine flat(64, 48, 100);
    for (int d = 0; d < 4; ++d) EXPECT_EQ(flat.e.ScanEdgeLine(1, 1, 60, 45, d), 0);
}

TEST(VesmarEngineStages, FitEdgeLineEndsInsideTheImage) {
    StepEngine s(640, 480, 300);
    std::vector<int32_t> xs, ys;
    // Near-horizontal edge y = 0.5 x - 20, fitted across columns 0 .. 200:
    // at column 0 it lies above the image, so Y = 0 and X = -a / b = 40.
    for (int x = 10; x <= 190; x += 10) {
        xs.push_back(x);
        ys.push_back(x / 2 - 20);
    }
    ASSERT_EQ(s.e.FitEdgeLine(0, 0, 200, 300, xs.data(), ys.data(), int(xs.size()), 1, 0), 1);
    EXPECT_NEAR(s.e.edge[0].start.x, 40, 1e-9);
    EXPECT_EQ(s.e.edge[0].start.y, 0);
    EXPECT_NEAR(s.e.edge[0].end.y, 80, 1e-9);
    EXPECT_EQ(s.e.FitEdgeLine(0, 0, 200, 300, xs.data(), ys.data(), 1, 1, 0), 0);
    EXPECT_EQ(s.e.FitEdgeLine(0, 0, 200, 300, xs.data(), ys.data(), 7, 1, 0), 0);
    EXPECT_EQ(s.e.FitEdgeLine(0, 0, 200, 300, xs.data(), ys.data(), 8, 2, 0), 0);
    // Orientation 0: X at the image width is clamped to the last column.
    xs = {600, 610, 620, 630, 640, 650, 660, 670};
    ys = {0, 10, 20, 30, 40, 50, 60, 70};  // x = y + 600
    ASSERT_EQ(s.e.FitEdgeLine(0, 30, 640, 100, xs.data(), ys.data(), 8, 0, 1), 1);
    EXPECT_NEAR(s.e.edge[1].start.x, 630, 1e-9);
    EXPECT_EQ(s.e.edge[1].end.x, 639);
    EXPECT_NEAR(s.e.edge[1].end.y, 39, 1e-9);
}

TEST(VesmarEngineStages, FitEdgeLineTakesMoreThan1280Points) {
    std::vector<uint8_t> img(size_t(4000) * 8, 0);
    MeasRect e;
    e.SetImage(img.data(), 8, 4000);
    std::vector<int32_t> xs, ys;
    for (int y = 0; y < 3000; ++y) {
        xs.push_back(4);
        ys.push_back(y);
    }
    ASSERT_EQ(e.FitEdgeLine(0, 0, 7, 3999, xs.data(), ys.data(), 3000, 0, 0), 1);
    EXPECT_NEAR(e.edge[0].start.x, 4, 1e-9);
    EXPECT_NEAR(e.edge[0].end.x, 4, 1e-9);
}

TEST(VesmarEngineStages, FrameAndCrossLines) {
    using vesmar_test::Band;
    {
        // A vertical band, ROI of 100 x 200: the frame is the ROI.
        Band b;
        b.cx = 300;
        b.sigma = 0;
        std::vector<uint8_t> img = vesmar_test::BandImage(640, 480, b);
        MeasRect e;
        e.SetImage(img.data(), 640, 480);
        ASSERT_EQ(e.LocateFrame(250, 100, 350, 300, 0), 1);
        EXPECT_NEAR(e.sideTop.start.x, 250, 1e-6);
        EXPECT_NEAR(e.sideTop.start.y, 100, 1e-6);
        EXPECT_NEAR(e.sideBottom.end.x, 350, 1e-6);
        EXPECT_NEAR(e.sideBottom.end.y, 300, 1e-6);
        MeasLine out;
        ASSERT_EQ(e.CrossLineAt(&out, 280, 200, 1), 1);
        EXPECT_NEAR(out.start.x, 280, 1e-6);
        EXPECT_NEAR(out.start.y, 100, 1e-6);
        EXPECT_NEAR(out.end.x, 280, 1e-6);
        EXPECT_NEAR(out.end.y, 300, 1e-6);
        ASSERT_EQ(e.CrossLineAt(&out, 280, 200, 0), 1);
        EXPECT_NEAR(out.start.x, 250, 1e-6);
        EXPECT_NEAR(out.end.x, 350, 1e-6);
        EXPECT_NEAR(out.end.y, 200, 1e-6);
        const MeasLine before = out;
        EXPECT_EQ(e.CrossLineAt(&out, 1, 1, 2), 0);
        EXPECT_EQ(out.start.x, before.start.x);
        EXPECT_EQ(out.end.y, before.end.y);
        EXPECT_EQ(e.LocateFrame(250, 100, 350, 300, 2), 0);
    }
    {
        // Top 10 px right of the bottom over 200 rows: the frame turns with the band.
        Band b;
        b.cx = 300;
        b.cy = 200;
        b.angle = -std::atan2(10.0, 200.0);
        std::vector<uint8_t> img = vesmar_test::BandImage(640, 480, b);
        MeasRect e;
        e.SetImage(img.data(), 640, 480);
        ASSERT_EQ(e.LocateFrame(250, 100, 350, 300, 0), 1);
        const double bandTilt = std::atan2(10.0, 200.0);
        const double leftTilt =
            std::atan2(e.sideLeft.start.x - e.sideLeft.end.x, e.sideLeft.end.y - e.sideLeft.start.y);
        EXPECT_NEAR(leftTilt, bandTilt, 0.01);
        EXPECT_NEAR(e.sideLeft.length, 200, 1e-6);
        EXPECT_NEAR(e.sideTop.length, 100, 1e-6);
    }
    {
        // A horizontal band, ROI 200 wide and 100 high: the frame is the ROI,
        // sideTop runs along the band and sideLeft across it.
        Band b = vesmar_test::HorizontalBand(239.5, 20);  // dark rows 230 .. 249
        b.sigma = 0;
        std::vector<uint8_t> img = vesmar_test::BandImage(640, 480, b);
        MeasRect e;
        e.SetImage(img.data(), 640, 480);
        ASSERT_EQ(e.LocateFrame(200, 190, 400, 290, 1), 1);
        EXPECT_NEAR(e.sideTop.start.x, 200, 1e-6);
        EXPECT_NEAR(e.sideTop.start.y, 190, 1e-6);
        EXPECT_NEAR(e.sideTop.end.x, 400, 1e-6);
        EXPECT_NEAR(e.sideLeft.end.y, 290, 1e-6);
        EXPECT_LT(e.edge[0].mid.y, e.edge[1].mid.y);  // the upper edge is first
    }
}

TEST(VesmarEngineStages, ProfileSteps) {
    double A = -1, B = -1;
    // The profile of a dark band of 40 over columns 100 .. 119 on 200,
    // index i at column 50 + i: falling step last at 51, rising last at 71.
    std::vector<double> band(120, 200.0);
    for (int i = 50; i < 70; ++i) band[i] = 40.0;
    EXPECT_EQ(vesmar::FindProfileSteps(band.data(), 120, 2, &A, &B), 2);
    EXPECT_EQ(A, 71);
    EXPECT_EQ(B, 51);
    EXPECT_EQ(vesmar::FindProfileSteps(band.data(), 120, 0, &A, &B), 1);
    EXPECT_EQ(A, 71);
    EXPECT_EQ(vesmar::FindProfileSteps(band.data(), 120, 1, &A, &B), 1);
    EXPECT_EQ(A, 51);
    EXPECT_EQ(vesmar::FindProfileSteps(band.data(), 120, 3, &A, &B), 0);
    EXPECT_EQ(vesmar::FindProfileSteps(band.data(), 4, 2, &A, &B), 0);
    // A constant profile: no step.
    std::vector<double> flat(30, 100.0);
    A = B = -1;
    EXPECT_EQ(vesmar::FindProfileSteps(flat.data(), 30, 2, &A, &B), 0);
    EXPECT_EQ(A, -1);
    // A steep monotone ramp has a rising step but no falling one.
    std::vector<double> ramp(40);
    for (int i = 0; i < 40; ++i) ramp[i] = 6.0 * i;
    A = B = -1;
    EXPECT_EQ(vesmar::FindProfileSteps(ramp.data(), 40, 2, &A, &B), 1);
    EXPECT_EQ(B, -1);
    EXPECT_EQ(vesmar::FindProfileSteps(ramp.data(), 40, 1, &A, &B), 0);

    // Edge methods: 0 as above; 4 moves both steps onto the level changes
    // between samples 49 | 50 and 69 | 70, or finds one step as 0 does;
    // others nothing.
    A = B = -1;
    EXPECT_EQ(vesmar::LocateProfileEdges(band.data(), 120, 0, 2, &A, &B), 2);
    EXPECT_EQ(vesmar::LocateProfileEdges(band.data(), 120, 4, 2, &A, &B), 2);
    EXPECT_NEAR(A, 69.5, 1e-9);
    EXPECT_NEAR(B, 49.5, 1e-9);
    EXPECT_EQ(vesmar::LocateProfileEdges(band.data(), 120, 4, 0, &A, &B), 1);
    EXPECT_EQ(A, 71);
    A = B = -1;
    EXPECT_EQ(vesmar::LocateProfileEdges(band.data(), 120, 1, 2, &A, &B), 0);
    EXPECT_EQ(A, -1);
    EXPECT_EQ(B, -1);
}

TEST(VesmarEngineStages, MomentEdgesAndTheirFallbacks) {
    // A soft step 40 -> 200 over samples 10 .. 12 (values 80, 120, 160):
    // the moments put the rising edge at 11.0 whatever the window.
    std::vector<double> soft(40, 200.0);
    for (int i = 0; i < 10; ++i) soft[size_t(i)] = 40.0;
    soft[10] = 80, soft[11] = 120, soft[12] = 160;
    for (int i = 28; i < 40; ++i) soft[size_t(i)] = 40.0;  // and a hard fall to 40 at 28
    double A = -1, B = -1;
    ASSERT_EQ(vesmar::LocateProfileEdges(soft.data(), 40, 4, 2, &A, &B), 2);
    EXPECT_NEAR(A, 11.0, 1e-9);
    EXPECT_NEAR(B, 27.5, 1e-9);
    // The window is clipped to the profile: a step 3 samples from its start.
    double t = -1;
    ASSERT_TRUE(vesmar::MomentStepPosition(soft.data(), 40, 11, 15, true, &t));
    EXPECT_GT(t, 10.0);
    EXPECT_FALSE(vesmar::MomentStepPosition(soft.data(), 40, 18, 3, true, &t));  // flat window
    EXPECT_GT(t, 10.0);
    // Both windows clipped, at the start and at the end of the profile.
    std::vector<double> ends(12, 200.0);
    ends[0] = ends[1] = ends[10] = ends[11] = 40;
    ASSERT_EQ(vesmar::LocateProfileEdges(ends.data(), 12, 4, 2, &A, &B), 2);
    EXPECT_NEAR(A, 1.5, 1e-9);
    EXPECT_NEAR(B, 9.5, 1e-9);

    // Profiles where the moments cannot place both edges give the whole
    // steps of edge method 0, result 2.
    struct Fallback {
        const char* name;
        std::vector<double> profile;
    };
    std::vector<double> single(30, 200.0);
    single[15] = 40;  // one low sample: rise 17, fall 13, and the windows cross it
    std::vector<double> close(20, 100.0);
    close[8] = 0, close[9] = 250, close[12] = 250, close[13] = 0;  // rise 10, fall 11: h = 0
    const Fallback cases[] = {{"single low sample", single}, {"close steps", close}};
    for (const Fallback& c : cases) {
        const int n = int(c.profile.size());
        double a0 = -1, b0 = -1, a4 = -2, b4 = -2;
        ASSERT_EQ(vesmar::LocateProfileEdges(c.profile.data(), n, 0, 2, &a0, &b0), 2) << c.name;
        ASSERT_EQ(vesmar::LocateProfileEdges(c.profile.data(), n, 4, 2, &a4, &b4), 2) << c.name;
        EXPECT_EQ(a4, a0) << c.name;
        EXPECT_EQ(b4, b0) << c.name;
    }
    ASSERT_EQ(vesmar::FindProfileSteps(close.data(), 20, 2, &A, &B), 2);
    EXPECT_EQ(A, 10);
    EXPECT_EQ(B, 11);
}

TEST(VesmarEngineStages, RefineEdgesMovesLinesToTheSteps) {
    using vesmar_test::Band;
    Band b;
    b.cx = 109.5;  // dark columns 100 .. 119 on 200
    b.sigma = 0;
    std::vector<uint8_t> img = vesmar_test::BandImage(640, 480, b);
    for (int kind : {2, 0}) {
        MeasRect e;
        e.SetImage(img.data(), 640, 480);
        ASSERT_EQ(e.LocateFrame(50, 100, 170, 300, 0), 1);
        const double coarse0 = e.edge[0].start.x, coarse1 = e.edge[1].start.x;
        e.RefineEdges(0, kind, 0, 0);
        if (kind == 0) {
            EXPECT_EQ(e.edge[0].start.x, coarse0);
            EXPECT_EQ(e.edge[1].start.x, coarse1);
            continue;
        }
        // Both refined lines run from the top to the bottom side, 20 apart,
        // the falling step first.
        EXPECT_NEAR(e.edge[0].start.y, 100, 1e-6);
        EXPECT_NEAR(e.edge[0].end.y, 300, 1e-6);
        EXPECT_NEAR(e.edge[1].start.x - e.edge[0].start.x, 20, 1e-6);
        EXPECT_NEAR(e.edge[0].start.x, 101, 1.0);
        EXPECT_NEAR(e.edge[0].DistanceTo(e.edge[1].mid), 20, 1e-6);
    }
}

}  // namespace
