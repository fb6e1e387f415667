"""Image operators of the Python layer (Ranoke): edge images and points,
smoothing, sharpening, equalisation, transforms, thinning and chain codes.

Ranoke keeps no state: these functions run in parallel from several threads
(the GIL is released during each library call). Regions are inclusive
(left, top, right, bottom); where an operator takes an exclusive right or
bottom the conversion happens here.
"""
import numpy as np

from . import _checks
from ._core import ranoke as _rnk
from .results import ChainCode

_DIRECTIONS = {"down": 0, "up": 1, "right": 2, "left": 3}


def sobel(image, *, threshold=0, roi=None):
    """Sobel edge image: 255 where floor(max(|Gx|, |Gy|) / 4) > threshold.

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 image (a non-contiguous array is copied).
    threshold : int
        Edge threshold on the Sobel magnitude divided by 4.
    roi : tuple of int, optional
        (left, top, right, bottom), inclusive. The operator evaluates the
        pixels one inside it (it reads their neighbours); the rest is 0.

    Returns
    -------
    numpy.ndarray
        0 / 255 edge image of the image's shape.

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.zeros((6, 8), np.uint8)
    >>> img[:, 4:] = 200
    >>> visionsuite.sobel(img, threshold=100)[2].tolist()
    [0, 0, 0, 255, 255, 0, 0, 0]
    """
    img = _checks.image(image)
    left, top, right, bottom = _checks.roi(roi, img)
    t = _checks.integer(threshold, "threshold")
    return _rnk.RNK_Sobel(img, (left, top, right + 1, bottom + 1), img.shape[1], t)


def smooth(image, *, method="box", radius=1):
    """Smoothing filter.

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 image (a non-contiguous array is copied).
    method : {"box", "binomial", "weighted"}
        "box": rounded mean of the (2 radius + 1)^2 window (a frame of
        `radius` pixels keeps the input); "binomial": 3 x 3 binomial mean;
        "weighted": the 5 x 5 weighted mean (weights sum 216, divided by 255).
    radius : int
        Window radius of "box" (2 radius + 1 at most the image's smaller side).

    Returns
    -------
    numpy.ndarray

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.zeros((5, 5), np.uint8)
    >>> img[2, 2] = 90
    >>> int(visionsuite.smooth(img)[2, 2]), int(visionsuite.smooth(img, method="binomial")[2, 2])
    (10, 23)
    """
    img = _checks.image(image)
    code = _checks.choice(method, "method", {"box": 0, "binomial": 1, "weighted": 2})
    h, w = img.shape
    if code == 0:
        r = _checks.integer(radius, "radius")
        if r < 0 or 2 * r + 1 > min(w, h):
            raise ValueError(f"radius: expected 0 <= radius and 2 radius + 1 <= {min(w, h)}, got {r}")
        out = img.copy()
        out[r:h - r, r:w - r] = _rnk.RNK_Smoothing(img, w, h, r)[r:h - r, r:w - r]
        return out
    if code == 1:
        return _rnk.RNK_SmoothingII(img, w, h)
    return _rnk.RNK_Smoothing5x5(img, w, h)


def median(image):
    """3 x 3 median filter (the one-pixel frame keeps the input).

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 image (a non-contiguous array is copied).

    Returns
    -------
    numpy.ndarray

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.zeros((5, 5), np.uint8)
    >>> img[2, 2] = 255
    >>> int(visionsuite.median(img).max())
    0
    """
    img = _checks.image(image)
    return _rnk.RNK_MedianFilter(img, img.shape[1], img.shape[0])


def sharpen(image, *, kernel="eight-neighbour", amount=1.0):
    """Sharpening (the one-pixel frame keeps the input; values clamped to 0..255).

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 image (a non-contiguous array is copied).
    kernel : {"eight-neighbour", "four-neighbour", "diagonal", "unsharp"}
        9 C - the 8 neighbours; 5 C - the 4 edge neighbours; 5 C + the 4
        diagonals - 2 x the 4 edge neighbours; unsharp mask
        (amount + 1) C - amount x the 3 x 3 mean.
    amount : float
        Strength of "unsharp" (0 reproduces the image); refused by the others
        unless left at 1.0.

    Returns
    -------
    numpy.ndarray

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.zeros((3, 3), np.uint8)
    >>> img[1, 1] = 100
    >>> int(visionsuite.sharpen(img)[1, 1]), int(visionsuite.sharpen(img, kernel="four-neighbour")[1, 1])
    (255, 255)
    """
    img = _checks.image(image)
    code = _checks.choice(kernel, "kernel", {"eight-neighbour": 1, "four-neighbour": 2, "diagonal": 3, "unsharp": 4})
    amount = _checks.real(amount, "amount")
    h, w = img.shape
    if code == 4:
        return _rnk.RNK_Sharpen4(img, w, h, amount)
    if amount != 1.0:
        raise ValueError(f"amount: only the 'unsharp' kernel takes an amount, got kernel {kernel!r}")
    return (_rnk.RNK_Sharpen1, _rnk.RNK_Sharpen2, _rnk.RNK_Sharpen3)[code - 1](img, w, h)


def equalize(image):
    """Histogram equalisation.

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 image (a non-contiguous array is copied).

    Returns
    -------
    numpy.ndarray

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.array([[100] * 50 + [200] * 50], np.uint8)
    >>> sorted(set(visionsuite.equalize(img).ravel().tolist()))
    [127, 254]
    """
    img = _checks.image(image)
    return _rnk.RNK_HistogramEqualize(img, img.shape[1], img.shape[0])


def rotate(image, degrees):
    """Rotate counter-clockwise (as seen with rows running down) about
    ((width + 1) / 2, (height + 1) / 2), bilinear; outside pixels become 0.

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 image (a non-contiguous array is copied).
    degrees : float
        Angle in degrees.

    Returns
    -------
    numpy.ndarray
        Image of the same shape.

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.arange(25, dtype=np.uint8).reshape(5, 5)
    >>> bool((visionsuite.rotate(img, 0) == img).all())
    True
    """
    img = _checks.image(image)
    return _rnk.RNK_Rotate(img, img.shape[1], img.shape[0], _checks.real(degrees, "degrees"))


def zoom(image, *, factor=None, step=None):
    """Enlarge by whole factors (bilinear) or shrink by whole steps (sub-sampling).

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 image (a non-contiguous array is copied).
    factor : int or (int, int), optional
        Enlargement factor n or (x, y): the result is (height y, width x).
    step : int or (int, int), optional
        Sub-sampling step n or (x, y): the result is (ceil(height / y),
        width / x); the width must be a multiple of x. Give exactly one of
        `factor` and `step`.

    Returns
    -------
    numpy.ndarray

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.array([[0, 90, 180]] * 2, np.uint8)
    >>> visionsuite.zoom(img, factor=(2, 1))[0].tolist()
    [0, 30, 90, 120, 150, 180]
    >>> visionsuite.zoom(np.arange(16, dtype=np.uint8).reshape(4, 4), step=2).tolist()
    [[0, 2], [8, 10]]
    """
    img = _checks.image(image)
    if (factor is None) == (step is None):
        raise ValueError("factor, step: give exactly one of them")
    h, w = img.shape
    if factor is not None:
        fx, fy = _checks.size(factor, "factor")
        return _rnk.RNK_ZoomImageBilinear(img, w, h, fx, fy)
    sx, sy = _checks.size(step, "step")
    if w % sx:
        raise ValueError(f"step: the width {w} must be a multiple of the x step {sx}")
    return _rnk.RNK_ZoomOutImage(img, w, h, sx, sy)


def thin(image, *, once=False, roi=None):
    """Thin the 255 objects towards one-pixel skeletons (Deutsch's scheme).

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 two-level image; it is not changed (the operator works on a copy).
    once : bool
        True: one iteration; False: until nothing changes.
    roi : tuple of int, optional
        (left, top, right, bottom), inclusive, with one pixel of image around
        it. None: everything but the image's one-pixel border.

    Returns
    -------
    numpy.ndarray

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.zeros((6, 10), np.uint8)
    >>> img[2:4, 1:9] = 255
    >>> np.argwhere(visionsuite.thin(img) == 255)[:, 0].tolist()
    [3, 3, 3, 3, 3, 3]
    """
    img = _checks.image(image).copy()
    mode = 1 if once else 0
    h, w = img.shape
    if roi is None:
        _rnk.RNK_ThinningWithDeutschAlgorithm(img, w, h, mode)
        return img
    left, top, right, bottom = _checks.roi(roi, img)
    if left < 1 or top < 1 or right > w - 2 or bottom > h - 2:
        raise ValueError(f"roi: {roi!r} must leave one pixel of image on every side")
    _rnk.RNK_ThinningWithDeutschAlgorithmInRect(img, w, h, (left, top, right + 1, bottom + 1), mode)
    return img


def chain_code(image, *, roi=None, max_count=10000):
    """Trace the outer boundary of the first 255 object in a region.

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 two-level image (a non-contiguous array is copied).
    roi : tuple of int, optional
        (left, top, right, bottom), inclusive, where the trace starts; its
        right side needs two columns of image beyond it. None: the whole
        image but its last two columns.
    max_count : int
        Most codes stored.

    Returns
    -------
    ChainCode
        ``codes`` (0 right, 1 up-right, ... 7 down-right), ``points`` (the
        pixel each code reaches), perimeter, area and compactness.

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.zeros((8, 8), np.uint8)
    >>> img[2:5, 2:5] = 255
    >>> c = visionsuite.chain_code(img)
    >>> c.codes.tolist(), c.perimeter, c.area
    ([6, 6, 0, 0, 2, 2, 4, 4], 8.0, 4.0)
    """
    img = _checks.image(image)
    h, w = img.shape
    if roi is None:
        if w < 3:
            raise ValueError("image: the trace needs an image at least 3 columns wide")
        box = (0, 0, w - 3, h - 1)
    else:
        box = _checks.roi(roi, img)
        if box[2] + 2 > w - 1:
            raise ValueError(f"roi: the trace reaches two columns right of {roi!r}, outside the image")
    n = _checks.integer(max_count, "max_count")
    if n < 0:
        raise ValueError(f"max_count: expected 0 or more, got {n}")
    codes, points, count = _rnk.RNK_ChainCode(img, w, h, box, n)
    codes, points = codes[:count].copy(), points[:count].copy()
    return ChainCode(codes=codes, points=points, perimeter=_rnk.RNK_GetPerimeter(codes, count),
                     area=_rnk.RNK_GetArea(codes, count), compactness=_rnk.RNK_GetCompactness(codes, count))


_RECT_METHODS = {"gradient": _rnk.RNK_GetGradientEdgePoints, "sobel": _rnk.RNK_GetSobelEdgePoints,
                 "level": _rnk.RNK_GetBinaryEdgePoints}
_SEGMENT_METHODS = {"gradient": _rnk.RNK_GetCenterLineGradientEdgePoints,
                    "centroid": _rnk.RNK_GetCenterLineGradientEdgePointsWithWeight,
                    "centroid-subpixel": _rnk.RNK_GetCenterLineGradientEdgePointsWithWeightD,
                    "level": _rnk.RNK_GetCenterLineBinaryEdgePoints}


def edge_points(image, *, direction, threshold, method="gradient", roi=None, segment=None, search_length=None):
    """First edge points along scan lines, in a region or from a guide segment.

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 image (a non-contiguous array is copied).
    direction : {"down", "up", "right", "left"}
        Scan sense: down or up each column, right or left along each row.
    threshold : int
        Edge threshold ("level": the gray level a pixel reaches).
    method : str
        In a region: "gradient" (central difference > threshold, centroid),
        "sobel" (Sobel magnitude / 4 > threshold, centroid), "level" (first
        pixel >= threshold). From a segment: "gradient" (the pixel beyond the
        difference), "centroid" (rounded gradient centroid), "centroid-subpixel"
        (unrounded, float points), "level" (first pixel > threshold in a
        window centred on the sample).
    roi : tuple of int, optional
        (left, top, right, bottom), inclusive: one scan line per column or
        row. None with no segment: the whole image.
    segment : ((int, int), (int, int)), optional
        Guide segment p1 -> p2, sampled at one-pixel spacing (p2 left out);
        one scan from every sample. Excludes `roi`.
    search_length : int
        Extent of each scan from a sample (segment only, required there).

    Returns
    -------
    numpy.ndarray
        (N, 2) x, y of the points found, int32 (float64 for
        "centroid-subpixel").

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.zeros((10, 20), np.uint8)
    >>> img[:, 10:] = 200
    >>> visionsuite.edge_points(img, direction="right", threshold=50)[:2].tolist()
    [[10, 0], [10, 1]]
    >>> visionsuite.edge_points(img, direction="right", threshold=50, method="level",
    ...                         segment=((8, 5), (8, 8)), search_length=6).tolist()
    [[10, 5], [10, 6], [10, 7]]
    """
    img = _checks.image(image)
    d = _checks.choice(direction, "direction", _DIRECTIONS)
    t = _checks.integer(threshold, "threshold")
    stride = img.shape[1]
    if segment is None:
        if search_length is not None:
            raise ValueError("search_length: applies to a guide segment only")
        fn = _checks.choice(method, "method", _RECT_METHODS)
        return fn(img, _checks.roi(roi, img), stride, t, d)[1]
    if roi is not None:
        raise ValueError("roi, segment: give one of them")
    fn = _checks.choice(method, "method", _SEGMENT_METHODS)
    if search_length is None:
        raise ValueError("search_length: a guide segment needs the extent of its scans")
    if isinstance(segment, (str, bytes)) or len(segment) != 2:
        raise TypeError(f"segment: expected ((x1, y1), (x2, y2)), got {segment!r}")
    return fn(img, segment[0], segment[1], stride, _checks.integer(search_length, "search_length"), t, d)[1]
