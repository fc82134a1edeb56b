"""One short game of the engine against Fairy-Max in a real xboard (headless, under a
private Xvfb display), through scripts/match: it must end with a result and must not be
lost by a time forfeit, an illegal move or a crash, and no move of the opponent may be
refused."""
import os
import subprocess
import sys
import tempfile

engine = sys.argv[1]
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
with tempfile.TemporaryDirectory(prefix="korvane-xboard-test-") as out:
    run = subprocess.run([sys.executable, os.path.join(root, "scripts", "match"),
                          "--engine", engine, "--games", "1", "--tc", "0:30",
                          "--out", out, "--timeout", "600"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    print(run.stdout)
    if run.returncode != 0:
        pgn = os.path.join(out, "match.pgn")
        if os.path.exists(pgn):
            print(open(pgn).read())
    sys.exit(run.returncode)
