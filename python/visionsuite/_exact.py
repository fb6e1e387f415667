"""What the five exact-layer modules share: each publishes its library's
exports from the extension under their export names, with the same notes."""
from . import _core

_CONVENTIONS = """
Arguments come in the export's order; images are 2-D C-contiguous uint8
arrays (a non-contiguous array is copied, except where the export changes it in
place); outputs that the export writes through pointers come back after its
return value. Every extent the export can read or write is checked first.
"""

_LOCKED = """
Each call holds the library's lock (the GIL is released meanwhile), so single
calls are safe from several threads; a sequence of calls that belongs together
(set parameters, run, read results) needs the caller's own lock around it, for
instance this module's ``lock``: ``with lock: ...`` (re-entrant per thread).
"""

_STATELESS = """
The library keeps no state: calls take no lock and run in parallel from
several threads (the GIL is released during each call).
"""


def publish(namespace, library, summary):
    """Fill `namespace` with the exports of `library`; return its docstring,
    its ``__all__`` and its lock (None for a stateless library)."""
    exports = getattr(_core, library)
    names = [name for name in dir(exports) if not name.startswith("_") and name != "lock"]
    namespace.update({name: getattr(exports, name) for name in names})
    lock = getattr(exports, "lock", None)
    return summary + "\n" + _CONVENTIONS + (_STATELESS if lock is None else _LOCKED), names, lock
