/*
 * bind_fendral.cpp - visionsuite.fendral: the twenty exports of the fitting
 * library, one to one, and its three records as classes.
 *
 * Images have no height argument here: the array's shape gives it, width must
 * equal shape[1], and every rectangle, segment, chord and ray is checked to
 * stay inside the image. Radial and axis records come back as a structured
 * numpy array with the fields of DIAMETER_DATA_STRUCT.
 */
#include <algorithm>
#include <cstring>

#include "binding_support.h"
#include "fendral.h"

namespace visionsuite {
namespace {

ImageArg FitImage(const py::object& obj, int width) {
    ImageArg image = GetImage(obj, "image");
    CheckWidth(image, width, "image", "width");
    return image;
}

// Describes the memory layout of DIAMETER_DATA_STRUCT to numpy: four 4-byte ints at offsets 0 to
// 12 and a double at 16. DiameterArray copies raw bytes into this type, so names, formats and
// offsets must change together with the struct.
py::dtype DiameterDtype() {
    py::list names, formats, offsets;
    for (const char* n : {"x1", "y1", "x2", "y2"}) names.append(n);
    names.append("length");
    for (int i = 0; i < 4; ++i) formats.append("<i4");
    formats.append("<f8");
    for (int o : {0, 4, 8, 12, 16}) offsets.append(o);
    py::dict d;
    d["names"] = names;
    d["formats"] = formats;
    d["offsets"] = offsets;
    // Taken from the compiler, so that the array stride equals the step between records in the
    // vector even if the struct ends in padding.
    d["itemsize"] = int(sizeof(DIAMETER_DATA_STRUCT));
    return py::dtype::from_args(d);
}

// Copies the first count records into an array that owns its memory, so the vector may go away
// afterwards. The caller must keep count within records.size().
py::array DiameterArray(const std::vector<DIAMETER_DATA_STRUCT>& records, size_t count) {
    py::array out(DiameterDtype(), std::vector<py::ssize_t>{py::ssize_t(count)});
    // A plain byte copy is enough because the dtype mirrors the struct. With no records there is
    // nothing to copy, and the result is an empty array that still has the named fields.
    if (count) std::memcpy(out.mutable_data(), records.data(), count * sizeof(DIAMETER_DATA_STRUCT));
    return out;
}

// The chords of the axis measurements run from the top side through the
// centre to the bottom row, and from the right side through the centre to the
// left column. Their far ends are linear in the start position, so the two
// outermost chords of each family bound them all; one pixel of slack covers
// the end-point nudges and the rounding.
void CheckChords(const ImageArg& image, const tagRECT& r, double cx, double cy) {
    CheckRectInside(r, image, "rect");
    CheckReal(cx, "centerX");
    CheckReal(cy, "centerY");
    if (r.right < r.left || r.bottom < r.top) ValueFail("rect: expected left <= right and top <= bottom");
    // The first two tests keep the divisors cy - top and right - cx above 0.5, so the divisions
    // below cannot hit zero or change sign. In their negated form they would reject a NaN as well.
    if (!(cy > r.top + 0.5) || !(cx < r.right - 0.5) || cx < r.left || cy > r.bottom)
        ValueFail("centerX, centerY: the centre must lie inside rect, below its top row and left of its right column");
    // Converted to double before subtracting, so the spans cannot overflow the integer type of the
    // rectangle.
    const double span_y = double(r.bottom) - r.top, span_x = double(r.right) - r.left;
    // Start beyond any real coordinate, so the first far end replaces both limits.
    double lo = 1e300, hi = -1e300;
    for (double x : {double(r.left), double(r.right)}) {
        // Extends the line from (x, top) through the centre down to the bottom row. For rect (10,
        // 10, 110, 110) and centre (60, 60), x = 10 gives 10 + 50 * 100 / 50 = 110 and x = 110
        // gives 10. With the centre raised to y = 35, the same starts give 210 and -90, and the
        // latter is replaced by 10.
        double xb = x + (cx - x) * span_y / (cy - r.top);
        if (xb < 0) xb = 10.0;  // the library's rule for a far end left of column 0
        lo = std::min(lo, xb);
        hi = std::max(hi, xb);
    }
    // In the raised example lo is 10 and hi is 210, so the image must be at least 212 columns
    // wide.
    if (lo < 1.0 || hi > image.width - 2.0)
        ValueFail("centerX, centerY: chords from the top side would end outside the image at the bottom row");
    // Reset for the second family, or the column limits of the first would mix with the row limits
    // of this one.
    lo = 1e300;
    hi = -1e300;
    for (double y : {double(r.top), double(r.bottom)}) {
        // The same extension turned by 90 degrees: from (right, y) through the centre to the left
        // column. For the centred example, y = 10 ends at row 110 and y = 110 at row 10. There is
        // no substitute for a negative row here, so such a far end is refused by the test below.
        const double yl = y + (cy - y) * span_x / (r.right - cx);
        lo = std::min(lo, yl);
        hi = std::max(hi, yl);
    }
    if (lo < 1.0 || hi > image.height - 2.0)
        ValueFail("centerX, centerY: chords from the right side would end outside the image at the left column");
}

// Rays from the sides of rect to the centre: rect and the centre inside the image.
void CheckRays(const ImageArg& image, const tagRECT& r, double cx, double cy) {
    // Looser than CheckChords: a ray stops at the centre instead of running past it, so no far end
    // has to be projected and the centre may even lie outside rect.
    CheckRectInside(r, image, "rect");
    // Radial relies on this order, as it computes its buffer size from right - left and bottom -
    // top.
    if (r.right < r.left || r.bottom < r.top) ValueFail("rect: expected left <= right and top <= bottom");
    CheckReal(cx, "centerX");
    CheckReal(cy, "centerY");
    // Pixel columns run from 0 to width - 1, so on an image 100 wide a centre at 99.0 passes and
    // one at 99.5 does not.
    if (cx < 0 || cy < 0 || cx > image.width - 1 || cy > image.height - 1)
        ValueFail("centerX, centerY: the centre must lie inside the image");
}

using AxisFn = void (*)(tagRECT, unsigned char*, int, double, double, DIAMETER_DATA_STRUCT*, DIAMETER_DATA_STRUCT*);

// Shared by the plain and the filtered axis measurement, which have the same signature. The chord
// check has to come before the call, since the chords reach beyond the centre and the library is
// told the width but not the height.
py::object Axis(AxisFn fn, const py::object& rect_obj, const py::object& image_obj, int width, double cx, double cy) {
    ImageArg image = FitImage(image_obj, width);
    const tagRECT rect = GetRect(rect_obj, "rect");
    CheckChords(image, rect, cx, cy);
    // Zeroed, so a measurement that writes nothing returns two all-zero records. The tuple
    // receives copies of these locals.
    DIAMETER_DATA_STRUCT mn{}, mx{};
    Locked(FendralMutex(), [&] { fn(rect, image.data, width, cx, cy, &mn, &mx); });
    return py::make_tuple(mn, mx);
}

using RadialFn = int (*)(tagRECT, double, double, unsigned char*, int, DIAMETER_DATA_STRUCT*);

// Shared by the two radial measurements: checks the rays, gives the library a buffer for its
// records, and returns the library's count together with the records as an array.
py::object Radial(RadialFn fn, const py::object& rect_obj, double cx, double cy, const py::object& image_obj,
                  int width) {
    ImageArg image = FitImage(image_obj, width);
    const tagRECT rect = GetRect(rect_obj, "rect");
    CheckRays(image, rect, cx, cy);
    // Room for one ray per pixel along each of the four sides, with both ends of a side included.
    // For rect (0, 0, 9, 4) that is 2 * (10 + 5) = 30. CheckRays must have passed first: a
    // reversed rect could give a negative length, which becomes huge as size_t.
    const size_t records = 2 * (size_t(rect.right - rect.left + 1) + size_t(rect.bottom - rect.top + 1));
    // One record beyond the computed number is allocated as slack, and the records start out
    // zeroed.
    std::vector<DIAMETER_DATA_STRUCT> out(records + 1);
    int n = Locked(FendralMutex(), [&] { return fn(rect, cx, cy, image.data, width, out.data()); });
    // The raw n goes back to the caller, but the array length is held to 0..records: a negative n
    // gives an empty array, and a count above the expected number cannot read past the buffer.
    return py::make_tuple(n, DiameterArray(out, std::min(records, size_t(std::max(n, 0)))));
}

using LineFn = void (*)(tagPOINT*, int, double*, double*);

// Shared by the two line fits on integer points. The number of points must be checked here,
// because the library receives only a pointer and the count.
py::object LineFit(LineFn fn, const py::object& points_obj, int count) {
    std::vector<tagPOINT> points = GetPoints(points_obj, "points");
    CheckCount(count, (long long)points.size(), "count", "points");
    // NaN marks a fit that wrote no result; a start value of 0 could be mistaken for a horizontal
    // line through the origin.
    double slope = NAN, intercept = NAN;
    Locked(FendralMutex(), [&] { fn(points.data(), count, &slope, &intercept); });
    return py::make_tuple(slope, intercept);
}

}  // namespace

void BindFendral(py::module_& m) {
    m.doc() = "Fendral, circle and line fits: the twenty exports, one to one.";
    const std::string note = kLockNote;
    // The result is a temporary string, and c_str() on it holds only until the registration
    // statement ends; pybind11 has copied the text by then.
    auto doc = [&](const char* text) { return std::string(text) + note; };

    py::class_<CIRCLE_PARAM_STRUCT>(m, "CIRCLE_PARAM_STRUCT", "Parameters of the robust circle fit.")
        .def(py::init([](int32_t sd, double cm, double lo, double hi, double ow) {
                 // Zeroed and then set by name, so the constructor does not depend on the order of
                 // the struct's members.
                 CIRCLE_PARAM_STRUCT p{};
                 p.sampleDivisor = sd;
                 p.centerMargin = cm;
                 p.radiusLow = lo;
                 p.radiusHigh = hi;
                 p.outlierWeight = ow;
                 return p;
             }),
             py::arg("sampleDivisor") = 10, py::arg("centerMargin") = 0.25, py::arg("radiusLow") = 0.25,
             py::arg("radiusHigh") = 0.75, py::arg("outlierWeight") = -1.0)
        .def_readwrite("sampleDivisor", &CIRCLE_PARAM_STRUCT::sampleDivisor)
        .def_readwrite("centerMargin", &CIRCLE_PARAM_STRUCT::centerMargin)
        .def_readwrite("radiusLow", &CIRCLE_PARAM_STRUCT::radiusLow)
        .def_readwrite("radiusHigh", &CIRCLE_PARAM_STRUCT::radiusHigh)
        .def_readwrite("outlierWeight", &CIRCLE_PARAM_STRUCT::outlierWeight)
        .def("__repr__", [](const CIRCLE_PARAM_STRUCT& p) {
            // The reals go through Python's own repr, which prints the shortest text that reads
            // back as the same value; std::to_string would cut them to six decimals.
            return "CIRCLE_PARAM_STRUCT(sampleDivisor=" + std::to_string(p.sampleDivisor) +
                   ", centerMargin=" + std::string(py::repr(py::float_(p.centerMargin))) +
                   ", radiusLow=" + std::string(py::repr(py::float_(p.radiusLow))) +
                   ", radiusHigh=" + std::string(py::repr(py::float_(p.radiusHigh))) +
                   ", outlierWeight=" + std::string(py::repr(py::float_(p.outlierWeight))) + ")";
        });
    // The fields are read-only in Python, as the record carries results out of the library. An
    // object built in Python is just an empty record.
    py::class_<CIRCLE_DATA_GET_STRUCT>(m, "CIRCLE_DATA_GET_STRUCT", "The last fitted circle.")
        .def(py::init<>())
        .def_readonly("centerX", &CIRCLE_DATA_GET_STRUCT::centerX)
        .def_readonly("centerY", &CIRCLE_DATA_GET_STRUCT::centerY)
        .def_readonly("radius", &CIRCLE_DATA_GET_STRUCT::radius)
        .def_readonly("left", &CIRCLE_DATA_GET_STRUCT::left)
        .def_readonly("top", &CIRCLE_DATA_GET_STRUCT::top)
        .def_readonly("right", &CIRCLE_DATA_GET_STRUCT::right)
        .def_readonly("bottom", &CIRCLE_DATA_GET_STRUCT::bottom)
        .def_readonly("pixelX", &CIRCLE_DATA_GET_STRUCT::pixelX)
        .def_readonly("pixelY", &CIRCLE_DATA_GET_STRUCT::pixelY)
        .def("__repr__", [](const CIRCLE_DATA_GET_STRUCT& d) {
            return "CIRCLE_DATA_GET_STRUCT(centerX=" + std::string(py::repr(py::float_(d.centerX))) +
                   ", centerY=" + std::string(py::repr(py::float_(d.centerY))) +
                   ", radius=" + std::string(py::repr(py::float_(d.radius))) + ", left=" + std::to_string(d.left) +
                   ", top=" + std::to_string(d.top) + ", right=" + std::to_string(d.right) +
                   ", bottom=" + std::to_string(d.bottom) + ", pixelX=" + std::to_string(d.pixelX) +
                   ", pixelY=" + std::to_string(d.pixelY) + ")";
        });
    // Must be registered for Axis to work: it returns two of these records, and pybind11 can
    // convert them only through this class. The radial measurements do not need it, as they use
    // the structured array.
    py::class_<DIAMETER_DATA_STRUCT>(m, "DIAMETER_DATA_STRUCT", "One chord or ray: two pixels and their distance.")
        .def(py::init<>())
        .def_readonly("x1", &DIAMETER_DATA_STRUCT::x1)
        .def_readonly("y1", &DIAMETER_DATA_STRUCT::y1)
        .def_readonly("x2", &DIAMETER_DATA_STRUCT::x2)
        .def_readonly("y2", &DIAMETER_DATA_STRUCT::y2)
        .def_readonly("length", &DIAMETER_DATA_STRUCT::length)
        .def("__repr__", [](const DIAMETER_DATA_STRUCT& d) {
            return "DIAMETER_DATA_STRUCT(x1=" + std::to_string(d.x1) + ", y1=" + std::to_string(d.y1) +
                   ", x2=" + std::to_string(d.x2) + ", y2=" + std::to_string(d.y2) +
                   ", length=" + std::string(py::repr(py::float_(d.length))) + ")";
        });

    m.def(
        "FDV_CircleFitting",
        [](py::object rect_obj, py::object image_obj, int width) {
            ImageArg image = FitImage(image_obj, width);
            const tagRECT rect = GetRect(rect_obj, "rect");
            // The library is not told the image height, so a rect that runs below the last row has
            // to be stopped here.
            CheckRectInside(rect, image, "rect");
            return Locked(FendralMutex(), [&] { return FDV_CircleFitting(rect, image.data, width); });
        },
        py::arg("rect"), py::arg("image"), py::arg("width"),
        doc("(rect, image, width) -> result\n\nRobust fit of the white disc in rect (inclusive); read the circle with "
            "FDV_CircleDataGet.")
            .c_str());
    m.def(
        "FDV_CircleFittingPoint",
        [](py::object points_obj, int count) {
            std::vector<tagPOINT> points = GetPoints(points_obj, "points");
            // count may be smaller than the number of points, in which case the rest is ignored. A
            // larger count would make the library read past the vector.
            CheckCount(count, (long long)points.size(), "count", "points");
            // Zeros are what the caller gets beside the result code if the fit leaves the outputs
            // untouched.
            double cx = 0, cy = 0, r = 0;
            int res =
                Locked(FendralMutex(), [&] { return FDV_CircleFittingPoint(points.data(), count, &cx, &cy, &r); });
            return py::make_tuple(res, cx, cy, r);
        },
        py::arg("points"), py::arg("count"),
        doc("(points, count) -> (result, centerX, centerY, radius)\n\nRobust fit on the first count points (an (N, "
            "2) integer array).")
            .c_str());
    m.def(
        "FDV_CircleParmeterSet",
        [](const CIRCLE_PARAM_STRUCT& p) {
            // The library is given a local copy through a pointer, so the caller's Python object
            // cannot change during the call.
            CIRCLE_PARAM_STRUCT copy = p;
            Locked(FendralMutex(), [&] { FDV_CircleParmeterSet(&copy); });
        },
        py::arg("param"), doc("(param: CIRCLE_PARAM_STRUCT)\n\nStores the five parameters unvalidated.").c_str());
    m.def(
        "FDV_CircleParmeterGet",
        [] {
            CIRCLE_PARAM_STRUCT p{};
            Locked(FendralMutex(), [&] { FDV_CircleParmeterGet(&p); });
            return p;
        },
        doc("() -> CIRCLE_PARAM_STRUCT").c_str());
    m.def(
        "FDV_CircleDataGet",
        [] {
            // Zeroed first, so a field that the library does not write reads as 0. The circle is
            // state inside the library: to pair it with a certain fit, no other thread may fit in
            // between, as the lock is released after each call.
            CIRCLE_DATA_GET_STRUCT d{};
            Locked(FendralMutex(), [&] { FDV_CircleDataGet(&d); });
            return d;
        },
        doc("() -> CIRCLE_DATA_GET_STRUCT, the last fitted circle").c_str());
    m.def(
        "FDV_ComputeCircleByLS",
        [](py::object points_obj, int count) {
            std::vector<tagPOINT> points = GetPoints(points_obj, "points");
            CheckCount(count, (long long)points.size(), "count", "points");
            double cx = 0, cy = 0, r = 0;
            // No result code comes back from this one; the three outputs are the whole answer, and
            // they stay 0 if nothing is written.
            Locked(FendralMutex(), [&] { FDV_ComputeCircleByLS(points.data(), count, &cx, &cy, &r); });
            return py::make_tuple(cx, cy, r);
        },
        py::arg("points"), py::arg("count"),
        doc("(points, count) -> (centerX, centerY, radius): algebraic least squares").c_str());
    m.def(
        "FDV_CircleFittingByLS",
        [](py::object rect_obj, py::object image_obj, int width, int expected) {
            ImageArg image = FitImage(image_obj, width);
            const tagRECT rect = GetRect(rect_obj, "rect");
            CheckRectInside(rect, image, "rect");
            double cx = 0, cy = 0, r = 0;
            // The expected radius stands first among the Python extras but last in the C call,
            // after the three output pointers.
            int res = Locked(FendralMutex(),
                             [&] { return FDV_CircleFittingByLS(rect, image.data, width, &cx, &cy, &r, expected); });
            return py::make_tuple(res, cx, cy, r);
        },
        py::arg("rect"), py::arg("image"), py::arg("width"), py::arg("expectedRadius"),
        doc("(rect, image, width, expectedRadius) -> (result, centerX, centerY, radius)").c_str());
    m.def(
        "FDV_CirleFittingByLs_Edge",
        [](py::object rect_obj, py::object image_obj, int width, int threshold, int expected) {
            ImageArg image = FitImage(image_obj, width);
            // The box checked below is one pixel larger to the right and at the bottom. On an
            // image 100 wide, right may be at most 98, because column 99 is then read as well. The
            // coordinates are widened before the 1 is added, so the largest int cannot overflow.
            const tagRECT rect = GetRect(rect_obj, "rect");
            // The gradient tests read one row below and one column right of rect.
            CheckBox(rect.left, rect.top, (long long)rect.right + 1, (long long)rect.bottom + 1, image,
                     "rect (the edge test reads row bottom + 1 and column right + 1)");
            double cx = 0, cy = 0, r = 0;
            int res = Locked(FendralMutex(), [&] {
                // threshold and expected are both plain ints; swapped, they would still compile
                // but give another fit.
                return FDV_CirleFittingByLs_Edge(rect, image.data, width, &cx, &cy, &r, threshold, expected);
            });
            return py::make_tuple(res, cx, cy, r);
        },
        py::arg("rect"), py::arg("image"), py::arg("width"), py::arg("threshold"), py::arg("expectedRadius"),
        doc("(rect, image, width, threshold, expectedRadius) -> (result, centerX, centerY, radius)").c_str());
    m.def(
        "FDV_LineFittingByLS",
        [](py::object points, int count) { return LineFit(&FDV_LineFittingByLS, points, count); }, py::arg("points"),
        py::arg("count"),
        doc("(points, count) -> (slope, intercept); both NaN when the fit declines (fewer than 5 points)").c_str());
    m.def(
        "FDV_LineFittingByLSD",
        [](py::object points_obj, int count) {
            // Real-valued points have their own type, which does not fit LineFn, so the steps of
            // LineFit are repeated here for usrPOINT.
            std::vector<usrPOINT> points = GetRealPoints(points_obj, "points");
            CheckCount(count, (long long)points.size(), "count", "points");
            // As in LineFit, NaN stays in place when the fit writes no result.
            double slope = NAN, intercept = NAN;
            Locked(FendralMutex(), [&] { FDV_LineFittingByLSD(points.data(), count, &slope, &intercept); });
            return py::make_tuple(slope, intercept);
        },
        py::arg("points"), py::arg("count"),
        doc("(points, count) -> (slope, intercept) on real points; NaN when declined").c_str());
    m.def(
        "FDV_LineFittingByMED",
        [](py::object points, int count) { return LineFit(&FDV_LineFittingByMED, points, count); }, py::arg("points"),
        py::arg("count"), doc("(points, count) -> (slope, intercept); NaN when declined (fewer than 4)").c_str());
    m.def(
        "FDV_GetStartEndPoint",
        [](py::object p1_obj, py::object p2_obj, py::object image_obj, int width) {
            ImageArg image = FitImage(image_obj, width);
            const tagPOINT p1 = GetPoint(p1_obj, "p1"), p2 = GetPoint(p2_obj, "p2");
            // The two points may come in any order, so the corners are sorted first: p1 = (50, 10)
            // and p2 = (20, 40) give the box 20..50 x 10..40. A straight segment never leaves the
            // box of its end points, so checking the box covers the pixels between them.
            CheckBox(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x), std::max(p1.y, p2.y), image,
                     "p1, p2");
            // These zeros are what comes back when no white pixel is found. Pixel (0, 0) is also a
            // real position, so the caller should look at the result before trusting the points.
            tagPOINT start{0, 0}, end{0, 0};
            int r =
                Locked(FendralMutex(), [&] { return FDV_GetStartEndPoint(p1, p2, image.data, width, &start, &end); });
            return py::make_tuple(r, PointTuple(start), PointTuple(end));
        },
        py::arg("p1"), py::arg("p2"), py::arg("image"), py::arg("width"),
        doc("(p1, p2, image, width) -> (result, start, end)\n\nFirst and last white pixel on p1 -> p2; (0, 0) twice "
            "when there is none.")
            .c_str());
    m.def(
        "FDV_GetCircleMinMaxAxis",
        [](py::object rect, py::object image, int width, double cx, double cy) {
            // The Python arguments keep the C order of this export: image and width come before
            // the centre, the reverse of the radial measurements.
            return Axis(&FDV_GetCircleMinMaxAxis, rect, image, width, cx, cy);
        },
        py::arg("rect"), py::arg("image"), py::arg("width"), py::arg("centerX"), py::arg("centerY"),
        doc("(rect, image, width, centerX, centerY) -> (minAxis, maxAxis) as DIAMETER_DATA_STRUCT").c_str());
    m.def(
        "FDV_GetCircleMinMaxAxisWithFilter",
        [](py::object rect, py::object image, int width, double cx, double cy) {
            // Goes through the same chord check as the unfiltered version; the sigma it filters
            // with is library state, set by a separate call.
            return Axis(&FDV_GetCircleMinMaxAxisWithFilter, rect, image, width, cx, cy);
        },
        py::arg("rect"), py::arg("image"), py::arg("width"), py::arg("centerX"), py::arg("centerY"),
        doc("(rect, image, width, centerX, centerY) -> (minAxis, maxAxis), band-filtered").c_str());
    // The value is handed on as given and stays in the library, so it affects later filtered
    // measurements from other threads too.
    m.def(
        "FDV_SetDiameterFilterSigma", [](double s) { Locked(FendralMutex(), [&] { FDV_SetDiameterFilterSigma(s); }); },
        py::arg("sigma"), doc("(sigma)").c_str());
    m.def(
        "FDV_GetDiameterFilterSigma",
        [] {
            double s = 0;
            Locked(FendralMutex(), [&] { FDV_GetDiameterFilterSigma(&s); });
            return s;
        },
        doc("() -> sigma").c_str());
    m.def(
        "FDV_ComputeInnerRadius",
        [](py::object rect, double cx, double cy, py::object image, int width) {
            // The records arrive ordered by length, so their index says nothing about the ray they
            // belong to.
            return Radial(&FDV_ComputeInnerRadius, rect, cx, cy, image, width);
        },
        py::arg("rect"), py::arg("centerX"), py::arg("centerY"), py::arg("image"), py::arg("width"),
        doc("(rect, centerX, centerY, image, width) -> (count, records)\n\nrecords: a structured array (x1, y1, x2, "
            "y2, length), sorted by length.")
            .c_str());
    m.def(
        "FDV_ComputeDonutWidth",
        [](py::object rect, double cx, double cy, py::object image, int width) {
            // Here the index does follow the rays, unlike the inner radius records, so sorting
            // them would lose that relation.
            return Radial(&FDV_ComputeDonutWidth, rect, cx, cy, image, width);
        },
        py::arg("rect"), py::arg("centerX"), py::arg("centerY"), py::arg("image"), py::arg("width"),
        doc("(rect, centerX, centerY, image, width) -> (count, records) in ray order").c_str());
    m.def(
        "FDV_MatrixInverse",
        [](int columns, int rows, py::object matrix_obj) {
            // Other types are refused, not converted: converting a list would create a new array,
            // and the inverse would be written there and never reach the caller.
            if (!py::isinstance<py::array>(matrix_obj)) TypeFail("matrix: expected a writable float64 numpy.ndarray");
            py::array a = py::reinterpret_borrow<py::array>(matrix_obj);
            // Compares with numpy's own float64 type object, so doubles in swapped byte order are
            // refused as well.
            if (!a.dtype().is(py::dtype::of<double>())) TypeFail("matrix: expected dtype float64");
            // The library sees one run of doubles, so a transposed or sliced view with gaps cannot
            // be used. A copy would fix the layout but lose the in-place result.
            if (!(a.flags() & py::array::c_style) || !a.writeable())
                ValueFail("matrix: changed in place, so it must be writable and C-contiguous");
            // Both sizes are passed although they must agree, as the C export takes both.
            if (columns != rows || columns < 1) ValueFail("columns, rows: expected a square size of 1 or more");
            // The total is compared, not the shape, so a 3 x 3 matrix may arrive as (3, 3) or as a
            // flat array of 9. The product is formed in ssize_t to stay clear of int overflow.
            if (a.size() != py::ssize_t(columns) * rows)
                ValueFail("matrix: expected " + std::to_string(rows) + " x " + std::to_string(columns) + " values");
            double* v = static_cast<double*>(a.mutable_data());
            Locked(FendralMutex(), [&] { FDV_MatrixInverse(columns, rows, v); });
        },
        py::arg("columns"), py::arg("rows"), py::arg("matrix"),
        doc("(columns, rows, matrix)\n\nInverts the float64 rows x columns matrix in place.").c_str());
    m.def(
        "FDV_DataSort",
        [](py::object values_obj, int count, int ascending) {
            // Asks for a writable float64 array, since the sorted values have to land in the
            // caller's own memory.
            py::array_t<double> values = GetWritable1D<double>(values_obj, "values", "float64");
            // With 10 values and count = 4, only the first four are sorted and the other six keep
            // their places.
            CheckCount(count, values.size(), "count", "values");
            double* v = values.mutable_data();
            Locked(FendralMutex(), [&] { FDV_DataSort(v, count, ascending); });
        },
        py::arg("values"), py::arg("count"), py::arg("ascending"),
        doc("(values, count, ascending)\n\nSorts the first count values of a float64 array in place.").c_str());
}

}  // namespace visionsuite
