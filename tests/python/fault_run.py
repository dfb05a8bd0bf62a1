"""Runs for faults_test.py, each in an interpreter of its own so that a
crash or a hang fails the test instead of ending it.

Usage: fault_run.py fork | pool | memory KIND | interrupt
- fork: a thread peels a large set while the main thread forks; the child
  peels a small set (convex_layers and layer_hulls) and exits 0 when the
  layers are right; then the parent's call must finish with the layers it
  gives alone. Prints "child N" (its status) and "parent right".
- pool: the same with a fork multiprocessing.Pool made while busy; its
  map must return the right layers. Prints "pool right".
- memory KIND: one call on 50,000 points (3,000 in 6-d) (KIND: layers, depth, hulls,
  qhull6); prints "ok" or "MemoryError: ..." (run under RLIMIT_AS).
- interrupt: prints "start", peels 2,000 8-d points with engine="qhull"
  (minutes uninterrupted), prints "interrupted" on KeyboardInterrupt, then
  "goes on" and the layers of a small set."""
import multiprocessing
import os
import sys
import threading
import time

import numpy

import hullpeel

SMALL = numpy.random.default_rng(7).random((6000, 3))


def busy_thread():
    """A thread inside convex_layers on a set that takes a while, and the
    layers it must give."""
    large = numpy.random.default_rng(8).random((200_000, 3))
    expected = hullpeel.convex_layers(large)
    outcome = {}
    thread = threading.Thread(target=lambda: outcome.update(layers=hullpeel.convex_layers(large)))
    thread.start()
    time.sleep(0.2)
    return thread, outcome, expected


def run_fork():
    small_layers = hullpeel.convex_layers(SMALL)
    thread, outcome, expected = busy_thread()
    pid = os.fork()
    if pid == 0:
        right = (numpy.array_equal(hullpeel.layer_hulls(SMALL).layers, small_layers)
                 and numpy.array_equal(hullpeel.convex_layers(SMALL), small_layers))
        os._exit(0 if right else 1)
    _, status = os.waitpid(pid, 0)
    print("child", os.waitstatus_to_exitcode(status), flush=True)
    thread.join()
    print("parent right" if numpy.array_equal(outcome["layers"], expected) else "parent wrong", flush=True)


def run_pool():
    sets = [SMALL, SMALL[::2].copy()]
    expected = [hullpeel.convex_layers(s) for s in sets]
    thread, outcome, _ = busy_thread()
    with multiprocessing.get_context("fork").Pool(2) as pool:
        got = pool.map_async(hullpeel.convex_layers, sets).get(timeout=60)
    thread.join()
    print("pool right" if all(numpy.array_equal(g, e) for g, e in zip(got, expected)) else "pool wrong", flush=True)


def run_memory(kind):
    rng = numpy.random.default_rng(9)
    try:
        if kind == "layers":
            hullpeel.convex_layers(rng.random((50_000, 3)))
        elif kind == "depth":
            points = rng.random((50_000, 3))
            hullpeel.peeling_depth(points, points)
        elif kind == "hulls":
            hullpeel.layer_hulls(rng.random((50_000, 3)))
        elif kind == "qhull6":
            hullpeel.convex_layers(rng.random((3_000, 6)), engine="qhull")
        print("ok", flush=True)
    except MemoryError as error:
        print("MemoryError:", error, flush=True)


def run_interrupt():
    points = numpy.random.default_rng(10).random((2000, 8))
    print("start", flush=True)
    try:
        hullpeel.convex_layers(points, engine="qhull")
        print("finished", flush=True)
    except KeyboardInterrupt:
        print("interrupted", flush=True)
    print("goes on", hullpeel.convex_layers([[0, 0, 0], [4, 0, 0], [0, 4, 0], [0, 0, 4], [1, 1, 1]]).tolist(),
          flush=True)


if __name__ == "__main__":
    mode = sys.argv[1]
    if mode == "fork":
        run_fork()
    elif mode == "pool":
        run_pool()
    elif mode == "memory":
        run_memory(sys.argv[2])
    elif mode == "interrupt":
        run_interrupt()
