/*
 * fuzz_lumbro.cpp - libFuzzer target for Lumbro, the threshold library.
 *
 * Each input is a sequence of up to 64 calls of the four exports in any order
 * (parameters set and read, whole-image and region binarizations), with every
 * argument chosen by the fuzzer: parameter ids and values (NaN and infinite
 * factors included), image sizes (0, negative, huge), regions inside, on the
 * border of and outside the image, methods, null pointers and source and
 * target being one buffer.
 *
 * Buffers are exactly as large as what the call may touch (AddressSanitizer
 * reports any byte beyond): the whole image when it has at most 64 k pixels;
 * for larger images only the rows and columns of the region, passed as a base
 * pointer such that the image's bytes outside that span are never allocated;
 * nothing at all for an image without pixels. A call whose span would exceed
 * 64 k pixels is not made.
 *
 * After every call the target checks what holds for every input:
 *   - the result code (1 done, 0 for a null pointer, an unknown or read-only id);
 *   - the engine's parameters, image size and tables read back as the calls
 *     left them (a model kept beside the library);
 *   - binarized pixels are 255 where the rule holds for the reported threshold
 *     and 0 elsewhere; method 3 compares the coarsened value;
 *   - nothing outside the region (or anything at all for an unknown method) is
 *     written, and the source is not changed unless it is the target;
 *   - a method-0 histogram counts exactly the region's pixels, and its
 *     probabilities are the counts over that number (NaN when it is 0);
 *   - with factor 0 the selected thresholds lie in the range of their method.
 * The engine's state carries over from one input to the next, as it does in a
 * host; each input starts by reading it back.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "lumbro.h"

namespace {

using vision_fuzz::ExactBuffer;
using vision_fuzz::FuzzInput;

constexpr int64_t kMaxTouched = 1 << 16;  // bytes one call may touch, at most
constexpr int kMaxCalls = 64;

// What the harness expects the engine to report.
struct Model {
    int32_t threshold = 0, invert = 0, shift = 0, width = 0, height = 0;
    double factor = 0.0;
    int32_t histogram[256] = {};
    double probability[256] = {};
};

Model ReadEngine() {
    Model m;
    FUZZ_CHECK(GetThreshParam(LUMBRO_PARAM_THRESHOLD, &m.threshold, nullptr) == 1, "get 0");
    FUZZ_CHECK(GetThreshParam(LUMBRO_PARAM_INVERT, &m.invert, nullptr) == 1, "get 1");
    FUZZ_CHECK(GetThreshParam(LUMBRO_PARAM_IMAGE_SIZE, &m.width, &m.height) == 1, "get 2");
    FUZZ_CHECK(GetThreshParam(LUMBRO_PARAM_HISTOGRAM, m.histogram, nullptr) == 1, "get 3");
    FUZZ_CHECK(GetThreshParam(LUMBRO_PARAM_PROBABILITY, m.probability, nullptr) == 1, "get 4");
    FUZZ_CHECK(GetThreshParam(LUMBRO_PARAM_FACTOR, &m.factor, nullptr) == 1, "get 5");
    FUZZ_CHECK(GetThreshParam(LUMBRO_PARAM_SHIFT, &m.shift, nullptr) == 1, "get 6");
    return m;
}

bool SameBits(const void* a, const void* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

void ExpectEngine(const Model& want) {
    const Model got = ReadEngine();
    FUZZ_CHECK(got.threshold == want.threshold, "threshold %d, expected %d", got.threshold, want.threshold);
    FUZZ_CHECK(got.invert == want.invert, "invert %d, expected %d", got.invert, want.invert);
    FUZZ_CHECK(got.shift == want.shift, "shift %d, expected %d", got.shift, want.shift);
    FUZZ_CHECK(got.width == want.width && got.height == want.height, "size %d x %d, expected %d x %d", got.width,
               got.height, want.width, want.height);
    FUZZ_CHECK(SameBits(&got.factor, &want.factor, sizeof got.factor), "factor %g, expected %g", got.factor,
               want.factor);
    FUZZ_CHECK(SameBits(got.histogram, want.histogram, sizeof got.histogram), "histogram changed");
    FUZZ_CHECK(SameBits(got.probability, want.probability, sizeof got.probability), "probability changed");
}

// The pixels a call works on: columns x0 .. x1 - 1, rows y0 .. y1 - 1 of the
// image, clipped to it as the header states.
struct Region {
    int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    int64_t Pixels() const { return Empty() ? 0 : (x1 - x0) * (y1 - y0); }
    bool Contains(int64_t x, int64_t y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

Region Clip(int32_t w, int32_t h, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Region r;
    if (w <= 0 || h <= 0) return r;
    r.x0 = left < 0 ? 0 : left;
    r.y0 = top < 0 ? 0 : top;
    r.x1 = right > w ? w : right;
    r.y1 = bottom > h ? h : bottom;
    if (r.Empty()) r = Region{};
    return r;
}

bool Settable(int id) {
    return id == LUMBRO_PARAM_THRESHOLD || id == LUMBRO_PARAM_INVERT || id == LUMBRO_PARAM_FACTOR ||
           id == LUMBRO_PARAM_SHIFT;
}

void CallSet(FuzzInput& in, uint8_t flags, Model& model) {
    const int32_t id = in.Int(7);
    const bool null = flags & 4;
    ExactBuffer value(id == LUMBRO_PARAM_FACTOR ? 8 : 4);
    if (id == LUMBRO_PARAM_FACTOR) {
        const double f = in.F64();
        std::memcpy(value.data(), &f, 8);
    } else {
        const int32_t v = in.Int();
        std::memcpy(value.data(), &v, 4);
    }
    const int r = SetThreshParam(id, null ? nullptr : value.data());
    const bool stores = !null && Settable(id);
    FUZZ_CHECK(r == (stores ? 1 : 0), "SetThreshParam(%d) returned %d", id, r);
    if (stores) {
        switch (id) {
            case LUMBRO_PARAM_THRESHOLD:
                std::memcpy(&model.threshold, value.data(), 4);
                break;
            case LUMBRO_PARAM_INVERT:
                std::memcpy(&model.invert, value.data(), 4);
                break;
            case LUMBRO_PARAM_FACTOR:
                std::memcpy(&model.factor, value.data(), 8);
                break;
            case LUMBRO_PARAM_SHIFT:
                std::memcpy(&model.shift, value.data(), 4);
                break;
        }
    }
}

void CallGet(FuzzInput& in, uint8_t flags, const Model& model) {
    const int32_t id = in.Int(7);
    const bool null1 = flags & 4, null2 = flags & 8;
    const size_t size1 = id == LUMBRO_PARAM_HISTOGRAM     ? sizeof model.histogram
                         : id == LUMBRO_PARAM_PROBABILITY ? sizeof model.probability
                         : id == LUMBRO_PARAM_FACTOR      ? sizeof model.factor
                                                          : 4;
    ExactBuffer out1(size1, 0xA5), out2(4, 0xA5);
    const int r = GetThreshParam(id, null1 ? nullptr : out1.data(), null2 ? nullptr : out2.data());
    const bool known = id >= 0 && id <= 6;
    const bool writes = known && !null1 && !(id == LUMBRO_PARAM_IMAGE_SIZE && null2);
    FUZZ_CHECK(r == (writes ? 1 : 0), "GetThreshParam(%d) returned %d", id, r);
    std::vector<uint8_t> untouched(size1, 0xA5);
    if (!writes) {
        FUZZ_CHECK(SameBits(out1.data(), untouched.data(), size1), "id %d wrote out1 on refusal", id);
        FUZZ_CHECK(SameBits(out2.data(), untouched.data(), 4), "id %d wrote out2 on refusal", id);
        return;
    }
    const void* want = nullptr;
    switch (id) {
        case LUMBRO_PARAM_THRESHOLD:
            want = &model.threshold;
            break;
        case LUMBRO_PARAM_INVERT:
            want = &model.invert;
            break;
        case LUMBRO_PARAM_IMAGE_SIZE:
            want = &model.width;
            break;
        case LUMBRO_PARAM_HISTOGRAM:
            want = model.histogram;
            break;
        case LUMBRO_PARAM_PROBABILITY:
            want = model.probability;
            break;
        case LUMBRO_PARAM_FACTOR:
            want = &model.factor;
            break;
        case LUMBRO_PARAM_SHIFT:
            want = &model.shift;
            break;
    }
    FUZZ_CHECK(SameBits(out1.data(), want, size1), "id %d read back wrong", id);
    if (id == LUMBRO_PARAM_IMAGE_SIZE)
        FUZZ_CHECK(SameBits(out2.data(), &model.height, 4), "height read back wrong");
    else
        FUZZ_CHECK(SameBits(out2.data(), untouched.data(), 4), "id %d wrote out2", id);
}

uint8_t Rule(int32_t g, int32_t threshold, int32_t invert) {
    return (invert == 0 ? g >= threshold : g <= threshold) ? 255 : 0;
}

// GlobalBinarize (roi false) or ROIBinarize.
void CallBinarize(FuzzInput& in, uint8_t flags, bool roi, Model& model) {
    const int32_t w = in.Int(64), h = in.Int(64);
    int32_t left = 0, top = 0, right = w, bottom = h;
    if (roi) {
        left = in.Coordinate(w);
        top = in.Coordinate(h);
        right = in.Coordinate(w);
        bottom = in.Coordinate(h);
    }
    const int32_t method = in.Int(7);
    const bool nullSource = flags & 4, nullTarget = flags & 8, same = flags & 16;
    const Region region = Clip(w, h, left, top, right, bottom);

    // The bytes the call may touch: image indexes base .. base + span - 1.
    int64_t base = 0, span = 0;
    if (!region.Empty()) {
        if (int64_t(w) * h <= kMaxTouched) {
            span = int64_t(w) * h;
        } else {
            base = region.y0 * w + region.x0;
            span = (region.y1 - 1 - region.y0) * w + (region.x1 - region.x0);
            if (span > kMaxTouched) return;  // too large to allocate: not called
        }
    }
    ExactBuffer src{size_t(span)}, dst{size_t(span)};
    if (base != 0 && uint64_t(base) >= reinterpret_cast<uintptr_t>(src.data())) return;
    if (base != 0 && uint64_t(base) >= reinterpret_cast<uintptr_t>(dst.data())) return;
    in.Fill(src.data(), src.size());
    in.Fill(dst.data(), dst.size());
    // Image pointers whose byte `base` is the first allocated one.
    auto imageOf = [base](uint8_t* p) {
        return reinterpret_cast<uint8_t*>(reinterpret_cast<uintptr_t>(p) - uint64_t(base));
    };
    uint8_t* source = nullSource ? nullptr : imageOf(src.data());
    uint8_t* target = nullTarget ? nullptr : same ? source : imageOf(dst.data());
    ExactBuffer& out = same ? src : dst;
    const std::vector<uint8_t> srcBefore(src.data(), src.data() + span);
    const std::vector<uint8_t> outBefore(out.data(), out.data() + span);

    const int r = roi ? ROIBinarize(source, target, w, h, left, top, right, bottom, method)
                      : GlobalBinarize(source, target, w, h, method);
    if (source == nullptr || target == nullptr) {
        FUZZ_CHECK(r == 0, "null image accepted (%d)", r);
        FUZZ_CHECK(SameBits(src.data(), srcBefore.data(), size_t(span)), "source written");
        FUZZ_CHECK(SameBits(out.data(), outBefore.data(), size_t(span)), "target written");
        return;
    }
    FUZZ_CHECK(r == 1, "binarization returned %d", r);
    model.width = w;
    model.height = h;
    if (!same) FUZZ_CHECK(SameBits(src.data(), srcBefore.data(), size_t(span)), "source changed");

    const bool selects =
        method == LUMBRO_METHOD_LOG_VARIANCE || method == LUMBRO_METHOD_OTSU || method == LUMBRO_METHOD_INTERMEANS;
    const bool writes = method >= 0 && method <= 4 && !region.Empty();
    int32_t applied = model.threshold;
    if (method == LUMBRO_METHOD_LOG_VARIANCE) {
        // The selection runs on an empty region too: counts 0, probabilities NaN, T 0.
        const Model now = ReadEngine();
        const int64_t n = region.Pixels();
        int64_t counted = 0;
        for (int k = 0; k < 256; ++k) {
            counted += now.histogram[k];
            const double p = double(now.histogram[k]) / double(n);
            FUZZ_CHECK(n == 0 ? std::isnan(now.probability[k]) : now.probability[k] == p,
                       "probability[%d] = %g with count %d of %lld", k, now.probability[k], now.histogram[k],
                       (long long)n);
        }
        FUZZ_CHECK(counted == n, "histogram counts %lld pixels of %lld", (long long)counted, (long long)n);
        FUZZ_CHECK(now.threshold >= 0 && now.threshold <= 255, "log-variance threshold %d", now.threshold);
        if (n == 0) FUZZ_CHECK(now.threshold == 0, "log-variance threshold %d on no pixels", now.threshold);
        std::memcpy(model.histogram, now.histogram, sizeof model.histogram);
        std::memcpy(model.probability, now.probability, sizeof model.probability);
        applied = model.threshold = now.threshold;
    } else if (selects && !region.Empty()) {
        FUZZ_CHECK(GetThreshParam(LUMBRO_PARAM_THRESHOLD, &applied, nullptr) == 1, "get 0");
        if (model.factor == 0.0) {
            if (method == LUMBRO_METHOD_OTSU)
                FUZZ_CHECK(applied == -2 || (applied >= 0 && applied <= 254), "Otsu threshold %d", applied);
            else
                FUZZ_CHECK(applied >= 0 && applied <= 255, "intermeans threshold %d", applied);
        }
        model.threshold = applied;
    }
    ExpectEngine(model);

    const uint32_t s = uint32_t(model.shift) & 31u;
    for (int64_t i = 0; i < span; ++i) {
        const int64_t index = base + i;
        const int64_t x = index % w, y = index / w;
        uint8_t want = outBefore[size_t(i)];
        if (writes && region.Contains(x, y)) {
            int32_t g = srcBefore[size_t(i)];
            if (method == LUMBRO_METHOD_QUANTIZED) g = int32_t(((uint32_t(g) >> s) << s) & 0xFFu);
            want = Rule(g, applied, model.invert);
        }
        FUZZ_CHECK(out[size_t(i)] == want, "pixel (%lld, %lld) of %d x %d is %d, expected %d (method %d)", (long long)x,
                   (long long)y, w, h, out[size_t(i)], want, method);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    Model model = ReadEngine();
    for (int call = 0; call < kMaxCalls && !in.Empty(); ++call) {
        const uint8_t op = in.U8();
        switch (op & 3) {
            case 0:
                CallSet(in, op, model);
                break;
            case 1:
                CallGet(in, op, model);
                break;
            case 2:
                CallBinarize(in, op, false, model);
                break;
            default:
                CallBinarize(in, op, true, model);
                break;
        }
        ExpectEngine(model);
    }
    return 0;
}
