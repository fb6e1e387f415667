#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_ranoke into fuzz/corpus/ranoke/.

Each call starts with an op byte (its value mod 47 picks the operator group
and variant, in the order of fuzz_ranoke.cpp); the bytes after it are read as
that call's sizes, rectangle, parameters and image contents, so any bytes
make a valid call. Each seed visits one family of operators with fixed
pseudo-random arguments, so every family is reached from the first run.
"""
import os
import random

FAMILIES = {
    'centre_line': [0, 1, 2, 3],
    'rect_edges_profiles': [4, 5, 6, 7, 8],
    'masks': [9, 10],
    'edge_images': [11, 12, 13, 14, 15, 16],
    'thinning_chain': [17, 18, 19],
    'smoothing_sort': [20, 21, 22, 23, 24, 25],
    'sharpen_transforms': [26, 27, 28, 29, 30, 31, 32, 33, 34],
    'statistics_drawing': [35, 36, 37, 38, 39, 40, 41, 42, 43],
}

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus', 'ranoke')
os.makedirs(out, exist_ok=True)
for index, (name, ops) in enumerate(FAMILIES.items()):
    rng = random.Random(1000 + index)
    data = bytearray()
    for op in ops:
        data.append(op)
        # Sizes, geometry and parameters, then an image chunk of 0/255 and gray values.
        data += bytes(rng.randrange(256) for _ in range(24))
        data += bytes([rng.randrange(256), 12]) + bytes(rng.choice([0, 255, 40, 200]) for _ in range(12))
    with open(os.path.join(out, name), 'wb') as f:
        f.write(data)
