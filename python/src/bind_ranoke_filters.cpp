/*
 * bind_ranoke_filters.cpp - visionsuite.ranoke, second half: chain codes and
 * shape measures, smoothing, sharpening, transforms, statistics and drawing,
 * one to one. Output images are allocated here at the sizes the operators
 * write; in-place operators take a writable array.
 */
#include <algorithm>

#include "binding_support.h"
#include "ranoke.h"

namespace visionsuite {
namespace {

// Reads obj as an image and checks the caller's width and height against it. The operators receive
// a bare pointer plus these two numbers, so a size larger than the array would send them past the
// end of its data. name goes into the error text, so callers whose argument is not called src pass
// their own.
ImageArg WholeImage(const py::object& obj, int width, int height, const char* name = "src") {
    ImageArg image = GetImage(obj, name);
    CheckWidth(image, width, name, "width");
    CheckHeight(image, height, name, "height");
    return image;
}

using FilterFn = void (*)(unsigned char*, unsigned char*, int, int);

// Runs an operator that takes source, destination, width, height. The source is checked before dst
// is allocated, so a bad size is reported without creating a buffer. Mind the order: NewImage
// takes the height first, the operators take the width first.
py::array_t<uint8_t> Filter(FilterFn fn, const py::object& src_obj, int width, int height) {
    ImageArg src = WholeImage(src_obj, width, height);
    py::array_t<uint8_t> dst = NewImage(height, width);
    // The raw pointer is fetched before Unlocked, so the callback works on plain pointers and
    // integers and touches no Python object. The other functions here that allocate an output
    // image keep the same order.
    uint8_t* d = dst.mutable_data();
    Unlocked([&] { fn(src.data, d, width, height); });
    return dst;
}

using MedianFn = void (*)(unsigned char*, int, int, unsigned char*);

// Does the job of Filter for operators that take the destination last. The two function pointer
// types differ in parameter order, so passing an operator to the wrong helper does not compile.
py::array_t<uint8_t> Median(MedianFn fn, const py::object& src_obj, int width, int height) {
    ImageArg src = WholeImage(src_obj, width, height);
    py::array_t<uint8_t> dst = NewImage(height, width);
    uint8_t* d = dst.mutable_data();
    Unlocked([&] { fn(src.data, width, height, d); });
    return dst;
}

using CodesFn = double (*)(int*, int);

// Applies a shape measure to the first n codes. GetInts returns a vector of its own, so the
// non-const pointer given to fn cannot reach the caller's list. n is separate from the list length
// because RNK_ChainCode returns arrays longer than its count: with 97 entries and count 20, n is
// 20.
double Codes(CodesFn fn, const py::object& codes_obj, int n) {
    std::vector<int32_t> codes = GetInts(codes_obj, "codes");
    CheckCount(n, (long long)codes.size(), "n", "codes");
    return fn(codes.data(), n);
}

using LineFn = void (*)(unsigned char*, int, tagPOINT, tagPOINT, int);

// Shared by the solid and the dotted line. The image is requested as writable because the result
// is the change made to the caller's own array; nothing is returned.
void Segment(LineFn fn, const py::object& image_obj, int stride, const py::object& p1_obj, const py::object& p2_obj,
             int value) {
    ImageArg image = GetImage(image_obj, "image", true);
    CheckWidth(image, stride, "image", "stride");
    // The line functions get a stride but no image height, so they have no means to notice a point
    // below the last row. Both end points are therefore checked here as one box: (9, 2) and (4, 7)
    // give columns 4..9 and rows 2..7, whichever end comes first.
    const tagPOINT p1 = GetPoint(p1_obj, "p1"), p2 = GetPoint(p2_obj, "p2");
    // The segment's points lie between p1 and p2.
    CheckBox(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y), image, "p1, p2");
    Unlocked([&] { fn(image.data, stride, p1, p2, value); });
}

// Upper limit in pixels, one byte each, for outputs whose size comes from the caller's factors or
// block size and not from the source image.
constexpr long long kMaxOutput = 1LL << 30;

}  // namespace

// Adds the operators to m. Inside each entry the arguments are converted and checked first, and
// the operator is called last. The py::arg names are matched to the lambda parameters by position,
// so reordering one list means reordering the other.
void BindRanokeFilters(py::module_& m) {
    m.def(
        "RNK_ChainCode",
        [](py::object image_obj, int width, int height, py::object rect_obj, int max_count) {
            ImageArg image = WholeImage(image_obj, width, height, "image");
            const tagRECT rect = GetRect(rect_obj, "rect");
            // The rectangle itself must fit first. The test after it then widens a non-empty
            // rectangle by the trace margin: with right = 7 the trace may touch column 9, so the
            // image must be at least 10 wide. An empty rectangle (right < left or bottom < top)
            // skips that second test.
            CheckRectInside(rect, image, "rect");
            // The trace runs up to two columns right of rect, unclipped.
            if (rect.right >= rect.left && rect.bottom >= rect.top)
                CheckBox(rect.left, rect.top, (long long)rect.right + 2, rect.bottom, image,
                         "rect (the trace reaches right + 2)");
            // A negative count has to stop here: the minimum taken below would keep it, and its
            // conversion to size_t would ask for an enormous buffer.
            if (max_count < 0) ValueFail("maxCount: expected 0 or more, got " + std::to_string(max_count));
            // A trace never repeats a (pixel, search direction) state, so it
            // stores at most eight entries per pixel of the image, whatever
            // maxCount allows: the buffers need no more than that.
            const size_t room = size_t(std::min<long long>(max_count, 8LL * width * height)) + 1;
            // Zero-filled because the whole buffers are returned, including the entries after
            // count that the trace did not store.
            std::vector<int32_t> codes(room, 0);
            std::vector<tagPOINT> points(room, tagPOINT{0, 0});
            int count = 0;
            Unlocked([&] {
                RNK_ChainCode(image.data, width, height, rect, codes.data(), points.data(), &count, max_count);
            });
            // Both arrays go back at full length together with count, so the caller has to cut
            // them to count or pass count as n to the measures below.
            return py::make_tuple(VectorArray(codes, codes.size()), PointsArray(points, points.size()), count);
        },
        py::arg("image"), py::arg("width"), py::arg("height"), py::arg("rect"), py::arg("maxCount"),
        "(image, width, height, rect, maxCount) -> (codes, points, count)\n\nChain code of the first 255 object in "
        "rect (inclusive); codes and points hold min(maxCount, 8 * width * height) + 1 entries (a trace never "
        "stores more), the first count of them stored.");
    // The lambda fixes which operator Codes runs, leaving codes and n as the Python arguments; the
    // area and compactness entries are built the same way.
    m.def(
        "RNK_GetPerimeter", [](py::object codes, int n) { return Codes(&RNK_GetPerimeter, codes, n); },
        py::arg("codes"), py::arg("n"), "(codes, n) -> perimeter of the first n chain codes");
    m.def(
        "RNK_GetArea", [](py::object codes, int n) { return Codes(&RNK_GetArea, codes, n); }, py::arg("codes"),
        py::arg("n"), "(codes, n) -> signed area enclosed by the first n chain codes");
    m.def(
        "RNK_GetCompactness", [](py::object codes, int n) { return Codes(&RNK_GetCompactness, codes, n); },
        py::arg("codes"), py::arg("n"), "(codes, n) -> perimeter^2 / (4 pi area)");

    m.def(
        "RNK_Smoothing",
        [](py::object src_obj, int width, int height, int radius) {
            ImageArg src = WholeImage(src_obj, width, height);
            // The window of 2 radius + 1 pixels must fit in both directions. In a 10 x 7 image
            // radius 3 gives a window of 7 and is accepted, writing row 3 and columns 3..6; radius
            // 4 gives 9 and is refused. 2LL makes the sum long long, so a huge radius cannot wrap
            // round and pass.
            if (radius < 0 || 2LL * radius + 1 > std::min(width, height))
                ValueFail("radius: expected 0 <= radius with 2 radius + 1 <= min(width, height), got " +
                          std::to_string(radius));
            py::array_t<uint8_t> dst = NewImage(height, width);
            uint8_t* d = dst.mutable_data();
            Unlocked([&] { RNK_Smoothing(src.data, d, width, height, radius); });
            return dst;
        },
        py::arg("src"), py::arg("width"), py::arg("height"), py::arg("radius"),
        "(src, width, height, radius) -> dst\n\nBox mean; writes rows and columns radius..size-1-radius of a new "
        "zero-filled dst.");
    m.def(
        "RNK_SmoothingII", [](py::object src, int w, int h) { return Filter(&RNK_SmoothingII, src, w, h); },
        py::arg("src"), py::arg("width"), py::arg("height"), "(src, width, height) -> dst: 3 x 3 binomial mean");
    m.def(
        "RNK_Smoothing5x5", [](py::object src, int w, int h) { return Filter(&RNK_Smoothing5x5, src, w, h); },
        py::arg("src"), py::arg("width"), py::arg("height"), "(src, width, height) -> dst: 5 x 5 weighted mean");
    // The median operators go through Median, not Filter, because they take dst after the sizes.
    m.def(
        "RNK_MedianFilter", [](py::object src, int w, int h) { return Median(&RNK_MedianFilter, src, w, h); },
        py::arg("src"), py::arg("width"), py::arg("height"), "(src, width, height) -> dst: 3 x 3 median");
    m.def(
        "RNK_SmoothingFilter", [](py::object src, int w, int h) { return Median(&RNK_SmoothingFilter, src, w, h); },
        py::arg("src"), py::arg("width"), py::arg("height"), "(src, width, height) -> dst: 3 x 3 median");
    m.def(
        "RNK_Sort",
        [](py::object values_obj, int first, int last, int ascending) {
            // The array is sorted where it lies, so it must already be a writable int32 array;
            // converting another type would sort a copy and leave the caller's values unchanged.
            py::array_t<int32_t> values = GetWritable1D<int32_t>(values_obj, "values", "int32");
            // last is inclusive, hence the comparison with >= size. A single element (first ==
            // last) is accepted, while an empty array is refused for any first and last, since no
            // last satisfies 0 <= last < 0.
            if (first < 0 || last >= values.size() || first > last)
                ValueFail("first, last: expected 0 <= first <= last < " + std::to_string(values.size()) + ", got " +
                          std::to_string(first) + ", " + std::to_string(last));
            int32_t* v = values.mutable_data();
            Unlocked([&] { RNK_Sort(v, first, last, ascending); });
        },
        py::arg("values"), py::arg("first"), py::arg("last"), py::arg("ascending"),
        "(values, first, last, ascending)\n\nSorts values[first..last] (an int32 array, in place).");

    m.def(
        "RNK_Sharpen1", [](py::object src, int w, int h) { return Filter(&RNK_Sharpen1, src, w, h); }, py::arg("src"),
        py::arg("width"), py::arg("height"), "(src, width, height) -> dst: 9 C - 8 neighbours");
    m.def(
        "RNK_Sharpen2", [](py::object src, int w, int h) { return Filter(&RNK_Sharpen2, src, w, h); }, py::arg("src"),
        py::arg("width"), py::arg("height"), "(src, width, height) -> dst: 5 C - 4 neighbours");
    m.def(
        "RNK_Sharpen3", [](py::object src, int w, int h) { return Filter(&RNK_Sharpen3, src, w, h); }, py::arg("src"),
        py::arg("width"), py::arg("height"), "(src, width, height) -> dst: 5 C + diagonals - 2 neighbours");
    m.def(
        "RNK_Sharpen4",
        [](py::object src_obj, int width, int height, double amount) {
            // The steps of Filter are repeated here because the additional double argument does
            // not fit FilterFn.
            ImageArg src = WholeImage(src_obj, width, height);
            CheckReal(amount, "amount");
            py::array_t<uint8_t> dst = NewImage(height, width);
            uint8_t* d = dst.mutable_data();
            Unlocked([&] { RNK_Sharpen4(src.data, d, width, height, amount); });
            return dst;
        },
        py::arg("src"), py::arg("width"), py::arg("height"), py::arg("amount"),
        "(src, width, height, amount) -> dst: unsharp mask");
    m.def(
        "RNK_HistogramEqualize", [](py::object src, int w, int h) { return Filter(&RNK_HistogramEqualize, src, w, h); },
        py::arg("src"), py::arg("width"), py::arg("height"), "(src, width, height) -> dst: histogram equalisation");

    m.def(
        "RNK_ZoomImageBilinear",
        [](py::object src_obj, int width, int height, int fx, int fy) {
            ImageArg src = WholeImage(src_obj, width, height);
            // A factor of 0 is accepted and gives an output without rows or columns.
            if (fx < 0 || fy < 0) ValueFail("factorX, factorY: expected 0 or more");
            // The limit is tested before the int products that size dst are formed. A 4096 x 4096
            // source with factors 8 and 8 makes exactly 2^30 pixels and is accepted; factors 9 and
            // 8 are refused.
            if ((long long)width * fx * height * fy > kMaxOutput)
                ValueFail("factorX, factorY: the zoomed image would exceed 2^30 pixels");
            py::array_t<uint8_t> dst = NewImage(height * fy, width * fx);
            uint8_t* d = dst.mutable_data();
            Unlocked([&] { RNK_ZoomImageBilinear(src.data, width, height, d, fx, fy); });
            return dst;
        },
        py::arg("src"), py::arg("width"), py::arg("height"), py::arg("factorX"), py::arg("factorY"),
        "(src, width, height, factorX, factorY) -> dst of (height factorY, width factorX)");
    m.def(
        "RNK_ZoomOutImage",
        [](py::object src_obj, int width, int height, int sx, int sy) {
            ImageArg src = WholeImage(src_obj, width, height);
            // This test must come before the remainder and the divisions below, which would
            // otherwise divide by zero.
            if (sx < 1 || sy < 1) ValueFail("stepX, stepY: expected 1 or more");
            // The output rows are width / stepX pixels long, which is exact only without a
            // remainder. Width 640 works with stepX 4 (160 columns) but not with stepX 3, where
            // one source column is left over.
            if (width % sx != 0)
                ValueFail("stepX: width " + std::to_string(width) + " must be a multiple of stepX " +
                          std::to_string(sx));
            // Unlike the width, the height may leave a remainder, and the division rounds up to
            // give the last partial step its own row: height 481 with stepY 2 gives (481 + 1) / 2
            // = 241 rows.
            py::array_t<uint8_t> dst = NewImage((height + sy - 1) / sy, width / sx);
            uint8_t* d = dst.mutable_data();
            Unlocked([&] { RNK_ZoomOutImage(src.data, width, height, d, sx, sy); });
            return dst;
        },
        py::arg("src"), py::arg("width"), py::arg("height"), py::arg("stepX"), py::arg("stepY"),
        "(src, width, height, stepX, stepY) -> dst of (ceil(height / stepY), width / stepX)");
    m.def(
        "RNK_Rotate",
        [](py::object src_obj, int width, int height, double degrees) {
            ImageArg src = WholeImage(src_obj, width, height);
            CheckReal(degrees, "degrees");
            // dst keeps the size of the source, so parts of the picture that turn out of the frame
            // are lost.
            py::array_t<uint8_t> dst = NewImage(height, width);
            uint8_t* d = dst.mutable_data();
            Unlocked([&] { RNK_Rotate(src.data, d, width, height, degrees); });
            return dst;
        },
        py::arg("src"), py::arg("width"), py::arg("height"), py::arg("degrees"),
        "(src, width, height, degrees) -> dst: rotation about ((width + 1) / 2, (height + 1) / 2), counter-clockwise");
    m.def(
        "RNK_GetImageBlock",
        [](py::object src_obj, int width, int height, int x, int y, int bw, int bh) {
            ImageArg src = WholeImage(src_obj, width, height);
            // Negative offsets or widths raise an error, but a block that reaches past the image
            // does not: that case is left to the operator, whose result 0 is handed to the caller.
            if (x < 0 || y < 0 || bw < 0) ValueFail("x, y, blockWidth: expected 0 or more");
            // A block height of 0 or less still gets a one-row buffer, so dst has a valid shape.
            // The operator receives the unchanged bh and decides on the result.
            const int rows = std::max(bh, 1);
            if ((long long)bw * rows > kMaxOutput) ValueFail("blockWidth, blockHeight: the block is too large");
            py::array_t<uint8_t> dst = NewImage(rows, bw);
            uint8_t* d = dst.mutable_data();
            int r = Unlocked([&] { return RNK_GetImageBlock(src.data, width, height, d, x, y, bw, bh); });
            // The result code travels with dst because a zero-filled block alone could also be a
            // correctly copied black area.
            return py::make_tuple(r, dst);
        },
        py::arg("src"), py::arg("width"), py::arg("height"), py::arg("x"), py::arg("y"), py::arg("blockWidth"),
        py::arg("blockHeight"),
        "(src, width, height, x, y, blockWidth, blockHeight) -> (result, dst)\n\n1 copied, 0 the block does not fit "
        "(dst stays zero).");

    m.def(
        "RNK_VertProjection",
        [](py::object image_obj, py::object rect_obj, int stride) {
            ImageArg image = GetImage(image_obj, "image");
            CheckWidth(image, stride, "image", "stride");
            const tagRECT rect = GetRect(rect_obj, "rect");
            CheckRectInside(rect, image, "rect");
            // One counter per column, both edges included: left 3 and right 7 give 5, plus a spare
            // that keeps the vector non-empty. A reversed rectangle is clamped to 0 columns and
            // leaves just the spare. The long long cast keeps the subtraction from overflowing.
            std::vector<int32_t> counts(size_t(std::max(0LL, (long long)rect.right - rect.left + 1)) + 1, 0);
            Unlocked([&] { RNK_VertProjection(image.data, counts.data(), rect, stride); });
            // The spare counter is left out of the returned array.
            return VectorArray(counts, counts.size() - 1);
        },
        py::arg("image"), py::arg("rect"), py::arg("stride"),
        "(image, rect, stride) -> counts: 255 pixels of every column of rect (inclusive), from zeroed counters");
    m.def(
        "RNK_HorizProjection",
        [](py::object image_obj, py::object rect_obj, int stride) {
            ImageArg image = GetImage(image_obj, "image");
            CheckWidth(image, stride, "image", "stride");
            const tagRECT rect = GetRect(rect_obj, "rect");
            CheckRectInside(rect, image, "rect");
            // Sized as in RNK_VertProjection, but by rows: top 10 and bottom 12 give 3 counters
            // and the spare.
            std::vector<int32_t> counts(size_t(std::max(0LL, (long long)rect.bottom - rect.top + 1)) + 1, 0);
            Unlocked([&] { RNK_HorizProjection(image.data, counts.data(), rect, stride); });
            return VectorArray(counts, counts.size() - 1);
        },
        py::arg("image"), py::arg("rect"), py::arg("stride"),
        "(image, rect, stride) -> counts: 255 pixels of every row of rect (inclusive), from zeroed counters");
    m.def(
        "RNK_GetImageSum",
        [](py::object image_obj, int stride, py::object rect_obj, int value) {
            ImageArg image = GetImage(image_obj, "image");
            CheckWidth(image, stride, "image", "stride");
            const tagRECT rect = GetRect(rect_obj, "rect");
            // The operator gets no image height, so this test is what keeps the rows of rect
            // within the array.
            CheckRectInside(rect, image, "rect");
            return Unlocked([&] { return RNK_GetImageSum(image.data, stride, rect, value); });
        },
        py::arg("image"), py::arg("stride"), py::arg("rect"), py::arg("value"),
        "(image, stride, rect, value) -> number of pixels of rect (inclusive) equal to value");
    m.def(
        "RNK_UnionImage",
        [](py::object a_obj, py::object b_obj, int width, int height) {
            ImageArg a = WholeImage(a_obj, width, height, "image1");
            // Both sources are checked against the same width and height, because the operator
            // walks the two of them and the result with that one pair of sizes.
            ImageArg b = WholeImage(b_obj, width, height, "image2");
            py::array_t<uint8_t> result = NewImage(height, width);
            uint8_t* r = result.mutable_data();
            int code = Unlocked([&] { return RNK_UnionImage(a.data, b.data, width, height, r); });
            return py::make_tuple(code, result);
        },
        py::arg("image1"), py::arg("image2"), py::arg("width"), py::arg("height"),
        "(image1, image2, width, height) -> (code, result): pixel-wise maximum");
    m.def(
        "RNK_UnionImageSequence",
        [](py::object image_obj, int width, int height, py::object acc_obj) {
            ImageArg image = WholeImage(image_obj, width, height, "image");
            ImageArg acc = GetImage(acc_obj, "accumulator", true);
            // image has already been checked against width and height, so comparing shapes covers
            // the accumulator too. It is requested as writable because it carries the running
            // maximum from one call to the next.
            CheckSameShape(image, acc, "image", "accumulator");
            return Unlocked([&] { return RNK_UnionImageSequence(image.data, width, height, acc.data); });
        },
        py::arg("image"), py::arg("width"), py::arg("height"), py::arg("accumulator"),
        "(image, width, height, accumulator) -> code\n\naccumulator (writable) becomes max(accumulator, image) in "
        "place.");

    m.def(
        "RNK_MakeImageFromPoints",
        [](py::object points_obj, py::object image_obj, int n, int stride, int value) {
            std::vector<tagPOINT> points = GetPoints(points_obj, "points");
            ImageArg image = GetImage(image_obj, "image", true);
            CheckWidth(image, stride, "image", "stride");
            CheckCount(n, (long long)points.size(), "n", "points");
            // The first n points are tested before anything is drawn, so one bad point leaves the
            // image untouched. In a 640 x 480 image x = 639 passes and x = 640 fails. Points after
            // the first n are not looked at, as they are not drawn.
            for (int i = 0; i < n; ++i)
                if (points[size_t(i)].x < 0 || points[size_t(i)].y < 0 || points[size_t(i)].x >= image.width ||
                    points[size_t(i)].y >= image.height)
                    ValueFail("points: point " + std::to_string(i) + " (" + std::to_string(points[size_t(i)].x) + ", " +
                              std::to_string(points[size_t(i)].y) + ") lies outside the image");
            Unlocked([&] { RNK_MakeImageFromPoints(points.data(), image.data, n, stride, value); });
        },
        py::arg("points"), py::arg("image"), py::arg("n"), py::arg("stride"), py::arg("value"),
        "(points, image, n, stride, value)\n\nSets the first n points of image (writable, in place) to value.");
    m.def(
        "RNK_DisplayStraightLineOnImage",
        [](py::object image, int stride, py::object p1, py::object p2, int value) {
            Segment(&RNK_DisplayStraightLineOnImage, image, stride, p1, p2, value);
        },
        py::arg("image"), py::arg("stride"), py::arg("p1"), py::arg("p2"), py::arg("value"),
        "(image, stride, p1, p2, value)\n\nDraws p1 -> p2 (p2 left out) into image, in place.");
    m.def(
        "RNK_DisplayDotLineOnImage",
        [](py::object image, int stride, py::object p1, py::object p2, int value) {
            Segment(&RNK_DisplayDotLineOnImage, image, stride, p1, p2, value);
        },
        py::arg("image"), py::arg("stride"), py::arg("p1"), py::arg("p2"), py::arg("value"),
        "(image, stride, p1, p2, value)\n\nDraws p1 -> p2 dotted (every fourth point left out), in place.");
    m.def(
        "RNK_FillImageBoundary",
        [](py::object image_obj, int width, int height, int from, int to) {
            // WholeImage does not request a writable array, so its three steps are written out
            // here with the writable flag set.
            ImageArg image = GetImage(image_obj, "image", true);
            CheckWidth(image, width, "image", "width");
            CheckHeight(image, height, "image", "height");
            Unlocked([&] { RNK_FillImageBoundary(image.data, width, height, from, to); });
        },
        py::arg("image"), py::arg("width"), py::arg("height"), py::arg("from"), py::arg("to"),
        "(image, width, height, from, to)\n\nReplaces the border runs of from by to, in place.");
}

}  // namespace visionsuite
