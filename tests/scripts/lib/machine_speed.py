"""How much slower than an idle machine this one runs the engine now: tests that judge the
engine's clock give it limits scaled by this factor, so that they hold on a machine whose
cores are all busy.

The factor is the wall-clock time of a fixed amount of the engine's own work (perft 5 from
the initial position, the best of three runs, process start included) over what it takes
on an idle development machine, and never below 1.
"""
import subprocess
import time

REFERENCE_SECONDS = 0.25   # perft 5 from the start, idle development machine
_cached = {}


def slowdown(engine):
    if engine not in _cached:
        best = None
        for _ in range(3):
            start = time.monotonic()
            run = subprocess.run([engine], input="perft 5\n", capture_output=True, text=True,
                                 timeout=600)
            took = time.monotonic() - start
            assert "4865609" in run.stdout, run.stdout
            best = took if best is None else min(best, took)
        _cached[engine] = max(1.0, best / REFERENCE_SECONDS)
    return _cached[engine]
