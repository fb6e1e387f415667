/*
 * bind_vesmar.cpp - visionsuite.vesmar: the six exports of the marker
 * measurement library, one to one.
 *
 * The binding keeps the image size of every handle it allocated, so that
 * VesmarFindMarker only ever receives an image of the object's width x height.
 * The pointer arguments whose size depends on the id follow the size tables
 * below; an id outside them is refused.
 */
#include <map>

#include "binding_support.h"
#include "vesmar.h"

namespace visionsuite {
namespace {

// Image size that an object was created for, in pixels.
struct Size {
    int width;
    int height;
};

// Handle -> image size of the objects allocated through the binding (guarded
// by the Vesmar lock).
std::map<int, Size>& Sizes() {
    // Built on the first call and kept for the life of the process, so entries last from a
    // successful allocation to a successful free.
    static std::map<int, Size> sizes;
    return sizes;
}

// Parameter ids: how many ints value1 and value2 hold.
struct ParamSize {
    // A count of 0 in second means that the parameter has no second value and the library gets a
    // null pointer for it.
    int first;
    int second;
};
// Looks up the counts for an id. Returns false for an unknown id and leaves *size unset, so
// callers must test the result before reading it.
bool ParamSizeOf(int id, ParamSize* size) {
    switch (id) {
        case 1:
        case 2:
        case 7:
        case 8:
        case 9:
            *size = {1, 0};
            return true;
        case 3:
        case 4:
        case 5:
        case 6:
            *size = {1, 1};
            return true;
        case 10:
            *size = {2, 2};
            return true;
        default:
            return false;
    }
}

// Converts a Python argument to exactly count ints. A count of 1 takes a bare integer, not a list;
// larger counts take a sequence of that exact length, so three values for a two-int parameter
// raise an error.
std::vector<int> IntsOf(const py::handle& value, int count, const char* name) {
    if (count == 1) {
        // Objects with __index__, such as NumPy integers, are accepted as well; a float has no
        // __index__ and is refused instead of being cut to an integer.
        if (!py::isinstance<py::int_>(value) && !py::hasattr(value, "__index__"))
            TypeFail(std::string(name) + ": expected an integer");
        return {int(AsInt(value, name))};
    }
    std::vector<int32_t> v = GetInts(value, name);
    if (int(v.size()) != count)
        ValueFail(std::string(name) + ": expected " + std::to_string(count) + " integers, got " +
                  std::to_string(v.size()));
    return std::vector<int>(v.begin(), v.end());
}

py::object VesmarAllocBinding(int type, int width, int height) {
    int handle = 0;
    const int result = Locked(VesmarMutex(), [&] {
        const int r = VesmarAlloc(&handle, type, width, height);
        // Recorded under the same lock as the allocation, so no other binding call can see the
        // handle without its size. Assignment through [] also replaces an older entry if the
        // library hands out the same number again.
        if (r == 1) Sizes()[handle] = Size{width, height};
        return r;
    });
    return py::make_tuple(result, handle);
}

int VesmarFreeBinding(int handle) {
    return Locked(VesmarMutex(), [&] {
        const int r = VesmarFree(handle);
        // The entry goes only when the library confirms the free; after a failed call the stored
        // size stays as it was.
        if (r == 1) Sizes().erase(handle);
        return r;
    });
}

// Checks the id and converts the values before taking the lock, so wrong arguments raise an error
// without touching the object. For ids with a single value, value2 is ignored and the library
// receives null.
void VesmarSetParamBinding(int handle, int id, const py::object& value1, const py::object& value2) {
    ParamSize size;
    if (!ParamSizeOf(id, &size)) ValueFail("id: " + std::to_string(id) + " is not a parameter id (1..10)");
    std::vector<int> a = IntsOf(value1, size.first, "value1");
    std::vector<int> b;
    if (size.second) {
        if (value2.is_none()) ValueFail("value2: parameter " + std::to_string(id) + " takes a second value");
        b = IntsOf(value2, size.second, "value2");
    }
    Locked(VesmarMutex(), [&] { VesmarSetParam(handle, id, a.data(), b.empty() ? nullptr : b.data()); });
}

py::object VesmarGetParamBinding(int handle, int id) {
    ParamSize size;
    // Id 10 can be stored but not read here: it has two ints per value, while a and b below have
    // room for one each.
    if (!ParamSizeOf(id, &size) || id == 10)
        ValueFail("id: " + std::to_string(id) + " is not a readable parameter id (1..9)");
    int a = 0, b = 0;
    Locked(VesmarMutex(), [&] { VesmarGetParam(handle, id, &a, size.second ? &b : nullptr); });
    if (size.second) return py::make_tuple(a, b);
    return py::int_(a);
}

py::object VesmarInquireBinding(int handle, int id) {
    // The buffers must have their full size before the call, because the library gets bare
    // pointers without lengths. An inquiry that leaves out2 empty passes null for it.
    std::vector<double> out1, out2;
    int result = 0;
    switch (id) {
        case VESMAR_INQUIRE_DISTANCE:
            out1.assign(1, 0.0);
            break;
        case VESMAR_INQUIRE_LINES:
        case VESMAR_INQUIRE_START_POINTS:
        case VESMAR_INQUIRE_END_POINTS:
            out1.assign(3, 0.0);
            out2.assign(3, 0.0);
            break;
        case 4:
            out1.assign(1, 0.0);
            break;
        case 5:
            out1.assign(1, 0.0);
            out2.assign(4, 0.0);
            break;
        case 6:
            break;
        default:
            ValueFail("id: " + std::to_string(id) + " is not an inquiry id (0..6)");
    }
    result = Locked(VesmarMutex(), [&] {
        // The length and the profile are read under one lock. Otherwise another thread could run a
        // measurement in between and change n after the buffer was sized.
        if (id == 6) {
            // The profile holds n doubles, n as inquiry 5 reports it now.
            double n = 0.0, steps[4] = {0, 0, 0, 0};
            // The negated comparison also catches NaN, which would pass a plain n < 1.0 test. The
            // upper bound limits the buffer to 800 MB. On this path out1 stays empty, so the
            // caller gets result 0 and an empty array.
            if (VesmarInquire(handle, 5, &n, steps) != 1 || !(n >= 1.0) || n > 1e8) return 0;
            out1.assign(size_t(n), 0.0);
            return VesmarInquire(handle, 6, out1.data(), nullptr);
        }
        return VesmarInquire(handle, id, out1.data(), out2.empty() ? nullptr : out2.data());
    });
    // The tuple length depends on the id: ids 0 and 4 give (result, number), id 5 (result, n, four
    // values), id 6 (result, profile), and ids 1 to 3 (result, three values, three values).
    py::list outputs;
    outputs.append(result);
    if (id == 0 || id == 4) {
        outputs.append(out1[0]);
    } else if (id == 5) {
        outputs.append(out1[0]);
        outputs.append(VectorArray(out2, out2.size()));
    } else if (id == 6) {
        outputs.append(VectorArray(out1, out1.size()));
    } else {
        outputs.append(VectorArray(out1, 3));
        outputs.append(VectorArray(out2, 3));
    }
    return py::tuple(outputs);
}

int VesmarFindMarkerBinding(int handle, const py::object& image_obj) {
    ImageArg image = GetImage(image_obj, "image");
    return Locked(VesmarMutex(), [&]() -> int {
        auto it = Sizes().find(handle);
        // Without a recorded size the image cannot be checked, so the library is called with null
        // instead of the pixels. Its -1 is passed on, and any other answer becomes 0.
        if (it == Sizes().end()) return VesmarFindMarker(handle, nullptr) == -1 ? -1 : 0;
        // Compared before the pixels are handed over, since the library takes no size with the
        // pointer. The lookup and the measurement share one lock, so the handle cannot be freed
        // through this binding in between.
        if (it->second.width != image.width || it->second.height != image.height)
            ValueFail("image: handle " + std::to_string(handle) + " measures " + std::to_string(it->second.width) +
                      " x " + std::to_string(it->second.height) + " images, got " + std::to_string(image.width) +
                      " x " + std::to_string(image.height));
        return VesmarFindMarker(handle, image.data);
    });
}

}  // namespace

void BindVesmar(py::module_& m) {
    m.doc() = "Vesmar, the marker band measurement: the six exports, one to one.";
    // Held as a std::string so that it can be appended to the literals below. Each joined text is
    // a temporary that lives until its m.def call ends, which is enough because pybind11 copies
    // docstrings.
    const std::string note = kLockNote;
    m.def("VesmarAlloc", &VesmarAllocBinding, py::arg("type"), py::arg("width"), py::arg("height"),
          ("VesmarAlloc(type, width, height) -> (result, handle)\n\nCreates a measurement object for width x height "
           "images; result 1 created, 0 not." +
           note)
              .c_str());
    m.def("VesmarFree", &VesmarFreeBinding, py::arg("handle"),
          ("VesmarFree(handle) -> result\n\n1 freed, 0 not registered." + note).c_str());
    m.def("VesmarSetParam", &VesmarSetParamBinding, py::arg("handle"), py::arg("id"), py::arg("value1"),
          py::arg("value2") = py::none(),
          ("VesmarSetParam(handle, id, value1, value2=None)\n\nStores parameter id 1..10: one int in value1 (ids 1, 2, "
           "7, 8, 9), ints in value1 and value2 (ids 3..6), two ints in each (id 10). Another id raises ValueError." +
           note)
              .c_str());
    m.def("VesmarGetParam", &VesmarGetParamBinding, py::arg("handle"), py::arg("id"),
          ("VesmarGetParam(handle, id) -> value or (value1, value2)\n\nReads parameter id 1..9 (outputs start at 0 "
           "and stay 0 when the library writes nothing)." +
           note)
              .c_str());
    m.def("VesmarInquire", &VesmarInquireBinding, py::arg("handle"), py::arg("id"),
          ("VesmarInquire(handle, id) -> (result, out1[, out2])\n\nid 0: distance; 1: slopes, intercepts; 2: start x, "
           "y; 3: end x, y (three doubles each); 4: 1.0 when the last run located the band; 5: profile length n and "
           "four doubles (rising step, falling step, rising and falling positions); 6: the n profile values. Another "
           "id raises ValueError." +
           note)
              .c_str());
    m.def("VesmarFindMarker", &VesmarFindMarkerBinding, py::arg("handle"), py::arg("image"),
          ("VesmarFindMarker(handle, image) -> result\n\nimage: a 2-D uint8 array of the object's height x width "
           "(a non-contiguous array is copied). 1 accepted, 0 parameters invalid, -1 handle not registered." +
           note)
              .c_str());
}

}  // namespace visionsuite
