"""The point sets the judges peel, as the text of a point file (one line
`label,x1,...,xd` a point): seeded random sets in 4 to 8 dimensions,
rounded and integer data, points on a few hyperplanes, copies, flat sets
and flat remainders, each also in other units (times 1e-300, times 1e300,
plus 1e6, changed in the text), and R's data sets of 4 to 8 numeric
columns as R writes them. A set's `small` says whether the rational
simplex judge is cheap enough for it; lrslib takes every set."""
import itertools
import os
import random
import shutil
import subprocess
from dataclasses import dataclass, field


@dataclass
class JudgedSet:
    name: str
    lines: list
    small: bool = True
    # qhull's floating-point hulls are the exact ones here (seen; no flat
    # remainder, no coordinate beyond its range or near 1e-300): the judges
    # are proved against --engine qhull on these, and qhull is what peels
    # 4 to 8 dimensions until the exact engine does.
    qhull_right: bool = True
    # "decimal": judged on the text's decimal values; "doubles": on the
    # binary doubles they read as (the exact engine's meaning for an axis
    # whose integers do not fit 2^53, as at 1e300).
    values: str = "decimal"
    notes: list = field(default_factory=list)


def decimal_text(m, places):
    """The integer m over 10^places, written with `places` decimals."""
    sign = "-" if m < 0 else ""
    m = abs(m)
    if places == 0:
        return sign + str(m)
    whole, part = divmod(m, 10 ** places)
    return f"{sign}{whole}.{part:0{places}d}"


def lines_of(rows, places):
    return [f"p{i}," + ",".join(decimal_text(v, places) for v in row) for i, row in enumerate(rows)]


def random_rows(rng, dimension, count, places=6):
    one = 10 ** places
    return [tuple(rng.randint(-one, one) for _ in range(dimension)) for _ in range(count)]


def rounded_rows(rng, dimension, count):
    """Gaussian values rounded to one decimal: copies and many points on
    shared hyperplanes."""
    return [tuple(round(rng.gauss(0, 1) * 10) for _ in range(dimension)) for _ in range(count)]


def lattice_rows(side, dimension):
    return [tuple(p) for p in itertools.product(range(side), repeat=dimension)]


def hyperplane_rows(rng, dimension, count, planes=3):
    """Points on the hyperplanes sum(x) = c, c = 0, 1, ... (two decimals)."""
    rows = []
    for i in range(count):
        head = [rng.randint(-100, 100) for _ in range(dimension - 1)]
        rows.append(tuple(head + [(i % planes) * 100 - sum(head)]))
    return rows


def with_copies(rng, rows, copies):
    rows = list(rows)
    for _ in range(copies):
        rows.insert(rng.randrange(len(rows) + 1), rng.choice(rows))
    return rows


def flat_rows(rng, dimension, flat, count):
    """Points o + sum a_i u_i of a `flat`-dimensional affine subspace of
    `dimension`-space, u_i small integer vectors, a_i with two decimals."""
    origin = [rng.randint(-300, 300) for _ in range(dimension)]
    spans = [[rng.randint(-2, 2) for _ in range(dimension)] for _ in range(flat)]
    rows = []
    for _ in range(count):
        a = [rng.randint(-100, 100) for _ in range(flat)]
        rows.append(tuple(origin[k] + sum(a[i] * spans[i][k] for i in range(flat)) for k in range(dimension)))
    return rows


def simplex_around(rows, dimension, reach):
    """The corners of a simplex around `rows` (integers): the set peels it
    first, then what `rows` make (a flat remainder when they are flat)."""
    low = min(min(r) for r in rows) - reach
    corners = [tuple([low] * dimension)]
    for axis in range(dimension):
        corner = [low] * dimension
        corner[axis] = low + (dimension + 1) * (reach + max(max(r) for r in rows) - low)
        corners.append(tuple(corner))
    return corners + list(rows)


def shell_rows(rng, dimension, radii, per_shell):
    """Rows on spheres of the given radii around the origin, and the
    origin, to two decimals: each layer peeled takes corners of the
    simplices of nearest rows that hold the next layer's rows."""
    rows = [(0,) * dimension]
    for radius in radii:
        for _ in range(per_shell):
            x = [rng.gauss(0, 1) for _ in range(dimension)]
            length = sum(v * v for v in x) ** 0.5
            rows.append(tuple(round(100 * radius * v / length) for v in x))
    return rows


def base_sets():
    rng = random.Random(2026)
    sets = []
    for d in range(4, 9):
        n = {4: 50, 5: 40, 6: 36, 7: 30, 8: 30}[d]
        sets.append(JudgedSet(f"random {d}-d", lines_of(random_rows(rng, d, n), 6)))
    # Two layers and more from 6 dimensions on take more points than the
    # simplex judge peels in a moment.
    for d, n in ((5, 150), (6, 90), (7, 110), (8, 150)):
        sets.append(JudgedSet(f"random {d}-d, {n} points", lines_of(random_rows(rng, d, n), 6), small=False))
    sets.append(JudgedSet("rounded 4-d", lines_of(rounded_rows(rng, 4, 60), 1)))
    sets.append(JudgedSet("4-d shells", lines_of(shell_rows(rng, 4, (4, 2, 1), 24), 2)))
    sets.append(JudgedSet("5-d shells", lines_of(shell_rows(rng, 5, (4, 2), 40), 2), small=False))
    sets.append(JudgedSet("rounded 6-d", lines_of(rounded_rows(rng, 6, 40), 1)))
    sets.append(JudgedSet("lattice of a 4-cube, side 3", lines_of(lattice_rows(3, 4), 0)))
    sets.append(JudgedSet("lattice of a 5-cube, side 2, and its centre",
                          lines_of([tuple(2 * v for v in p) for p in lattice_rows(2, 5)] + [(1,) * 5], 0)))
    sets.append(JudgedSet("5-d points on three hyperplanes", lines_of(hyperplane_rows(rng, 5, 45), 2)))
    sets.append(JudgedSet("4-d copies", lines_of(with_copies(rng, random_rows(rng, 4, 30, 2), 15), 2)))
    # qhull refuses these (QH6154).
    sets.append(JudgedSet("a 3-flat in 5-d", lines_of(flat_rows(rng, 5, 3, 40), 2), qhull_right=False))
    sets.append(JudgedSet("a 2-flat in 8-d", lines_of(flat_rows(rng, 8, 2, 30), 2), qhull_right=False))
    sets.append(JudgedSet("a line in 6-d", lines_of(flat_rows(rng, 6, 1, 12), 2), qhull_right=False))
    sets.append(JudgedSet("a 5-d simplex around a 3-flat: a flat remainder",
                          lines_of(simplex_around(flat_rows(rng, 5, 3, 40), 5, 50), 2), qhull_right=False))
    sets.append(JudgedSet("a 7-d simplex around copies of a 4-flat",
                          lines_of(simplex_around(with_copies(rng, flat_rows(rng, 7, 4, 25), 8), 7, 50), 2),
                          qhull_right=False))
    sets.append(JudgedSet("one point", ["a,1,2,3,4"]))
    sets.append(JudgedSet("two points and a copy", ["a,1,2,3,4,5", "b,0,0,0,0,0", "c,1,2,3,4,5"]))
    return sets


def fields_of(line):
    label, *values = line.split(",")
    return label, values


def in_units(judged, unit):
    """The set with every value changed in the text: "times 1e-300",
    "times 1e300" or "plus 1e6"."""
    lines = []
    for line in judged.lines:
        label, values = fields_of(line)
        if unit == "plus 1e6":
            values = [shifted(v, 10 ** 6) for v in values]
        else:
            exponent = {"times 1e-300": "e-300", "times 1e300": "e300"}[unit]
            values = [v + exponent for v in values]
        lines.append(",".join([label] + values))
    # At 1e300 too the exact engine peels the decimals: an exponent beyond
    # the digits is negative places (README: The decimal values).
    return JudgedSet(f"{judged.name}, {unit}", lines, judged.small, judged.qhull_right and unit == "plus 1e6",
                     "decimal")


def shifted(value, by):
    """The decimal text `value` plus the integer `by`, same decimals."""
    places = len(value.split(".")[1]) if "." in value else 0
    whole = int(value.replace(".", "")) + by * 10 ** places
    return decimal_text(whole, places)


def unit_sets():
    picked = ["random 5-d", "rounded 4-d", "4-d shells", "lattice of a 4-cube, side 3", "5-d points on three hyperplanes",
              "4-d copies", "a 5-d simplex around a 3-flat: a flat remainder", "random 8-d"]
    sets = [s for s in base_sets() if s.name in picked]
    return [in_units(s, unit) for s in sets for unit in ("times 1e-300", "times 1e300", "plus 1e6")]


# R's data sets with 4 to 8 numeric columns (mtcars: its first 8).
R_DATA = {
    "iris": "iris[, 1:4]",
    "USArrests": "USArrests",
    "swiss": "swiss",
    "LifeCycleSavings": "LifeCycleSavings",
    "longley": "longley",
    "attitude": "attitude",
    "stackloss": "stackloss",
    "mtcars": "mtcars[, 1:8]",
}


def r_sets(directory):
    """R's data sets, each written by R as label,columns...; None when
    Rscript is missing."""
    if shutil.which("Rscript") is None:
        return None
    script = []
    for name, expression in R_DATA.items():
        path = os.path.join(directory, name + ".csv")
        script.append(f'x <- {expression}; write.table(data.frame(label = paste0("r", seq_len(nrow(x))), x), '
                      f'"{path}", sep = ",", row.names = FALSE, col.names = FALSE, quote = FALSE)')
    subprocess.run(["Rscript", "-e", "; ".join(script)], check=True, capture_output=True)
    sets = []
    for name in R_DATA:
        with open(os.path.join(directory, name + ".csv")) as f:
            lines = f.read().splitlines()
        sets.append(JudgedSet(f"R's {name}", lines, small=len(lines) <= 50))
    return sets
