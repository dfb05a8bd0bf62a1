"""cmake --install puts the package hullpeel, its extension, types and
py.typed marker into the prefix's lib/python3/dist-packages/hullpeel, and
Debian's python3 imports it from there."""
import os
import subprocess
import sys
import tempfile
import unittest

SITE = os.path.join("lib", "python3", "dist-packages")

IMPORT = """
import hullpeel, numpy
print(hullpeel.__file__)
print(hullpeel._hullpeel.__file__)
print(hullpeel.convex_layers(numpy.random.default_rng(1).random((1000, 3))).max())
"""


class Install(unittest.TestCase):
    def test_import_from_the_prefix(self):
        with tempfile.TemporaryDirectory() as prefix:
            install = subprocess.run([os.environ["CMAKE_COMMAND"], "--install", os.environ["HULLPEEL_BUILD_DIR"],
                                      "--prefix", prefix], capture_output=True, text=True)
            self.assertEqual(install.returncode, 0, install.stdout + install.stderr)
            site = os.path.join(prefix, SITE)
            package = os.path.join(site, "hullpeel")
            self.assertEqual([name for name in os.listdir(site) if name.startswith("hullpeel")], ["hullpeel"])
            files = sorted(os.listdir(package))
            extensions = [name for name in files if name.startswith("_hullpeel.") and name.endswith(".so")]
            self.assertEqual(len(extensions), 1, files)
            self.assertEqual(sorted(set(files) - set(extensions)), ["__init__.py", "_hullpeel.pyi", "py.typed"])
            environment = dict(os.environ, PYTHONPATH=site)
            run = subprocess.run([sys.executable, "-c", IMPORT], capture_output=True, text=True, env=environment,
                                 cwd=prefix)
            self.assertEqual(run.returncode, 0, run.stderr)
            init_path, extension_path, top_layer = run.stdout.split("\n")[:3]
            self.assertEqual(init_path, os.path.join(package, "__init__.py"))
            self.assertEqual(extension_path, os.path.join(package, extensions[0]))
            self.assertGreater(int(top_layer), 3)


if __name__ == "__main__":
    unittest.main()
