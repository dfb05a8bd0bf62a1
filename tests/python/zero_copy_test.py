"""A C-contiguous float64 array is peeled in place: no copy of it is made,
neither by the binding (the buffer address it peels) nor through NumPy (the
allocations tracemalloc sees during a call). Other forms are converted."""
import tracemalloc
import unittest

import numpy

import fixtures
import hullpeel

POINTS = 200_000  # 4.8 MB of coordinates: a copy stands out from the noise


def many_copies_of_a_cube():
    """POINTS rows but only eight distinct points: the peeling itself is
    quick, the input as large as needed."""
    corners = numpy.array([[x, y, z] for x in (0, 1) for y in (0, 1) for z in (0, 1)], dtype=numpy.float64)
    return numpy.ascontiguousarray(numpy.tile(corners, (POINTS // 8, 1)))


def read_only(points):
    points = points.copy()
    points.setflags(write=False)
    return points


# (what, form of the array, read in place)
FORMS = [
    ("C-contiguous float64", lambda p: p, True),
    ("read-only float64", read_only, True),
    ("rows of a larger array", lambda p: numpy.concatenate([p, p])[: len(p)], True),
    ("float32", lambda p: p.astype(numpy.float32), False),
    ("Fortran order", numpy.asfortranarray, False),
    ("every other row", lambda p: numpy.repeat(p, 2, axis=0)[::2], False),
    ("unaligned", lambda p: numpy.frombuffer(b"\0" + p.tobytes(), dtype=numpy.float64, offset=1).reshape(p.shape),
     False),
]


def numpy_peak_during(call):
    """The peak of NumPy's traced allocations during call(), in bytes."""
    tracemalloc.start()
    try:
        before = tracemalloc.get_traced_memory()[0]
        tracemalloc.reset_peak()
        call()
        return tracemalloc.get_traced_memory()[1] - before
    finally:
        tracemalloc.stop()


class ZeroCopy(unittest.TestCase):
    def test_buffer_peeled(self):
        points = fixtures.point_set("cube", POINTS, 31)  # only its address is looked at
        for what, form, in_place in FORMS:
            with self.subTest(what):
                array = form(points)
                address = array.__array_interface__["data"][0]
                self.assertEqual(hullpeel._hullpeel._rows_address(array) == address, in_place)

    def test_no_allocation_the_size_of_the_input(self):
        points = many_copies_of_a_cube()
        copy_size = points.nbytes
        for what, form, in_place in FORMS:
            with self.subTest(what):
                array = form(points)
                layers = []
                peak = numpy_peak_during(lambda: layers.append(hullpeel.convex_layers(array)))
                self.assertEqual(layers[0].tolist(), [0] * POINTS)
                if in_place:
                    self.assertLess(peak, copy_size // 10)
                else:
                    self.assertGreaterEqual(peak, copy_size)


if __name__ == "__main__":
    unittest.main()
