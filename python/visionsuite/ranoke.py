"""Ranoke exports under their export names, one to one (see ``help()`` of each).

Arguments come in the export's order; images are 2-D C-contiguous uint8
arrays (a non-contiguous array is copied, except where the export changes it in
place); outputs that the export writes through pointers come back after its
return value. Every extent the export can read or write is checked first.

Ranoke keeps no state: calls take no lock and run in parallel from several
threads (the GIL is released during each call).
"""
from ._core import ranoke as _exports

__all__ = [name for name in dir(_exports) if not name.startswith("_") and name != "lock"]
globals().update({name: getattr(_exports, name) for name in __all__})
lock = getattr(_exports, "lock", None)
del _exports
