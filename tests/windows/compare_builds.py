#!/usr/bin/env python3
"""The Linux program and korvane.exe under wine must write the same bytes for the same
commands: searches to a fixed depth (thinking lines, node counts, statistics), perft,
evaluations. Only the measured times and speeds may differ; they are masked.

    compare_builds.py WINE_ENV BUILD_DIR LINUX_ENGINE

Each case is fed with the pipe kept open and the next case waits for the end of the last
one's output: input pending during a search would cut it short.
"""
import os
import re
import sys
import unittest

from wine_engine import START_TIMEOUT, Engine, wine_command

WINE_ENV, BUILD, LINUX_ENGINE = sys.argv[1], sys.argv[2], sys.argv[3]
del sys.argv[1:4]
WINDOWS = wine_command(WINE_ENV, BUILD, os.path.join(BUILD, "korvane_relay.exe"))

KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"
ENDGAME = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"
PROMOTIONS = "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - - 0 1"
MATE_IN_TWO = "r1b2k1r/ppp1bppp/8/1B1Q4/5q2/2P5/PPP2PPP/R3R1K1 w - - 1 0"

# (lines to send, text that ends their output)
CASES = [
    (["bench 7"], "knps.\n"),
    ([f"setboard {KIWIPETE}", "bench 7"], "knps.\n"),
    ([f"setboard {ENDGAME}", "bench 12"], "knps.\n"),
    ([f"setboard {PROMOTIONS}", "bench 7"], "knps.\n"),
    ([f"setboard {MATE_IN_TWO}", "bench 5"], "knps.\n"),
    ([f"setboard {KIWIPETE}", "perft 3", "ping 1"], "pong 1\n"),
    ([f"setboard {ENDGAME}", "eval", f"setboard {PROMOTIONS}", "eval", "ping 2"], "pong 2\n"),
]

# Measured times and speeds: the Time column of the thinking lines, the search speed and
# the perft durations.
MASKS = [
    (re.compile(rb"^(\s*\d+\s+(?:-?\d+|[+-]Mate \d+)\s+)\d+(?:\.\d+)?(?=\s)", re.M), rb"\1T"),
    # "? knps." when the search took no measurable time.
    (re.compile(rb"(?:, [\d.e+]+|\?) knps\."), b", N knps."),
    (re.compile(rb"[\d.]+ seconds"), b"T seconds"),
]


def transcript(command):
    engine = Engine(command)
    try:
        for lines, end in CASES:
            engine.send("".join(line + "\n" for line in lines))
            engine.expect(end, START_TIMEOUT)
        engine.send("quit\n")
        status = engine.wait(START_TIMEOUT)
        out = engine.output()
        err = engine.process.stderr.read()
    finally:
        engine.stop()
    for pattern, replacement in MASKS:
        out = pattern.sub(replacement, out)
    return status, out, err


class Builds(unittest.TestCase):
    maxDiff = None

    def test_same_output_from_both_builds(self):
        linux = transcript([LINUX_ENGINE])
        windows = transcript(WINDOWS)
        self.assertEqual(linux[0], 0)
        self.assertEqual(windows[0], 0)
        self.assertIn(b"knps.", linux[1])
        self.assertEqual(windows[1].decode(errors="replace"), linux[1].decode(errors="replace"))
        self.assertEqual(windows[2], linux[2])


if __name__ == "__main__":
    unittest.main(verbosity=2)
