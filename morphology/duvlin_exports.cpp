/*
 * duvlin_exports.cpp - the ten exports of Duvlin: argument checks, the
 * process-wide state, and a call into the element, dilation/erosion,
 * compound and set-operation units.
 */
#include <cstring>
#include <functional>
#include <vector>

#include "compound.h"
#include "dilate_erode.h"
#include "duvlin.h"
#include "morph_state.h"
#include "set_operations.h"

using duvlin::MorphSettings;
using duvlin::MorphState;

namespace {

// The bytes are copied rather than read through a cast pointer, so the caller's address needs no
// int32_t alignment. p must be non-null with four readable bytes, which is why the exports test
// their pointers before calling this.
inline int32_t ReadInt(const void* p) {
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void WriteInt(void* p, int32_t v) { std::memcpy(p, &v, sizeof v); }

// Copies the element into `to` when it exists and is `columns` x `rows`.
void ReadElement(const MorphState& st, void* to, int32_t columns, int32_t rows) {
    // The size must match exactly because the copy is one flat run of width * height values: a 3 x
    // 5 element fills 15 values, 60 bytes, at the destination. On a mismatch the destination stays
    // untouched and the caller is not told.
    const duvlin::ElementView e = st.Element();
    if (!e.Exists() || columns != e.width || rows != e.height) return;
    std::memcpy(to, e.values, size_t(e.width) * size_t(e.height) * sizeof(int32_t));
}

// The input a derived image reads after its output has been written: a
// private copy when the two buffers overlap, else the input itself.
const unsigned char* StableInput(const unsigned char* in, const unsigned char* out, size_t bytes,
                                 std::vector<unsigned char>& copy) {
    // The result may point into copy, so the caller's vector has to stay alive and unchanged for
    // as long as the returned pointer is read.
    if (!vision::BuffersOverlap(in, out, bytes)) return in;
    copy.assign(in, in + bytes);
    return copy.data();
}

enum class Compound { kOpen, kClose };

// Opening or closing with its checks; leaves the copy switch at 1 after
// success and as it was after a failure.
int RunCompound(Compound which, const unsigned char* input, unsigned char* output, int count) {
    // With both pointers null the input test wins and the result is 0. Neither early return reads
    // or changes the shared state.
    if (input == nullptr) return 0;
    if (output == nullptr) return -1;
    MorphState& st = MorphState::Instance();
    const MorphSettings s = st.Settings();
    const int result =
        which == Compound::kOpen ? duvlin::Open(s, input, output, count) : duvlin::Close(s, input, output, count);
    if (result == 1) st.copyInput = 1;
    return result;
}

}  // namespace

// The values arrive through untyped pointers whose meaning depends on id. A null a gives 0 for
// every id, even an unknown one; a missing b or c gives -1 or -2 only in the cases that need it.
DUVLIN_API int DuvlinSetParam(int id, void* a, void* b, void* c) {
    if (a == nullptr) return 0;
    MorphState& st = MorphState::Instance();
    switch (id) {
        case DUVLIN_PARAM_IMAGE_SIZE:
            st.width = ReadInt(a);
            // The first value is stored before b is tested, so a call with width 640 and a null b
            // returns -1 with the width already 640 and the height as before. The element size and
            // the binary values follow the same order.
            if (b == nullptr) return -1;
            st.height = ReadInt(b);
            return 1;
        case DUVLIN_PARAM_ELEMENT_SIZE:
            st.seWidth = ReadInt(a);
            if (b == nullptr) return -1;
            st.seHeight = ReadInt(b);
            return 1;
        case DUVLIN_PARAM_ELEMENT_VALUES:
            // Both pointers are tested before the element is loaded, so a failed call leaves the
            // current element in place.
            if (b == nullptr) return -1;
            if (c == nullptr) return -2;
            st.LoadElement(ReadInt(a), ReadInt(b), c);
            return 1;
        case DUVLIN_PARAM_SHAPE:
            st.seShape = ReadInt(a);
            return 1;
        case DUVLIN_PARAM_BINARY_VALUES:
            st.foreground = ReadInt(a);
            if (b == nullptr) return -1;
            st.background = ReadInt(b);
            return 1;
        case DUVLIN_PARAM_GRAY_MODE:
            st.grayMode = ReadInt(a);
            return 1;
        case DUVLIN_PARAM_COPY_INPUT:
            st.copyInput = ReadInt(a);
            return 1;
        case DUVLIN_PARAM_REGION: {
            // All four bounds come from a as 16 consecutive bytes in the order left, top, right,
            // bottom; b and c are ignored.
            int32_t r[4];
            std::memcpy(r, a, sizeof r);
            st.left = r[0];
            st.top = r[1];
            st.right = r[2];
            st.bottom = r[3];
            return 1;
        }
        case DUVLIN_PARAM_BUILD_ELEMENT:
            if (b == nullptr) return -1;
            st.BuildElement(ReadInt(a), ReadInt(b));
            return 1;
        default:
            return 1;  // unknown id: nothing changes
    }
}

DUVLIN_API int DuvlinGetParam(int id, void* a, void* b, void* c) {
    if (a == nullptr) return 0;
    const MorphState& st = MorphState::Instance();
    switch (id) {
        case DUVLIN_PARAM_IMAGE_SIZE:
            WriteInt(a, st.width);
            if (b == nullptr) return -1;
            WriteInt(b, st.height);
            return 1;
        case DUVLIN_PARAM_ELEMENT_SIZE:
            WriteInt(a, st.seWidth);
            if (b == nullptr) return -1;
            WriteInt(b, st.seHeight);
            return 1;
        case DUVLIN_PARAM_ELEMENT_VALUES:
            if (b == nullptr) return -1;
            if (c == nullptr) return -2;
            // Here a is the destination and b and c give the expected size, whereas setting the
            // values takes the size from a and b and the data from c. The result is 1 even when
            // the size differs and nothing was copied.
            ReadElement(st, a, ReadInt(b), ReadInt(c));
            return 1;
        case DUVLIN_PARAM_SHAPE:
            WriteInt(a, st.seShape);
            return 1;
        case DUVLIN_PARAM_BINARY_VALUES:
            WriteInt(a, st.foreground);
            if (b == nullptr) return -1;
            WriteInt(b, st.background);
            return 1;
        case DUVLIN_PARAM_GRAY_MODE:
            WriteInt(a, st.grayMode);
            return 1;
        case DUVLIN_PARAM_COPY_INPUT:
            WriteInt(a, st.copyInput);
            return 1;
        case DUVLIN_PARAM_REGION: {
            const int32_t r[4] = {st.left, st.top, st.right, st.bottom};
            std::memcpy(a, r, sizeof r);
            return 1;
        }
        case DUVLIN_PARAM_BUILD_ELEMENT:
            if (b == nullptr) return -1;
            if (c == nullptr) return -2;
            // Same read as for the element values with the arguments in another order: size in a
            // and b, destination in c.
            ReadElement(st, c, ReadInt(a), ReadInt(b));
            return 1;
        default:
            return 1;
    }
}

DUVLIN_API int DuvlinSet(MORPH_PARAM param) {
    MorphState& st = MorphState::Instance();
    st.width = param.width;
    st.height = param.height;
    st.seWidth = param.seWidth;
    st.seHeight = param.seHeight;
    st.seShape = param.seShape;
    // BuildElement receives only the two sizes, so the shape has to be in the state before this
    // call for the build to be able to use it.
    st.BuildElement(param.seWidth, param.seHeight);
    st.foreground = param.foreground;
    st.background = param.background;
    st.grayMode = param.grayMode;
    st.copyInput = param.copyInput;
    st.left = param.left;
    st.top = param.top;
    st.right = param.right;
    st.bottom = param.bottom;
    return 1;
}

DUVLIN_API int DuvlinDilate(unsigned char* input, unsigned char* output) {
    const MorphState& st = MorphState::Instance();
    const MorphSettings s = st.Settings();
    // The element is tested before the pointers, so 0 means no element here, while a null input
    // gives -1 and a null output -2. The opening and closing exports number their null pointers
    // from 0 instead.
    if (!s.element.Exists()) return 0;
    if (input == nullptr) return -1;
    if (output == nullptr) return -2;
    return duvlin::Dilate(s, input, output, st.copyInput);
}

DUVLIN_API int DuvlinErode(unsigned char* input, unsigned char* output) {
    const MorphState& st = MorphState::Instance();
    const MorphSettings s = st.Settings();
    if (!s.element.Exists()) return 0;
    if (input == nullptr) return -1;
    if (output == nullptr) return -2;
    return duvlin::Erode(s, input, output, st.copyInput);
}

DUVLIN_API int DuvlinOpenOpt(unsigned char* input, unsigned char* output, int count) {
    return RunCompound(Compound::kOpen, input, output, count);
}

DUVLIN_API int DuvlinCloseOpt(unsigned char* input, unsigned char* output, int count) {
    return RunCompound(Compound::kClose, input, output, count);
}

DUVLIN_API int DuvlinSetOpt(int op, unsigned char* a, unsigned char* b, unsigned char* out) {
    if (a == nullptr) return 0;
    if (b == nullptr) return -1;
    // The complement writes into b and needs no out. An unknown op with a null out also passes
    // this test and ends in the default case with 0, not -2.
    if ((op == DUVLIN_SET_UNION || op == DUVLIN_SET_INTERSECTION || op == DUVLIN_SET_DIFFERENCE) && out == nullptr)
        return -2;
    const duvlin::ImageGeometry g = MorphState::Instance().Geometry();
    switch (op) {
        case DUVLIN_SET_UNION:
            duvlin::Union(a, b, out, g.stride, g.region);
            return 1;
        case DUVLIN_SET_INTERSECTION:
            duvlin::Intersection(a, b, out, g.stride, g.region);
            return 1;
        case DUVLIN_SET_COMPLEMENT:
            duvlin::Complement(a, b, g.stride, g.region);
            return 1;
        case DUVLIN_SET_DIFFERENCE:
            // a minus b is computed as a intersected with the complement of b, so the complement
            // has to come first. It is written into b's own buffer, and nothing here turns it back
            // afterwards.
            duvlin::Complement(b, b, g.stride, g.region);
            duvlin::Intersection(a, b, out, g.stride, g.region);
            return 1;
        default:
            return 0;
    }
}

DUVLIN_API int DuvlinGetTopHatImage(unsigned char* input, unsigned char* output) {
    std::vector<unsigned char> copy;
    // The opening fills output before the subtraction reads the input again, so an overlapping
    // input has to be saved before RunCompound starts.
    const unsigned char* in = StableInput(input, output, MorphState::Instance().Geometry().bytes, copy);
    // Every failure code of the opening becomes 0 here. A successful one also sets the stored copy
    // switch to 1, as a direct opening does.
    if (RunCompound(Compound::kOpen, in, output, 1) != 1) return 0;
    return duvlin::SubtractOpened(MorphState::Instance().Settings(), in, output);
}

DUVLIN_API int DuvlinGetGradientImage(int type, unsigned char* input, unsigned char* output) {
    if (type < DUVLIN_GRADIENT_OUTER || type > DUVLIN_GRADIENT_FULL) return 0;
    const MorphState& st = MorphState::Instance();
    const MorphSettings s = st.Settings();
    // These tests come before StableInput, so a null pointer never reaches the overlap check or
    // the copy.
    if (!s.element.Exists() || input == nullptr || output == nullptr) return 0;
    std::vector<unsigned char> copy;
    const unsigned char* in = StableInput(input, output, s.image.bytes, copy);
    // The steps copy their input also when the host switched copying off.
    const int32_t copyInput = st.copyInput == 0 ? 1 : st.copyInput;
    // Only the local switch was adjusted: a stored 0 is passed on as 1 but not overwritten here,
    // unlike in RunCompound.
    return duvlin::Gradient(s, type, in, output, copyInput);
}
