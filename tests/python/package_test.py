"""hullpeel is a package of plain Python functions over the extension, so
that its functions and its error pickle by reference: multiprocessing.Pool
sends convex_layers to its workers, and a QhullError raised in a worker
comes back whole."""
import functools
import multiprocessing
import pickle
import unittest

import numpy

import errors_test
import fixtures
import hullpeel


def qhull_error():
    """A QhullError the engine raised."""
    try:
        hullpeel.convex_layers(errors_test.flat_remainder(), engine="qhull")
    except hullpeel.QhullError as error:
        return error
    raise AssertionError("qhull peeled a flat remainder")


class Pickling(unittest.TestCase):
    def test_round_trips(self):
        # (what, object): each comes back as the same object, by reference.
        for what, thing in (("convex_layers", hullpeel.convex_layers), ("QhullError", hullpeel.QhullError)):
            with self.subTest(what):
                self.assertIs(pickle.loads(pickle.dumps(thing)), thing)

    def test_qhull_error_keeps_its_attributes(self):
        error = qhull_error()
        copy = pickle.loads(pickle.dumps(error))
        self.assertIs(type(copy), hullpeel.QhullError)
        self.assertEqual((str(copy), copy.layer, copy.code), (str(error), error.layer, error.code))
        self.assertEqual((copy.layer, copy.code), (1, 2))


class Pool(unittest.TestCase):
    def test_map_over_arrays(self):
        arrays = [fixtures.point_set(kind, 3000, seed) for seed, kind in enumerate(("cube", "ball", "gaussian"))]
        expected = [hullpeel.convex_layers(points) for points in arrays]
        # (what, the function mapped)
        for what, function in (("convex_layers", hullpeel.convex_layers),
                               ("with keywords", functools.partial(hullpeel.convex_layers, engine="qhull",
                                                                   threads=1))):
            with self.subTest(what):
                with multiprocessing.Pool(2) as pool:
                    results = pool.map(function, arrays)
                self.assertEqual(len(results), len(arrays))
                for result, layers in zip(results, expected):
                    numpy.testing.assert_array_equal(result, layers)

    def test_error_from_a_worker(self):
        expected = qhull_error()
        with multiprocessing.Pool(2) as pool:
            with self.assertRaises(hullpeel.QhullError) as caught:
                pool.map(functools.partial(hullpeel.convex_layers, engine="qhull"),
                         [fixtures.point_set("cube", 100, 1), errors_test.flat_remainder()])
        error = caught.exception
        self.assertEqual((str(error), error.layer, error.code), (str(expected), expected.layer, expected.code))


if __name__ == "__main__":
    unittest.main()
