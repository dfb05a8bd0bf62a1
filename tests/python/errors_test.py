"""What convex_layers refuses, one case per row: the exception and its
exact message; the library's failures as Python exceptions, and a run out
of memory that leaves the interpreter going."""
import subprocess
import sys
import unittest

import numpy

import fixtures
import hullpeel

CUBE = [[x, y, z] for x in (0, 4) for y in (0, 4) for z in (0, 4)]


def with_value(row, column, value, n=10):
    points = fixtures.point_set("cube", n, 7)
    points[row, column] = value
    return points


def two_bad_rows():
    points = with_value(5, 0, numpy.inf)
    points[3, 2] = numpy.nan
    return points


# (what, arguments, exception, message)
REFUSALS = [
    ("one column", dict(points=numpy.zeros((5, 1))), ValueError,
     "points must have shape (n, d) with d from 2 to 8, got (5, 1)"),
    ("nine columns", dict(points=numpy.zeros((5, 9))), ValueError,
     "points must have shape (n, d) with d from 2 to 8, got (5, 9)"),
    ("one point as a flat list", dict(points=[1, 2, 3]), ValueError,
     "points must have shape (n, d) with d from 2 to 8, got (3,)"),
    ("a scalar", dict(points=7.0), ValueError, "points must have shape (n, d) with d from 2 to 8, got ()"),
    ("three dimensions", dict(points=numpy.zeros((2, 3, 1))), ValueError,
     "points must have shape (n, d) with d from 2 to 8, got (2, 3, 1)"),
    ("no columns", dict(points=numpy.zeros((0, 0))), ValueError,
     "points must have shape (n, d) with d from 2 to 8, got (0, 0)"),
    # Complex numbers are refused as a text that is no number is, whatever
    # their imaginary parts: a conversion to float64 would drop them.
    ("complex points", dict(points=numpy.array(CUBE, dtype=complex)), ValueError,
     "points must hold real numbers, got complex128"),
    ("complex64 points, imaginary parts 0", dict(points=numpy.array(CUBE, dtype=numpy.complex64)), ValueError,
     "points must hold real numbers, got complex64"),
    ("a complex number in a list", dict(points=CUBE + [[1, 2j, 3]]), ValueError,
     "points must hold real numbers, got complex128"),
    ("a text that is no number", dict(points=CUBE + [["1", "x", "3"]]), ValueError,
     "could not convert string to float: 'x'"),
    ("NaN", dict(points=with_value(7, 1, numpy.nan)), ValueError, "row 7: coordinate is not a finite number"),
    ("infinity in row 0", dict(points=with_value(0, 2, numpy.inf)), ValueError,
     "row 0: coordinate is not a finite number"),
    ("minus infinity from a list", dict(points=CUBE + [[1, float("-inf"), 1]]), ValueError,
     "row 8: coordinate is not a finite number"),
    ("the first of two bad rows", dict(points=two_bad_rows()), ValueError, "row 3: coordinate is not a finite number"),
    ("NaN with the qhull engine", dict(points=with_value(9, 0, numpy.nan), engine="qhull"), ValueError,
     "row 9: coordinate is not a finite number"),
    ("a coordinate qhull's arithmetic overflows", dict(points=with_value(4, 2, -3e120), engine="qhull"), ValueError,
     'row 4: a coordinate beyond 1e+100 in magnitude overflows engine="qhull" (the exact engine takes it)'),
    ("unknown engine", dict(points=CUBE, engine="fast"), ValueError, 'engine must be "exact" or "qhull", got "fast"'),
    ("engine in capitals", dict(points=CUBE, engine="EXACT"), ValueError,
     'engine must be "exact" or "qhull", got "EXACT"'),
    ("engine None", dict(points=CUBE, engine=None), ValueError, 'engine must be "exact" or "qhull", got None'),
    ("unknown values", dict(points=CUBE, values="exact"), ValueError,
     'values must be "decimal" or "binary", got "exact"'),
    ("values None", dict(points=CUBE, values=None), ValueError, 'values must be "decimal" or "binary", got None'),
    ("NaN on a decimal grid", dict(points=CUBE + [[0.25, 0.5, float("nan")]]), ValueError,
     "row 8: coordinate is not a finite number"),
    ("zero threads", dict(points=CUBE, threads=0), ValueError, "threads must be None or a positive integer, got 0"),
    ("negative threads", dict(points=CUBE, threads=-2), ValueError,
     "threads must be None or a positive integer, got -2"),
    ("threads as a float", dict(points=CUBE, threads=2.0), ValueError,
     "threads must be None or a positive integer, got 2.0"),
    ("threads as a text", dict(points=CUBE, threads="4"), ValueError,
     'threads must be None or a positive integer, got "4"'),
    ("threads True", dict(points=CUBE, threads=True), ValueError,
     "threads must be None or a positive integer, got True"),
    ("progress a number", dict(points=CUBE, progress=1), ValueError,
     "progress must be True, False or a callable (layer, points_left), got 1"),
    ("progress a text", dict(points=CUBE, progress="yes"), ValueError,
     'progress must be True, False or a callable (layer, points_left), got "yes"'),
    ("threads numpy.True_", dict(points=CUBE, threads=numpy.True_), ValueError,
     "threads must be None or a positive integer, got True"),
    ("progress a bool array", dict(points=CUBE, progress=numpy.array([True, False])), ValueError,
     "progress must be True, False or a callable (layer, points_left), got array([ True, False])"),
]

# (failure the library throws, exception, message), raised through the
# translation convex_layers uses, for a run of 5,000,000,000 points.
LIBRARY_FAILURES = [
    ("bad_alloc", MemoryError, "not enough memory to peel 5000000000 points"),
    ("too_many_points", RuntimeError, "5000000000 points are more than the library's 32-bit indices can number "
     "(convexLayers: more than 4294967294 points)"),
    ("logic_error", RuntimeError, "the library failed: convexLayers: a layer without points"),
    ("not_a_std_exception", RuntimeError, "the library failed: an exception of unknown type"),
    ("non_finite", ValueError, "row 12: coordinate is not a finite number"),
    ("unsupported_dimension", ValueError,
     "the library failed: points of dimension 9: the dimension must be 2 to 8"),
    ("qhull_refusal", hullpeel.QhullError,
     "qhull refused layer 3 (exit code 2): QH6154 Qhull precision error: initial simplex is flat"),
]

# A run with its address space limited to what it has plus 200 MB, far
# less than the library needs for the points: MemoryError, and the next
# call of the process either peels or says why it cannot, instead of a
# crash.
OUT_OF_MEMORY = """
import resource, sys, numpy, hullpeel
points = numpy.random.default_rng(3).random((int(sys.argv[1]), 3))
tetrahedron_around_a_point = [[0, 0, 0], [4, 0, 0], [0, 4, 0], [0, 0, 4], [1, 1, 1]]
hullpeel.convex_layers(tetrahedron_around_a_point, threads=1)
with open("/proc/self/statm") as f:
    used = int(f.read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (used + (200 << 20), resource.RLIM_INFINITY))
try:
    hullpeel.convex_layers(points, threads=1)
    print("peeled")
except MemoryError as e:
    print("MemoryError:", e)
resource.setrlimit(resource.RLIMIT_AS, (resource.RLIM_INFINITY, resource.RLIM_INFINITY))
try:
    print(hullpeel.convex_layers(tetrahedron_around_a_point, threads=1).tolist())
except RuntimeError as e:
    print("RuntimeError:", e)
"""


def flat_remainder():
    """A cube's corners around a square: qhull refuses the square (layer 1)."""
    square = [[1, 1, 2], [3, 1, 2], [1, 3, 2], [3, 3, 2], [2, 2, 2]]
    return numpy.array(CUBE + square, dtype=numpy.float64)


def flat_from_the_start():
    points = fixtures.point_set("cube", 20, 8)
    points[:, 2] = 0.5
    return points


def one_x_coordinate():
    points = fixtures.point_set("cube", 20, 9)
    points[:, 0] = 1.0
    return points


# (what, points, layer qhull refuses, qhull's code: 2 for a flat initial
# simplex, 1 for input of fewer dimensions): the exact engine peels them.
QHULL_REFUSALS = [
    ("a flat remainder", flat_remainder(), 1, 2),
    ("a flat set", flat_from_the_start(), 0, 2),
    ("one x coordinate", one_x_coordinate(), 0, 1),
]


class Refusals(unittest.TestCase):
    def test_each_row(self):
        for what, arguments, error, message in REFUSALS:
            with self.subTest(what):
                with self.assertRaises(error) as caught:
                    hullpeel.convex_layers(**arguments)
                self.assertEqual(str(caught.exception), message)

    def test_library_failures(self):
        for kind, error, message in LIBRARY_FAILURES:
            with self.subTest(kind):
                with self.assertRaises(error) as caught:
                    hullpeel._hullpeel._fail_as(kind)
                self.assertIs(type(caught.exception), error)
                self.assertEqual(str(caught.exception), message)

    def test_out_of_memory(self):
        for points in (1_000_000, 2_000_000):
            with self.subTest(points=points):
                run = subprocess.run([sys.executable, "-c", OUT_OF_MEMORY, str(points)], capture_output=True,
                                     text=True, timeout=120)
                self.assertEqual(run.returncode, 0, run.stderr)
                first, then = run.stdout.splitlines()
                self.assertEqual(first, "MemoryError: not enough memory to peel %d points" % points)
                self.assertEqual(then, "[0, 0, 0, 0, 1]")

    def test_qhull_refusals(self):
        for what, points, layer, code in QHULL_REFUSALS:
            with self.subTest(what):
                with self.assertRaises(hullpeel.QhullError) as caught:
                    hullpeel.convex_layers(points, engine="qhull")
                error = caught.exception
                self.assertIsInstance(error, RuntimeError)
                self.assertEqual((error.layer, error.code), (layer, code))
                self.assertIn("layer %d" % layer, str(error))
                self.assertIn("code %d" % code, str(error))
                layers = hullpeel.convex_layers(points, engine="exact")
                self.assertEqual(layers.shape, (len(points),))
                self.assertGreaterEqual(layers.max(), layer)

    def test_qhull_refusal_reads_as_the_command_says_it(self):
        fixtures.direct_command()
        for what, points, _, _ in QHULL_REFUSALS:
            with self.subTest(what):
                with self.assertRaises(hullpeel.QhullError) as caught:
                    hullpeel.convex_layers(points, engine="qhull")
                layers, failure = fixtures.direct_layers_of(points, "qhull")
                self.assertIsNone(layers)
                self.assertEqual(failure, "hullpeel-direct: " + str(caught.exception))


if __name__ == "__main__":
    unittest.main()
