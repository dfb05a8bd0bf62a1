"""The layers and depths of the decimal values a file holds, by the command
and by the module from numpy.loadtxt of the same file, against the exact
reference of decimal_reference (which reads the text with Fraction), on
points exactly on slanted faces, tilted planes and slanted lines in decimal
terms and on data rounded to 1 to 3 decimals; and the same in other units,
the text itself moved (times 10, over 1000, plus 1e5, times 1e300 and
1e-300): the layers never
change. The sets are made of integers and written by moving the decimal
point, so no float is computed on the way."""
import os
import random
import subprocess
import tempfile
import unittest

import numpy

import decimal_reference
import fixtures
import hullpeel


def decimal_text(m, places):
    """The decimal m * 10^-places, written out (with an exponent far from 1)."""
    sign, m = ("-" if m < 0 else ""), abs(m)
    if abs(places) > 20:
        return "%s%de%d" % (sign, m, -places)
    if places <= 0:
        return sign + str(m * 10 ** -places)
    digits = str(m).rjust(places + 1, "0")
    return sign + digits[:-places] + "." + digits[-places:]


# Each unit turns (integer, places) into the same value in another unit, by
# the text alone.
UNITS = {
    "as made": lambda m, k: (m, k),
    "times 10": lambda m, k: (m, k - 1),
    "over 1000": lambda m, k: (m, k + 3),
    "plus 1e5": lambda m, k: (m + 10 ** (5 + k), k),
    "times 1e300": lambda m, k: (m, k - 300),
    "times 1e-300": lambda m, k: (m, k + 300),
}


def lines_of(rows, places, unit):
    move = UNITS[unit]
    return ["p%d,%s" % (i, ",".join(decimal_text(*move(m, places)) for m in row)) for i, row in enumerate(rows)]


def octahedron(rng, places):
    """Corners of |x| + |y| + |z| = 1, points on its slanted faces, and
    points inside."""
    one = 10 ** places
    rows = [(s * one, 0, 0) for s in (1, -1)] + [(0, s * one, 0) for s in (1, -1)] + \
           [(0, 0, s * one) for s in (1, -1)]
    for i in range(30):
        a = rng.randint(0, one)
        b = rng.randint(0, one - a)
        c = one - a - b if i % 3 else rng.randint(0, max(0, one - a - b - 1))
        rows.append(tuple(v * rng.choice((1, -1)) for v in (a, b, c)))
    return rows


def tilted_planes(rng, places):
    """Points on three parallel planes z = c - 2x + y, and a few off them."""
    one = 10 ** places
    rows = []
    for c in (0, one, 2 * one):
        for _ in range(10):
            x, y = rng.randint(-one, one), rng.randint(-one, one)
            rows.append((x, y, c - 2 * x + y))
    rows += [(rng.randint(-one, one), rng.randint(-one, one), rng.randint(-2 * one, 3 * one)) for _ in range(4)]
    return rows


def tetrahedron(rng, places):
    """The issue's tetrahedron and points on its slanted face x + y + z = 1."""
    one = 10 ** places
    rows = [(0, 0, 0), (one, 0, 0), (0, one, 0), (0, 0, one), (one // 10, one // 10, 8 * one // 10),
            (2 * one // 10, 2 * one // 10, 2 * one // 10)]
    for _ in range(20):
        a = rng.randint(0, one)
        b = rng.randint(0, one - a)
        rows.append((a, b, one - a - b))
    return rows


def rounded(rng, places, dimension=3):
    one = 10 ** places
    return [tuple(rng.randint(0, one) for _ in range(dimension)) for _ in range(40)]


def slanted_lines(rng, places):
    """Segments of the lines x + 2y = c, the edges of a diamond, and its inside."""
    one = 10 ** places
    rows = []
    for c in (-one, 0, one):
        for _ in range(8):
            y = rng.randint(-one, one)
            rows.append((c - 2 * y, y))
    for _ in range(12):
        a = rng.randint(0, 2 * one)
        rows.append(((2 * one - a) * rng.choice((1, -1)), a * rng.choice((1, -1))))
    return rows


FAMILIES = {
    "octahedron": octahedron,
    "tilted planes": tilted_planes,
    "tetrahedron": tetrahedron,
    "rounded": rounded,
    "slanted lines": slanted_lines,
    "rounded plane": lambda rng, places: rounded(rng, places, 2),
}


def run_command(test, args):
    run = subprocess.run([fixtures.direct_command(), "--no-progress"] + args, capture_output=True, text=True)
    test.assertEqual(run.returncode, 0, run.stderr)
    test.assertEqual(run.stderr, "")
    return [int(word) for word in run.stdout.split()]


def write_lines(directory, name, lines):
    path = os.path.join(directory, name)
    with open(path, "w") as f:
        f.write("".join(line + "\n" for line in lines))
    return path


def loaded(path, dimension):
    return numpy.loadtxt(path, delimiter=",", usecols=range(1, dimension + 1), ndmin=2)


class DecimalLayers(unittest.TestCase):
    def test_every_family_place_and_unit(self):
        binary_differs = 0
        for family, make in FAMILIES.items():
            for places in (1, 2, 3):
                rows = make(random.Random(places * 100 + len(family)), places)
                dimension = len(rows[0])
                for unit in UNITS:
                    with self.subTest(family=family, places=places, unit=unit), \
                            tempfile.TemporaryDirectory() as directory:
                        lines = lines_of(rows, places, unit)
                        [reference_rows] = decimal_reference.integer_rows([lines])
                        want = decimal_reference.layers(reference_rows)
                        path = write_lines(directory, "points.csv", lines)
                        self.assertEqual(run_command(self, [path]), want, "the command")
                        points = loaded(path, dimension)
                        self.assertEqual(hullpeel.convex_layers(points).tolist(), want, "the module")
                        binary = run_command(self, ["--values", "binary", path])
                        self.assertEqual(hullpeel.convex_layers(points, values="binary").tolist(), binary)
                        binary_differs += binary != want
        # The sets are ones where the doubles' layers are not the decimals'.
        self.assertGreater(binary_differs, 10)

    def test_the_issues_tetrahedron(self):
        lines = ["a,0,0,0", "b,1,0,0", "c,0,1,0", "d,0,0,1", "e,0.1,0.1,0.8", "f,0.2,0.2,0.2"]
        with tempfile.TemporaryDirectory() as directory:
            path = write_lines(directory, "points.csv", lines)
            self.assertEqual(run_command(self, [path]), [0, 0, 0, 0, 1, 1])
            self.assertEqual(run_command(self, ["--values", "binary", path]), [0, 0, 0, 0, 0, 1])
            self.assertEqual(run_command(self, ["--engine", "qhull", path]), [0, 0, 0, 0, 1, 1])


def face_queries(rng, places):
    """Queries exactly on the octahedron's faces and edges in decimal terms,
    inside it and outside."""
    one = 10 ** places
    queries = []
    for i in range(12):
        a = rng.randint(0, one)
        b = rng.randint(0, one - a)
        c = one - a - b + (i % 4 == 3)
        queries.append(tuple(v * rng.choice((1, -1)) for v in (a, b, c)))
    queries += [(0, 0, 0), (one // 10, one // 10, 8 * one // 10), (one // 2, one // 2, 0)]
    return queries


class DecimalDepths(unittest.TestCase):
    def test_queries_on_decimal_faces(self):
        binary_differs = 0
        for places in (1, 2, 3):
            rng = random.Random(places)
            rows, queries = octahedron(rng, places), face_queries(rng, places)
            for unit in UNITS:
                with self.subTest(places=places, unit=unit), tempfile.TemporaryDirectory() as directory:
                    data_lines, query_lines = lines_of(rows, places, unit), lines_of(queries, places, unit)
                    reference_rows, reference_queries = decimal_reference.integer_rows([data_lines, query_lines])
                    want = decimal_reference.depths(reference_rows, decimal_reference.layers(reference_rows),
                                                    reference_queries)
                    data_path = write_lines(directory, "data.csv", data_lines)
                    query_path = write_lines(directory, "queries.csv", query_lines)
                    self.assertEqual(run_command(self, ["--depth-of", query_path, data_path]), want, "the command")
                    got = hullpeel.peeling_depth(loaded(query_path, 3), loaded(data_path, 3))
                    self.assertEqual(got.tolist(), want, "the module")
                    binary = hullpeel.peeling_depth(loaded(query_path, 3), loaded(data_path, 3), values="binary")
                    binary_differs += binary.tolist() != want
        self.assertGreater(binary_differs, 3)


class DecimalHulls(unittest.TestCase):
    def test_the_hulls_corners_are_the_files_values(self):
        rows = tetrahedron(random.Random(5), 2)
        with tempfile.TemporaryDirectory() as directory:
            lines = lines_of(rows, 2, "plus 1e5")
            [reference_rows] = decimal_reference.integer_rows([lines])
            want = decimal_reference.layers(reference_rows)
            path = write_lines(directory, "points.csv", lines)
            mesh = os.path.join(directory, "hulls.ply")
            self.assertEqual(run_command(self, ["--hulls", mesh, "--ascii", path]), want)
            with open(mesh) as f:
                text = f.read().split("end_header\n", 1)[1].splitlines()
            vertices = numpy.array([[float(v) for v in line.split()] for line in text[:len(rows)]])
            points = loaded(path, 3)
            self.assertTrue(numpy.array_equal(vertices, points), "the mesh's vertices are the file's values")
            hulls = hullpeel.layer_hulls(points)
            self.assertEqual(hulls.layers.tolist(), want)


if __name__ == "__main__":
    unittest.main()
