#!/usr/bin/env python3
"""The Linux program and korvane.exe under wine must write the same bytes for the same
commands: searches to a fixed depth (thinking lines, node counts, statistics), perft,
evaluations, the learning tools on a game file with Windows line ends and a stray Ctrl-Z.
Only the measured times and speeds may differ; they are masked.

    compare_builds.py WINE_ENV BUILD_DIR LINUX_ENGINE

Each case is fed with the pipe kept open and the next case waits for the end of the last
one's output: input pending during a search would cut it short.
"""
import os
import re
import sys
import tempfile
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




def game_file(directory):
    """A dozen games of the test data, with "\r\n" line ends and a Ctrl-Z in a comment of
    the third game: read as text, a Windows program would stop there."""
    data = os.environ.get("KORVANE_DATA_DIR", os.path.join(os.path.dirname(__file__), "..", "data"))
    with open(os.path.join(data, "lichess-blitz-47.pgn"), encoding="utf-8") as f:
        games = [g for g in re.split(r"(?m)^(?=\[Event )", f.read()) if g.strip()][:12]
    games[2] = games[2].replace("\n\n1.", "\n\n{ a stray \x1a byte } 1.", 1)
    path = os.path.join(directory, "games.pgn")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("".join(games).replace("\n", "\r\n"))
    return path


def transcript(command, games):
    cases = CASES + [([f"genmstats {games}", f"genpsq {games}", "ping 3"], "pong 3\n")]
    engine = Engine(command)
    try:
        for lines, end in cases:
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
        # Wine reads a Linux path as a path on its drive Z:, which is the root directory.
        with tempfile.TemporaryDirectory() as directory:
            games = game_file(directory)
            linux = transcript([LINUX_ENGINE], games)
            windows = transcript(WINDOWS, games)
        self.assertEqual(linux[0], 0)
        self.assertEqual(windows[0], 0)
        self.assertIn(b"knps.", linux[1])
        self.assertIn(b"    0.5000\n", linux[1])
        self.assertEqual(windows[1].decode(errors="replace"), linux[1].decode(errors="replace"))
        self.assertEqual(windows[2], linux[2])


if __name__ == "__main__":
    unittest.main(verbosity=2)
