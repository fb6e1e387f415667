/*
 * bind_duvlin.cpp - visionsuite.duvlin: the ten exports of the morphology
 * library, one to one, and MORPH_PARAM as a class.
 *
 * The operators read whole images of the library's stored width x height, so
 * each call reads that size (under the lock, in the same critical section as
 * the operation) and refuses arrays of another shape. The parameter exports
 * follow the size table of their id; an id outside 0..8 is refused.
 */
#include "binding_support.h"
#include "duvlin.h"

namespace visionsuite {
namespace {

// Inside the lock: the image arrays must have the stored size.
void CheckStoredSize(const ImageArg& image, const char* name) {
    // Both start at 0, so a getter that wrote nothing would compare the image with 0 x 0. With 640
    // x 480 stored, an array of shape (480, 640) passes and one of shape (640, 480) is refused.
    // The operators take no size argument, so this comparison is what ties the arrays to the
    // extent they work on.
    int32_t w = 0, h = 0;
    DuvlinGetParam(DUVLIN_PARAM_IMAGE_SIZE, &w, &h, nullptr);
    if (w != image.width || h != image.height)
        ValueFail(std::string(name) + ": the library is set for " + std::to_string(w) + " x " + std::to_string(h) +
                  " images (DuvlinSetParam id 0), got " + std::to_string(image.width) + " x " +
                  std::to_string(image.height));
}

// Runs first in both parameter bindings, so the branches on id that follow deal with 0..8 alone.
void CheckId(int id) {
    if (id < 0 || id > 8) ValueFail("id: " + std::to_string(id) + " is not a parameter id (0..8)");
}

// An optional int argument: None passes a null pointer, as a C host may.
struct OptInt {
    // Kept apart from the value, because 0 is a legal argument and must stay distinct from None.
    bool present = false;
    int32_t value = 0;
    // The pointer leads into this object, so the OptInt must outlive the library call that
    // receives it.
    int32_t* ptr() { return present ? &value : nullptr; }
};
// Turns a Python argument into an OptInt: None gives an absent value, a float raises TypeError,
// and the rest goes through AsInt. The name goes into the error text only.
OptInt Opt(const py::object& obj, const char* name) {
    OptInt o;
    if (obj.is_none()) return o;
    // Refused before AsInt sees it, so 3.0 fails just like 2.5 instead of being converted. A numpy
    // float64 scalar is caught too, as it derives from the Python float.
    if (py::isinstance<py::float_>(obj)) TypeFail(std::string(name) + ": expected an integer");
    o.present = true;
    o.value = int32_t(AsInt(obj, name));
    return o;
}

// Prepares the three pointers the C export takes. The region id has its own path, as it needs one
// pointer to four ints; the other ids share the path below it, with a and b as optional ints and c
// as an optional array.
int SetParamBinding(int id, const py::object& a_obj, const py::object& b_obj, const py::object& c_obj) {
    CheckId(id);
    // Only a is used for the region; b and c are dropped and go over as null pointers.
    if (id == DUVLIN_PARAM_REGION) {
        if (a_obj.is_none())
            return Locked(DuvlinMutex(), [&] { return DuvlinSetParam(id, nullptr, nullptr, nullptr); });
        // The library gets a bare pointer without a length, so the count of exactly four has to be
        // settled here.
        std::vector<int32_t> region = GetInts(a_obj, "a");
        if (region.size() != 4) ValueFail("a: id 7 takes (left, top, right, bottom)");
        return Locked(DuvlinMutex(), [&] { return DuvlinSetParam(id, region.data(), nullptr, nullptr); });
    }
    OptInt a = Opt(a_obj, "a"), b = Opt(b_obj, "b");
    // Declared outside the branch that fills it, because c points into its storage until the call
    // at the end of the function.
    std::vector<int32_t> values;
    int32_t* c = nullptr;
    if (id == DUVLIN_PARAM_ELEMENT_VALUES && !c_obj.is_none()) {
        values = GetInts(c_obj, "c");
        if (a.present && b.present) {
            // Widened before multiplying: 65536 x 65536 is 2^32, which a 32-bit product could not
            // hold.
            const long long need = (long long)a.value * b.value;
            // The signs need their own test, since -3 x -4 gives 12 and would pass on the product
            // alone. Surplus values are accepted: a 3 x 3 element needs 9, and an array of 12
            // passes.
            if (a.value < 0 || b.value < 0 || need > (long long)values.size())
                ValueFail("c: the element of " + std::to_string(a.value) + " x " + std::to_string(b.value) +
                          " needs that many values, got " + std::to_string(values.size()));
        }
        c = values.data();
        // data() of an empty vector may be null, which would look like c=None. One dummy value
        // gives a real address, and the pointer is fetched again because push_back allocates new
        // storage.
        if (values.empty()) values.push_back(0), c = values.data();
    }
    // Zero passes; only negative sizes are stopped, and only when both sizes were given.
    if (id == DUVLIN_PARAM_BUILD_ELEMENT && a.present && b.present && (a.value < 0 || b.value < 0))
        ValueFail("a, b: element columns and rows must not be negative");
    // c is non-null for id 2 alone, so a c passed with another id is dropped here. ptr() yields
    // the address of a or b, or null where the argument was None.
    return Locked(DuvlinMutex(), [&] { return DuvlinSetParam(id, a.ptr(), b.ptr(), c); });
}

// Hands the C out-parameters back as a tuple that starts with the library's result. The Python
// arguments a, b and c matter only for ids 2 and 8, where two of them give the expected element
// size; for the other ids they are ignored.
py::object GetParamBinding(int id, const py::object& a_obj, const py::object& b_obj, const py::object& c_obj) {
    CheckId(id);
    switch (id) {
        case DUVLIN_PARAM_IMAGE_SIZE:
        case DUVLIN_PARAM_ELEMENT_SIZE:
        case DUVLIN_PARAM_BINARY_VALUES: {
            // Zeros, so a call that writes nothing returns defined values beside its result code.
            int32_t a = 0, b = 0;
            int r = Locked(DuvlinMutex(), [&] { return DuvlinGetParam(id, &a, &b, nullptr); });
            return py::make_tuple(r, a, b);
        }
        case DUVLIN_PARAM_REGION: {
            // One pointer carries the four ints, mirroring the setter; they come back as a nested
            // tuple (left, top, right, bottom).
            int32_t region[4] = {0, 0, 0, 0};
            int r = Locked(DuvlinMutex(), [&] { return DuvlinGetParam(id, region, nullptr, nullptr); });
            return py::make_tuple(r, py::make_tuple(region[0], region[1], region[2], region[3]));
        }
        case DUVLIN_PARAM_ELEMENT_VALUES:
        case DUVLIN_PARAM_BUILD_ELEMENT: {
            // id 2: expected columns in b, rows in c, values into a;
            // id 8: expected columns in a, rows in b, values into c.
            const bool two = id == DUVLIN_PARAM_ELEMENT_VALUES;
            OptInt cols = Opt(two ? b_obj : a_obj, two ? "b" : "a");
            OptInt rows = Opt(two ? c_obj : b_obj, two ? "c" : "b");
            // None is refused here, unlike in the setter, because the buffer below is sized from
            // these two numbers.
            if (!cols.present || !rows.present)
                ValueFail(two ? "b, c: id 2 reads the element's expected columns (b) and rows (c)"
                              : "a, b: id 8 reads the element's expected columns (a) and rows (b)");
            // The product is formed in 64 bits. 2^26 values are 67108864, or 256 MiB of int32_t:
            // 8192 x 8192 just passes and 8192 x 8193 is refused.
            if (cols.value < 0 || rows.value < 0 || (long long)cols.value * rows.value > (1LL << 26))
                ValueFail("the expected element size must be 0 or more and at most 2^26 values");
            // The extra slot keeps the vector from being empty, so its pointer is not null even
            // for a 0 x 0 element. A 3 x 2 element gets 7 slots, of which the last is never copied
            // out. The zero fill is what the caller sees when the library leaves the buffer alone.
            std::vector<int32_t> values(size_t(cols.value) * size_t(rows.value) + 1, 0);
            int r = Locked(DuvlinMutex(), [&] {
                // The two ids take the same three pointers in a different order; swapping the
                // branches would have the library treat a size as the value buffer.
                return two ? DuvlinGetParam(id, values.data(), &cols.value, &rows.value)
                           : DuvlinGetParam(id, &cols.value, &rows.value, values.data());
            });
            // Rows come first in the numpy shape, which matches the row-major values, so one
            // straight copy is enough. The end - 1 leaves out the extra slot.
            py::array_t<int32_t> out({py::ssize_t(rows.value), py::ssize_t(cols.value)});
            std::copy(values.begin(), values.end() - 1, out.mutable_data());
            return py::make_tuple(r, out);
        }
        // After CheckId and the cases above, ids 3, 5 and 6 arrive here, each with a single int.
        default: {
            int32_t a = 0;
            int r = Locked(DuvlinMutex(), [&] { return DuvlinGetParam(id, &a, nullptr, nullptr); });
            return py::make_tuple(r, a);
        }
    }
}

using UnaryFn = int (*)(unsigned char*, unsigned char*);

// Shared path of the operators that take just an input and an output. The output gets the input's
// shape, which the size check then proves equal to the stored one.
py::object Unary(UnaryFn fn, const py::object& input_obj) {
    ImageArg input = GetImage(input_obj, "input");
    py::array_t<uint8_t> output = NewImage(input.height, input.width);
    // Taken before the lock, so the locked section works on plain pointers and sizes.
    uint8_t* out = output.mutable_data();
    int r = Locked(DuvlinMutex(), [&] {
        // Must share the lock with the operator call: were the lock released in between, another
        // thread could store a new size, and the operator would run on arrays of the old one. A
        // mismatch throws before the library touches either array.
        CheckStoredSize(input, "input");
        return fn(input.data, out);
    });
    return py::make_tuple(r, output);
}

using CountFn = int (*)(unsigned char*, unsigned char*, int);

// Same steps as Unary, with the extra count handed to the operator as given.
py::object Counted(CountFn fn, const py::object& input_obj, int count) {
    ImageArg input = GetImage(input_obj, "input");
    py::array_t<uint8_t> output = NewImage(input.height, input.width);
    uint8_t* out = output.mutable_data();
    int r = Locked(DuvlinMutex(), [&] {
        CheckStoredSize(input, "input");
        return fn(input.data, out, count);
    });
    return py::make_tuple(r, output);
}

}  // namespace

void BindDuvlin(py::module_& m) {
    m.doc() = "Duvlin, binary and grayscale morphology: the ten exports, one to one.";
    const std::string note = kLockNote;
    // Returns a temporary string, so c_str() on it is good only to the end of the full expression.
    // That is enough because pybind11 copies the docstring while it registers the function.
    auto doc = [&](const char* text) { return std::string(text) + note; };

    py::class_<MORPH_PARAM>(m, "MORPH_PARAM", "The whole morphology state in one record.")
        .def(py::init([](int32_t width, int32_t height, int32_t seWidth, int32_t seHeight, int32_t seShape,
                         int32_t foreground, int32_t background, int32_t grayMode, int32_t copyInput, int32_t left,
                         int32_t top, int32_t right, int32_t bottom) {
                 // Aggregate initialisation goes by position, so this list must follow the member
                 // order of MORPH_PARAM. The values are of one type, and a swapped pair would
                 // compile without complaint.
                 return MORPH_PARAM{width,    height,    seWidth, seHeight, seShape, foreground, background,
                                    grayMode, copyInput, left,    top,      right,   bottom};
             }),
             py::arg("width"), py::arg("height"), py::arg("seWidth") = 3, py::arg("seHeight") = 3,
             py::arg("seShape") = 0, py::arg("foreground") = 255, py::arg("background") = 0, py::arg("grayMode") = 0,
             py::arg("copyInput") = 1, py::arg("left") = 0, py::arg("top") = 0, py::arg("right") = 0,
             py::arg("bottom") = 0)
        .def_readwrite("width", &MORPH_PARAM::width)
        .def_readwrite("height", &MORPH_PARAM::height)
        .def_readwrite("seWidth", &MORPH_PARAM::seWidth)
        .def_readwrite("seHeight", &MORPH_PARAM::seHeight)
        .def_readwrite("seShape", &MORPH_PARAM::seShape)
        .def_readwrite("foreground", &MORPH_PARAM::foreground)
        .def_readwrite("background", &MORPH_PARAM::background)
        .def_readwrite("grayMode", &MORPH_PARAM::grayMode)
        .def_readwrite("copyInput", &MORPH_PARAM::copyInput)
        .def_readwrite("left", &MORPH_PARAM::left)
        .def_readwrite("top", &MORPH_PARAM::top)
        .def_readwrite("right", &MORPH_PARAM::right)
        .def_readwrite("bottom", &MORPH_PARAM::bottom);

    m.def("DuvlinSetParam", &SetParamBinding, py::arg("id"), py::arg("a") = py::none(), py::arg("b") = py::none(),
          py::arg("c") = py::none(),
          doc("DuvlinSetParam(id, a=None, b=None, c=None) -> result\n\nids 0, 1, 4: ints a, b; 2: columns a, rows b, "
              "values c (int array of a x b); 3, 5, 6: int a; 7: a = (left, top, right, bottom); 8: build an element "
              "of a columns, b rows. None passes a null pointer. Another id raises ValueError.")
              .c_str());
    m.def("DuvlinGetParam", &GetParamBinding, py::arg("id"), py::arg("a") = py::none(), py::arg("b") = py::none(),
          py::arg("c") = py::none(),
          doc("DuvlinGetParam(id, a=None, b=None, c=None) -> (result, values...)\n\nids 0, 1, 4: (result, a, b); 3, "
              "5, 6: (result, a); 7: (result, region); 2: expected columns b, rows c -> (result, element); 8: "
              "expected columns a, rows b -> (result, element). The element array stays zero when the size does not "
              "match.")
              .c_str());
    // The record is applied in one locked call, so no other call made through these bindings runs
    // between two of its fields.
    m.def(
        "DuvlinSet", [](const MORPH_PARAM& p) { return Locked(DuvlinMutex(), [&] { return DuvlinSet(p); }); },
        py::arg("param"), doc("DuvlinSet(param: MORPH_PARAM) -> 1").c_str());
    m.def(
        "DuvlinDilate", [](py::object input) { return Unary(&DuvlinDilate, input); }, py::arg("input"),
        doc("DuvlinDilate(input) -> (result, output)\n\ninput: the stored width x height; output starts zero-filled.")
            .c_str());
    m.def(
        "DuvlinErode", [](py::object input) { return Unary(&DuvlinErode, input); }, py::arg("input"),
        doc("DuvlinErode(input) -> (result, output)").c_str());
    m.def(
        "DuvlinOpenOpt", [](py::object input, int count) { return Counted(&DuvlinOpenOpt, input, count); },
        py::arg("input"), py::arg("count"), doc("DuvlinOpenOpt(input, count) -> (result, output)").c_str());
    m.def(
        "DuvlinCloseOpt", [](py::object input, int count) { return Counted(&DuvlinCloseOpt, input, count); },
        py::arg("input"), py::arg("count"), doc("DuvlinCloseOpt(input, count) -> (result, output)").c_str());
    m.def(
        "DuvlinSetOpt",
        [](int op, py::object a_obj, py::object b_obj) {
            ImageArg a = GetImage(a_obj, "a");
            // Ops 2 and 3 write b in place.
            ImageArg b = GetImage(b_obj, "b", op == DUVLIN_SET_COMPLEMENT || op == DUVLIN_SET_DIFFERENCE);
            // Only a is compared with the stored size below; b is covered because its shape must
            // equal that of a.
            CheckSameShape(a, b, "a", "b");
            py::array_t<uint8_t> out = NewImage(a.height, a.width);
            uint8_t* o = out.mutable_data();
            int r = Locked(DuvlinMutex(), [&] {
                CheckStoredSize(a, "a");
                // For op 3 with a = 200 and b = 40, b becomes 215 in the caller's array and out is
                // min(200, 215) = 200.
                return DuvlinSetOpt(op, a.data, b.data, o);
            });
            return py::make_tuple(r, out);
        },
        py::arg("op"), py::arg("a"), py::arg("b"),
        doc("DuvlinSetOpt(op, a, b) -> (result, out)\n\nop 0 max, 1 min, 2 b = 255 - a, 3 b = 255 - b then out = "
            "min(a, b); ops 2 and 3 change b in place (writable, C-contiguous).")
            .c_str());
    m.def(
        "DuvlinGetTopHatImage", [](py::object input) { return Unary(&DuvlinGetTopHatImage, input); }, py::arg("input"),
        doc("DuvlinGetTopHatImage(input) -> (result, output)").c_str());
    m.def(
        "DuvlinGetGradientImage",
        [](int type, py::object input_obj) {
            // Written out instead of going through Counted, because this export takes its int
            // before the two image pointers and so does not fit CountFn.
            ImageArg input = GetImage(input_obj, "input");
            py::array_t<uint8_t> output = NewImage(input.height, input.width);
            uint8_t* out = output.mutable_data();
            int r = Locked(DuvlinMutex(), [&] {
                CheckStoredSize(input, "input");
                return DuvlinGetGradientImage(type, input.data, out);
            });
            return py::make_tuple(r, output);
        },
        py::arg("type"), py::arg("input"),
        doc("DuvlinGetGradientImage(type, input) -> (result, output)\n\ntype 0 outer, 1 inner, 2 full.").c_str());
}

}  // namespace visionsuite
