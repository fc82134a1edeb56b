"""DUMPPAWNS with a count of one game: a pawn_struct line of 128 entries for every position
of the game, matching the diagrams written on standard output, then the result line."""
import os
import re
import subprocess
import sys
import tempfile
import time

engine = os.path.abspath(sys.argv[1])

with tempfile.TemporaryDirectory() as work:
    with open(os.path.join(work, "pawn_struct"), "w") as f:
        f.write("stale text that must be truncated\n")
    p = subprocess.run([engine], input="sd 1\ndumppawns 1\nping 9\nquit\n", capture_output=True,
                       text=True, cwd=work, timeout=600)
    assert p.returncode == 0, p
    with open(os.path.join(work, "pawn_struct")) as f:
        lines = f.read().split("\n")
    assert lines[-1] == "", "the file ends with a newline"
    lines = lines[:-1]

out = p.stdout
# Every diagram: a state line and eight rows of eight squares.
diagrams = re.findall(r"^[wb] \S+ \S+ \d+ \d+\n((?:(?:[.pnbrqkPNBRQK] ){7}[.pnbrqkPNBRQK]\n?){8})",
                      out, flags=re.M)
assert len(diagrams) >= 2, out[:2000]
# One line per position played from; the final position is written but not dumped.
assert len(lines) == len(diagrams) - 1, (len(lines), len(diagrams))


def pawn_line(diagram):
    rows = [r.split(" ") for r in diagram.strip("\n").split("\n")]
    squares = [rows[7 - sq // 8][sq % 8] for sq in range(64)]  # rank 8 is written first
    white = "".join("1 " if s == "P" else "0 " for s in squares)
    black = "".join("1 " if s == "p" else "0 " for s in squares)
    return white + black


for i, line in enumerate(lines):
    assert len(line) == 256 and len(line.split()) == 128, (i, line)
    assert line == pawn_line(diagrams[i]), i
start = ("0 " * 8 + "1 " * 8 + "0 " * 48) + ("0 " * 48 + "1 " * 8 + "0 " * 8)
assert lines[0] == start
assert re.search(r"^(1-0 \{White mates\}|0-1 \{Black mates\}|1/2-1/2 \{Draw\})\npong 9\n\Z",
                 out, flags=re.M), out[-300:]


# Without a count the games go on until the program is stopped from outside.
with tempfile.TemporaryDirectory() as work:
    proc = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, cwd=work)
    proc.stdin.write("sd 1\ndumppawns\n")
    proc.stdin.flush()
    results = 0
    deadline = time.time() + 120
    try:
        while results < 2 and time.time() < deadline:
            line = proc.stdout.readline()
            if not line:
                break
            if re.match(r"(1-0 \{White mates\}|0-1 \{Black mates\}|1/2-1/2 \{Draw\})$", line):
                results += 1
    finally:
        proc.kill()
        proc.wait()
    assert results == 2, results
    with open(os.path.join(work, "pawn_struct")) as f:
        starts = [l for l in f.read().split("\n") if l == start]
    assert len(starts) >= 2, len(starts)
print("ok")
