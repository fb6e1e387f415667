"""Measurements of the Python layer: the marker band (Vesmar), thresholds
(Lumbro), circle and line fits (Fendral).

Each function holds its library's lock for its whole sequence of calls (set
parameters, run, read results), so it may be called from several threads.
"""
import math

import numpy as np

from . import _checks
from ._core import fendral as _fdv
from ._core import lumbro as _lum
from ._core import vesmar as _ves
from .results import Band, Circle, Line, Profile, Threshold, direction_angle

_ORIENTATIONS = {"vertical": 0, "horizontal": 1}
_SAMPLINGS = {"direct": 0, "bilinear": 1, "inverse-distance": 2, "cubic": 3}
_EDGE_METHODS = {"subpixel": 4, "whole": 0}
_THRESHOLD_METHODS = {"min-error": 0, "otsu": 1, "fixed": 2, "quantized": 3, "intermeans": 4}


def _line(start, end, slope, intercept):
    start = (float(start[0]), float(start[1]))
    end = (float(end[0]), float(end[1]))
    return Line(start=start, end=end, slope=float(slope), intercept=float(intercept),
                angle=direction_angle(start, end))


def measure_band(image, roi, *, orientation="vertical", sampling="direct", edges="subpixel"):
    """Measure the marker band (two near-parallel edges) inside a region.

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 image (a non-contiguous array is copied).
    roi : tuple of int
        (left, top, right, bottom), all bounds inclusive, inside the image.
    orientation : {"vertical", "horizontal"}
        "vertical": the band's edges cross the rows (near-vertical edges);
        "horizontal": they cross the columns.
    sampling : {"direct", "bilinear", "inverse-distance", "cubic"}
        Gray-value sampling along the profile lines.
    edges : {"subpixel", "whole"}
        Edge positions on the profile: sub-pixel or whole indices. Both steps
        of the band are sought (the only kind that is refined).

    Returns
    -------
    Band or None
        The band (width, first, center, second lines, profile), or None when
        the run did not locate it. ``edges`` says how the edges were
        measured: "whole" also when "subpixel" was asked for but the
        refinement kept the whole-index steps.

    Raises
    ------
    TypeError, ValueError
        Bad image, a roi outside the image, an unknown option name, or a
        region the library refuses.

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.full((80, 100), 40, np.uint8)
    >>> img[:, 40:60] = 200
    >>> band = visionsuite.measure_band(img, (10, 10, 89, 69))
    >>> round(band.width, 3), band.edges
    (20.0, 'subpixel')
    >>> [round(v, 1) for v in band.center.start], round(band.center.angle, 1)
    ([50.0, 10.0], 90.0)
    >>> visionsuite.measure_band(np.full((80, 100), 40, np.uint8), (10, 10, 89, 69)) is None
    True
    """
    img = _checks.image(image)
    left, top, right, bottom = _checks.roi(roi, img)
    orient = _checks.choice(orientation, "orientation", _ORIENTATIONS)
    sample = _checks.choice(sampling, "sampling", _SAMPLINGS)
    method = _checks.choice(edges, "edges", _EDGE_METHODS)
    height, width = img.shape
    with _ves.lock:
        result, handle = _ves.VesmarAlloc(2, width, height)
        if result != 1:
            raise MemoryError("measure_band: no measurement object could be created")
        try:
            _ves.VesmarSetParam(handle, 4, left, top)
            _ves.VesmarSetParam(handle, 5, right, bottom)
            _ves.VesmarSetParam(handle, 9, orient)
            _ves.VesmarSetParam(handle, 7, 2)
            _ves.VesmarSetParam(handle, 2, sample)
            _ves.VesmarSetParam(handle, 1, method)
            if _ves.VesmarFindMarker(handle, img) != 1:
                raise ValueError(f"roi: the band measurement refuses the region {(left, top, right, bottom)} "
                                 f"of the {width} x {height} image")
            _, located = _ves.VesmarInquire(handle, 4)
            if located != 1.0:
                return None
            _, distance = _ves.VesmarInquire(handle, 0)
            _, slopes, intercepts = _ves.VesmarInquire(handle, 1)
            _, sx, sy = _ves.VesmarInquire(handle, 2)
            _, ex, ey = _ves.VesmarInquire(handle, 3)
            _, n, steps = _ves.VesmarInquire(handle, 5)
            values = _ves.VesmarInquire(handle, 6)[1] if n >= 1 else np.zeros(0)
        finally:
            _ves.VesmarFree(handle)
    lines = [_line((sx[i], sy[i]), (ex[i], ey[i]), slopes[i], intercepts[i]) for i in range(3)]
    profile = None
    if n >= 1:
        profile = Profile(values=values, rising_step=int(steps[0]), falling_step=int(steps[1]),
                          rising_position=float(steps[2]), falling_position=float(steps[3]))
    # Where the sub-pixel refinement cannot place the two edges the library
    # keeps the whole-index steps: the band was then measured in whole indices.
    measured = edges
    if profile is None or (profile.rising_position == profile.rising_step and
                           profile.falling_position == profile.falling_step):
        measured = "whole"
    return Band(width=float(distance), first=lines[0], center=lines[1], second=lines[2], edges=measured,
                profile=profile)


def threshold(image, method="otsu", *, roi=None, value=None, invert=False, factor=0.0, shift=4):
    """Binarize an image, or a region of it, by a fixed or an automatic threshold.

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 image (a non-contiguous array is copied).
    method : {"min-error", "otsu", "intermeans", "fixed", "quantized"}
        "min-error" (log-variance criterion), "otsu", "intermeans" (iterative
        intermeans) select the threshold from the histogram; "fixed" uses
        `value`; "quantized" compares `value` with the pixels after their
        `shift` low bits are cleared.
    roi : tuple of int, optional
        (left, top, right, bottom), inclusive; pixels outside it are 0 in the
        result. None: the whole image.
    value : int, optional
        The threshold of "fixed" and "quantized" (required there, refused by
        the automatic methods).
    invert : bool
        False: pixels >= threshold become 255; True: pixels <= threshold.
    factor : float
        Adjustment of the "otsu" and "intermeans" thresholds: T + round(T * factor)
        (T - ... when inverted).
    shift : int
        Low bits cleared by "quantized" (0..7; 8 and more clear everything).

    Returns
    -------
    Threshold
        ``image`` (0 / 255) and the threshold ``value`` applied.

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> img = np.array([[10, 10, 200, 200]] * 2, np.uint8)
    >>> t = visionsuite.threshold(img, "otsu")
    >>> t.value, t.image.tolist()
    (105, [[0, 0, 255, 255], [0, 0, 255, 255]])
    >>> visionsuite.threshold(img, "fixed", value=200).image[0].tolist()
    [0, 0, 255, 255]
    """
    img = _checks.image(image)
    code = _checks.choice(method, "method", _THRESHOLD_METHODS)
    fixed = code in (2, 3)
    if fixed and value is None:
        raise ValueError(f"value: method {method!r} needs a threshold value")
    if not fixed and value is not None:
        raise ValueError(f"value: method {method!r} selects its own threshold; leave value out")
    if value is not None:
        value = _checks.integer(value, "value")
    factor = _checks.real(factor, "factor")
    shift = _checks.integer(shift, "shift")
    if shift < 0:
        raise ValueError(f"shift: expected 0 or more, got {shift}")
    height, width = img.shape
    box = None if roi is None else _checks.roi(roi, img)
    with _lum.lock:
        _lum.SetThreshParam(1, 1 if invert else 0)
        _lum.SetThreshParam(5, factor)
        _lum.SetThreshParam(6, shift)
        if value is not None:
            _lum.SetThreshParam(0, value)
        if box is None:
            _, out = _lum.GlobalBinarize(img, width, height, code)
        else:
            left, top, right, bottom = box
            _, out = _lum.ROIBinarize(img, width, height, left, top, right + 1, bottom + 1, code)
        _, applied = _lum.GetThreshParam(0)
    return Threshold(image=out, value=int(applied), method=method)


def _circle(cx, cy, radius, pts):
    if not (math.isfinite(cx) and math.isfinite(cy) and math.isfinite(radius)):
        return None
    if len(pts):
        residuals = np.abs(np.hypot(pts[:, 0] - cx, pts[:, 1] - cy) - radius)
        rms, worst = float(np.sqrt(np.mean(residuals ** 2))), float(residuals.max())
    else:
        rms = worst = float("nan")
    return Circle(center=(float(cx), float(cy)), radius=float(radius), rms=rms, max_residual=worst,
                  n_points=int(len(pts)))


def _white_boundary(img, box):
    """The first white (255) pixel of every column from the top and from the
    bottom and of every row from the left and from the right of box."""
    left, top, right, bottom = box
    white = img[top:bottom + 1, left:right + 1] == 255
    found = []
    for axis, flip in ((0, False), (0, True), (1, False), (1, True)):
        w = white[::-1] if (axis == 0 and flip) else white[:, ::-1] if flip else white
        has = w.any(axis=axis)
        first = w.argmax(axis=axis)
        lines = np.nonzero(has)[0]
        pos = first[has]
        if flip:
            pos = (white.shape[axis] - 1) - pos
        if axis == 0:
            found.append(np.column_stack([lines + left, pos + top]))
        else:
            found.append(np.column_stack([pos + left, lines + top]))
    return np.concatenate(found).astype(np.float64)


def fit_circle(image, *, method="robust", rect=None):
    """Fit a circle to the white (255) disc or ring of a binary image.

    Parameters
    ----------
    image : numpy.ndarray
        2-D uint8 binary image (white = 255; a non-contiguous array is copied).
    method : {"robust", "least-squares"}
        "robust": centres of boundary point triples with outlier rejection
        and the median radius; "least-squares": algebraic fit of all boundary
        points.
    rect : tuple of int, optional
        (left, top, right, bottom), inclusive; None: the whole image.

    Returns
    -------
    Circle or None
        None when the fit fails. ``n_points``, ``rms`` and ``max_residual``
        refer to the boundary points the fit used (for "robust", those whose
        distance lies in its radius band).

    Examples
    --------
    >>> import numpy as np, visionsuite
    >>> y, x = np.mgrid[:101, :101]
    >>> disc = np.where((x - 50) ** 2 + (y - 50) ** 2 <= 30 ** 2, 255, 0).astype(np.uint8)
    >>> c = visionsuite.fit_circle(disc)
    >>> [round(v, 1) for v in c.center], round(c.radius)
    ([50.0, 50.0], 30)
    >>> visionsuite.fit_circle(np.zeros((50, 50), np.uint8)) is None
    True
    """
    img = _checks.image(image)
    code = _checks.choice(method, "method", {"robust": 0, "least-squares": 1})
    box = _checks.roi(rect, img, "rect")
    height, width = img.shape
    pts = _white_boundary(img, box)
    with _fdv.lock:
        if code == 0:
            if _fdv.FDV_CircleFitting(box, img, width) != 1:
                return None
            data = _fdv.FDV_CircleDataGet()
            cx, cy, radius = data.centerX, data.centerY, data.radius
            param = _fdv.FDV_CircleParmeterGet()
            span = box[2] - box[0] + 1
            d = np.hypot(pts[:, 0] - cx, pts[:, 1] - cy)
            pts = pts[(d > span * param.radiusLow) & (d < span * param.radiusHigh)]
        else:
            if len(pts) < 3:
                return None
            _, cx, cy, radius = _fdv.FDV_CircleFittingByLS(box, img, width, 0)
    return _circle(cx, cy, radius, pts)


def fit_circle_points(points, *, method="least-squares"):
    """Fit a circle to points.

    Parameters
    ----------
    points : array_like
        (N, 2) integer x, y.
    method : {"least-squares", "robust"}
        "least-squares": algebraic fit; "robust": triples with outlier
        rejection and the median radius (needs at least 10 points).

    Returns
    -------
    Circle or None
        None when the fit fails or is not finite.

    Examples
    --------
    >>> import visionsuite
    >>> c = visionsuite.fit_circle_points([(10, 0), (0, 10), (-10, 0), (0, -10)])
    >>> [round(v, 6) + 0 for v in c.center], round(c.radius, 6), c.n_points
    ([0.0, 0.0], 10.0, 4)
    """
    pts = _checks.points(points, integer_only=True)
    code = _checks.choice(method, "method", {"least-squares": 0, "robust": 1})
    with _fdv.lock:
        if code == 0:
            if len(pts) < 3:
                return None
            cx, cy, radius = _fdv.FDV_ComputeCircleByLS(pts, len(pts))
        else:
            result, cx, cy, radius = _fdv.FDV_CircleFittingPoint(pts, len(pts))
            if result != 1:
                return None
    return _circle(cx, cy, radius, pts.astype(np.float64))


def fit_line(points, *, method="least-squares"):
    """Fit a straight line y = slope * x + intercept to points.

    Parameters
    ----------
    points : array_like
        (N, 2) x, y; integers, or reals for "least-squares".
    method : {"least-squares", "median"}
        "least-squares" (at least 5 points); "median": the line through the
        x-medians of the first and second half of the list (at least 4
        integer points).

    Returns
    -------
    Line or None
        The line from the smallest to the largest x of the points; None when
        the fit declines or is not finite (a vertical point set).

    Examples
    --------
    >>> import visionsuite
    >>> line = visionsuite.fit_line([(x, 2 * x + 3) for x in range(6)])
    >>> round(line.slope, 9), round(line.intercept, 9), round(line.angle, 3)
    (2.0, 3.0, 63.435)
    """
    code = _checks.choice(method, "method", {"least-squares": 0, "median": 1})
    pts = _checks.points(points, integer_only=(code == 1))
    with _fdv.lock:
        if code == 1:
            slope, intercept = _fdv.FDV_LineFittingByMED(pts, len(pts))
        elif pts.dtype.kind == "f":
            slope, intercept = _fdv.FDV_LineFittingByLSD(pts, len(pts))
        else:
            slope, intercept = _fdv.FDV_LineFittingByLS(pts, len(pts))
    if not (math.isfinite(slope) and math.isfinite(intercept)):
        return None
    x0, x1 = float(pts[:, 0].min()), float(pts[:, 0].max())
    return _line((x0, slope * x0 + intercept), (x1, slope * x1 + intercept), slope, intercept)
