"""`korvane bench [DEPTH] [--rules NAME]`: the bench positions searched from the command
line, their node total and speed in the two lines that testing frameworks read, and the same
node total on every run (the engine's signature); each rule set with its own, Classic's the
default's. A bad depth or rule set is refused with the usage and status 2."""
import re
import subprocess
import sys

engine = sys.argv[1]
TOTALS = re.compile(r"Nodes searched  : (\d+)\nNodes/second    : (\d+)\n")
POSITION = re.compile(r"(\S.{21}) +(\d+) +(\d+) +(\d+) +(\d+)")


def bench(*arguments):
    run = subprocess.run([engine, "bench"] + list(arguments), stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, text=True, timeout=1800, stdin=subprocess.DEVNULL)
    assert run.returncode == 0, (arguments, run.returncode, run.stderr)
    found = TOTALS.fullmatch(run.stdout)
    assert found, run.stdout
    # One line per position on standard error: name, depth, nodes, milliseconds, speed.
    rows = [POSITION.fullmatch(line) for line in run.stderr.splitlines()]
    assert rows and all(rows), run.stderr
    assert sum(int(r.group(3)) for r in rows) == int(found.group(1)), run.stderr
    return int(found.group(1)), [(r.group(1).strip(), int(r.group(2))) for r in rows]


signature, positions = bench()
assert bench() == (signature, positions)
assert len(positions) == 10 and len({d for _, d in positions}) > 1, positions
shallow, shallow_positions = bench("5")
assert bench("5") == (shallow, shallow_positions)
assert [d for _, d in shallow_positions] == [5] * len(positions), shallow_positions
assert [n for n, _ in shallow_positions] == [n for n, _ in positions]
assert 0 < shallow < signature, (shallow, signature)

# The rule sets, named without regard to case, the depth before or after them.
assert bench("--rules", "classic") == (signature, positions)
tuned, tuned_positions = bench("--rules", "Tuned")
assert bench("--rules", "TUNED") == (tuned, tuned_positions)
assert tuned_positions == positions, tuned_positions
assert tuned != signature, "the tuned set searched the bench as the classic one"
shallow_tuned = bench("5", "--rules", "tuned")
assert bench("--rules", "tuned", "5") == shallow_tuned
assert [d for _, d in shallow_tuned[1]] == [5] * len(positions), shallow_tuned

for bad in (["0"], ["100"], ["five"], ["-3"], ["5", "6"], ["--rules"], ["--rules", "Strong"],
            ["--rules", "tuned", "--rules", "tuned"], ["5", "--rules", "tuned", "6"],
            ["--rules", "5"]):
    run = subprocess.run([engine, "bench"] + bad, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         text=True, timeout=60, stdin=subprocess.DEVNULL)
    assert run.returncode == 2 and run.stdout == "", (bad, run.returncode, run.stdout)
    assert "Usage: korvane" in run.stderr, (bad, run.stderr)
print("bench signature %d nodes (depth 5: %d), the same on every run; tuned %d"
      % (signature, shallow, tuned))
