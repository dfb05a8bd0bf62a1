"""The scaling table of bench/layers: how the exact engine's wall time,
peak memory and work grow with the size of a uniform cube, on every
hardware thread (or --threads) and on two, and the reading of the large
files alone (build/bench/read-points-bench).

The figures come from the rows bench/layers measured: their wall seconds
and peak RSS, and the profile hullpeel-direct prints under
HULLPEEL_PROFILE (the reading's seconds, the points handed to the hull
step over all layers per distinct point)."""

import re

MiB = 1024 * 1024


def profile_figure(profile, pattern):
    found = re.search(pattern, profile or "")
    return float(found.group(1)) if found else None


def hulled_per_point(profile):
    return profile_figure(profile, r"([0-9.]+) candidate visits per point")


def reading_seconds(profile):
    return profile_figure(profile, r"reading ([0-9.]+) s")


def figure(value, digits=2):
    return "-" if value is None else f"{value:.{digits}f}"


def scaling_line(size_name, threads, run, layers):
    return (f"| {size_name} | {threads} | {layers} | {run['seconds']:.2f} | {run['rss'] / MiB:.0f} "
            f"| {run['rss'] / run['size']:.0f} | {figure(hulled_per_point(run['profile']), 1)} "
            f"| {figure(reading_seconds(run['profile']))} |")


def section(rows, size_name, threads):
    """The scaling table from the cube rows of 10^5 points and more, and the
    read-alone figures of the large rows; "" when there are none."""
    cubes = sorted((r for r in rows if r["kind"] == "cube" and r["size"] >= 10**5), key=lambda r: r["size"])
    if not cubes:
        return ""
    lines = ["", "Scaling, uniform cube, six decimals (`hullpeel-direct`'s exact engine, one run each; "
             "points hulled a point = points handed to the hull step over all layers / distinct points; "
             "reading = the file's reading inside the run):", "",
             "| size | threads | layers | wall s | peak RSS MiB | B / point | points hulled a point | reading s |",
             "|---:|---:|---:|---:|---:|---:|---:|---:|"]
    for r in cubes:
        run = {"seconds": r["exact"], "rss": r["rss"], "size": r["size"], "profile": r["profile"]}
        lines.append(scaling_line(size_name(r["size"]), threads or "all", run, r["layers"]))
    for r in cubes:
        if r.get("two_threads"):
            lines.append(scaling_line(size_name(r["size"]), 2, dict(r["two_threads"], size=r["size"]), r["layers"]))
    reads = [r for r in rows if r.get("read_alone")]
    if reads:
        lines += ["", "The reading alone (`build/bench/read-points-bench`, one pass each; read(2) = the file "
                  "read into memory and nothing else, from the page cache when the file was just written):", ""]
        for r in reads:
            lines += [f"{size_name(r['size'])} {r['kind']}:", "", "```", r["read_alone"].strip(), "```", ""]
    return "\n".join(lines) + "\n"
