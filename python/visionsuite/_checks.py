"""Argument checks of the Python layer: images, regions and option names.

Every failure raises TypeError (wrong type or dtype) or ValueError (wrong
shape, empty, outside the image, unknown option) naming the argument and what
was expected.
"""
import numbers

import numpy as np


def image(value, name="image"):
    """Return `value` as a 2-D C-contiguous uint8 array (copied if not contiguous)."""
    if not isinstance(value, np.ndarray):
        raise TypeError(f"{name}: expected a 2-D numpy.ndarray of dtype uint8, got {type(value).__name__}")
    if value.dtype != np.uint8:
        raise TypeError(f"{name}: expected dtype uint8, got {value.dtype}")
    if value.ndim != 2:
        raise ValueError(f"{name}: expected a 2-D array, got {value.ndim}-D")
    if value.size == 0:
        raise ValueError(f"{name}: the image is empty (shape {value.shape})")
    return np.ascontiguousarray(value)


def integer(value, name):
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise TypeError(f"{name}: expected an integer, got {type(value).__name__}")
    return int(value)


def real(value, name):
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise TypeError(f"{name}: expected a number, got {type(value).__name__}")
    value = float(value)
    if not np.isfinite(value):
        raise ValueError(f"{name}: expected a finite number, got {value}")
    return value


def roi(value, img, name="roi"):
    """An inclusive (left, top, right, bottom) inside the image; None is the whole image."""
    height, width = img.shape
    if value is None:
        return (0, 0, width - 1, height - 1)
    if isinstance(value, (str, bytes)) or not hasattr(value, "__len__") or len(value) != 4:
        raise TypeError(f"{name}: expected (left, top, right, bottom), got {value!r}")
    left, top, right, bottom = (integer(v, f"{name}[{i}]") for i, v in enumerate(value))
    if not (0 <= left <= right < width and 0 <= top <= bottom < height):
        raise ValueError(
            f"{name}: ({left}, {top}, {right}, {bottom}) must satisfy 0 <= left <= right < {width} and "
            f"0 <= top <= bottom < {height} (inclusive bounds inside the {width} x {height} image)"
        )
    return (left, top, right, bottom)


def choice(value, name, table):
    """The code of option `value` in `table` (a dict of names to codes)."""
    if not isinstance(value, str):
        raise TypeError(f"{name}: expected one of {', '.join(map(repr, table))}, got {value!r}")
    try:
        return table[value]
    except KeyError:
        raise ValueError(f"{name}: expected one of {', '.join(map(repr, table))}, got {value!r}") from None


def size(value, name="size"):
    """An element size: n (n x n) or (columns, rows), each at least 1."""
    if isinstance(value, (tuple, list)):
        if len(value) != 2:
            raise TypeError(f"{name}: expected n or (columns, rows), got {value!r}")
        columns, rows = integer(value[0], f"{name}[0]"), integer(value[1], f"{name}[1]")
    else:
        columns = rows = integer(value, name)
    if columns < 1 or rows < 1:
        raise ValueError(f"{name}: expected sizes of 1 or more, got {value!r}")
    return columns, rows


def points(value, name="points", *, integer_only=False):
    """An (N, 2) array of x, y: int64 for integer input, float64 otherwise."""
    arr = np.asarray(value)
    if arr.dtype.kind not in "iuf" or (integer_only and arr.dtype.kind == "f"):
        kind = "integers" if integer_only else "numbers"
        raise TypeError(f"{name}: expected an (N, 2) array of {kind}, got dtype {arr.dtype}")
    if arr.ndim != 2 or arr.shape[1] != 2:
        raise ValueError(f"{name}: expected shape (N, 2), got {arr.shape}")
    if arr.dtype.kind == "f" and not np.all(np.isfinite(arr)):
        raise ValueError(f"{name}: every coordinate must be finite")
    return arr
