"""Exact convex layers, depths and polygons of points in the plane, for
judging hullpeel-direct and the module: the numbers are the text's own,
read with fractions.Fraction, and every decision is a brute force in
rational arithmetic. Nothing here is shared with the engine or its reader.

q is in conv(R) when it is a point of R or no half-plane through q holds
all of R strictly on one side. The vectors r - q fit in an open half-plane
exactly when one of them, v, has every other w counter-clockwise of it
(cross(v, w) > 0) or along it (cross 0 and dot > 0): v is then the
clockwise edge of a cone narrower than a half-turn."""
from fractions import Fraction
from functools import cmp_to_key


def cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1]


def holds(points, q):
    """Whether conv(points) (distinct Fraction pairs) holds q, its boundary included."""
    if q in points:
        return True
    vectors = [(p[0] - q[0], p[1] - q[1]) for p in points]
    for v in vectors:
        if all(cross(v, w) > 0 or (cross(v, w) == 0 and dot(v, w) > 0) for w in vectors if w is not v):
            return False
    return bool(vectors)


def layers(points):
    """Each distinct point's layer: a point is peeled when the hull of the
    others left does not hold it."""
    left = set(points)
    layer_of = {}
    k = 0
    while left:
        corners = [p for p in left if not holds(left - {p}, p)]
        for p in corners:
            layer_of[p] = k
        left -= set(corners)
        k += 1
    return layer_of


def remainders(layer_of):
    """R_k, the points left before layer k is peeled, for every k."""
    count = max(layer_of.values(), default=-1) + 1
    return [{p for p, k in layer_of.items() if k >= layer} for layer in range(count)]


def depth(remainder_list, q):
    return sum(1 for remainder in remainder_list if holds(remainder, q))


def ring(corners):
    """The corners of one layer counter-clockwise from the least (x, y):
    seen from it every other corner lies within a half-turn, so the sign of
    a cross product orders them."""
    start = min(corners)

    def by_turn(a, b):
        turn = cross((a[0] - start[0], a[1] - start[1]), (b[0] - start[0], b[1] - start[1]))
        return -1 if turn > 0 else 1 if turn < 0 else 0

    return [start] + sorted((p for p in corners if p != start), key=cmp_to_key(by_turn))


def decimal_text(value):
    """A Fraction whose denominator divides a power of ten, written exactly."""
    places = 0
    while (value * 10 ** places).denominator != 1:
        places += 1
        if places > 1100:
            raise ValueError(f"{value} has no finite decimal")
    digits = str(abs(value.numerator * 10 ** places // value.denominator)).rjust(places + 1, "0")
    sign = "-" if value < 0 else ""
    return sign + (digits[:-places] + "." + digits[-places:] if places else digits)


def exact_double_text(x):
    """A double written with every digit of its exact value."""
    return decimal_text(Fraction(x))


def parse(lines):
    """(label, (x, y)) of each 'label,x,y' line, the numbers as written."""
    rows = []
    for line in lines:
        label, x, y = line.split(",")
        rows.append((label, (Fraction(x.strip()), Fraction(y.strip()))))
    return rows
