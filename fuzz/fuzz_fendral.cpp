/*
 * fuzz_fendral.cpp - libFuzzer target for Fendral, the fitting library (all
 * 20 exports).
 *
 * The exports on an image take a width and no height and trust the host to
 * keep every rectangle, segment, chord and ray inside the image. So the
 * harness builds each call as a careful host does: the image is exactly large
 * enough for what the call may read (AddressSanitizer reports any byte
 * beyond) - the rectangle with a one-pixel frame for the fits, and for the
 * axis measurements a frame wide enough for every chord through a centre in
 * the middle third of the rectangle (a chord from one side through such a
 * centre ends at most twice the rectangle's size beyond the opposite side).
 * Within that the fuzzer chooses everything: image contents (white discs,
 * rings and noise), rectangles, centres, thresholds, expected radii, the
 * fitting parameters (any bit pattern, sampleDivisor 0 and negative), the
 * diameter filter sigma, point lists (any count, coordinates up to the 32-bit
 * limits), matrices (singular, needing re-pivoting, any values), sort inputs
 * (NaN included) and null pointers.
 *
 * The state carries over from one input to the next, as in a host. After
 * every call the target checks what holds for every input:
 *   - parameters and sigma read back as set (the padding bytes untouched);
 *   - after a fit that stores a whole circle, the reported bounds and pixel
 *     follow its centre and radius by the rounding rule, and the values
 *     returned through the pointers are the stored ones;
 *   - declined line fits and refused calls write nothing; every null pointer
 *     makes an export do nothing;
 *   - start and end points, chords and rays report pixels inside the image
 *     (white ones where a white pixel was found); ray records number 2W + 2H,
 *     inner radii come sorted, ring widths are the distances of their points;
 *     the plain axes have min <= max;
 *   - FDV_DataSort output is sorted (without NaN) and a permutation.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fendral.h"
#include "fuzz_input.h"

namespace {

using vision_fuzz::ExactBuffer;
using vision_fuzz::FuzzInput;

constexpr int kMaxCalls = 16;

bool Same(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

int32_t Between(FuzzInput& in, int32_t lo, int32_t hi) {
    if (hi <= lo) return lo;
    return lo + int32_t(in.U32() % uint32_t(int64_t(hi) - lo + 1));
}

// The library's rounding rule: add 0.5, truncate; not representable: INT_MIN.
int32_t Round(double v) {
    const double t = v + 0.5;
    if (t > -2147483649.0 && t < 2147483648.0) return int32_t(t);
    return INT32_MIN;
}

double AnyDouble(FuzzInput& in) {
    const uint8_t t = in.U8();
    switch (t % 5) {
        case 0:
            return in.F64();
        case 1:
            return double(in.Int(100));
        case 2:
            return double(int8_t(in.U8())) / 16.0;
        case 3:
            return t & 8 ? NAN : (t & 16 ? INFINITY : -INFINITY);
        default:
            return in.U8() / 255.0;
    }
}

// An image of w x h with a white disc or ring (or noise) around (cx, cy).
struct Image {
    int32_t w = 0, h = 0;
    ExactBuffer buf{0};
    uint8_t* data() { return buf.data(); }
    uint8_t at(int32_t x, int32_t y) const { return buf[size_t(y) * size_t(w) + size_t(x)]; }
};

void Draw(FuzzInput& in, Image& img, int32_t w, int32_t h, double cx, double cy, double scale) {
    img.w = w;
    img.h = h;
    img.buf = ExactBuffer(size_t(w) * size_t(h));
    const uint8_t style = in.U8();
    if (style % 4 == 0) {
        in.Fill(img.data(), img.buf.size());
        if (style & 4)
            for (size_t i = 0; i < img.buf.size(); ++i) img.buf[i] = img.buf[i] & 1 ? 255 : 0;
        return;
    }
    const double outer = scale * (0.1 + in.U8() / 255.0), inner = (style % 4 == 2) ? outer * in.U8() / 300.0 : -1;
    const double ex = 0.6 + in.U8() / 255.0;  // ellipse stretch
    uint8_t noise[32];
    const size_t k = in.U8() % 32;
    for (size_t i = 0; i < k; ++i) noise[i] = in.U8();
    const bool gray = style & 8;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double dx = (x - cx) * ex, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
            uint8_t v = (d <= outer && d >= inner) ? 255 : 0;
            if (gray) v = v ? 200 : 40;
            if (k && noise[(size_t(y) * w + x) % k] > 250) v = uint8_t(255 - v);
            img.buf[size_t(y) * w + x] = v;
        }
}

void ExpectCircleBounds(const char* what) {
    CIRCLE_DATA_GET_STRUCT d;
    FDV_CircleDataGet(&d);
    FUZZ_CHECK(d.left == Round(d.centerX - d.radius) && d.top == Round(d.centerY - d.radius) &&
                   d.right == Round(d.centerX + d.radius) && d.bottom == Round(d.centerY + d.radius) &&
                   d.pixelX == Round(d.centerX) && d.pixelY == Round(d.centerY),
               "%s: bounds %d %d %d %d, pixel %d %d do not follow centre (%g, %g) and radius %g", what, d.left, d.top,
               d.right, d.bottom, d.pixelX, d.pixelY, d.centerX, d.centerY, d.radius);
}

void ExpectStored(double cx, double cy, double r, const char* what) {
    CIRCLE_DATA_GET_STRUCT d;
    FDV_CircleDataGet(&d);
    FUZZ_CHECK(Same(&d.centerX, &cx, 8) && Same(&d.centerY, &cy, 8) && Same(&d.radius, &r, 8),
               "%s: returned (%g, %g, %g), stored (%g, %g, %g)", what, cx, cy, r, d.centerX, d.centerY, d.radius);
}

// ---- parameters and sigma ----
void Parameters(FuzzInput& in, uint8_t flags) {
    if (flags & 0x10) {
        ExactBuffer raw(sizeof(CIRCLE_PARAM_STRUCT));
        CIRCLE_PARAM_STRUCT p;
        p.sampleDivisor = in.U8() % 4 == 0 ? in.Int() : Between(in, 1, 12);
        p.centerMargin = in.U8() % 4 == 0 ? AnyDouble(in) : in.U8() / 600.0;
        p.radiusLow = in.U8() % 4 == 0 ? AnyDouble(in) : in.U8() / 600.0;
        p.radiusHigh = in.U8() % 4 == 0 ? AnyDouble(in) : 0.3 + in.U8() / 300.0;
        p.outlierWeight = in.U8() % 4 == 0 ? AnyDouble(in) : double(int8_t(in.U8())) / 32.0;
        std::memcpy(raw.data(), &p, sizeof p);
        FDV_CircleParmeterSet((flags & 0x20) ? nullptr : reinterpret_cast<CIRCLE_PARAM_STRUCT*>(raw.data()));
        ExactBuffer back(sizeof(CIRCLE_PARAM_STRUCT), 0xA5);
        FDV_CircleParmeterGet(reinterpret_cast<CIRCLE_PARAM_STRUCT*>(back.data()));
        if (!(flags & 0x20)) {
            FUZZ_CHECK(Same(back.data(), raw.data(), 4) && Same(back.data() + 8, raw.data() + 8, 32),
                       "parameters read back");
            for (int i = 4; i < 8; ++i) FUZZ_CHECK(back[size_t(i)] == 0xA5, "the padding was written");
        }
        FDV_CircleParmeterGet(nullptr);
    } else {
        const double sigma = AnyDouble(in);
        if (!(flags & 0x20)) FDV_SetDiameterFilterSigma(sigma);
        double back = -1;
        FDV_GetDiameterFilterSigma(&back);
        if (!(flags & 0x20)) FUZZ_CHECK(Same(&back, &sigma, 8), "sigma %g read back as %g", sigma, back);
        FDV_GetDiameterFilterSigma(nullptr);
        FDV_CircleDataGet(nullptr);
    }
}

// ---- fits on a rectangle of an image ----
void RectFits(FuzzInput& in, uint8_t flags, int variant) {
    const int32_t W = Between(in, 1, 48), H = Between(in, 1, 48);
    const int32_t w = W + 2 + Between(in, 0, 3), h = H + 2 + Between(in, 0, 3);
    const int32_t left = Between(in, 1, w - 1 - W), top = Between(in, 1, h - 1 - H);
    tagRECT r{left, top, left + W - 1, top + H - 1};
    if (in.U8() % 16 == 0) std::swap(r.left, r.right);  // an inverted rectangle
    const int32_t threshold = in.U8() % 8 == 0 ? in.Int() : int32_t(in.U8());
    const int32_t expected = in.U8() % 2 ? 0 : (in.U8() % 8 == 0 ? in.Int() : int32_t(in.U8() % 40));
    Image img;
    Draw(in, img, w, h, left + W * (in.U8() / 255.0), top + H * (in.U8() / 255.0), std::max(W, H) / 2.0);
    const bool nullImage = (flags & 0x30) == 0x30, nullOut = (flags & 0x30) == 0x20;
    uint8_t* image = nullImage ? nullptr : img.data();
    const std::vector<uint8_t> before(img.data(), img.data() + img.buf.size());
    double cx = -7, cy = -7, rad = -7;
    CIRCLE_DATA_GET_STRUCT d0;
    FDV_CircleDataGet(&d0);
    int res = 0;
    if (variant == 0) {
        res = FDV_CircleFitting(r, image, w);
        if (res == 1) ExpectCircleBounds("robust fit");
    } else {
        double* pcx = nullOut ? nullptr : &cx;
        res = variant == 1 ? FDV_CircleFittingByLS(r, image, w, pcx, &cy, &rad, expected)
                           : FDV_CirleFittingByLs_Edge(r, image, w, pcx, &cy, &rad, threshold, expected);
        if (image && !nullOut) {
            FUZZ_CHECK(res == 1, "least-squares fit %d returned %d", variant, res);
            ExpectCircleBounds("least-squares fit");
            ExpectStored(cx, cy, rad, "least-squares fit");
        }
    }
    if (!image || (variant && nullOut)) {
        CIRCLE_DATA_GET_STRUCT d1;
        FDV_CircleDataGet(&d1);
        FUZZ_CHECK(res == 0 && Same(&d0, &d1, sizeof d0), "a fit with a null pointer did something (%d)", res);
        FUZZ_CHECK(cx == -7 && cy == -7 && rad == -7, "a fit with a null pointer wrote its outputs");
    }
    FUZZ_CHECK(Same(img.data(), before.data(), before.size()), "a fit wrote the image");
}

// ---- fits on point lists ----
void PointFits(FuzzInput& in, uint8_t flags, int variant) {
    const int32_t n = in.U8() % 16 == 0 ? -int32_t(in.U8()) : Between(in, 0, 160);
    const size_t count = size_t(std::max(n, 0));
    const uint8_t style = in.U8();
    const double cx = in.U8(), cy = in.U8(), radius = 1 + in.U8() / 4.0;
    const bool real = variant == 4;
    ExactBuffer pts(count * (real ? sizeof(usrPOINT) : sizeof(tagPOINT)));
    for (size_t i = 0; i < count; ++i) {
        double x, y;
        if (style % 4 == 0) {
            x = in.Int();
            y = in.Int();
        } else if (style % 4 == 1) {  // a line with noise
            x = double(i) * (1 + style % 3);
            y = x * (int8_t(style) / 64.0) + int8_t(in.U8()) / 32.0 + cy;
        } else {  // a circle with noise
            const double a = 6.283185307179586 * double(i) / double(count);
            x = cx + radius * std::cos(a) + int8_t(in.U8()) / 128.0;
            y = cy + radius * std::sin(a) + int8_t(in.U8()) / 128.0;
        }
        if (real) {
            const usrPOINT p{style % 8 == 7 ? AnyDouble(in) : x, y};
            std::memcpy(pts.data() + i * sizeof p, &p, sizeof p);
        } else {
            const tagPOINT p{int32_t(std::clamp(x, -2147483648.0, 2147483647.0)),
                             int32_t(std::clamp(y, -2147483648.0, 2147483647.0))};
            std::memcpy(pts.data() + i * sizeof p, &p, sizeof p);
        }
    }
    const bool nullPoints = (flags & 0x30) == 0x30, nullOut = (flags & 0x30) == 0x20;
    const std::vector<uint8_t> before(pts.data(), pts.data() + pts.size());
    auto* tp = nullPoints ? nullptr : reinterpret_cast<tagPOINT*>(pts.data());
    double a = -7, b = -7, c = -7;
    double* pa = nullOut ? nullptr : &a;
    switch (variant) {
        case 0: {
            CIRCLE_DATA_GET_STRUCT d0;
            FDV_CircleDataGet(&d0);
            const int r = FDV_CircleFittingPoint(tp, n, pa, &b, &c);
            if (r == 1) {
                FUZZ_CHECK(n >= 10, "a point fit on %d points", n);
                CIRCLE_DATA_GET_STRUCT d1;
                FDV_CircleDataGet(&d1);
                FUZZ_CHECK(Same(&d1.centerX, &a, 8) && Same(&d1.centerY, &b, 8), "point fit centre not stored");
            } else {
                FUZZ_CHECK(r == 0, "point fit returned %d", r);
            }
            if (!tp || nullOut) FUZZ_CHECK(r == 0 && a == -7 && b == -7 && c == -7, "point fit with a null pointer");
            if (n < 10) FUZZ_CHECK(r == 0, "point fit on %d points", n);
            break;
        }
        case 1:
            FDV_ComputeCircleByLS(tp, n, pa, &b, &c);
            break;
        case 2:
            FDV_LineFittingByLS(tp, n, pa, &b);
            break;
        case 3:
            FDV_LineFittingByMED(tp, n, pa, &b);
            break;
        default:
            FDV_LineFittingByLSD(nullPoints ? nullptr : reinterpret_cast<usrPOINT*>(pts.data()), n, pa, &b);
            break;
    }
    // A null list with no points is no list to read: only a null output, or
    // a null list of points, must leave everything alone.
    if (variant >= 1 && ((!tp && n > 0) || nullOut))
        FUZZ_CHECK(a == -7 && b == -7 && c == -7, "fit %d with a null pointer wrote", variant);
    if ((variant == 2 || variant == 4) && n < 5) FUZZ_CHECK(a == -7 && b == -7, "line fit on %d points wrote", n);
    if (variant == 3 && n < 4) FUZZ_CHECK(a == -7 && b == -7, "median line fit on %d points wrote", n);
    FUZZ_CHECK(Same(pts.data(), before.data(), before.size()), "a point fit changed its points");
}

// ---- white spans, axes and rays ----
void Measures(FuzzInput& in, uint8_t flags, int variant) {
    const int32_t W = Between(in, 3, 40), H = Between(in, 3, 40);
    const int32_t margin = 2 * std::max(W, H) + 3;  // every chord through a middle-third centre ends inside
    const int32_t w = W + 2 * margin, h = H + 2 * margin;
    const tagRECT r{margin, margin, margin + W - 1, margin + H - 1};
    const double cx = r.left + (W - 1) / 3.0 + (W - 1) / 3.0 * (in.U8() / 255.0);
    const double cy = r.top + (H - 1) / 3.0 + (H - 1) / 3.0 * (in.U8() / 255.0);
    Image img;
    Draw(in, img, w, h, cx + int8_t(in.U8()) / 64.0, cy + int8_t(in.U8()) / 64.0, std::max(W, H) / 1.6);
    const std::vector<uint8_t> before(img.data(), img.data() + img.buf.size());
    const bool nullImage = (flags & 0x30) == 0x30, nullOut = (flags & 0x30) == 0x20;
    uint8_t* image = nullImage ? nullptr : img.data();
    auto inside = [&](int32_t x, int32_t y) { return x >= 0 && x < w && y >= 0 && y < h; };
    if (variant == 0) {
        const tagPOINT p1{Between(in, 0, w - 1), Between(in, 0, h - 1)},
            p2{Between(in, 0, w - 1), Between(in, 0, h - 1)};
        tagPOINT s{-7, -7}, e{-7, -7};
        const int res = FDV_GetStartEndPoint(p1, p2, image, w, nullOut ? nullptr : &s, &e);
        if (res == 1) {
            FUZZ_CHECK(inside(s.x, s.y) && inside(e.x, e.y), "span ends outside the image");
            FUZZ_CHECK(img.at(s.x, s.y) == 255 && img.at(e.x, e.y) == 255, "span ends on pixels that are not white");
        } else {
            FUZZ_CHECK(res == 0 && s.x == -7 && s.y == -7 && e.x == -7 && e.y == -7, "span without white wrote (%d)",
                       res);
        }
        if (!image || nullOut) FUZZ_CHECK(res == 0, "span with a null pointer returned %d", res);
    } else if (variant <= 2) {
        ExactBuffer mn(sizeof(DIAMETER_DATA_STRUCT), 0xA5), mx(sizeof(DIAMETER_DATA_STRUCT), 0xA5);
        auto* pmin = nullOut ? nullptr : reinterpret_cast<DIAMETER_DATA_STRUCT*>(mn.data());
        auto* pmax = reinterpret_cast<DIAMETER_DATA_STRUCT*>(mx.data());
        if (variant == 1)
            FDV_GetCircleMinMaxAxis(r, image, w, cx, cy, pmin, pmax);
        else
            FDV_GetCircleMinMaxAxisWithFilter(r, image, w, cx, cy, pmin, pmax);
        if (image && pmin) {
            DIAMETER_DATA_STRUCT a, b;
            std::memcpy(&a, mn.data(), sizeof a);
            std::memcpy(&b, mx.data(), sizeof b);
            // The stored axes may come from an earlier call on another image
            // (a filtered sector can keep its record); the plain call always
            // measures this image.
            if (variant == 1) {
                FUZZ_CHECK(inside(a.x1, a.y1) && inside(a.x2, a.y2) && inside(b.x1, b.y1) && inside(b.x2, b.y2),
                           "axis points outside the image");
                FUZZ_CHECK(a.length <= b.length, "minimum axis %g above maximum %g", a.length, b.length);
            }
        } else {
            for (size_t i = 0; i < mx.size(); ++i)
                FUZZ_CHECK(mx[i] == 0xA5 && mn[i] == 0xA5, "axes with a null pointer wrote");
        }
    } else {
        const size_t records = size_t(2 * W + 2 * H);
        ExactBuffer out(records * sizeof(DIAMETER_DATA_STRUCT), 0xA5);
        auto* po = nullOut ? nullptr : reinterpret_cast<DIAMETER_DATA_STRUCT*>(out.data());
        const int n = variant == 3 ? FDV_ComputeInnerRadius(r, cx, cy, image, w, po)
                                   : FDV_ComputeDonutWidth(r, cx, cy, image, w, po);
        if (!image || !po) {
            FUZZ_CHECK(n == 0, "rays with a null pointer returned %d", n);
            for (size_t i = 0; i < out.size(); ++i) FUZZ_CHECK(out[i] == 0xA5, "rays with a null pointer wrote");
        } else {
            FUZZ_CHECK(size_t(n) == records, "%d ray records, expected %zu", n, records);
            double last = -1;
            for (size_t i = 0; i < records; ++i) {
                DIAMETER_DATA_STRUCT d;
                std::memcpy(&d, out.data() + i * sizeof d, sizeof d);
                FUZZ_CHECK(inside(d.x1, d.y1) && inside(d.x2, d.y2), "ray record %zu outside the image", i);
                if (variant == 3) {
                    FUZZ_CHECK(d.x1 == Round(cx) && d.y1 == Round(cy), "inner radius record not from the centre");
                    FUZZ_CHECK(d.length >= last, "inner radii not ascending at %zu", i);
                    last = d.length;
                } else {
                    const double len =
                        std::sqrt(double(d.x2 - d.x1) * (d.x2 - d.x1) + double(d.y2 - d.y1) * (d.y2 - d.y1));
                    FUZZ_CHECK(d.length == len, "ring width %g of points %g apart", d.length, len);
                }
            }
        }
    }
    FUZZ_CHECK(Same(img.data(), before.data(), before.size()), "a measurement wrote the image");
}

// ---- utilities ----
void Utilities(FuzzInput& in, uint8_t flags, int variant) {
    if (variant == 0) {
        const int32_t n = Between(in, 0, 6);
        ExactBuffer m(size_t(n) * size_t(n) * sizeof(double));
        const uint8_t style = in.U8();
        for (int32_t i = 0; i < n * n; ++i) {
            double v;
            if (style % 4 == 0)
                v = AnyDouble(in);
            else if (style % 4 == 1)
                v = (i % (n + 1) == 0) ? 0.0 : double(in.U8() % 5);  // zero diagonal
            else
                v = double(int8_t(in.U8()) % 9);
            std::memcpy(m.data() + size_t(i) * 8, &v, 8);
        }
        FDV_MatrixInverse(n, n, (flags & 0x30) == 0x30 ? nullptr : reinterpret_cast<double*>(m.data()));
        return;
    }
    const int32_t n = in.U8() % 16 == 0 ? -int32_t(in.U8()) : Between(in, 0, 64);
    const size_t count = size_t(std::max(n, 0));
    std::vector<double> v(count);
    const uint8_t style = in.U8();
    for (auto& x : v) x = style % 4 == 0 ? AnyDouble(in) : double(in.U8() % (style % 16 + 1));
    ExactBuffer buf(count * 8);
    if (count) std::memcpy(buf.data(), v.data(), buf.size());
    const int ascending = in.Int(1);
    FDV_DataSort((flags & 0x30) == 0x30 ? nullptr : reinterpret_cast<double*>(buf.data()), n, ascending);
    std::vector<double> got(count);
    if (count) std::memcpy(got.data(), buf.data(), buf.size());
    if ((flags & 0x30) == 0x30 || count == 0) {
        FUZZ_CHECK(Same(got.data(), v.data(), count * 8), "a sort with a null pointer or no values changed them");
        return;
    }
    // A permutation of the bit patterns; sorted when no value is NaN.
    auto bits = [](std::vector<double> d) {
        std::vector<uint64_t> b(d.size());
        std::memcpy(b.data(), d.data(), d.size() * 8);
        std::sort(b.begin(), b.end());
        return b;
    };
    FUZZ_CHECK(bits(got) == bits(v), "FDV_DataSort output is not a permutation of its input");
    if (std::none_of(v.begin(), v.end(), [](double x) { return std::isnan(x); }))
        for (size_t i = 1; i < count; ++i)
            FUZZ_CHECK(ascending ? got[i - 1] <= got[i] : got[i - 1] >= got[i], "FDV_DataSort output not sorted at %zu",
                       i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    for (int call = 0; call < kMaxCalls && !in.Empty(); ++call) {
        const uint8_t op = in.U8();
        const int kind = (op & 0x0F) % 15;
        if (kind == 0)
            Parameters(in, op);
        else if (kind <= 3)
            RectFits(in, op, kind - 1);
        else if (kind <= 8)
            PointFits(in, op, kind - 4);
        else if (kind <= 13)
            Measures(in, op, kind - 9);
        else
            Utilities(in, op, in.U8() & 1);
    }
    return 0;
}
