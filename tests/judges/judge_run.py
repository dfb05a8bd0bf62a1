"""Running hullpeel-direct on a judged set in a fresh directory, and the
judges' verdicts on what it printed."""
import os
import subprocess
import tempfile
import unittest
from fractions import Fraction

import lrs_hull
import rational_hull


def direct_command():
    path = os.environ.get("HULLPEEL_DIRECT", "")
    if not path or not os.access(path, os.X_OK):
        raise unittest.SkipTest("hullpeel-direct is not built")
    return path


def share(cases):
    """Every case, or in the sanitizer build (HULLPEEL_JUDGES_SHARE=n)
    every n-th one, the first included."""
    step = int(os.environ.get("HULLPEEL_JUDGES_SHARE", "1"))
    return list(cases)[::step]


def run_direct(args, files):
    """hullpeel-direct with `args` in a fresh directory holding `files`
    (name: lines); its status, standard output and standard error."""
    with tempfile.TemporaryDirectory() as directory:
        for name, lines in files.items():
            with open(os.path.join(directory, name), "w") as f:
                f.write("".join(line + "\n" for line in lines))
        run = subprocess.run([direct_command(), "--no-progress", *args], cwd=directory, capture_output=True,
                             text=True)
    return run.returncode, run.stdout, run.stderr


def rows_of(judged):
    """The values the judges peel: the text's decimals, or at "doubles"
    the binary doubles they read as."""
    rows = []
    for line in judged.lines:
        fields = line.split(",")[1:]
        if judged.values == "doubles":
            rows.append(tuple(Fraction(float(v)) for v in fields))
        else:
            rows.append(tuple(Fraction(v) for v in fields))
    return rows


_verdicts_found = {}


def verdicts(judged):
    """Each judge's layers of the set: {"lrs": [...], "simplex": [...]},
    the rational simplex only for small sets; each set judged once a run."""
    key = (judged.values, judged.small, tuple(judged.lines))
    if key not in _verdicts_found:
        _verdicts_found[key] = _judge(judged)
    return {judge: list(layers) for judge, layers in _verdicts_found[key].items()}


def _judge(judged):
    rows = rows_of(judged)
    found = {}
    if lrs_hull.available():
        found["lrs"] = lrs_hull.layers(rows)
    if judged.small:
        [integers] = rational_hull.integer_rows([rows])
        found["simplex"] = rational_hull.layers(integers)
    return found


def layers_printed(out):
    return [int(line) for line in out.splitlines()]


def disagreements(want, printed):
    """What is wrong with printed layers (the command's output as text)
    against a judge's: nothing when they are equal."""
    lines = printed.splitlines()
    if len(lines) != len(want):
        return [f"{len(lines)} lines for {len(want)} points"]
    wrong = [f"row {i}: {line!r} for layer {w}" for i, (line, w) in enumerate(zip(lines, want)) if line != str(w)]
    return wrong[:5] + ([f"and {len(wrong) - 5} more"] if len(wrong) > 5 else [])
