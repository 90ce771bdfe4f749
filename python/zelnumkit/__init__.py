"""zelnumkit: the numerics library on NumPy arrays.

Vectors, matrices and 4-D arrays share their storage with NumPy (``.array``
and ``numpy.asarray`` are views); the functions take array-likes, convert a
wrong dtype or order once, and return NumPy arrays. Library exceptions come
back as the classes below (all derived from ``zelnumkit.Error``) with the
library's messages. ``zelnumkit.dask`` runs the 4-D layer statistics and
distance matrices on a Dask cluster.
"""

from ._zelnumkit import *  # noqa: F401,F403
from ._zelnumkit import __version__  # noqa: F401
