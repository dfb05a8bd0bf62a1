"""Peeling depth in the plane, from hullpeel-direct --depth-of (in a fresh
folder per case) and from hullpeel.peeling_depth, held to the exact
reference of plane_reference.py on the text as written: queries on the
corners, on the edges, a little beside them in decimal terms, one ulp
beside them in binary, far away; copies, collinear and one-point layers;
and each set moved to other units (times 10, over 1000, plus 1e5, the
decimal point moved in the text)."""
import math
import os
import random
import subprocess
import tempfile
import unittest
from fractions import Fraction

import numpy

import fixtures
import hullpeel
import plane_reference as ref

UNITS = [
    ("as written", lambda v: v),
    ("times 10", lambda v: v * 10),
    ("over 1000", lambda v: v / 1000),
    ("plus 1e5", lambda v: v + 100000),
]


def lines_of(points, prefix):
    return [f"{prefix}{i},{ref.decimal_text(x)},{ref.decimal_text(y)}" for i, (x, y) in enumerate(points)]


def rounded_set():
    """36 points at one decimal (collinear runs, cocircular points) and three copies."""
    rng = random.Random(28)
    points = [(Fraction(round(rng.gauss(0, 1), 1)).limit_denominator(10),
               Fraction(round(rng.gauss(0, 1), 1)).limit_denominator(10)) for _ in range(36)]
    return points + points[3:6]


# A square around a diagonal segment and its middle: layers 0, 1 (the
# segment's ends) and 2 (one point, with a copy).
SEGMENT_SET = [(Fraction(x), Fraction(y)) for x, y in
               [(0, 0), (10, 0), (10, 10), (0, 10), (2, 2), (5, 5), (8, 8), (5, 5), (0, 0)]]
SEGMENT_QUERIES = [(Fraction(x), Fraction(y)) for x, y in
                   [("3", "3"), ("5", "5"), ("2", "2"), ("8", "8"), ("8.001", "8.001"), ("1.999", "1.999"),
                    ("5", "5.001"), ("4.999", "5"), ("3", "3.0001"), ("9", "9"), ("10", "5"), ("10.001", "5"),
                    ("0", "0"), ("-1e6", "0"), ("1e6", "1e6")]]


def queries_around(points):
    """The points, the midpoints of every edge of the reference's rings, and
    points a little inside and outside each edge, on both sides of every
    corner, and far away."""
    layer_of = ref.layers(points)
    queries = list(dict.fromkeys(points))
    for k in range(max(layer_of.values()) + 1):
        corners = ref.ring({p for p, layer in layer_of.items() if layer == k})
        for a, b in zip(corners, corners[1:] + corners[:1]):
            if a == b:
                continue
            mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            normal = (b[1] - a[1], a[0] - b[0])  # outward for a counter-clockwise ring
            for step in (Fraction(0), Fraction(1, 1000), Fraction(-1, 1000)):
                queries.append((mid[0] + step * normal[0], mid[1] + step * normal[1]))
        for c in corners:
            for dx, dy in ((Fraction(1, 100), 0), (0, Fraction(-1, 100))):
                queries.append((c[0] + dx, c[1] + dy))
    queries += [(Fraction(10**6), Fraction(0)), (Fraction(0), Fraction(-10**6)), (Fraction(-1, 10**6), Fraction(0))]
    return queries


def ulp_set():
    """Integer data (exact doubles) and queries one ulp beside corners and
    beside points of slanted edges, each written with its exact value."""
    points = [(Fraction(x), Fraction(y)) for x, y in
              [(0, 0), (8, 0), (8, 4), (0, 8), (2, 1), (6, 2), (3, 5), (4, 3), (5, 5), (1, 4)]]
    layer_of = ref.layers(points)
    targets = list(dict.fromkeys(points))
    for k in range(max(layer_of.values()) + 1):
        corners = ref.ring({p for p, layer in layer_of.items() if layer == k})
        for a, b in zip(corners, corners[1:] + corners[:1]):
            if a != b:
                targets.append(((a[0] + b[0]) / 2, (a[1] + b[1]) / 2))
    queries = []
    for x, y in targets:
        fx, fy = float(x), float(y)
        assert Fraction(fx) == x and Fraction(fy) == y
        for qx, qy in ((fx, fy), (math.nextafter(fx, math.inf), fy), (math.nextafter(fx, -math.inf), fy),
                       (fx, math.nextafter(fy, math.inf)), (fx, math.nextafter(fy, -math.inf))):
            queries.append((Fraction(qx), Fraction(qy)))
    return points, queries


def run_command(data_lines, query_lines, options=()):
    with tempfile.TemporaryDirectory() as folder:
        for name, lines in (("data.csv", data_lines), ("queries.csv", query_lines)):
            with open(os.path.join(folder, name), "w") as f:
                f.write("\n".join(lines) + "\n")
        done = subprocess.run([fixtures.direct_command(), "--labels", *options, "--depth-of", "queries.csv",
                               "data.csv"], cwd=folder, capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise AssertionError(done.stderr)
        return [line.split(",")[1] for line in done.stdout.splitlines()]


def module_depths(data_lines, query_lines, **options):
    def array(lines):
        return numpy.array([[float(field) for field in line.split(",")[1:]] for line in lines])
    return hullpeel.peeling_depth(array(query_lines), array(data_lines), **options)


class AgainstTheExactReference(unittest.TestCase):
    def check(self, points, queries, units=UNITS):
        remainder_list = ref.remainders(ref.layers(points))
        expected = [ref.depth(remainder_list, q) for q in queries]
        self.assertGreater(len(set(expected)), 2)  # the queries reach several depths
        for unit_name, move in units:
            with self.subTest(unit=unit_name):
                data = lines_of([(move(x), move(y)) for x, y in points], "p")
                asked = lines_of([(move(x), move(y)) for x, y in queries], "q")
                self.assertEqual([int(d) for d in run_command(data, asked)], expected)
                self.assertEqual(module_depths(data, asked).tolist(), expected)
        return expected, remainder_list

    def test_rounded_data_with_copies(self):
        points = rounded_set()
        expected, remainder_list = self.check(points, queries_around(points))
        # The shares as the command prints them and the module gives them.
        data, asked = lines_of(points, "p"), lines_of(queries_around(points), "q")
        layers = len(remainder_list)
        for normalize, divisor in (("n", len(points)), ("layers", layers)):
            with self.subTest(normalize=normalize):
                shares = [d / divisor for d in expected]
                printed = run_command(data, asked, ("--normalize", normalize))
                self.assertEqual([float(text) for text in printed], shares)
                self.assertEqual(module_depths(data, asked, normalize=normalize).tolist(), shares)

    def test_a_collinear_layer_and_a_one_point_layer(self):
        expected, remainder_list = self.check(SEGMENT_SET, SEGMENT_QUERIES)
        self.assertEqual(len(remainder_list), 3)
        self.assertEqual(expected[:4], [2, 3, 2, 2])  # on the segment, its middle point, its ends

    def test_one_ulp_beside_corners_and_slanted_edges(self):
        points, queries = ulp_set()
        remainder_list = ref.remainders(ref.layers(points))
        expected = [ref.depth(remainder_list, q) for q in queries]
        data = lines_of(points, "p")
        asked = [f"q{i},{ref.exact_double_text(float(x))},{ref.exact_double_text(float(y))}"
                 for i, (x, y) in enumerate(queries)]
        self.assertEqual([int(d) for d in run_command(data, asked)], expected)
        self.assertEqual(module_depths(data, asked).tolist(), expected)
        # Both sides of a boundary are met: a point on it and one ulp out differ.
        self.assertTrue(any(expected[i] != expected[i + j] for i in range(0, len(expected), 5) for j in range(1, 5)))

    def test_no_data_and_no_queries(self):
        self.assertEqual(hullpeel.peeling_depth(numpy.zeros((3, 2)), numpy.zeros((0, 2))).tolist(), [0, 0, 0])
        self.assertEqual(hullpeel.peeling_depth(numpy.zeros((0, 2)), numpy.ones((4, 2))).tolist(), [])


class OnThePool(unittest.TestCase):
    def test_threads_give_the_same_depths(self):
        # Enough queries for the parallel location, each thread's search
        # starting from its own last depth.
        rng = numpy.random.default_rng(7)
        data = numpy.round(rng.normal(size=(20000, 2)), 3)
        queries = numpy.round(rng.normal(scale=1.2, size=(20000, 2)), 3)
        one = hullpeel.peeling_depth(queries, data, threads=1)
        every = hullpeel.peeling_depth(queries, data)
        self.assertEqual(one.tolist(), every.tolist())
        # A data point of layer k has depth k + 1.
        layers = hullpeel.convex_layers(data)
        self.assertEqual(hullpeel.peeling_depth(data, data).tolist(), (layers + 1).tolist())


if __name__ == "__main__":
    unittest.main()
