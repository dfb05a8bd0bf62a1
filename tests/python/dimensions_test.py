"""convex_layers on points of 2 to 8 dimensions: the shapes it takes and
reads in place, the ones it refuses with their messages, and the same
layers as the command hullpeel-direct for d = 2, 3 and 5."""
import os
import subprocess
import tempfile
import unittest

import numpy

import fixtures
import hullpeel

SHAPE = "points must have shape (n, d) with d from 2 to 8, got "


def uniform(n, d, seed):
    return numpy.random.default_rng(seed).random((n, d))


# (d, rows, engines, fewest layers): what each dimension peels with.
SIZES = [
    (2, 2000, ("exact", "qhull"), 15),
    (3, 2000, ("exact", "qhull"), 10),
    (4, 500, ("exact", "qhull"), 4),
    (5, 400, ("exact", "qhull"), 3),
    (6, 300, ("exact", "qhull"), 2),
    (7, 200, ("exact", "qhull"), 2),
    (8, 200, ("exact", "qhull"), 2),
]

# (what, points, engine, message)
REFUSALS = [
    ("one column", numpy.zeros((5, 1)), "qhull", SHAPE + "(5, 1)"),
    ("nine columns", numpy.zeros((5, 9)), "qhull", SHAPE + "(5, 9)"),
    ("nine columns, no rows", numpy.zeros((0, 9)), "qhull", SHAPE + "(0, 9)"),
    ("a row of nine as a list", [list(range(9))], "exact", SHAPE + "(1, 9)"),
    ("three axes", numpy.zeros((4, 2, 2)), "qhull", SHAPE + "(4, 2, 2)"),
]


def write_rows(points, path):
    """The rows as a label and d numbers a line, each reading back exactly."""
    with open(path, "w") as f:
        for i, row in enumerate(points.tolist()):
            f.write("p%d," % i + ",".join(repr(x) for x in row) + "\n")


def command_layers(points, engine, *options):
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "points.csv")
        write_rows(points, path)
        run = subprocess.run([fixtures.direct_command(), "--engine", engine, "--no-progress", *options, path],
                             capture_output=True, text=True)
    return run.returncode, run.stdout, run.stderr


class Shapes(unittest.TestCase):
    def test_every_dimension_peels_each_row(self):
        for d, n, engines, fewest in SIZES:
            points = uniform(n, d, 100 + d)
            for engine in engines:
                with self.subTest(d=d, engine=engine):
                    layers = hullpeel.convex_layers(points, engine=engine)
                    self.assertEqual(layers.dtype, numpy.int32)
                    self.assertEqual(layers.shape, (n,))
                    counts = numpy.bincount(layers)
                    self.assertGreaterEqual(len(counts), fewest)
                    self.assertTrue((counts > 0).all(), "a layer without points")
                    # Layer 0 holds the corners of the hull: the rows with the
                    # least and the largest value in each column are among them.
                    for column in range(d):
                        self.assertEqual(layers[points[:, column].argmin()], 0)
                        self.assertEqual(layers[points[:, column].argmax()], 0)

    def test_rows_follow_their_points(self):
        # The same rows in another order and the columns permuted: every
        # point keeps its layer.
        for d, n, engines, _ in SIZES:
            points = uniform(n, d, 200 + d)
            order = numpy.random.default_rng(d).permutation(n)
            columns = numpy.roll(numpy.arange(d), 1)
            for engine in engines:
                with self.subTest(d=d, engine=engine):
                    layers = hullpeel.convex_layers(points, engine=engine)
                    moved = hullpeel.convex_layers(points[order][:, columns], engine=engine)
                    numpy.testing.assert_array_equal(moved, layers[order])

    def test_other_inputs_are_converted_to_the_same_layers(self):
        for d in (2, 5, 8):
            points = numpy.round(uniform(150, d, 300 + d) * 1000)
            expected = hullpeel.convex_layers(points, engine="qhull")
            for what, given in [("list", points.tolist()), ("int32", points.astype(numpy.int32)),
                                ("Fortran order", numpy.asfortranarray(points)),
                                ("a strided view", numpy.repeat(points, 2, axis=0)[::2])]:
                with self.subTest(d=d, input=what):
                    numpy.testing.assert_array_equal(hullpeel.convex_layers(given, engine="qhull"), expected)

    def test_c_contiguous_float64_is_read_in_place(self):
        for d in range(2, 9):
            with self.subTest(d=d):
                points = uniform(10, d, d)
                self.assertEqual(hullpeel._hullpeel._rows_address(points), points.ctypes.data)
                strided = numpy.repeat(points, 2, axis=0)[::2]
                self.assertNotEqual(hullpeel._hullpeel._rows_address(strided), strided.ctypes.data)

    def test_empty_arrays_give_empty_layers(self):
        cases = [("(0,)", numpy.asarray([]), "exact")] + [
            ("(0, %d)" % d, numpy.zeros((0, d)), "exact" if d <= 3 else "qhull") for d in range(2, 9)]
        for what, points, engine in cases:
            with self.subTest(shape=what):
                layers = hullpeel.convex_layers(points, engine=engine)
                self.assertEqual(layers.shape, (0,))
                self.assertEqual(layers.dtype, numpy.int32)


class Refusals(unittest.TestCase):
    def test_shapes_and_engines(self):
        for what, points, engine, message in REFUSALS:
            with self.subTest(what):
                with self.assertRaises(ValueError) as raised:
                    hullpeel.convex_layers(points, engine=engine)
                self.assertEqual(str(raised.exception), message)

    def test_a_not_finite_coordinate_names_its_row(self):
        for d in (2, 6):
            points = uniform(30, d, d)
            points[17, d - 1] = numpy.nan
            with self.subTest(d=d):
                with self.assertRaises(ValueError) as raised:
                    hullpeel.convex_layers(points, engine="qhull")
                self.assertEqual(str(raised.exception), "row 17: coordinate is not a finite number")

    def test_the_hulls_and_the_depth_refuse_other_dimensions(self):
        plane = uniform(10, 2, 1)
        space = uniform(10, 3, 2)
        cases = [
            (hullpeel.layer_hulls, dict(points=uniform(10, 4, 4), engine="qhull"),
             "points must have shape (n, 2) or (n, 3), got (10, 4): layer_hulls takes 2-d and 3-d points only"),
            (hullpeel.peeling_depth, dict(queries=plane, data=space),
             "queries have 2 columns and data 3: peeling_depth needs points of one dimension"),
            (hullpeel.peeling_depth, dict(queries=uniform(10, 9, 3), engine="qhull"),
             "queries must have shape (n, d) with d from 2 to 8, got (10, 9)"),
        ]
        for function, arguments, message in cases:
            with self.subTest(message):
                with self.assertRaises(ValueError) as raised:
                    function(**arguments)
                self.assertEqual(str(raised.exception), message)


class AgainstTheCommand(unittest.TestCase):
    def setUp(self):
        fixtures.direct_command()

    def test_the_same_layers_for_2_3_and_5_dimensions(self):
        # Rounded coordinates in 2 and 3 dimensions give the exact engine
        # collinear and coplanar points to decide.
        cases = [
            (2, uniform(3000, 2, 1), ("exact", "qhull")),
            (2, numpy.round(uniform(2000, 2, 2) * 30), ("exact",)),
            (3, uniform(3000, 3, 3), ("exact", "qhull")),
            (3, numpy.round(uniform(1000, 3, 4) * 8), ("exact",)),
            (5, uniform(600, 5, 5), ("exact", "qhull")),
            (5, numpy.round(uniform(300, 5, 6) * 3), ("exact",)),
        ]
        for d, points, engines in cases:
            for engine in engines:
                with self.subTest(d=d, engine=engine, rows=len(points)):
                    status, out, err = command_layers(points, engine)
                    self.assertEqual((status, err), (0, ""))
                    expected = hullpeel.convex_layers(points, engine=engine)
                    self.assertGreater(expected.max(), 1)
                    numpy.testing.assert_array_equal(numpy.array(out.split(), dtype=numpy.int32), expected)

    def test_the_same_depths_from_4_to_8_dimensions(self):
        # In 8 dimensions a second layer takes some 200 points and seconds.
        for d, n in ((4, 150), (6, 100), (8, 60)):
            data = uniform(n, d, 20 + d)
            queries = numpy.concatenate([data[::7], (data[:20] + data[20:40]) / 2, data[:5] * 3])
            for engine in ("exact", "qhull"):
                with self.subTest(d=d, engine=engine), tempfile.TemporaryDirectory() as directory:
                    data_path, query_path = os.path.join(directory, "data.csv"), os.path.join(directory, "q.csv")
                    write_rows(data, data_path)
                    write_rows(queries, query_path)
                    run = subprocess.run([fixtures.direct_command(), "--engine", engine, "--no-progress",
                                          "--depth-of", query_path, data_path], capture_output=True, text=True)
                    self.assertEqual((run.returncode, run.stderr), (0, ""))
                    depths = hullpeel.peeling_depth(queries, data, engine=engine)
                    numpy.testing.assert_array_equal(numpy.array(run.stdout.split(), dtype=numpy.int64), depths)
                    self.assertGreater(depths.max(), 1 if d < 8 else 0)
                    self.assertEqual(depths.min(), 0)
                    # A data point of layer k has depth k + 1.
                    layers = hullpeel.convex_layers(data, engine=engine)
                    numpy.testing.assert_array_equal(hullpeel.peeling_depth(data, data, engine=engine), layers + 1)


if __name__ == "__main__":
    unittest.main()
