"""The far-point rows of bench/layers: what one or a few points far from
the rest cost, side by side in one run.

Each row times hullpeel-direct's exact engine on a set alone and on the
same set with the far point(s) added at its end, alternating the two runs
(three of each, the median kept), and shows the ratio, the triangulation
and hull seconds and the certificates found (HULLPEEL_PROFILE=2). The sets:
the 10^6 cube of bench/run with one point 1e6, 1e100 or 1e300 away or
eight far points; 10^6 queries against that cube with one query far away
(--depth-of, peel included); clusters near 1e-300 or 1e300 (six decimals
written with the exponent) with one point elsewhere, where no single power
of two brings every point near 1. With --baseline, the baseline's
hullpeel-direct runs the set with the far points once (stopped after
--baseline-limit seconds) and its output is compared with this build's.
"""

import os
import random
import re
import statistics
import subprocess
import time
from pathlib import Path

EIGHT_FAR = [(1e300, 0, 0), (-1e300, 0, 0), (0, 1e100, 0), (0, -1e6, 0), (0, 0, 1e300),
             (1e300, 1e300, -1e300), (-1e-300, 1e300, 0.5), (3e6, 3e6, 3e6)]

# label, cluster kind, points, far points, threads (None: all), far queries
# (then the far points are queries added to 10^6 queries of the cube).
CASES = [
    ("10^6 cube, one point 1e6 away", "cube", 10**6, [(1e6, 0.5, -0.25)], None, False),
    ("10^6 cube, one point 1e100 away", "cube", 10**6, [(1e100, 0.5, 0.5)], None, False),
    ("10^6 cube, one point 1e300 away", "cube", 10**6, [(1e300, -1e300, 1e300)], None, False),
    ("10^6 cube, eight far points", "cube", 10**6, EIGHT_FAR, None, False),
    ("10^6 queries, one 1e6 away", "cube", 10**6, [(1e6, 0.5, 0.5)], None, True),
    ("10^6 queries, one 1e100 away", "cube", 10**6, [(1e100, 0.5, 0.5)], None, True),
    ("10^6 queries, one 1e300 away", "cube", 10**6, [(1e300, -1e300, 1e300)], None, True),
    ("5,000 near 1e-300, one at (1, 1, 1), one thread", "tiny", 5000, [(1.0, 1.0, 1.0)], 1, False),
    ("120,000 near 1e-300, one at (1, 1, 1)", "tiny", 120000, [(1.0, 1.0, 1.0)], None, False),
    ("120,000 near 1e-300, one at 1e300", "tiny", 120000, [(1e300, 1e300, 1e300)], None, False),
    ("150,000 near 1e300, one with a coordinate 1e-10", "huge", 150000, [(1.5e300, 1.5e300, 1e-10)], None,
     False),
]
REPEATS = 3


def write_set(path, kind, count, seed, far, write_points):
    """The cluster, then the far points (names far0, far1, ...)."""
    if kind == "cube":
        write_points(path, "cube", count, seed)
    else:
        exponent = -300 if kind == "tiny" else 300
        rng = random.Random(f"{seed}-{kind}-{count}")
        with open(path, "w", encoding="ascii", newline="\n") as out:
            out.write("".join(f"p{i},{rng.uniform(1, 2):.6f}e{exponent},{rng.uniform(1, 2):.6f}e{exponent},"
                              f"{rng.uniform(1, 2):.6f}e{exponent}\n" for i in range(count)))
    with open(path, "a", encoding="ascii", newline="\n") as out:
        out.write("".join(f"far{k},{x!r},{y!r},{z!r}\n" for k, (x, y, z) in enumerate(far)))


def profile_of(stderr):
    """Triangulation and hull seconds, certificates searched and found."""
    def number(pattern):
        m = re.search(pattern, stderr)
        return float(m.group(1)) if m else None
    return {"triangulation": number(r"triangulation and adjacency ([0-9.]+) s"),
            "hulls": number(r"hulls ([0-9.]+) s"),
            "searches": number(r"(\d+) certificate searches"),
            "found": number(r"(\d+) found")}


def run_once(direct, args, out_path, threads, limit=None):
    argv = [str(direct), "--no-progress"] + (["--threads", str(threads)] if threads else []) + args
    env = dict(os.environ, HULLPEEL_PROFILE="2")
    with open(out_path, "wb") as out:
        t0 = time.perf_counter()
        try:
            proc = subprocess.run(argv, stdout=out, stderr=subprocess.PIPE, env=env, timeout=limit)
        except subprocess.TimeoutExpired:
            return {"seconds": None, "stopped": limit}
        wall = time.perf_counter() - t0
    if proc.returncode != 0:
        raise SystemExit(f"bench: {' '.join(argv)} exited with {proc.returncode}: "
                         + proc.stderr.decode(errors="replace"))
    return {"seconds": wall, **profile_of(proc.stderr.decode(errors="replace"))}


def median_run(runs):
    """The run of median wall time among `runs`."""
    return sorted(runs, key=lambda r: r["seconds"])[len(runs) // 2]


def bench_case(case, tools, scratch, seed, write_points, baseline_limit, default_threads):
    label, kind, count, far, threads, queries = case
    threads = threads or default_threads
    plain, with_far = scratch / "alone.csv", scratch / "far.csv"
    if queries:
        data = scratch / "data.csv"
        write_points(data, "cube", count, seed)
        write_set(plain, kind, count, f"{seed}-queries", [], write_points)
        write_set(with_far, kind, count, f"{seed}-queries", far, write_points)
        argv = lambda points: ["--depth-of", str(points), str(data)]
    else:
        write_set(plain, kind, count, seed, [], write_points)
        write_set(with_far, kind, count, seed, far, write_points)
        argv = lambda points: [str(points)]
    alone, added = [], []
    for _ in range(REPEATS):
        alone.append(run_once(tools["direct"], argv(plain), scratch / "alone.out", threads))
        added.append(run_once(tools["direct"], argv(with_far), scratch / "far.out", threads))
    row = {"label": label, "alone": median_run(alone), "far": median_run(added)}
    if tools.get("baseline"):
        row["baseline alone"] = run_once(tools["baseline"], argv(plain), scratch / "base.out", threads,
                                         baseline_limit)
        base = run_once(tools["baseline"], argv(with_far), scratch / "base.out", threads, baseline_limit)
        row["baseline"] = base
        if base["seconds"] is not None:
            row["equal"] = (scratch / "base.out").read_bytes() == (scratch / "far.out").read_bytes()
    for path in scratch.glob("*.csv"):
        path.unlink()
    for path in scratch.glob("*.out"):
        path.unlink()
    return row


def seconds(value):
    return "-" if value is None else (f"{value:.3f}" if value < 0.1 else f"{value:.2f}")


def count(value):
    return "-" if value is None else f"{int(value):,}"


def table(rows):
    baseline = any("baseline" in r for r in rows)
    lines = [
        f"Wall seconds, the median of {REPEATS} runs each, the set alone and with the far point(s) run by "
        "turns; triangulation and hulls from `HULLPEEL_PROFILE=2`, of the median runs; the query rows "
        "include the peel of the 10^6 data points."
        + (" Baseline: the `--baseline` build, one run of each set (`>` a limit: stopped there), its "
           "certificates found, and its output on the set with the far point(s) compared byte by byte "
           "with this build's." if baseline else ""),
        "",
        "| case | alone s | with far s | ratio | triangulation s alone / far | hulls s alone / far "
        "| certificates found alone / far |"
        + (" baseline alone s | baseline with far s | baseline ratio | baseline found alone / far | output |"
           if baseline else ""),
        "|---|---:|---:|---:|---:|---:|---:|" + ("---:|---:|---:|---:|---|" if baseline else ""),
    ]
    for r in rows:
        a, f = r["alone"], r["far"]
        line = (f"| {r['label']} | {seconds(a['seconds'])} | {seconds(f['seconds'])} "
                f"| {f['seconds'] / a['seconds']:.2f} | {seconds(a['triangulation'])} / {seconds(f['triangulation'])} "
                f"| {seconds(a['hulls'])} / {seconds(f['hulls'])} | {count(a['found'])} / {count(f['found'])} |")
        if baseline:
            ba, b = r.get("baseline alone", {}), r.get("baseline", {})
            shown = lambda run: (seconds(run["seconds"]) if run.get("seconds") is not None
                                 else f"> {run.get('stopped', 0):.0f}")
            ratio = (f"{b['seconds'] / ba['seconds']:.2f}" if b.get("seconds") and ba.get("seconds")
                     else (f"> {b['stopped'] / ba['seconds']:.0f}" if ba.get("seconds") else "-"))
            output = "-" if "equal" not in r else ("equal" if r["equal"] else "DIFFERENT")
            line += (f" {shown(ba)} | {shown(b)} | {ratio} | {count(ba.get('found'))} / {count(b.get('found'))} "
                     f"| {output} |")
        lines.append(line)
    return "\n".join(lines) + "\n"


def far_point_rows(tools, scratch, seed, write_points, baseline_limit, threads, progress):
    rows = []
    for case in CASES:
        progress(f"bench: far points: {case[0]} ...")
        rows.append(bench_case(case, tools, Path(scratch), seed, write_points, baseline_limit, threads))
        r = rows[-1]
        progress(f"bench: far points: {case[0]}: {seconds(r['alone']['seconds'])} s alone, "
                 f"{seconds(r['far']['seconds'])} s with far points")
    return rows
