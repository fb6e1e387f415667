#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_lumbro into fuzz/corpus/lumbro/.

Each seed is a short call sequence in the byte format that fuzz_input.h reads:
an op byte (bits 0-1: 0 set, 1 get, 2 whole image, 3 region; bit 2 null first
pointer, bit 3 null second pointer, bit 4 target is the source), then the
arguments, each int chosen by a tag byte.
"""
import os
import struct

SET, GET, GLOBAL, ROI = 0, 1, 2, 3
NULL1, NULL2, SAME = 4, 8, 16
INT_MAX_IDX, BIG30_IDX = 9, 7  # indexes into the table of extreme values


def small(v):        # the small class: 0 .. smallMax
    return bytes([0, v])


def neg(v):          # -1 - v
    return bytes([4, v])


def extreme(i):
    return bytes([5, i])


def raw(v):
    return bytes([7]) + struct.pack('<i', v)


def c_small(v):      # coordinate inside: v % (extent + 1)
    return bytes([0, v])


def c_zero():
    return bytes([2])


def c_extent():
    return bytes([3])


def c_beyond(v):     # extent + 1 + v
    return bytes([4, v])


def c_before(v):     # -1 - v
    return bytes([5, v])


def c_raw(v):
    return bytes([7]) + raw(v)


def fill(pattern, value=0):
    return bytes([value, len(pattern)]) + bytes(pattern)


def set_int(pid, v, flags=0):
    return bytes([SET | flags]) + small(pid) + (small(v) if 0 <= v <= 255 else raw(v))


def set_factor(f):
    return bytes([SET]) + small(5) + struct.pack('<d', f)


def get(pid, flags=0):
    return bytes([GET | flags]) + (small(pid) if pid >= 0 else neg(-1 - pid))


def global_(w, h, method, src, dst, flags=0):
    return bytes([GLOBAL | flags]) + w + h + small(method) + src + dst


def roi(w, h, l, t, r, b, method, src, dst, flags=0):
    return bytes([ROI | flags]) + w + h + l + t + r + b + small(method) + src + dst


ramp = list(range(0, 256, 7))
two_level = [10] * 5 + [20] * 5
bands = list(range(35, 46)) + list(range(155, 166))

seeds = {
    'fixed_threshold': set_int(0, 128) + set_int(1, 0)
    + global_(small(4), small(2), 2, fill([127, 128, 129, 0, 255, 3, 200, 128]), fill([], 7))
    + get(2) + set_int(1, 1) + global_(small(4), small(2), 2, fill([127, 128, 129]), fill([], 7)),
    'otsu_factor': set_factor(0.1)
    + global_(small(16), small(4), 1, fill(two_level), fill([], 1))
    + roi(small(16), small(4), c_small(2), c_small(1), c_small(12), c_extent(), 4, fill(bands), fill([9])),
    'log_variance': global_(small(22), small(10), 0, fill(bands), fill([], 0)) + get(3) + get(4)
    + roi(small(8), small(8), c_small(2), c_small(2), c_small(2), c_small(6), 0, fill(ramp), fill([5])),
    'quantized_region': set_int(6, 4) + set_int(0, 128)
    + roi(small(8), small(8), c_before(2), c_zero(), c_extent(), c_beyond(11), 3, fill(ramp), fill([], 3))
    + set_int(6, 8) + roi(small(8), small(8), c_small(1), c_small(1), c_small(7), c_small(7), 3, fill(ramp), fill([]))
    + get(6) + get(0),
    'huge_images': roi(small(200), extreme(INT_MAX_IDX), c_small(3), c_raw(2**31 - 9), c_small(190), c_extent(), 0,
                       fill(ramp), fill([], 0))
    + roi(extreme(INT_MAX_IDX), extreme(BIG30_IDX), c_raw(2**31 - 101), c_small(3), c_extent(), c_small(4), 1,
          fill(two_level), fill([], 0))
    + roi(small(200), extreme(INT_MAX_IDX), c_zero(), c_raw(2**31 - 6), c_extent(), c_extent(), 2,
          fill(ramp), fill([], 1))
    + global_(extreme(INT_MAX_IDX), small(1), 2, fill([]), fill([])) + get(2),
    'refusals': set_int(7, 1) + bytes([SET]) + neg(0) + small(1) + set_int(0, 5, NULL1) + get(7) + get(-1)
    + get(2, NULL2) + get(3, NULL1)
    + global_(small(4), small(4), 2, fill([1, 2]), fill([]), NULL2)
    + global_(small(4), small(4), 7, fill([1, 2]), fill([9])) + get(2) + set_int(0, -5) + set_int(0, 300),
    'empty_images': global_(neg(4), small(3), 0, fill([]), fill([])) + global_(small(0), small(0), 1, fill([]), fill([]))
    + roi(small(6), small(6), c_small(4), c_small(4), c_small(2), c_small(5), 4, fill([1]), fill([]))
    + roi(small(6), small(6), c_beyond(0), c_zero(), c_beyond(4), c_extent(), 0, fill([1]), fill([]))
    + get(3) + get(4),
    'same_buffer': global_(small(12), small(5), 0, fill(bands), fill([]), SAME)
    + roi(small(12), small(5), c_small(1), c_small(1), c_small(9), c_small(4), 4, fill([0, 1]), fill([]), SAME)
    + set_factor(float('nan')) + global_(small(6), small(6), 1, fill(ramp), fill([]), SAME),
}

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'lumbro')
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
