"""Convex layers and peeling depths decided by linear programming in exact
rational arithmetic, for judging hullpeel-direct in any dimension: the
numbers are read from the point file's text with fractions.Fraction, and
nothing here is shared with the engine or its reader.

A point p of a remainder R is a corner of conv(R) iff p is not in
conv(R minus p); q is in conv(P) iff some weights w >= 0 with sum 1 give
sum w_j p_j = q, a feasibility problem solved by the simplex method's
first phase with Bland's rule (which cannot cycle). A flat R needs nothing
of its own: the same test is the corner test within its affine hull.
Copies (equal values) are one point and share its layer."""
from fractions import Fraction
from math import gcd, lcm


def values_of_line(line, labels=True):
    fields = line.rstrip("\n").split(",")
    return tuple(Fraction(field.strip()) for field in (fields[1:] if labels else fields))


def integer_rows(sets_of_rows):
    """Every set's rows (tuples of Fractions) moved onto integers by one
    positive scale and one shift an axis, shared by all the sets: an affine
    map that keeps every hull, corner and depth, and keeps the simplex's
    numbers small."""
    rows = [row for rows in sets_of_rows for row in rows]
    if not rows:
        return [[] for _ in sets_of_rows]
    dimension = len(rows[0])
    scale = [lcm(*[row[axis].denominator for row in rows]) for axis in range(dimension)]
    least = [min(row[axis] for row in rows) for axis in range(dimension)]
    moved = [[[int((row[axis] - least[axis]) * scale[axis]) for axis in range(dimension)] for row in rows]
             for rows in sets_of_rows]
    # Values such as doubles near 1e300 share a large power of two: out
    # with every axis's common factor.
    for axis in range(dimension):
        common = gcd(*[row[axis] for rows in moved for row in rows]) or 1
        for rows in moved:
            for row in rows:
                row[axis] //= common
    return [[tuple(row) for row in rows] for rows in moved]


def _feasible(columns, target):
    """Whether sum w_j columns[j] = target has a solution w >= 0, for
    integer columns and target. The tableau is kept in integers: each entry
    is the true value times the current basis's determinant D > 0, and a
    pivot divides exactly by the previous D (the integer-preserving
    simplex), which is far cheaper than Fractions here."""
    m, n = len(target), len(columns)
    rows = []
    for i in range(m):
        sign = -1 if target[i] < 0 else 1
        rows.append([sign * columns[j][i] for j in range(n)] + [sign * target[i]])
    basis = [-1] * m  # -1: the row's artificial variable is basic
    # The first phase minimises the sum of the artificial variables; its
    # reduced costs over the real ones are minus the column sums.
    cost = [-sum(rows[i][j] for i in range(m)) for j in range(n + 1)]
    d = 1
    while True:
        entering = next((j for j in range(n) if cost[j] < 0), None)
        if entering is None:
            return cost[n] == 0
        leaving = None
        for i in range(m):
            a = rows[i][entering]
            if a > 0:
                if leaving is None:
                    leaving = i
                    continue
                # ratio rows[i][n] / a against the best's, then Bland's tie rule
                b = rows[leaving][entering]
                lhs, rhs = rows[i][n] * b, rows[leaving][n] * a
                if lhs < rhs or (lhs == rhs and basis[i] < basis[leaving]):
                    leaving = i
        pivot_row = rows[leaving]
        p = pivot_row[entering]
        for i in range(m):
            if i != leaving:
                row = rows[i]
                f = row[entering]
                rows[i] = [(v * p - f * w) // d for v, w in zip(row, pivot_row)]
        f = cost[entering]
        cost = [(v * p - f * w) // d for v, w in zip(cost, pivot_row)]
        d = p
        basis[leaving] = entering


def in_hull(q, points):
    """Whether q is in the convex hull of `points` (closed; a point of it
    included)."""
    if not points:
        return False
    if q in points:
        return True
    columns = [tuple(p[a] - q[a] for a in range(len(q))) + (1,) for p in points]
    return _feasible(columns, (0,) * len(q) + (1,))


def layers(rows):
    """Each row's layer, in row order: copies share their value's layer."""
    left = sorted(set(rows))
    layer_of, layer = {}, 0
    while left:
        corners = [p for i, p in enumerate(left) if not in_hull(p, left[:i] + left[i + 1:])]
        for p in corners:
            layer_of[p] = layer
        taken = set(corners)
        left = [p for p in left if p not in taken]
        layer += 1
    return [layer_of[row] for row in rows]


def depths(rows, row_layers, queries):
    """The number of layers k whose remainder R_k (the points of layer k
    and later) holds each query in its closed hull."""
    count = max(row_layers, default=-1) + 1
    remainders = [sorted({row for row, layer in zip(rows, row_layers) if layer >= k}) for k in range(count)]
    result = []
    for q in queries:
        depth = 0
        while depth < count and in_hull(q, remainders[depth]):
            depth += 1
        result.append(depth)
    return result
