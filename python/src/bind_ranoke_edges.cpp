/*
 * bind_ranoke_edges.cpp - visionsuite.ranoke, first half: edge points,
 * column profiles, masks, edge images and thinning, one to one.
 *
 * The image height is the array's; every stride or width must equal its
 * width. Before each call the pixels the operator can read or write (its
 * Part's scan ranges) are checked against the image; output arrays are sized
 * by the same ranges. Ranoke keeps no state: calls run without a lock.
 */
#include <algorithm>

#include "binding_support.h"
#include "ranoke.h"

namespace visionsuite {
namespace {

using CenterLineInt = int (*)(unsigned char*, tagPOINT, tagPOINT, int, int, int, tagPOINT*, int);

// Samples along p1 -> p2 (at most trunc(L + 0.5)).
size_t CenterLineSamples(const tagPOINT& p1, const tagPOINT& p2) {
    // The first operand is widened to double so that the difference of two far apart int
    // coordinates cannot overflow. From (0, 0) to (3, 4) the length is 5, and 5.5 truncates to 5
    // samples; equal points give 0. Callers add one entry, so their buffer is never empty.
    const double dx = double(p2.x) - p1.x, dy = double(p2.y) - p1.y;
    return size_t(std::sqrt(dx * dx + dy * dy) + 0.5);
}

// The box a centre-line search reads: the samples lie in the box of p1, p2;
// along the scan axis the reads reach `before` pixels before a sample and
// `after` pixels beyond it, in scan sense.
void CheckCenterLine(const ImageArg& image, const tagPOINT& p1, const tagPOINT& p2, int direction, long long before,
                     long long after) {
    // For an unknown direction or a segment of no length there is no scan to bound, so no box is
    // tested. This relies on the operator reading no pixels in these two cases; if that changes,
    // the early return must go.
    if (direction < 0 || direction > 3 || (p1.x == p2.x && p1.y == p2.y)) return;
    // The corners are kept in 64 bits, so that widening them by a large search length cannot wrap
    // round and make a bad box look good.
    long long x0 = std::min(p1.x, p2.x), x1 = std::max(p1.x, p2.x);
    long long y0 = std::min(p1.y, p2.y), y1 = std::max(p1.y, p2.y);
    // Directions 0 and 2 scan towards larger coordinates, 1 and 3 towards smaller ones, so before
    // and after swap sides. With p1 (10, 50), p2 (30, 50), before 3 and after 8, direction 0 gives
    // rows 47..58 and direction 1 rows 42..53; the columns stay 10..30 in both.
    switch (direction) {
        case 0:
            y0 -= before;
            y1 += after;
            break;
        case 1:
            y0 -= after;
            y1 += before;
            break;
        case 2:
            x0 -= before;
            x1 += after;
            break;
        default:
            x0 -= after;
            x1 += before;
            break;
    }
    // CheckBox takes inclusive corners in the order x0, y0, x1, y1. Callers with an exclusive
    // right or bottom edge must subtract one first.
    CheckBox(x0, y0, x1, y1, image, "p1, p2, searchLength");
}

// The operators are told a stride but no image height, so they cannot check a row themselves.
// Forcing stride to equal the array's width ties their addressing to the array the boxes are
// tested against. The name is only used in the error messages.
ImageArg StrideImage(const py::object& obj, int stride, const char* name = "image") {
    ImageArg image = GetImage(obj, name);
    CheckWidth(image, stride, name, "stride");
    return image;
}

// Shared body of the two centre-line operators that return integer points. The flag centroid must
// fit fn, because it selects how far the reads are assumed to reach; a wrong flag would test too
// small a box.
py::object CenterLineInteger(CenterLineInt fn, bool centroid, const py::object& image_obj, const py::object& p1_obj,
                             const py::object& p2_obj, int stride, int search, int threshold, int direction) {
    ImageArg image = StrideImage(image_obj, stride);
    const tagPOINT p1 = GetPoint(p1_obj, "p1"), p2 = GetPoint(p2_obj, "p2");
    // The centroid variant reads 3 pixels beyond the search at both ends, so its box is tested
    // even when searchLength is 0 or negative. With searchLength 10 it reaches 3 before and 13
    // after a sample, the plain variant 0 before and 10 after. The plain one is tested only from
    // searchLength 2 upwards. The 3LL makes the sum 64 bit.
    if (centroid)
        CheckCenterLine(image, p1, p2, direction, 3, std::max(search, 0) + 3LL);
    else if (search > 1)
        CheckCenterLine(image, p1, p2, direction, 0, search);
    // The operator receives no capacity, so the buffer must be large enough beforehand: one entry
    // for each sample, plus one.
    std::vector<tagPOINT> points(CenterLineSamples(p1, p2) + 1);
    int n = Unlocked([&] { return fn(image.data, p1, p2, stride, search, threshold, points.data(), direction); });
    // The count is clamped only for the slice, as a negative n cast to size_t would become a huge
    // length. The caller still sees n unchanged.
    return py::make_tuple(n, PointsArray(points, size_t(std::max(n, 0))));
}

using RectPointsFn = int (*)(unsigned char*, tagRECT, int, tagPOINT*, int, int);

// Shared body of the three operators that search a rectangle line by line. They have the same
// signature, so the function pointer is all that differs. The rectangle is inclusive here and must
// lie wholly inside the image.
py::object RectEdgePoints(RectPointsFn fn, const py::object& image_obj, const py::object& rect_obj, int stride,
                          int threshold, int direction) {
    ImageArg image = StrideImage(image_obj, stride);
    const tagRECT rect = GetRect(rect_obj, "rect");
    CheckRectInside(rect, image, "rect");
    // The direction decides whether there is one point per column or one per row, so the larger of
    // both counts is taken and direction need not be looked at. Rect (10, 20, 29, 24) has 20
    // columns and 5 rows, which gives 21 entries with the spare one. The 0LL catches an inverted
    // rectangle, whose negative count would become a huge size.
    const long long lines =
        std::max({0LL, (long long)rect.right - rect.left + 1, (long long)rect.bottom - rect.top + 1});
    std::vector<tagPOINT> points(size_t(lines) + 1);
    int n = Unlocked([&] { return fn(image.data, rect, stride, points.data(), threshold, direction); });
    return py::make_tuple(n, PointsArray(points, size_t(std::max(n, 0))));
}

// Both edges count, so left 5 and right 5 is one column; an inverted rectangle gives 0 rather than
// a wrapped size. The cast comes before the subtraction to keep it from overflowing in int.
size_t Columns(const tagRECT& r) { return size_t(std::max(0LL, (long long)r.right - r.left + 1)); }

// The pixels RNK_ProcessDonut visits: the four bands around the left-out square.
void CheckDonut(const ImageArg& image, const tagRECT& r, double cx, double cy, double inner, int margin) {
    // A square with half side 0.7 * inner fits just inside the inner circle, its corners lying at
    // about 0.99 of the radius. Adding 0.5 and truncating rounds positive values to the nearest
    // pixel: cx 200 and inner 100 give columns 130 and 270. These sums must stay the same as the
    // operator's own, or the test covers other pixels than those visited.
    const double h = 0.7 * inner;
    const long long a = (long long)(cx - h + 0.5), c = (long long)(cx + h + 0.5);
    const long long b = (long long)(cy - h + 0.5), d = (long long)(cy + h + 0.5);
    // The members are ordered y0, y1, x0, x1, unlike the arguments of CheckBox. The bands are, in
    // turn, above and below the square over the full width of the rectangle, then left and right
    // of it between rows b and d.
    struct Band {
        long long y0, y1, x0, x1;
    } bands[4] = {{r.top, b, r.left, r.right}, {d, r.bottom, r.left, r.right}, {b, d, r.left, a}, {b, d, c, r.right}};
    // Each band is tested by itself and widened by margin on all sides, since a neighbourhood read
    // can leave the band as well as the rectangle.
    for (const Band& band : bands)
        CheckBox(band.x0 - margin, band.y0 - margin, band.x1 + margin, band.y1 + margin, image,
                 "rect, cx, cy, innerRadius (the visited ring bands)");
}

using RectImageFn = void (*)(unsigned char*, unsigned char*, tagRECT, int, int);

// The rectangle edge images read columns left..right-1 and rows top..bottom-1
// when the rectangle spans at least 3 of each.
void CheckEdgeRect(const ImageArg& image, const tagRECT& r) {
    // Only left+1..right-2 is visited, so a span of 3 is the smallest with work to do: left 10 and
    // right 13 visit column 11 alone. Smaller or inverted rectangles pass untested, even outside
    // the image, and dst then stays zero.
    if ((long long)r.bottom - r.top < 3 || (long long)r.right - r.left < 3) return;
    // Right and bottom are exclusive in this family, hence the subtraction before the inclusive
    // test. It is done in 64 bits, as are the spans above.
    CheckBox(r.left, r.top, (long long)r.right - 1, (long long)r.bottom - 1, image, "rect");
}

// Shared body of the edge operators that return nothing. dst gets the shape of src because the
// operator addresses both with the same stride and rect; pixels it does not write keep the zero of
// the new image.
py::object RectEdgeImage(RectImageFn fn, const py::object& src_obj, const py::object& rect_obj, int stride,
                         int threshold) {
    ImageArg src = StrideImage(src_obj, stride, "src");
    const tagRECT rect = GetRect(rect_obj, "rect");
    CheckEdgeRect(src, rect);
    py::array_t<uint8_t> dst = NewImage(src.height, src.width);
    uint8_t* d = dst.mutable_data();
    Unlocked([&] { fn(src.data, d, rect, stride, threshold); });
    // The return type is py::object while dst is a typed array, so the move passes the reference
    // on instead of raising and dropping the count.
    return std::move(dst);
}

// For operators that take a width and a height in place of a rectangle. They walk the image by
// these two numbers, so both must match the array exactly; with that, no box test is needed.
ImageArg WholeImage(const py::object& obj, int width, int height, const char* name = "src") {
    ImageArg image = GetImage(obj, name);
    CheckWidth(image, width, name, "width");
    CheckHeight(image, height, name, "height");
    return image;
}

constexpr const char* kDirections = "direction: 0 down a column, 1 up, 2 right along a row, 3 left.";

}  // namespace

// The bindings take images, points and rectangles as plain py::object, so pybind11 converts
// nothing itself and the helpers can name the bad argument in their errors. In each binding the
// conversions and range tests come first, then the output is allocated, and only raw pointers and
// numbers enter the Unlocked call. Keep that order when adding one.
void BindRanokeEdges(py::module_& m) {
    const char* cl_doc =
        "(image, p1, p2, stride, searchLength, threshold, direction) -> (count, points)\n\nEdge points along the "
        "guide segment p1 -> p2; points is an (count, 2) int32 array of x, y. stride must equal image.shape[1]; the "
        "pixels the scans can read must lie inside the image.";
    m.def(
        "RNK_GetCenterLineGradientEdgePoints",
        [](py::object image, py::object p1, py::object p2, int stride, int search, int threshold, int direction) {
            return CenterLineInteger(&RNK_GetCenterLineGradientEdgePoints, false, image, p1, p2, stride, search,
                                     threshold, direction);
        },
        py::arg("image"), py::arg("p1"), py::arg("p2"), py::arg("stride"), py::arg("searchLength"),
        py::arg("threshold"), py::arg("direction"), cl_doc);
    m.def(
        "RNK_GetCenterLineGradientEdgePointsWithWeight",
        [](py::object image, py::object p1, py::object p2, int stride, int search, int threshold, int direction) {
            // Passing true selects the wider centroid margins; this operator reads pixels on both
            // sides of the search range.
            return CenterLineInteger(&RNK_GetCenterLineGradientEdgePointsWithWeight, true, image, p1, p2, stride,
                                     search, threshold, direction);
        },
        py::arg("image"), py::arg("p1"), py::arg("p2"), py::arg("stride"), py::arg("searchLength"),
        py::arg("threshold"), py::arg("direction"), cl_doc);
    m.def(
        "RNK_GetCenterLineGradientEdgePointsWithWeightD",
        [](py::object image_obj, py::object p1_obj, py::object p2_obj, int stride, int search, int threshold,
           int direction) {
            ImageArg image = StrideImage(image_obj, stride);
            const tagPOINT p1 = GetPoint(p1_obj, "p1"), p2 = GetPoint(p2_obj, "p2");
            // The same margins as the integer centroid variant. Only the buffer type differs,
            // which is why this binding cannot go through CenterLineInteger: its function pointer
            // type writes tagPOINT entries, not usrPOINT.
            CheckCenterLine(image, p1, p2, direction, 3, std::max(search, 0) + 3LL);
            std::vector<usrPOINT> points(CenterLineSamples(p1, p2) + 1);
            int n = Unlocked([&] {
                return RNK_GetCenterLineGradientEdgePointsWithWeightD(image.data, p1, p2, stride, search, threshold,
                                                                      points.data(), direction);
            });
            return py::make_tuple(n, RealPointsArray(points, size_t(std::max(n, 0))));
        },
        py::arg("image"), py::arg("p1"), py::arg("p2"), py::arg("stride"), py::arg("searchLength"),
        py::arg("threshold"), py::arg("direction"),
        "(image, p1, p2, stride, searchLength, threshold, direction) -> (count, points)\n\nAs "
        "RNK_GetCenterLineGradientEdgePointsWithWeight with unrounded centroids: points is a (count, 2) float64 "
        "array.");
    m.def(
        "RNK_GetCenterLineBinaryEdgePoints",
        [](py::object image_obj, py::object p1_obj, py::object p2_obj, int stride, int search, int threshold,
           int direction) {
            ImageArg image = StrideImage(image_obj, stride);
            const tagPOINT p1 = GetPoint(p1_obj, "p1"), p2 = GetPoint(p2_obj, "p2");
            // The binary search can reach searchLength - 1 pixels to either side of a sample, so
            // the box is symmetric: with searchLength 5 it grows by 4 at both ends, whichever way
            // the scan runs. Below 1 nothing is tested.
            if (search >= 1) CheckCenterLine(image, p1, p2, direction, search - 1LL, search - 1LL);
            std::vector<tagPOINT> points(CenterLineSamples(p1, p2) + 1);
            int n = Unlocked([&] {
                return RNK_GetCenterLineBinaryEdgePoints(image.data, p1, p2, stride, search, threshold, points.data(),
                                                         direction);
            });
            return py::make_tuple(n, PointsArray(points, size_t(std::max(n, 0))));
        },
        py::arg("image"), py::arg("p1"), py::arg("p2"), py::arg("stride"), py::arg("searchLength"),
        py::arg("threshold"), py::arg("direction"), cl_doc);

    // The text opens with a std::string so that + can append kDirections, which is a bare pointer.
    // The string lives until this function returns, and pybind11 has copied it by then for all
    // three bindings below.
    const std::string rect_doc = std::string(
                                     "(image, rect, stride, threshold, direction) -> (count, points)\n\nThe first "
                                     "edge of every column or row of rect (left, top, right, bottom; inclusive), "
                                     "which must lie inside the image. ") +
                                 kDirections;
    m.def(
        "RNK_GetGradientEdgePoints",
        [](py::object image, py::object rect, int stride, int threshold, int direction) {
            return RectEdgePoints(&RNK_GetGradientEdgePoints, image, rect, stride, threshold, direction);
        },
        py::arg("image"), py::arg("rect"), py::arg("stride"), py::arg("threshold"), py::arg("direction"),
        rect_doc.c_str());
    m.def(
        "RNK_GetSobelEdgePoints",
        [](py::object image, py::object rect, int stride, int threshold, int direction) {
            return RectEdgePoints(&RNK_GetSobelEdgePoints, image, rect, stride, threshold, direction);
        },
        py::arg("image"), py::arg("rect"), py::arg("stride"), py::arg("threshold"), py::arg("direction"),
        rect_doc.c_str());
    m.def(
        "RNK_GetBinaryEdgePoints",
        [](py::object image, py::object rect, int stride, int threshold, int direction) {
            return RectEdgePoints(&RNK_GetBinaryEdgePoints, image, rect, stride, threshold, direction);
        },
        py::arg("image"), py::arg("rect"), py::arg("stride"), py::arg("threshold"), py::arg("direction"),
        rect_doc.c_str());

    m.def(
        "RNK_GetHorizEdgePoints",
        [](py::object image_obj, py::object rect_obj, int stride) {
            ImageArg image = StrideImage(image_obj, stride);
            const tagRECT rect = GetRect(rect_obj, "rect");
            CheckRectInside(rect, image, "rect");
            // The operator writes x and y to two separate arrays, each with one entry per column
            // and one spare. Rows do not matter for the size, as a column yields at most one edge.
            std::vector<double> xs(Columns(rect) + 1, 0.0), ys(Columns(rect) + 1, 0.0);
            int n = Unlocked([&] { return RNK_GetHorizEdgePoints(image.data, rect, stride, xs.data(), ys.data()); });
            // One clamped length cuts both arrays, so xs[i] and ys[i] remain a pair and a negative
            // count gives two empty arrays.
            const size_t k = size_t(std::max(n, 0));
            return py::make_tuple(n, VectorArray(xs, k), VectorArray(ys, k));
        },
        py::arg("image"), py::arg("rect"), py::arg("stride"),
        "(image, rect, stride) -> (count, xs, ys)\n\nMoment-preserving edge row of every column of rect "
        "(inclusive).");
    m.def(
        "RNK_GetHorizMaxGradientEdgePoints",
        [](py::object image_obj, py::object rect_obj, int stride) {
            ImageArg image = StrideImage(image_obj, stride);
            const tagRECT rect = GetRect(rect_obj, "rect");
            CheckRectInside(rect, image, "rect");
            // Sized by columns alone, since the operator reports at most one row for each of them
            // and has no direction argument.
            std::vector<tagPOINT> points(Columns(rect) + 1);
            int n =
                Unlocked([&] { return RNK_GetHorizMaxGradientEdgePoints(image.data, rect, stride, points.data()); });
            return py::make_tuple(n, PointsArray(points, size_t(std::max(n, 0))));
        },
        py::arg("image"), py::arg("rect"), py::arg("stride"),
        "(image, rect, stride) -> (count, points)\n\nRow of the strongest vertical difference of every column of "
        "rect (inclusive).");

    m.def(
        "RNK_ProcessInnerCircle",
        [](py::object src_obj, py::object rect_obj, int stride, double cx, double cy, double radius, int threshold,
           int mode) {
            ImageArg src = StrideImage(src_obj, stride, "src");
            const tagRECT rect = GetRect(rect_obj, "rect");
            // Mode 0 computes a Sobel strength and needs the neighbours of every pixel, so the
            // rectangle must keep one pixel away from the border. In a 640 x 480 image it may span
            // 1..638 by 1..478 in mode 0, and 0..639 by 0..479 in the other modes.
            const int margin = mode == 0 ? 1 : 0;
            CheckBox((long long)rect.left - margin, (long long)rect.top - margin, (long long)rect.right + margin,
                     (long long)rect.bottom + margin, src,
                     mode == 0 ? "rect (mode 0 reads one pixel around it)" : "rect");
            // The real arguments pass through CheckReal before any pixel work, because the mask
            // geometry is computed from them in the operator.
            CheckReal(cx, "cx");
            CheckReal(cy, "cy");
            CheckReal(radius, "radius");
            py::array_t<uint8_t> dst = NewImage(src.height, src.width);
            uint8_t* d = dst.mutable_data();
            Unlocked([&] { RNK_ProcessInnerCircle(src.data, d, rect, stride, cx, cy, radius, threshold, mode); });
            return dst;
        },
        py::arg("src"), py::arg("rect"), py::arg("stride"), py::arg("cx"), py::arg("cy"), py::arg("radius"),
        py::arg("threshold"), py::arg("mode"),
        "(src, rect, stride, cx, cy, radius, threshold, mode) -> dst\n\nTwo-level mask of the circle inside rect "
        "(inclusive); dst is a new zero-filled image. mode 0 Sobel strength, 1 value < threshold, other value > "
        "threshold.");
    m.def(
        "RNK_ProcessDonut",
        [](py::object src_obj, py::object rect_obj, int stride, double cx, double cy, double outer, double inner,
           int threshold, int mode) {
            ImageArg src = StrideImage(src_obj, stride, "src");
            const tagRECT rect = GetRect(rect_obj, "rect");
            // These tests must stay ahead of CheckDonut, which casts sums of cx, cy and inner to
            // long long; for a NaN or an infinity that cast is undefined.
            CheckReal(cx, "cx");
            CheckReal(cy, "cy");
            CheckReal(outer, "outerRadius");
            CheckReal(inner, "innerRadius");
            // The outer radius plays no part in the range test: the bands run out to the edges of
            // rect, whatever that radius is. Mode 0 adds the one pixel Sobel margin.
            CheckDonut(src, rect, cx, cy, inner, mode == 0 ? 1 : 0);
            py::array_t<uint8_t> dst = NewImage(src.height, src.width);
            uint8_t* d = dst.mutable_data();
            Unlocked([&] { RNK_ProcessDonut(src.data, d, rect, stride, cx, cy, outer, inner, threshold, mode); });
            return dst;
        },
        py::arg("src"), py::arg("rect"), py::arg("stride"), py::arg("cx"), py::arg("cy"), py::arg("outerRadius"),
        py::arg("innerRadius"), py::arg("threshold"), py::arg("mode"),
        "(src, rect, stride, cx, cy, outerRadius, innerRadius, threshold, mode) -> dst\n\nTwo-level mask of the "
        "ring inside rect (inclusive); dst is a new zero-filled image.");

    // Mind the change of convention: here right and bottom are exclusive, so (0, 0, 640, 480)
    // covers a whole 640 x 480 image, while the edge point bindings above want (0, 0, 639, 479)
    // for the same area.
    const char* edge_doc =
        "(src, rect, stride, threshold) -> dst\n\nEdge image of rect: visits rows top+1..bottom-2 and columns "
        "left+1..right-2 (right and bottom exclusive); dst is a new zero-filled image.";
    m.def(
        "RNK_Sobel",
        [](py::object src, py::object rect, int stride, int t) {
            return RectEdgeImage(&RNK_Sobel, src, rect, stride, t);
        },
        py::arg("src"), py::arg("rect"), py::arg("stride"), py::arg("threshold"), edge_doc);
    m.def(
        "RNK_HorizEdge",
        [](py::object src, py::object rect, int stride, int t) {
            return RectEdgeImage(&RNK_HorizEdge, src, rect, stride, t);
        },
        py::arg("src"), py::arg("rect"), py::arg("stride"), py::arg("threshold"), edge_doc);
    m.def(
        "RNK_VertEdge",
        [](py::object src, py::object rect, int stride, int t) {
            return RectEdgeImage(&RNK_VertEdge, src, rect, stride, t);
        },
        py::arg("src"), py::arg("rect"), py::arg("stride"), py::arg("threshold"), edge_doc);
    // This one returns a count and so does not fit RectImageFn; the body repeats the steps of
    // RectEdgeImage and adds the count to the result. The count sizes nothing, so it needs no
    // clamping.
    m.def(
        "RNK_Robert",
        [](py::object src_obj, py::object rect_obj, int stride, int threshold) {
            ImageArg src = StrideImage(src_obj, stride, "src");
            const tagRECT rect = GetRect(rect_obj, "rect");
            CheckEdgeRect(src, rect);
            py::array_t<uint8_t> dst = NewImage(src.height, src.width);
            uint8_t* d = dst.mutable_data();
            int n = Unlocked([&] { return RNK_Robert(src.data, d, rect, stride, threshold); });
            return py::make_tuple(n, dst);
        },
        py::arg("src"), py::arg("rect"), py::arg("stride"), py::arg("threshold"),
        "(src, rect, stride, threshold) -> (count, dst)\n\nRoberts cross edge image of rect (right and bottom "
        "exclusive); count is the number of pixels set.");
    m.def(
        "RNK_GetHorizGradientEdge",
        [](py::object src_obj, int width, int height, int threshold) {
            ImageArg src = WholeImage(src_obj, width, height);
            // NewImage takes the rows first, whereas the operator takes the width first; swapping
            // them would break the addressing of any image that is not square.
            py::array_t<uint8_t> dst = NewImage(height, width);
            uint8_t* d = dst.mutable_data();
            Unlocked([&] { RNK_GetHorizGradientEdge(src.data, d, width, height, threshold); });
            return dst;
        },
        py::arg("src"), py::arg("width"), py::arg("height"), py::arg("threshold"),
        "(src, width, height, threshold) -> dst\n\nVertical-difference edge map; rows 0 and height-1 of dst stay 0.");
    // Both modes include equality, so they are not complements: with threshold 100 a pixel of 100
    // becomes 255 in either mode.
    m.def(
        "RNK_BinarizeAll",
        [](py::object src_obj, int width, int height, int mode, int threshold) {
            ImageArg src = WholeImage(src_obj, width, height);
            py::array_t<uint8_t> dst = NewImage(height, width);
            uint8_t* d = dst.mutable_data();
            Unlocked([&] { RNK_BinarizeAll(src.data, d, width, height, mode, threshold); });
            return dst;
        },
        py::arg("src"), py::arg("width"), py::arg("height"), py::arg("mode"), py::arg("threshold"),
        "(src, width, height, mode, threshold) -> dst\n\nmode != 0: 255 where src >= threshold; mode 0: 255 where "
        "src <= threshold.");

    m.def(
        "RNK_ThinningWithDeutschAlgorithm",
        [](py::object src_obj, int width, int height, int mode) {
            // The third argument asks for a writable array. The operator works inside src, and the
            // caller expects to find the result there, so quietly working on a converted copy
            // would lose it. WholeImage does not ask for this and cannot be used here.
            ImageArg src = GetImage(src_obj, "src", true);
            CheckWidth(src, width, "src", "width");
            CheckHeight(src, height, "src", "height");
            py::array_t<uint8_t> dst = NewImage(height, width);
            uint8_t* d = dst.mutable_data();
            Unlocked([&] { RNK_ThinningWithDeutschAlgorithm(src.data, d, width, height, mode); });
            return dst;
        },
        py::arg("src"), py::arg("width"), py::arg("height"), py::arg("mode"),
        "(src, width, height, mode) -> dst\n\nThins the 255 objects; src (writable, C-contiguous) is the working "
        "image and is changed in place; afterwards src and dst hold the result. mode 1 one iteration, other until "
        "nothing changes.");
    m.def(
        "RNK_ThinningWithDeutschAlgorithmInRect",
        [](py::object src_obj, int width, int height, py::object rect_obj, int mode) {
            ImageArg src = GetImage(src_obj, "src", true);
            CheckWidth(src, width, "src", "width");
            CheckHeight(src, height, "src", "height");
            // With exclusive edges the last scanned column is right - 1 and its neighbour is
            // right, so right and bottom enter the box below without a subtraction. The largest
            // rectangle accepted in a 640 x 480 image is therefore (1, 1, 639, 479).
            const tagRECT rect = GetRect(rect_obj, "rect");
            // Scans columns left..right-1 and rows top..bottom-1 and reads
            // their neighbours.
            CheckBox((long long)rect.left - 1, (long long)rect.top - 1, rect.right, rect.bottom, src,
                     "rect (the scan and its neighbours)");
            // dst has the size of the whole image, not of rect, because the operator is given the
            // full width and height and addresses both images with them.
            py::array_t<uint8_t> dst = NewImage(height, width);
            uint8_t* d = dst.mutable_data();
            Unlocked([&] { RNK_ThinningWithDeutschAlgorithmInRect(src.data, d, width, height, rect, mode); });
            return dst;
        },
        py::arg("src"), py::arg("width"), py::arg("height"), py::arg("rect"), py::arg("mode"),
        "(src, width, height, rect, mode) -> dst\n\nThinning inside rect (right and bottom exclusive, one pixel of "
        "image around it); src is changed in place as by RNK_ThinningWithDeutschAlgorithm.");
}

}  // namespace visionsuite
