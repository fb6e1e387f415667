/*
 * bind_lumbro.cpp - visionsuite.lumbro: the four exports of the threshold
 * library, one to one. Parameter values travel by the size table of their id
 * (int32 for 0, 1, 6; double for 5; read only: 2 two int32, 3 256 int32,
 * 4 256 doubles).
 */
#include "binding_support.h"
#include "lumbro.h"

namespace visionsuite {
namespace {

// The library reads the value through a bare pointer whose type depends on id, so each case first
// fills a local of the right type and passes its address. Ids 2, 3 and 4 are read only and fall
// through to the default branch together with unknown ids. The library's own result code is
// returned as it is.
int SetThreshParamBinding(int id, const py::object& value) {
    switch (id) {
        case LUMBRO_PARAM_THRESHOLD:
        case LUMBRO_PARAM_INVERT:
        case LUMBRO_PARAM_SHIFT: {
            // This test has to come before the conversion: a Python float is refused even when it
            // is whole, so 128.0 raises while 128 passes.
            if (py::isinstance<py::float_>(value))
                TypeFail("value: parameter " + std::to_string(id) + " takes an integer");
            int32_t v = int32_t(AsInt(value, "value"));
            return Locked(LumbroMutex(), [&] { return SetThreshParam(id, &v); });
        }
        // The factor is the one settable parameter held as a double; passing the address of an
        // int32 here would make the library read past it.
        case LUMBRO_PARAM_FACTOR: {
            double v = AsReal(value, "value");
            return Locked(LumbroMutex(), [&] { return SetThreshParam(id, &v); });
        }
        default:
            ValueFail("id: " + std::to_string(id) + " is not a settable parameter id (0, 1, 5, 6)");
    }
}

// The first tuple element is the library's result code, which is never turned into an exception
// here. Outputs are zeroed before the call, so if the library writes nothing the tuple still holds
// defined values.
py::object GetThreshParamBinding(int id) {
    switch (id) {
        case LUMBRO_PARAM_THRESHOLD:
        case LUMBRO_PARAM_INVERT:
        case LUMBRO_PARAM_SHIFT: {
            int32_t v = 0;
            int r = Locked(LumbroMutex(), [&] { return GetThreshParam(id, &v, nullptr); });
            return py::make_tuple(r, v);
        }
        case LUMBRO_PARAM_IMAGE_SIZE: {
            int32_t w = 0, h = 0;
            int r = Locked(LumbroMutex(), [&] { return GetThreshParam(id, &w, &h); });
            return py::make_tuple(r, w, h);
        }
        case LUMBRO_PARAM_HISTOGRAM: {
            // The library gets no length with the pointer, so the buffer must hold the full 256
            // entries the size table gives for this id.
            std::vector<int32_t> v(256, 0);
            int r = Locked(LumbroMutex(), [&] { return GetThreshParam(id, v.data(), nullptr); });
            return py::make_tuple(r, VectorArray(v, 256));
        }
        case LUMBRO_PARAM_PROBABILITY: {
            // Again 256 entries, but of eight bytes each; sharing the int32 buffer of the
            // histogram case would be overrun.
            std::vector<double> v(256, 0.0);
            int r = Locked(LumbroMutex(), [&] { return GetThreshParam(id, v.data(), nullptr); });
            return py::make_tuple(r, VectorArray(v, 256));
        }
        case LUMBRO_PARAM_FACTOR: {
            double v = 0.0;
            int r = Locked(LumbroMutex(), [&] { return GetThreshParam(id, &v, nullptr); });
            return py::make_tuple(r, v);
        }
        default:
            ValueFail("id: " + std::to_string(id) + " is not a parameter id (0..6)");
    }
}

// Both sizes are checked against the array before target is made from them, so source and target
// have the same shape and one width serves both.
py::object GlobalBinarizeBinding(const py::object& source_obj, int width, int height, int method) {
    ImageArg source = GetImage(source_obj, "source");
    CheckWidth(source, width, "source", "width");
    CheckHeight(source, height, "source", "height");
    py::array_t<uint8_t> target = NewImage(height, width);
    uint8_t* t = target.mutable_data();
    int r = Locked(LumbroMutex(), [&] { return GlobalBinarize(source.data, t, width, height, method); });
    return py::make_tuple(r, target);
}

py::object ROIBinarizeBinding(const py::object& source_obj, int width, int height, int left, int top, int right,
                              int bottom, int method) {
    ImageArg source = GetImage(source_obj, "source");
    CheckWidth(source, width, "source", "width");
    CheckHeight(source, height, "source", "height");
    // Testing the low side of left and top and the high side of right and bottom is enough,
    // because the order tests bound the rest. At width 640, left 600 with right 640 passes and
    // means columns 600..639, while right 641 fails. An empty region (left == right) passes.
    if (left < 0 || top < 0 || right > width || bottom > height || left > right || top > bottom)
        ValueFail("left, top, right, bottom: the region (" + std::to_string(left) + ", " + std::to_string(top) + ", " +
                  std::to_string(right) + ", " + std::to_string(bottom) +
                  ") must satisfy 0 <= left <= right <= width and 0 <= top <= bottom <= height (right and bottom "
                  "exclusive)");
    py::array_t<uint8_t> target = NewImage(height, width);
    uint8_t* t = target.mutable_data();
    int r = Locked(LumbroMutex(),
                   [&] { return ROIBinarize(source.data, t, width, height, left, top, right, bottom, method); });
    return py::make_tuple(r, target);
}

}  // namespace

void BindLumbro(py::module_& m) {
    // Making the note a std::string is what lets the literals below be joined to it with +. Each
    // joined text is a temporary that dies with its m.def statement, which is enough since
    // pybind11 keeps its own copy of a docstring.
    m.doc() = "Lumbro, fixed and automatic thresholds: the four exports, one to one.";
    const std::string note = kLockNote;
    m.def("SetThreshParam", &SetThreshParamBinding, py::arg("id"), py::arg("value"),
          ("SetThreshParam(id, value) -> result\n\nid 0 threshold, 1 invert, 6 shift (int); 5 factor (float). "
           "Another id raises ValueError." +
           note)
              .c_str());
    m.def("GetThreshParam", &GetThreshParamBinding, py::arg("id"),
          ("GetThreshParam(id) -> (result, value) or (result, width, height) for id 2\n\nids 0..6; 3 gives 256 int32 "
           "counts, 4 256 probabilities." +
           note)
              .c_str());
    m.def("GlobalBinarize", &GlobalBinarizeBinding, py::arg("source"), py::arg("width"), py::arg("height"),
          py::arg("method"),
          ("GlobalBinarize(source, width, height, method) -> (result, target)\n\ntarget is a new zero-filled image "
           "(a non-contiguous source is copied)." +
           note)
              .c_str());
    m.def("ROIBinarize", &ROIBinarizeBinding, py::arg("source"), py::arg("width"), py::arg("height"), py::arg("left"),
          py::arg("top"), py::arg("right"), py::arg("bottom"), py::arg("method"),
          ("ROIBinarize(source, width, height, left, top, right, bottom, method) -> (result, target)\n\nThe region "
           "is columns left..right-1, rows top..bottom-1; target starts zero-filled." +
           note)
              .c_str());
}

}  // namespace visionsuite
