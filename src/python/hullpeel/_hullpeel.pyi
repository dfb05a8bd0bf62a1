"""Convex layers (onion-peeling depth) of 3-d point sets, in process."""

from typing import Callable, Literal, Optional, Union

import numpy
import numpy.typing

__version__: str

class QhullError(RuntimeError):
    """The qhull engine refused the points left for a layer."""

    layer: int
    code: int

def convex_layers(
    points: numpy.typing.ArrayLike,
    *,
    engine: Literal["exact", "qhull"] = "exact",
    threads: Optional[int] = None,
    progress: Union[bool, Callable[[int, int], object], None] = False,
) -> numpy.typing.NDArray[numpy.int32]:
    """The convex layer of every row of an (n, 3) array, in row order."""
    ...
