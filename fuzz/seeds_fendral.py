#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_fendral into fuzz/corpus/fendral/.

Each call starts with an op byte: its low four bits mod 15 pick the export
group (0 parameters and sigma, 1-3 rectangle fits, 4-8 point fits, 9-13 span,
axes and rays, 14 matrix inversion or sort), bits 4-5 ask for null pointers;
the bytes after it are read as that call's sizes, rectangle, centre, image
style and values, so any bytes make a valid call. Each seed visits one group
with fixed pseudo-random arguments.
"""
import os
import random

GROUPS = {
    'parameters': [0x10, 0x00, 0x30],
    'rect_fits': [1, 2, 3, 1],
    'point_fits': [4, 5, 6, 7, 8],
    'spans_axes_rays': [9, 10, 11, 12, 13],
    'utilities': [14, 14, 14],
    'nulls': [0x31, 0x22, 0x33, 0x24, 0x29, 0x2A, 0x3C, 0x3E],
}

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'fendral')
os.makedirs(out, exist_ok=True)
for index, (name, ops) in enumerate(GROUPS.items()):
    rng = random.Random(2000 + index)
    data = bytearray()
    for op in ops:
        data.append(op)
        data += bytes(rng.randrange(256) for _ in range(40))
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
