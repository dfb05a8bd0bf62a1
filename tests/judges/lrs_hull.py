"""Convex layers judged by lrslib's redund (Debian's lrslib), a second
judge beside rational_hull.py: for a V-representation redund keeps exactly
the extreme points, in exact rational arithmetic, also of a flat set. The
rows go to it as the rationals the text holds (fractions.Fraction of each
field), and the layers are peeled here, one redund run a layer. Copies
(equal values) are one point and share its layer."""
import os
import shutil
import subprocess
import tempfile
from fractions import Fraction


def available():
    return shutil.which("redund") is not None


def _rational(value):
    return str(value.numerator) if value.denominator == 1 else f"{value.numerator}/{value.denominator}"


def extreme_points(points, directory):
    """The points (distinct tuples of Fractions) that redund keeps."""
    if len(points) <= 1:
        return set(points)
    dimension = len(points[0])
    lines = ["remainder", "V-representation", "begin", f"{len(points)} {dimension + 1} rational"]
    lines += ["1 " + " ".join(_rational(v) for v in p) for p in points]
    lines += ["end", ""]
    path = os.path.join(directory, "remainder.ext")
    with open(path, "w") as f:
        f.write("\n".join(lines))
    run = subprocess.run(["redund", path], capture_output=True, text=True, check=True)
    text = run.stdout.splitlines()
    begin = text.index("begin")
    end = text.index("end", begin)
    count = int(text[begin + 1].split()[0])
    kept = set()
    for line in text[begin + 2:end]:
        fields = line.split()
        if fields[0] != "1":
            raise ValueError("redund printed a row that is no point: " + line)
        kept.add(tuple(Fraction(v) for v in fields[1:]))
    if len(kept) != count or not kept <= set(points):
        raise ValueError("redund's rows are not the points it was given")
    return kept


def layers(rows):
    """Each row's layer (rows: tuples of Fractions), in row order."""
    left = sorted(set(rows))
    layer_of, layer = {}, 0
    with tempfile.TemporaryDirectory() as directory:
        while left:
            corners = extreme_points(left, directory)
            for p in corners:
                layer_of[p] = layer
            left = [p for p in left if p not in corners]
            layer += 1
    return [layer_of[row] for row in rows]
