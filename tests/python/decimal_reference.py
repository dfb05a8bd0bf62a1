"""Exact convex layers and peeling depths of the decimal values a point
file's text holds, for judging hullpeel-direct and the module: the numbers
are read from the text with fractions.Fraction, put over one denominator
and moved by each axis's least value (scaling and moving keep the layers),
and peeled by brute force in integer arithmetic. Nothing here is shared
with the engine or its reader.

A point of a remainder R is a corner (a vertex of conv(R)) when it is a
strict corner of the polygon R holds in some supporting plane, found from
every triple of R; a flat R is a polygon, a collinear R a segment. A query
q is in conv(R) when it equals a point of R or is no corner of R and q."""
from fractions import Fraction
from itertools import combinations
from math import gcd, lcm


def numbers_of_line(line, labels=True):
    fields = line.split(",")
    return [Fraction(field.strip()) for field in (fields[1:] if labels else fields)]


def integer_rows(texts_of_sets):
    """Every set's rows as integer tuples on one scale and origin: each
    set a list of lines of decimal text (label first)."""
    sets = [[numbers_of_line(line) for line in lines] for lines in texts_of_sets]
    rows = [row for rows in sets for row in rows]
    if not rows:
        return [[] for _ in sets]
    dimension = len(rows[0])
    denominator = lcm(*[value.denominator for row in rows for value in row])
    least = [min(row[axis] for row in rows) for axis in range(dimension)]
    # Each axis over the gcd of its integers: a positive factor an axis
    # keeps every orientation's sign, and 1e300's 300-digit integers would
    # make the brute force crawl.
    shifted = [[int((row[axis] - least[axis]) * denominator) for axis in range(dimension)] for row in rows]
    factors = [gcd(*[row[axis] for row in shifted]) or 1 for axis in range(dimension)]
    return [[tuple(int((row[axis] - least[axis]) * denominator) // factors[axis] for axis in range(dimension))
             for row in rows] for rows in sets]


def cross2(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def polygon_corners(points):
    """The strict corners of the convex hull of distinct 2-d points."""
    points = sorted(set(points))
    if len(points) <= 2:
        return set(points)
    lower, upper = [], []
    for p in points:
        while len(lower) >= 2 and cross2(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(points):
        while len(upper) >= 2 and cross2(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return set(lower[:-1] + upper[:-1])


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross3(u, v):
    return (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])


def dot(u, v):
    return sum(x * y for x, y in zip(u, v))


def drop_axis(points, normal):
    """The points of one plane as 2-d points, by leaving out an axis the
    plane's normal has a part along (an affine bijection of the plane)."""
    axis = max(range(3), key=lambda i: abs(normal[i]))
    return {tuple(p[i] for i in range(3) if i != axis): p for p in points}


def supporting_planes(points):
    """The planes through three of the distinct 3-d points with none of them
    beyond: (normal, a point of it, the points on it, the sign of the points
    off it), and whether all points lie in one plane."""
    planes, seen, flat = [], set(), True
    for a, b, c in combinations(points, 3):
        normal = cross3(sub(b, a), sub(c, a))
        if normal == (0, 0, 0):
            continue
        n0, n1, n2 = normal
        offset = n0 * a[0] + n1 * a[1] + n2 * a[2]
        sides = [n0 * p[0] + n1 * p[1] + n2 * p[2] - offset for p in points]
        if max(sides) > 0 and min(sides) < 0:
            flat = False
            continue
        flat = flat and all(s == 0 for s in sides)
        on_plane = frozenset(p for p, s in zip(points, sides) if s == 0)
        if on_plane not in seen:
            seen.add(on_plane)
            inward = 1 if any(s > 0 for s in sides) else -1
            planes.append((normal, a, on_plane, inward))
    return planes, flat


def space_corners(points):
    """The corners of conv(points), distinct 3-d points."""
    points = list(set(points))
    if len(points) <= 2:
        return set(points)
    planes, _ = supporting_planes(points)
    if not planes:
        # Collinear: the two ends.
        ordered = sorted(points)
        return {ordered[0], ordered[-1]}
    found = set()
    for normal, _, on_plane, _ in planes:
        shown = drop_axis(on_plane, normal)
        found |= {shown[q] for q in polygon_corners(list(shown))}
    return found


def corners(points):
    points = list(points)
    if not points:
        return set()
    return polygon_corners(points) if len(points[0]) == 2 else space_corners(points)


def layers(rows):
    """The layer of every row (equal rows share one)."""
    left = set(rows)
    layer_of = {}
    layer = 0
    while left:
        peeled = corners(left)
        assert peeled, "a remainder without corners"
        for p in peeled:
            layer_of[p] = layer
        left -= peeled
        layer += 1
    return [layer_of[p] for p in rows]


def holds(remainder, planes, q):
    """Whether q is in the closed hull of the distinct points `remainder`:
    inside every supporting plane of a solid one (`planes`, or None), else
    (a polygon, a segment, a point) a point of it or no corner of it and q."""
    if q in remainder:
        return True
    if planes is not None:
        return all(dot(normal, sub(q, a)) * inward >= 0 for normal, a, _, inward in planes)
    return q not in corners(remainder | {q})


def solid_planes(remainder):
    points = list(remainder)
    if len(points[0]) == 3 and len(points) >= 4:
        planes, flat = supporting_planes(points)
        if planes and not flat:
            return planes
    return None


def depths(rows, row_layers, queries):
    """The peeling depth of every query against the layers of rows."""
    count = max(row_layers, default=-1) + 1
    remainders = [set(p for p, k in zip(rows, row_layers) if k >= layer) for layer in range(count)]
    planes = [solid_planes(remainder) for remainder in remainders]
    return [sum(1 for remainder, solid in zip(remainders, planes) if holds(remainder, solid, q)) for q in queries]
