#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_vesmar into fuzz/corpus/vesmar/.

Each seed is a short call sequence in the byte format of fuzz_input.h: an op
byte (bits 0-2: 0 alloc, 1 free, 2-3 set, 4 get, 5-6 find, 7 inquire; bits
4-5: 3 null first pointer, 2 null second pointer (find: null image)), a
handle (tag 0 and an index into the live handles, or tag 3 and any int),
then the arguments, each int chosen by a tag byte.
"""
import os
import struct


def small(v): return bytes([0, v])
def neg(v): return bytes([4, v])
def extreme(i): return bytes([5, i])
def zero(): return bytes([6])
def c_small(v): return bytes([0, v])
def c_extent(): return bytes([3])
def c_beyond(v): return bytes([4, v])
def live(i=0): return bytes([0, i])
def anyhandle(v): return bytes([3]) + small(v)


ALLOC, FREE, SET, GET, FIND, INQUIRE = 0, 1, 2, 4, 5, 7


def alloc(t, w, h): return bytes([ALLOC]) + small(t) + small(w) + small(h)
def setp(id_, a, b, h=live()): return bytes([SET]) + h + small(id_) + a + b + zero() + zero()


def band(across=0, pos=40, width=20, tilt=3, blur=1, low=30, high=200, noise=(0, 5, 11, 3)):
    return bytes([1, across, pos, width, tilt, blur, low, high, len(noise)]) + bytes(noise)


def find(image, h=live(), flags=0): return bytes([FIND | flags]) + h + image
def inquire(id_, h=live()): return bytes([INQUIRE]) + h + small(id_)


def band_setup(w, h, orientation, kind, sample, method):
    return (alloc(2, w, h) + setp(4, c_small(10), c_small(8)) + setp(5, c_small(w - 12), c_small(h - 10)) +
            setp(9, small(orientation), zero()) + setp(7, small(kind), zero()) + setp(2, small(sample), zero()) +
            setp(1, small(method), zero()))


seeds = {
    'vertical_band': band_setup(100, 80, 0, 2, 1, 0) + find(band()) + inquire(0) + inquire(1),
    'horizontal_band': band_setup(90, 100, 1, 0, 3, 0) + find(band(across=1, pos=35, width=25, tilt=250)) + inquire(2),
    'pixel_sampling': band_setup(64, 48, 0, 1, 0, 1) + find(band(pos=20, width=12, low=220, high=20)) + inquire(3),
    'roi_outside': alloc(2, 50, 40) + setp(4, c_small(2), c_small(2)) + setp(5, c_extent(), c_beyond(4)) +
                   find(band()) + setp(4, neg(0), c_small(1)) + find(band()),
    'handles': alloc(0, 10, 10) + alloc(1, 10, 10) + alloc(2, 10, 10) + bytes([FREE]) + live(1) + alloc(1, 5, 5) +
               bytes([FREE]) + anyhandle(0) + inquire(0, anyhandle(99)) + find(band(), anyhandle(0)),
    'bad_sizes': bytes([ALLOC]) + small(2) + extreme(9) + extreme(9) + bytes([ALLOC]) + small(2) + zero() + neg(5) +
                 bytes([ALLOC]) + small(2) + small(1) + extreme(7) + find(band(), live(0)) + find(band(), live(1)),
    'nulls': alloc(0, 20, 20) + bytes([ALLOC | 0x30]) + small(1) + small(4) + small(4) +
             bytes([SET | 0x20]) + live() + small(6) + small(3) + small(3) + zero() + zero() +
             bytes([GET | 0x30]) + live() + small(4) + bytes([INQUIRE | 0x20]) + live() + small(2) +
             find(b'', flags=0x10),
}

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'vesmar')
os.makedirs(out, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
