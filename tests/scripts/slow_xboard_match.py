"""One short game of the engine against Fairy-Max in a real xboard (headless, under a
private Xvfb display), through scripts/match: it must end with a result and must not be
lost by a time forfeit, an illegal move or a crash, and no move of the opponent may be
refused."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from machine_speed import slowdown  # noqa: E402

engine = sys.argv[1]
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# 40 moves in 30 s on an idle machine, more when the machine runs the engine slower now.
seconds = int(30 * slowdown(engine))
with tempfile.TemporaryDirectory(prefix="korvane-xboard-test-") as out:
    run = subprocess.run([sys.executable, os.path.join(root, "scripts", "match"),
                          "--engine", engine, "--games", "1",
                          "--tc", "%d:%02d" % divmod(seconds, 60),
                          "--out", out, "--timeout", "600"],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    print(run.stdout)
    if run.returncode != 0:
        pgn = os.path.join(out, "match.pgn")
        if os.path.exists(pgn):
            print(open(pgn).read())
    sys.exit(run.returncode)
