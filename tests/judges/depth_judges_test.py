"""hullpeel-direct --depth-of in 4 to 8 dimensions against the rational
simplex (rational_hull.py: q is in conv(R_k) iff weights >= 0 of R_k's
points give it, i.e. no half-space separates them), on nested polytopes
whose facets are known, so that the queries can sit exactly on facets, at
vertices, one ulp either side, far away, and on copies; in several units.
Every value is a binary fraction (its double is its decimal value), so
the judge reads the doubles, and both engines mean the same numbers."""
import math
import random
import unittest
from fractions import Fraction

import judge_run
import lrs_hull
import rational_hull


def text(v):
    return repr(float(v))


CUBES, CROSSES = (8, 0.5), (6, 0.25)


def nested_polytopes(d, cubes=CUBES):
    """A cube of side 16, a cross-polytope of radius 6, a cube of side 1,
    a cross-polytope of radius 1/4 and the centre, with two copies: five
    layers (up to 11 dimensions) whose facets are x_i = +-s and
    sum +-x_i = r; without the cubes (2^d corners each, too many for the
    judge in 8 dimensions) three."""
    rows = []
    corners = [[(1 if (c >> i) & 1 else -1) for i in range(d)] for c in range(2 ** d)]
    axes = [[(s if i == a else 0) for i in range(d)] for a in range(d) for s in (1, -1)]
    shapes = [(s, corners) for s in cubes] + [(r, axes) for r in CROSSES]
    for scale, shape in sorted(shapes, key=lambda shape: -shape[0]):
        rows += [[scale * v for v in p] for p in shape]
    rows.append([0] * d)
    rows += [rows[3], rows[-2]]
    return rows


def facet_queries(rng, d, cubes=CUBES):
    """Points on the facets of each layer's polytope, its vertices, and
    the centre of the smallest."""
    queries = []
    for s in cubes:
        for _ in range(3):
            q = [rng.randint(-8, 8) * s / 8 for _ in range(d)]
            q[rng.randrange(d)] = s * rng.choice((1, -1))
            queries.append(q)
        queries.append([s] * d)
    for r in CROSSES:  # |x_1| + ... + |x_d| = r
        for _ in range(3):
            weights = [rng.randint(0, 8) for _ in range(d)]
            weights[0] += 1
            total = sum(weights)
            # r * w / total is a binary fraction when total is a power of two
            weights[-1] += 2 ** math.ceil(math.log2(total)) - total
            total = sum(weights)
            queries.append([r * w / total * rng.choice((1, -1)) for w in weights])
        queries.append([r] + [0] * (d - 1))
    queries.append([0] * d)
    return queries


def ulp_neighbours(queries):
    """Each query moved one ulp out and one in along its largest
    coordinate, and one far away."""
    moved = []
    for q in queries:
        a = max(range(len(q)), key=lambda i: abs(q[i]))
        if q[a] == 0:
            continue
        for toward in (math.inf, 0.0):
            r = list(q)
            r[a] = math.copysign(math.nextafter(abs(q[a]), toward), q[a])
            moved.append(r)
    moved.append([1e6] * len(queries[0]))
    moved.append([-3e5] + [0] * (len(queries[0]) - 1))
    return moved


UNITS = {
    "as built": lambda v: v,
    "times 2^-20": lambda v: v * 2.0 ** -20,
    "times 2^30": lambda v: v * 2.0 ** 30,
    "plus 2^20": lambda v: v + 2.0 ** 20,
}


def lines(rows, prefix):
    return [f"{prefix}{i}," + ",".join(text(v) for v in row) for i, row in enumerate(rows)]


def judged_depths(data_lines, query_lines):
    data = [tuple(Fraction(float(v)) for v in line.split(",")[1:]) for line in data_lines]
    queries = [tuple(Fraction(float(v)) for v in line.split(",")[1:]) for line in query_lines]
    data_rows, query_rows = rational_hull.integer_rows([data, queries])
    layers = lrs_hull.layers(data) if lrs_hull.available() else rational_hull.layers(data_rows)
    return layers, rational_hull.depths(data_rows, layers, query_rows)


def engines():
    return ["qhull", "exact"]


class NestedPolytopes(unittest.TestCase):
    def test_queries_on_facets_vertices_and_an_ulp_either_side(self):
        cases = [(4, CUBES, UNITS), (5, CUBES, UNITS), (6, CUBES, ["as built", "plus 2^20"]), (7, (), UNITS),
                 (8, (), ["as built", "times 2^-20"])]
        for d, cubes, units in judge_run.share(cases):
            rng = random.Random(d)
            data = nested_polytopes(d, cubes)
            base = facet_queries(rng, d, cubes)
            for unit in judge_run.share(units):
                change = UNITS[unit]
                rows = [[change(v) for v in p] for p in data]
                on = [[change(v) for v in q] for q in base]
                queries = on + ulp_neighbours(on) + rows[::5]
                data_lines, query_lines = lines(rows, "p"), lines(queries, "q")
                layers, want = judged_depths(data_lines, query_lines)
                self.assertEqual(max(layers), len(cubes) + len(CROSSES), "the nested layers")
                # The queries meet every depth, from outside all to the centre.
                self.assertEqual(set(want), set(range(max(layers) + 2)))
                for engine in engines():
                    with self.subTest(d=d, unit=unit, engine=engine):
                        status, out, err = judge_run.run_direct(
                            ["--engine", engine, "--depth-of", "queries.csv", "data.csv"],
                            {"data.csv": data_lines, "queries.csv": query_lines})
                        self.assertEqual((status, err), (0, ""))
                        self.assertEqual([int(v) for v in out.split()], want)


class RandomSets(unittest.TestCase):
    def test_data_points_midpoints_and_far_queries(self):
        for d, n in judge_run.share([(4, 80), (5, 80), (6, 90)]):
            rng = random.Random(100 + d)
            data = [[rng.randint(-64, 64) / 64 for _ in range(d)] for _ in range(n)]
            data += [data[0], data[5]]
            queries = data[::3] + [[(a + b) / 2 for a, b in zip(data[i], data[i + 1])] for i in range(0, n, 4)]
            queries += [[rng.randint(-64, 64) / 32 for _ in range(d)] for _ in range(6)]
            data_lines, query_lines = lines(data, "p"), lines(queries, "q")
            layers, want = judged_depths(data_lines, query_lines)
            self.assertGreater(max(layers), 0)
            for engine in engines():
                with self.subTest(d=d, engine=engine):
                    status, out, err = judge_run.run_direct(
                        ["--engine", engine, "--labels", "--depth-of", "queries.csv", "data.csv"],
                        {"data.csv": data_lines, "queries.csv": query_lines})
                    self.assertEqual((status, err), (0, ""))
                    self.assertEqual(out, "".join(f"q{i},{w}\n" for i, w in enumerate(want)))
                    status, out, err = judge_run.run_direct(
                        ["--engine", engine, "--normalize", "layers", "--depth-of", "queries.csv", "data.csv"],
                        {"data.csv": data_lines, "queries.csv": query_lines})
                    self.assertEqual((status, err), (0, ""))
                    self.assertEqual([float(v) for v in out.split()], [w / (max(layers) + 1) for w in want])


class QhullLayersRegions(unittest.TestCase):
    """Under --engine qhull, layer k's region is still conv(R_k), the rows
    left when layer k was peeled, whatever qhull's tolerance made of the
    layers: here two corners of a 4-d cross-polytope lie 2^-46 beyond its
    facet x1 + x2 + x3 + x4 = 4, and qhull peels them one and two layers
    late. Judged on qhull's own layers: R_k from the layers printed."""

    def test_corners_qhull_peels_late_are_held_by_the_earlier_regions(self):
        eps = 2.0 ** -46
        data = [[(s if i == a else 0) for i in range(4)] for a in range(4) for s in (4, -4)]
        data += [[1, 1, 1, 1 + eps], [1, 1, 1 + eps, 1]]
        data += [[(s if i == a else 0) for i in range(4)] for a in range(4) for s in (0.5, -0.5)]
        data += [[0, 0, 0, 0]]
        near = data[8:10]
        queries = list(data) + [[(a + b) / 2 for a, b in zip(*near)]]
        for p in near:
            for toward in (math.inf, 0.0):
                for axis in (2, 3):
                    q = list(p)
                    q[axis] = math.nextafter(q[axis], toward)
                    queries.append(q)
        data_lines, query_lines = lines(data, "p"), lines(queries, "q")
        status, out, err = judge_run.run_direct(["--engine", "qhull", "data.csv"], {"data.csv": data_lines})
        self.assertEqual((status, err), (0, ""))
        qhull_layers = [int(v) for v in out.split()]
        exact_layers, _ = judged_depths(data_lines, query_lines)
        # The case itself: qhull's layers are not the exact ones there.
        self.assertNotEqual(qhull_layers[8:10], exact_layers[8:10])
        data_rows, query_rows = rational_hull.integer_rows(
            [[tuple(Fraction(v) for v in row) for row in rows] for rows in (data, queries)])
        want = rational_hull.depths(data_rows, qhull_layers, query_rows)
        for i, layer in enumerate(qhull_layers):
            self.assertGreaterEqual(want[i], layer + 1)
        status, out, err = judge_run.run_direct(["--engine", "qhull", "--depth-of", "queries.csv", "data.csv"],
                                                {"data.csv": data_lines, "queries.csv": query_lines})
        self.assertEqual((status, err), (0, ""))
        self.assertEqual([int(v) for v in out.split()], want)


class FlatLayers(unittest.TestCase):
    """A layer in a flat holds its hull within the flat: a query on the
    flat's hull is held, one a hair off the flat is not. qhull refuses
    these sets, so only the exact engine runs them."""

    def test_a_flat_remainder(self):
        rng = random.Random(7)
        # a 5-d simplex around points of the 3-flat x4 = x1 + x2, x5 = x3 - x1
        flat = []
        for _ in range(20):
            a, b, c = (rng.randint(-16, 16) / 16 for _ in range(3))
            flat.append([a, b, c, a + b, c - a])
        data = [[-8] * 5] + [[(40 if i == a else -8) for i in range(5)] for a in range(5)] + flat
        queries = flat[::2] + [[(p + q) / 2 for p, q in zip(flat[i], flat[i + 1])] for i in range(0, 20, 2)]
        queries += [q[:4] + [math.nextafter(q[4], math.inf)] for q in queries[:6]]
        data_lines, query_lines = lines(data, "p"), lines(queries, "q")
        layers, want = judged_depths(data_lines, query_lines)
        status, out, err = judge_run.run_direct(["--depth-of", "queries.csv", "data.csv"],
                                                {"data.csv": data_lines, "queries.csv": query_lines})
        self.assertEqual((status, err), (0, ""))
        self.assertEqual([int(v) for v in out.split()], want)



class DecimalFacets(unittest.TestCase):
    """With the exact engine a query exactly on a facet in decimal terms is
    held, though its doubles miss the facet (0.2 five times sums to
    1 + 5.6e-17 in binary): judged on the text's decimal values."""

    def test_queries_on_a_simplex_facet_in_decimals(self):
        rng = random.Random(11)
        for d in (5, 7):
            data = [[0] * d] + [[(1 if i == a else 0) for i in range(d)] for a in range(d)]
            data_lines = [f"p{i}," + ",".join(str(v) for v in row) for i, row in enumerate(data)]
            data_lines += [f"in{i}," + ",".join(["0.1"] * d) for i in range(2)]
            query_lines = []
            for i in range(12):
                tenths = [rng.randint(0, 3) for _ in range(d - 1)]
                last = 10 - sum(tenths) + (i % 3) - 1  # the sum of x is 0.9, 1 or 1.1
                if last < 0:
                    continue
                query_lines.append(f"q{i}," + ",".join(f"{t / 10:.1f}" for t in tenths + [last]))
            query_lines.append("five," + ",".join(["0.2"] * 5 + ["0"] * (d - 5)))
            query_lines.append("inner," + ",".join(["0.1"] * d))
            data = [tuple(Fraction(v) for v in line.split(",")[1:]) for line in data_lines]
            queries = [tuple(Fraction(v) for v in line.split(",")[1:]) for line in query_lines]
            data_rows, query_rows = rational_hull.integer_rows([data, queries])
            layers = rational_hull.layers(data_rows)
            want = rational_hull.depths(data_rows, layers, query_rows)
            self.assertEqual(want[-2:], [1, 2])
            self.assertEqual(set(want), {0, 1, 2})
            with self.subTest(d=d):
                status, out, err = judge_run.run_direct(["--depth-of", "queries.csv", "data.csv"],
                                                        {"data.csv": data_lines, "queries.csv": query_lines})
                self.assertEqual((status, err), (0, ""))
                self.assertEqual([int(v) for v in out.split()], want)

if __name__ == "__main__":
    unittest.main()
