#!/usr/bin/env python3
"""Perft node counts of the standard positions and of the perft suite, checked through the
EPD command: every D<digit> operation up to a node limit must answer "PASS <count>".

Usage: perft_suite.py ENGINE   (KORVANE_DATA_DIR names the data directory)
"""
import os
import subprocess
import sys

SHALLOW_LIMIT = 200_000


def epd_commands(path, limit):
    """EPD command lines for the file's positions, keeping the D<digit> operations whose
    count is at most limit, and the output they must produce."""
    commands, expected = [], []
    with open(path) as f:
        for line in f:
            parts = line.strip().split(";")
            if not parts[0]:
                continue
            fields = parts[0].split()[:4]  # the suite lines also carry the two counters
            ops = []
            for op in parts[1:]:
                words = op.split()
                if len(words) == 2 and words[0].startswith("D") and int(words[1]) <= limit:
                    ops.append(f";{words[0]} {words[1]}")
                    expected.append(f"PASS {words[1]}\n")
            if ops:
                commands.append("EPD " + " ".join(fields) + " " + " ".join(ops) + "\n")
    return commands, expected


def run(engine, files, limit):
    data = os.environ["KORVANE_DATA_DIR"]
    commands, expected = [], []
    for name in files:
        c, e = epd_commands(os.path.join(data, name), limit)
        if not c:
            print(f"{name}: no operations within the limit")
            return 1
        commands += c
        expected += e
    result = subprocess.run([engine], input="".join(commands), capture_output=True, text=True)
    failed = 0
    if result.returncode != 0:
        print(f"exit status {result.returncode}")
        failed = 1
    if result.stderr:
        print("standard error:\n" + result.stderr[:2000])
        failed = 1
    got = result.stdout.splitlines(keepends=True)
    if got != expected:
        failed = 1
        for i, want in enumerate(expected):
            line = got[i] if i < len(got) else "(missing)\n"
            if line != want:
                print(f"operation {i}: expected {want.strip()}, got {line.strip()}")
        if len(got) > len(expected):
            print("extra output:\n" + "".join(got[len(expected):])[:2000])
    print(f"{len(expected)} node counts checked in {len(commands)} positions")
    return failed


if __name__ == "__main__":
    sys.exit(run(sys.argv[1], ["perft.epd", "perftsuite.epd"], SHALLOW_LIMIT))
