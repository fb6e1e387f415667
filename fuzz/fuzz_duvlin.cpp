/*
 * fuzz_duvlin.cpp - libFuzzer target for Duvlin, the morphology library.
 *
 * Each input is a sequence of up to 48 calls of the ten exports in any order,
 * every argument chosen by the fuzzer: parameter ids (known, unknown,
 * negative) with null second and third pointers, image sizes (0, negative,
 * huge, products beyond 32 bits), regions inside, touching, crossing and
 * outside the image, element shapes (rectangle, disc, unknown) and sizes
 * (even, odd, 0, negative, overflowing), host-loaded element values (up to
 * the 32-bit limits), element sizes changed without a rebuild, foreground and
 * background values outside 0..255, copy switches other than 0 and 1, set
 * operations and gradient types inside and outside their ranges, counts,
 * null images and input and output being one buffer.
 *
 * Images are exactly width * height bytes (AddressSanitizer reports any byte
 * beyond), zero bytes when the size gives no image; sizes of more than 16 k
 * pixels, and elements whose build would allocate more than 1 k values, are
 * set but the calls that would touch them are not made (the cost, not the
 * library, bounds them).
 *
 * After every call the target checks what holds for every input:
 *   - the result codes of the tables in duvlin.h;
 *   - every parameter and the element read back as a model of the calls says
 *     (rectangle, disc and unknown-shape values, loaded values);
 *   - nothing outside the region clipped to the image is written, and the
 *     input is never changed (except b of set operations 2 and 3);
 *   - binary mode with foreground 255, background 0 and a two-level input
 *     gives a two-level output;
 *   - a binary dilation whose element has its centre as a member keeps every
 *     foreground anchor of the evaluated area;
 *   - opening and closing leave the copy switch at 1 after success and as it
 *     was after a failure; gradients leave it as they found it.
 * The state carries over from one input to the next, as it does in a host.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "duvlin.h"
#include "fuzz_input.h"

namespace {

using vision_fuzz::ExactBuffer;
using vision_fuzz::FuzzInput;

constexpr int64_t kMaxPixels = 1 << 14;
constexpr int64_t kMaxElement = 1 << 10;  // values a build or load may allocate
constexpr int64_t kMaxVisits = 1 << 20;   // pixel x element visits per step
constexpr int kMaxCalls = 48;

// What the harness expects the state to hold.
struct Model {
    int32_t width = 0, height = 0, seWidth = 0, seHeight = 0, shape = 0;
    int32_t foreground = 255, background = 0, grayMode = 0, copyInput = 1;
    int32_t region[4] = {0, 0, 0, 0};
    std::vector<int32_t> element;  // values of the last build or load (empty: none)
    bool valuesKnown = true;       // false after a build whose allocation we cannot model

    int64_t ElementCount(int32_t w, int32_t h) const {
        if (w < 1 || h < 1) return 0;
        const int64_t n = int64_t(w) * h;
        return n > INT32_MAX ? 0 : n;
    }
    // The element the operations read: the array under the current sizes.
    bool ElementUsable() const {
        const int64_t n = ElementCount(seWidth, seHeight);
        return n > 0 && n <= int64_t(element.size());
    }
    bool HasImage() const { return width >= 1 && height >= 1 && int64_t(width) * height <= INT32_MAX; }
    int64_t Bytes() const { return HasImage() ? int64_t(width) * height : 0; }
    // The region clipped to the image: l, t, r, b inclusive; false when empty.
    bool Clipped(int32_t& l, int32_t& t, int32_t& r, int32_t& b) const {
        if (!HasImage()) return false;
        l = std::max(region[0], 0);
        t = std::max(region[1], 0);
        r = std::min(region[2], width - 1);
        b = std::min(region[3], height - 1);
        return l <= r && t <= b;
    }
};

bool Same(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

// A one-value parameter (ids 3, 5, 6).
int32_t Get1(int id) {
    int32_t a = 0;
    FUZZ_CHECK(DuvlinGetParam(id, &a, nullptr, nullptr) == 1, "get %d", id);
    return a;
}

void ExpectState(const Model& m) {
    int32_t a = 0, b = 0;
    FUZZ_CHECK(DuvlinGetParam(DUVLIN_PARAM_IMAGE_SIZE, &a, &b, nullptr) == 1, "get 0");
    FUZZ_CHECK(a == m.width && b == m.height, "size %d x %d, expected %d x %d", a, b, m.width, m.height);
    FUZZ_CHECK(DuvlinGetParam(DUVLIN_PARAM_ELEMENT_SIZE, &a, &b, nullptr) == 1, "get 1");
    FUZZ_CHECK(a == m.seWidth && b == m.seHeight, "element size %d x %d, expected %d x %d", a, b, m.seWidth,
               m.seHeight);
    FUZZ_CHECK(DuvlinGetParam(DUVLIN_PARAM_BINARY_VALUES, &a, &b, nullptr) == 1, "get 4");
    FUZZ_CHECK(a == m.foreground && b == m.background, "binary values %d %d", a, b);
    FUZZ_CHECK(Get1(DUVLIN_PARAM_SHAPE) == m.shape, "shape");
    FUZZ_CHECK(Get1(DUVLIN_PARAM_GRAY_MODE) == m.grayMode, "gray mode");
    FUZZ_CHECK(Get1(DUVLIN_PARAM_COPY_INPUT) == m.copyInput, "copy switch %d, expected %d",
               Get1(DUVLIN_PARAM_COPY_INPUT), m.copyInput);
    int32_t r[4] = {};
    FUZZ_CHECK(DuvlinGetParam(DUVLIN_PARAM_REGION, r, nullptr, nullptr) == 1, "get 7");
    FUZZ_CHECK(Same(r, m.region, sizeof r), "region");
    // The element, read back by both ids when it is small enough to compare.
    if (m.ElementUsable() && m.valuesKnown) {
        const int64_t n = m.ElementCount(m.seWidth, m.seHeight);
        std::vector<int32_t> got(size_t(n), 0x5A5A5A5A);
        int32_t w = m.seWidth, h = m.seHeight;
        FUZZ_CHECK(DuvlinGetParam(DUVLIN_PARAM_BUILD_ELEMENT, &w, &h, got.data()) == 1, "get 8");
        FUZZ_CHECK(std::equal(got.begin(), got.end(), m.element.begin()), "element values differ (%d x %d)", m.seWidth,
                   m.seHeight);
    }
}

// The element BuildElement makes for the model's shape.
std::vector<int32_t> Built(int32_t w, int32_t h, int32_t shape) {
    std::vector<int32_t> v(size_t(int64_t(w) * h), shape == DUVLIN_SHAPE_RECTANGLE ? 1 : 0);
    if (shape != DUVLIN_SHAPE_DISC) return v;
    const double r2 = double(w) * double(w) / 4.0;
    size_t k = 0;
    for (int32_t row = 0; row < h; ++row)
        for (int32_t c = 0; c < w; ++c) {
            const double x = c - w / 2, y = row - h / 2;
            v[k++] = x * x + y * y <= r2 ? 1 : 0;
        }
    return v;
}

// Whether a build or load of w x h may be asked for: a size the library
// refuses without allocating, or one small enough to allocate.
bool Buildable(const Model& m, int32_t w, int32_t h) {
    const int64_t n = m.ElementCount(w, h);
    return n == 0 || n <= kMaxElement;
}

void ModelBuild(Model& m, int32_t w, int32_t h) {
    m.seWidth = w;
    m.seHeight = h;
    const int64_t n = m.ElementCount(w, h);
    m.element = n ? Built(w, h, m.shape) : std::vector<int32_t>();
    m.valuesKnown = true;
}

void CallSetParam(FuzzInput& in, uint8_t flags, Model& m) {
    const int32_t id = in.Int(9);
    const bool nullA = (flags & 0x30) == 0x30, nullB = flags & 0x40, nullC = flags & 0x80;
    int32_t a4[4] = {in.Int(), in.Int(), in.Int(), in.Int()};
    if (id == DUVLIN_PARAM_REGION)
        for (int k = 0; k < 4; ++k) a4[k] = in.Coordinate(k % 2 ? std::max(m.height, 0) : std::max(m.width, 0));
    int32_t b = in.Int();
    if (id == DUVLIN_PARAM_BUILD_ELEMENT && !Buildable(m, a4[0], b)) return;
    std::vector<int32_t> values;
    if (id == DUVLIN_PARAM_ELEMENT_VALUES) {
        const int64_t n = m.ElementCount(a4[0], b);
        if (!Buildable(m, a4[0], b)) return;
        values.resize(size_t(n));
        for (auto& v : values) v = in.Int(3);
    }
    // Exactly as many values as the load reads (an ExactBuffer of them).
    ExactBuffer c(values.size() * sizeof(int32_t));
    if (!values.empty()) std::memcpy(c.data(), values.data(), c.size());
    ExactBuffer a(id == DUVLIN_PARAM_REGION ? 16 : 4);
    std::memcpy(a.data(), a4, a.size());
    const int r = DuvlinSetParam(id, nullA ? nullptr : a.data(), nullB ? nullptr : &b, nullC ? nullptr : c.data());
    int want = 1;
    if (nullA)
        want = 0;
    else if ((id == 0 || id == 1 || id == 2 || id == 4 || id == 8) && nullB)
        want = -1;
    else if (id == 2 && nullC)
        want = -2;
    FUZZ_CHECK(r == want, "DuvlinSetParam(%d) returned %d, expected %d", id, r, want);
    if (nullA) return;
    switch (id) {
        case 0:
            m.width = a4[0];
            if (!nullB) m.height = b;
            break;
        case 1:
            m.seWidth = a4[0];
            if (!nullB) m.seHeight = b;
            break;
        case 2:
            if (nullB || nullC) break;
            m.seWidth = a4[0];
            m.seHeight = b;
            m.element = values;
            m.valuesKnown = true;
            break;
        case 3:
            m.shape = a4[0];
            break;
        case 4:
            m.foreground = a4[0];
            if (!nullB) m.background = b;
            break;
        case 5:
            m.grayMode = a4[0];
            break;
        case 6:
            m.copyInput = a4[0];
            break;
        case 7:
            std::memcpy(m.region, a4, sizeof a4);
            break;
        case 8:
            if (!nullB) ModelBuild(m, a4[0], b);
            break;
        default:
            break;
    }
}

void CallGetParam(FuzzInput& in, uint8_t flags, const Model& m) {
    const int32_t id = in.Int(9);
    const bool nullA = (flags & 0x30) == 0x30, nullB = flags & 0x40, nullC = flags & 0x80;
    int32_t w = in.Int(40), h = in.Int(40);
    if (flags & 8) {
        w = m.seWidth;
        h = m.seHeight;
    }
    // The element read: a destination of exactly the values it may receive,
    // none unless the expected size is the element's.
    const bool copies = m.ElementUsable() && w == m.seWidth && h == m.seHeight;
    const size_t n = copies ? size_t(m.ElementCount(w, h)) : 0;
    ExactBuffer dest(n * sizeof(int32_t), 0xA5);
    ExactBuffer a(16, 0xA5);
    int32_t b = h, c = 0;
    void* pa = a.data();
    void* pb = &b;
    void* pc = &c;
    if (id == DUVLIN_PARAM_ELEMENT_VALUES) {
        pa = dest.data();
        b = w;
        c = h;
    }
    if (id == DUVLIN_PARAM_BUILD_ELEMENT) {
        std::memcpy(a.data(), &w, 4);
        pc = dest.data();
    }
    const int r = DuvlinGetParam(id, nullA ? nullptr : pa, nullB ? nullptr : pb, nullC ? nullptr : pc);
    int want = 1;
    if (nullA)
        want = 0;
    else if ((id == 0 || id == 1 || id == 2 || id == 4 || id == 8) && nullB)
        want = -1;
    else if ((id == 2 || id == 8) && nullC)
        want = -2;
    FUZZ_CHECK(r == want, "DuvlinGetParam(%d) returned %d, expected %d", id, r, want);
    if (want == 1 && (id == 2 || id == 8) && copies && m.valuesKnown)
        FUZZ_CHECK(Same(dest.data(), m.element.data(), dest.size()), "element read back wrong");
}

void CallSet(FuzzInput& in, Model& m) {
    MORPH_PARAM p;
    p.width = in.Int(128);
    p.height = in.Int(128);
    p.seWidth = in.Int(9);
    p.seHeight = in.Int(9);
    p.seShape = in.Int(2);
    p.foreground = in.Int();
    p.background = in.Int();
    p.grayMode = in.Int(1);
    p.copyInput = in.Int(1);
    p.left = in.Coordinate(std::max(p.width, 0));
    p.top = in.Coordinate(std::max(p.height, 0));
    p.right = in.Coordinate(std::max(p.width, 0));
    p.bottom = in.Coordinate(std::max(p.height, 0));
    if (!Buildable(m, p.seWidth, p.seHeight)) return;
    FUZZ_CHECK(DuvlinSet(p) == 1, "DuvlinSet");
    m.width = p.width;
    m.height = p.height;
    m.shape = p.seShape;
    ModelBuild(m, p.seWidth, p.seHeight);
    m.foreground = p.foreground;
    m.background = p.background;
    m.grayMode = p.grayMode;
    m.copyInput = p.copyInput;
    m.region[0] = p.left;
    m.region[1] = p.top;
    m.region[2] = p.right;
    m.region[3] = p.bottom;
}

bool TwoLevel(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] != 0 && p[i] != 255) return false;
    return true;
}

// The operations on images: 0 dilate, 1 erode, 2 open, 3 close, 4 set
// operation, 5 top-hat, 6 gradient.
void CallOperation(FuzzInput& in, uint8_t flags, Model& m) {
    const int kind = in.U8() % 7;
    const int64_t bytes = m.Bytes();
    if (bytes > kMaxPixels) return;
    const int64_t elementValues = m.ElementUsable() ? m.ElementCount(m.seWidth, m.seHeight) : 0;
    if (bytes * std::max<int64_t>(elementValues, 1) > kMaxVisits) return;
    const size_t n = size_t(bytes);
    ExactBuffer input(n), output(n), other(n);
    in.Fill(input.data(), n);
    in.Fill(output.data(), n);
    in.Fill(other.data(), n);
    const bool nullIn = (flags & 0x30) == 0x30, nullOut = (flags & 0x30) == 0x20, same = flags & 0x40;
    uint8_t* pin = nullIn ? nullptr : input.data();
    uint8_t* pout = nullOut ? nullptr : same ? pin : output.data();
    const std::vector<uint8_t> in0(input.data(), input.data() + n), out0(output.data(), output.data() + n),
        other0(other.data(), other.data() + n);
    const bool twoLevelIn = TwoLevel(in0.data(), n) && (kind != 4 || TwoLevel(other0.data(), n));
    const bool element = m.ElementUsable();
    const int32_t copyBefore = m.copyInput;
    int r = 0, want = 1;
    int32_t count = 0, op = 0;
    switch (kind) {
        case 0:
        case 1:
            r = kind == 0 ? DuvlinDilate(pin, pout) : DuvlinErode(pin, pout);
            want = !element ? 0 : !pin ? -1 : !pout ? -2 : 1;
            break;
        case 2:
        case 3:
            count = in.Int(3);
            if (count > 3) count = 3;  // each step costs a pass over the image
            r = kind == 2 ? DuvlinOpenOpt(pin, pout, count) : DuvlinCloseOpt(pin, pout, count);
            want = !pin ? 0 : !pout ? -1 : (count > 0 && !element) ? 0 : 1;
            if (want == 1) m.copyInput = 1;
            break;
        case 4:
            op = in.Int(4);
            r = DuvlinSetOpt(op, pin, (flags & 8) ? nullptr : other.data(), pout);
            want = !pin                                       ? 0
                   : (flags & 8)                              ? -1
                   : (op == 0 || op == 1 || op == 3) && !pout ? -2
                   : (op < 0 || op > 3)                       ? 0
                                                              : 1;
            break;
        case 5:
            r = DuvlinGetTopHatImage(pin, pout);
            want = (!pin || !pout || !element) ? 0 : 1;
            if (want == 1) m.copyInput = 1;
            break;
        default:
            op = in.Int(3);
            r = DuvlinGetGradientImage(op, pin, pout);
            want = (op < 0 || op > 2 || !element || !pin || !pout) ? 0 : 1;
            break;
    }
    FUZZ_CHECK(r == want, "operation %d (op %d, count %d) returned %d, expected %d", kind, op, count, r, want);
    ExpectState(m);
    if (kind != 2 && kind != 3 && kind != 5) FUZZ_CHECK(m.copyInput == copyBefore, "copy switch changed");
    if (r != 1 || same || n == 0) {
        if (!same && pin && !(kind == 4 && (op == 2 || op == 3)))
            FUZZ_CHECK(Same(input.data(), in0.data(), n), "input changed by a refused call");
        return;
    }

    int32_t l = 0, t = 0, rr = -1, b = -1;
    const bool any = m.Clipped(l, t, rr, b);
    auto inside = [&](size_t i) {
        const int64_t x = int64_t(i) % m.width, y = int64_t(i) / m.width;
        return any && x >= l && x <= rr && y >= t && y <= b;
    };
    FUZZ_CHECK(Same(input.data(), in0.data(), n), "input changed (operation %d)", kind);

    // Outside the clipped region: what each operation leaves there.
    const bool copies = kind <= 1 ? copyBefore == 1 : kind == 6 ? (copyBefore == 0 || copyBefore == 1) : kind != 4;
    for (size_t i = 0; i < n; ++i) {
        if (inside(i)) continue;
        const uint8_t want8 = copies ? in0[i] : out0[i];
        if (kind == 4 && op == 2) {
            FUZZ_CHECK(other[i] == other0[i], "complement wrote b outside the region at %zu", i);
            FUZZ_CHECK(output[i] == out0[i], "complement wrote out at %zu", i);
            continue;
        }
        if (kind == 4) FUZZ_CHECK(other[i] == other0[i], "set operation %d wrote b outside the region", op);
        FUZZ_CHECK(output[i] == want8, "operation %d wrote outside the region at (%lld, %lld): %d, expected %d", kind,
                   (long long)(int64_t(i) % m.width), (long long)(int64_t(i) / m.width), output[i], want8);
    }
    if (kind == 4 && (op == 0 || op == 1)) FUZZ_CHECK(Same(other.data(), other0.data(), n), "b changed");

    // Two-level in, two-level out.
    const bool binary = m.grayMode == 0 && m.foreground == 255 && m.background == 0;
    if (twoLevelIn && (binary || kind == 4) && (copies || TwoLevel(out0.data(), n))) {
        const uint8_t* result = (kind == 4 && op == 2) ? other.data() : output.data();
        FUZZ_CHECK(TwoLevel(result, n), "operation %d gave a value other than 0 and 255", kind);
    }

    // A binary dilation keeps the foreground anchors of the evaluated area
    // when the element's centre is a member.
    if (kind == 0 && m.grayMode == 0 && any && m.foreground >= 0 && m.foreground <= 255 && m.seWidth % 2 == 1 &&
        m.seHeight % 2 == 1) {
        const int32_t hw = m.seWidth / 2, hh = m.seHeight / 2;
        const int64_t W = int64_t(rr) - l + 1, H = int64_t(b) - t + 1;
        if (m.element[size_t(int64_t(hh) * m.seWidth + hw)] == 1 && m.valuesKnown)
            for (int64_t i = hh; i < H - hh; ++i)
                for (int64_t j = hw; j < W - hw; ++j) {
                    const size_t k = size_t((t + i) * m.width + l + j);
                    if (in0[k] == m.foreground)
                        FUZZ_CHECK(output[k] == m.foreground, "dilation lost anchor (%lld, %lld)", (long long)(l + j),
                                   (long long)(t + i));
                }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Model model;  // the library's state persists between inputs; so does the model
    FuzzInput in(data, size);
    ExpectState(model);
    for (int call = 0; call < kMaxCalls && !in.Empty(); ++call) {
        const uint8_t op = in.U8();
        switch (op & 7) {
            case 0:
            case 1:
                CallSetParam(in, op, model);
                break;
            case 2:
                CallGetParam(in, op, model);
                break;
            case 3:
                CallSet(in, model);
                break;
            default:
                CallOperation(in, op, model);
                break;
        }
        ExpectState(model);
    }
    return 0;
}
