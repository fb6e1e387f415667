// Lumbro through its four exports, loaded by file name as a host does. Each
// test runs in a fresh process, so the engine starts at its load-time values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <sys/mman.h>
#include <unistd.h>

#include "host_test.h"
#include "lumbro.h"

namespace {

using vision_test::GuardedBuffer;
using vision_test::Image;

// Each object loads the library itself and looks up its exports by name, so lib has to stay the
// first member: the initializers of the function pointers below call into it. The pointer types
// come from the declarations in lumbro.h, so a changed signature there reaches these calls at
// compile time.
struct Lumbro {
    vision_host::LoadedLibrary lib{vision_test::LibraryPath("Lumbro")};
    decltype(&SetThreshParam) set = lib.Get<decltype(SetThreshParam)>("SetThreshParam");
    decltype(&GetThreshParam) get = lib.Get<decltype(GetThreshParam)>("GetThreshParam");
    decltype(&GlobalBinarize) global = lib.Get<decltype(GlobalBinarize)>("GlobalBinarize");
    decltype(&ROIBinarize) roi = lib.Get<decltype(ROIBinarize)>("ROIBinarize");

    // The engine takes a value through a pointer, here the address of the parameter itself. A
    // failed ASSERT leaves only this helper, so the calling test is marked failed but runs on.
    void SetInt(int id, int v) { ASSERT_EQ(set(id, &v), 1); }
    void SetFactor(double f) { ASSERT_EQ(set(LUMBRO_PARAM_FACTOR, &f), 1); }
    int Threshold() {
        int t = 0;
        EXPECT_EQ(get(LUMBRO_PARAM_THRESHOLD, &t, nullptr), 1);
        return t;
    }
    // The threshold a method selects and applies on an image.
    int Select(Image img, int width, int method) {
        // The fill of 7 is neither black nor white. The height follows from the pixel count, so
        // the count must be a multiple of the width: 12000000 pixels at width 4000 give 3000 rows.
        Image out(img.size(), 7);
        EXPECT_EQ(global(img.data(), out.data(), width, int(img.size()) / width, method), 1);
        // Reads the stored threshold back, so a method that selects nothing returns whatever was
        // set before, and a factor other than 0 is already applied to the result.
        return Threshold();
    }
};

// An image of one row holding `count` pixels of each listed gray value.
Image FromCounts(std::initializer_list<std::pair<int, int>> counts) {
    Image img;
    // The runs follow in list order, so {{10, 3}, {200, 5}} gives three pixels of 10 and then five
    // of 200.
    for (auto [value, count] : counts) img.insert(img.end(), size_t(count), uint8_t(value));
    return img;
}

// An image of `repeats` copies of one block of pixels, laid end to end in the
// address space but all mapped onto the same memory, so that an image of more
// than 2^31 pixels costs only the block (writes show in every copy).
class RepeatedImage {
  public:
    // Any failure on the way leaves base_ null, so a test must check data() before using the
    // image. The block size has to be a multiple of the page size, because each copy is mapped at
    // a multiple of it.
    RepeatedImage(const Image& block, size_t repeats) : block_(block.size()), size_(block.size() * repeats) {
        fd_ = memfd_create("lumbro-repeated-image", 0);
        if (fd_ < 0 || ftruncate(fd_, off_t(block_)) != 0) return;
        // Reserves the whole address range first, without access or committed memory. The
        // MAP_FIXED calls below replace whatever lies at their address, so they must land only
        // inside a range this object owns.
        void* base = mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (base == MAP_FAILED) return;
        base_ = static_cast<uint8_t*>(base);
        // MAP_SHARED on the same file offset makes every copy show the same pages. A private
        // mapping would split off its own page at the first write and lose that.
        for (size_t i = 0; i < repeats; ++i)
            if (mmap(base_ + i * block_, block_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED, fd_, 0) ==
                MAP_FAILED) {
                // Gives back the reservation together with the copies mapped so far. The null
                // pointer then keeps the destructor from unmapping the range again.
                munmap(base_, size_);
                base_ = nullptr;
                return;
            }
        // Filling the first copy fills them all, since they share their pages.
        std::memcpy(base_, block.data(), block_);
    }
    ~RepeatedImage() {
        // A single call covers all copies, as they lie end to end in one range.
        if (base_ != nullptr) munmap(base_, size_);
        if (fd_ >= 0) close(fd_);
    }
    uint8_t* data() { return base_; }

  private:
    size_t block_, size_;
    int fd_ = -1;
    uint8_t* base_ = nullptr;
};

TEST(LumbroEngine, LoadTimeValues) {
    Lumbro l;
    // The outputs start at values other than 0, so a call that reports success without writing
    // would be noticed.
    int v = -1, w = -1, h = -1;
    for (int id : {0, 1, 6}) {
        v = -1;
        EXPECT_EQ(l.get(id, &v, nullptr), 1);
        EXPECT_EQ(v, 0) << "id " << id;
    }
    double f = -1;
    EXPECT_EQ(l.get(5, &f, nullptr), 1);
    EXPECT_EQ(f, 0.0);
    // Id 2 is the one parameter that uses both output pointers, width in the first and height in
    // the second.
    EXPECT_EQ(l.get(2, &w, &h), 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    int32_t hist[256];
    double prob[256];
    // Bytes of 0xFF make each int32 -1 and each double a NaN, neither of which equals 0, so an
    // entry left unwritten fails below.
    std::memset(hist, 0xFF, sizeof hist);
    std::memset(prob, 0xFF, sizeof prob);
    EXPECT_EQ(l.get(3, hist, nullptr), 1);
    EXPECT_EQ(l.get(4, prob, nullptr), 1);
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(hist[k], 0);
        EXPECT_EQ(prob[k], 0.0);
    }
}

TEST(LumbroEngine, SettableParametersRoundTrip) {
    Lumbro l;
    // Everything is set before anything is read back, so parameters sharing storage would show.
    // The threshold -5 must come back as it is, not clamped to the gray range.
    l.SetInt(0, -5);
    l.SetInt(1, 3);
    l.SetInt(6, 40);
    l.SetFactor(0.25);
    int v = 0;
    double f = 0;
    l.get(0, &v, nullptr);
    EXPECT_EQ(v, -5);
    l.get(1, &v, nullptr);
    EXPECT_EQ(v, 3);
    l.get(6, &v, nullptr);
    EXPECT_EQ(v, 40);
    l.get(5, &f, nullptr);
    EXPECT_EQ(f, 0.25);
}

TEST(LumbroEngine, RefusedIdsChangeNothing) {
    Lumbro l;
    int value = 99;
    // Ids 2, 3 and 4 can be read but not set; the others do not exist for either call.
    for (int id : {2, 3, 4, 7, -1, 1000}) EXPECT_EQ(l.set(id, &value), 0) << "id " << id;
    int a = 11, b = 22;
    EXPECT_EQ(l.get(7, &a, &b), 0);
    EXPECT_EQ(l.get(-1, &a, &b), 0);
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 22);
    EXPECT_EQ(l.Threshold(), 0);
    // Null pointers are refused rather than followed.
    EXPECT_EQ(l.set(0, nullptr), 0);
    EXPECT_EQ(l.get(0, nullptr, nullptr), 0);
    // Both pointers are checked before either is written: with the second one null, a must keep
    // its 11.
    EXPECT_EQ(l.get(2, &a, nullptr), 0);
    EXPECT_EQ(a, 11);
}

TEST(LumbroEngine, HistogramReadWritesExactly1024Bytes) {
    Lumbro l;
    Image img = FromCounts({{10, 3}, {200, 5}});
    l.Select(img, int(img.size()), LUMBRO_METHOD_LOG_VARIANCE);
    // The sizes are exact: 256 counts of 4 bytes and 256 probabilities of 8 bytes. One entry more
    // would run into the guards.
    GuardedBuffer hist(1024), prob(2048);
    ASSERT_EQ(l.get(3, hist.data(), nullptr), 1);
    ASSERT_EQ(l.get(4, prob.data(), nullptr), 1);
    EXPECT_TRUE(hist.GuardsIntact());
    EXPECT_TRUE(prob.GuardsIntact());
    int32_t h[256];
    double p[256];
    std::memcpy(h, hist.data(), sizeof h);
    std::memcpy(p, prob.data(), sizeof p);
    EXPECT_EQ(h[10], 3);
    EXPECT_EQ(h[200], 5);
    EXPECT_EQ(p[200], 5.0 / 8.0);
}

// Worked selections: image, method, threshold selected (factor 0).
struct SelectionCase {
    const char* name;
    Image image;
    int method;
    int expected;
};

// Both ranges include their ends: 35 to 45 is 11 gray values, so each plateau in the cases below
// has 110 pixels.
Image TenEach(int lo1, int hi1, int lo2, int hi2) {
    Image img;
    for (int v = lo1; v <= hi1; ++v) img.insert(img.end(), 10, uint8_t(v));
    for (int v = lo2; v <= hi2; ++v) img.insert(img.end(), 10, uint8_t(v));
    return img;
}

// Any threshold from 46 to 154 parts the two plateaus, so those rows fix which one a method
// settles on: intermeans gives 100, halfway between the means 40 and 160, the other two give 154,
// just below the upper plateau.
TEST(LumbroSelection, WorkedExamples) {
    const SelectionCase cases[] = {
        {"two values: Otsu mid value", FromCounts({{10, 50}, {20, 50}}), LUMBRO_METHOD_OTSU, 15},
        {"two values: intermeans", FromCounts({{10, 50}, {20, 50}}), LUMBRO_METHOD_INTERMEANS, 15},
        {"two values: log-variance larger t", FromCounts({{10, 50}, {20, 50}}), LUMBRO_METHOD_LOG_VARIANCE, 255},
        {"one value: Otsu", FromCounts({{77, 20}}), LUMBRO_METHOD_OTSU, -2},
        {"one value: log-variance", FromCounts({{77, 20}}), LUMBRO_METHOD_LOG_VARIANCE, 0},
        {"one value: intermeans", FromCounts({{77, 20}}), LUMBRO_METHOD_INTERMEANS, 39},
        {"two plateaus: log-variance", TenEach(35, 45, 155, 165), LUMBRO_METHOD_LOG_VARIANCE, 154},
        {"two plateaus: Otsu", TenEach(35, 45, 155, 165), LUMBRO_METHOD_OTSU, 154},
        {"two plateaus: intermeans", TenEach(35, 45, 155, 165), LUMBRO_METHOD_INTERMEANS, 100},
        {"three values: Otsu last split before", FromCounts({{30, 100}, {200, 50}, {210, 50}}), LUMBRO_METHOD_OTSU,
         199},
        // A class of one gray value has variance exactly 0, never chosen,
        // whatever the rounding of its mean.
        {"single-value class never chosen", FromCounts({{19, 923}, {60, 3671}, {209, 1}}), LUMBRO_METHOD_LOG_VARIANCE,
         255},
        // Alternation 0 -> 1 -> 0 ends at the threshold that comes round again.
        {"intermeans alternation 0/1", FromCounts({{0, 8}, {1, 8}}), LUMBRO_METHOD_INTERMEANS, 0},
    };
    // The image is passed as a single row, and the factor is never set, so the expected values are
    // the selections without adjustment.
    for (const auto& c : cases) {
        Lumbro l;
        EXPECT_EQ(l.Select(c.image, int(c.image.size()), c.method), c.expected) << c.name;
    }
}

TEST(LumbroSelection, IntermeansAlternationsEnd) {
    Lumbro l;
    for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 2}}) {
        Image img = FromCounts({{a, 5}, {b, 5}});
        int t = l.Select(img, 10, LUMBRO_METHOD_INTERMEANS);
        EXPECT_TRUE(t == a || t == b) << a << "/" << b << " gave " << t;
    }
}

TEST(LumbroSelection, OtsuSumsDoNotOverflowOnLargeFrames) {
    // The same proportions give the same Otsu threshold at any size; at
    // 4000 x 3000 with a mean of 190 the gray-value sum exceeds 2^31.
    Lumbro l;
    // These 12 pixels sum to 200 + 760 + 1320 = 2280, a mean of 190. A million copies sum to
    // 2280000000, above the int32 limit of 2147483647.
    Image small = FromCounts({{100, 2}, {190, 4}, {220, 6}});
    const int expected = l.Select(small, 12, LUMBRO_METHOD_OTSU);
    Image big;
    big.reserve(size_t(4000) * 3000);
    for (int i = 0; i < 1000000; ++i) big.insert(big.end(), small.begin(), small.end());
    // Select takes its image by value, so the move saves a copy of 12 million bytes.
    EXPECT_EQ(l.Select(std::move(big), 4000, LUMBRO_METHOD_OTSU), expected);
}

TEST(LumbroSelection, LogVarianceTablesOfAnImageBeyond2To31Pixels) {
    // 65536 x 32784 pixels: each 16-row block holds 256 pixels at 255 and the
    // rest at 0, so value 0 occurs 2148007680 times, more than an int32 holds.
    constexpr int kWidth = 65536, kBlockRows = 16, kBlocks = 2049;
    // With 2048 blocks value 0 would occur 2146959360 times and still fit an int32, so 2049 is the
    // smallest number that passes the limit. One block is 1 MiB, which suits the page alignment
    // RepeatedImage needs.
    Image block(size_t(kWidth) * kBlockRows, 0);
    std::fill(block.begin(), block.begin() + 256, uint8_t(255));
    RepeatedImage img(block, kBlocks);
    ASSERT_NE(img.data(), nullptr);
    Lumbro l;
    // The cast comes first because the full product, 2148532224, does not fit an int.
    const int64_t n = int64_t(kWidth) * kBlockRows * kBlocks;
    const int64_t bright = int64_t(256) * kBlocks;
    // In place: the threshold 255 maps the image onto itself.
    ASSERT_EQ(l.global(img.data(), img.data(), kWidth, kBlockRows * kBlocks, LUMBRO_METHOD_LOG_VARIANCE), 1);
    EXPECT_EQ(l.Threshold(), 255) << "two gray values: only the split above both qualifies";
    int32_t h[256];
    double p[256];
    l.get(3, h, nullptr);
    l.get(4, p, nullptr);
    EXPECT_EQ(h[0], std::numeric_limits<int32_t>::max()) << "the count saturates";
    EXPECT_EQ(h[255], bright);
    EXPECT_EQ(p[0], double(n - bright) / double(n)) << "probabilities come from the full count";
    EXPECT_EQ(p[255], double(bright) / double(n));
    // Pixel 0 is the first bright one and pixel 256 the first dark one after the run of 255s.
    EXPECT_EQ(img.data()[0], 255);
    EXPECT_EQ(img.data()[256], 0);
}

TEST(LumbroSelection, LogVarianceAndOtherMethodsTables) {
    Lumbro l;
    Image img = FromCounts({{10, 3}, {200, 5}});
    l.Select(img, 8, LUMBRO_METHOD_LOG_VARIANCE);
    int32_t before[256], after[256];
    l.get(3, before, nullptr);
    // Shares no gray value with the first image, so tables overwritten by either method could not
    // compare equal.
    Image other = FromCounts({{50, 4}, {60, 4}});
    l.Select(other, 8, LUMBRO_METHOD_OTSU);
    l.Select(other, 8, LUMBRO_METHOD_INTERMEANS);
    l.get(3, after, nullptr);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << "methods 1 and 4 keep the tables";
}

TEST(LumbroBinarize, FixedThresholdAndPolarity) {
    Lumbro l;
    Image img = {127, 128, 129};
    Image out(3);
    l.SetInt(0, 128);
    ASSERT_EQ(l.global(img.data(), out.data(), 3, 1, LUMBRO_METHOD_FIXED), 1);
    EXPECT_EQ(out, (Image{0, 255, 255}));
    // With invert set the comparison turns round but still includes the threshold: 128 is white in
    // both polarities, so the inverted image is not the plain complement.
    l.SetInt(1, 1);
    l.global(img.data(), out.data(), 3, 1, LUMBRO_METHOD_FIXED);
    EXPECT_EQ(out, (Image{255, 255, 0}));
    l.SetInt(1, 0);
    // Thresholds outside the gray range are used as they are: every pixel reaches -5, and none
    // reaches 300.
    l.SetInt(0, -5);
    l.global(img.data(), out.data(), 3, 1, LUMBRO_METHOD_FIXED);
    EXPECT_EQ(out, (Image{255, 255, 255}));
    l.SetInt(0, 300);
    l.global(img.data(), out.data(), 3, 1, LUMBRO_METHOD_FIXED);
    EXPECT_EQ(out, (Image{0, 0, 0}));
}

TEST(LumbroBinarize, QuantizedThreshold) {
    struct Case {
        int shift;
        Image expected;
    };
    // Shift 4 clears the low four bits before the comparison with 128. Shift 33 acts as 1, so 135
    // becomes 134 and 127 becomes 126, and the result is that of shift 0.
    const Image img = {135, 127, 128, 255};
    const Case cases[] = {
        {4, {255, 0, 255, 255}},   // 135 -> 128, 127 -> 112
        {0, {255, 0, 255, 255}},   // equals method 2
        {8, {0, 0, 0, 0}},         // every q is 0
        {33, {255, 0, 255, 255}},  // modulo 32: one bit
    };
    for (const auto& c : cases) {
        Lumbro l;
        l.SetInt(0, 128);
        l.SetInt(6, c.shift);
        Image out(4);
        l.global(const_cast<uint8_t*>(img.data()), out.data(), 4, 1, LUMBRO_METHOD_QUANTIZED);
        EXPECT_EQ(out, c.expected) << "shift " << c.shift;
        EXPECT_EQ(l.Threshold(), 128) << "method 3 keeps the threshold";
    }
}

TEST(LumbroBinarize, FactorRule) {
    struct Case {
        double factor;
        int invert;
        int expected;
    };
    // The selected 100 moves by d = 100 * factor + 0.5, truncated toward zero, added normally and
    // subtracted with invert: 0.1 gives 10.5, so 10, and 110 or 90. NaN counts as no change. A
    // huge factor saturates d first, and the sum with 100 saturates again at the top.
    const Case cases[] = {
        {0.1, 0, 110},
        {0.1, 1, 90},
        {0.0, 0, 100},
        {-0.25, 0, 76},  // trunc(-24.5) = -24
        {std::numeric_limits<double>::quiet_NaN(), 0, 100},
        {1e300, 0, std::numeric_limits<int>::max()},
        {1e300, 1, 100 - std::numeric_limits<int>::max()},  // d saturates
        {-1e300, 0, 100 + std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        Lumbro l;
        l.SetFactor(c.factor);
        l.SetInt(1, c.invert);
        Image img = FromCounts({{50, 4}, {150, 4}});  // Otsu selects 100
        int t = l.Select(img, 8, LUMBRO_METHOD_OTSU);
        EXPECT_EQ(t, c.expected) << "factor " << c.factor << " invert " << c.invert;
    }
}

TEST(LumbroBinarize, SaturatedThresholdsGiveUniformImages) {
    Lumbro l;
    l.SetFactor(1e300);
    Image img = FromCounts({{50, 4}, {150, 4}});
    Image out(8, 7);
    l.global(img.data(), out.data(), 8, 1, LUMBRO_METHOD_INTERMEANS);
    EXPECT_EQ(l.Threshold(), std::numeric_limits<int>::max());
    EXPECT_EQ(out, Image(8, 0));
}

TEST(LumbroBinarize, UnknownMethodWritesNothingButRecordsTheImage) {
    Lumbro l;
    Image img = {1, 2, 3, 4, 5, 6, 7, 8};
    Image out(8, 42);
    EXPECT_EQ(l.global(img.data(), out.data(), 4, 2, 7), 1);
    EXPECT_EQ(out, Image(8, 42));
    int w = 0, h = 0;
    l.get(2, &w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    // The refused calls pass 9 x 9, so a size recorded before the pointer check would replace the
    // 4 x 2 read back below.
    EXPECT_EQ(l.global(img.data(), nullptr, 9, 9, 2), 0);
    EXPECT_EQ(l.roi(nullptr, out.data(), 9, 9, 0, 0, 9, 9, 2), 0);
    l.get(2, &w, &h);
    EXPECT_EQ(w, 4) << "a refused call keeps the previous geometry";
    EXPECT_EQ(h, 2);
}

TEST(LumbroBinarize, FixedCallKeepsHostThreshold) {
    Lumbro l;
    l.SetInt(0, 5);
    Image img(8, 9), out(8);
    l.global(img.data(), out.data(), 4, 2, LUMBRO_METHOD_FIXED);
    int w = 0, h = 0;
    l.get(2, &w, &h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(l.Threshold(), 5);
}

TEST(LumbroBinarize, InPlaceEqualsSeparateBuffers) {
    for (int method = 0; method <= 4; ++method) {
        Lumbro l;
        l.SetInt(0, 100);
        l.SetInt(6, 3);
        l.SetFactor(0.05);
        Image src = vision_test::RandomImage(37, 23, 5 + method);
        Image separate(src.size());
        l.global(src.data(), separate.data(), 37, 23, method);
        const int t = l.Threshold();
        // The first pass may have replaced the threshold with its own selection, so the second
        // must start from 100 again to be comparable.
        l.SetInt(0, 100);
        Image inplace = src;
        l.global(inplace.data(), inplace.data(), 37, 23, method);
        EXPECT_EQ(inplace, separate) << "method " << method;
        EXPECT_EQ(l.Threshold(), t);
        for (uint8_t v : separate) ASSERT_TRUE(v == 0 || v == 255);
    }
}

TEST(LumbroRegion, OnlyRegionPixelsChange) {
    Lumbro l;
    Image img(16, 200), out(16, 7);
    l.SetInt(0, 128);
    ASSERT_EQ(l.roi(img.data(), out.data(), 4, 4, 1, 1, 3, 3, LUMBRO_METHOD_FIXED), 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Left and top belong to the region, right and bottom do not: 1, 1, 3, 3 covers four
            // pixels.
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            EXPECT_EQ(out[y * 4 + x], inside ? 255 : 7) << x << "," << y;
        }
}

TEST(LumbroRegion, RegionsAreClippedToTheImage) {
    struct Case {
        int left, top, right, bottom;
        int changed;
    };
    const Case cases[] = {
        {0, 0, 6, 5, 30},     // the whole image
        {-3, -2, 2, 2, 4},    // over the top-left corner
        {4, 3, 100, 100, 4},  // over the bottom-right corner
        {6, 0, 9, 5, 0},      // right of the image
        {0, 5, 6, 9, 0},      // below it
        {3, 3, 1, 1, 0},      // inverted
        {-100, -100, 100, 100, 30},
    };
    for (const auto& c : cases) {
        Lumbro l;
        // The threshold stays at its load-time 0, which every pixel of 200 reaches, so the number
        // of 255s in dst is the area of the clipped region.
        GuardedBuffer src(30, 200), dst(30, 7);
        ASSERT_EQ(l.roi(src.data(), dst.data(), 6, 5, c.left, c.top, c.right, c.bottom, LUMBRO_METHOD_FIXED), 1);
        int changed = 0;
        for (int i = 0; i < 30; ++i) changed += dst[i] == 255;
        EXPECT_EQ(changed, c.changed) << c.left << "," << c.top << "," << c.right << "," << c.bottom;
        EXPECT_TRUE(src.GuardsIntact());
        EXPECT_TRUE(dst.GuardsIntact());
    }
}

TEST(LumbroRegion, EmptyRegionSelections) {
    Lumbro l;
    Image img(16, 50), out(16, 7);
    l.SetInt(0, 33);
    for (int method : {LUMBRO_METHOD_OTSU, LUMBRO_METHOD_INTERMEANS}) {
        ASSERT_EQ(l.roi(img.data(), out.data(), 4, 4, 2, 2, 2, 4, method), 1);
        EXPECT_EQ(l.Threshold(), 33) << "method " << method << " selects nothing";
    }
    // Log-variance comes last because, unlike the other two, it stores a threshold for an empty
    // region. With no pixels the probabilities are NaN, not 0.
    ASSERT_EQ(l.roi(img.data(), out.data(), 4, 4, 2, 2, 2, 4, LUMBRO_METHOD_LOG_VARIANCE), 1);
    EXPECT_EQ(l.Threshold(), 0);
    double prob[256];
    l.get(4, prob, nullptr);
    EXPECT_TRUE(std::isnan(prob[0]) && std::isnan(prob[255]));
    EXPECT_EQ(out, Image(16, 7));
}

TEST(LumbroRegion, RegionHistogramCountsOnlyTheRegion) {
    Lumbro l;
    // In rows of 4, the region holds 9, 9 and 9, 200. All the zeros lie outside it, so h[0] shows
    // any pixel counted by mistake.
    Image img = {0, 0, 0, 0, 0, 9, 9, 0, 0, 9, 200, 0};
    Image out(12);
    l.roi(img.data(), out.data(), 4, 3, 1, 1, 3, 3, LUMBRO_METHOD_LOG_VARIANCE);
    int32_t h[256];
    l.get(3, h, nullptr);
    EXPECT_EQ(h[0], 0);
    EXPECT_EQ(h[9], 3);
    EXPECT_EQ(h[200], 1);
}

TEST(LumbroBinarize, NonPositiveSizesWriteNothing) {
    Lumbro l;
    GuardedBuffer img(16, 100), out(16, 7);
    // Such sizes are accepted with a return of 1, unlike null pointers, and must leave the buffer
    // untouched for every method.
    for (auto [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{-4, 4}, std::pair{4, -4}}) {
        for (int method = 0; method <= 4; ++method) EXPECT_EQ(l.global(img.data(), out.data(), w, h, method), 1);
    }
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(out[i], 7);
    EXPECT_TRUE(out.GuardsIntact());
}

}  // namespace
