"""visionsuite: the five machine-vision libraries from Python.

Two layers:

* the exact layer, ``visionsuite.vesmar``, ``.ranoke``, ``.fendral``,
  ``.duvlin`` and ``.lumbro``: every export under its export name, one to one;
* the Python layer here: functions with option names, dataclass results and
  numpy arrays (``measure_band``, ``threshold``, ``fit_circle``, ``sobel``, ...).

``visionsuite.batch`` runs one of them over many image files, on local worker
processes or a Dask cluster; ``read_image`` reads a file to 8-bit gray as
visiontool does.

Examples
--------
>>> import numpy as np, visionsuite
>>> img = np.full((80, 100), 40, np.uint8)
>>> img[:, 40:60] = 200
>>> round(visionsuite.measure_band(img, (10, 10, 89, 69)).width, 3)
20.0
"""
from ._version import __version__
from . import vesmar, ranoke, fendral, duvlin, lumbro
from ._core import have_image_reader
from ._core import read_image as _read_image
from .filters import chain_code, edge_points, equalize, median, rotate, sharpen, smooth, sobel, thin, zoom
from .measure import fit_circle, fit_circle_points, fit_line, measure_band, threshold
from .morphology import closing, dilate, erode, gradient, opening, tophat
from .results import Band, ChainCode, Circle, Line, Profile, Threshold


def read_image(path, *, bits=16, page=0):
    """Read an image file as 8-bit gray, by the reader visiontool uses.

    Palettes are expanded, alpha is dropped, 16-bit samples give their top 8
    bits (or, with `bits` = N significant bits, v >> (N - 8)), and colour
    becomes gray = (299 R + 587 G + 114 B + 500) / 1000 in integers.

    Parameters
    ----------
    path : str or os.PathLike
        PNG, JPEG, TIFF, PNM, BMP or WebP file.
    bits : int
        Significant bits of 16-bit samples (1..16).
    page : int
        Page of a multi-page file, from 0.

    Returns
    -------
    numpy.ndarray
        2-D uint8 array (height, width).

    Raises
    ------
    ValueError
        An unreadable, corrupt or unsupported file, or a page it does not hold.

    Examples
    --------
    >>> import os, tempfile, numpy as np, visionsuite
    >>> from PIL import Image
    >>> path = os.path.join(tempfile.mkdtemp(), "rgb.png")
    >>> Image.fromarray(np.array([[[255, 0, 0], [0, 0, 255]]], np.uint8)).save(path)
    >>> visionsuite.read_image(path).tolist()
    [[76, 29]]
    """
    import os

    if isinstance(bits, bool) or not isinstance(bits, int):
        raise TypeError(f"bits: expected an integer, got {type(bits).__name__}")
    if isinstance(page, bool) or not isinstance(page, int):
        raise TypeError(f"page: expected an integer, got {type(page).__name__}")
    return _read_image(os.fspath(path), bits, page)


__all__ = [
    "__version__", "vesmar", "ranoke", "fendral", "duvlin", "lumbro", "batch", "read_image", "have_image_reader",
    "measure_band", "threshold", "fit_circle", "fit_circle_points", "fit_line",
    "dilate", "erode", "opening", "closing", "tophat", "gradient",
    "sobel", "smooth", "median", "sharpen", "equalize", "rotate", "zoom", "thin", "chain_code", "edge_points",
    "Band", "Line", "Profile", "Threshold", "Circle", "ChainCode",
]


def __getattr__(name):
    # visionsuite.batch is imported on first use, so that
    # `python3 -m visionsuite.batch` runs it as a fresh module.
    if name == "batch":
        import importlib

        return importlib.import_module(".batch", __name__)
    raise AttributeError(f"module 'visionsuite' has no attribute {name!r}")
