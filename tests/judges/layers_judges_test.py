"""hullpeel-direct's layers in 4 to 8 dimensions against two judges that
share no code with it: the rational simplex (rational_hull.py) and lrslib's
redund (lrs_hull.py), on the sets of judged_sets.py, end to end."""
import tempfile
import unittest

import judge_run
import judged_sets
import lrs_hull


class JudgesAgree(unittest.TestCase):
    """The two judges give the same layers wherever both run: they are
    independent, so each vouches for the other."""

    def test_on_every_small_set(self):
        if not lrs_hull.available():
            self.skipTest("lrslib's redund is missing (scripts/setup installs lrslib)")
        for judged in judged_sets.base_sets() + judged_sets.unit_sets():
            if judged.small:
                with self.subTest(judged.name):
                    found = judge_run.verdicts(judged)
                    self.assertEqual(found["lrs"], found["simplex"])


class ExactEngine(unittest.TestCase):
    def check(self, judged):
        found = judge_run.verdicts(judged)
        self.assertTrue(found, "no judge ran")
        status, out, err = judge_run.run_direct(["--engine", "exact", "points.csv"], {"points.csv": judged.lines})
        self.assertEqual((status, err), (0, ""))
        for judge, want in found.items():
            self.assertEqual(judge_run.disagreements(want, out), [], judge)

    def test_every_set_in_every_unit(self):
        for judged in judge_run.share(judged_sets.base_sets() + judged_sets.unit_sets()):
            with self.subTest(judged.name):
                self.check(judged)

    def test_r_data_sets(self):
        with tempfile.TemporaryDirectory() as directory:
            sets = judged_sets.r_sets(directory)
        if sets is None:
            self.skipTest("Rscript is missing: R's data sets are not judged")
        for judged in judge_run.share(sets):
            with self.subTest(judged.name):
                self.check(judged)


class QhullEngine(unittest.TestCase):
    """Where qhull's floating-point hulls are the exact ones, --engine
    qhull's layers are the judges': the judges are proved on a second
    engine, and on the one that runs in 4 to 8 dimensions today."""

    def test_where_qhull_is_right(self):
        with tempfile.TemporaryDirectory() as directory:
            r_sets = judged_sets.r_sets(directory) or []
        sets = [s for s in judged_sets.base_sets() + judged_sets.unit_sets() + r_sets if s.qhull_right]
        self.assertGreaterEqual(len(sets), 20)
        sets = judge_run.share(sets)
        layers_seen = 0
        for judged in sets:
            with self.subTest(judged.name):
                found = judge_run.verdicts(judged)
                self.assertTrue(found, "no judge ran")
                status, out, err = judge_run.run_direct(["--engine", "qhull", "points.csv"],
                                                        {"points.csv": judged.lines})
                self.assertEqual((status, err), (0, ""))
                for judge, want in found.items():
                    self.assertEqual(judge_run.disagreements(want, out), [], judge)
                    layers_seen += max(want) + 1
        self.assertGreater(layers_seen, 2 * len(sets), "sets of one layer say little")


class WrongLayersAreRejected(unittest.TestCase):
    """The judges catch wrong output: a layer file changed in one place."""

    def test_each_wrong_file(self):
        judged = next(s for s in judged_sets.base_sets() if s.name == "a 5-d simplex around a 3-flat: a flat remainder")
        found = judge_run.verdicts(judged)
        want = found["simplex"]
        right = "".join(f"{layer}\n" for layer in want)
        self.assertEqual(judge_run.disagreements(want, right), [])
        inner = next(i for i, layer in enumerate(want) if layer > 0)
        corner = want.index(0)
        last = max(want)
        wrongs = {
            "an inner point made a corner": want[:inner] + [0] + want[inner + 1:],
            "a corner kept for later": want[:corner] + [1] + want[corner + 1:],
            "the flat remainder's last layer merged into the one before": [min(w, last - 1) for w in want],
            "a line lost": want[:-1],
        }
        for what, layers in wrongs.items():
            with self.subTest(what):
                printed = "".join(f"{layer}\n" for layer in layers)
                for judge, verdict in found.items():
                    self.assertNotEqual(judge_run.disagreements(verdict, printed), [], judge)

    def test_split_copies(self):
        judged = next(s for s in judged_sets.base_sets() if s.name == "4-d copies")
        found = judge_run.verdicts(judged)
        rows = judge_run.rows_of(judged)
        first = next(i for i, r in enumerate(rows) if rows.count(r) > 1)
        copy = next(i for i in range(first + 1, len(rows)) if rows[i] == rows[first])
        for judge, want in found.items():
            layers = list(want)
            layers[copy] += 1
            printed = "".join(f"{layer}\n" for layer in layers)
            self.assertEqual(judge_run.disagreements(want, printed), [f"row {copy}: '{layers[copy]}' for layer {want[copy]}"],
                             judge)


if __name__ == "__main__":
    unittest.main()
