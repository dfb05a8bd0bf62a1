"""The package's types: hullpeel/__init__.py declares the public functions
with annotations and hullpeel/_hullpeel.pyi the extension beneath it, with
py.typed beside them, so that type checkers find them on PYTHONPATH alone;
the stub says what the extension has; the docstring's example runs as
printed."""
import ast
import doctest
import inspect
import os
import subprocess
import sys
import tempfile
import typing
import unittest

import numpy

import hullpeel
from hullpeel import _hullpeel

PACKAGE_DIR = os.path.dirname(hullpeel.__file__)


def stub_tree():
    path = os.path.join(PACKAGE_DIR, "_hullpeel.pyi")
    with open(path) as f:
        return ast.parse(f.read(), path)


def stub_function(name):
    return next(node for node in stub_tree().body if isinstance(node, ast.FunctionDef) and node.name == name)


def parameters(function):
    """(name, kind, default as source text) of each parameter of a def."""
    args = function.args
    positional = args.posonlyargs + args.args
    defaults = [None] * (len(positional) - len(args.defaults)) + args.defaults
    rows = [(a.arg, "positional", d) for a, d in zip(positional, defaults)]
    rows += [(a.arg, "keyword", d) for a, d in zip(args.kwonlyargs, args.kw_defaults)]
    return [(name, kind, None if d is None else ast.literal_eval(d)) for name, kind, d in rows]


def mypy_available():
    return subprocess.run([sys.executable, "-m", "mypy", "--version"], capture_output=True).returncode == 0


# (what, a use of the package, what mypy says about it: the revealed type or
# the error, as a piece of its line)
MYPY_CASES = [
    ("the result", "reveal_type(hullpeel.convex_layers([[0.0, 0.0, 0.0]]))",
     "ndarray[Any, numpy.dtype[numpy.signedinteger[numpy._typing._32Bit]]]"),
    ("the error class", "reveal_type(hullpeel.QhullError('x').layer)", 'Revealed type is "builtins.int"'),
    ("an unknown engine", "hullpeel.convex_layers([], engine='fast')", 'incompatible type "Literal[\'fast\']"'),
    ("threads as a text", "hullpeel.convex_layers([], threads='4')", 'incompatible type "str"'),
    ("engine by position", "hullpeel.convex_layers([], 'qhull')", "Too many positional arguments"),
    ("the depths", "reveal_type(hullpeel.peeling_depth([], []))", "numpy._typing._32Bit"),
    ("the normalized depths", "reveal_type(hullpeel.peeling_depth([], [], normalize='n'))",
     "numpy._typing._64Bit"),
    ("an unknown normalize", "hullpeel.peeling_depth([], [], normalize='m')", "No overload variant"),
    ("a hull's triangles", "reveal_type(hullpeel.layer_hulls([]).triangles)", "numpy._typing._32Bit"),
]


class Layout(unittest.TestCase):
    def test_package_folder(self):
        self.assertEqual(os.path.basename(hullpeel.__file__), "__init__.py")
        self.assertEqual(os.path.dirname(_hullpeel.__file__), PACKAGE_DIR)
        self.assertTrue(os.path.basename(_hullpeel.__file__).startswith("_hullpeel."))
        for name in ("py.typed", "_hullpeel.pyi"):
            self.assertTrue(os.path.isfile(os.path.join(PACKAGE_DIR, name)), name)
        # No single-file module or stub beside the package to read instead.
        beside = os.listdir(os.path.dirname(PACKAGE_DIR))
        self.assertEqual([name for name in beside if name.startswith("hullpeel.")], [])


class ExtensionStub(unittest.TestCase):
    def test_names(self):
        declared = set()
        for node in stub_tree().body:
            if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
                declared.add(node.name)
            elif isinstance(node, ast.AnnAssign):
                declared.add(node.target.id)
        present = {name for name in dir(_hullpeel) if not name.startswith("__")} | {"__version__"}
        self.assertEqual(declared, present)

    def test_signatures(self):
        for name in ("convex_layers", "layer_hulls", "peeling_depth"):
            with self.subTest(name):
                # pybind11 writes the signature as the docstring's first line.
                first_line = getattr(_hullpeel, name).__doc__.splitlines()[0]
                compiled = ast.parse("def " + first_line + ": pass").body[0]
                self.assertEqual(parameters(stub_function(name)), parameters(compiled))


class PublicTypes(unittest.TestCase):
    def test_public_names(self):
        self.assertEqual(sorted(hullpeel.__all__),
                         ["LayerHulls", "LayerRings", "QhullError", "convex_layers", "layer_hulls", "peeling_depth"])
        for name in hullpeel.__all__:
            self.assertEqual(getattr(hullpeel, name).__module__, "hullpeel")
        self.assertEqual(hullpeel.__version__, _hullpeel.__version__)

    def test_signature_of_convex_layers(self):
        signature = inspect.signature(hullpeel.convex_layers)
        rows = [(p.name, p.kind, p.default) for p in signature.parameters.values()]
        keyword = inspect.Parameter.KEYWORD_ONLY
        self.assertEqual(rows, [("points", inspect.Parameter.POSITIONAL_OR_KEYWORD, inspect.Parameter.empty),
                                ("engine", keyword, "exact"), ("threads", keyword, None),
                                ("progress", keyword, False), ("values", keyword, "decimal")])
        for parameter in signature.parameters.values():
            self.assertIsNot(parameter.annotation, inspect.Parameter.empty, parameter.name)
        self.assertEqual(signature.return_annotation, numpy.typing.NDArray[numpy.int32])

    def test_signatures_of_the_hull_functions(self):
        keyword = inspect.Parameter.KEYWORD_ONLY
        positional = inspect.Parameter.POSITIONAL_OR_KEYWORD
        empty = inspect.Parameter.empty
        # (function, its parameters, its return annotation)
        rows = [
            (hullpeel.layer_hulls, [("points", positional, empty), ("engine", keyword, "exact"),
                                    ("threads", keyword, None), ("values", keyword, "decimal")],
             typing.Union[hullpeel.LayerHulls, hullpeel.LayerRings]),
            (hullpeel.peeling_depth, [("queries", positional, empty), ("data", positional, None),
                                      ("normalize", keyword, None), ("engine", keyword, "exact"),
                                      ("threads", keyword, None), ("values", keyword, "decimal"),
                                      ("convention", keyword, "hullpeel")], None),
        ]
        for function, expected, returned in rows:
            with self.subTest(function.__name__):
                signature = inspect.signature(function)
                self.assertEqual([(p.name, p.kind, p.default) for p in signature.parameters.values()], expected)
                for parameter in signature.parameters.values():
                    self.assertIsNot(parameter.annotation, empty, parameter.name)
                self.assertIsNot(signature.return_annotation, empty)
                if returned is not None:
                    self.assertEqual(signature.return_annotation, returned)

    def test_qhull_error(self):
        self.assertTrue(issubclass(hullpeel.QhullError, RuntimeError))
        self.assertEqual(hullpeel.QhullError.__annotations__, {"layer": int, "code": int})

    def test_help_shows_the_docstring(self):
        shown = subprocess.run([sys.executable, "-c", "import hullpeel; help(hullpeel.convex_layers)"],
                               capture_output=True, text=True, env=dict(os.environ, PAGER="cat", TERM="dumb"))
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("convex_layers(points", shown.stdout)
        self.assertIn("onion peeling", shown.stdout)
        self.assertIn("progress(layer, points_left)", shown.stdout)

    def test_docstring_examples(self):
        for function in (hullpeel.convex_layers, hullpeel.layer_hulls, hullpeel.peeling_depth):
            with self.subTest(function.__name__):
                test = doctest.DocTestParser().get_doctest(function.__doc__, {}, function.__name__, None, 0)
                self.assertGreater(len(test.examples), 0)
                runner = doctest.DocTestRunner(verbose=False, optionflags=doctest.NORMALIZE_WHITESPACE)
                runner.run(test)
                self.assertEqual(runner.summarize(verbose=False).failed, 0)


@unittest.skipUnless(mypy_available(), "mypy is not installed for this python (Debian: python3-mypy)")
class Mypy(unittest.TestCase):
    """mypy finds the package on PYTHONPATH, with no MYPYPATH."""

    def test_uses(self):
        with tempfile.TemporaryDirectory() as directory:
            path = os.path.join(directory, "use.py")
            with open(path, "w") as f:
                f.write("import hullpeel\n")
                for _, line, _ in MYPY_CASES:
                    f.write(line + "\n")
            environment = {k: v for k, v in os.environ.items() if k != "MYPYPATH"}
            run = subprocess.run([sys.executable, "-m", "mypy", "--no-incremental", "--strict", "use.py"],
                                 capture_output=True, text=True, cwd=directory, env=environment)
            report = run.stdout.splitlines()
        self.assertNotIn("import-untyped", run.stdout)
        self.assertNotIn("Cannot find implementation or library stub", run.stdout)
        for number, (what, _, said) in enumerate(MYPY_CASES, start=2):
            with self.subTest(what):
                lines = [line for line in report if line.startswith("use.py:%d:" % number)]
                self.assertTrue(any(said in line for line in lines), "\n".join(report))


if __name__ == "__main__":
    unittest.main()
