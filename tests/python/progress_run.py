"""A run with progress=True in a process of its own, for progress_test.py:
peels N seeded points, printing "peeling" just before the call, then
"interrupted" if KeyboardInterrupt ended it or "finished", and then, to show
that the interpreter goes on, the layers of a small set.

Usage: progress_run.py N THREADS"""
import sys

import numpy

import hullpeel

points = numpy.random.default_rng(41).random((int(sys.argv[1]), 3))
print("peeling", flush=True)
try:
    hullpeel.convex_layers(points, threads=int(sys.argv[2]), progress=True)
    print("finished", flush=True)
except KeyboardInterrupt:
    print("interrupted", flush=True)
tetrahedron_around_a_point = [[0, 0, 0], [4, 0, 0], [0, 4, 0], [0, 0, 4], [1, 1, 1]]
print("goes on", hullpeel.convex_layers(tetrahedron_around_a_point).tolist(), flush=True)
