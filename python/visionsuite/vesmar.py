"""Vesmar exports under their export names, one to one (see ``help()`` of each).

Arguments come in the export's order; images are 2-D C-contiguous uint8
arrays (a non-contiguous array is copied, except where the export changes it in
place); outputs that the export writes through pointers come back after its
return value. Every extent the export can read or write is checked first.

Each call holds the library's lock (the GIL is released meanwhile), so single
calls are safe from several threads; a sequence of calls that belongs together
(set parameters, run, read results) needs the caller's own lock around it, for
instance this module's ``lock``: ``with lock: ...`` (re-entrant per thread).
"""
from ._core import vesmar as _exports

__all__ = [name for name in dir(_exports) if not name.startswith("_") and name != "lock"]
globals().update({name: getattr(_exports, name) for name in __all__})
lock = getattr(_exports, "lock", None)
del _exports
