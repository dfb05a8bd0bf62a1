"""examples/many_sets.py on a LocalCluster of two workers: every layer file
equals a direct call of convex_layers on the same points."""

import os
import subprocess
import sys
import tempfile
import unittest

import numpy

import fixtures
import hullpeel


class ManySets(unittest.TestCase):
    def test_every_set_equals_a_direct_call(self):
        try:
            import distributed  # noqa: F401
        except ImportError:
            raise unittest.SkipTest("python3-distributed is not installed")
        script = os.path.join(fixtures.source_dir(), "examples", "many_sets.py")
        with tempfile.TemporaryDirectory() as work:
            points_dir, out_dir = os.path.join(work, "points"), os.path.join(work, "layers")
            os.mkdir(points_dir)
            sets = {}
            rng = numpy.random.default_rng(17)
            for k in range(8):
                # Rounded coordinates, so that some sets have flat pieces.
                points = numpy.round(rng.uniform(-1, 1, (100 + 40 * k, 3)), 1 + k % 3)
                name = "set%d" % k
                with open(os.path.join(points_dir, name + ".csv"), "w") as f:
                    f.writelines("p%d,%r,%r,%r\n" % (i, *row) for i, row in enumerate(points.tolist()))
                sets[name] = points
            run = subprocess.run([sys.executable, script, points_dir, out_dir, "--workers", "2"],
                                 capture_output=True, text=True, timeout=240)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(run.stderr, "")
            self.assertIn("100% Completed", run.stdout)
            for name, points in sets.items():
                with self.subTest(name):
                    with open(os.path.join(out_dir, name + ".layers")) as f:
                        written = [int(line) for line in f]
                    self.assertEqual(written, hullpeel.convex_layers(points).tolist())
            self.assertEqual(sorted(os.listdir(out_dir)), sorted(name + ".layers" for name in sets))


if __name__ == "__main__":
    unittest.main()
