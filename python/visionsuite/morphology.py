"""Morphology of the Python layer (Duvlin): dilation, erosion, opening,
closing, top-hat and gradients with a rectangular or disc element.

Every call sets the library's whole state (image size, element, mode,
region) and runs under its lock, so the result never depends on an earlier
call or on another thread.
"""
from . import _checks
from ._core import duvlin as _duv

_ELEMENTS = {"rect": 0, "disc": 1}
_MODES = {"binary": 0, "gray": 1}
_GRADIENTS = {"outer": 0, "inner": 1, "full": 2}


def _run(image, element, size, roi, mode, operation):
    img = _checks.image(image)
    shape = _checks.choice(element, "element", _ELEMENTS)
    gray = _checks.choice(mode, "mode", _MODES)
    columns, rows = _checks.size(size)
    left, top, right, bottom = _checks.roi(roi, img)
    height, width = img.shape
    param = _duv.MORPH_PARAM(width, height, columns, rows, shape, 255, 0, gray, 1, left, top, right, bottom)
    with _duv.lock:
        _duv.DuvlinSet(param)
        result, out = operation(img)
    if result != 1:
        raise ValueError(f"size: no structuring element of {columns} x {rows} could be built")
    return out


_COMMON = """
    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 image (a non-contiguous array is copied).
    element : {"rect", "disc"}
        Filled rectangle, or disc (radius from the width; odd sizes).
    size : int or (int, int)
        Element size n (n x n) or (columns, rows).
    roi : tuple of int, optional
        (left, top, right, bottom), inclusive; the operation changes only
        pixels inside it. None: the whole image.
    mode : {"binary", "gray"}
        "binary": 255 objects on 0; "gray": max-plus / min-minus with the
        element's values.
"""


def dilate(image, *, element="rect", size=3, roi=None, mode="binary"):
    return _run(image, element, size, roi, mode, _duv.DuvlinDilate)


def erode(image, *, element="rect", size=3, roi=None, mode="binary"):
    return _run(image, element, size, roi, mode, _duv.DuvlinErode)


def opening(image, *, element="rect", size=3, roi=None, mode="binary", count=1):
    count = _checks.integer(count, "count")
    return _run(image, element, size, roi, mode, lambda img: _duv.DuvlinOpenOpt(img, count))


def closing(image, *, element="rect", size=3, roi=None, mode="binary", count=1):
    count = _checks.integer(count, "count")
    return _run(image, element, size, roi, mode, lambda img: _duv.DuvlinCloseOpt(img, count))


def tophat(image, *, element="rect", size=3, roi=None, mode="binary"):
    return _run(image, element, size, roi, mode, _duv.DuvlinGetTopHatImage)


def gradient(image, *, element="rect", size=3, roi=None, mode="binary", kind="full"):
    code = _checks.choice(kind, "kind", _GRADIENTS)
    return _run(image, element, size, roi, mode, lambda img: _duv.DuvlinGetGradientImage(code, img))


_EXAMPLE = """
    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.zeros((7, 7), np.uint8)
    >>> img[3, 3] = 255
    >>> big = visionsuite.dilate(img, size=3)
    >>> int((big == 255).sum())
    9
    >>> {example}
    {result}
"""

_DOCS = {
    dilate: ("Dilate the objects by the element.", "Returns\n    -------\n    numpy.ndarray\n        The dilated image.",
             "int((visionsuite.erode(big, size=3) == 255).sum())", "1"),
    erode: ("Erode the objects by the element.", "Returns\n    -------\n    numpy.ndarray\n        The eroded image.",
            "int((visionsuite.erode(big, size=3) == 255).sum())", "1"),
    opening: ("Opening: `count` erosions, then `count` dilations.\n\n    count : int\n        Number of each "
              "(0 or less copies the image).",
              "Returns\n    -------\n    numpy.ndarray\n        The opened image.",
              "int((visionsuite.opening(img, size=3) == 255).sum())", "0"),
    closing: ("Closing: `count` dilations, then `count` erosions.\n\n    count : int\n        Number of each.",
              "Returns\n    -------\n    numpy.ndarray\n        The closed image.",
              "int((visionsuite.closing(big, size=3) == 255).sum())", "9"),
    tophat: ("Top-hat: the image without its opening.",
             "Returns\n    -------\n    numpy.ndarray\n        What the opening removes.",
             "int((visionsuite.tophat(img, size=3) == 255).sum())", "1"),
    gradient: ("Morphological gradient.\n\n    kind : {\"full\", \"outer\", \"inner\"}\n        dilated without "
               "eroded, dilated without the image, the image without eroded.",
               "Returns\n    -------\n    numpy.ndarray\n        The boundary layer(s).",
               "int((visionsuite.gradient(big, size=3, kind='inner') == 255).sum())", "8"),
}

for _fn, (_summary, _returns, _example, _result) in _DOCS.items():
    _head, _, _extra = _summary.partition("\n\n")
    _fn.__doc__ = (f"{_head}\n{_COMMON}{_extra + chr(10) if _extra else ''}\n    {_returns}\n\n    Raises\n    ------\n"
                   f"    TypeError, ValueError\n        Bad image, roi outside the image, unknown option name.\n"
                   + _EXAMPLE.format(example=_example, result=_result))
del _fn, _summary, _returns, _example, _result, _head, _extra
