/*
 * fuzz_vesmar.cpp - libFuzzer target for Vesmar, the marker measurement
 * library.
 *
 * Each input is a sequence of up to 48 calls of the six exports in any order
 * (alloc, set, get, find, inquire, free), every argument chosen by the
 * fuzzer: handles (live, freed, 0, negative, never given out), types, image
 * sizes (0, negative, huge, products beyond 32 bits), parameter ids and
 * values (ROIs inside, touching, crossing and outside the image, inverted or
 * tiny; orientations, methods and kinds in and out of range), null value and
 * output pointers, null images. Images are either fuzzer bytes or a drawn
 * band (two straight edges at fuzzer-chosen places and tilt, levels and
 * blur, with fuzzer noise), so the whole find-marker pipeline runs.
 *
 * Buffers are exact: an image of width * height bytes when that is at most
 * 64 k pixels (a larger object gets a null image, which validation refuses),
 * output buffers of exactly one or three doubles (none where an inquiry must
 * not write). Objects whose work buffers would exceed 4 MB are not created
 * (the allocation, not the library, bounds them); at most 16 live at once.
 *
 * After every call the target checks what holds for every input:
 *   - the handle given out is the lowest free one; free, inquire and find
 *     report unregistered handles;
 *   - every parameter reads back as a model of the calls says (id 6 only for
 *     type 0, id 10 never, nothing written for unknown ids or null outputs);
 *   - a find-marker call returns 1 exactly when the object's settings pass the
 *     range tests and the ROI lies inside the image (type 2), else 0;
 *   - results change only through a type-2 find-marker call that returned 1;
 *     every inquiry reads back the results last seen, and writes nothing for
 *     a refused id, type or null output; the edge distance is never negative.
 * Objects live on from one input to the next, as they do in a host.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "fuzz_input.h"
#include "vesmar.h"

namespace {

using vision_fuzz::ExactBuffer;
using vision_fuzz::FuzzInput;

constexpr int64_t kMaxPixels = 1 << 16;
constexpr int64_t kMaxSide = 1 << 20;  // work buffers of at most 4 MB each
constexpr size_t kMaxObjects = 16;
constexpr int kMaxCalls = 48;

struct Results {
    double distance = 0, slopes[3] = {}, intercepts[3] = {}, startX[3] = {}, startY[3] = {}, endX[3] = {}, endY[3] = {};
};

struct Object {
    int32_t type = 0, width = 0, height = 0;
    bool buffers = false;
    int32_t edgeMethod = 0, sampleMethod = 0, auxA[2] = {}, roi[4] = {}, auxB[2] = {}, edgeKind = 0, orientation = 0;
    Results results;

    bool InRange(int32_t v, int32_t lo, int32_t hi) const { return v >= lo && v <= hi; }
    // The range tests of a find-marker call, with the ROI test of type 2.
    bool Valid(bool image) const {
        const int64_t size = int64_t(width) * height;
        bool ok = InRange(roi[0], 0, 8192) && InRange(roi[1], 0, 8192) && InRange(roi[2], 1, 8192) &&
                  InRange(roi[3], 1, 8192) && InRange(type, 0, 2) && InRange(orientation, 0, 10) && buffers &&
                  InRange(auxB[0], 0, 8192) && InRange(auxB[1], 0, 8192) && InRange(edgeMethod, 0, 10) &&
                  InRange(sampleMethod, 0, 10) && InRange(edgeKind, 0, 10) && InRange(auxA[0], 0, 8192) &&
                  InRange(auxA[1], 0, 8192) && InRange(width, 1, 8192) && InRange(height, 1, 8192) && size >= 1 &&
                  size <= 67108864 && image;
        if (ok && type == 2)
            ok = roi[2] <= width - 1 && roi[3] <= height - 1 && roi[0] <= width - 1 && roi[1] <= height - 1;
        return ok;
    }
};

std::map<int32_t, Object> g_objects;  // live objects by handle, as the library holds them

bool SameBits(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

// A handle: one of the live ones mostly, else anything.
int32_t PickHandle(FuzzInput& in) {
    const uint8_t tag = in.U8();
    if (tag % 4 != 3 && !g_objects.empty()) {
        auto it = g_objects.begin();
        std::advance(it, in.U8() % g_objects.size());
        return it->first;
    }
    return in.Int(20);
}

// Reads every result the object's type lets an inquiry copy.
void ExpectResults(int32_t handle, const Object& o) {
    double d = -7, a[3], b[3];
    const int r0 = VesmarInquire(handle, VESMAR_INQUIRE_DISTANCE, &d, nullptr);
    FUZZ_CHECK(r0 == (o.type == 2 ? 1 : 0), "inquiry 0 of type %d returned %d", o.type, r0);
    if (r0 == 1) FUZZ_CHECK(SameBits(&d, &o.results.distance, 8), "distance %g, expected %g", d, o.results.distance);
    const int r1 = VesmarInquire(handle, VESMAR_INQUIRE_LINES, a, b);
    FUZZ_CHECK(r1 == r0, "inquiry 1 returned %d", r1);
    if (r1 == 1)
        FUZZ_CHECK(SameBits(a, o.results.slopes, 24) && SameBits(b, o.results.intercepts, 24), "lines changed");
    const int r2 = VesmarInquire(handle, VESMAR_INQUIRE_START_POINTS, a, b);
    FUZZ_CHECK(r2 == (o.type != 0 ? 1 : 0), "inquiry 2 of type %d returned %d", o.type, r2);
    if (r2 == 1)
        FUZZ_CHECK(SameBits(a, o.results.startX, 24) && SameBits(b, o.results.startY, 24), "start points changed");
    const int r3 = VesmarInquire(handle, VESMAR_INQUIRE_END_POINTS, a, b);
    FUZZ_CHECK(r3 == r2, "inquiry 3 returned %d", r3);
    if (r3 == 1) FUZZ_CHECK(SameBits(a, o.results.endX, 24) && SameBits(b, o.results.endY, 24), "end points changed");
}

void ExpectParams(int32_t handle, const Object& o) {
    auto get2 = [&](int id, int32_t want1, int32_t want2) {
        int32_t a = 0x5A5A5A5A, b = 0x5A5A5A5A;
        VesmarGetParam(handle, id, &a, &b);
        FUZZ_CHECK(a == want1 && b == want2, "param %d reads %d %d, expected %d %d", id, a, b, want1, want2);
    };
    get2(VESMAR_PARAM_EDGE_METHOD, o.edgeMethod, 0x5A5A5A5A);
    get2(VESMAR_PARAM_SAMPLE_METHOD, o.sampleMethod, 0x5A5A5A5A);
    get2(VESMAR_PARAM_AUX_POINT_A, o.auxA[0], o.auxA[1]);
    get2(VESMAR_PARAM_ROI_TOP_LEFT, o.roi[0], o.roi[1]);
    get2(VESMAR_PARAM_ROI_BOTTOM_RIGHT, o.roi[2], o.roi[3]);
    if (o.type == 0)
        get2(VESMAR_PARAM_AUX_POINT_B, o.auxB[0], o.auxB[1]);
    else
        get2(VESMAR_PARAM_AUX_POINT_B, 0x5A5A5A5A, 0x5A5A5A5A);
    get2(VESMAR_PARAM_EDGE_KIND, o.edgeKind, 0x5A5A5A5A);
    get2(VESMAR_PARAM_TYPE, o.type, 0x5A5A5A5A);
    get2(VESMAR_PARAM_ORIENTATION, o.orientation, 0x5A5A5A5A);
    get2(VESMAR_PARAM_RAMP, 0x5A5A5A5A, 0x5A5A5A5A);
}

void CallAlloc(FuzzInput& in, uint8_t flags) {
    const int32_t type = in.Int(3), w = in.Int(160), h = in.Int(160);
    const int64_t pixels = int64_t(w) * h;
    const bool buffers = w >= 1 && h >= 1 && pixels <= INT32_MAX;
    if (buffers && std::max(w, h) > kMaxSide) return;
    if (g_objects.size() >= kMaxObjects) return;
    int32_t expected = 1;
    while (g_objects.count(expected)) ++expected;
    int32_t handle = -12345;
    const bool null = flags & 0x10;
    const int r = VesmarAlloc(null ? nullptr : &handle, type, w, h);
    if (null) {
        FUZZ_CHECK(r == 0, "VesmarAlloc with a null handle pointer returned %d", r);
        return;
    }
    FUZZ_CHECK(r == 1, "VesmarAlloc(%d, %d, %d) returned %d", type, w, h, r);
    FUZZ_CHECK(handle == expected, "handle %d, expected the lowest free %d", handle, expected);
    Object o;
    o.type = type;
    o.width = w;
    o.height = h;
    o.buffers = buffers;
    g_objects[handle] = o;
}

void CallFree(FuzzInput& in) {
    const int32_t handle = PickHandle(in);
    const int r = VesmarFree(handle);
    FUZZ_CHECK(r == (g_objects.count(handle) ? 1 : 0), "VesmarFree(%d) returned %d", handle, r);
    g_objects.erase(handle);
}

void CallSetParam(FuzzInput& in, uint8_t flags) {
    const int32_t handle = PickHandle(in);
    const int32_t id = in.Int(11);
    auto it = g_objects.find(handle);
    const int32_t extentX = it == g_objects.end() ? 64 : std::max(it->second.width, 0);
    const int32_t extentY = it == g_objects.end() ? 64 : std::max(it->second.height, 0);
    int32_t v1[2], v2[2];
    const bool coords = id == VESMAR_PARAM_ROI_TOP_LEFT || id == VESMAR_PARAM_ROI_BOTTOM_RIGHT;
    v1[0] = coords ? in.Coordinate(extentX) : in.Int(11);
    v2[0] = coords ? in.Coordinate(extentY) : in.Int(11);
    v1[1] = in.Int();
    v2[1] = in.Int();
    const bool null1 = (flags & 0x30) == 0x30, null2 = (flags & 0x30) == 0x20;
    // Exactly the values each id reads (two for the ramp).
    ExactBuffer b1(id == VESMAR_PARAM_RAMP ? 8 : 4), b2(id == VESMAR_PARAM_RAMP ? 8 : 4);
    std::memcpy(b1.data(), v1, b1.size());
    std::memcpy(b2.data(), v2, b2.size());
    VesmarSetParam(handle, id, null1 ? nullptr : reinterpret_cast<int*>(b1.data()),
                   null2 ? nullptr : reinterpret_cast<int*>(b2.data()));
    if (it == g_objects.end() || null1) return;
    Object& o = it->second;
    const bool two = (id >= 3 && id <= 6) || id == 10;
    if (two && null2) return;
    switch (id) {
        case 1:
            o.edgeMethod = v1[0];
            break;
        case 2:
            o.sampleMethod = v1[0];
            break;
        case 3:
            o.auxA[0] = v1[0];
            o.auxA[1] = v2[0];
            break;
        case 4:
            o.roi[0] = v1[0];
            o.roi[1] = v2[0];
            break;
        case 5:
            o.roi[2] = v1[0];
            o.roi[3] = v2[0];
            break;
        case 6:
            if (o.type == 0) {
                o.auxB[0] = v1[0];
                o.auxB[1] = v2[0];
            }
            break;
        case 7:
            o.edgeKind = v1[0];
            break;
        case 8:
            o.type = v1[0];
            break;
        case 9:
            o.orientation = v1[0];
            break;
        default:
            break;
    }
}

void CallGetParam(FuzzInput& in, uint8_t flags) {
    const int32_t handle = PickHandle(in);
    const int32_t id = in.Int(11);
    const bool null1 = (flags & 0x30) == 0x30, null2 = (flags & 0x30) == 0x20;
    int32_t a = 0x5A5A5A5A, b = 0x5A5A5A5A;
    VesmarGetParam(handle, id, null1 ? nullptr : &a, null2 ? nullptr : &b);
    auto it = g_objects.find(handle);
    if (it == g_objects.end() || null1) {
        FUZZ_CHECK(a == 0x5A5A5A5A && b == 0x5A5A5A5A, "get %d on handle %d wrote", id, handle);
        return;
    }
    const bool two = id >= 3 && id <= 6;
    if (two && null2) FUZZ_CHECK(a == 0x5A5A5A5A, "get %d with a null second output wrote the first", id);
    if (!two) FUZZ_CHECK(b == 0x5A5A5A5A, "get %d wrote the second output", id);
}

// An image for the object: fuzzer bytes or a drawn band with noise.
void DrawImage(FuzzInput& in, uint8_t* img, int32_t w, int32_t h) {
    const size_t n = size_t(w) * size_t(h);
    if (in.U8() % 3 == 0) {
        in.Fill(img, n);
        return;
    }
    const bool across = in.U8() & 1;  // band crossing the columns (horizontal band)
    const int32_t extent = across ? h : w;
    const double a = in.U8() % (extent + 1), width = 1 + in.U8() % 64;
    const double tilt = (int8_t(in.U8())) / 256.0, blur = 0.5 + in.U8() % 8;
    const double low = in.U8(), high = in.U8();
    uint8_t noise[64];
    const size_t k = 1 + in.U8() % 64;
    for (size_t i = 0; i < k; ++i) noise[i] = in.U8() % 16;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double along = across ? x : y, pos = (across ? y : x) - tilt * along;
            const double s1 = 1 / (1 + std::exp(-(pos - a) / blur)), s2 = 1 / (1 + std::exp(-(pos - a - width) / blur));
            const double v = low + (high - low) * (s1 - s2) + noise[(size_t(y) * w + x) % k] - 8;
            img[size_t(y) * w + x] = uint8_t(std::clamp(v, 0.0, 255.0));
        }
}

void CallFind(FuzzInput& in, uint8_t flags) {
    const int32_t handle = PickHandle(in);
    auto it = g_objects.find(handle);
    int64_t pixels = 0;
    if (it != g_objects.end() && it->second.width >= 1 && it->second.height >= 1)
        pixels = int64_t(it->second.width) * it->second.height;
    const bool image = !(flags & 0x10) && it != g_objects.end() && pixels >= 1 && pixels <= kMaxPixels;
    ExactBuffer img(image ? size_t(pixels) : 0);
    if (image) DrawImage(in, img.data(), it->second.width, it->second.height);
    const int r = VesmarFindMarker(handle, image ? img.data() : nullptr);
    if (it == g_objects.end()) {
        FUZZ_CHECK(r == -1, "find on unregistered handle %d returned %d", handle, r);
        return;
    }
    Object& o = it->second;
    const bool valid = o.Valid(image);
    FUZZ_CHECK(r == (valid ? 1 : 0), "find returned %d, expected %d", r, valid ? 1 : 0);
    if (r == 1 && o.type == 2) {
        // The run may have measured: take its results as the new expectation.
        Results& s = o.results;
        FUZZ_CHECK(VesmarInquire(handle, 0, &s.distance, nullptr) == 1, "inquire 0");
        FUZZ_CHECK(VesmarInquire(handle, 1, s.slopes, s.intercepts) == 1, "inquire 1");
        FUZZ_CHECK(VesmarInquire(handle, 2, s.startX, s.startY) == 1, "inquire 2");
        FUZZ_CHECK(VesmarInquire(handle, 3, s.endX, s.endY) == 1, "inquire 3");
        FUZZ_CHECK(!(s.distance < 0), "negative edge distance %g", s.distance);
    }
    ExpectResults(handle, o);
}

// Ids 4 to 6 (located flag, profile length and steps, profile values) of a
// type-2 object: each copies exactly what it says, sized from id 5's length.
void CallInquireRun(int32_t handle, int32_t id, bool known, int32_t type, bool null1, bool null2) {
    const bool type2 = known && type == 2;
    double n = 0.0, steps[4] = {-1.0, -1.0, -1.0, -1.0};
    if (type2) FUZZ_CHECK(VesmarInquire(handle, 5, &n, steps) == 1, "inquire 5 for the profile length");
    FUZZ_CHECK(n >= 0.0 && n == double(size_t(n)) && n <= 1 << 16, "profile length %g", n);
    for (double v : steps)
        FUZZ_CHECK(v == -1.0 || (v >= 0.0 && v < n), "profile steps %g %g %g %g of %g", steps[0], steps[1], steps[2],
                   steps[3], n);
    int want = known ? 0 : -1;
    if (type2 && !null1) want = id == 4 ? 1 : id == 5 ? !null2 : n > 0.0;
    const size_t n1 = want == 1 ? (id == 6 ? size_t(n) * 8 : 8) : 0, n2 = want == 1 && id == 5 ? 32 : 0;
    ExactBuffer o1(n1), o2(n2);
    const int r = VesmarInquire(handle, id, null1 ? nullptr : o1.data(), null2 ? nullptr : o2.data());
    FUZZ_CHECK(r == want, "inquiry %d on handle %d returned %d, expected %d", id, handle, r, want);
    if (r != 1 || id != 4) return;
    double located = -1.0;
    std::memcpy(&located, o1.data(), 8);
    FUZZ_CHECK(located == 0.0 || located == 1.0, "located flag %g", located);
}

void CallInquire(FuzzInput& in, uint8_t flags) {
    const int32_t handle = PickHandle(in);
    const int32_t id = in.Int(7);
    const bool null1 = (flags & 0x30) == 0x30, null2 = (flags & 0x30) == 0x20;
    auto it = g_objects.find(handle);
    const bool known = it != g_objects.end();
    if (id >= 4 && id <= 6) return CallInquireRun(handle, id, known, known ? it->second.type : -1, null1, null2);
    int want = known ? 0 : -1;
    if (known && !null1) {
        const int32_t t = it->second.type;
        if (id == 0)
            want = t == 2;
        else if (id == 1)
            want = t == 2 && !null2;
        else if (id == 2 || id == 3)
            want = t != 0 && !null2;
    }
    // Exactly what a successful inquiry copies; nothing for a refusal.
    const size_t n1 = want == 1 ? (id == 0 ? 8 : 24) : 0, n2 = want == 1 && id != 0 ? 24 : 0;
    ExactBuffer o1(n1), o2(n2);
    const int r = VesmarInquire(handle, id, null1 ? nullptr : o1.data(), null2 ? nullptr : o2.data());
    FUZZ_CHECK(r == want, "inquiry %d on handle %d returned %d, expected %d", id, handle, r, want);
    if (r != 1) return;
    const Results& s = it->second.results;
    const void* w1 = id == 0 ? &s.distance : id == 1 ? s.slopes : id == 2 ? s.startX : s.endX;
    const void* w2 = id == 1 ? s.intercepts : id == 2 ? s.startY : s.endY;
    FUZZ_CHECK(SameBits(o1.data(), w1, n1) && (id == 0 || SameBits(o2.data(), w2, n2)), "inquiry %d read back", id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    for (int call = 0; call < kMaxCalls && !in.Empty(); ++call) {
        const uint8_t op = in.U8();
        switch (op & 7) {
            case 0:
                CallAlloc(in, op);
                break;
            case 1:
                CallFree(in);
                break;
            case 2:
            case 3:
                CallSetParam(in, op);
                break;
            case 4:
                CallGetParam(in, op);
                break;
            case 5:
            case 6:
                CallFind(in, op);
                break;
            default:
                CallInquire(in, op);
                break;
        }
    }
    for (const auto& [handle, object] : g_objects) {
        ExpectParams(handle, object);
        ExpectResults(handle, object);
    }
    return 0;
}
