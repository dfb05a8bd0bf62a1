"""cmake --install puts the module and its stub into the prefix's
lib/python3/dist-packages, and Debian's python3 imports it from there."""
import os
import subprocess
import sys
import tempfile
import unittest

SITE = os.path.join("lib", "python3", "dist-packages")

IMPORT = """
import hullpeel, numpy
print(hullpeel.__file__)
print(hullpeel.convex_layers(numpy.random.default_rng(1).random((1000, 3))).max())
"""


class Install(unittest.TestCase):
    def test_import_from_the_prefix(self):
        with tempfile.TemporaryDirectory() as prefix:
            install = subprocess.run([os.environ["CMAKE_COMMAND"], "--install", os.environ["HULLPEEL_BUILD_DIR"],
                                      "--prefix", prefix], capture_output=True, text=True)
            self.assertEqual(install.returncode, 0, install.stdout + install.stderr)
            site = os.path.join(prefix, SITE)
            self.assertTrue(os.path.isfile(os.path.join(site, "hullpeel.pyi")))
            environment = dict(os.environ, PYTHONPATH=site)
            run = subprocess.run([sys.executable, "-c", IMPORT], capture_output=True, text=True, env=environment,
                                 cwd=prefix)
            self.assertEqual(run.returncode, 0, run.stderr)
            module_path, top_layer = run.stdout.split("\n")[:2]
            self.assertEqual(os.path.dirname(module_path), site)
            self.assertGreater(int(top_layer), 3)


if __name__ == "__main__":
    unittest.main()
