"""Convex layers (onion-peeling depth) of point sets, in process.

convex_layers(points) gives every row of an (n, d) array its layer, d from
2 to 8; layer_hulls(points) gives the layers with the hull of each (as
triangles in 3-d, as a ring of rows in the plane) and
peeling_depth(queries, data) the depth of any points
in the layers of data (peeling_depth(data): of the data's own points).
QhullError is raised when the qhull engine refuses a remainder."""

# The public names are plain Python, so that they pickle by reference
# (multiprocessing sends hullpeel.convex_layers to its workers by name);
# the compiled extension _hullpeel does the work.
from typing import Callable, List, Literal, NamedTuple, Optional, SupportsIndex, Union, overload

import numpy
import numpy.typing

from . import _hullpeel

__version__: str = _hullpeel.__version__
__all__ = ["LayerHulls", "LayerRings", "QhullError", "convex_layers", "layer_hulls", "peeling_depth"]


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
    values: Literal["decimal", "binary"] = "decimal",
) -> numpy.typing.NDArray[numpy.int32]:
    """The convex layer of every point: its depth in an onion peeling of the set.

    Layer k is the set of extreme points (vertices of the convex hull) of the
    points left after layers 0..k-1 are removed, until no point is left.
    Points with equal coordinates (by value: 1 and 1.0 are one point) share
    one layer. Points inside a face or on an edge of a hull are not extreme;
    they stay for a later layer. A 3-d set of fewer than 4 points is layer 0
    (all of them are extreme); three collinear leftovers give their middle
    point the next layer.

    points: anything numpy.asarray(points, dtype=numpy.float64) turns into
        shape (n, d), d from 2 to 8 (one row a point). A C-contiguous float64
        array is read in place; any other input (lists, int or float32
        arrays, strided views) is converted once. An empty array, of shape
        (0, d) or (0,), has no points.
    engine: "exact" (exact predicates; never refuses a remainder; 2 and 3
        dimensions) or "qhull" (the qhull library in floating point, with the
        qhull program's options; 2 to 8 dimensions; refuses flat remainders
        and coordinates beyond 1e100).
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
    values: "decimal" (the default) peels, with engine="exact", the decimal
        values the doubles print as: each column whose shortest decimals
        (what repr shows, and what numpy.loadtxt read from a file) have at
        most k digits after the point is peeled as those decimals times
        10^k, exact integers, where they fit below 2^53 (shifted by one
        integer if need be); a column with a value of 16 significant digits
        or more keeps its doubles. A point exactly on a face in decimal
        terms (0.1, 0.1, 0.8 on x + y + z = 1) is then on it, and a change
        of units never changes a layer. "binary" peels the doubles as they
        are (engine="qhull" always does).

    Returns a numpy.ndarray of int32, shape (n,): one layer per row, in row
    order. Ctrl-C during the run raises KeyboardInterrupt.

    Raises ValueError for a shape other than (n, d) with d from 2 to 8,
    complex numbers ("points must hold real numbers, got complex128", even
    with every imaginary part 0), engine="exact" on 4 dimensions or more, a
    NaN or infinite coordinate
    (naming the first such row, counted from 0), an unknown engine or
    values, a threads value that is not a positive integer or a progress value that
    is neither a bool nor a callable; QhullError (a RuntimeError) when the
    qhull engine refuses a remainder; MemoryError when the library runs out
    of memory, and RuntimeError when it fails otherwise.

    A cube around one point, and a square around one:

    >>> import hullpeel
    >>> cube = [[x, y, z] for x in (0, 2) for y in (0, 2) for z in (0, 2)]
    >>> hullpeel.convex_layers(cube + [[1, 1, 1]])
    array([0, 0, 0, 0, 0, 0, 0, 0, 1], dtype=int32)
    >>> hullpeel.convex_layers([[0, 0], [2, 0], [0, 2], [2, 2], [1, 1]])
    array([0, 0, 0, 0, 1], dtype=int32)
    """
    return _hullpeel.convex_layers(points, engine, threads, progress, values)


class LayerHulls(NamedTuple):
    """The layers of a point set and the hull of each layer, over its rows.

    layers: int32 (n,), the layer of every row, as convex_layers gives it.
    triangles: int32 (m, 3), rows of the points: the hull of every layer
        whose points span 3-d cut into triangles, counter-clockwise seen
        from outside; a flat layer's polygon cut into triangles, each once.
    triangle_layers: int32 (m,), the layer of each triangle.
    segments: int32 (s, 2), the segment of each layer of two points
        (a collinear layer). A layer of one point has neither.
    segment_layers: int32 (s,), the layer of each segment.

    Points with equal coordinates are named by the first row holding them."""

    layers: numpy.typing.NDArray[numpy.int32]
    triangles: numpy.typing.NDArray[numpy.int32]
    triangle_layers: numpy.typing.NDArray[numpy.int32]
    segments: numpy.typing.NDArray[numpy.int32]
    segment_layers: numpy.typing.NDArray[numpy.int32]


class LayerRings(NamedTuple):
    """The layers of a point set in the plane and the polygon of each layer, over its rows.

    layers: int32 (n,), the layer of every row, as convex_layers gives it.
    rings: a list of int32 arrays, one a layer in layer order: the rows of
        the layer's corners counter-clockwise from the least x (then least
        y), the first not repeated at the end, no point inside an edge. A
        collinear layer's ring is its two ends, a one-point layer's its
        point. These are the depth contours of the set.

    Points with equal coordinates are named by the first row holding them
    (the copies are in the layer, not in the ring)."""

    layers: numpy.typing.NDArray[numpy.int32]
    rings: List[numpy.typing.NDArray[numpy.int32]]


def layer_hulls(
    points: numpy.typing.ArrayLike,
    *,
    engine: Literal["exact", "qhull"] = "exact",
    threads: Optional[SupportsIndex] = None,
    values: Literal["decimal", "binary"] = "decimal",
) -> Union[LayerHulls, LayerRings]:
    """The convex layers of 3-d or 2-d points and the hull of every layer.

    The hull of layer k is the hull of the points left before layer k is
    peeled: its corners are exactly the points of layer k, and the hulls
    are nested. points must have shape (n, 3) or (n, 2) (a ValueError says
    so otherwise). For 3-d points the result is a LayerHulls (triangles);
    for 2-d points a LayerRings: each layer's polygon as a ring of rows,
    counter-clockwise, the first not repeated. engine, threads and values
    are taken, and refused,
    as convex_layers takes them (the triangles name rows: their corners are
    the array's own values); the layers are convex_layers' own. The GIL is
    released while the library works; Ctrl-C raises KeyboardInterrupt.

    A tetrahedron around one point: four triangles of layer 0, and the
    point alone as layer 1, with no triangle.

    >>> import hullpeel
    >>> hulls = hullpeel.layer_hulls([[0, 0, 0], [4, 0, 0], [0, 4, 0], [0, 0, 4], [1, 1, 1]])
    >>> hulls.layers
    array([0, 0, 0, 0, 1], dtype=int32)
    >>> hulls.triangles.shape, hulls.triangle_layers.tolist(), hulls.segments.shape
    ((4, 3), [0, 0, 0, 0], (0, 2))

    A square around a segment: the square's ring from its lowest-left
    corner, then the segment's two ends.

    >>> rings = hullpeel.layer_hulls([[0, 0], [4, 0], [4, 4], [0, 4], [1, 2], [3, 2], [2, 2]])
    >>> rings.layers
    array([0, 0, 0, 0, 1, 1, 2], dtype=int32)
    >>> [ring.tolist() for ring in rings.rings]
    [[0, 1, 2, 3], [4, 5], [6]]
    """
    result = _hullpeel.layer_hulls(points, engine, threads, values)
    if len(result) == 3:
        layers, ring_rows, ring_starts = result
        rings = [ring_rows[ring_starts[k] : ring_starts[k + 1]] for k in range(len(ring_starts) - 1)]
        return LayerRings(layers, rings)
    return LayerHulls(*result)


@overload
def peeling_depth(
    queries: numpy.typing.ArrayLike,
    data: Optional[numpy.typing.ArrayLike] = None,
    *,
    normalize: None = None,
    engine: Literal["exact", "qhull"] = "exact",
    threads: Optional[SupportsIndex] = None,
    values: Literal["decimal", "binary"] = "decimal",
    convention: Literal["hullpeel", "ddalpha"] = "hullpeel",
) -> numpy.typing.NDArray[numpy.int32]: ...


@overload
def peeling_depth(
    queries: numpy.typing.ArrayLike,
    data: Optional[numpy.typing.ArrayLike] = None,
    *,
    normalize: Literal["n", "layers"],
    engine: Literal["exact", "qhull"] = "exact",
    threads: Optional[SupportsIndex] = None,
    values: Literal["decimal", "binary"] = "decimal",
    convention: Literal["hullpeel", "ddalpha"] = "hullpeel",
) -> numpy.typing.NDArray[numpy.float64]: ...


def peeling_depth(
    queries: numpy.typing.ArrayLike,
    data: Optional[numpy.typing.ArrayLike] = None,
    *,
    normalize: Optional[Literal["n", "layers"]] = None,
    engine: Literal["exact", "qhull"] = "exact",
    threads: Optional[SupportsIndex] = None,
    values: Literal["decimal", "binary"] = "decimal",
    convention: Literal["hullpeel", "ddalpha"] = "hullpeel",
) -> Union[numpy.typing.NDArray[numpy.int32], numpy.typing.NDArray[numpy.float64], numpy.int32, numpy.float64]:
    """The peeling depth of every query point in the convex layers of data.

    The depth of q is the number of layers k whose hull (of the points left
    before layer k is peeled) holds q, on its boundary or inside: a point of
    data's layer k has depth k + 1, a point outside the hull of all the
    data depth 0. Decided with exact predicates, whatever the engine that
    peels the data.

    queries, data: anything numpy.asarray(..., dtype=numpy.float64) turns
        into shape (n, 3) or (n, 2), the same in both, as convex_layers
        takes points; in the plane each layer's hull is its polygon, and a
        query on an edge is held. A single query of shape (3,) or (2,),
        such as [1, 2, 3], gives a single depth. data None (or left out) takes the
        queries as the data: peeling_depth(x) is the depth of every row of
        x in the layers of x.
    normalize: None for the depth as an int32 count; "n" for the depth over
        the number of data rows, "layers" for the depth over the number of
        layers, as float64 (0 when data is empty).
    engine, threads: as convex_layers takes them, for peeling the data.
    values: as convex_layers takes it; with "decimal" the queries and the
        data share each column's scale, so a query exactly on a face in
        decimal terms is on it.
    convention: "hullpeel" (equal rows are one point, every remainder down
        to the last point a layer of its own), or "ddalpha" for the depths
        of R's ddalpha::depth.qhpeeling(x, data): every row a point of its
        own (a corner's copies stay for the hulls that follow), and no hull
        of the last d + 1 rows or fewer. With normalize="n" its numbers,
        exactly.

    Returns a numpy.ndarray of shape (len(queries),), in query order; for a
    single query its one element, a numpy.int32 (a
    numpy.float64 with normalize). The GIL is released while the library
    works; Ctrl-C raises KeyboardInterrupt.

    Raises ValueError as convex_layers does, naming the array ("queries
    have 2 columns and data 3: peeling_depth needs points of one
    dimension", "data must hold real numbers, got complex128") and the row
    ("query row 3: ...", "data row 7: ..."), and for a normalize other than
    None, "n" or "layers" and a convention other than "hullpeel" or
    "ddalpha"; QhullError, MemoryError and RuntimeError as
    convex_layers.

    >>> import hullpeel
    >>> cube = [[x, y, z] for x in (0, 2) for y in (0, 2) for z in (0, 2)]
    >>> hullpeel.peeling_depth([[1, 1, 1], [0, 0, 0], [5, 5, 5]], cube + [[1, 1, 1]])
    array([2, 1, 0], dtype=int32)
    >>> print(hullpeel.peeling_depth([1, 1, 1], cube + [[1, 1, 1]]))
    2
    >>> hullpeel.peeling_depth(cube + [[1, 1, 1]])
    array([1, 1, 1, 1, 1, 1, 1, 1, 2], dtype=int32)
    >>> square = [[0, 0], [4, 0], [4, 4], [0, 4], [1, 1], [3, 1], [2, 3]]
    >>> hullpeel.peeling_depth([[2, 2], [2, 0], [5, 5]], square)
    array([2, 1, 0], dtype=int32)
    """
    query_rows = numpy.asarray(queries)
    single = query_rows.ndim == 1 and query_rows.shape[0] > 0
    if single:
        query_rows = query_rows[numpy.newaxis, :]  # a view: the one row, read in place
    data_rows = query_rows if data is None else data
    depths = _hullpeel.peeling_depth(query_rows, data_rows, normalize, engine, threads, values, convention)
    return depths[0] if single else depths
