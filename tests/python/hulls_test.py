"""layer_hulls and peeling_depth carry the library's answers: the hulls'
layers are convex_layers' own, the depth of every data point is its layer
plus one, and both agree with the command hullpeel-direct (its depths and
the triangles of the mesh it writes); their refusals, with the messages of
convex_layers; their results pickle; an ASCII PLY of the command reads in
meshio."""
import os
import pickle
import struct
import subprocess
import tempfile
import unittest

import numpy

import errors_test
import fixtures
import hullpeel

# (kind, points, seed, engines): the grid has flat and collinear layers.
SEEDED_SETS = [
    ("cube", 10, 1, ("exact", "qhull")),
    ("ball", 2000, 2, ("exact", "qhull")),
    ("gaussian", 3000, 3, ("exact", "qhull")),
    ("grid", 300, 6, ("exact",)),
]

TETRA = [[0, 0, 0], [4, 0, 0], [0, 4, 0], [0, 0, 4], [1, 1, 1]]

# A cube's corners (+-3 on every axis), an octahedron's (+-1 on one axis)
# and their centre: layers 0, 1 and 2 by construction, so the depth of a
# point is the number of these three it is in: the cube (|x|, |y|, |z| <= 3),
# the octahedron (|x| + |y| + |z| <= 1) and the centre itself.
CUBE_CORNERS = [[x, y, z] for x in (-3, 3) for y in (-3, 3) for z in (-3, 3)]
OCTAHEDRON_CORNERS = [[s if axis == i else 0 for i in range(3)] for axis in range(3) for s in (-1, 1)]
NESTED = CUBE_CORNERS + OCTAHEDRON_CORNERS + [[0, 0, 0]]
NESTED_DEPTHS = [1] * 8 + [2] * 6 + [3]

# (what, one query of shape (3,), data, normalize, its depth by construction)
SINGLE_QUERIES = [
    ("the centre", [0, 0, 0], NESTED, None, 3),
    ("in the cube, outside the octahedron", (2, 0.5, -1), NESTED, None, 1),
    ("a corner of the octahedron", numpy.array([0.0, 0.0, -1.0]), NESTED, None, 2),
    ("on an edge of the octahedron", [0.5, -0.5, 0], NESTED, None, 2),
    ("just outside that edge", [0.5, -0.5, 0.001], NESTED, None, 1),
    ("beyond the cube", [3.5, 0, 0], NESTED, None, 0),
    ("an int32 array", numpy.array([0, 0, 1], dtype=numpy.int32), NESTED, None, 2),
    ("a float32 array", numpy.array([2, 2, 2], dtype=numpy.float32), NESTED, None, 1),
    ("a row of a Fortran-order array", numpy.asfortranarray(numpy.array(NESTED, dtype=float))[14], NESTED, None, 3),
    ("the centre over the rows", [0, 0, 0], NESTED, "n", 3 / 15),
    ("the centre over the layers", [0, 0, 0], NESTED, "layers", 1.0),
    ("in the cube over the layers", [2, 2, 2], NESTED, "layers", 1 / 3),
    ("no data", [1, 1, 1], numpy.zeros((0, 3)), None, 0),
    ("no data, normalized", [1, 1, 1], [], "n", 0.0),
]

# (what, points, normalize, the depth of each in its own layers by construction)
OWN_DEPTHS = [
    ("the nested solids", NESTED, None, NESTED_DEPTHS),
    ("over the rows", NESTED, "n", [d / 15 for d in NESTED_DEPTHS]),
    ("over the layers", NESTED, "layers", [d / 3 for d in NESTED_DEPTHS]),
    ("a copy of the centre, as 0.0", NESTED + [[0.0, 0.0, 0.0]], None, NESTED_DEPTHS + [3]),
    ("a tetrahedron around a point", TETRA, None, [1, 1, 1, 1, 2]),
    ("no points", numpy.zeros((0, 3)), None, []),
]


def read_binary_ply(path):
    """The vertices, triangles and their layers of the command's binary PLY,
    and its segments with their layers."""
    with open(path, "rb") as f:
        data = f.read()
    end = data.index(b"end_header\n") + len(b"end_header\n")
    header = data[:end].decode("ascii").splitlines()
    counts = {line.split()[1]: int(line.split()[2]) for line in header if line.startswith("element ")}
    at = end
    vertices = numpy.frombuffer(data, dtype="<f8", count=3 * counts["vertex"], offset=at).reshape(-1, 3)
    at += vertices.nbytes
    face = numpy.dtype([("n", "u1"), ("corners", "<i4", 3), ("layer", "<i4")])
    faces = numpy.frombuffer(data, dtype=face, count=counts["face"], offset=at)
    at += faces.nbytes
    edge = numpy.dtype([("ends", "<i4", 2), ("layer", "<i4")])
    edges = numpy.frombuffer(data, dtype=edge, count=counts.get("edge", 0), offset=at)
    at += edges.nbytes
    if at != len(data):
        raise ValueError("%d bytes after the last element" % (len(data) - at))
    if not (faces["n"] == 3).all():
        raise ValueError("a face without three corners")
    return vertices, faces["corners"], faces["layer"], edges["ends"], edges["layer"]


def run_command(arguments, directory):
    run = subprocess.run([fixtures.direct_command(), "--no-progress"] + arguments, cwd=directory,
                         capture_output=True, text=True)
    if run.returncode != 0:
        raise AssertionError("hullpeel-direct %s: %s" % (" ".join(arguments), run.stderr))
    return run.stdout


class LayerHulls(unittest.TestCase):
    def test_layers_and_triangles(self):
        for kind, n, seed, engines in SEEDED_SETS:
            points = fixtures.point_set(kind, n, seed)
            for engine in engines:
                with self.subTest(kind=kind, n=n, engine=engine):
                    hulls = hullpeel.layer_hulls(points, engine=engine)
                    self.assertIsInstance(hulls, hullpeel.LayerHulls)
                    numpy.testing.assert_array_equal(hulls.layers, hullpeel.convex_layers(points, engine=engine))
                    shapes = [(hulls.triangles.shape[1:], (3,)), (hulls.segments.shape[1:], (2,)),
                              (hulls.triangle_layers.shape, hulls.triangles.shape[:1]),
                              (hulls.segment_layers.shape, hulls.segments.shape[:1])]
                    for got, expected in shapes:
                        self.assertEqual(got, expected)
                    for array in hulls:
                        self.assertEqual(array.dtype, numpy.int32)
                    # Every corner is a row of the layer its triangle names.
                    for rows, layers in ((hulls.triangles, hulls.triangle_layers),
                                         (hulls.segments, hulls.segment_layers)):
                        if len(rows):
                            self.assertGreaterEqual(rows.min(), 0)
                            self.assertLess(rows.max(), n)
                            numpy.testing.assert_array_equal(hulls.layers[rows], layers[:, None].repeat(rows.shape[1], 1))

    def test_against_the_command(self):
        for kind, n, seed, engines in SEEDED_SETS:
            points = fixtures.point_set(kind, n, seed)
            with tempfile.TemporaryDirectory() as directory:
                csv = fixtures.write_csv(points, directory)
                for engine in engines:
                    with self.subTest(kind=kind, n=n, engine=engine):
                        out = run_command(["--engine", engine, "--hulls", "mesh.ply", csv], directory)
                        vertices, triangles, triangle_layers, segments, segment_layers = read_binary_ply(
                            os.path.join(directory, "mesh.ply"))
                        hulls = hullpeel.layer_hulls(points, engine=engine)
                        numpy.testing.assert_array_equal(vertices, points)
                        numpy.testing.assert_array_equal(numpy.array(out.split(), dtype=numpy.int32), hulls.layers)
                        for got, expected in ((triangles, hulls.triangles), (triangle_layers, hulls.triangle_layers),
                                              (segments, hulls.segments), (segment_layers, hulls.segment_layers)):
                            numpy.testing.assert_array_equal(got, expected)

    def test_no_points(self):
        for what, points in (("(0, 3)", numpy.zeros((0, 3))), ("(0,)", [])):
            with self.subTest(what):
                hulls = hullpeel.layer_hulls(points)
                self.assertEqual([a.shape for a in hulls], [(0,), (0, 3), (0,), (0, 2), (0,)])


class PeelingDepth(unittest.TestCase):
    def test_data_points_have_their_layer_plus_one(self):
        for kind, n, seed, engines in SEEDED_SETS:
            points = fixtures.point_set(kind, n, seed)
            for engine in engines:
                with self.subTest(kind=kind, n=n, engine=engine):
                    layers = hullpeel.convex_layers(points, engine=engine)
                    depths = hullpeel.peeling_depth(points, points, engine=engine)
                    self.assertEqual(depths.dtype, numpy.int32)
                    numpy.testing.assert_array_equal(depths, layers + 1)
                    # Without data, the queries are the data.
                    numpy.testing.assert_array_equal(hullpeel.peeling_depth(points, engine=engine), depths)
                    # normalize: the same division as the command's.
                    for normalize, divisor in (("n", n), ("layers", layers.max() + 1)):
                        shares = hullpeel.peeling_depth(points, points, normalize=normalize, engine=engine)
                        self.assertEqual(shares.dtype, numpy.float64)
                        numpy.testing.assert_array_equal(shares, (layers + 1) / float(divisor))

    def test_against_the_command(self):
        rng = numpy.random.default_rng(31)
        for kind, n, seed, engines in SEEDED_SETS:
            data = fixtures.point_set(kind, n, seed)
            # Queries about the data's box, and rows of the data itself.
            low, high = data.min(axis=0), data.max(axis=0)
            queries = numpy.concatenate([rng.uniform(low - 0.1, high + 0.1, size=(500, 3)), data[::7]])
            with tempfile.TemporaryDirectory() as directory:
                data_csv = fixtures.write_csv(data, directory)
                os.rename(data_csv, os.path.join(directory, "data.csv"))
                queries_csv = fixtures.write_csv(queries, directory)
                for normalize in (None, "n", "layers"):
                    with self.subTest(kind=kind, n=n, normalize=normalize):
                        options = [] if normalize is None else ["--normalize", normalize]
                        out = run_command(["--depth-of", queries_csv] + options + ["data.csv"], directory)
                        expected = hullpeel.peeling_depth(queries, data, normalize=normalize)
                        self.assertEqual(len(out.split()), len(queries))
                        # Each printed number reads back to the very double.
                        read = [int(v) if normalize is None else float(v) for v in out.split()]
                        self.assertEqual(read, expected.tolist())

    def test_a_single_query(self):
        for what, query, data, normalize, depth in SINGLE_QUERIES:
            with self.subTest(what):
                got = hullpeel.peeling_depth(query, data, normalize=normalize)
                self.assertIs(type(got), numpy.int32 if normalize is None else numpy.float64)
                self.assertEqual(got, depth)
                # The one element of the same point as a row of its own.
                as_rows = hullpeel.peeling_depth(numpy.asarray(query).reshape(1, 3), data, normalize=normalize)
                self.assertEqual(as_rows.shape, (1,))
                self.assertIs(type(got), type(as_rows[0]))
                self.assertEqual(got, as_rows[0])

    def test_the_depths_of_the_data(self):
        for what, points, normalize, depths in OWN_DEPTHS:
            with self.subTest(what):
                expected = numpy.array(depths, dtype=numpy.int32 if normalize is None else numpy.float64)
                for form, got in (("left out", hullpeel.peeling_depth(points, normalize=normalize)),
                                  ("None", hullpeel.peeling_depth(points, None, normalize=normalize)),
                                  ("by keyword", hullpeel.peeling_depth(queries=points, normalize=normalize)),
                                  ("given twice", hullpeel.peeling_depth(points, points, normalize=normalize))):
                    with self.subTest(form=form):
                        self.assertEqual(got.dtype, expected.dtype)
                        numpy.testing.assert_array_equal(got, expected)
        # One point of shape (3,) is its own data: depth 1.
        self.assertEqual(hullpeel.peeling_depth([1, 2, 3]), 1)

    def test_no_data_or_no_queries(self):
        # (what, queries, data, normalize, result)
        rows = [
            ("no queries", numpy.zeros((0, 3)), TETRA, None, numpy.zeros(0, dtype=numpy.int32)),
            ("no data", [[1, 1, 1]], numpy.zeros((0, 3)), None, numpy.array([0], dtype=numpy.int32)),
            ("no data, normalized", [[1, 1, 1]], [], "layers", numpy.array([0.0])),
        ]
        for what, queries, data, normalize, result in rows:
            with self.subTest(what):
                got = hullpeel.peeling_depth(queries, data, normalize=normalize)
                self.assertEqual(got.dtype, result.dtype)
                numpy.testing.assert_array_equal(got, result)


# The cube [0, 4]^3 with (0, 0, 0) twice, the cube [1, 3]^3 and its centre,
# 18 rows. hullpeel's layers: the big cube, the small one, the centre.
# ddalpha's hulls: the big cube, then the second copy of (0, 0, 0) with the
# small cube less (1, 1, 1), which lies between them; that leaves two rows,
# too few for a hull. (query, hullpeel's depth, ddalpha's depth)
CUBE_WITH_A_COPY = ([[0, 0, 0]] + [[x, y, z] for x in (0, 4) for y in (0, 4) for z in (0, 4)]
                    + [[x, y, z] for x in (1, 3) for y in (1, 3) for z in (1, 3)] + [[2, 2, 2]])
CONVENTION_QUERIES = [
    ([0.5, 0.5, 0.5], 1, 2),  # in the second hull only by the copy
    ([2, 2, 2], 3, 2),        # the centre: a layer here, the last remainder there
    ([1, 1, 1], 2, 2),
    ([5, 5, 5], 0, 0),
]


class DdalphaConvention(unittest.TestCase):
    def test_copies_and_the_last_remainder(self):
        queries = [q for q, _, _ in CONVENTION_QUERIES]
        for convention, column in (("hullpeel", 1), ("ddalpha", 2)):
            with self.subTest(convention):
                depths = [row[column] for row in CONVENTION_QUERIES]
                got = hullpeel.peeling_depth(queries, CUBE_WITH_A_COPY, convention=convention)
                self.assertEqual(got.dtype, numpy.int32)
                self.assertEqual(got.tolist(), depths)
                shares = hullpeel.peeling_depth(queries, CUBE_WITH_A_COPY, normalize="n", convention=convention)
                self.assertEqual(shares.tolist(), [d / 18 for d in depths])
                self.assertEqual(hullpeel.peeling_depth([2, 2, 2], CUBE_WITH_A_COPY, convention=convention),
                                 depths[1])

    def test_as_the_command_counts(self):
        # Rounded to one decimal, a tenth of the rows twice: copies and
        # points on faces throughout.
        rng = numpy.random.default_rng(12)
        rounded = numpy.round(rng.normal(size=(400, 3)), 1)
        data = numpy.concatenate([rounded, rounded[::10]])
        queries = numpy.concatenate([numpy.round(rng.uniform(-2, 2, size=(300, 3)), 2), data[::3]])
        with tempfile.TemporaryDirectory() as directory:
            data_csv = fixtures.write_csv(data, directory)
            os.rename(data_csv, os.path.join(directory, "data.csv"))
            queries_csv = fixtures.write_csv(queries, directory)
            out = run_command(["--depth-of", queries_csv, "--convention", "ddalpha", "--normalize", "n", "data.csv"],
                              directory)
        expected = hullpeel.peeling_depth(queries, data, normalize="n", convention="ddalpha")
        self.assertEqual([float(v) for v in out.split()], expected.tolist())
        self.assertNotEqual(expected.tolist(), hullpeel.peeling_depth(queries, data, normalize="n").tolist())


def with_value(row, column, value):
    return errors_test.with_value(row, column, value)


# (what, function, arguments, exception, message)
REFUSALS = [
    ("queries of two columns against 3-d data", hullpeel.peeling_depth, dict(queries=numpy.zeros((2, 2)), data=TETRA),
     ValueError, "queries have 2 columns and data 3: peeling_depth needs points of one dimension"),
    ("queries of nine columns", hullpeel.peeling_depth, dict(queries=numpy.zeros((2, 9)), data=TETRA), ValueError,
     "queries must have shape (n, d) with d from 2 to 8, got (2, 9)"),
    ("data as a flat list", hullpeel.peeling_depth, dict(queries=TETRA, data=[1, 2, 3]), ValueError,
     "data must have shape (n, d) with d from 2 to 8, got (3,)"),
    ("a query with NaN", hullpeel.peeling_depth, dict(queries=with_value(3, 1, numpy.nan), data=TETRA), ValueError,
     "query row 3: coordinate is not a finite number"),
    ("a query with an infinity is named before bad data", hullpeel.peeling_depth,
     dict(queries=with_value(6, 0, -numpy.inf), data=with_value(2, 2, numpy.nan)), ValueError,
     "query row 6: coordinate is not a finite number"),
    ("data with NaN", hullpeel.peeling_depth, dict(queries=TETRA, data=with_value(2, 2, numpy.nan)), ValueError,
     "data row 2: coordinate is not a finite number"),
    ("data beyond qhull's range", hullpeel.peeling_depth,
     dict(queries=TETRA, data=with_value(4, 2, 1e120), engine="qhull"), ValueError,
     'data row 4: a coordinate beyond 1e+100 in magnitude overflows engine="qhull" (the exact engine takes it)'),
    ("an unknown normalize", hullpeel.peeling_depth, dict(queries=TETRA, data=TETRA, normalize="N"), ValueError,
     'normalize must be None, "n" or "layers", got "N"'),
    ("normalize True", hullpeel.peeling_depth, dict(queries=TETRA, data=TETRA, normalize=True), ValueError,
     'normalize must be None, "n" or "layers", got True'),
    ("an unknown convention", hullpeel.peeling_depth, dict(queries=TETRA, data=TETRA, convention="R"), ValueError,
     'convention must be "hullpeel" or "ddalpha", got "R"'),
    ("a convention not a string", hullpeel.peeling_depth, dict(queries=TETRA, data=TETRA, convention=None),
     ValueError, 'convention must be "hullpeel" or "ddalpha", got None'),
    ("an unknown engine", hullpeel.peeling_depth, dict(queries=TETRA, data=TETRA, engine="fast"), ValueError,
     'engine must be "exact" or "qhull", got "fast"'),
    ("zero threads", hullpeel.peeling_depth, dict(queries=TETRA, data=TETRA, threads=0), ValueError,
     "threads must be None or a positive integer, got 0"),
    ("complex queries", hullpeel.peeling_depth, dict(queries=numpy.array(TETRA, dtype=complex), data=TETRA),
     ValueError, "queries must hold real numbers, got complex128"),
    ("complex data, every imaginary part 0", hullpeel.peeling_depth,
     dict(queries=TETRA, data=numpy.array(TETRA) + 0j), ValueError, "data must hold real numbers, got complex128"),
    ("a single complex query", hullpeel.peeling_depth, dict(queries=[1j, 0, 0], data=TETRA), ValueError,
     "queries must hold real numbers, got complex128"),
    ("complex queries as their own data", hullpeel.peeling_depth,
     dict(queries=numpy.array(TETRA, dtype=numpy.complex64)), ValueError,
     "queries must hold real numbers, got complex64"),
    # A single query is read as the one row it is.
    ("a single query of two coordinates", hullpeel.peeling_depth, dict(queries=[1, 2], data=TETRA), ValueError,
     "queries have 2 columns and data 3: peeling_depth needs points of one dimension"),
    ("queries of nine columns as their own data", hullpeel.peeling_depth, dict(queries=numpy.zeros((4, 9))),
     ValueError, "queries must have shape (n, d) with d from 2 to 8, got (4, 9)"),
    ("a NaN in queries as their own data", hullpeel.peeling_depth, dict(queries=with_value(5, 0, numpy.nan)),
     ValueError, "query row 5: coordinate is not a finite number"),
    ("complex points", hullpeel.layer_hulls, dict(points=numpy.array(TETRA, dtype=numpy.complex64)), ValueError,
     "points must hold real numbers, got complex64"),
    ("points of four columns", hullpeel.layer_hulls, dict(points=[[1, 2, 3, 4]]), ValueError,
     "points must have shape (n, 2) or (n, 3), got (1, 4): layer_hulls takes 2-d and 3-d points only"),
    ("a point with NaN", hullpeel.layer_hulls, dict(points=with_value(7, 1, numpy.nan)), ValueError,
     "row 7: coordinate is not a finite number"),
    ("beyond qhull's range", hullpeel.layer_hulls, dict(points=with_value(4, 2, -3e120), engine="qhull"),
     ValueError, 'row 4: a coordinate beyond 1e+100 in magnitude overflows engine="qhull" (the exact engine takes it)'),
    ("an unknown engine", hullpeel.layer_hulls, dict(points=TETRA, engine=None), ValueError,
     'engine must be "exact" or "qhull", got None'),
    ("threads True", hullpeel.layer_hulls, dict(points=TETRA, threads=True), ValueError,
     "threads must be None or a positive integer, got True"),
]


class Refusals(unittest.TestCase):
    def test_each_row(self):
        for what, function, arguments, error, message in REFUSALS:
            with self.subTest(function=function.__name__, what=what):
                with self.assertRaises(error) as caught:
                    function(**arguments)
                self.assertIs(type(caught.exception), error)
                self.assertEqual(str(caught.exception), message)

    def test_qhull_refusal(self):
        flat = errors_test.flat_remainder()
        for what, call in (("layer_hulls", lambda: hullpeel.layer_hulls(flat, engine="qhull")),
                           ("peeling_depth", lambda: hullpeel.peeling_depth(TETRA, flat, engine="qhull"))):
            with self.subTest(what):
                with self.assertRaises(hullpeel.QhullError) as caught:
                    call()
                self.assertEqual((caught.exception.layer, caught.exception.code), (1, 2))

    def test_the_query_failure_of_the_library(self):
        with self.assertRaises(ValueError) as caught:
            hullpeel._hullpeel._fail_as("non_finite_query")
        self.assertEqual(str(caught.exception), "query row 4: coordinate is not a finite number")


class Pickling(unittest.TestCase):
    def test_functions_and_results(self):
        for what, thing in (("layer_hulls", hullpeel.layer_hulls), ("peeling_depth", hullpeel.peeling_depth),
                            ("LayerHulls", hullpeel.LayerHulls)):
            with self.subTest(what):
                self.assertIs(pickle.loads(pickle.dumps(thing)), thing)
        hulls = hullpeel.layer_hulls(fixtures.point_set("ball", 200, 5))
        copy = pickle.loads(pickle.dumps(hulls))
        self.assertIs(type(copy), hullpeel.LayerHulls)
        self.assertEqual(copy._fields, ("layers", "triangles", "triangle_layers", "segments", "segment_layers"))
        for got, expected in zip(copy, hulls):
            numpy.testing.assert_array_equal(got, expected)


def meshio_or_skip():
    try:
        import meshio
    except ImportError:
        raise unittest.SkipTest("meshio is not installed (Debian: python3-meshio, scripts/setup)")
    return meshio


class Meshio(unittest.TestCase):
    """The command's ASCII PLY as meshio reads it: the points, the triangles
    and their layer. (meshio 7.0.0 cannot read a binary PLY with a face
    property, so only the ASCII file is read.)"""

    def test_ascii_ply(self):
        meshio = meshio_or_skip()
        points = fixtures.point_set("ball", 1000, 8)
        hulls = hullpeel.layer_hulls(points)
        with tempfile.TemporaryDirectory() as directory:
            csv = fixtures.write_csv(points, directory)
            run_command(["--hulls", "mesh.ply", "--ascii", csv], directory)
            mesh = meshio.read(os.path.join(directory, "mesh.ply"))
        numpy.testing.assert_array_equal(mesh.points, points)
        triangles = [block for block in mesh.cells if block.type == "triangle"]
        self.assertEqual(len(triangles), 1)
        numpy.testing.assert_array_equal(triangles[0].data, hulls.triangles)
        numpy.testing.assert_array_equal(mesh.cell_data["layer"][0], hulls.triangle_layers)


if __name__ == "__main__":
    unittest.main()
