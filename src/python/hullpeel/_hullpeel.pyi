"""The compiled part of the package hullpeel; use the package's functions."""

from typing import Callable, Tuple, Union

import numpy
import numpy.typing

__version__: str

def convex_layers(
    points: numpy.typing.ArrayLike,
    engine: object,
    threads: object,
    progress: Union[bool, numpy.bool_, Callable[[int, int], object], None],
    values: object,
) -> numpy.typing.NDArray[numpy.int32]: ...

def layer_hulls(
    points: numpy.typing.ArrayLike,
    engine: object,
    threads: object,
    values: object,
) -> Union[
    Tuple[
        numpy.typing.NDArray[numpy.int32],
        numpy.typing.NDArray[numpy.int32],
        numpy.typing.NDArray[numpy.int32],
        numpy.typing.NDArray[numpy.int32],
        numpy.typing.NDArray[numpy.int32],
    ],
    # 2-d points: the layers, the rings' rows, where each ring starts.
    Tuple[
        numpy.typing.NDArray[numpy.int32],
        numpy.typing.NDArray[numpy.int32],
        numpy.typing.NDArray[numpy.int32],
    ],
]: ...
def peeling_depth(
    queries: numpy.typing.ArrayLike,
    data: numpy.typing.ArrayLike,
    normalize: object,
    engine: object,
    threads: object,
    values: object,
    convention: object,
) -> Union[numpy.typing.NDArray[numpy.int32], numpy.typing.NDArray[numpy.float64]]: ...

# For the tests.
def _rows_address(points: numpy.typing.ArrayLike) -> int: ...
def _fail_as(kind: str) -> None: ...
