/*
 * dilate_erode.cpp - reference forms of dilation and erosion, and the
 * operations, which run the row-wise forms of dilate_erode_fast.cpp.
 *
 * Grayscale: max-plus / min-minus over the whole window, every element value
 * taking part (zeros included), element not mirrored; cost W * H * seWidth *
 * seHeight. Binary: only foreground anchors are visited further; dilation
 * stamps the members, erosion stops at the first member that is not
 * foreground; cost at most W * H * seWidth * seHeight. Written binary values
 * are the low 8 bits of foreground and background.
 */
#include "dilate_erode.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "dilate_erode_fast.h"
#include "real_to_int.h"

namespace duvlin {

namespace {

bool IsOdd(int32_t v) { return (v & 1) != 0; }

enum class Op { kDilate, kErode };
enum class Form { kReference, kFast };

// Copies every input pixel outside the region into the output.
void CopyOutsideRegion(const uint8_t* in, uint8_t* out, int32_t stride, size_t bytes, const Region& roi) {
    // The region must not be empty and must lie inside the image. With stride 10 and rows 2 to 5
    // in the region, the first 20 bytes lie above it and the rest starts at byte 60.
    const size_t above = size_t(roi.top) * size_t(stride);
    const size_t below = size_t(roi.bottom + 1) * size_t(stride);
    std::memcpy(out, in, above);
    // When the region spans the whole stride there is nothing beside it, and the row loop is
    // skipped altogether.
    const bool fullRows = roi.left == 0 && roi.right == stride - 1;
    for (int32_t y = roi.top; y <= roi.bottom && !fullRows; ++y) {
        const size_t row = size_t(y) * size_t(stride);
        std::memcpy(out + row, in + row, size_t(roi.left));
        // With stride 10, row start 20, left 2 and right 6, bytes 20 and 21 are copied before the
        // region and the 3 bytes from 27 after it.
        const size_t after = row + size_t(roi.right) + 1;
        std::memcpy(out + after, in + after, row + size_t(stride) - after);
    }
    std::memcpy(out + below, in + below, bytes - below);
}

int Run(Op op, Form form, const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput) {
    if (!s.element.Exists()) return 0;
    const size_t bytes = s.image.bytes;
    std::vector<uint8_t> privateInput;
    if (vision::BuffersOverlap(in, out, bytes)) {
        privateInput.assign(in, in + bytes);
        in = privateInput.data();
    }
    const bool copy = copyInput == 1 && bytes > 0;
    const Region& roi = s.image.region;
    const int32_t stride = s.image.stride;
    const ElementView& se = s.element;
    const bool binaryOdd = IsOdd(se.width) && IsOdd(se.height);
    if (form == Form::kFast && !roi.Empty()) {
        // The fast kernels write every pixel of the region, from the input
        // where the operation copies it: only the rest is copied here.
        if (copy) CopyOutsideRegion(in, out, stride, bytes, roi);
        const uint8_t* base = copy ? in : out;
        if (FastSmallElement(op == Op::kDilate, in, base, out, stride, roi, se, s.grayMode != 0, s.foreground,
                             s.background)) {
            // the square or the disc, in one pass
        } else if (s.grayMode != 0) {
            if (op == Op::kDilate)
                FastGrayDilate(in, base, out, stride, roi, se);
            else
                FastGrayErode(in, base, out, stride, roi, se);
        } else {
            if (op == Op::kDilate)
                FastBinaryDilate(in, base, out, stride, roi, se, s.foreground);
            else
                FastBinaryErode(in, base, out, stride, roi, se, s.foreground, s.background);
        }
        return 1;
    }
    if (copy) std::memcpy(out, in, bytes);
    if (roi.Empty()) return 1;
    if (s.grayMode != 0) {
        if (op == Op::kDilate)
            GrayDilate(in, out, stride, roi, se);
        else
            GrayErode(in, out, stride, roi, se);
    } else if (binaryOdd) {
        if (op == Op::kDilate)
            BinaryDilateCentred(in, out, stride, roi, se, s.foreground);
        else
            BinaryErodeCentred(in, out, stride, roi, se, s.foreground, s.background);
    } else {
        if (op == Op::kDilate)
            BinaryDilateCorner(in, out, stride, roi, se, s.foreground);
        else
            BinaryErodeCorner(in, out, stride, roi, se, s.foreground, s.background);
    }
    return 1;
}

}  // namespace

namespace {

// Max-plus (dilation) or min-minus (erosion) over each whole window, clamped.
template <Op kOp>
void GrayReference(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se) {
    const int32_t W = roi.Width(), H = roi.Height();
    const int32_t hw = se.width / 2, hh = se.height / 2;
    for (int32_t i = 0; i < H - se.height; ++i) {
        for (int32_t j = 0; j < W - se.width; ++j) {
            int64_t v = kOp == Op::kDilate ? 0 : 255;
            for (int32_t r = 0; r < se.height; ++r) {
                const uint8_t* row = in + Index(roi.left + j, roi.top + i + r, stride);
                for (int32_t c = 0; c < se.width; ++c)
                    v = kOp == Op::kDilate ? std::max(v, int64_t(row[c]) + int64_t(se.At(r, c)))
                                           : std::min(v, int64_t(row[c]) - int64_t(se.At(r, c)));
            }
            out[Index(roi.left + j + hw, roi.top + i + hh, stride)] = vision::GrayInRange(
                vision::SaturateToInt(kOp == Op::kDilate ? std::min<int64_t>(v, 255) : std::max<int64_t>(v, 0)));
        }
    }
}

// Where the binary methods put anchors and members: anchors at region offsets
// i in [i0, i1) and j in [j0, j1); member (r, c) of the anchor at (x, y) is
// the pixel (x + c - ox, y + r - oy).
struct AnchorFrame {
    int32_t i0, i1, j0, j1, ox, oy;
};

// An odd element centred on its anchor.
AnchorFrame CentredFrame(const Region& roi, const ElementView& se) {
    const int32_t hw = se.width / 2, hh = se.height / 2;
    return AnchorFrame{hh, roi.Height() - hh, hw, roi.Width() - hw, hw, hh};
}

// An element hanging right and down from its anchor.
AnchorFrame CornerFrame(const Region& roi, const ElementView& se) {
    return AnchorFrame{0, roi.Height() - se.height, 0, roi.Width() - se.width, 0, 0};
}

// Dilation stamps the foreground at every member around a foreground anchor;
// erosion writes the background at a foreground anchor when some member
// position is not foreground (stopping at the first).
template <Op kOp>
void BinaryReference(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se,
                     const AnchorFrame& f, int32_t foreground, int32_t background) {
    const uint8_t fg = vision::LowByte(foreground), bg = vision::LowByte(background);
    for (int32_t i = f.i0; i < f.i1; ++i) {
        const int32_t y = roi.top + i;
        for (int32_t j = f.j0; j < f.j1; ++j) {
            const int32_t x = roi.left + j;
            if (in[Index(x, y, stride)] != foreground) continue;
            bool fits = true;
            for (int32_t r = 0; r < se.height && fits; ++r)
                for (int32_t c = 0; c < se.width; ++c) {
                    if (se.At(r, c) != 1) continue;
                    const size_t at = Index(x + c - f.ox, y + r - f.oy, stride);
                    if (kOp == Op::kDilate) {
                        out[at] = fg;
                    } else if (in[at] != foreground) {
                        fits = false;
                        break;
                    }
                }
            if (!fits) out[Index(x, y, stride)] = bg;
        }
    }
}

}  // namespace

void GrayDilate(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se) {
    GrayReference<Op::kDilate>(in, out, stride, roi, se);
}

void GrayErode(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se) {
    GrayReference<Op::kErode>(in, out, stride, roi, se);
}

void BinaryDilateCentred(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se,
                         int32_t foreground) {
    BinaryReference<Op::kDilate>(in, out, stride, roi, se, CentredFrame(roi, se), foreground, 0);
}

void BinaryErodeCentred(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se,
                        int32_t foreground, int32_t background) {
    BinaryReference<Op::kErode>(in, out, stride, roi, se, CentredFrame(roi, se), foreground, background);
}

void BinaryDilateCorner(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se,
                        int32_t foreground) {
    BinaryReference<Op::kDilate>(in, out, stride, roi, se, CornerFrame(roi, se), foreground, 0);
}

void BinaryErodeCorner(const uint8_t* in, uint8_t* out, int32_t stride, const Region& roi, const ElementView& se,
                       int32_t foreground, int32_t background) {
    BinaryReference<Op::kErode>(in, out, stride, roi, se, CornerFrame(roi, se), foreground, background);
}

// The fast kernels equal the reference ones for every element, region and
// value (held equal by the kernel tests), so every operation takes them.
int Dilate(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput) {
    return Run(Op::kDilate, Form::kFast, s, in, out, copyInput);
}

int Erode(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput) {
    return Run(Op::kErode, Form::kFast, s, in, out, copyInput);
}

int DilateFast(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput) {
    return Run(Op::kDilate, Form::kFast, s, in, out, copyInput);
}

int ErodeFast(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput) {
    return Run(Op::kErode, Form::kFast, s, in, out, copyInput);
}

// No vector path is passed, since the reference branch of Run does not read it. An empty region,
// an overlap and a missing element are handled just as in the fast forms.
int DilateReference(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput) {
    return Run(Op::kDilate, Form::kReference, s, in, out, copyInput);
}

int ErodeReference(const MorphSettings& s, const uint8_t* in, uint8_t* out, int32_t copyInput) {
    return Run(Op::kErode, Form::kReference, s, in, out, copyInput);
}

}  // namespace duvlin
