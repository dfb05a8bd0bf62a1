"""The module's layers equal those of the command hullpeel-direct (the
examples and seeded arrays, both engines) and those of the SciPy loop a
user would write (uniform sets)."""
import glob
import os
import unittest

import numpy

import fixtures
import hullpeel

# (kind, points, seed, engines): the grid has flat remainders, which only
# the exact engine peels.
SEEDED_SETS = [
    ("cube", 10, 1, ("exact", "qhull")),
    ("ball", 2000, 2, ("exact", "qhull")),
    ("gaussian", 5000, 3, ("exact", "qhull")),
    ("shell", 3000, 4, ("exact", "qhull")),
    ("cube", 30000, 5, ("exact", "qhull")),
    ("grid", 400, 6, ("exact",)),
]

# (kind, points, seed) for the SciPy loop, up to 10^4 rows.
UNIFORM_SETS = [
    ("cube", 300, 11),
    ("ball", 300, 12),
    ("cube", 10000, 13),
    ("ball", 10000, 14),
]


class AgainstTheCommand(unittest.TestCase):
    def setUp(self):
        fixtures.direct_command()

    def test_examples(self):
        paths = sorted(glob.glob(os.path.join(fixtures.source_dir(), "examples", "*.csv")))
        self.assertGreater(len(paths), 0, "no examples found")
        for path in paths:
            points = fixtures.load_example(path)
            options = ["--header"] if fixtures.example_header(path) else []
            for engine in ("exact", "qhull"):
                with self.subTest(example=os.path.basename(path), engine=engine):
                    expected, failure = fixtures.run_direct(path, engine, options)
                    self.assertIsNone(failure)
                    numpy.testing.assert_array_equal(hullpeel.convex_layers(points, engine=engine), expected)

    def test_seeded_arrays(self):
        for kind, n, seed, engines in SEEDED_SETS:
            points = fixtures.point_set(kind, n, seed)
            for engine in engines:
                with self.subTest(kind=kind, n=n, engine=engine):
                    expected, failure = fixtures.direct_layers_of(points, engine)
                    self.assertIsNone(failure)
                    numpy.testing.assert_array_equal(hullpeel.convex_layers(points, engine=engine), expected)


class AgainstTheSciPyLoop(unittest.TestCase):
    def test_uniform_sets(self):
        for kind, n, seed in UNIFORM_SETS:
            points = fixtures.point_set(kind, n, seed)
            expected = fixtures.scipy_layers(points)
            self.assertGreater(expected.max(), 2 if n < 1000 else 20)  # a real onion
            for engine in ("exact", "qhull"):
                with self.subTest(kind=kind, n=n, engine=engine):
                    numpy.testing.assert_array_equal(hullpeel.convex_layers(points, engine=engine), expected)


if __name__ == "__main__":
    unittest.main()
