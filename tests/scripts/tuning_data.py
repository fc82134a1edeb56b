"""scripts/make-tuning-data: the same file whatever the number of jobs, chunks of their own
seeds, every line a quiet position with its result and, with --depth, stockfish's score."""
import os
import re
import subprocess
import sys
import tempfile

engine = os.path.abspath(sys.argv[1])
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
script = os.path.join(root, "scripts", "make-tuning-data")
LINE = re.compile(r"^[1-8pnbrqkPNBRQK/]+ [wb] [KQkq-]+ [a-h1-8-]+ \d+ \d+;(1|0\.5|0)(;-?\d+)?$")


def make(out, *extra):
    p = subprocess.run([sys.executable, script, "--engine", engine, "--games", "4", "--chunk",
                        "2", "--nodes", "2000", "--out", out] + list(extra),
                       capture_output=True, text=True, timeout=600)
    assert p.returncode == 0, p
    assert "positions of 4 games written to" in p.stdout, p.stdout
    return open(out).read().splitlines()


with tempfile.TemporaryDirectory() as work:
    one = make(os.path.join(work, "one.txt"), "--jobs", "1")
    two = make(os.path.join(work, "two.txt"), "--jobs", "2")
    assert one == two, "the jobs change the file"
    assert one and all(LINE.match(x) and x.count(";") == 1 for x in one), one[:3]
    other = make(os.path.join(work, "other.txt"), "--jobs", "2", "--seed", "2")
    assert other != one, "another seed gives the same games"
    # The first chunk's games are those of `korvane tuning-games` from the chunk's seed.
    first = os.path.join(work, "first.txt")
    subprocess.run([engine, "tuning-games", first, "--games", "2", "--seed", "100000",
                    "--nodes", "2000"], check=True, capture_output=True, timeout=600)
    chunk = open(first).read().splitlines()
    assert one[:len(chunk)] == chunk, "the first chunk is not seed 1's"
    scored = make(os.path.join(work, "scored.txt"), "--jobs", "2", "--depth", "1")
    assert [x.rsplit(";", 1)[0] for x in scored] == one
    assert all(LINE.match(x) and x.count(";") == 2 for x in scored), scored[:3]
    # The command lines refuse what they cannot use.
    for args, status, text in [
            (["tuning-games"], 2, "tuning-games needs a file"),
            (["tuning-games", first, "--games", "0"], 2, "bad argument --games 0"),
            (["tuning-games", first, "--nodes", "x"], 2, "--nodes needs a number"),
            (["tuning-games", first, "--rules", "Strong"], 2, "no rule set Strong"),
            (["tuning-games", first, "--seed"], 2, "--seed needs a value"),
            (["tuning-games", work], 1, "cannot write"),
            (["tune"], 2, "tune needs a file"),
            (["tune", first, "--start", "best"], 2, "bad argument --start best"),
            (["tune", first, "--fields", "passed,nothing"], 2, "no weight field nothing"),
            (["tune", first, "--result-weight", "2"], 2, "bad argument --result-weight 2"),
            (["tune", os.path.join(work, "none.txt")], 1, "cannot read")]:
        p = subprocess.run([engine] + args, capture_output=True, text=True, timeout=60)
        assert p.returncode == status and text in p.stderr, (args, p)
        assert status == 1 or "Usage: korvane tune" in p.stderr or \
            "Usage: korvane tuning-games" in p.stderr, (args, p.stderr)
    p = subprocess.run([engine, "tune", first, "--epochs", "5"], capture_output=True, text=True,
                       timeout=60)
    assert p.returncode == 0 and ".piece_square = {" in p.stdout, p
    assert "positions fitted" in p.stderr and "epoch 5: error" in p.stderr, p.stderr
print("make-tuning-data: %d positions, the same for one job and two" % len(one))
