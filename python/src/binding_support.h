/*
 * binding_support.h - what every unit of the extension shares: argument
 * conversion with named errors (numpy arrays, points, rectangles), extent
 * checks that keep a library call inside the arrays it is given, the locks of
 * the stateful libraries and the output allocation helpers.
 *
 * Errors: a wrong type or dtype raises TypeError, a wrong shape, size or
 * extent ValueError; every message names the argument and what was expected.
 */
#ifndef VISIONSUITE_BINDING_SUPPORT_H
#define VISIONSUITE_BINDING_SUPPORT_H

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "vision_types.h"

namespace visionsuite {

namespace py = pybind11;

// ---- locks of the stateful libraries ----

// One lock per stateful library. Recursive, so that a Python-layer function
// can hold it for a whole sequence of exact calls, each of which takes it
// again. It is always taken with the GIL released (see LockGuard).
std::recursive_mutex& VesmarMutex();
std::recursive_mutex& FendralMutex();
std::recursive_mutex& DuvlinMutex();
std::recursive_mutex& LumbroMutex();

// Releases the GIL, takes the library's lock, runs the call, drops the lock.
template <typename F>
auto Locked(std::recursive_mutex& m, F&& f) -> decltype(f()) {
    py::gil_scoped_release release;
    std::lock_guard<std::recursive_mutex> guard(m);
    return f();
}

// Releases the GIL around a call of a stateless library.
template <typename F>
auto Unlocked(F&& f) -> decltype(f()) {
    py::gil_scoped_release release;
    return f();
}

// ---- errors ----

[[noreturn]] inline void TypeFail(const std::string& message) { throw py::type_error(message); }
[[noreturn]] inline void ValueFail(const std::string& message) { throw py::value_error(message); }

// ---- images ----

// A 2-D uint8 image argument. `data` points into `array`, which keeps the
// buffer alive (a copy when the caller's array was not C-contiguous).
struct ImageArg {
    py::array array;
    uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
};

// Checks a 2-D C-contiguous non-empty uint8 array. A non-contiguous array is
// copied unless `writable` (the export changes it in place), which refuses it.
ImageArg GetImage(const py::handle& obj, const char* name, bool writable = false);

// A fresh zero-filled uint8 image of height x width.
py::array_t<uint8_t> NewImage(int height, int width);

// Width, height or stride arguments that must agree with an image's shape.
void CheckWidth(const ImageArg& image, int width, const char* image_name, const char* width_name);
void CheckHeight(const ImageArg& image, int height, const char* image_name, const char* height_name);
void CheckSameShape(const ImageArg& a, const ImageArg& b, const char* a_name, const char* b_name);

// ---- points, rectangles, arrays ----

tagRECT GetRect(const py::handle& obj, const char* name);
tagPOINT GetPoint(const py::handle& obj, const char* name);
// An (N, 2) array of integer x, y.
std::vector<tagPOINT> GetPoints(const py::handle& obj, const char* name);
// An (N, 2) array of real x, y.
std::vector<usrPOINT> GetRealPoints(const py::handle& obj, const char* name);
// A 1-D int32 array (copied into a vector).
// A Python integer (anything numbers.Integral) as a 32-bit value: TypeError
// naming the argument for another type, ValueError beyond 32 bits.
long long AsInt(const py::handle& obj, const std::string& name);
// A Python real number (numbers.Real) as a double; TypeError otherwise.
double AsReal(const py::handle& obj, const std::string& name);
std::vector<int32_t> GetInts(const py::handle& obj, const char* name);
// A writable C-contiguous 1-D array of the given dtype, changed in place.
template <typename T>
py::array_t<T> GetWritable1D(const py::handle& obj, const char* name, const char* dtype_name);
// A count argument: 0 <= count <= available.
void CheckCount(long long count, long long available, const char* count_name, const char* array_name);
// A real argument that must be finite and of moderate size (coordinates,
// radii, angles), so that the libraries' conversions to int stay defined.
void CheckReal(double value, const char* name, double limit = 1e8);

// Every pixel of the inclusive box x0..x1, y0..y1 lies in the image; an empty
// box (x1 < x0 or y1 < y0) always passes. `what` says what reads the box.
void CheckBox(long long x0, long long y0, long long x1, long long y1, const ImageArg& image, const char* what);
// An inclusive rectangle (as given) inside the image when not empty.
void CheckRectInside(const tagRECT& r, const ImageArg& image, const char* rect_name);

py::tuple PointTuple(const tagPOINT& p);
py::array_t<int32_t> PointsArray(const std::vector<tagPOINT>& points, size_t count);
py::array_t<double> RealPointsArray(const std::vector<usrPOINT>& points, size_t count);

template <typename T>
py::array_t<T> VectorArray(const std::vector<T>& values, size_t count) {
    py::array_t<T> out{py::ssize_t(count)};
    if (count) std::copy(values.begin(), values.begin() + ptrdiff_t(count), out.mutable_data());
    return out;
}

// ---- registration of each library's submodule ----

void BindVesmar(py::module_& m);
void BindLumbro(py::module_& m);
void BindRanokeEdges(py::module_& m);
void BindRanokeFilters(py::module_& m);
void BindFendral(py::module_& m);
void BindDuvlin(py::module_& m);
void BindImageIo(py::module_& m);

// The sentence every exact export of a stateful library carries.
constexpr const char* kLockNote =
    "\n\nThe call holds the library's lock (the GIL is released meanwhile); a sequence of exact calls from "
    "several threads needs the caller's own lock around it.";

}  // namespace visionsuite

#endif  // VISIONSUITE_BINDING_SUPPORT_H
