"""Shared fixtures of the visionsuite tests: the build tree's folders and the
host-style handles on the built libraries (ctypes, as a C host loads them)."""
import ctypes
import os
import re
import shutil
import subprocess

import numpy as np
import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
LIB_DIR = os.environ.get("VISION_LIB_DIR", os.path.join(ROOT, "build", "lib"))
BIN_DIR = os.environ.get("VISION_BIN_DIR", os.path.join(ROOT, "build", "bin"))


class Rect(ctypes.Structure):
    _fields_ = [("left", ctypes.c_int32), ("top", ctypes.c_int32), ("right", ctypes.c_int32),
                ("bottom", ctypes.c_int32)]


class Point(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int32), ("y", ctypes.c_int32)]


class HostLibrary:
    """A built lib<Name>.so loaded by file name; C++ exports are looked up by
    their demangled name (the part before the parameter list)."""

    def __init__(self, name):
        path = os.path.join(LIB_DIR, f"lib{name}.so")
        self.lib = ctypes.CDLL(path)
        nm = shutil.which("nm")
        raw = subprocess.run([nm, "-D", "--defined-only", path], capture_output=True, text=True).stdout.split("\n")
        demangled = subprocess.run([nm, "-DC", "--defined-only", path], capture_output=True,
                                   text=True).stdout.split("\n")
        self.symbols = {}
        for m, d in zip(raw, demangled):
            if len(m.split()) == 3:
                plain = d.split(None, 2)[2]
                self.symbols[re.split(r"\(", plain)[0]] = m.split()[2]

    def __getattr__(self, name):
        return getattr(self.lib, self.symbols.get(name, name))


@pytest.fixture(scope="session")
def host():
    return {name: HostLibrary(name) for name in ("Vesmar", "Ranoke", "Fendral", "Duvlin", "Lumbro")}


def u8p(array):
    return array.ctypes.data_as(ctypes.POINTER(ctypes.c_uint8))


def band_image(width=100, height=80, left=40, right=60, low=40, high=200, horizontal=False):
    img = np.full((height, width), low, np.uint8)
    if horizontal:
        img[left:right, :] = high
    else:
        img[:, left:right] = high
    return img


def disc_image(size=101, cx=50, cy=50, radius=30):
    y, x = np.mgrid[:size, :size]
    return np.where((x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2, 255, 0).astype(np.uint8)
