#!/usr/bin/python3
"""Peels every point file of a folder on a Dask cluster: one layer file per input.

    examples/many_sets.py POINT_DIR OUT_DIR [--scheduler ADDRESS] [--workers N]
                          [--threads N] [--engine exact|qhull]

Every POINT_DIR/*.csv (lines label,x,y,z, or label and D numbers) is peeled
by hullpeel.convex_layers on a worker of the cluster and gives
OUT_DIR/<name>.layers, one layer number per line in the order of the file,
as hullpeel-direct prints them. Without --scheduler the script starts a
dask.distributed LocalCluster of N worker processes (default 2) on this
machine; with it, the workers of that scheduler do the work, and each of
them must be able to import hullpeel. Dask's progress bar shows the sets
done. One set is never split across workers: each layer needs the whole
remainder of its set, so the unit of work is a set, and many sets scale
out this way.

Needs Debian's python3-dask and python3-distributed, and the module on
PYTHONPATH (PYTHONPATH=build/src/python after make build; for a local
cluster the script finds build/src/python of this tree by itself).
"""

import argparse
import logging
import os
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def find_module():
    """Imports hullpeel, from this tree's build when it is not on the path;
    returns the folder to give local workers on PYTHONPATH, if any."""
    try:
        import hullpeel  # noqa: F401
        return None
    except ImportError:
        folder = ROOT / "build" / "src" / "python"
        sys.path.insert(0, str(folder))
        import hullpeel  # noqa: F401
        return str(folder)


def read_points(path):
    """The coordinates of a point file as an (n, D) float64 array: every
    field after the label of each line."""
    import numpy
    rows = []
    with open(path, "rb") as f:
        for number, line in enumerate(f, 1):
            fields = line.rstrip(b"\r\n").split(b",")[1:]
            try:
                rows.append([float(x) for x in fields])
            except ValueError:
                raise ValueError(f"{path}:{number}: not a label and numbers") from None
    return numpy.array(rows, dtype=numpy.float64).reshape(len(rows), -1 if rows else 3)


def peel_file(path, out_dir, engine, threads):
    """Runs on a worker: peels one file and writes its layer file."""
    import hullpeel
    points = read_points(path)
    layers = hullpeel.convex_layers(points, engine=engine, threads=threads)
    out = Path(out_dir) / (Path(path).stem + ".layers")
    temporary = out.with_name(out.name + ".part")
    temporary.write_text("".join(f"{int(k)}\n" for k in layers))
    os.replace(temporary, out)
    return str(out), len(points), int(layers.max()) + 1 if len(layers) else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("point_dir", help="the folder of point files (*.csv)")
    parser.add_argument("out_dir", help="where the .layers files go (made if missing)")
    parser.add_argument("--scheduler", help="address of a running dask scheduler (default: a LocalCluster)")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the LocalCluster (default 2)")
    parser.add_argument("--threads", type=int, default=1,
                        help="threads of each convex_layers call (default 1: the workers run side by side)")
    parser.add_argument("--engine", default="exact", choices=("exact", "qhull"))
    args = parser.parse_args()

    files = sorted(str(p) for p in Path(args.point_dir).glob("*.csv"))
    if not files:
        sys.exit(f"many_sets: no .csv files in {args.point_dir}")
    Path(args.out_dir).mkdir(parents=True, exist_ok=True)

    from dask.distributed import Client, LocalCluster, progress
    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        module_dir = find_module()
        if module_dir:
            # Worker processes start from this environment.
            os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [module_dir, os.environ.get("PYTHONPATH")]))
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        futures = client.map(peel_file, files, out_dir=args.out_dir, engine=args.engine, threads=args.threads,
                             pure=False)
        progress(futures)
        results = client.gather(futures)
    finally:
        # The progress bar's feed from the scheduler is cancelled on the
        # way out, which distributed logs as an error; the results are in.
        logging.getLogger("distributed").setLevel(logging.CRITICAL)
        client.close()
        if cluster is not None:
            cluster.close()
    print()
    for out, points, layers in results:
        print(f"{out}: {points} points, {layers} layers")


if __name__ == "__main__":
    main()
