"""Convex layers (onion-peeling depth) of 3-d point sets, in process.

convex_layers(points) gives every row of an (n, 3) array its layer.
QhullError is raised when the qhull engine refuses a remainder."""

# The public names are plain Python, so that they pickle by reference
# (multiprocessing sends hullpeel.convex_layers to its workers by name);
# the compiled extension _hullpeel does the work.
from typing import Callable, Literal, Optional, SupportsIndex, Union

import numpy
import numpy.typing

from . import _hullpeel

__version__: str = _hullpeel.__version__
__all__ = ["QhullError", "convex_layers"]


class QhullError(RuntimeError):
    """The qhull engine refused the points left for a layer (a flat remainder, for example).

    Its attributes: layer, the layer being peeled; code, qhull's error code."""

    layer: int
    code: int


def convex_layers(
    points: numpy.typing.ArrayLike,
    *,
    engine: Literal["exact", "qhull"] = "exact",
    threads: Optional[SupportsIndex] = None,
    progress: Union[bool, numpy.bool_, Callable[[int, int], object], None] = False,
) -> numpy.typing.NDArray[numpy.int32]:
    """The convex layer of every point: its depth in an onion peeling of the set.

    Layer k is the set of extreme points (vertices of the convex hull) of the
    points left after layers 0..k-1 are removed, until no point is left.
    Points with equal coordinates (by value: 1 and 1.0 are one point) share
    one layer. Points inside a face or on an edge of a hull are not extreme;
    they stay for a later layer. A set of fewer than 4 points is layer 0 (all
    of them are extreme); three collinear leftovers give their middle point
    the next layer.

    points: anything numpy.asarray(points, dtype=numpy.float64) turns into
        shape (n, 3). A C-contiguous float64 array is read in place; any other
        input (lists, int or float32 arrays, strided views) is converted once.
        An empty array, of shape (0, 3) or (0,), has no points.
    engine: "exact" (exact predicates; never refuses a remainder) or "qhull"
        (the qhull library in floating point, with the qhull program's
        options; refuses flat remainders and coordinates beyond 1e100).
    threads: the number of threads, None for every hardware thread; a larger
        number than the machine runs is taken as that many.
    progress: True (or numpy.True_) draws a line on standard error, at most
        ten times a second, and erases it at the end: "merging equal points,
        ..." and "triangulating 1,000,000 points, 3.1 s" before the first
        layer, then "layer 212, 384,201 of 1,000,000 points left, 12.3 s".
        A callable is called as progress(layer, points_left) on the calling
        thread: as progress(0, n) while the points are merged and
        triangulated, then as the layers are peeled, and last as
        progress(last_layer, 0). It is called at most ten times a second, and
        less often if it is slow (its calls take at most a fifth of the run),
        but the first and the last call are always made. An exception it
        raises ends the run and propagates.

    Returns a numpy.ndarray of int32, shape (n,): one layer per row, in row
    order. Ctrl-C during the run raises KeyboardInterrupt.

    Raises ValueError for a shape other than (n, 3), a NaN or infinite
    coordinate (naming the first such row, counted from 0), an unknown engine,
    a threads value that is not a positive integer or a progress value that
    is neither a bool nor a callable; QhullError (a RuntimeError) when the
    qhull engine refuses a remainder; MemoryError when the library runs out
    of memory, and RuntimeError when it fails otherwise.

    A cube around one point:

    >>> import hullpeel
    >>> cube = [[x, y, z] for x in (0, 2) for y in (0, 2) for z in (0, 2)]
    >>> hullpeel.convex_layers(cube + [[1, 1, 1]])
    array([0, 0, 0, 0, 0, 0, 0, 0, 1], dtype=int32)
    """
    return _hullpeel.convex_layers(points, engine, threads, progress)
