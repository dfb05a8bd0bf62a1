"""The module's layers on the seeded degenerate sets equal those of the
exact references of tests/layers. Their command layers-reference (named by
HULLPEEL_LAYERS_REFERENCE) writes each set as a point file and prints the
reference layers; the points are read back into an array as they read.
The references are the layers of the doubles (the files print each in
full, %.17g), so the module peels them with values="binary": by default it
would peel each double's shortest decimal, as decimal_values_test judges."""
import os
import subprocess
import tempfile
import unittest

import numpy

import fixtures
import hullpeel

# (count, transform) of every family's sets.
SHAPES = [(40, "none"), (400, "none"), (60, "x1e-150"), (60, "x1e150"), (60, "+1e6"), (60, "x2^-500")]


def reference_command():
    return fixtures.built_command("HULLPEEL_LAYERS_REFERENCE", "layers-reference")


def run_clean(test, args, cwd):
    """Standard output of a run that exited by itself with status 0."""
    run = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    test.assertGreaterEqual(run.returncode, 0, "%s ended by signal %d" % (args, -run.returncode))
    test.assertEqual(run.returncode, 0, "%s: %s" % (args, run.stderr))
    test.assertEqual(run.stderr, "")
    return run.stdout


class AgainstTheReference(unittest.TestCase):
    def setUp(self):
        self.reference = reference_command()

    def test_every_family(self):
        families = run_clean(self, [self.reference, "--families"], None).split()
        self.assertGreaterEqual(len(families), 10)
        for family in families:
            for seed, (count, transform) in enumerate(SHAPES, start=1):
                with self.subTest(family=family, count=count, transform=transform), \
                        tempfile.TemporaryDirectory() as directory:
                    run_clean(self, [self.reference, family, str(count), str(seed), transform, "points.csv"],
                              directory)
                    want = numpy.array(run_clean(self, [self.reference, "--layers", "points.csv"], directory).split(),
                                       dtype=numpy.int32)
                    points = numpy.loadtxt(os.path.join(directory, "points.csv"), delimiter=",", usecols=(1, 2, 3),
                                           dtype=numpy.float64, ndmin=2)
                    self.assertEqual(points.shape, (count, 3))
                    self.assertEqual(len(want), count)
                    for threads in (1, 2, None):
                        got = hullpeel.convex_layers(points, threads=threads, values="binary")
                        differ = numpy.flatnonzero(got != want)
                        if len(differ):
                            row = differ[0]
                            self.fail("%s threads: %d of %d rows differ, first row %d %r: layer %d, reference %d"
                                      % (threads or "all", len(differ), count, row, points[row].tolist(), got[row],
                                         want[row]))

if __name__ == "__main__":
    unittest.main()
