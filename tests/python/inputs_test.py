"""Every form of input numpy.asarray accepts gives the layers of the plain
float64 array; small and empty inputs; the result array itself; the thread
count; the GIL is free while the library peels."""
import gc
import os
import subprocess
import sys
import threading
import unittest

import numpy

import fixtures
import hullpeel


def integer_points(n, seed):
    """Integer-valued coordinates, so that int and float32 forms are exact."""
    rng = numpy.random.default_rng(seed)
    return rng.choice(1 << 20, size=(n, 3), replace=True).astype(numpy.float64)


def unaligned(points):
    raw = numpy.zeros(points.nbytes + 1, dtype=numpy.uint8)
    view = raw[1:].view(numpy.float64).reshape(points.shape)
    view[...] = points
    return view


def read_only(points):
    points = points.copy()
    points.setflags(write=False)
    return points


def every_other_row_of(points):
    doubled = numpy.repeat(points, 2, axis=0)
    doubled[1::2] += 0.5  # rows the view must skip
    return doubled[::2]


def columns_of_a_wider_array(points):
    wide = numpy.zeros((len(points), 5))
    wide[:, 1:4] = points
    return wide[:, 1:4]


# (what, how to make the form from the float64 array)
FORMS = [
    ("list of lists", lambda p: p.tolist()),
    ("tuple of tuples", lambda p: tuple(map(tuple, p.tolist()))),
    ("int64 array", lambda p: p.astype(numpy.int64)),
    ("int32 array", lambda p: p.astype(numpy.int32)),
    ("float32 array", lambda p: p.astype(numpy.float32)),
    ("big-endian float64", lambda p: p.astype(">f8")),
    ("Fortran order", numpy.asfortranarray),
    ("every other row", every_other_row_of),
    ("columns of a wider array", columns_of_a_wider_array),
    ("read-only", read_only),
    ("unaligned buffer", unaligned),
    ("memoryview", memoryview),
]

# (what, points, layers)
SMALL_SETS = [
    ("no points, shape (0, 3)", numpy.zeros((0, 3)), []),
    ("no points, shape (0,)", numpy.zeros(0), []),
    ("no points, an empty list", [], []),
    ("one point", [[1, 2, 3]], [0]),
    ("two points", [[1, 2, 3], [4, 5, 6]], [0, 0]),
    ("three points", [[0, 0, 0], [1, 0, 0], [0, 1, 0]], [0, 0, 0]),
    ("a point twice, as 1 and 1.0", [[1, 2, 3], [1.0, 2.0, 3.0]], [0, 0]),
    ("a tetrahedron around a point", [[0, 0, 0], [4, 0, 0], [0, 4, 0], [0, 0, 4], [1, 1, 1]], [0, 0, 0, 0, 1]),
]


# Thread counts above what the machine runs, each taken as that many: the
# layers of one thread, and nothing on standard error.
LARGE_THREAD_COUNTS = ["2**31 - 1", "2**31", "2**32 + 1", "2**63", "2**64 + 5", "10**40", "numpy.int64(3)",
                       "numpy.uint64(2**64 - 1)"]

THREAD_RUN = """
import numpy, hullpeel
points = numpy.random.default_rng(25).random((5000, 3))
print(hullpeel.convex_layers(points, threads=1).tolist() == hullpeel.convex_layers(points, threads=%s).tolist())
"""


class InputForms(unittest.TestCase):
    def test_each_form_gives_the_same_layers(self):
        points = integer_points(3000, 21)
        expected = hullpeel.convex_layers(points)
        self.assertGreater(expected.max(), 5)
        for what, form in FORMS:
            with self.subTest(what):
                converted = form(points)
                self.assertIsNot(converted, points)
                numpy.testing.assert_array_equal(hullpeel.convex_layers(converted), expected)

    def test_small_sets(self):
        for what, points, layers in SMALL_SETS:
            with self.subTest(what):
                result = hullpeel.convex_layers(points)
                self.assertEqual(result.dtype, numpy.int32)
                self.assertEqual(result.shape, (len(layers),))
                self.assertEqual(result.tolist(), layers)

    def test_the_result_outlives_its_input(self):
        points = fixtures.point_set("ball", 2000, 22)
        expected = fixtures.scipy_layers(points)
        result = hullpeel.convex_layers(points)
        del points
        gc.collect()
        self.assertTrue(result.flags.c_contiguous and result.flags.writeable)
        numpy.testing.assert_array_equal(result, expected)
        result[0] = -1  # the caller's array to change
        self.assertEqual(result[0], -1)

    def test_thread_counts_agree(self):
        points = fixtures.point_set("gaussian", 10000, 23)
        expected = hullpeel.convex_layers(points, threads=1)
        for threads in (2, 3, numpy.int64(4), None):
            with self.subTest(threads=threads):
                numpy.testing.assert_array_equal(hullpeel.convex_layers(points, threads=threads), expected)


    def test_large_thread_counts(self):
        for threads in LARGE_THREAD_COUNTS:
            with self.subTest(threads=threads):
                # In a process of its own: the library, not Python, would
                # print to descriptor 2, and a crash must not end the tests.
                run = subprocess.run([sys.executable, "-c", THREAD_RUN % threads], capture_output=True, text=True,
                                     env=dict(os.environ, PYTHONWARNINGS="error"))
                self.assertEqual((run.returncode, run.stdout, run.stderr), (0, "True\n", ""))


class TheGil(unittest.TestCase):
    def test_other_threads_run_while_it_peels(self):
        # The progress callable is a dict's __setitem__, a builtin that runs
        # no bytecode, so a thread that holds the GIL never hands it over
        # inside it. Another thread can see a count of layers reported
        # between the first and the last only if the GIL is free while the
        # library runs.
        calls, seen, done = {}, set(), threading.Event()

        def watch():
            while not done.is_set():
                seen.add(len(calls))

        watcher = threading.Thread(target=watch)
        watcher.start()
        try:
            # A run of a second or so: the callable is called ten times a second.
            hullpeel.convex_layers(fixtures.point_set("cube", 150_000, 24), threads=2, progress=calls.__setitem__)
        finally:
            done.set()
            watcher.join()
        self.assertGreater(len(calls), 2)
        self.assertTrue(any(0 < count < len(calls) for count in seen), sorted(seen))

    def test_concurrent_calls(self):
        sets = [fixtures.point_set(kind, 5000, seed) for seed, kind in enumerate(("cube", "ball", "gaussian"))]
        expected = [hullpeel.convex_layers(points) for points in sets]
        results = [None] * len(sets)

        def peel(i):
            results[i] = hullpeel.convex_layers(sets[i], threads=1)

        workers = [threading.Thread(target=peel, args=(i,)) for i in range(len(sets))]
        for worker in workers:
            worker.start()
        for worker in workers:
            worker.join()
        for i in range(len(sets)):
            numpy.testing.assert_array_equal(results[i], expected[i])


if __name__ == "__main__":
    unittest.main()
