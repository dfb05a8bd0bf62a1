"""The README's example in "From Python" runs as printed: it peels
examples/random-ball.csv into the layers of examples/random-ball.layers and
prints the number of layers its comment shows."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

import fixtures


def readme_example():
    with open(os.path.join(fixtures.source_dir(), "README.md")) as f:
        readme = f.read()
    section = readme.split("\n## From Python\n", 1)[1].split("\n## ", 1)[0]
    return re.search(r"```python\n(.*?)```", section, re.S).group(1)


class ReadmeExample(unittest.TestCase):
    def test_runs_as_printed(self):
        example = readme_example()
        self.assertLessEqual(len(example.strip().splitlines()), 5)
        promised = re.search(r"# (\d+) layers", example).group(1)
        with tempfile.TemporaryDirectory() as directory:
            os.symlink(os.path.join(fixtures.source_dir(), "examples"), os.path.join(directory, "examples"))
            run = subprocess.run([sys.executable, "-c", example], cwd=directory, capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(run.stdout, promised + " layers\n")
            with open(os.path.join(directory, "ball.layers")) as f:
                written = f.read()
        with open(os.path.join(fixtures.source_dir(), "examples", "random-ball.layers")) as f:
            self.assertEqual(written, f.read())


if __name__ == "__main__":
    unittest.main()
