"""`scripts/bench BUILD --against PATH --only`: `korvane bench` of the build and of another
engine program in alternating rounds, both node totals, the best speed of each and their
ratio; a note when the node totals differ; a refusal of a path that is no program."""
import os
import re
import stat
import subprocess
import sys
import tempfile

engine = os.path.abspath(sys.argv[1])
script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "bench")
LINE = re.compile(r"(\S+) +(\d+) nodes +(\d+) nodes/s  \(rounds:((?: \d+)+)\)")
RATIO = re.compile(r"speed ratio \(this build / older build\) +(\d+\.\d{3})")


def run(build, against, *options):
    return subprocess.run(["bash", script, build, "--against", against, "--only"] + list(options),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600,
                          stdin=subprocess.DEVNULL)


def rows(out):
    found = [LINE.fullmatch(line) for line in out.splitlines() if "nodes/s" in line]
    assert len(found) == 2 and all(found), out
    return [(f.group(1), int(f.group(2)), int(f.group(3)), f.group(4).split()) for f in found]


with tempfile.TemporaryDirectory() as build:
    os.symlink(engine, os.path.join(build, "korvane"))

    # The same program on both sides: equal totals, the best of the rounds, a ratio.
    result = run(build, engine, "--depth", "3", "--rounds", "2")
    assert result.returncode == 0, (result.returncode, result.stdout, result.stderr)
    (own, own_nodes, own_best, own_rounds), (other, other_nodes, other_best, other_rounds) = \
        rows(result.stdout)
    assert own.endswith("/korvane") and other == engine, result.stdout
    assert own_nodes == other_nodes > 0, result.stdout
    assert len(own_rounds) == len(other_rounds) == 2, result.stdout
    assert own_best == max(map(int, own_rounds)) and other_best == max(map(int, other_rounds))
    assert "differ" not in result.stdout, result.stdout
    ratio = RATIO.search(result.stdout)
    assert ratio and abs(float(ratio.group(1)) - own_best / other_best) < 0.001, result.stdout

    # An older build that searches other nodes, at a known speed.
    older = os.path.join(build, "older")
    with open(older, "w") as f:
        f.write("#!/bin/sh\necho 'Nodes searched  : 1234'\necho 'Nodes/second    : 1000'\n")
    os.chmod(older, os.stat(older).st_mode | stat.S_IXUSR)
    result = run(build, older, "--depth", "2", "--rounds", "1")
    assert result.returncode == 0, (result.returncode, result.stdout, result.stderr)
    (_, own_nodes, own_best, _), (_, other_nodes, other_best, _) = rows(result.stdout)
    assert other_nodes == 1234 and other_best == 1000 and own_nodes != 1234, result.stdout
    assert "the node totals differ" in result.stdout, result.stdout
    ratio = RATIO.search(result.stdout)
    assert ratio and abs(float(ratio.group(1)) - own_best / 1000) < 0.001, result.stdout

    # No program at the path: refused before anything runs.
    result = run(build, os.path.join(build, "missing"))
    assert result.returncode == 2 and "no engine program" in result.stderr, result
print("scripts/bench --against: totals, best speeds and the ratio")
