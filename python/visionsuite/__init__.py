"""visionsuite: the five machine-vision libraries from Python."""
from ._version import __version__
from . import vesmar, ranoke, fendral, duvlin, lumbro
from ._core import read_image
