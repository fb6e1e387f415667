// Duvlin through its ten exports, loaded by file name as a host does. Each
// test runs in a fresh process, so the state starts at its load-time values.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "duvlin.h"
#include "host_test.h"

namespace {

using vision_test::GuardedBuffer;
using vision_test::Image;

// Loads the library when constructed and resolves the exports into function pointers. lib is
// declared first because members are initialised in declaration order and each pointer below is
// looked up through it. The pointers are only usable while lib lives, so a test keeps one Duvlin
// for its whole scope.
struct Duvlin {
    vision_host::LoadedLibrary lib{vision_test::LibraryPath("Duvlin")};
    decltype(&DuvlinSetParam) set = lib.GetCxx<decltype(DuvlinSetParam)>("DuvlinSetParam");
    decltype(&DuvlinGetParam) get = lib.GetCxx<decltype(DuvlinGetParam)>("DuvlinGetParam");
    decltype(&DuvlinSet) setAll = lib.GetCxx<decltype(DuvlinSet)>("DuvlinSet");
    decltype(&DuvlinDilate) dilate = lib.GetCxx<decltype(DuvlinDilate)>("DuvlinDilate");
    decltype(&DuvlinErode) erode = lib.GetCxx<decltype(DuvlinErode)>("DuvlinErode");
    decltype(&DuvlinOpenOpt) open = lib.GetCxx<decltype(DuvlinOpenOpt)>("DuvlinOpenOpt");
    decltype(&DuvlinCloseOpt) close = lib.GetCxx<decltype(DuvlinCloseOpt)>("DuvlinCloseOpt");
    decltype(&DuvlinSetOpt) setOpt = lib.GetCxx<decltype(DuvlinSetOpt)>("DuvlinSetOpt");
    decltype(&DuvlinGetTopHatImage) topHat = lib.GetCxx<decltype(DuvlinGetTopHatImage)>("DuvlinGetTopHatImage");
    decltype(&DuvlinGetGradientImage) gradient = lib.GetCxx<decltype(DuvlinGetGradientImage)>("DuvlinGetGradientImage");

    // INT_MIN starts as a marker: if the export returns 1 without writing, the caller's comparison
    // fails instead of matching a leftover 0. EXPECT is used because gtest's fatal ASSERT macros
    // need a function that returns void.
    int Get1(int id) {
        int v = INT_MIN;
        EXPECT_EQ(get(id, &v, nullptr, nullptr), 1) << "id " << id;
        return v;
    }
    std::pair<int, int> Get2(int id) {
        int a = INT_MIN, b = INT_MIN;
        EXPECT_EQ(get(id, &a, &b, nullptr), 1) << "id " << id;
        return {a, b};
    }
    // A failed ASSERT in a void helper leaves only the helper. The calling test records the
    // failure but goes on with its next line, which may then report follow-up failures.
    void Set1(int id, int v) { ASSERT_EQ(set(id, &v, nullptr, nullptr), 1) << "id " << id; }
    void Set2(int id, int a, int b) { ASSERT_EQ(set(id, &a, &b, nullptr), 1) << "id " << id; }
    // The region travels as four consecutive ints behind the first pointer, in the order left,
    // top, right, bottom. Right and bottom are inclusive, so a full 5-wide image uses 0 to 4.
    void Region(int left, int top, int right, int bottom) {
        int r[4] = {left, top, right, bottom};
        ASSERT_EQ(set(DUVLIN_PARAM_REGION, r, nullptr, nullptr), 1);
    }
    // Image size, the whole image as region, and a built element.
    void Setup(int width, int height, int seWidth, int seHeight, int shape = DUVLIN_SHAPE_RECTANGLE) {
        // The shape has to be stored before the build call, because the element is built with the
        // shape held at that moment. Gray mode, binary values and the copy switch are not touched
        // here, so a test that calls Setup again keeps those from its earlier steps.
        Set2(DUVLIN_PARAM_IMAGE_SIZE, width, height);
        Region(0, 0, width - 1, height - 1);
        Set1(DUVLIN_PARAM_SHAPE, shape);
        Set2(DUVLIN_PARAM_BUILD_ELEMENT, seWidth, seHeight);
    }
    // The element's column count goes first and its row count second, with the values row by row.
    // The vector is taken by value so that data() gives a writable pointer and a braced list can
    // be passed directly.
    void Load(int columns, int rows, std::vector<int32_t> values) {
        ASSERT_EQ(set(DUVLIN_PARAM_ELEMENT_VALUES, &columns, &rows, values.data()), 1);
    }
    // The element read back with id 8 (destination last); empty when nothing is copied.
    std::vector<int32_t> Element(int columns, int rows) {
        // One slot more than the element needs is filled with -7. The last slot must still hold -7
        // after the call, which exposes a copy that runs one value too far.
        std::vector<int32_t> v(size_t(columns) * size_t(rows) + 1, -7);
        EXPECT_EQ(get(DUVLIN_PARAM_BUILD_ELEMENT, &columns, &rows, v.data()), 1);
        EXPECT_EQ(v.back(), -7) << "wrote past the element";
        v.pop_back();
        // A single value other than -7 counts as proof that the export copied something. An
        // element made only of -7 would therefore read as empty, so tests must not load one.
        for (int32_t x : v)
            if (x != -7) return v;
        return {};
    }
};

// A two-level image drawn as text: '#' is 255, '.' is 0, a digit d is d * 10.
Image Draw(const std::vector<std::string>& rows) {
    // Pixels are appended row after row with no padding, so rows of equal length are needed for
    // index y * width + x to hold. For example '7' becomes 70 and '1' becomes 10.
    Image img;
    for (const std::string& r : rows)
        for (char ch : r) img.push_back(ch == '#' ? 255 : ch == '.' ? 0 : uint8_t((ch - '0') * 10));
    return img;
}

// Turns an image back into Draw's notation so that a failed comparison prints as a picture. Values
// Draw cannot produce, such as the filler 77, come out as '?', which makes a pixel that was not
// written stand out.
std::vector<std::string> Text(const Image& img, int width) {
    std::vector<std::string> rows;
    // The image length must be a multiple of width. The loop starts a row whenever its first pixel
    // exists and then reads width pixels from it.
    for (size_t y = 0; y * width < img.size(); ++y) {
        std::string r;
        for (int x = 0; x < width; ++x) {
            const uint8_t v = img[y * width + x];
            // The test for 0 comes before the digit rule, so a zero pixel prints as '.' and not as
            // '0'. A 70 passes v % 10 == 0 and v < 100 and prints as '7', while 100 prints as '?'.
            r += v == 255 ? '#' : v == 0 ? '.' : (v % 10 == 0 && v < 100) ? char('0' + v / 10) : '?';
        }
        rows.push_back(r);
    }
    return rows;
}

int Count(const Image& img, uint8_t value) {
    int n = 0;
    for (uint8_t v : img) n += v == value;
    return n;
}

Image RandomBinary(int width, int height, uint32_t seed) {
    Image img = vision_test::RandomImage(width, height, seed, 0, 3);
    for (auto& p : img) p = p == 0 ? 0 : 255;  // about three quarters foreground
    return img;
}

// ---- state, parameters and element ----

TEST(DuvlinState, LoadTimeValues) {
    Duvlin d;
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_BINARY_VALUES), std::make_pair(255, 0));
    EXPECT_EQ(d.Get1(DUVLIN_PARAM_COPY_INPUT), 1);
    EXPECT_EQ(d.Get1(DUVLIN_PARAM_GRAY_MODE), 0);
    EXPECT_EQ(d.Get1(DUVLIN_PARAM_SHAPE), 0);
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_IMAGE_SIZE), std::make_pair(0, 0));
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_ELEMENT_SIZE), std::make_pair(0, 0));
    // Starting at -1 separates a region of zeros that was really reported from an array that the
    // call left alone.
    int r[4] = {-1, -1, -1, -1};
    EXPECT_EQ(d.get(DUVLIN_PARAM_REGION, r, nullptr, nullptr), 1);
    EXPECT_EQ(std::vector<int>(r, r + 4), std::vector<int>({0, 0, 0, 0}));
    Image in(4, 255), out(4, 9);
    EXPECT_EQ(d.dilate(in.data(), out.data()), 0) << "no element after load";
}

// Every load starts from the load-time values with no element; the element
// of the previous load is released when the library leaves the process.
TEST(DuvlinState, EachLoadStartsAfresh) {
    const std::string path = vision_test::LibraryPath("Duvlin");
    auto loaded = [&] {
        // RTLD_NOLOAD yields a handle only if the library is already in the process, and does not
        // load it. A successful call still raises the reference count, so the handle is closed at
        // once; otherwise the probe itself would keep the library resident.
        void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (h) dlclose(h);
        return h != nullptr;
    };
    // The test needs a process in which nothing holds the library yet. If something did, closing
    // it in a round would not unload it and state would carry over between rounds.
    ASSERT_FALSE(loaded());
    for (int round = 0; round < 3; ++round) {
        {
            // The inner block ends the life of d before loaded() is asked again. Each round also
            // leaves a changed copy switch, image size, region and element behind, so anything
            // that survived the unload would show in the checks at the top of the next round.
            Duvlin d;
            EXPECT_EQ(d.Get1(DUVLIN_PARAM_COPY_INPUT), 1) << "load " << round;
            EXPECT_EQ(d.Get2(DUVLIN_PARAM_ELEMENT_SIZE), std::make_pair(0, 0));
            Image in(16, 255), out(16, 0);
            EXPECT_EQ(d.dilate(in.data(), out.data()), 0);
            d.Set1(DUVLIN_PARAM_COPY_INPUT, 0);
            d.Setup(4, 4, 9, 7, DUVLIN_SHAPE_DISC);
            EXPECT_EQ(d.dilate(in.data(), out.data()), 1);
        }
        ASSERT_FALSE(loaded()) << "the library stays in the process after dlclose";
    }
}

// The codes depend on which pointers an id needs: a null first pointer gives 0, a null second one
// -1 and a null third one -2. Ids 3, 5, 6 and 7 take only the first pointer, so nulls in the other
// two still give 1. Id 8 needs two pointers to set but three to get.
TEST(DuvlinState, NullArgumentCodesOfEveryId) {
    Duvlin d;
    int v = 3, w = 3, x[4] = {0, 0, 2, 2};
    // expected results with b and c null, and with only c null
    struct Case {
        int id;
        int setNoB, getNoB, setNoC, getNoC;
    };
    const Case cases[] = {{0, -1, -1, 1, 1}, {1, -1, -1, 1, 1}, {2, -1, -1, -2, -2},
                          {3, 1, 1, 1, 1},   {4, -1, -1, 1, 1}, {5, 1, 1, 1, 1},
                          {6, 1, 1, 1, 1},   {7, 1, 1, 1, 1},   {8, -1, -1, 1, -2}};
    for (const Case& c : cases) {
        // Id 7 moves four ints through the first pointer, so it gets the array x. Passing &v would
        // let the call run past a single int.
        void* a = c.id == 7 ? static_cast<void*>(x) : static_cast<void*>(&v);
        EXPECT_EQ(d.set(c.id, nullptr, &w, &w), 0) << c.id;
        EXPECT_EQ(d.get(c.id, nullptr, &w, &w), 0) << c.id;
        EXPECT_EQ(d.set(c.id, a, nullptr, nullptr), c.setNoB) << c.id;
        EXPECT_EQ(d.get(c.id, a, nullptr, nullptr), c.getNoB) << c.id;
        // The get call before this may have written to v, so it is put back to 3 before it serves
        // as input to the next set call.
        v = 3;
        EXPECT_EQ(d.set(c.id, a, &w, nullptr), c.setNoC) << c.id;
        EXPECT_EQ(d.get(c.id, a, &w, nullptr), c.getNoC) << c.id;
        // The successful get calls overwrite v and w with current state, so both are restored
        // before the next id uses them as input.
        v = 3, w = 3;
    }
}

// A two-value set that fails with -1 is still half applied. With (10, 20) stored, passing 7 and a
// null second pointer leaves (7, 20), so a caller cannot take -1 to mean that nothing changed.
TEST(DuvlinState, FirstValueIsStoredBeforeSecondIsTested) {
    Duvlin d;
    d.Set2(DUVLIN_PARAM_IMAGE_SIZE, 10, 20);
    d.Set2(DUVLIN_PARAM_ELEMENT_SIZE, 3, 5);
    d.Set2(DUVLIN_PARAM_BINARY_VALUES, 200, 10);
    int a = 7;
    for (int id : {DUVLIN_PARAM_IMAGE_SIZE, DUVLIN_PARAM_ELEMENT_SIZE, DUVLIN_PARAM_BINARY_VALUES})
        EXPECT_EQ(d.set(id, &a, nullptr, nullptr), -1);
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_IMAGE_SIZE), std::make_pair(7, 20));
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_ELEMENT_SIZE), std::make_pair(7, 5));
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_BINARY_VALUES), std::make_pair(7, 10));
    int out = 0;
    EXPECT_EQ(d.get(DUVLIN_PARAM_IMAGE_SIZE, &out, nullptr, nullptr), -1);
    EXPECT_EQ(out, 7) << "the first value is reported before b is tested";
}

// Set accepts values that make no sense together, such as a negative width or a region whose left
// 5 lies beyond its right 2, and get reports them unchanged. Limits are applied when an operation
// runs, so no image operation is called in this test.
TEST(DuvlinState, ValuesRoundTripUnvalidated) {
    Duvlin d;
    d.Set2(DUVLIN_PARAM_IMAGE_SIZE, -4, 1 << 30);
    d.Set2(DUVLIN_PARAM_BINARY_VALUES, 300, -1);
    d.Set1(DUVLIN_PARAM_SHAPE, 9);
    d.Set1(DUVLIN_PARAM_GRAY_MODE, -2);
    d.Set1(DUVLIN_PARAM_COPY_INPUT, 5);
    d.Region(5, -3, 2, 100);
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_IMAGE_SIZE), std::make_pair(-4, 1 << 30));
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_BINARY_VALUES), std::make_pair(300, -1));
    EXPECT_EQ(d.Get1(DUVLIN_PARAM_SHAPE), 9);
    EXPECT_EQ(d.Get1(DUVLIN_PARAM_GRAY_MODE), -2);
    EXPECT_EQ(d.Get1(DUVLIN_PARAM_COPY_INPUT), 5);
    int r[4];
    d.get(DUVLIN_PARAM_REGION, r, nullptr, nullptr);
    EXPECT_EQ(std::vector<int>(r, r + 4), std::vector<int>({5, -3, 2, 100}));
}

TEST(DuvlinState, UnknownIdsReturnOneAndChangeNothing) {
    Duvlin d;
    int v[4] = {9, 9, 9, 9};
    // The null check on the first pointer comes before the id is looked at, which is why an
    // unknown id gives 0 there and 1 otherwise. The return value 1 alone thus does not tell a host
    // that an id exists.
    for (int id : {9, -1, 100, INT_MIN}) {
        EXPECT_EQ(d.set(id, v, v, v), 1) << id;
        EXPECT_EQ(d.get(id, v, v, v), 1) << id;
        EXPECT_EQ(d.set(id, nullptr, v, v), 0) << id;
    }
    EXPECT_EQ(std::vector<int>(v, v + 4), std::vector<int>({9, 9, 9, 9}));
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_BINARY_VALUES), std::make_pair(255, 0));
    EXPECT_EQ(d.Get1(DUVLIN_PARAM_COPY_INPUT), 1);
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_IMAGE_SIZE), std::make_pair(0, 0));
}

// The expected discs fit the rule dx * dx + dy * dy <= (w / 2)^2 with w / 2 not rounded. For w = 5
// the limit is 6.25, so offset (2, 1) with 5 is in and the corner (2, 2) with 8 is out. For w = 4
// the limit is 4, so (0, -2) is in and (-1, -2) with 5 is out.
TEST(DuvlinElement, BuiltShapes) {
    Duvlin d;
    struct Case {
        int shape, w, h;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {DUVLIN_SHAPE_DISC, 5, 5, {0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 0}},
        // the radius comes from the width alone
        {DUVLIN_SHAPE_DISC, 3, 5, {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
        {DUVLIN_SHAPE_DISC, 5, 3, std::vector<int32_t>(15, 1)},
        // even sizes: offsets from column w / 2 and row h / 2, exactly w * h values
        {DUVLIN_SHAPE_DISC, 4, 4, {0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1}},
        {DUVLIN_SHAPE_DISC, 1, 1, {1}},
        {DUVLIN_SHAPE_RECTANGLE, 2, 3, std::vector<int32_t>(6, 1)},
        // another shape: an element of zeros
        {7, 3, 2, std::vector<int32_t>(6, 0)},
    };
    for (const Case& c : cases) {
        d.Set1(DUVLIN_PARAM_SHAPE, c.shape);
        d.Set2(DUVLIN_PARAM_BUILD_ELEMENT, c.w, c.h);
        EXPECT_EQ(d.Get2(DUVLIN_PARAM_ELEMENT_SIZE), std::make_pair(c.w, c.h));
        // The buffer starts at -7, which no built element contains. Without that, the element of
        // zeros made by an unknown shape could not be told from a buffer that was left uncopied.
        std::vector<int32_t> got(c.values.size(), -7);
        int w = c.w, h = c.h;
        EXPECT_EQ(d.get(DUVLIN_PARAM_BUILD_ELEMENT, &w, &h, got.data()), 1);
        EXPECT_EQ(got, c.values) << "shape " << c.shape << " " << c.w << "x" << c.h;
    }
}

TEST(DuvlinElement, LoadAndReadBackInBothArgumentOrders) {
    Duvlin d;
    // The values include a negative number and INT_MAX because a loaded element is kept as full
    // 32-bit integers and is not reduced to 0 and 1.
    d.Load(3, 2, {1, 2, 3, -4, 5, INT_MAX});
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_ELEMENT_SIZE), std::make_pair(3, 2));
    const std::vector<int32_t> want = {1, 2, 3, -4, 5, INT_MAX};
    EXPECT_EQ(d.Element(3, 2), want);
    std::vector<int32_t> got(6, 0);
    int w = 3, h = 2;
    EXPECT_EQ(d.get(DUVLIN_PARAM_ELEMENT_VALUES, got.data(), &w, &h), 1);  // destination first
    EXPECT_EQ(got, want);
    // a wrong expected size copies nothing and still returns 1
    for (auto [cw, ch] : {std::pair{2, 3}, {6, 1}, {3, 1}, {0, 0}}) EXPECT_TRUE(d.Element(cw, ch).empty());
    // Sizes 2 x 3 and 6 x 1 also hold six values, yet they copy nothing: columns and rows are
    // compared one by one, not by their product. This repeats the swapped case for the id that
    // takes the destination first.
    std::vector<int32_t> untouched(6, -7);
    w = 2, h = 3;
    EXPECT_EQ(d.get(DUVLIN_PARAM_ELEMENT_VALUES, untouched.data(), &w, &h), 1);
    EXPECT_EQ(untouched, std::vector<int32_t>(6, -7));
}

TEST(DuvlinElement, SizesThatGiveNoElement) {
    Duvlin d;
    Image in(16, 255), out(16, 0);
    d.Setup(4, 4, 3, 3);
    // Confirms that the 3 x 3 element works with these buffers, so that the zeros expected below
    // come from the bad sizes and not from the set-up.
    ASSERT_EQ(d.dilate(in.data(), out.data()), 1);
    struct Case {
        int w, h;
    };
    // The sizes are picked to defeat a test of the product alone. -1 x -1 multiplies to a positive
    // 1, 65536 x 65536 is 2^32 and wraps to 0 in 32 bits, and INT_MAX x 2 does not fit a signed
    // int.
    for (Case c : {Case{0, 3}, {3, 0}, {-1, -1}, {65536, 65536}, {INT_MAX, 2}}) {
        // build (id 8), load (id 2) and DuvlinSet each replace the element by none
        d.Setup(4, 4, 3, 3);
        d.Set2(DUVLIN_PARAM_BUILD_ELEMENT, c.w, c.h);
        EXPECT_EQ(d.dilate(in.data(), out.data()), 0) << "build " << c.w << "x" << c.h;
        // The refused size is still stored and reported, so reading the element size does not show
        // whether a usable element exists.
        EXPECT_EQ(d.Get2(DUVLIN_PARAM_ELEMENT_SIZE), std::make_pair(c.w, c.h));
        // A working element is put back before each of the three ways is tried. Otherwise a 0
        // could be left over from the previous refusal.
        d.Setup(4, 4, 3, 3);
        int32_t values[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
        int w = c.w, h = c.h;
        // Only nine values stand behind this pointer while the sizes may claim billions, so the
        // size has to be refused before anything is read. The call still returns 1, and the
        // failure shows only when an operation runs.
        EXPECT_EQ(d.set(DUVLIN_PARAM_ELEMENT_VALUES, &w, &h, values), 1);
        EXPECT_EQ(d.erode(in.data(), out.data()), 0) << "load " << c.w << "x" << c.h;
        d.Setup(4, 4, 3, 3);
        MORPH_PARAM p = {4, 4, c.w, c.h, 0, 255, 0, 0, 1, 0, 0, 3, 3};
        EXPECT_EQ(d.setAll(p), 1);
        EXPECT_EQ(d.dilate(in.data(), out.data()), 0) << "DuvlinSet " << c.w << "x" << c.h;
    }
}

// Setting the element size changes how the existing array is read but not how many values it
// holds. After a 3 x 3 build there are nine: 3 x 1 needs three and works, 5 x 5 needs 25 and
// counts as no element.
TEST(DuvlinElement, ResizedWithoutRebuildReadsOnlyWhatTheArrayHolds) {
    Duvlin d;
    d.Setup(8, 1, 3, 3);
    // 1 x 3 needs 3 of the 9 values: the existing array is read with the new sizes
    d.Set2(DUVLIN_PARAM_ELEMENT_SIZE, 3, 1);
    // The image is one row high, so a 3 x 3 window could not fit. The dot at column 3 growing to
    // columns 2 to 4 shows that the new 3 x 1 size is in use.
    Image in = Draw({"...#...."}), out(8, 0);
    EXPECT_EQ(d.dilate(in.data(), out.data()), 1);
    EXPECT_EQ(Text(out, 8), std::vector<std::string>({"..###..."}));
    EXPECT_EQ(d.Element(3, 1), std::vector<int32_t>(3, 1));
    // 5 x 5 needs more than the array holds: no element
    d.Set2(DUVLIN_PARAM_ELEMENT_SIZE, 5, 5);
    for (auto* op : {d.dilate, d.erode}) EXPECT_EQ(op(in.data(), out.data()), 0);
    EXPECT_EQ(d.open(in.data(), out.data(), 1), 0);
    EXPECT_TRUE(d.Element(5, 5).empty());
    // The product of -1 and -1 is 1, which the array could supply, so each side has to be tested
    // for being positive as well.
    d.Set2(DUVLIN_PARAM_ELEMENT_SIZE, -1, -1);
    EXPECT_EQ(d.dilate(in.data(), out.data()), 0);
    d.Set2(DUVLIN_PARAM_BUILD_ELEMENT, 5, 5);  // a rebuild makes it usable again
    EXPECT_EQ(d.dilate(in.data(), out.data()), 1);
}

TEST(DuvlinElement, SetStoresBuildsThenStoresTheRest) {
    Duvlin d;
    // The record's order is image width and height, element width and height, shape, foreground,
    // background, gray mode, copy switch, then the region as left, top, right, bottom. Nearly all
    // values differ from the load-time ones, so a field that is not stored shows up.
    MORPH_PARAM p = {7, 6, 5, 5, DUVLIN_SHAPE_DISC, 200, 3, 1, 0, 1, 2, 5, 4};
    EXPECT_EQ(d.setAll(p), 1);
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_IMAGE_SIZE), std::make_pair(7, 6));
    EXPECT_EQ(d.Get2(DUVLIN_PARAM_BINARY_VALUES), std::make_pair(200, 3));
    EXPECT_EQ(d.Get1(DUVLIN_PARAM_GRAY_MODE), 1);
    EXPECT_EQ(d.Get1(DUVLIN_PARAM_COPY_INPUT), 0);
    int r[4];
    d.get(DUVLIN_PARAM_REGION, r, nullptr, nullptr);
    EXPECT_EQ(std::vector<int>(r, r + 4), std::vector<int>({1, 2, 5, 4}));
    const std::vector<int32_t> disc = d.Element(5, 5);
    ASSERT_EQ(disc.size(), 25u);
    // A filled rectangle would have 1 in this corner. The 0 shows that the shape from the record
    // was stored before the element was built, and index 12 is the centre, 2 * 5 + 2.
    EXPECT_EQ(disc[0], 0) << "built with the record's shape";
    EXPECT_EQ(disc[12], 1);
    p.seShape = 4;  // an unknown shape still returns 1 (an element of zeros)
    EXPECT_EQ(d.setAll(p), 1);
    EXPECT_EQ(d.Element(5, 5), std::vector<int32_t>(25, 0));
}

// ---- dilation and erosion ----

TEST(DuvlinDilateErode, WithoutElementEveryOperationReturnsZero) {
    // Image size and region are valid here and only the element was never built, so each 0 below
    // has that single cause.
    Duvlin d;
    d.Set2(DUVLIN_PARAM_IMAGE_SIZE, 4, 4);
    d.Region(0, 0, 3, 3);
    Image in(16, 255), out(16, 9);
    EXPECT_EQ(d.dilate(nullptr, nullptr), 0) << "the element is tested first";
    EXPECT_EQ(d.erode(nullptr, nullptr), 0);
    EXPECT_EQ(d.dilate(in.data(), out.data()), 0);
    EXPECT_EQ(d.erode(in.data(), out.data()), 0);
    EXPECT_EQ(d.open(in.data(), out.data(), 1), 0);
    EXPECT_EQ(d.close(in.data(), out.data(), 2), 0);
    EXPECT_EQ(d.topHat(in.data(), out.data()), 0);
    for (int type = 0; type < 3; ++type) EXPECT_EQ(d.gradient(type, in.data(), out.data()), 0);
    // open and close test their arguments before the element
    EXPECT_EQ(d.open(nullptr, out.data(), 1), 0);
    // A null output gives -1 even though there is no element, so this check comes first in open
    // and close. Dilate and erode do the opposite and give 0 for null buffers until an element
    // exists.
    EXPECT_EQ(d.open(in.data(), nullptr, 1), -1);
    EXPECT_EQ(d.close(in.data(), nullptr, 1), -1);
}

TEST(DuvlinDilateErode, NullBuffers) {
    Duvlin d;
    d.Setup(4, 4, 3, 3);
    Image img(16, 0);
    for (auto* op : {d.dilate, d.erode}) {
        // The input is tested before the output, so two nulls give -1. A null output is -2 here
        // but -1 for open and close, so the codes cannot be shared between these exports.
        EXPECT_EQ(op(nullptr, img.data()), -1);
        EXPECT_EQ(op(img.data(), nullptr), -2);
        EXPECT_EQ(op(nullptr, nullptr), -1);
    }
}

TEST(DuvlinDilateErode, SinglePixelWithFilledSquare) {
    Duvlin d;
    d.Setup(7, 7, 3, 3);
    const Image dot = Draw({".......", ".......", ".......", "...#...", ".......", ".......", "......."});
    const Image square = Draw({".......", ".......", "..###..", "..###..", "..###..", ".......", "......."});
    // The filler 77 is printed as '?' by Text, so a pixel that neither the copy nor the dilation
    // wrote would break the comparison.
    Image out(49, 77);
    EXPECT_EQ(d.dilate(const_cast<uint8_t*>(dot.data()), out.data()), 1);
    EXPECT_EQ(Text(out, 7), Text(square, 7));
    EXPECT_EQ(d.erode(const_cast<uint8_t*>(square.data()), out.data()), 1);
    EXPECT_EQ(Text(out, 7), Text(dot, 7));
}

TEST(DuvlinDilateErode, AnchorsKeepHalfTheElementInsideTheRegion) {
    Duvlin d;
    // An anchor must leave one pixel on each side for a 3 x 3 element, which in a 5 x 4 image
    // allows columns 1 to 3 and rows 1 to 2. The dot at (2, 2) qualifies and fills columns 1 to 3
    // of rows 1 to 3. The four corners do not qualify and are only copied.
    d.Setup(5, 4, 3, 3);
    // corner pixels are not anchors of a centred 3 x 3 element; an inside one is
    Image in = Draw({"#...#", ".....", "..#..", "#...#"}), out(20, 0);
    EXPECT_EQ(d.dilate(in.data(), out.data()), 1);
    EXPECT_EQ(Text(out, 5), std::vector<std::string>({"#...#", ".###.", ".###.", "#####"}))
        << "corners stay single, the inside dot grows";
}

// With the switch at 0 the output must already hold meaningful pixels, because only changes are
// written. Dilation writes the nine stamped pixels. Erosion writes background to the eight pixels
// that fail, while the surviving centre is not written and keeps the old 20 instead of becoming
// 255.
TEST(DuvlinDilateErode, CopySwitchOffWritesOnlyChangedPixels) {
    Duvlin d;
    d.Setup(5, 5, 3, 3);
    d.Set1(DUVLIN_PARAM_COPY_INPUT, 0);
    Image dot = Draw({".....", ".....", "..#..", ".....", "....."});
    Image out = Draw({"11111", "11111", "11111", "11111", "11111"});
    EXPECT_EQ(d.dilate(dot.data(), out.data()), 1);
    EXPECT_EQ(Text(out, 5), std::vector<std::string>({"11111", "1###1", "1###1", "1###1", "11111"}));
    Image square = Draw({".....", ".###.", ".###.", ".###.", "....."});
    out = Draw({"22222", "22222", "22222", "22222", "22222"});
    EXPECT_EQ(d.erode(square.data(), out.data()), 1);
    EXPECT_EQ(Text(out, 5), std::vector<std::string>({"22222", "2...2", "2.2.2", "2...2", "22222"}));
    // any value other than exactly 1 also leaves the output as it was
    d.Set1(DUVLIN_PARAM_COPY_INPUT, 2);
    out.assign(25, 30);
    EXPECT_EQ(d.dilate(dot.data(), out.data()), 1);
    // The nine stamped pixels are 255 and the other 25 - 9 = 16 keep the 30 they had before the
    // call.
    EXPECT_EQ(Count(out, 30), 16);
}

// An even element is not centred: the dot at (1, 1) fills (1, 1) to (2, 2), down and to the right.
// In a 6 x 6 image the 2 x 2 element uses anchors 0 to 3 only, although a window starting at 4
// would still fit, so the dot at (4, 4) is just copied.
TEST(DuvlinDilateErode, EvenElementHangsFromItsTopLeftCorner) {
    Duvlin d;
    d.Setup(6, 6, 2, 2);
    // the anchor at (4, 4) lies in the last two rows and columns: not used
    Image in = Draw({"......", ".#....", "......", "......", "....#.", "......"}), out(36, 0);
    EXPECT_EQ(d.dilate(in.data(), out.data()), 1);
    EXPECT_EQ(Text(out, 6), std::vector<std::string>({"......", ".##...", ".##...", "......", "....#.", "......"}));
    Image block = Draw({"......", ".###..", ".###..", ".###..", "......", "......"});
    EXPECT_EQ(d.erode(block.data(), out.data()), 1);
    EXPECT_EQ(Text(out, 6), std::vector<std::string>({"......", ".##...", ".##...", "......", "......", "......"}))
        << "an anchor survives when the 2 x 2 below-right of it is foreground";
    // a 2 x 3 element is even as well
    d.Set2(DUVLIN_PARAM_BUILD_ELEMENT, 3, 2);
    // One even side is enough to change the anchor for both directions. The width of 3 is odd, yet
    // the dot at column 1 grows to columns 1 to 3 and not 0 to 2.
    EXPECT_EQ(d.dilate(in.data(), out.data()), 1);
    EXPECT_EQ(Text(out, 6), std::vector<std::string>({"......", ".###..", ".###..", "......", "....#.", "......"}));
}

TEST(DuvlinDilateErode, ForegroundAndBackgroundValues) {
    Duvlin d;
    d.Setup(5, 5, 3, 3);
    // The foreground is 50, drawn as '5', and the background 326 is written as 326 - 256 = 70,
    // drawn as '7'. The centre of the block survives as '5' and its eight neighbours become '7'.
    d.Set2(DUVLIN_PARAM_BINARY_VALUES, 50, 256 + 70);  // writes the low 8 bits: 70
    Image in = Draw({"1....", ".555.", ".555.", ".555.", "....."}), out(25, 0);
    EXPECT_EQ(d.erode(in.data(), out.data()), 1);
    EXPECT_EQ(Text(out, 5), std::vector<std::string>({"1....", ".777.", ".757.", ".777.", "....."}))
        << "only foreground pixels change; the 10 passes through";
    // The foreground is compared at full width. The low 8 bits of 306 are 50, which does occur in
    // the image, but 306 itself equals no pixel, so the dilation ends as a plain copy.
    d.Set2(DUVLIN_PARAM_BINARY_VALUES, 256 + 50, 0);  // matches no pixel value
    EXPECT_EQ(d.dilate(in.data(), out.data()), 1);
    EXPECT_EQ(out, in);
    d.Set2(DUVLIN_PARAM_BINARY_VALUES, 10, 0);
    EXPECT_EQ(d.dilate(in.data(), out.data()), 1);
    EXPECT_EQ(Text(out, 5)[0], "1....") << "(0, 0) is not an anchor";
}

// In gray mode the element's values are heights: dilation takes the largest of pixel plus value
// and erosion the smallest of pixel minus value. A built square holds ones, so a flat 100 becomes
// 101 or 99, and the results stop at 255 and 0.
TEST(DuvlinDilateErode, GrayscaleFilledSquareAddsOne) {
    Duvlin d;
    d.Setup(8, 8, 3, 3);
    d.Set1(DUVLIN_PARAM_GRAY_MODE, 1);
    struct Case {
        uint8_t flat;
        bool dilate;
        uint8_t want;
    };
    for (Case c : {Case{100, true, 101}, {255, true, 255}, {100, false, 99}, {0, false, 0}}) {
        Image in(64, c.flat), out(64, 7);
        EXPECT_EQ((c.dilate ? d.dilate : d.erode)(in.data(), out.data()), 1);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                // windows start at 0 .. W - 4: centres 1 .. 5; the rest keeps the copy
                const bool evaluated = x >= 1 && x <= 5 && y >= 1 && y <= 5;
                EXPECT_EQ(out[y * 8 + x], evaluated ? c.want : c.flat) << x << "," << y;
            }
    }
}

TEST(DuvlinDilateErode, GrayscaleUsesEveryValueUnmirrored) {
    Duvlin d;
    // The second row is needed although the element is one row high. The last fitting window
    // position is skipped in gray mode, so a one-row image would have no window at all.
    d.Set2(DUVLIN_PARAM_IMAGE_SIZE, 6, 2);
    d.Region(0, 0, 5, 1);
    d.Set1(DUVLIN_PARAM_GRAY_MODE, 1);
    d.Load(3, 1, {0, 10, 20});
    Image in = {0, 0, 100, 0, 0, 0, 1, 2, 3, 4, 5, 6}, out(12, 0);
    EXPECT_EQ(d.dilate(in.data(), out.data()), 1);
    // The window around column 1 gives max(0 + 0, 0 + 10, 100 + 20) = 120, column 2 gives 110 and
    // column 3 gives 100 + 0. A mirrored element would give 100, 110, 120 instead.
    EXPECT_EQ(out, Image({0, 120, 110, 100, 0, 0, 1, 2, 3, 4, 5, 6}));
    in = {200, 200, 100, 200, 200, 200, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(d.erode(in.data(), out.data()), 1);
    // Erosion subtracts in the same order: column 1 gives min(200 - 0, 200 - 10, 100 - 20) = 80.
    // Column 4 would give 180 but lies beyond the last window used, so it keeps its 200.
    EXPECT_EQ(out, Image({200, 80, 90, 100, 200, 200, 1, 2, 3, 4, 5, 6}));
    // the zeros of a disc take part too: its corners add 0
    d.Setup(6, 6, 5, 5, DUVLIN_SHAPE_DISC);
    // Gray mode is still on from above. Only the corner pixel is 90, and it meets a corner value
    // of 0 in the window centred on (2, 2). If zeros were skipped as in binary mode, the result
    // would be 0 + 1 = 1.
    in.assign(36, 0);
    in[0] = 90;
    out.assign(36, 0);
    EXPECT_EQ(d.dilate(in.data(), out.data()), 1);
    EXPECT_EQ(out[2 * 6 + 2], 90) << "the one window: its corner adds 0, the rest 1";
}

// The sums must not wrap in 32 bits. 128 + INT_MAX lies beyond the int range and has to end at
// 255, and 128 - INT_MIN, which is 128 + 2^31, likewise has to clamp upwards in the erosion.
TEST(DuvlinDilateErode, GrayscaleSumsOfExtremeElementValuesClamp) {
    Duvlin d;
    d.Set2(DUVLIN_PARAM_IMAGE_SIZE, 3, 2);
    d.Region(0, 0, 2, 1);
    d.Set1(DUVLIN_PARAM_GRAY_MODE, 1);
    struct Case {
        int32_t value;
        bool dilate;
        uint8_t want;
    };
    for (Case c : {Case{INT_MAX, true, 255}, {INT_MIN, true, 0}, {INT_MAX, false, 0}, {INT_MIN, false, 255}}) {
        d.Load(1, 1, {c.value});
        Image in = {128, 200, 7, 9, 9, 9}, out(6, 0);
        EXPECT_EQ((c.dilate ? d.dilate : d.erode)(in.data(), out.data()), 1);
        // With a 1 x 1 element in a 3 x 2 image only columns 0 and 1 of row 0 are evaluated. The 7
        // and the second row are therefore the copied input.
        EXPECT_EQ(out, Image({c.want, c.want, 7, 9, 9, 9})) << c.value;
    }
}

TEST(DuvlinDilateErode, TouchesOnlyTheRegion) {
    Duvlin d;
    d.Setup(12, 10, 3, 3);
    // The region covers columns 2 to 8 and rows 3 to 7, both ends included, so it keeps a distance
    // from all four image borders.
    d.Region(2, 3, 8, 7);
    const Image in = RandomBinary(12, 10, 5);
    for (auto* op : {d.dilate, d.erode}) {
        Image out(120, 0);
        EXPECT_EQ(op(const_cast<uint8_t*>(in.data()), out.data()), 1);
        // The second run separates copying from processing. With the switch on, the whole image is
        // copied, including pixels outside the region; with it off, those pixels must keep the
        // filler 33.
        d.Set1(DUVLIN_PARAM_COPY_INPUT, 0);
        Image untouched(120, 33);
        EXPECT_EQ(op(const_cast<uint8_t*>(in.data()), untouched.data()), 1);
        // The switch is global state in the library, so it is turned on again before the next
        // operation's first run expects a copy.
        d.Set1(DUVLIN_PARAM_COPY_INPUT, 1);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 12; ++x) {
                const bool inside = x >= 2 && x <= 8 && y >= 3 && y <= 7;
                if (!inside) {
                    EXPECT_EQ(out[y * 12 + x], in[y * 12 + x]) << x << "," << y;
                    EXPECT_EQ(untouched[y * 12 + x], 33) << x << "," << y;
                }
            }
    }
}

// Every operation with a region that leaves the image: clipped to the image,
// nothing outside the two buffers is read or written.
TEST(DuvlinDilateErode, RegionLeavingTheImageIsClipped) {
    Duvlin d;
    const int w = 9, h = 7;
    const Image src = RandomBinary(w, h, 11);
    struct Region {
        int l, t, r, b;
    };
    for (int gray : {0, 1}) {
        // The list covers a region larger than the image, one that overlaps it in part, two that
        // lie wholly outside and one with its ends reversed. The INT_MIN to INT_MAX region catches
        // arithmetic such as right - left + 1, which would overflow before clipping.
        for (Region r : {Region{-5, -5, 100, 100},
                         {-3, 2, 4, 50},
                         {20, 20, 30, 30},
                         {-10, -10, -1, -1},
                         {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                         {6, 5, 2, 1}}) {
            d.Setup(w, h, 3, 3);
            d.Set1(DUVLIN_PARAM_GRAY_MODE, gray);
            // Gives the reference result with the region clipped by hand. {-3, 2, 4, 50} on the 9
            // x 7 image becomes {0, 2, 4, 6}, while {20, 20, 30, 30} becomes 20 to 8, which is
            // empty.
            auto clippedResult = [&](auto run) {
                d.Region(std::max(r.l, 0), std::max(r.t, 0), std::min(r.r, w - 1), std::min(r.b, h - 1));
                GuardedBuffer in(src.size()), out(src.size());
                std::memcpy(in.data(), src.data(), src.size());
                run(in.data(), out.data());
                return Image(out.data(), out.data() + out.size());
            };
            // Runs the same operation with the raw region on fresh buffers, so the library has to
            // do the clipping itself. The guards around both buffers show whether a write went
            // past either end.
            auto result = [&](auto run) {
                d.Region(r.l, r.t, r.r, r.b);
                GuardedBuffer in(src.size()), out(src.size());
                std::memcpy(in.data(), src.data(), src.size());
                run(in.data(), out.data());
                EXPECT_TRUE(in.GuardsIntact());
                EXPECT_TRUE(out.GuardsIntact());
                return Image(out.data(), out.data() + out.size());
            };
            auto check = [&](const char* name, auto run) {
                EXPECT_EQ(result(run), clippedResult(run))
                    << name << " region " << r.l << "," << r.t << "," << r.r << "," << r.b << " gray " << gray;
            };
            check("dilate", [&](uint8_t* i, uint8_t* o) { EXPECT_EQ(d.dilate(i, o), 1); });
            check("erode", [&](uint8_t* i, uint8_t* o) { EXPECT_EQ(d.erode(i, o), 1); });
            check("open", [&](uint8_t* i, uint8_t* o) { EXPECT_EQ(d.open(i, o, 2), 1); });
            check("close", [&](uint8_t* i, uint8_t* o) { EXPECT_EQ(d.close(i, o, 1), 1); });
            check("top-hat", [&](uint8_t* i, uint8_t* o) { EXPECT_EQ(d.topHat(i, o), 1); });
            for (int type = 0; type < 3; ++type)
                check("gradient", [&](uint8_t* i, uint8_t* o) { EXPECT_EQ(d.gradient(type, i, o), 1); });
            // The output doubles as the second input here. Union and intersection then read b from
            // the buffer they write, and complement and difference also store into b, so the
            // comparison covers aliased buffers as well.
            for (int op = 0; op < 4; ++op)
                check("set op", [&](uint8_t* i, uint8_t* o) { EXPECT_EQ(d.setOpt(op, i, o, o), 1); });
        }
    }
}

// A useless image size is not an error, unlike a useless element: the operations return 1 and
// write nothing, not even the copy of the input. -2 x -3 has a positive product and 65536 x 65536
// wraps to 0 in 32 bits, so neither side may be judged by the product alone.
TEST(DuvlinDilateErode, ImageSizesThatGiveNoImage) {
    Duvlin d;
    d.Setup(4, 4, 3, 3);
    struct Size {
        int w, h;
    };
    for (Size s : {Size{0, 4}, {-2, -3}, {4, -1}, {65536, 65536}}) {
        d.Set2(DUVLIN_PARAM_IMAGE_SIZE, s.w, s.h);
        d.Region(0, 0, 3, 3);
        GuardedBuffer in(16, 255), out(16, 9);
        EXPECT_EQ(d.dilate(in.data(), out.data()), 1);
        EXPECT_EQ(d.open(in.data(), out.data(), 1), 1);
        EXPECT_EQ(d.gradient(2, in.data(), out.data()), 1);
        EXPECT_EQ(d.setOpt(0, in.data(), in.data(), out.data()), 1);
        EXPECT_EQ(Count(Image(out.data(), out.data() + 16), 9), 16) << s.w << "x" << s.h << ": nothing written";
        EXPECT_TRUE(in.GuardsIntact());
        EXPECT_TRUE(out.GuardsIntact());
    }
}

// In-place use has to give the result computed from the original pixels. If a dilation read pixels
// it had just written, the foreground would go on spreading and differ from the run with separate
// buffers.
TEST(DuvlinDilateErode, SameBufferAsInputAndOutput) {
    Duvlin d;
    const int w = 16, h = 12;
    for (int gray : {0, 1}) {
        d.Setup(w, h, 3, 3, DUVLIN_SHAPE_DISC);
        d.Set1(DUVLIN_PARAM_GRAY_MODE, gray);
        const Image src = gray ? vision_test::RandomImage(w, h, 3) : RandomBinary(w, h, 3);
        for (auto* op : {d.dilate, d.erode}) {
            Image in = src, apart(src.size(), 0);
            ASSERT_EQ(op(in.data(), apart.data()), 1);
            Image same = src;
            ASSERT_EQ(op(same.data(), same.data()), 1);
            EXPECT_EQ(same, apart) << "gray " << gray;
        }
        for (auto* op : {d.open, d.close}) {
            Image in = src, apart(src.size(), 0);
            ASSERT_EQ(op(in.data(), apart.data(), 2), 1);
            // The first call must leave its input alone for this comparison to hold, since the
            // same image now serves as both input and output.
            ASSERT_EQ(op(in.data(), in.data(), 2), 1);
            EXPECT_EQ(in, apart) << "gray " << gray;
        }
        Image a = src, b(src.size());
        ASSERT_EQ(d.topHat(a.data(), b.data()), 1);
        ASSERT_EQ(d.topHat(a.data(), a.data()), 1);
        EXPECT_EQ(a, b);
        // The in-place top-hat has overwritten a, so the source is restored before the gradient is
        // compared.
        a = src;
        ASSERT_EQ(d.gradient(2, a.data(), b.data()), 1);
        ASSERT_EQ(d.gradient(2, a.data(), a.data()), 1);
        EXPECT_EQ(a, b);
    }
}

// ---- opening and closing ----

TEST(DuvlinOpenClose, EqualRepeatedErosionsAndDilations) {
    Duvlin d;
    const int w = 16, h = 12;
    for (int gray : {0, 1}) {
        d.Setup(w, h, 3, 3);
        d.Set1(DUVLIN_PARAM_GRAY_MODE, gray);
        const Image src = gray ? vision_test::RandomImage(w, h, 21) : RandomBinary(w, h, 21);
        for (bool opening : {true, false}) {
            for (int count : {-1, 0, 1, 2}) {
                // the same steps one export at a time, each from the previous result
                Image want = src, next(src.size());
                // All steps of the first kind run before any of the second: an opening with count
                // 2 is erode, erode, dilate, dilate. A count of 0 or -1 runs no step, which leaves
                // want equal to the source.
                for (auto* step : {opening ? d.erode : d.dilate, opening ? d.dilate : d.erode})
                    for (int k = 0; k < count; ++k) {
                        // These single steps need the copy switch at 1, because next would
                        // otherwise keep stale pixels. That holds at load time and again after
                        // each pass, since a successful open or close leaves the switch at 1.
                        ASSERT_EQ(step(want.data(), next.data()), 1);
                        want = next;
                    }
                for (int copySwitch : {1, 0, 5}) {
                    d.Set1(DUVLIN_PARAM_COPY_INPUT, copySwitch);
                    // The filler 99 would show through if open or close ran its steps with the
                    // caller's switch of 0 or 5. The result has to be the same for all three
                    // switch values.
                    Image in = src, out(src.size(), 99);
                    EXPECT_EQ((opening ? d.open : d.close)(in.data(), out.data(), count), 1);
                    EXPECT_EQ(out, want) << (opening ? "open" : "close") << " count " << count << " gray " << gray
                                         << " copy switch " << copySwitch;
                    EXPECT_EQ(in, src);
                    EXPECT_EQ(d.Get1(DUVLIN_PARAM_COPY_INPUT), 1) << "left at 1 after success";
                }
            }
        }
    }
}

TEST(DuvlinOpenClose, OpeningRemovesSpecksClosingFillsHoles) {
    Duvlin d;
    const int n = 14;
    d.Setup(n, n, 3, 3);
    // The positions leave room for the closing. Dilation grows the square to 5 to 11 and the speck
    // to 1 to 3, so they do not meet at column 4, and both stay within the anchor range 1 to 12
    // for the erosion that shrinks them back.
    Image square(n * n, 0);  // rows and columns 6 .. 10
    for (int y = 6; y <= 10; ++y)
        for (int x = 6; x <= 10; ++x) square[y * n + x] = 255;
    Image withSpeck = square;
    withSpeck[2 * n + 2] = 255;
    Image out(n * n, 9);
    // The erosion shrinks the square to 7 to 9 and deletes the single pixel. The dilation then
    // restores 6 to 10 but has nothing left from which to regrow the speck.
    EXPECT_EQ(d.open(withSpeck.data(), out.data(), 1), 1);
    EXPECT_EQ(Text(out, n), Text(square, n)) << "the speck goes, the square stays";
    Image withHole = withSpeck;
    withHole[8 * n + 8] = 0;
    EXPECT_EQ(d.close(withHole.data(), out.data(), 1), 1);
    EXPECT_EQ(Text(out, n), Text(withSpeck, n)) << "the hole is filled, the speck kept";
}

// Open and close work with the switch at 1, and only success leaves it there. When a step fails
// because there is no element, the earlier value has to be back, whatever it was.
TEST(DuvlinOpenClose, FailedStepLeavesTheCopySwitchAsItWas) {
    Duvlin d;
    d.Set2(DUVLIN_PARAM_IMAGE_SIZE, 5, 5);
    d.Region(0, 0, 4, 4);
    Image in = Draw({".....", ".###.", ".###.", ".###.", "....."}), out(25, 9);
    for (int copySwitch : {1, 0, 5}) {
        d.Set1(DUVLIN_PARAM_COPY_INPUT, copySwitch);
        EXPECT_EQ(d.open(in.data(), out.data(), 1), 0);
        EXPECT_EQ(d.Get1(DUVLIN_PARAM_COPY_INPUT), copySwitch);
        EXPECT_EQ(d.close(in.data(), out.data(), 2), 0);
        EXPECT_EQ(d.Get1(DUVLIN_PARAM_COPY_INPUT), copySwitch);
    }
    // a later dilation still copies its input
    d.Set1(DUVLIN_PARAM_COPY_INPUT, 1);
    EXPECT_EQ(d.open(in.data(), out.data(), 1), 0);
    d.Set2(DUVLIN_PARAM_BUILD_ELEMENT, 3, 3);
    // The dot is 10 and not the foreground 255, so the dilation has nothing to grow. Any match
    // between out and dot can then come only from the copy.
    Image dot = Draw({".....", ".....", "..1..", ".....", "....."});
    out.assign(25, 9);
    EXPECT_EQ(d.dilate(dot.data(), out.data()), 1);
    EXPECT_EQ(out, dot);
    // without an element a count of 0 is still a plain copy
    d.Set2(DUVLIN_PARAM_BUILD_ELEMENT, 0, 0);
    out.assign(25, 9);
    // No step runs for a count of 0, so the lack of an element is not noticed and the call
    // succeeds, whereas a count of 1 gave 0 above.
    EXPECT_EQ(d.open(in.data(), out.data(), 0), 1);
    EXPECT_EQ(out, in);
}

// ---- set operations ----

TEST(DuvlinSetOps, InsideTheRegionOnly) {
    Duvlin d;
    d.Set2(DUVLIN_PARAM_IMAGE_SIZE, 6, 3);
    d.Region(1, 0, 4, 1);
    const Image a = Draw({"##..##", "#.#.#.", "123456"});
    const Image b = Draw({"#.#.#.", "..##..", "654321"});
    struct Case {
        int op;
        std::vector<std::string> out, b;
    };
    // Complement stores 255 - a into b and leaves out alone. Difference first replaces b by 255 -
    // b and then writes the smaller of a and that value, so b is changed as well. In row 0, a is
    // '#..#' and b is '.#.#' across the region, which leaves only column 1 in the result.
    const Case cases[] = {
        {DUVLIN_SET_UNION, {"7##.#7", "7.###7", "777777"}, Text(b, 6)},
        {DUVLIN_SET_INTERSECTION, {"7...#7", "7.#..7", "777777"}, Text(b, 6)},
        {DUVLIN_SET_COMPLEMENT, {"777777", "777777", "777777"}, {"#.##..", ".#.#..", "654321"}},
        {DUVLIN_SET_DIFFERENCE, {"7#...7", "7...#7", "777777"}, {"##.#..", ".#..#.", "654321"}},
    };
    for (const Case& c : cases) {
        Image ca = a, cb = b, out(18, 70);
        EXPECT_EQ(d.setOpt(c.op, ca.data(), cb.data(), out.data()), 1);
        EXPECT_EQ(Text(out, 6), c.out) << "op " << c.op;
        EXPECT_EQ(Text(cb, 6), c.b) << "op " << c.op;
        EXPECT_EQ(ca, a);
    }
    Image ca = a, cb = b;
    EXPECT_EQ(d.setOpt(DUVLIN_SET_COMPLEMENT, ca.data(), cb.data(), nullptr), 1) << "out is not used";
    // gray values: the same formulas
    d.Region(0, 2, 5, 2);
    Image out(18, 0);
    // The complement above wrote into cb, so it is reset; the difference depends on the original
    // b.
    cb = b;
    EXPECT_EQ(d.setOpt(DUVLIN_SET_DIFFERENCE, ca.data(), cb.data(), out.data()), 1);
    EXPECT_EQ(Image(out.begin() + 12, out.end()), Image({10, 20, 30, 40, 50, 60}));  // min(a, 255 - b)
    // The second input is replaced by its complement here too: 60 becomes 195 and 10 becomes 245.
    // Each is larger than the matching pixel of a, so the minimum above is a itself.
    EXPECT_EQ(Image(cb.begin() + 12, cb.end()), Image({195, 205, 215, 225, 235, 245}));
}

TEST(DuvlinSetOps, ArgumentChecksInOrder) {
    Duvlin d;
    d.Set2(DUVLIN_PARAM_IMAGE_SIZE, 2, 1);
    d.Region(0, 0, 1, 0);
    Image a(2, 1), b(2, 2), out(2, 3);
    struct Case {
        int op;
        uint8_t *a, *b, *out;
        int want;
    };
    // A null a gives 0, a null b -1 and a null out -2, except that complement does not need out.
    // An unknown operation gives 0 even with a null out, so the -2 applies only to operations that
    // would write there.
    const Case cases[] = {
        {0, nullptr, b.data(), out.data(), 0},  {9, nullptr, nullptr, nullptr, 0},
        {0, a.data(), nullptr, out.data(), -1}, {2, a.data(), nullptr, nullptr, -1},
        {0, a.data(), b.data(), nullptr, -2},   {1, a.data(), b.data(), nullptr, -2},
        {3, a.data(), b.data(), nullptr, -2},   {2, a.data(), b.data(), nullptr, 1},
        {4, a.data(), b.data(), out.data(), 0}, {-1, a.data(), b.data(), nullptr, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(d.setOpt(c.op, c.a, c.b, c.out), c.want) << "op " << c.op;
    // Complement turned b into 255 - 1 = 254 exactly once. The refused difference with a null out
    // must therefore stop before it inverts b, or this value would be different.
    EXPECT_EQ(b, Image(2, 254)) << "only the one complement ran";
    EXPECT_EQ(out, Image(2, 3));
}

// ---- top-hat and gradients ----

TEST(DuvlinTopHat, KeepsWhatTheOpeningRemoves) {
    Duvlin d;
    d.Setup(9, 7, 3, 3);
    d.Region(0, 0, 7, 6);  // the last column is outside the region
    d.Set1(DUVLIN_PARAM_COPY_INPUT, 0);
    Image survivors = Draw({"........#", ".###.....", ".###.....", ".###.....", "....####.", "....####.", "....####."});
    Image out(63, 9);
    EXPECT_EQ(d.topHat(survivors.data(), out.data()), 1);
    EXPECT_EQ(Text(out, 9), std::vector<std::string>({"........#", ".........", ".........", ".........", ".........",
                                                      ".........", "........."}))
        << "every object survives: empty inside the region, the input outside";
    // The switch was 0 before the call. The top-hat leaves it at 1, as a successful opening does,
    // so a caller that relies on 0 has to set it again.
    EXPECT_EQ(d.Get1(DUVLIN_PARAM_COPY_INPUT), 1);
    Image specks = survivors;
    specks[2 * 9 + 6] = 255;
    specks[5 * 9 + 1] = 255;
    EXPECT_EQ(d.topHat(specks.data(), out.data()), 1);
    // Two of the three are the added specks. The third is the pixel at the top right, which lies
    // outside the region and is passed through from the input.
    EXPECT_EQ(Count(out, 255), 3);
    EXPECT_EQ(out[2 * 9 + 6], 255);
    EXPECT_EQ(out[5 * 9 + 1], 255);
    // Either null buffer gives 0 here, even with a valid element, whereas open reports a null
    // output as -1.
    EXPECT_EQ(d.topHat(nullptr, out.data()), 0);
    EXPECT_EQ(d.topHat(specks.data(), nullptr), 0);
}

TEST(DuvlinGradient, LayersOfASquare) {
    Duvlin d;
    d.Setup(9, 9, 3, 3);
    Image square(81, 0);
    for (int y = 2; y < 7; ++y)
        for (int x = 2; x < 7; ++x) square[y * 9 + x] = 255;
    const Image original = square;
    struct Case {
        int type;
        int count;
    };
    for (int copySwitch : {1, 0}) {
        d.Set1(DUVLIN_PARAM_COPY_INPUT, copySwitch);
        // The 5 x 5 square has 25 pixels, its dilation 7 x 7 = 49 and its erosion 3 x 3 = 9. Outer
        // is 49 - 25 = 24, inner is 25 - 9 = 16 and full is 49 - 9 = 40.
        for (Case c :
             {Case{DUVLIN_GRADIENT_OUTER, 24}, Case{DUVLIN_GRADIENT_INNER, 16}, Case{DUVLIN_GRADIENT_FULL, 40}}) {
            Image out(81, 9);
            EXPECT_EQ(d.gradient(c.type, square.data(), out.data()), 1);
            EXPECT_EQ(Count(out, 255), c.count) << "type " << c.type;
            EXPECT_EQ(Count(out, 0), 81 - c.count) << "type " << c.type;
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 9; ++x) {
                    // The larger of the two distances from the centre (4, 4) numbers the square
                    // rings. The square reaches from 2 to 6, so its own edge is ring 2 and the
                    // layer added by the dilation is ring 3.
                    const int ring = std::max(std::abs(x - 4), std::abs(y - 4));  // 2 inner, 3 outer layer
                    const bool want = c.type == 0 ? ring == 3 : c.type == 1 ? ring == 2 : ring == 2 || ring == 3;
                    EXPECT_EQ(out[y * 9 + x] == 255, want) << "type " << c.type << " at " << x << "," << y;
                }
            EXPECT_EQ(square, original);
            // The gradient puts the caller's switch back afterwards, unlike opening, closing and
            // top-hat, which leave it at 1.
            EXPECT_EQ(d.Get1(DUVLIN_PARAM_COPY_INPUT), copySwitch);
        }
    }
    Image out(81, 9);
    for (int type : {-1, 3}) EXPECT_EQ(d.gradient(type, square.data(), out.data()), 0);
    EXPECT_EQ(d.gradient(0, nullptr, out.data()), 0);
    EXPECT_EQ(d.gradient(1, square.data(), nullptr), 0);
    // An unknown type or a null input is refused before anything is written, so the output still
    // holds its 9s.
    EXPECT_EQ(out, Image(81, 9));
}

// Only a copy switch of 0 is raised to 1 for the steps; any other value that
// is not 1 is used as it is, so the steps do not copy their input.
TEST(DuvlinGradient, OtherCopySwitchValuesAreUsedUnchanged) {
    Duvlin d;
    d.Setup(9, 9, 3, 3);
    Image square(81, 0);
    for (int y = 2; y < 7; ++y)
        for (int x = 2; x < 7; ++x) square[y * 9 + x] = 255;
    d.Set1(DUVLIN_PARAM_COPY_INPUT, 5);
    Image out(81, 9);
    EXPECT_EQ(d.gradient(DUVLIN_GRADIENT_OUTER, square.data(), out.data()), 1);
    // the dilation stamped the 7 x 7 block and left the 9s around it
    EXPECT_EQ(Count(out, 255), 24);
    // These are the pixels of the square itself: the dilation stamped them 255 and subtracting the
    // input's 255 leaves 0. The 32 pixels outside the block keep 9 because the input there is 0
    // and 9 - 0 changes nothing.
    EXPECT_EQ(Count(out, 0), 25);
    EXPECT_EQ(Count(out, 9), 81 - 49);
    EXPECT_EQ(d.Get1(DUVLIN_PARAM_COPY_INPUT), 5);
}

}  // namespace
