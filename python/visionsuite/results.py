"""Result records of the Python layer: plain dataclasses with a readable
repr and an ``as_dict()`` that turns arrays into lists (ready for JSON)."""
import dataclasses
import math
from typing import Optional, Tuple

import numpy as np


def _plain(value):
    if isinstance(value, np.ndarray):
        return value.tolist()
    if isinstance(value, np.generic):
        return value.item()
    if dataclasses.is_dataclass(value):
        return value.as_dict()
    if isinstance(value, (tuple, list)):
        return [_plain(v) for v in value]
    return value


class _Record:
    def as_dict(self):
        """The record as a dict of plain Python values (arrays become lists)."""
        return {f.name: _plain(getattr(self, f.name)) for f in dataclasses.fields(self)}


def direction_angle(start, end):
    """Degrees of the direction start -> end, x right and y down, in (-180, 180]."""
    angle = math.degrees(math.atan2(end[1] - start[1], end[0] - start[0]))
    return 180.0 if angle <= -180.0 else angle


@dataclasses.dataclass(repr=False)
class Line(_Record):
    """A line segment with its slope-intercept form y = slope * x + intercept.

    ``angle`` is the direction from start to end in degrees, in image
    coordinates (x to the right, y down), in (-180, 180].
    """

    start: Tuple[float, float]
    end: Tuple[float, float]
    slope: float
    intercept: float
    angle: float

    def __repr__(self):
        s, e = self.start, self.end
        return (f"Line(start=({s[0]:.3f}, {s[1]:.3f}), end=({e[0]:.3f}, {e[1]:.3f}), slope={self.slope:.6g}, "
                f"intercept={self.intercept:.6g}, angle={self.angle:.3f})")


@dataclasses.dataclass(repr=False)
class Profile(_Record):
    """The gray-value profile across the band and its steps (whole indices, -1 where none),
    and the rising and falling positions the refinement used (-1 when fewer than 2 edges)."""

    values: np.ndarray
    rising_step: int
    falling_step: int
    rising_position: float
    falling_position: float

    def __repr__(self):
        return (f"Profile(n={len(self.values)}, rising_step={self.rising_step}, falling_step={self.falling_step}, "
                f"rising_position={self.rising_position:.3f}, falling_position={self.falling_position:.3f})")


@dataclasses.dataclass(repr=False)
class Band(_Record):
    """A measured marker band: its width, its two edge lines and centre line."""

    width: float
    first: Line
    center: Line
    second: Line
    edges: str
    profile: Optional[Profile]

    def __repr__(self):
        return (f"Band(width={self.width:.3f}, edges={self.edges!r},\n     first={self.first!r},\n"
                f"     center={self.center!r},\n     second={self.second!r},\n     profile={self.profile!r})")


@dataclasses.dataclass(repr=False)
class Threshold(_Record):
    """A binary image (0 / 255) and the threshold it was made with."""

    image: np.ndarray
    value: int
    method: str

    def __repr__(self):
        h, w = self.image.shape
        return f"Threshold(value={self.value}, method={self.method!r}, image=<{w} x {h}, {int((self.image == 255).sum())} set>)"


@dataclasses.dataclass(repr=False)
class Circle(_Record):
    """A fitted circle; ``rms`` and ``max_residual`` are those of the radial
    residuals |distance - radius| of the ``n_points`` points the fit used."""

    center: Tuple[float, float]
    radius: float
    rms: float
    max_residual: float
    n_points: int

    def __repr__(self):
        return (f"Circle(center=({self.center[0]:.3f}, {self.center[1]:.3f}), radius={self.radius:.3f}, "
                f"rms={self.rms:.3f}, max_residual={self.max_residual:.3f}, n_points={self.n_points})")


@dataclasses.dataclass(repr=False)
class ChainCode(_Record):
    """The boundary trace of one object: codes 0..7 (right, up-right, up, ...,
    down-right), the pixel each code reaches, and the shape measures."""

    codes: np.ndarray
    points: np.ndarray
    perimeter: float
    area: float
    compactness: float

    def __repr__(self):
        return (f"ChainCode(n={len(self.codes)}, perimeter={self.perimeter:.3f}, area={self.area:.1f}, "
                f"compactness={self.compactness:.4f})")
