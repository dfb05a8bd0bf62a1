"""The type stub hullpeel.pyi beside the module says what the module has:
the same public names and the same signature of convex_layers; the
docstring's example runs as printed."""
import ast
import doctest
import os
import unittest

import hullpeel


def stub_tree():
    path = os.path.join(os.path.dirname(hullpeel.__file__), "hullpeel.pyi")
    with open(path) as f:
        return ast.parse(f.read(), path)


def parameters(function):
    """(name, kind, default as source text) of each parameter of a def."""
    args = function.args
    positional = args.posonlyargs + args.args
    defaults = [None] * (len(positional) - len(args.defaults)) + args.defaults
    rows = [(a.arg, "positional", d) for a, d in zip(positional, defaults)]
    rows += [(a.arg, "keyword", d) for a, d in zip(args.kwonlyargs, args.kw_defaults)]
    return [(name, kind, None if d is None else ast.literal_eval(d)) for name, kind, d in rows]


class Stub(unittest.TestCase):
    def test_public_names(self):
        declared = set()
        for node in stub_tree().body:
            if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
                declared.add(node.name)
            elif isinstance(node, ast.AnnAssign):
                declared.add(node.target.id)
        public = {name for name in dir(hullpeel) if not name.startswith("_")} | {"__version__"}
        self.assertEqual(declared, public)

    def test_signature_of_convex_layers(self):
        stub = next(node for node in stub_tree().body
                    if isinstance(node, ast.FunctionDef) and node.name == "convex_layers")
        # pybind11 writes the signature as the docstring's first line.
        first_line = hullpeel.convex_layers.__doc__.splitlines()[0]
        module = ast.parse("def " + first_line + ": pass").body[0]
        self.assertEqual(parameters(stub), parameters(module))
        self.assertEqual([name for name, _, _ in parameters(stub)], ["points", "engine", "threads", "progress"])

    def test_qhull_error_attributes(self):
        stub = next(node for node in stub_tree().body if isinstance(node, ast.ClassDef) and node.name == "QhullError")
        self.assertEqual([ast.unparse(base) for base in stub.bases], ["RuntimeError"])
        self.assertTrue(issubclass(hullpeel.QhullError, RuntimeError))
        attributes = {node.target.id for node in stub.body if isinstance(node, ast.AnnAssign)}
        self.assertEqual(attributes, {"layer", "code"})

    def test_docstring_example(self):
        doc = hullpeel.convex_layers.__doc__
        test = doctest.DocTestParser().get_doctest(doc, {}, "convex_layers", None, 0)
        self.assertGreater(len(test.examples), 0)
        runner = doctest.DocTestRunner(verbose=False, optionflags=doctest.NORMALIZE_WHITESPACE)
        runner.run(test)
        self.assertEqual(runner.summarize(verbose=False).failed, 0)


if __name__ == "__main__":
    unittest.main()
