#!/usr/bin/env python3
"""EVAL of a position is the same whatever the process evaluated before it: positions that
share their pawns (some with a piece on a pawn's stop square) and the best-move suite's
positions, each evaluated alone in a fresh process and all of them in one process in two
orders. And a position whose terms add up past the mate scores evaluates below them, so
that BENCH reports no mate that is not there.

Usage: eval_consistency.py ENGINE   (KORVANE_DATA_DIR names the data directory)
"""
import os
import re
import subprocess
import sys

engine = sys.argv[1]
MATE_BOUND = 19744

SHARED_PAWNS = [
    "4k3/8/8/4p3/4P3/3P4/8/4K3 w - - 0 1",
    "4k3/8/8/4p3/3nP3/3P4/8/4K3 w - - 0 1",
    "4k3/8/8/4p3/3BP3/3P4/8/4K3 w - - 0 1",
    "4k3/8/8/4P3/3P4/8/8/4K3 w - - 0 1",
    "4k3/8/8/3nP3/3P4/8/8/4K3 w - - 0 1",
    "4k3/8/8/4p3/3p4/8/8/4K3 b - - 0 1",
    "4k3/8/8/4p3/3pN3/8/8/4K3 b - - 0 1",
    "r1bqkb1r/pp3ppp/2n2n2/4p3/3p4/1P6/P1P2PPP/RNBQKBNR w KQkq - 0 6",
    "r1bqkb1r/pp3ppp/2n2n2/4p3/3p4/1PN5/P1P2PPP/R1BQKBNR w KQkq - 0 6",
]


def suite_positions():
    path = os.path.join(os.environ.get("KORVANE_DATA_DIR", ""), "wac.epd")
    positions = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 4:
                positions.append(" ".join(fields[:4]) + " 0 1")
    assert len(positions) > 100, (path, len(positions))
    return positions


def run(text):
    p = subprocess.run([engine], input=text, capture_output=True, text=True, timeout=600)
    assert p.returncode == 0 and p.stderr == "", (p.returncode, p.stderr[-2000:])
    return p.stdout


def evaluations(fens):
    out = run("".join(f"setboard {f}\neval\n" for f in fens) + "quit\n")
    values = [int(v) for v in out.split()]
    assert len(values) == len(fens), out[-2000:]
    return values


positions = SHARED_PAWNS + suite_positions()
alone = [evaluations([f])[0] for f in positions]
in_order = evaluations(positions)
reversed_order = evaluations(positions[::-1])[::-1]
for fen, a, b, c in zip(positions, alone, in_order, reversed_order):
    assert a == b == c, f"{fen}: alone {a}, in order {b}, in reverse order {c}"
# The piece on d4 and the knight on c3 change a pawn's value: the set shows the fault.
assert alone[0] != alone[1] and alone[7] != alone[8], alone[:9]

for fen in ["6nk/8/8/8/8/8/Q1QQQQQN/RQQQKBN1 w - - 0 1",
            "6nk/8/8/8/8/8/Q1QQQQQN/RQQQKBN1 b - - 0 1"]:
    out = run(f"setboard {fen}\neval\nbench 1\nquit\n")
    value = int(out.split("\n", 1)[0])
    assert abs(value) < MATE_BOUND, (fen, value)
    assert re.search(r"^  1 ", out, flags=re.M), out
    assert "Mate" not in out, out
print("ok")
