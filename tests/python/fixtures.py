"""Shared helpers of the module's tests: seeded point sets, the SciPy loop a
user would write, and runs of the command hullpeel-direct.

The tests find what they need in the environment CTest gives them:
PYTHONPATH (the module), HULLPEEL_DIRECT (the command, when it is built),
HULLPEEL_SOURCE_DIR (the examples)."""
import os
import subprocess
import tempfile
import unittest

import numpy


def source_dir():
    return os.environ["HULLPEEL_SOURCE_DIR"]


def built_command(variable, name):
    """The path of a program of this build named by an environment
    variable, or a skip when this build has none."""
    path = os.environ.get(variable, "")
    if not path or not os.access(path, os.X_OK):
        raise unittest.SkipTest(name + " is not built")
    return path


def direct_command():
    return built_command("HULLPEEL_DIRECT", "hullpeel-direct")


def point_set(kind, n, seed):
    """n seeded points of one kind, as a C-contiguous float64 (n, 3) array."""
    rng = numpy.random.default_rng(seed)
    if kind == "cube":
        return rng.random((n, 3))
    if kind == "ball":
        directions = rng.normal(size=(n, 3))
        directions /= numpy.linalg.norm(directions, axis=1)[:, None]
        return directions * rng.random(n)[:, None] ** (1 / 3)
    if kind == "gaussian":
        return rng.normal(size=(n, 3))
    if kind == "shell":
        directions = rng.normal(size=(n, 3))
        directions /= numpy.linalg.norm(directions, axis=1)[:, None]
        return directions * (1 + 0.01 * rng.random(n))[:, None]
    if kind == "grid":  # integer coordinates, many repeated: flat remainders
        return rng.integers(0, 6, size=(n, 3)).astype(numpy.float64)
    raise ValueError(kind)


def scipy_layers(points):
    """The loop a SciPy user writes: ConvexHull of the remaining rows, its
    vertices are the next layer. Only for sets without flat remainders."""
    from scipy.spatial import ConvexHull

    layers = numpy.full(len(points), -1, dtype=numpy.int32)
    left = numpy.arange(len(points))
    layer = 0
    while len(left) > 0:
        if len(left) < 4:
            layers[left] = layer
            break
        hull = ConvexHull(points[left])
        layers[left[hull.vertices]] = layer
        left = numpy.delete(left, hull.vertices)
        layer += 1
    return layers


def run_direct(csv_path, engine="exact", options=()):
    """hullpeel-direct's layers for a point file, or its failure line."""
    run = subprocess.run([direct_command(), "--engine", engine, "--no-progress", *options, csv_path],
                         capture_output=True, text=True)
    if run.returncode != 0:
        return None, run.stderr.strip()
    return numpy.array(run.stdout.split(), dtype=numpy.int32), None


def write_csv(points, directory):
    """The points as a label,x,y,z file whose numbers read back exactly."""
    path = os.path.join(directory, "points.csv")
    with open(path, "w") as f:
        for i, (x, y, z) in enumerate(points.tolist()):
            f.write("p%d,%r,%r,%r\n" % (i, x, y, z))
    return path


def direct_layers_of(points, engine="exact"):
    with tempfile.TemporaryDirectory() as directory:
        return run_direct(write_csv(points, directory), engine)


def example_header(path):
    """Whether an example's first line names its columns: a field after
    the label that is no number."""
    with open(path) as f:
        fields = f.readline().rstrip("\n").split(",")[1:]
    try:
        [float(field) for field in fields]
        return False
    except ValueError:
        return True


def load_example(path):
    """An example file's coordinates, the way a NumPy user loads it: every
    column after the label, below the header line if it has one."""
    with open(path) as f:
        columns = len(f.readline().split(","))
    return numpy.loadtxt(path, delimiter=",", usecols=range(1, columns), skiprows=int(example_header(path)),
                         ndmin=2)
