#!/usr/bin/python3
"""Peels every point file of a folder on a Dask cluster: one layer file per input.

    examples/many_sets.py POINT_DIR OUT_DIR [--scheduler ADDRESS] [--workers N]
                          [--threads N] [--engine exact|qhull] [--wait SECONDS]

Every POINT_DIR/*.csv (lines label,x,y,z, or label and D numbers) is peeled
by hullpeel.convex_layers on a worker of the cluster and gives
OUT_DIR/<name>.layers, one layer number per line in the order of the file,
as hullpeel-direct prints them. Without --scheduler the script starts a
dask.distributed LocalCluster of N worker processes (default 2) on this
machine; with it, the workers of that scheduler do the work, and each of
them must be able to import hullpeel and to read and write the folders by
the absolute paths the script sends. A line counts the sets done. One set
is never split across workers: each layer needs the whole remainder of its
set, so the unit of work is a set, and many sets scale out this way.

A set that fails (a bad line, a refusal of the engine, a worker lost on
it) is reported on standard error by its file name, one line each, and the
others still run; the summary at the end counts both, and the status is 1
when any failed. When no worker is there (none joined the scheduler, or
all left) for --wait seconds (default 60), the script ends with one line
and status 1 instead of waiting for ever. Each layer file is written under
a temporary name made with O_EXCL in OUT_DIR (tempfile.mkstemp, random, so
no one can plant a link there) and renamed over OUT_DIR/<name>.layers when
complete; a link at that name is replaced, never written through.

Needs Debian's python3-dask and python3-distributed, and the module on
PYTHONPATH (PYTHONPATH=build/src/python after make build; for a local
cluster the script finds build/src/python of this tree by itself).
"""

import argparse
import logging
import os
import sys
import tempfile
import time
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


def peel_file(path, out_dir, engine, threads, mode):
    """Runs on a worker: peels one file and writes its layer file."""
    import hullpeel
    points = read_points(path)
    layers = hullpeel.convex_layers(points, engine=engine, threads=threads)
    out = os.path.join(out_dir, Path(path).stem + ".layers")
    fd, temporary = tempfile.mkstemp(prefix=".many_sets-", suffix=".part", dir=out_dir)
    try:
        with os.fdopen(fd, "w") as f:
            f.write("".join(f"{int(k)}\n" for k in layers))
            os.fchmod(f.fileno(), mode)
        os.replace(temporary, out)
    except BaseException:
        os.unlink(temporary)
        raise
    return out, len(points), int(layers.max()) + 1 if len(layers) else 0


def failure_line(path, error):
    """One line naming the file, whatever the error's own text says."""
    text = " ".join(str(error).split()) or type(error).__name__
    return text if text.startswith(path) else f"{path}: {text}"


def new_file_mode():
    """0666 less the umask, as open(2) gives a new file; asked once, here."""
    mask = os.umask(0)
    os.umask(mask)
    return 0o666 & ~mask


def worker_count(client):
    return len(client.scheduler_info().get("workers", {}))


def wait_for_a_worker(client, seconds, where):
    """Returns when a worker is there; ends the script after `seconds` without one."""
    import distributed
    try:
        client.wait_for_workers(1, timeout=seconds)
    except (TimeoutError, distributed.TimeoutError):
        sys.exit(f"many_sets: no worker at {where} for {seconds:g} s")


def run_all(client, futures, seconds, where):
    """Waits for every set, showing the share done; a set's failure is its
    result. Ends the script when the last worker has been gone `seconds`."""
    import distributed
    pending, total = set(futures), len(futures)
    started, alone_since = time.monotonic(), None
    while pending:
        try:
            done, pending = distributed.wait(pending, timeout=0.5, return_when="FIRST_COMPLETED")
        except (TimeoutError, distributed.TimeoutError):
            done = set()
        finished = total - len(pending)
        print(f"\r{finished} of {total} sets | {100 * finished // total}% Completed | "
              f"{time.monotonic() - started:.1f}s", end="", flush=True)
        if done or worker_count(client) > 0:
            alone_since = None
        elif alone_since is None:
            alone_since = time.monotonic()
        elif time.monotonic() - alone_since > seconds:
            print()
            sys.exit(f"many_sets: no worker left at {where} for {seconds:g} s; "
                     f"{len(pending)} of {total} sets not done")
    print()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("point_dir", help="the folder of point files (*.csv)")
    parser.add_argument("out_dir", help="where the .layers files go (made if missing)")
    parser.add_argument("--scheduler", help="address of a running dask scheduler (default: a LocalCluster)")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the LocalCluster (default 2)")
    parser.add_argument("--threads", type=int, default=1,
                        help="threads of each convex_layers call (default 1: the workers run side by side)")
    parser.add_argument("--engine", default="exact", choices=("exact", "qhull"))
    parser.add_argument("--wait", type=float, default=60,
                        help="seconds without any worker before the script gives up (default 60)")
    args = parser.parse_args()

    # Workers may run elsewhere, in another folder: they get absolute paths.
    files = sorted(os.path.abspath(p) for p in Path(args.point_dir).glob("*.csv"))
    if not files:
        sys.exit(f"many_sets: no .csv files in {args.point_dir}")
    out_dir = os.path.abspath(args.out_dir)
    Path(out_dir).mkdir(parents=True, exist_ok=True)
    mode = new_file_mode()

    from dask.distributed import Client, LocalCluster
    if args.scheduler:
        where = args.scheduler
        try:
            client = Client(args.scheduler, timeout=args.wait)
        except (OSError, TimeoutError) as error:
            sys.exit(f"many_sets: cannot reach the scheduler at {where}: {error}")
        cluster = None
    else:
        where = "the local cluster"
        module_dir = find_module()
        if module_dir:
            # Worker processes start from this environment.
            os.environ["PYTHONPATH"] = os.pathsep.join(filter(None, [module_dir, os.environ.get("PYTHONPATH")]))
        # A set's failure is reported here, by its file, not by the
        # worker's warning with the task's arguments. The dashboard takes
        # a free port: a second run on the machine would find the usual
        # one taken and say so on standard error.
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=":0", silence_logs=logging.ERROR)
        client = Client(cluster)
    try:
        wait_for_a_worker(client, args.wait, where)
        futures = client.map(peel_file, files, out_dir=out_dir, engine=args.engine, threads=args.threads,
                             mode=mode, pure=False)
        run_all(client, futures, args.wait, where)
        results, failures = [], []
        for path, future in zip(files, futures):
            if future.status == "finished":
                results.append(future.result())
            else:
                failures.append(failure_line(path, future.exception()))
    finally:
        # Futures cancelled on the way out, and workers stopped with the
        # cluster, are logged by distributed as errors; the results are in.
        logging.getLogger("distributed").setLevel(logging.CRITICAL)
        client.close()
        if cluster is not None:
            cluster.close()
    for out, points, layers in results:
        print(f"{out}: {points} points, {layers} layers")
    for line in failures:
        print(f"many_sets: {line}", file=sys.stderr)
    print(f"{len(results)} of {len(files)} sets peeled" + (f", {len(failures)} failed" if failures else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
