"""progress: a callable sees (layer, points_left) as the layers are peeled,
at most ten times a second and last with no point left, and its exception
ends the run; progress=True (or numpy.True_) draws the progress line on
standard error, naming the phase before the first layer, and erases it;
Ctrl-C raises KeyboardInterrupt and the interpreter goes on."""
import contextlib
import io
import os
import queue
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import numpy

import fixtures
import hullpeel

# The line in each phase, in their order: (phase, pattern); the total is
# the group named total, the seconds the last group.
PHASE_LINES = [
    ("merging", re.compile(r"merging equal points, (?P<total>[\d,]+) points, (\d+\.\d) s")),
    ("triangulating", re.compile(r"triangulating (?P<total>[\d,]+) points, (\d+\.\d) s")),
    ("peeling", re.compile(r"layer ([\d,]+), ([\d,]+) of (?P<total>[\d,]+) points left, (\d+\.\d) s")),
]
CLEAR_TO_END = "\x1b[K"
RUN_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "progress_run.py")
# Two threads, as on the 2-core CI machine: a run that starves for cores
# (more threads than free cores) makes every step of the library slower.
RUN_THREADS = 2


class Stop(Exception):
    pass


def number(text):
    return int(text.replace(",", ""))


def phase_of(line):
    """(phase, match) of a drawn line, or None for a line of no phase."""
    for phase, pattern in PHASE_LINES:
        match = pattern.fullmatch(line)
        if match:
            return phase, match
    return None


def with_standard_error(call):
    """call()'s result and what it wrote to sys.stderr."""
    written = io.StringIO()
    with contextlib.redirect_stderr(written):
        result = call()
    return result, written.getvalue()


def screen_line(text):
    """What a terminal shows on its last line after `text` (no line feeds):
    a carriage return moves to the first column, a character overwrites the
    cell under the cursor, ESC [ K clears from the cursor to the end."""
    cells, column, i = [], 0, 0
    while i < len(text):
        if text.startswith(CLEAR_TO_END, i):
            del cells[column:]
            i += len(CLEAR_TO_END)
            continue
        if text[i] == "\r":
            column = 0
        else:
            cells[column:column + 1] = [text[i]]
            column += 1
        i += 1
    return "".join(cells)


def drawn_lines(text):
    """The lines drawn, each written as CR, the line, ESC [ K; the erasure
    is CR, ESC [ K."""
    pieces = text.split("\r")
    if pieces[0] != "" or not all(piece.endswith(CLEAR_TO_END) for piece in pieces[1:]):
        raise AssertionError("not a sequence of redrawn lines: %r" % text[:200])
    return [piece[: -len(CLEAR_TO_END)] for piece in pieces[1:] if piece != CLEAR_TO_END]


class Callable(unittest.TestCase):
    def test_calls_follow_the_peeling(self):
        for kind, n in (("cube", 2000), ("gaussian", 20000)):
            with self.subTest(kind=kind, n=n):
                calls = []
                layers = hullpeel.convex_layers(fixtures.point_set(kind, n, 42),
                                                progress=lambda *args: calls.append(args))
                self.assertGreater(len(calls), 0)
                for layer, left in calls:
                    self.assertIsInstance(layer, int)
                    self.assertIsInstance(left, int)
                    # Points left while layer k is peeled: at most those of
                    # layers k and later, at least those after k.
                    self.assertLessEqual(left, numpy.count_nonzero(layers >= layer))
                    self.assertGreaterEqual(left, numpy.count_nonzero(layers > layer))
                self.assertEqual([c[0] for c in calls], sorted(c[0] for c in calls))
                # The first call comes as the run starts, the last when no
                # point is left, however close to the one before.
                self.assertEqual(calls[0], (0, n))
                self.assertEqual(calls[-1], (layers.max(), 0))
                self.assertEqual([left for _, left in calls].count(0), 1)

    def test_calls_are_rate_limited(self):
        # A run of a few seconds; the callable reports hundreds of layers
        # if it is called at each.
        points = fixtures.point_set("cube", 300_000, 44)
        started = time.monotonic()
        layers = hullpeel.convex_layers(points, threads=RUN_THREADS)
        alone = time.monotonic() - started
        self.assertGreater(layers.max(), 100)
        for what, delay in (("quick", 0), ("sleeping 0.2 s", 0.2)):
            with self.subTest(what):
                calls = []

                def report(layer, points_left):
                    calls.append((layer, points_left))
                    time.sleep(delay)

                started = time.monotonic()
                hullpeel.convex_layers(points, threads=RUN_THREADS, progress=report)
                elapsed = time.monotonic() - started
                self.assertLess(len(calls), 10 * elapsed + 2, "more than ten calls a second")
                self.assertEqual(calls[-1], (layers.max(), 0))
                # Called at every layer, the sleeping callable alone would
                # add a minute.
                self.assertLess(elapsed, 3 * alone + 2, "%d calls took the run from %.1f s to %.1f s"
                                % (len(calls), alone, elapsed))

    def test_its_exception_ends_the_run(self):
        for at_layer in (0, 3):
            with self.subTest(at_layer=at_layer):
                raised = Stop("at layer %d" % at_layer)

                def stop(layer, points_left):
                    if layer >= at_layer:
                        raise raised

                with self.assertRaises(Stop) as caught:
                    hullpeel.convex_layers(fixtures.point_set("cube", 5000, 43), progress=stop)
                self.assertIs(caught.exception, raised)


class ProgressLine(unittest.TestCase):
    def test_phase_words(self):
        n = 200_000
        layers, errors = with_standard_error(
            lambda: hullpeel.convex_layers(fixtures.point_set("cube", n, 45), threads=RUN_THREADS, progress=True))
        lines = drawn_lines(errors)
        phases = [phase_of(line) for line in lines]
        self.assertNotIn(None, phases, lines)
        self.assertEqual({number(match.group("total")) for _, match in phases}, {n})
        names = [name for name, _ in phases]
        # The route peels its first layers by the plain loop before it
        # triangulates what is left: on a slow machine their lines are drawn.
        runs = [name for i, name in enumerate(names) if i == 0 or names[i - 1] != name]
        self.assertIn(runs, [["merging", "triangulating", "peeling"],
                             ["merging", "peeling", "triangulating", "peeling"]], "phases out of order")
        # The first line is drawn as the run starts; the triangulation of
        # this many points takes several tenths of a second, the peeling
        # more.
        self.assertEqual(names[0], "merging")
        self.assertIn("triangulating", names)
        self.assertIn("peeling", names)
        self.assertTrue(all(number(match.group(1)) <= layers.max() for name, match in phases if name == "peeling"))
        self.assertEqual(screen_line(errors), "", "the progress line was not erased")

    def test_bool_values(self):
        # (progress, whether a line is drawn)
        for progress, draws in ((True, True), (numpy.True_, True), (False, False), (numpy.False_, False),
                                (None, False), (numpy.array([1, 0], dtype=bool)[0], True)):
            with self.subTest(progress=progress):
                _, errors = with_standard_error(
                    lambda: hullpeel.convex_layers(fixtures.point_set("cube", 1000, 46), progress=progress))
                self.assertEqual(drawn_lines(errors) != [], draws, repr(errors))
                self.assertEqual(screen_line(errors), "")


class ProgressRun:
    """progress_run.py in a child process, its standard output read line by
    line as it comes, its standard error kept whole."""

    def __init__(self, points):
        self.errors = tempfile.TemporaryFile()
        self.process = subprocess.Popen([sys.executable, RUN_SCRIPT, str(points), str(RUN_THREADS)], stdout=subprocess.PIPE,
                                        stderr=self.errors, text=True)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.rstrip("\n"))
        self.lines.put(None)

    def next_line(self, timeout):
        return self.lines.get(timeout=timeout)

    def finish(self):
        status = self.process.wait(timeout=120)
        self.errors.seek(0)
        return status, self.errors.read().decode()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.reader.join(timeout=10)
        self.process.stdout.close()
        self.errors.close()


class ProgressLineAndInterrupt(unittest.TestCase):
    def check_lines(self, errors, points):
        self.assertNotIn("\n", errors)
        lines = drawn_lines(errors)
        for line in lines:
            self.assertIsNotNone(phase_of(line), repr(line))
            _, match = phase_of(line)
            self.assertEqual(number(match.group("total")), points)
        self.assertEqual(screen_line(errors).strip(), "", "the progress line was not erased")
        if lines:
            last_seconds = float(phase_of(lines[-1])[1].groups()[-1])
            self.assertLessEqual(len(lines), 10 * last_seconds + 1, "more than ten lines a second")
        return lines

    def test_ctrl_c_during_a_long_run(self):
        points = 1_000_000
        run = ProgressRun(points)
        try:
            self.assertEqual(run.next_line(timeout=60), "peeling")
            time.sleep(1.0)
            run.process.send_signal(signal.SIGINT)
            sent = time.monotonic()
            outcome = run.next_line(timeout=30)
            delay = time.monotonic() - sent
            self.assertEqual(outcome, "interrupted")
            self.assertLess(delay, 1.0, "KeyboardInterrupt came %.2f s after SIGINT" % delay)
            self.assertEqual(run.next_line(timeout=30), "goes on [0, 0, 0, 0, 1]")
            status, errors = run.finish()
        finally:
            run.close()
        self.assertEqual(status, 0)
        self.assertGreater(len(self.check_lines(errors, points)), 0, "no progress line in the first second")

    def test_a_run_that_finishes(self):
        points = 100_000
        run = ProgressRun(points)
        try:
            self.assertEqual(run.next_line(timeout=60), "peeling")
            self.assertEqual(run.next_line(timeout=120), "finished")
            self.assertEqual(run.next_line(timeout=30), "goes on [0, 0, 0, 0, 1]")
            status, errors = run.finish()
        finally:
            run.close()
        self.assertEqual(status, 0)
        self.assertGreater(len(self.check_lines(errors, points)), 0)


if __name__ == "__main__":
    unittest.main()
