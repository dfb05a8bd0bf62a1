"""The module under faults: a fork while a call runs in another thread
leaves the child a working module; an address-space limit ends a call
with MemoryError, never an abort (hullpeel-direct's limits are in
tests/direct/failure_paths_test.cpp); Ctrl-C stops a long qhull hull in
high dimensions within a second."""
import os
import resource
import signal
import subprocess
import sys
import time
import unittest

import hullpeel

RUN_SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fault_run.py")
# Deaths that are not a failure a caller can handle: SIGABRT (std::terminate),
# SIGSEGV, glibc's "cannot allocate memory for thread-local data" (127).
CRASHES = {-signal.SIGABRT, -signal.SIGSEGV, 134, 139, 127}
MEGABYTE = 1 << 20


def built_with_address_sanitizer(path):
    """AddressSanitizer reserves terabytes of address space: an RLIMIT_AS
    run of such a build says nothing."""
    with open(path, "rb") as built:
        return b"__asan_init" in built.read()


def fault_run(*arguments, limit=None, timeout=120):
    def limit_address_space():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    return subprocess.run([sys.executable, RUN_SCRIPT, *arguments], capture_output=True, text=True, timeout=timeout,
                          preexec_fn=limit_address_space if limit else None)


class Fork(unittest.TestCase):
    def test_a_fork_while_a_call_runs(self):
        run = fault_run("fork")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.split("\n")[:2], ["child 0", "parent right"], run.stderr)

    def test_a_fork_pool_made_while_a_call_runs(self):
        run = fault_run("pool")
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(run.stdout.strip(), "pool right", run.stderr)


class AddressSpaceLimit(unittest.TestCase):
    LIMITS_MB = (100, 200, 400)

    def setUp(self):
        if built_with_address_sanitizer(hullpeel._hullpeel.__file__):
            self.skipTest("AddressSanitizer's reservations leave no room under RLIMIT_AS")

    def test_the_module_raises_memory_error(self):
        outcomes = set()
        for limit in self.LIMITS_MB:
            for kind in ("layers", "depth", "hulls", "qhull6"):
                with self.subTest(limit_mb=limit, kind=kind):
                    run = fault_run("memory", kind, limit=limit * MEGABYTE)
                    self.assertNotIn(run.returncode, CRASHES, run.stderr[-2000:])
                    # The interpreter itself may fail before the call
                    # (NumPy's arrays): a Python MemoryError all the same.
                    if run.returncode != 0:
                        self.assertIn("MemoryError", run.stderr, run.stderr[-2000:])
                        outcomes.add("interpreter MemoryError")
                        continue
                    line = run.stdout.strip()
                    self.assertTrue(line == "ok" or line.startswith("MemoryError: not enough memory"), line)
                    outcomes.add(line.split(":")[0])
        # The limits are chosen so that some calls finish and some do not.
        self.assertIn("ok", outcomes)


class Interrupt(unittest.TestCase):
    def test_ctrl_c_within_a_qhull_hull_in_8_dimensions(self):
        # Uninterrupted, this run takes minutes (one hull: about 160 s).
        process = subprocess.Popen([sys.executable, RUN_SCRIPT, "interrupt"], stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        try:
            self.assertEqual(process.stdout.readline().strip(), "start")
            time.sleep(1.0)
            process.send_signal(signal.SIGINT)
            sent = time.monotonic()
            outcome = process.stdout.readline().strip()
            delay = time.monotonic() - sent
            self.assertEqual(outcome, "interrupted")
            # About 0.2 s on a quiet machine; generous for a loaded one.
            self.assertLess(delay, 5.0, "KeyboardInterrupt came %.2f s after SIGINT" % delay)
            self.assertEqual(process.stdout.readline().strip(), "goes on [0, 0, 0, 0, 1]")
            self.assertEqual(process.wait(timeout=30), 0)
        finally:
            if process.poll() is None:
                process.kill()
            process.wait()
            process.stdout.close()
            process.stderr.close()


if __name__ == "__main__":
    unittest.main()
