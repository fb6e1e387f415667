/*
 * binding_support.cpp - argument conversion, extent checks and the library
 * locks of the extension (see binding_support.h).
 */
#include "binding_support.h"

#include <sstream>

namespace visionsuite {

// The static is built on the first call, which C++ makes thread-safe, and each later call returns
// the same object. The Python-side LibraryLock in module.cpp therefore wraps the very mutex that
// native callers get here. The four libraries have separate mutexes, so holding one does not block
// another.
std::recursive_mutex& VesmarMutex() {
    static std::recursive_mutex m;
    return m;
}
std::recursive_mutex& FendralMutex() {
    static std::recursive_mutex m;
    return m;
}
std::recursive_mutex& DuvlinMutex() {
    static std::recursive_mutex m;
    return m;
}
std::recursive_mutex& LumbroMutex() {
    static std::recursive_mutex m;
    return m;
}

namespace {

std::string TypeName(const py::handle& obj) { return py::str(py::type::of(obj).attr("__name__")); }

// Accepts only a real ndarray and adds a reference to it, without converting lists as PointArray
// does. GetImage and GetWritable1D rely on this: with a converted copy, in-place changes would
// never reach the caller's object.
py::array AsNumpy(const py::handle& obj, const char* name, const char* expected) {
    if (!py::isinstance<py::array>(obj))
        TypeFail(std::string(name) + ": expected " + expected + ", got " + TypeName(obj));
    return py::reinterpret_borrow<py::array>(obj);
}

// An (N, 2) numpy array (anything array-like is converted first).
py::array PointArray(const py::handle& obj, const char* name, bool integer) {
    py::object np = py::module_::import("numpy");
    // asarray returns an existing array as it is and converts anything else. release() hands over
    // the one reference and reinterpret_steal takes it, so the count stays balanced.
    py::array a = py::reinterpret_steal<py::array>(np.attr("asarray")(obj).release());
    const char kind = a.dtype().kind();
    // Bool arrays have kind 'b' and are refused in both modes. With integer set, floats are
    // refused too, so 2.7 is an error and is not cut to 2.
    if (integer ? (kind != 'i' && kind != 'u') : (kind != 'i' && kind != 'u' && kind != 'f'))
        TypeFail(std::string(name) + ": expected an (N, 2) array of " + (integer ? "integers" : "numbers") +
                 ", got dtype " + std::string(py::str(a.dtype())));
    // N may be 0: an array of shape (0, 2) passes and gives an empty point list.
    if (a.ndim() != 2 || a.shape(1) != 2)
        ValueFail(std::string(name) + ": expected shape (N, 2), got " + std::string(py::str(a.attr("shape"))));
    return a;
}

}  // namespace

long long AsInt(const py::handle& obj, const std::string& name) {
    py::object integral = py::module_::import("numbers").attr("Integral");
    // numbers.Integral also covers numpy's integer scalars and bool, so True is taken as 1. A
    // float such as 3.0 is refused.
    if (PyObject_IsInstance(obj.ptr(), integral.ptr()) != 1)
        TypeFail(name + ": expected an integer, got " + TypeName(obj));
    const py::int_ value(py::reinterpret_borrow<py::object>(obj));
    // Compared as a Python integer first: it may not fit even 64 bits.
    int overflow = 0;
    // When the value does not fit, the call returns -1 and sets overflow. For 2**70 the range test
    // alone would see a valid -1, so overflow has to be tested as well.
    const long long v = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow != 0 || v < INT32_MIN || v > INT32_MAX)
        ValueFail(name + ": " + py::str(obj).cast<std::string>() + " does not fit a 32-bit integer");
    return v;
}

double AsReal(const py::handle& obj, const std::string& name) {
    py::object real = py::module_::import("numbers").attr("Real");
    // Integers count as Real and pass. NaN and infinity pass as well; refusing them is the job of
    // CheckReal.
    if (PyObject_IsInstance(obj.ptr(), real.ptr()) != 1)
        TypeFail(name + ": expected a real number, got " + TypeName(obj));
    const double v = PyFloat_AsDouble(obj.ptr());  // an integer too large for a double sets OverflowError
    // -1.0 is both a legal value and the error return, so only a pending Python exception tells
    // them apart. It is cleared before py::str runs and the ValueError replaces it.
    if (v == -1.0 && PyErr_Occurred()) {
        PyErr_Clear();
        ValueFail(name + ": " + py::str(obj).cast<std::string>() + " is out of the range of a double");
    }
    return v;
}

ImageArg GetImage(const py::handle& obj, const char* name, bool writable) {
    py::array a = AsNumpy(obj, name, "a 2-D numpy.ndarray of dtype uint8");
    // Compares dtype objects by identity, which works because numpy keeps one shared object for
    // its built-in uint8 type.
    if (!a.dtype().is(py::dtype::of<uint8_t>()))
        TypeFail(std::string(name) + ": expected dtype uint8, got " + std::string(py::str(a.dtype())));
    if (a.ndim() != 2) ValueFail(std::string(name) + ": expected a 2-D array, got " + std::to_string(a.ndim()) + "-D");
    if (a.shape(0) < 1 || a.shape(1) < 1) ValueFail(std::string(name) + ": the image is empty");
    // The sides are tested before the product, so the multiplication only sees two values below
    // 2^31 and fits 64 bits. The later casts to int lose nothing, and width * height also fits an
    // int.
    if (a.shape(0) > INT32_MAX || a.shape(1) > INT32_MAX || a.shape(0) * a.shape(1) > INT32_MAX)
        ValueFail(std::string(name) + ": the image is too large");
    const bool contiguous = (a.flags() & py::array::c_style) != 0;
    if (writable) {
        if (!contiguous) ValueFail(std::string(name) + ": changed in place, so it must be C-contiguous");
        if (!a.writeable()) ValueFail(std::string(name) + ": changed in place, so it must be writable");
    } else if (!contiguous) {
        // The copy replaces a, so the data pointer and img.array below both refer to the copy.
        // Rows now follow each other without gaps, which makes the stride equal to the width.
        a = py::array_t<uint8_t, py::array::c_style>::ensure(a);
    }
    ImageArg img;
    img.array = a;
    // mutable_data() throws on a read-only array, so the reading case takes data() and casts const
    // away. Without writable, the pointer may lead straight into the caller's read-only buffer and
    // must not be written through.
    img.data = static_cast<uint8_t*>(writable ? a.mutable_data() : const_cast<void*>(a.data()));
    img.height = int(a.shape(0));
    img.width = int(a.shape(1));
    return img;
}

py::array_t<uint8_t> NewImage(int height, int width) {
    // Negative sizes are raised to 0: (-3, 5) gives an empty array of shape (0, 5). The
    // constructor leaves the memory unset, hence the fill below.
    py::array_t<uint8_t> out({py::ssize_t(std::max(height, 0)), py::ssize_t(std::max(width, 0))});
    if (out.size()) std::fill(out.mutable_data(), out.mutable_data() + out.size(), uint8_t(0));
    return out;
}

// Demands equality, not just a width that fits. GetImage delivers gapless rows, so a differing
// width would make the library step to the wrong row starts.
void CheckWidth(const ImageArg& image, int width, const char* image_name, const char* width_name) {
    if (width != image.width)
        ValueFail(std::string(width_name) + ": " + std::to_string(width) + " does not agree with the " + image_name +
                  " array's width " + std::to_string(image.width) + " (shape[1])");
}

void CheckHeight(const ImageArg& image, int height, const char* image_name, const char* height_name) {
    if (height != image.height)
        ValueFail(std::string(height_name) + ": " + std::to_string(height) + " does not agree with the " + image_name +
                  " array's height " + std::to_string(image.height) + " (shape[0])");
}

void CheckSameShape(const ImageArg& a, const ImageArg& b, const char* a_name, const char* b_name) {
    if (a.width != b.width || a.height != b.height)
        ValueFail(std::string(b_name) + ": expected the shape of " + a_name + " (" + std::to_string(a.height) + ", " +
                  std::to_string(a.width) + "), got (" + std::to_string(b.height) + ", " + std::to_string(b.width) +
                  ")");
}

tagRECT GetRect(const py::handle& obj, const char* name) {
    // A str is a sequence too, so "1234" would pass the length test without its own exclusion. The
    // length comes last because py::len throws on objects that have none.
    if (!py::isinstance<py::sequence>(obj) || py::isinstance<py::str>(obj) || py::len(obj) != 4)
        TypeFail(std::string(name) + ": expected (left, top, right, bottom), got " + TypeName(obj));
    py::sequence s = py::reinterpret_borrow<py::sequence>(obj);
    const std::string n(name);
    tagRECT r;
    // AsInt has already limited the value to 32 bits, so the cast is lossless, and an error names
    // the field, such as "roi.left". The order of the corners is not checked: left > right is
    // accepted, and CheckBox treats it as empty.
    r.left = int32_t(AsInt(s[0], n + ".left"));
    r.top = int32_t(AsInt(s[1], n + ".top"));
    r.right = int32_t(AsInt(s[2], n + ".right"));
    r.bottom = int32_t(AsInt(s[3], n + ".bottom"));
    return r;
}

tagPOINT GetPoint(const py::handle& obj, const char* name) {
    if (!py::isinstance<py::sequence>(obj) || py::isinstance<py::str>(obj) || py::len(obj) != 2)
        TypeFail(std::string(name) + ": expected a point (x, y), got " + TypeName(obj));
    py::sequence s = py::reinterpret_borrow<py::sequence>(obj);
    const std::string n(name);
    return tagPOINT{int32_t(AsInt(s[0], n + ".x")), int32_t(AsInt(s[1], n + ".y"))};
}

std::vector<tagPOINT> GetPoints(const py::handle& obj, const char* name) {
    py::array a = PointArray(obj, name, true);
    // Widening to int64 lets one loop serve the different integer dtypes, and c_style fixes the
    // layout as x, y pairs. For [[3, 4], [5, 6]], point 1 reads v[2] = 5 and v[3] = 6.
    auto c = py::array_t<int64_t, py::array::c_style | py::array::forcecast>::ensure(a);
    std::vector<tagPOINT> points(size_t(c.shape(0)));
    const int64_t* v = c.data();
    for (size_t i = 0; i < points.size(); ++i) {
        for (int k = 0; k < 2; ++k)
            if (v[2 * i + k] < INT32_MIN || v[2 * i + k] > INT32_MAX)
                ValueFail(std::string(name) + ": point " + std::to_string(i) + " does not fit 32-bit integers");
        points[i] = tagPOINT{int32_t(v[2 * i]), int32_t(v[2 * i + 1])};
    }
    return points;
}

// Integer arrays are converted to double as well. NaN, infinite and huge coordinates pass through
// unchanged, so a caller that needs bounded values must apply CheckReal to them.
std::vector<usrPOINT> GetRealPoints(const py::handle& obj, const char* name) {
    py::array a = PointArray(obj, name, false);
    auto c = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
    std::vector<usrPOINT> points(size_t(c.shape(0)));
    const double* v = c.data();
    for (size_t i = 0; i < points.size(); ++i) points[i] = usrPOINT{v[2 * i], v[2 * i + 1]};
    return points;
}

std::vector<int32_t> GetInts(const py::handle& obj, const char* name) {
    py::object np = py::module_::import("numpy");
    py::array a = py::reinterpret_steal<py::array>(np.attr("asarray")(obj).release());
    const char kind = a.dtype().kind();
    // An empty Python list becomes a float64 array in numpy and is refused here; an empty array of
    // integer dtype gives an empty vector.
    if (kind != 'i' && kind != 'u')
        TypeFail(std::string(name) + ": expected a 1-D array of integers, got dtype " +
                 std::string(py::str(a.dtype())));
    if (a.ndim() != 1) ValueFail(std::string(name) + ": expected a 1-D array, got " + std::to_string(a.ndim()) + "-D");
    auto c = py::array_t<int64_t, py::array::c_style | py::array::forcecast>::ensure(a);
    std::vector<int32_t> out(size_t(c.size()));
    for (size_t i = 0; i < out.size(); ++i) {
        const int64_t v = c.data()[i];
        if (v < INT32_MIN || v > INT32_MAX)
            ValueFail(std::string(name) + ": element " + std::to_string(i) + " does not fit a 32-bit integer");
        out[i] = int32_t(v);
    }
    return out;
}

template <typename T>
py::array_t<T> GetWritable1D(const py::handle& obj, const char* name, const char* dtype_name) {
    py::array a = AsNumpy(obj, name, (std::string("a writable 1-D numpy.ndarray of dtype ") + dtype_name).c_str());
    // An array in the other byte order has a different dtype object and is refused. Converting it
    // would create a copy, and the caller would not see the results.
    if (!a.dtype().is(py::dtype::of<T>()))
        TypeFail(std::string(name) + ": expected dtype " + dtype_name + ", got " + std::string(py::str(a.dtype())));
    if (a.ndim() != 1) ValueFail(std::string(name) + ": expected a 1-D array, got " + std::to_string(a.ndim()) + "-D");
    if (!(a.flags() & py::array::c_style) || !a.writeable())
        ValueFail(std::string(name) + ": changed in place, so it must be writable and C-contiguous");
    // Wraps the same array object with a further reference, so writes through the result land in
    // the caller's buffer.
    return py::reinterpret_borrow<py::array_t<T>>(a);
}
// The template body lives in this file only, so other units link against these two instantiations.
// A further element type needs its own line here.
template py::array_t<int32_t> GetWritable1D<int32_t>(const py::handle&, const char*, const char*);
template py::array_t<double> GetWritable1D<double>(const py::handle&, const char*, const char*);

void CheckCount(long long count, long long available, const char* count_name, const char* array_name) {
    // Both ends are allowed: for a length of 5, the counts 0 and 5 pass while -1 and 6 fail.
    if (count < 0 || count > available)
        ValueFail(std::string(count_name) + ": " + std::to_string(count) + " is outside 0.." +
                  std::to_string(available) + " (the length of " + array_name + ")");
}

void CheckReal(double value, const char* name, double limit) {
    // isfinite is needed besides the limit because every comparison with NaN is false, so NaN
    // would pass the magnitude test. A value equal to the limit is accepted.
    if (!std::isfinite(value) || std::fabs(value) > limit) {
        std::ostringstream s;
        s << name << ": expected a finite number of magnitude at most " << limit << ", got " << value;
        ValueFail(s.str());
    }
}

void CheckBox(long long x0, long long y0, long long x1, long long y1, const ImageArg& image, const char* what) {
    // Must come before the bounds test: an empty box covers no pixel, so x0 = -5, x1 = -6 passes
    // although both lie outside the image.
    if (x1 < x0 || y1 < y0) return;
    // The box is inclusive, so in a 640 x 480 image x1 = 639 passes and x1 = 640 fails. The long
    // long parameters leave room for edges computed beyond the 32-bit range.
    if (x0 < 0 || y0 < 0 || x1 > image.width - 1 || y1 > image.height - 1)
        ValueFail(std::string(what) + ": reaches columns " + std::to_string(x0) + ".." + std::to_string(x1) +
                  " and rows " + std::to_string(y0) + ".." + std::to_string(y1) + ", outside the " +
                  std::to_string(image.width) + " x " + std::to_string(image.height) + " image");
}

void CheckRectInside(const tagRECT& r, const ImageArg& image, const char* rect_name) {
    // right and bottom go in unreduced, as the last column and row: the whole of a 640 x 480 image
    // is (0, 0, 639, 479).
    CheckBox(r.left, r.top, r.right, r.bottom, image, rect_name);
}

py::tuple PointTuple(const tagPOINT& p) { return py::make_tuple(p.x, p.y); }

// Copies the first count points into a new (count, 2) array, so the vector may be larger than its
// filled part. count must not exceed points.size(), since the loop indexes without a check.
py::array_t<int32_t> PointsArray(const std::vector<tagPOINT>& points, size_t count) {
    py::array_t<int32_t> out({py::ssize_t(count), py::ssize_t(2)});
    int32_t* v = out.mutable_data();
    for (size_t i = 0; i < count; ++i) {
        v[2 * i] = points[i].x;
        v[2 * i + 1] = points[i].y;
    }
    return out;
}

// The double counterpart of PointsArray, with the same precondition on count. Its row layout
// matches what GetRealPoints reads, so a result can be passed back in as an argument.
py::array_t<double> RealPointsArray(const std::vector<usrPOINT>& points, size_t count) {
    py::array_t<double> out({py::ssize_t(count), py::ssize_t(2)});
    double* v = out.mutable_data();
    for (size_t i = 0; i < count; ++i) {
        v[2 * i] = points[i].x;
        v[2 * i + 1] = points[i].y;
    }
    return out;
}

}  // namespace visionsuite
