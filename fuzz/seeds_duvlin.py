#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_duvlin into fuzz/corpus/duvlin/.

Each seed is a short call sequence in the byte format of fuzz_input.h: an op
byte (bits 0-2: 0-1 DuvlinSetParam, 2 DuvlinGetParam, 3 DuvlinSet, 4-7 an
image operation whose kind follows: 0 dilate, 1 erode, 2 open, 3 close, 4 set
operation, 5 top-hat, 6 gradient; bits 4-5 both set: null first pointer,
bit 6 null second pointer / same buffer, bit 7 null third pointer), then the
arguments, each int chosen by a tag byte.
"""
import os
import struct


def small(v): return bytes([0, v])
def neg(v): return bytes([4, v])
def extreme(i): return bytes([5, i])
def raw(v): return bytes([7]) + struct.pack('<i', v)
def c_small(v): return bytes([0, v])
def c_zero(): return bytes([2])
def c_extent(): return bytes([3])
def c_beyond(v): return bytes([4, v])
def c_before(v): return bytes([5, v])
def fill(pattern, value=0): return bytes([value, len(pattern)]) + bytes(pattern)


SETPARAM, GETPARAM, SET, OP = 0, 2, 3, 4
DILATE, ERODE, OPEN, CLOSE, SETOPT, TOPHAT, GRADIENT = range(7)
BLOBS = [0, 0, 255, 255, 255, 0, 255, 0, 0, 0, 0]


def morph(w, h, sew, seh, shape, fg=255, bg=0, gray=0, copy=1, region=None):
    region = region or [c_zero(), c_zero(), c_extent(), c_extent()]
    return (bytes([SET]) + small(w) + small(h) + small(sew) + small(seh) + small(shape) +
            small(fg) + small(bg) + small(gray) + small(copy) + b''.join(region))


def op(kind, *args, flags=0, pattern=BLOBS, out=(7,)):
    return bytes([OP | flags, kind]) + fill(pattern) + fill(out) + fill(pattern[::-1]) + b''.join(args)


def setparam(id_, *vals, flags=0):
    return bytes([SETPARAM | flags]) + small(id_) + b''.join(vals)


seeds = {
    'binary_rect': morph(20, 16, 3, 3, 0) + op(DILATE) + op(ERODE) + op(OPEN, small(2)) + op(CLOSE, small(1)),
    'disc_gray': morph(24, 12, 5, 5, 1, gray=1) + op(DILATE, pattern=list(range(0, 250, 9))) +
                 op(ERODE, pattern=[100, 255, 3]) + op(TOPHAT) + op(GRADIENT, small(2)),
    'even_element_no_copy': morph(17, 9, 2, 4, 0, copy=0, region=[c_small(2), c_small(1), c_beyond(3), c_extent()]) +
                            op(DILATE) + op(GRADIENT, small(0)) + op(GRADIENT, small(1)),
    'set_operations': morph(10, 10, 1, 1, 0, region=[c_before(4), c_small(3), c_small(6), c_beyond(9)]) +
                      op(SETOPT, small(0)) + op(SETOPT, small(1)) + op(SETOPT, small(2)) + op(SETOPT, small(3)) +
                      op(SETOPT, small(4)),
    'loaded_element': setparam(0, small(12), small(8), small(0)) + setparam(7, c_zero(), c_zero(), c_extent(), c_extent(), small(0)) +
                      bytes([SETPARAM]) + small(2) + small(0) * 4 + small(3) + small(3) +
                      small(0) + small(1) + small(0) + small(1) + small(1) + small(1) + small(0) + small(1) + small(0) +
                      setparam(5, small(1), small(0), small(0) * 3, small(0)) + op(DILATE) +
                      setparam(1, small(5), small(5)) + op(ERODE),
    'huge_sizes': setparam(0, extreme(9), extreme(9)) + op(DILATE) + setparam(8, extreme(5), extreme(5)) +
                  setparam(0, small(0), neg(3)) + op(OPEN, small(1)) + bytes([GETPARAM]) + small(8) + extreme(0) + small(3),
    'nulls': bytes([SETPARAM | 0x30]) + small(0) + bytes([SETPARAM | 0x40]) + small(4) + small(200) +
             bytes([GETPARAM | 0x80]) + small(2) + op(DILATE, flags=0x20) + op(SETOPT, small(3), flags=8),
}

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'duvlin')
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
