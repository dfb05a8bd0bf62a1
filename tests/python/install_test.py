"""cmake --install puts the package hullpeel, its extension, types and
py.typed marker into the platlib folder of the interpreter's own install
scheme for the prefix: a folder that interpreter searches when the prefix is
/usr/local or /usr (Debian: /usr/local/lib/python3.11/dist-packages and
/usr/lib/python3/dist-packages), and the same layout under any other
prefix. The installed package imports from a folder outside the tree."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

IMPORT = """
import hullpeel, numpy
print(hullpeel.__file__)
print(hullpeel._hullpeel.__file__)
print(hullpeel.convex_layers(numpy.random.default_rng(1).random((1000, 3))).max())
"""

# Debian's python3 keeps its own packages in one unversioned folder under
# /usr and everything else in the versioned one under /usr/local.
DEBIAN_FOLDERS = {"/usr": "/usr/lib/python3/dist-packages",
                  "/usr/local": "/usr/local/lib/python%d.%d/dist-packages" % sys.version_info[:2]}


def install(prefix, destdir=None):
    environment = dict(os.environ)
    environment.pop("DESTDIR", None)
    if destdir:
        environment["DESTDIR"] = destdir
    return subprocess.run([os.environ["CMAKE_COMMAND"], "--install", os.environ["HULLPEEL_BUILD_DIR"],
                           "--prefix", prefix], capture_output=True, text=True, env=environment)


def package_folders(root):
    """Every folder under root that holds a package named hullpeel."""
    return sorted(folder for folder, _, files in os.walk(root)
                  if os.path.basename(folder) == "hullpeel" and "__init__.py" in files)


def search_path():
    """The interpreter's own sys.path, without this test's PYTHONPATH."""
    run = subprocess.run([sys.executable, "-I", "-c", "import sys; print('\\n'.join(sys.path))"],
                         capture_output=True, text=True, check=True)
    return run.stdout.split("\n")


class Install(unittest.TestCase):
    def check_package(self, site, cwd):
        """The package under site is complete and imports, from cwd, as itself."""
        package = os.path.join(site, "hullpeel")
        self.assertEqual([name for name in os.listdir(site) if name.startswith("hullpeel")], ["hullpeel"])
        files = sorted(os.listdir(package))
        extensions = [name for name in files if name.startswith("_hullpeel.") and name.endswith(".so")]
        self.assertEqual(len(extensions), 1, files)
        self.assertEqual(sorted(set(files) - set(extensions)), ["__init__.py", "_hullpeel.pyi", "py.typed"])
        environment = dict(os.environ, PYTHONPATH=site)
        run = subprocess.run([sys.executable, "-c", IMPORT], capture_output=True, text=True, env=environment,
                             cwd=cwd)
        self.assertEqual(run.returncode, 0, run.stderr)
        init_path, extension_path, top_layer = run.stdout.split("\n")[:3]
        self.assertEqual(init_path, os.path.join(package, "__init__.py"))
        self.assertEqual(extension_path, os.path.join(package, extensions[0]))
        self.assertGreater(int(top_layer), 3)

    def installed_site(self, prefix, destdir):
        run = install(prefix, destdir)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        folders = package_folders(destdir)
        self.assertEqual(len(folders), 1, folders)
        return os.path.dirname(folders[0])

    def test_any_other_prefix_has_the_layout_of_usr_local(self):
        with tempfile.TemporaryDirectory() as prefix, tempfile.TemporaryDirectory() as destdir:
            run = install(prefix)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            folders = package_folders(prefix)
            self.assertEqual(len(folders), 1, folders)
            site = os.path.dirname(folders[0])
            local_site = self.installed_site("/usr/local", destdir)
            self.assertEqual(os.path.relpath(site, prefix),
                             os.path.relpath(local_site, os.path.join(destdir, "usr", "local")))
            with tempfile.TemporaryDirectory() as elsewhere:
                self.check_package(site, elsewhere)

    def test_the_system_prefixes_go_where_the_interpreter_looks(self):
        path = search_path()
        for prefix in ("/usr/local", "/usr"):
            with self.subTest(prefix=prefix), tempfile.TemporaryDirectory() as destdir:
                site = self.installed_site(prefix, destdir)
                installed = "/" + os.path.relpath(site, destdir)
                self.assertIn(installed, path)
                if sys.executable == "/usr/bin/python3" and os.path.exists("/etc/debian_version"):
                    self.assertEqual(installed, DEBIAN_FOLDERS[prefix])
                with tempfile.TemporaryDirectory() as elsewhere:
                    self.check_package(site, elsewhere)


class OneVersion(unittest.TestCase):
    """The version lives in CMakeLists.txt's project(); every place that
    shows one shows that one."""

    def test_every_place_shows_the_project_version(self):
        source = os.environ["HULLPEEL_SOURCE_DIR"]
        with open(os.path.join(source, "CMakeLists.txt")) as f:
            version = re.search(r"^project\(hullpeel VERSION ([0-9.]+)", f.read(), re.MULTILINE).group(1)
        shown = {}
        module = subprocess.run([sys.executable, "-c", "import hullpeel; print(hullpeel.__version__)"],
                                capture_output=True, text=True, check=True)
        shown["hullpeel.__version__"] = module.stdout.strip()
        command = subprocess.run([os.environ["HULLPEEL_DIRECT"], "--version"], capture_output=True, text=True,
                                 check=True)
        shown["hullpeel-direct --version"] = command.stdout.strip().removeprefix("hullpeel-direct ")
        for page in ("hullpeel.1", "hullpeel-direct.1", "hullpeel-plot-layers.1", "hullpeel-many-sets.1"):
            with open(os.path.join(source, "doc", page)) as f:
                shown[page] = re.search(r'^\.TH \S+ 1 "[^"]*" "hullpeel ([^"]+)"', f.read(), re.MULTILINE).group(1)
        with open(os.path.join(source, "r", "DESCRIPTION")) as f:
            shown["the R package"] = re.search(r"^Version: (\S+)$", f.read(), re.MULTILINE).group(1)
        with open(os.path.join(source, "packaging", "deb", "changelog")) as f:
            shown["the Debian changelog"] = re.match(r"hullpeel \(([^)]+)\)", f.readline()).group(1)
        try:
            import skbuild  # noqa: F401
            wheel = subprocess.run([sys.executable, "setup.py", "--version"], capture_output=True, text=True,
                                   cwd=source, check=True)
            shown["setup.py --version"] = wheel.stdout.strip().split("\n")[-1]
        except ImportError:
            print("python3-skbuild is not installed (scripts/setup installs it): setup.py not asked")
        self.assertEqual(shown, {place: version for place in shown})


if __name__ == "__main__":
    unittest.main()
