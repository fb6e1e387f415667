"""Duvlin exports under their export names, one to one (see ``help()`` of each)."""
from ._exact import publish

__doc__, __all__, lock = publish(globals(), "duvlin", __doc__)
