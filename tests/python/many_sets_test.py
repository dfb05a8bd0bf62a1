"""examples/many_sets.py on a LocalCluster of two workers: every layer file
equals a direct call of convex_layers on the same points; a failing set is
named and the others still run; links planted in the output folder are
never written through; workers elsewhere get absolute paths; and with no
worker the script ends with one line."""

import os
import subprocess
import sys
import tempfile
import unittest

import numpy

import fixtures
import hullpeel


def needs_distributed():
    try:
        import distributed  # noqa: F401
    except ImportError:
        raise unittest.SkipTest("python3-distributed is not installed")


SCRIPT = os.path.join(fixtures.source_dir(), "examples", "many_sets.py")


def write_sets(points_dir, count, seed):
    """`count` small point files set0.csv ...; their points by name."""
    os.makedirs(points_dir, exist_ok=True)
    rng = numpy.random.default_rng(seed)
    sets = {}
    for k in range(count):
        points = numpy.round(rng.uniform(-1, 1, (60 + 10 * k, 3)), 3)
        name = "set%d" % k
        with open(os.path.join(points_dir, name + ".csv"), "w") as f:
            f.writelines("p%d,%r,%r,%r\n" % (i, *row) for i, row in enumerate(points.tolist()))
        sets[name] = points
    return sets


def written_layers(out_dir, name):
    with open(os.path.join(out_dir, name + ".layers")) as f:
        return [int(line) for line in f]


class ManySets(unittest.TestCase):
    def test_every_set_equals_a_direct_call(self):
        needs_distributed()
        script = SCRIPT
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

    def test_a_failing_set_is_named_and_planted_links_are_not_followed(self):
        needs_distributed()
        with tempfile.TemporaryDirectory() as work:
            points_dir, out_dir = os.path.join(work, "points"), os.path.join(work, "layers")
            sets = write_sets(points_dir, 4, 23)
            bad = os.path.join(points_dir, "bad.csv")
            with open(bad, "w") as f:
                f.write("a,0,0,0\nb,1,x,2\n")
            # Another user's links at the names the script writes.
            os.mkdir(out_dir)
            victims = {}
            for planted in ("set0.layers", "set1.layers.part"):
                victim = os.path.join(work, "victim-" + planted)
                with open(victim, "w") as f:
                    f.write("not yours\n")
                os.symlink(victim, os.path.join(out_dir, planted))
                victims[victim] = planted
            mask = os.umask(0o027)
            try:
                run = subprocess.run([sys.executable, SCRIPT, points_dir, out_dir, "--workers", "2"],
                                     capture_output=True, text=True, timeout=240)
            finally:
                os.umask(mask)
            self.assertEqual(run.returncode, 1, run.stderr)
            self.assertEqual(run.stderr, "many_sets: %s:2: not a label and numbers\n" % bad)
            self.assertIn("4 of 5 sets peeled, 1 failed\n", run.stdout)
            for name, points in sets.items():
                with self.subTest(name):
                    self.assertEqual(written_layers(out_dir, name), hullpeel.convex_layers(points).tolist())
                    out = os.path.join(out_dir, name + ".layers")
                    self.assertFalse(os.path.islink(out))
                    self.assertEqual(os.stat(out).st_mode & 0o7777, 0o640)
            for victim in victims:
                with open(victim) as f:
                    self.assertEqual(f.read(), "not yours\n")
            self.assertEqual(sorted(os.listdir(out_dir)),
                             sorted(["set1.layers.part"] + [name + ".layers" for name in sets]))

    def test_workers_elsewhere_get_absolute_paths(self):
        needs_distributed()
        from distributed import LocalCluster
        with tempfile.TemporaryDirectory() as work, tempfile.TemporaryDirectory() as elsewhere:
            sets = write_sets(os.path.join(work, "points"), 2, 29)
            # The workers start in another folder than the script.
            here = os.getcwd()
            os.chdir(elsewhere)
            try:
                cluster = LocalCluster(n_workers=1, threads_per_worker=1, processes=True,
                                       dashboard_address=None, silence_logs=50)
            finally:
                os.chdir(here)
            try:
                run = subprocess.run([sys.executable, SCRIPT, "points", "layers", "--scheduler",
                                      cluster.scheduler_address], cwd=work, capture_output=True, text=True,
                                     timeout=240)
            finally:
                cluster.close()
            self.assertEqual(run.returncode, 0, run.stderr)
            for name, points in sets.items():
                with self.subTest(name):
                    self.assertEqual(written_layers(os.path.join(work, "layers"), name),
                                     hullpeel.convex_layers(points).tolist())

    def test_no_worker_is_one_line(self):
        needs_distributed()
        from distributed import LocalCluster
        cluster = LocalCluster(n_workers=0, processes=False, protocol="tcp://", dashboard_address=None,
                               silence_logs=50)
        try:
            with tempfile.TemporaryDirectory() as work:
                write_sets(os.path.join(work, "points"), 1, 31)
                run = subprocess.run([sys.executable, SCRIPT, "points", "layers", "--scheduler",
                                      cluster.scheduler_address, "--wait", "2"], cwd=work, capture_output=True,
                                     text=True, timeout=120)
        finally:
            cluster.close()
        self.assertEqual(run.returncode, 1)
        self.assertEqual(run.stderr, "many_sets: no worker at %s for 2 s\n" % cluster.scheduler_address)


if __name__ == "__main__":
    unittest.main()
